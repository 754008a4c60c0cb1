#include "MacShell/AppController.h"

#include <algorithm>
#include <string>

#include "Kernel/Log.h"
#include "Tessary/Application.h"

namespace MacShell {

namespace {

AppController* g_controller = nullptr;

std::string CodeText(Tessary::AspectaID uid) {
  std::string text(4, ' ');
  for (int i = 0; i < 4; ++i) text[static_cast<std::size_t>(i)] = static_cast<char>((uid >> (24 - 8 * i)) & 0xFF);
  return text;
}

} // namespace

AppController::AppController() = default;

AppController::~AppController() {
  if (g_controller == this) g_controller = nullptr;
}

AppController* AppController::controller() noexcept { return g_controller; }

void AppController::setAdopted(AppController* controller) noexcept { g_controller = controller; }

void AppController::applicationDidFinishLaunching() {
  // Documents named at launch are what the user came for: the welcome window waits until it is asked for.
  if (m_willShowWelcomePanel && !m_launchedWithDocuments) showWelcomePanel();
}

void AppController::shutDown() { stopCurrentWorkspace(); }

std::unique_ptr<Document> AppController::createDocumentWithController(
    Kernel::Counted<DocumentController const> controller, bool embedded) {
  return std::make_unique<Document>(std::move(controller), embedded);
}

void AppController::adoptWorkspaces(std::vector<std::unique_ptr<WorkspaceInfo>> workspaces) {
  stopCurrentWorkspace();
  m_current = nullptr;
  m_workspaces.clear();
  for (auto& workspace : workspaces)
    if (workspace) m_workspaces.push_back(std::move(workspace));
}

WorkspaceInfo* AppController::findWorkspace(Tessary::AspectaID uid) const noexcept {
  for (const auto& workspace : m_workspaces)
    if (workspace->tessaryUID() == uid) return workspace.get();
  return nullptr;
}

void AppController::stopCurrentWorkspace() {
  if (!m_current) return;
  if (auto* keys = m_current->keyboardAcceleratorController()) keys->willRemoveFromActiveAspecta();
  m_current->shutdown();
  m_current = nullptr;
}

void AppController::setupWorkspaceByUID(Tessary::AspectaID uid) {
  WorkspaceInfo* next = findWorkspace(uid);
  if (!next) {
    Kernel::Log().WriteLine("Shell: no work mode '%1' in this application", CodeText(uid));
    return;
  }
  if (next != m_current) {
    stopCurrentWorkspace();
    m_current = next;
    next->startup();
    if (auto* keys = next->keyboardAcceleratorController()) keys->willAddToActiveAspecta();
    next->menuResource();
    if (DocumentView* view = getCurrentView()) view->setSuitableToolByID(next->startToolID());
  }
  if (auto* model = Tessary::Application::Current()) {
    auto aspecta = model->GetAspectaFromId(uid);
    if (aspecta && !(model->GetCurrentAspecta() == aspecta)) model->SetCurrentAspecta(std::move(aspecta), false);
  }
}

void AppController::resetAllMenusAndKeys() {
  for (const auto& workspace : m_workspaces) {
    const bool active = workspace.get() == m_current;
    if (active)
      if (auto* keys = workspace->keyboardAcceleratorController()) keys->willRemoveFromActiveAspecta();
    workspace->resetMenusAndKeys();
    if (active)
      if (auto* keys = workspace->keyboardAcceleratorController()) keys->willAddToActiveAspecta();
  }
}

Document* AppController::openDocument(Kernel::Counted<DocumentController const> controller) {
  auto document = createDocumentWithController(std::move(controller), false);
  if (!document) return nullptr;
  document->view().setSuitableToolByID(m_current ? m_current->startToolID() : 0);
  m_documents.push_back(std::move(document));
  return m_documents.back().get();
}

void AppController::closeDocument(Document* document) {
  std::erase_if(m_documents, [document](const auto& d) { return d.get() == document; });
}

void AppController::makeDocumentCurrent(Document* document) {
  auto it =
      std::find_if(m_documents.begin(), m_documents.end(), [document](const auto& d) { return d.get() == document; });
  if (it == m_documents.end()) return;
  std::rotate(it, it + 1, m_documents.end());
}

std::vector<Document*> AppController::documents() const {
  std::vector<Document*> open;
  for (const auto& document : m_documents) open.push_back(document.get());
  return open;
}

DocumentView* AppController::getCurrentView() const noexcept {
  Document* document = getCurrentDocument();
  return document ? &document->view() : nullptr;
}

DocumentWindow* AppController::getCurrentWindow() const noexcept {
  Document* document = getCurrentDocument();
  return document ? &document->window() : nullptr;
}

Kernel::Counted<Tool> AppController::getCurrentTool() const {
  DocumentView* view = getCurrentView();
  return view ? view->currentTool() : Kernel::Counted<Tool>();
}

Kernel::Counted<DocumentController const> AppController::getCurrentUnsafeDocumentController() const {
  Document* document = getCurrentDocument();
  return document ? document->safeDocumentController() : Kernel::Counted<DocumentController const>();
}

} // namespace MacShell
