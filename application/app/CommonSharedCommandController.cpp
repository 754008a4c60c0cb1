#include "app/CommonSharedCommandController.h"

#include "Aspecta/DocumentController.h"
#include "text/Localise.h"
#include "MacShell/AlertPanel.h"
#include "MacShell/AppController.h"
#include "MacShell/Menu.h"
#include "modes/ModeActions.h"
#include "Tessary/Application.h"
#include "Tessary/RasterBaseTarget.h"

using MacShell::AppController;
using MacShell::Object;

namespace {

const MacShell::ActionTable<CommonSharedCommandController>& Actions() {
  using C = CommonSharedCommandController;
  static const MacShell::ActionTable<C> table = {
      {"layoutAspecta:", &C::layoutAspecta},   {"drawAspecta:", &C::drawAspecta},
      {"imagraAspecta:", &C::imagraAspecta},   {"pixelAspecta:", &C::pixelAspecta},
      {"exportAspecta:", &C::exportAspecta},   {"technicalAspecta:", &C::technicalAspecta},
      {"liquifyAspecta:", &C::liquifyAspecta}, {"HDRAspecta:", &C::HDRAspecta},
      {"developAspecta:", &C::developAspecta},
  };
  return table;
}

// The refusal alert: the message goes in as the argument of "%@", never as the format.
void ShowAlert(const char* title, const char* message, const char* messageComment) {
  MacShell::RunAlertPanel(Localise(title, title), "%@", Localise("Dismiss", "Alert - Dismiss - Button"), "", "",
                          {Localise(message, messageComment)});
}

// The current work mode when it may be stopped now; null otherwise (no controller or no mode included).
MacShell::WorkspaceInfo* StoppableWorkspace() {
  AppController* controller = AppController::controller();
  MacShell::WorkspaceInfo* workspace = controller ? controller->currentWorkspace() : nullptr;
  return workspace && workspace->canShutdown() ? workspace : nullptr;
}

void PlainSwitch(Tessary::AspectaID uid) {
  if (StoppableWorkspace()) AppController::controller()->setupWorkspaceByUID(uid);
}

Kernel::Counted<DocumentController const> CurrentDocumentController() {
  AppController* controller = AppController::controller();
  return controller ? controller->getCurrentUnsafeDocumentController() : Kernel::Counted<DocumentController const>();
}

struct Refusals {
  const char* title;
  const char* recording;
  const char* selection;
  const char* selectionComment;
};

// A mode that works on the selection cannot be entered while a macro records (asked first), nor when the
// selection does not allow it; each refusal is shown.
bool MayEnter(const Kernel::Counted<DocumentController const>& document, bool selectionAllows,
              const Refusals& refusals) {
  if (document && document->IsRecordingMacro()) {
    ShowAlert(refusals.title, refusals.recording, "Alert - Macro Recording");
    return false;
  }
  if (!selectionAllows) {
    ShowAlert(refusals.title, refusals.selection, refusals.selectionComment);
    return false;
  }
  return true;
}

} // namespace

void CommonSharedCommandController::layoutAspecta(Object*) { PlainSwitch(Tessary::FolianAspecta::Id); }
void CommonSharedCommandController::pixelAspecta(Object*) { PlainSwitch(Tessary::PixelAspecta::Id); }
void CommonSharedCommandController::exportAspecta(Object*) { PlainSwitch(Tessary::ExportAspecta::Id); }
void CommonSharedCommandController::technicalAspecta(Object*) { PlainSwitch(Tessary::TechnicalAspecta::Id); }

void CommonSharedCommandController::drawAspecta(Object*) {
  switchToConditionalWorkspaceCaption(Tessary::DraftelAspecta::Id, "");
}

void CommonSharedCommandController::imagraAspecta(Object*) {
  switchToConditionalWorkspaceCaption(Tessary::ImagraAspecta::Id, "");
}

void CommonSharedCommandController::liquifyAspecta(Object*) {
  if (!StoppableWorkspace()) return;
  const auto document = CurrentDocumentController();
  if (Tessary::RasterBaseTarget::CanLiquify(document)) {
    AppController::controller()->setupWorkspaceByUID(Tessary::LiquifyAspecta::Id);
    return;
  }
  ShowAlert("Liquify Aspecta", "Please select a pixel layer or mask before entering Liquify.",
            "Alert - Select raster larey or mask");
}

void CommonSharedCommandController::HDRAspecta(Object*) {
  if (!StoppableWorkspace()) return;
  const auto document = CurrentDocumentController();
  const bool can = Tessary::RasterBaseTarget::CanToneMap(document);
  if (!MayEnter(document, can,
                {"Tone Mapping Aspecta", "Please end your macro recording session before using Tone Mapping.",
                 "Please select an RGB pixel layer before entering HDR.", "Alert - Select RGB raster layer"}))
    return;
  AppController::controller()->setupWorkspaceByUID(Tessary::ToneMappingAspecta::Id);
}

void CommonSharedCommandController::developAspecta(Object*) {
  if (!StoppableWorkspace()) return;
  const auto document = CurrentDocumentController();
  const bool can = Tessary::RasterBaseTarget::CanDevelop(document);
  // The develop message shares its comment with the Liquify one.
  if (!MayEnter(document, can,
                {"Develop Aspecta", "Please end your macro recording session before using Develop.",
                 "Please select an RGB pixel layer before entering Develop.", "Alert - Select raster larey or mask"}))
    return;
  if (document)
    for (const auto& tool : document->GetTools())
      if (auto develop = Kernel::fast_dynamic_cast<DevelopTool>(tool)) {
        develop->SetLinear(false);
        break;
      }
  AppController::controller()->setupWorkspaceByUID(Tessary::DevelopAspecta::Id);
}

void CommonSharedCommandController::switchToConditionalWorkspaceCaption(Tessary::AspectaID uid, const std::string&) {
  Tessary::Application* model = Tessary::Application::Current();
  if (!model) return;
  auto target = model->GetAspectaFromId(uid);
  if (!target) return;
  // Without a current mode there is nothing to leave and nothing to compare with: no switch.
  auto current = model->GetCurrentAspecta();
  if (!current || !current->CanLeave()) return;
  if (!target->CanEnter()) return;
  model->SetCurrentAspecta(std::move(target), true);
}

bool CommonSharedCommandController::validateMenuItem(MacShell::MenuItem& item) {
  AppController* controller = AppController::controller();
  if (const ModeAction* mode = FindModeAction(item.action())) {
    const MacShell::WorkspaceInfo* workspace = controller ? controller->currentWorkspace() : nullptr;
    item.setState(workspace && workspace->tessaryUID() == mode->code ? MacShell::NSOnState : MacShell::NSOffState);
    item.setHidden(!(controller && controller->supportsWorkspace(mode->code)));
    return true;
  }
  return controller && controller->isMainWindowVisible();
}

bool CommonSharedCommandController::validateToolbarControlItemWithID(Object*, std::uint64_t) { return true; }

bool CommonSharedCommandController::RespondsToSelector(MacShell::Selector action) const {
  return Actions().Find(action) != nullptr || Object::RespondsToSelector(action);
}

bool CommonSharedCommandController::PerformSelector(MacShell::Selector action, Object* argument) {
  return Actions().Perform(*this, action, argument) || Object::PerformSelector(action, argument);
}
