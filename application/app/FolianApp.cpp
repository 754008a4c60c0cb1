/*
 * Construction registers the shell's resources and builds the model, and createAppController later
 * makes the controller and copies this object's capability answers into the AspectaController
 * singleton. Those copies keep their values until something sets them again, while a direct
 * question to this object is worked out afresh on each call. Questions that depend on the work
 * mode go through Forward, which calls the matching WorkspaceInfo member on the current mode. The
 * custom preset answer comes from the model's support suite instead, and the DWG answer from the
 * application defaults.
 */
#include "app/FolianApp.h"

#include "Aspecta/AspectaController.h"
#include "app/FolianAppController.h"
#include "Kernel/Hacks.h"
#include "MacShell/Bundle.h"
#include "app/ShellResources.h"

namespace {

constexpr Tessary::Product kProduct{9};
constexpr Tessary::UIParadigm kParadigm{0};

} // namespace

FolianApp::FolianApp() {
  RegisterShellResources();
  _application = std::make_unique<Tessary::Application>(kProduct, kParadigm);
}

// Members of this class are destroyed before the base class part, so a controller still held there
// would outlive the model without the explicit release.
FolianApp::~FolianApp() {
  // The controller and its work modes go before the model they refer to.
  releaseAppController();
  _application.reset();
}

// The controller is still a local variable while initAspectaController runs. If appController() is
// null at that moment, every answer that goes through Forward is false, even where its default is
// true, and only allowTableText gives true.
std::unique_ptr<MacShell::AppController> FolianApp::createAppController() {
  auto controller = std::make_unique<FolianAppController>();
  Kernel::Hacks::GetInstance().SetFolianHack(true);
  initAspectaController();
  return controller;
}

void FolianApp::initAspectaController() {
  AspectaController::GetInstance().SetShouldGenerateHistograms(shouldGenerateHistograms());
  AspectaController::GetInstance().m_canCreatePathText = canCreatePathText();
  AspectaController::GetInstance().m_canCreateTextColumns = canCreateTextColumns();
  AspectaController::GetInstance().m_allowTableText = allowTableText();
  AspectaController::GetInstance().m_unnamedSwitch1 = true;
  AspectaController::GetInstance().m_allowTextRuler = allowTextRuler();
  AspectaController::GetInstance().m_allowTextFramePanel = allowTextFramePanel();
  AspectaController::GetInstance().m_allowPictureFrames = allowPictureFrames();
  AspectaController::GetInstance().m_preferPixelSelections = preferPixelSelections();
  AspectaController::GetInstance().SetHistorySnapshotsSupported(exposeHistorySnapshots());
  AspectaController::GetInstance().m_unnamedSwitch2 = true;
  AspectaController::GetInstance().m_unnamedSwitch3 = true;
  AspectaController::GetInstance().SetDefaultViewModel(1);
  AspectaController::GetInstance().SetSupportsAutoUpdateLinkedResources(true);
  AspectaController::GetInstance().SetSupportsResourceManager(true);
}

// The default is an argument for the mode's own member, not a fallback of this function. For
// example, allowTextRuler passes true, yet the result is false when there is no controller or no
// current mode; with a mode, the result is whatever its member makes of true.
bool FolianApp::Forward(Question question, bool dflt) const {
  MacShell::AppController* controller = appController();
  MacShell::WorkspaceInfo* workspace = controller ? controller->currentWorkspace() : nullptr;
  return workspace ? (workspace->*question)(dflt) : false;
}

// The fallback name applies only when the key has no value; a name that is present but empty is
// returned as it is.
std::string FolianApp::applicationName() const {
  return MacShell::Bundle::mainBundle().objectForInfoDictionaryKey("CFBundleName").value_or("Tessary Folian");
}

bool FolianApp::exposeHistorySnapshots() const {
  return Forward(&MacShell::WorkspaceInfo::exposeHistorySnapshots, false);
}
bool FolianApp::supportsCreateArtboards() const {
  return Forward(&MacShell::WorkspaceInfo::supportsCreateArtboards, false);
}
bool FolianApp::supportGridPlanes() const { return Forward(&MacShell::WorkspaceInfo::supportGridPlanes, false); }
bool FolianApp::allowTextRuler() const { return Forward(&MacShell::WorkspaceInfo::allowTextRuler, true); }
bool FolianApp::allowTextFramePanel() const { return Forward(&MacShell::WorkspaceInfo::allowTextFramePanel, true); }
bool FolianApp::canCreatePathText() const { return Forward(&MacShell::WorkspaceInfo::canCreatePathText, true); }
bool FolianApp::canCreateTextColumns() const { return Forward(&MacShell::WorkspaceInfo::canCreateTextColumns, true); }

// The two missing cases differ: no controller gives true here, but a controller without a current
// mode falls through to Forward and gives false. KeyTable::RegisterTools reads the copied switch
// to decide whether to bind a row's table-text tool.
bool FolianApp::allowTableText() const {
  if (!appController()) return true;
  return Forward(&MacShell::WorkspaceInfo::allowTableText, true);
}

bool FolianApp::shouldGenerateHistograms() const {
  return Forward(&MacShell::WorkspaceInfo::shouldGenerateHistograms, false);
}
bool FolianApp::supportLiveFilters() const {
  // The default is the base class's answer; the qualified name is needed, since a plain call would
  // come back to this override and recurse without end.
  return Forward(&MacShell::WorkspaceInfo::supportLiveFilters, MacShell::Application::supportLiveFilters());
}
bool FolianApp::preferPixelSelections() const {
  return Forward(&MacShell::WorkspaceInfo::prefersPixelSelections, false);
}

// Asks the current model, which may be null, and then its callback, which may be unset; both cases
// answer false. The callback is used by reference, so the model must stay alive during the call.
bool FolianApp::hasAdjustmentsCustomPreset() const {
  Tessary::Application* model = Tessary::Application::Current();
  if (!model) return false;
  const auto& callback = model->GetApplicationSupportSuite().customPresetCallback;
  return callback ? callback(1) : false;
}

bool FolianApp::allowDwgImport() const {
  const MacShell::ApplicationDefaults* settings = defaults();
  return settings && settings->m_allowDwgImport != 0;
}
