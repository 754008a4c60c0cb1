#include "Renderer/SvgRenderTarget.h"

#include "CairoModule.h"

namespace Renderer {

SvgRenderTarget::SvgRenderTarget(const Kernel::StringUtf8& path, double width, double height) : FileRenderTarget(path) {
  if (!CanWrite()) return;
  const CairoModule::Table* module = LoadModule();
  if (!module) {
    File().Fail(GetLoadProblem());
    return;
  }
  Reset(module->makeSvg(File(), *this, width, height));
}

// The module's target writes into the file as it goes: it goes before the file does.
SvgRenderTarget::~SvgRenderTarget() { Reset(nullptr); }

void SvgRenderTarget::Close() {
  if (!Drawing()) {
    File().Fail("the drawing surface could not be made");
    return;
  }
  Module()->closeSvg(*Drawing());
}

} // namespace Renderer
