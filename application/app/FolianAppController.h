#pragma once
// The application controller: the start-up and quit hooks, the three work modes, the document factory and
// the constant capability answers. It owns the welcome window's controller once there is one.

#include <memory>

#include "MacShell/WelcomeWindowController.h"
#include "app/SharedAppController.h"

class FolianAppController : public SharedAppController {
public:
  ~FolianAppController() override;

  void initialise() override;
  std::vector<std::unique_ptr<MacShell::WorkspaceInfo>> createWorkspaces() override;
  std::unique_ptr<MacShell::Document> createDocumentWithController(Kernel::Counted<DocumentController const> controller,
                                                                   bool embedded) override;
  void shutDown() override;
  void applicationDidFinishLaunching() override;

  // The welcome window: one controller, made on first showing, kept until the controller goes.
  void showWelcomePanel() override;
  void showWelcomePanelWithSampleName(const std::string& name) override;
  void closeWelcomePanel() override;
  std::vector<std::unique_ptr<MacShell::WelcomeWindowArtistInfo>> generateWelcomePanelArtist() const override;
  MacShell::Color welcomeScreenBackground() const override;
  std::string welcomeScreenCheckURL() const override;
  MacShell::WelcomeWindowController* welcomePanel() const noexcept { return m_welcomePanel.get(); }

  int product() const override { return 3; }
  bool hasToolPalette() const override { return true; }
  bool hasExportAspecta() const override { return false; }
  bool allowFacingPageCreation() const override { return true; }
  bool allowMultiSpreadSetup() const override { return true; }
  bool allowImagesInDocumentOpen() const override { return false; }
  bool allowPageNavigation() const override { return true; }
  bool allowBleed() const override { return true; }
  int defaultPageType() const override { return 1; }
  bool allowVectorInStock() const override { return true; }

protected:
  std::unique_ptr<MacShell::WelcomeWindowController> m_welcomePanel;
};
