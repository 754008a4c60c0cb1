#pragma once

#include <memory>
#include <set>
#include <string>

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

private:
  // Draws the mark that the stream replaces with the group's tag.
  void Mark(std::string tag);
  std::set<std::string> m_groupIds;
  // Where cairo's bytes go on their way to the file.
  std::unique_ptr<FileRenderStream> m_stream;
};

} // namespace Renderer
