#include "Tessary/Application.h"

#include <stdexcept>

namespace Tessary {

namespace {

Application* g_current = nullptr;

const std::vector<AspectaID>& AllModes() {
  static const std::vector<AspectaID> modes = {FolianAspecta::Id,      DraftelAspecta::Id, ImagraAspecta::Id,
                                               PixelAspecta::Id,       LiquifyAspecta::Id, DevelopAspecta::Id,
                                               ToneMappingAspecta::Id, ExportAspecta::Id,  TechnicalAspecta::Id};
  return modes;
}

} // namespace

Application::Application(Product product, UIParadigm paradigm) : Application(product, paradigm, AllModes()) {}

Application::Application(Product product, UIParadigm paradigm, const std::vector<AspectaID>& modes)
    : m_product(product), m_paradigm(paradigm) {
  if (g_current) throw std::logic_error("Tessary::Application: a model exists already");
  for (AspectaID id : modes) m_aspectas.push_back(Kernel::MakeCounted<Aspecta>(id));
  g_current = this;
}

Application::~Application() {
  if (g_current == this) g_current = nullptr;
}

Application* Application::Current() noexcept { return g_current; }

Kernel::Counted<Aspecta> Application::GetAspectaFromId(AspectaID id) const {
  for (const auto& aspecta : m_aspectas)
    if (aspecta->GetId() == id) return aspecta;
  return {};
}

void Application::SetCurrentAspecta(Kernel::Counted<Aspecta> aspecta, bool notify) {
  if (!aspecta) return;
  m_current = std::move(aspecta);
  if (notify && m_changeHandler) m_changeHandler(m_current->GetId());
}

} // namespace Tessary
