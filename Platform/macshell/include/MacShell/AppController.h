#pragma once
// The framework's application controller. The application subclasses it and fills in the hooks; the
// framework part owns the work modes, switches between them, and keeps the open documents and the current view.
// controller() answers the controller the application has adopted (null before and after).

#include <memory>
#include <string>
#include <vector>

#include "Aspecta/DocumentController.h"
#include "Kernel/Counted.h"
#include "MacShell/Document.h"
#include "MacShell/Object.h"
#include "MacShell/WelcomeWindowController.h"
#include "MacShell/WorkspaceInfo.h"
#include "Tessary/Aspecta.h"

namespace MacShell {

class AppController : public Object {
public:
  AppController();
  ~AppController() override;

  static AppController* controller() noexcept;

  // Hooks, in the order the framework calls them: initialise, createWorkspaces, applicationDidFinishLaunching,
  // and at quit shutDown.
  virtual void initialise() {}
  virtual std::vector<std::unique_ptr<WorkspaceInfo>> createWorkspaces() { return {}; }
  virtual void applicationDidFinishLaunching();
  virtual void shutDown();
  virtual std::unique_ptr<Document> createDocumentWithController(Kernel::Counted<DocumentController const> controller,
                                                                 bool embedded);
  virtual bool isSelectorAllowed(Selector) const { return true; }
  virtual void showWelcomePanel() {}
  virtual void closeWelcomePanel() {}
  virtual void showWelcomePanelWithSampleName(const std::string&) {}
  // The welcome window's sample documents, one record per artist.
  virtual std::vector<std::unique_ptr<WelcomeWindowArtistInfo>> generateWelcomePanelArtist() const { return {}; }
  virtual Color welcomeScreenBackground() const { return {}; }
  // Where the welcome window finds its splash text; empty for none.
  virtual std::string welcomeScreenCheckURL() const { return {}; }

  virtual int product() const { return 0; }
  virtual bool hasToolPalette() const { return false; }
  virtual bool hasExportAspecta() const { return false; }
  virtual bool allowFacingPageCreation() const { return false; }
  virtual bool allowMultiSpreadSetup() const { return false; }
  virtual bool allowImagesInDocumentOpen() const { return false; }
  virtual bool allowPageNavigation() const { return false; }
  virtual bool allowBleed() const { return false; }
  virtual int defaultPageType() const { return 0; }
  virtual bool allowVectorInStock() const { return false; }

  void setWillShowWelcomePanel(bool show) noexcept { m_willShowWelcomePanel = show; }
  // Whether the application was started with documents to open; it then launches without the welcome window.
  void setLaunchedWithDocuments(bool documents) noexcept { m_launchedWithDocuments = documents; }
  // 1 puts the studio's books on floating shelves; any other value docks them.
  int appMode() const noexcept { return m_appMode; }
  void setAppMode(int mode) noexcept { m_appMode = mode; }
  bool willShowWelcomePanel() const noexcept { return m_willShowWelcomePanel; }

  // Work modes.
  void adoptWorkspaces(std::vector<std::unique_ptr<WorkspaceInfo>> workspaces);
  const std::vector<std::unique_ptr<WorkspaceInfo>>& workspaces() const noexcept { return m_workspaces; }
  WorkspaceInfo* currentWorkspace() const noexcept { return m_current; }
  bool supportsWorkspace(Tessary::AspectaID uid) const noexcept { return findWorkspace(uid) != nullptr; }
  // Stops the current mode and starts the one of that code, and tells the application model. A code no mode
  // of this application has changes nothing.
  void setupWorkspaceByUID(Tessary::AspectaID uid);
  // Rebuilds every mode's menus and keys; the active key table is swapped under its activation.
  void resetAllMenusAndKeys();

  // Documents and views. The main window is visible while a document is open.
  Document* openDocument(Kernel::Counted<DocumentController const> controller);
  void closeDocument(Document* document);
  Document* getCurrentDocument() const noexcept { return m_documents.empty() ? nullptr : m_documents.back().get(); }
  // Makes an open document the current one (the window brought its view to the front); others keep their order.
  void makeDocumentCurrent(Document* document);
  // The open documents, the current one last, the others in the order they were last current.
  std::vector<Document*> documents() const;
  DocumentView* getCurrentView() const noexcept;
  // The current document's window; null without a document.
  DocumentWindow* getCurrentWindow() const noexcept;
  // The current view's tool; empty without a view.
  Kernel::Counted<Tool> getCurrentTool() const;
  Kernel::Counted<DocumentController const> getCurrentUnsafeDocumentController() const;
  bool isMainWindowVisible() const noexcept { return !m_documents.empty(); }

private:
  friend class Application;
  static void setAdopted(AppController* controller) noexcept;
  WorkspaceInfo* findWorkspace(Tessary::AspectaID uid) const noexcept;
  void stopCurrentWorkspace();

  std::vector<std::unique_ptr<WorkspaceInfo>> m_workspaces;
  WorkspaceInfo* m_current = nullptr;
  std::vector<std::unique_ptr<Document>> m_documents;
  bool m_willShowWelcomePanel = false;
  bool m_launchedWithDocuments = false;
  int m_appMode = 0;
};

} // namespace MacShell
