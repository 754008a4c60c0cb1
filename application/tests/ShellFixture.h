#pragma once
// A launched application over the headless framework: fresh user defaults, scripted alerts and panels, the
// locale fixed to "US", and the Folian application started as the loop starts it.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Aspecta/AspectaController.h"
#include "Aspecta/DocumentController.h"
#include "app/FolianApp.h"
#include "Kernel/Hacks.h"
#include "Kernel/Log.h"
#include "MacShell/AlertPanel.h"
#include "MacShell/ApplicationMain.h"
#include "MacShell/Bundle.h"
#include "MacShell/CommandControllerManager.h"
#include "MacShell/Delegates.h"
#include "MacShell/Locale.h"
#include "MacShell/OpenPanel.h"
#include "MacShell/UserDefaults.h"
#include "Tessary/RasterBaseTarget.h"

// Resets every process-wide service the shell uses.
inline void ResetShellServices() {
  MacShell::UserDefaults::setStandardUserDefaults(std::make_unique<MacShell::MemoryUserDefaults>());
  MacShell::AlertPresenter::setCurrent(std::make_unique<MacShell::HeadlessAlertPresenter>());
  MacShell::PanelPresenter::setCurrent(std::make_unique<MacShell::HeadlessPanelPresenter>());
  MacShell::Locale::setCurrentCountryCode("US");
  MacShell::Bundle::mainBundle().setStringTable({});
  MacShell::Bundle::mainBundle().setInfoDictionaryValue("CFBundleName", std::nullopt);
  Tessary::RasterBaseTarget::SetChecks({});
  Kernel::Hacks::GetInstance().SetFolianHack(false);
  auto& commands = MacShell::CommandControllerManager::GetInstance();
  commands.viewCommands()->clearJournal();
  commands.studioCommands()->clearJournal();
  Kernel::TakeRecentLogLines();
}

// The action names of key-table entries, in list order.
inline std::vector<std::string> Actions(const MacShell::KeyEquivalentList& list) {
  std::vector<std::string> names;
  for (const auto& entry : list) names.emplace_back(entry->action.Name());
  return names;
}

inline MacShell::HeadlessAlertPresenter& Alerts() {
  return static_cast<MacShell::HeadlessAlertPresenter&>(MacShell::AlertPresenter::current());
}

inline MacShell::HeadlessPanelPresenter& Panels() {
  return static_cast<MacShell::HeadlessPanelPresenter&>(MacShell::PanelPresenter::current());
}

class LaunchedShell : public ::testing::Test {
protected:
  void SetUp() override {
    ResetShellServices();
    app = std::make_unique<FolianApp>();
    app->adoptAppController(app->createAppController());
    MacShell::LaunchApplication(*app);
  }

  void TearDown() override {
    MacShell::QuitApplication(*app);
    app.reset();
  }

  MacShell::AppController& controller() { return *app->appController(); }

  // Opens a document; its controller stays reachable for the test.
  Kernel::Counted<DocumentController> OpenDocument() {
    auto document = Kernel::MakeCounted<DocumentController>();
    controller().openDocument(Kernel::Counted<DocumentController const>(document));
    return document;
  }

  ToolID CurrentToolID() {
    auto tool = controller().getCurrentView()->currentTool();
    return tool ? tool->GetID() : ToolID(~0u);
  }

  std::unique_ptr<FolianApp> app;
};
