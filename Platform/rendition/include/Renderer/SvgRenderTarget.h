#pragma once

#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "Renderer/CairoRenderTarget.h"
#include "Renderer/FileRenderTarget.h"

namespace Renderer {

// An SVG file (one unit of the surface is one point). Groups become <g> elements with an id made from their
// name ("layer-Walls") and the name as their <title>.
class FileRenderStream;

class SvgRenderTarget : public CairoRenderTarget, public FileRenderTarget {
public:
  SvgRenderTarget(const Kernel::StringUtf8& path, double width, double height);
  ~SvgRenderTarget() override;

  void BeginGroup(const std::string& name) override;
  void EndGroup() override;

protected:
  bool KeepsText() const override { return true; }
  double FilePixelsPerUnit() const override { return GetResolution(); }
  void Close() override;
  void BeforeDrawing() override;

private:
  // Holds a tag back until the next mark.
  void AddTag(std::string_view tag);
  // Draws the mark that the stream replaces with the tags held back, when there are any.
  void Mark();
  std::set<std::string> m_groupIds;
  // The tags of the groups begun and ended since the last drawing, one a line: they share one mark, drawn only
  // before the next drawing or at the end (a mark costs cairo far more than the drawing of a layer's line).
  std::string m_pendingTags;
  // Where cairo's bytes go on their way to the file.
  std::unique_ptr<FileRenderStream> m_stream;
};

} // namespace Renderer
