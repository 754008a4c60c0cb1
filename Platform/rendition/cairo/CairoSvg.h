#pragma once

#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "CairoDrawing.h"
#include "Renderer/FileRenderTarget.h"

namespace Renderer {

class FileRenderStream;

// An SVG surface writing into a file (one unit of the surface is one point), for the SvgRenderTarget `owner`,
// which holds the file and the resolution. Groups become <g> elements with an id made from their name
// ("layer-Walls") and the name as their <title>.
class CairoSvg : public CairoDrawing {
public:
  CairoSvg(Kernel::FileReplacement& file, const FileRenderTarget& owner, double width, double height);
  ~CairoSvg() override;

  void BeginGroup(const std::string& name) override;
  void EndGroup() override;
  // Writes the rest of the file; a failure is recorded on it.
  void Close();

protected:
  bool KeepsText() const override { return true; }
  double FilePixelsPerUnit() const override { return m_owner.GetResolution(); }
  void BeforeDrawing() override;

private:
  // Holds a tag back until the next mark.
  void AddTag(std::string_view tag);
  // Draws the mark that the stream replaces with the tags held back, when there are any.
  void Mark();
  Kernel::FileReplacement& m_file;
  const FileRenderTarget& m_owner;
  std::set<std::string> m_groupIds;
  // The tags of the groups begun and ended since the last drawing, one a line: they share one mark, drawn only
  // before the next drawing or at the end (a mark costs cairo far more than the drawing of a layer's line).
  std::string m_pendingTags;
  // Where cairo's bytes go on their way to the file.
  std::unique_ptr<FileRenderStream> m_stream;
};

} // namespace Renderer
