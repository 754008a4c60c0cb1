#pragma once
// Draws a document or one spread. Document coordinates are pixels at the document's resolution (y down); a
// spread's rectangle is its page. PNG output is rendered at a chosen resolution; PDF and SVG use points (1/72
// inch). A document becomes one PDF page per spread; in PNG and SVG its spreads stand one below the other.

#include <memory>
#include <string>

#include "Aspecta/Nodes.h"
#include "Renderer/RenderTarget.h"

struct RenderOptions {
  double documentDpi = 72.0;      // resolution of document units
  double outputDpi = 72.0;        // resolution of PNG output
  Renderer::Pixel background = 0; // the page colour under the content (0: transparent)
};

class DocumentRenderer {
public:
  // Draws the node and what it holds into the target's current space. Hidden nodes draw nothing; clip masks
  // (child list 1) limit the node; artboards clip their children to their rectangle.
  static void DrawNode(Renderer::RenderTarget& target, const Node& node);

  // The spread in an image at outputDpi; invalid when the spread is empty or too large.
  static std::unique_ptr<Renderer::ImageRenderTarget> RenderSpread(const SpreadNode& spread,
                                                                   const RenderOptions& options);
  static std::unique_ptr<Renderer::ImageRenderTarget> RenderDocument(const DocumentNode& document,
                                                                     const RenderOptions& options);

  // Each writes the file whole or not at all (an existing file is replaced only by a complete one); false with
  // the reason in *error ("No space left on device", "the image would be ... pixels") when it could not.
  static bool WritePng(const Node& documentOrSpread, const Kernel::StringUtf8& path, const RenderOptions& options,
                       std::string* error = nullptr);
  static bool WritePdf(const Node& documentOrSpread, const Kernel::StringUtf8& path, const RenderOptions& options,
                       std::string* error = nullptr);
  static bool WriteSvg(const Node& documentOrSpread, const Kernel::StringUtf8& path, const RenderOptions& options,
                       std::string* error = nullptr);
};
