#include "MacShell/Application.h"

#include "Tessary/Application.h"

namespace MacShell {

namespace {

Application* g_shared = nullptr;

const Selector& TerminateAction() {
  static const Selector action = Selector::Named("terminate:");
  return action;
}

} // namespace

Application::Application() : m_defaults(std::make_unique<ApplicationDefaults>()) {
  if (!g_shared) g_shared = this;
}

Application::~Application() {
  releaseAppController();
  if (g_shared == this) g_shared = nullptr;
}

Application* Application::shared() noexcept { return g_shared; }

void Application::adoptAppController(std::unique_ptr<AppController> controller) {
  releaseAppController();
  m_controller = std::move(controller);
  AppController::setAdopted(m_controller.get());
  if (auto* model = Tessary::Application::Current()) {
    // The model's importers ask it whether several pages open as several spreads: it holds the application's
    // answer from now on.
    model->SetPrefersMultipleSpreads(preferMultiSpread());
    // A mode made current on the model reaches the window through the controller.
    model->SetAspectaChangeHandler([](Tessary::AspectaID uid) {
      if (AppController* adopted = AppController::controller()) adopted->setupWorkspaceByUID(uid);
    });
  }
}

void Application::releaseAppController() {
  if (!m_controller) return;
  if (auto* model = Tessary::Application::Current()) model->SetAspectaChangeHandler({});
  AppController::setAdopted(nullptr);
  m_controller.reset();
}

Object* Application::targetForAction(Selector action) const {
  if (m_controller && m_controller->RespondsToSelector(action)) return m_controller.get();
  if (RespondsToSelector(action)) return const_cast<Application*>(this);
  if (m_windowSystemResponder && m_windowSystemResponder->RespondsToSelector(action)) return m_windowSystemResponder;
  return nullptr;
}

bool Application::sendAction(Selector action, Object* target, Object* sender) {
  Object* receiver = target ? target : targetForAction(action);
  return receiver && receiver->PerformSelector(action, sender);
}

bool Application::RespondsToSelector(Selector action) const {
  return action == TerminateAction() || Object::RespondsToSelector(action);
}

bool Application::PerformSelector(Selector action, Object* argument) {
  if (action == TerminateAction()) {
    terminate();
    return true;
  }
  return Object::PerformSelector(action, argument);
}

} // namespace MacShell
