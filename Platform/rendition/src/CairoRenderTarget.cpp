#include "Renderer/CairoRenderTarget.h"

#include "CairoModule.h"
#include "Kernel/PrivateModule.h"

namespace Renderer {
namespace {

struct Loaded {
  const CairoModule::Table* table = nullptr;
  std::string problem;
};

// The module beside this library, loaded once for the process: a module missing at the first target stays
// missing, and every target made after it says why.
const Loaded& Load() {
  static const Loaded loaded = [] {
    Loaded result;
    result.table = static_cast<const CairoModule::Table*>(Kernel::OpenPrivateModule(
        Kernel::FolderOfLibraryHolding(reinterpret_cast<const void*>(&Load)), CairoModule::kFile, CairoModule::kEntry,
        CairoModule::kVersion, sizeof(CairoModule::Table), result.problem));
    if (!result.table) result.problem = "the PNG and SVG drawing module cannot be loaded: " + result.problem;
    return result;
  }();
  return loaded;
}

} // namespace

CairoRenderTarget::CairoRenderTarget() = default;

CairoRenderTarget::~CairoRenderTarget() = default;

const CairoModule::Table* CairoRenderTarget::LoadModule() {
  if (m_module) return m_module;
  const Loaded& loaded = Load();
  m_module = loaded.table;
  m_loadProblem = loaded.problem;
  return m_module;
}

} // namespace Renderer
