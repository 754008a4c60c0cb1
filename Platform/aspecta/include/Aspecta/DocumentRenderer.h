#pragma once
// Draws a document or one spread. Document coordinates are pixels at the document's resolution (y down); a
// spread's rectangle is its page. PNG output is rendered at a chosen resolution; PDF and SVG use points (1/72
// inch). A document becomes one PDF page per spread; in PNG and SVG its spreads stand one below the other. In SVG
// each selection group (a drawing's layer) is a group named after it.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "Aspecta/Nodes.h"
#include "Renderer/ImageRenderTarget.h"

struct RenderOptions {
  double documentDpi = 72.0;      // resolution of document units
  double outputDpi = 72.0;        // resolution of PNG output, recorded in the file
  Renderer::Pixel background = 0; // the page colour under the content (0: transparent)
  // For the PDF's metadata: the document's title and the program that made it (UTF-8; empty: none).
  std::string title;
  std::string creator;
};

// The files a document is written to.
enum class ExportFormat { Png, Pdf, Svg };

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
  // the reason in *error ("No space left on device", "the image would be ... pixels") when it could not, and
  // *outOfMemory true when what failed was the memory the drawing needed rather than the file.
  static bool WritePng(const Node& documentOrSpread, const Kernel::StringUtf8& path, const RenderOptions& options,
                       std::string* error = nullptr, bool* outOfMemory = nullptr);
  static bool WritePdf(const Node& documentOrSpread, const Kernel::StringUtf8& path, const RenderOptions& options,
                       std::string* error = nullptr, bool* outOfMemory = nullptr);
  static bool WriteSvg(const Node& documentOrSpread, const Kernel::StringUtf8& path, const RenderOptions& options,
                       std::string* error = nullptr, bool* outOfMemory = nullptr);
  // The writer of the format.
  static bool Write(ExportFormat format, const Node& documentOrSpread, const Kernel::StringUtf8& path,
                    const RenderOptions& options, std::string* error = nullptr, bool* outOfMemory = nullptr);
  // The format a file name's extension names (any case): png, pdf or svg; empty for any other.
  static std::optional<ExportFormat> FormatOfName(const std::string& path);

  // A PDF holds every spread, a page each; a PNG or an SVG holds one sheet (spread). The files a document goes to
  // in the format, each with the node written to it, in the order of the spreads: the path itself with the whole
  // node for a PDF and for one spread, else the path with the sheet's number before its extension with each
  // spread ("plan.png": plan-1.png, plan-2.png, ...).
  struct Sheet {
    const Node* node;
    std::string path;
  };
  static std::vector<Sheet> SheetFiles(ExportFormat format, const Node& documentOrSpread, const std::string& path);
  // The path with the number before its extension ("plan.png", 2: "plan-2.png"; "plan", 2: "plan-2").
  static std::string NumberedFileName(const std::string& path, std::size_t number);
};

// A spread made ready to draw any part of its page at any scale, as often as wanted and from several threads at
// once. How far every node reaches (its box and the width of its strokes) is worked out once, when the painter
// is made, hidden nodes included; a part then draws only the visible nodes that reach into it. The spread must not
// change while a painter of it exists, but for the nodes' visibility, which each part reads as it is drawn.
class SpreadPainter {
public:
  // Gives up early when stop answers true (it is asked now and then); the painter is then not ready.
  explicit SpreadPainter(Kernel::Counted<const SpreadNode> spread, const std::function<bool()>& stop = {});

  bool IsReady() const noexcept { return m_ready; }
  // The page in document units as RenderSpread draws it; of no size when there is nothing to draw.
  const Kernel::RectT<double>& GetPage() const noexcept { return m_page; }
  const SpreadNode& GetSpread() const noexcept { return *m_spread; }

  // Draws the part of the page's picture at `scale` pixels per document unit whose top-left pixel is (x, y)
  // into the target, which has the part's size: the pixels RenderSpread gives there. False when stop answered
  // true before the part was done, or when the painter is not ready. With `sketchBelow` above 0 the picture is a
  // quick sketch: of the nodes that reach less than that many pixels either way, one in kSketchThinning is drawn.
  bool Draw(Renderer::ImageRenderTarget& target, double scale, int x, int y, Renderer::Pixel background,
            const std::function<bool()>& stop = {}, double sketchBelow = 0) const;
  static constexpr unsigned kSketchThinning = 8;

  // How far a node reaches in its parent's space: its box (its geometry, its children, limited by its clip
  // masks), the widest stroke reach in it in page units, or everywhere when a box is not a number.
  struct Reach {
    Kernel::RectT<double> box;
    double stroke = 0;
    bool everywhere = false;
  };

private:
  Kernel::Counted<const SpreadNode> m_spread;
  Kernel::RectT<double> m_page;
  // The reach of every child of a node, in the order of its children.
  std::unordered_map<const Node*, std::vector<Reach>> m_children;
  bool m_ready = false;
};
