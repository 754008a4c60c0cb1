#pragma once

#include "Renderer/CairoRenderTarget.h"
#include "Renderer/FileRenderTarget.h"

namespace Renderer {

// An SVG file (one unit of the surface is one point). Groups become <g> elements with an id made from their
// name ("layer-Walls") and the name as their <title>.
class SvgRenderTarget : public CairoRenderTarget, public FileRenderTarget {
public:
  // When the module cannot be loaded, the target is invalid and Finish fails with the reason.
  SvgRenderTarget(const Kernel::StringUtf8& path, double width, double height);
  ~SvgRenderTarget() override;

protected:
  void Close() override;
};

} // namespace Renderer
