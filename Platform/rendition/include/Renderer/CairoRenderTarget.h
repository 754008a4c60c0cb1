#pragma once
// The targets cairo draws (ImageRenderTarget, SvgRenderTarget). cairo lives in a module of this library's own,
// loaded when the first such target is made, so that a run that makes none (a PDF's) never loads it and the
// libraries it brings. The module makes the target that draws; this one hands it every call.

#include <string>

#include "Renderer/DrawingFront.h"

namespace Renderer {

namespace CairoModule {
struct Table;
}

class CairoRenderTarget : public DrawingFront {
public:
  ~CairoRenderTarget() override;

  // Why the module could not be loaded (its path and the loader's reason); empty when it was, or was not needed;
  // the target is then invalid.
  const std::string& GetLoadProblem() const { return m_loadProblem; }

protected:
  CairoRenderTarget();
  // The module, loaded at the first call in the process; null, with the reason kept for GetLoadProblem, when it
  // cannot be.
  const CairoModule::Table* LoadModule();
  const CairoModule::Table* Module() const { return m_module; }

private:
  const CairoModule::Table* m_module = nullptr;
  std::string m_loadProblem;
};

} // namespace Renderer
