#pragma once
// A launched application with an open document, a context-menu controller of its own, and the framework's
// pop-up menus, panels, spelling checker and input state reset.

#include <string>
#include <vector>

#include "Aspecta/CanvasTools.h"
#include "Aspecta/ObjectCommands.h"
#include "menus/ContextMenuController.h"
#include "MacShell/AppPanelManager.h"
#include "MacShell/ContextMenuRequest.h"
#include "MacShell/Event.h"
#include "MacShell/PopUpMenu.h"
#include "MacShell/SpellChecker.h"
#include "MacShell/StudioManager.h"
#include "MacShell/StudioPages.h"
#include "menus/NodeMenuItem.h"
#include "ShellFixture.h"

class ContextMenus : public LaunchedShell {
protected:
  void SetUp() override {
    LaunchedShell::SetUp();
    MacShell::PopUpMenuPresenter::setCurrent(std::make_unique<MacShell::HeadlessPopUpMenuPresenter>());
    MacShell::SpellChecker::setShared(std::make_unique<MacShell::HeadlessSpellChecker>());
    MacShell::AppPanelManager::standardPanelManager()->clearShownPanels();
    StudioManager::GetInstance().setPage(MacShell::SwatchesPage, std::make_unique<SwatchesPage>());
    MacShell::Event::setCommandKeyDown(false);
    MacShell::Event::setMouseLocation({0, 0});
    MacShell::CommandControllerManager::GetInstance().spellingCommands()->clearJournal();
    MacShell::CommandControllerManager::GetInstance().tableCommands()->clearJournal();
    AspectaController::GetInstance().m_unnamedSwitch1 = true;
    AspectaController::GetInstance().m_preflightSubmenu = true;
    // Throws away whatever is queued so far, so that a test's first Drain returns only its own
    // commands.
    Drain();
    menus = std::make_unique<ContextMenuController>();
  }
  void TearDown() override {
    // The controller goes first, while the shell it was created in is still up.
    menus.reset();
    LaunchedShell::TearDown();
  }

public:
  using LaunchedShell::controller;

  // Opens a document whose view's current tool is the given one.
  template <typename T>
  Kernel::Counted<T> OpenWithTool(ToolID id = 1) {
    // A handle that is still set means no document is opened. After closing the document a test
    // must clear the handle before calling this again, or there is no view to take the tool.
    if (!document) document = OpenDocument();
    auto tool = Kernel::MakeCounted<T>(id);
    controller().getCurrentView()->setCurrentTool(tool);
    return tool;
  }

  void SelectEverywhere(std::vector<SelectionItem> items) {
    // Needs an open document. One selection object serves as both the restricted and the
    // unrestricted selection, so code sees the same items whichever it reads. An empty list
    // selects nothing.
    auto selection = Kernel::MakeCounted<Selection>(std::move(items));
    document->SetUnrestrictedSelection(selection);
    document->SetSelection(selection);
  }
  void SelectNodes(std::vector<Kernel::Counted<Node>> nodes) {
    std::vector<SelectionItem> items;
    for (auto& node : nodes) items.emplace_back(Kernel::Counted<Selectable>(node));
    SelectEverywhere(std::move(items));
  }

  std::vector<Kernel::Counted<AspectaCommand>> Drain() {
    std::vector<Kernel::Counted<AspectaCommand>> commands;
    while (auto next = AspectaController::GetInstance().GetCommandQueue().TakeNext()) commands.push_back(next);
    return commands;
  }

  MacShell::HeadlessPopUpMenuPresenter& PopUps() {
    // The cast holds as long as the presenter installed by SetUp is still the current one.
    return static_cast<MacShell::HeadlessPopUpMenuPresenter&>(MacShell::PopUpMenuPresenter::current());
  }
  MacShell::HeadlessSpellChecker& Spelling() {
    return static_cast<MacShell::HeadlessSpellChecker&>(MacShell::SpellChecker::sharedSpellChecker());
  }
  const std::vector<std::string>& ShownPanels() {
    return MacShell::AppPanelManager::standardPanelManager()->shownPanels();
  }

  void Show(std::int32_t kind, Kernel::Counted<ContextMenuAdditionalData> data = nullptr) {
    // The request lives only until showContextMenu returns.
    MacShell::ContextMenuRequest request(Kernel::MakeCounted<MacShell::ContextMenuNotification>(kind, std::move(data)));
    menus->showContextMenu(&request);
  }

  static std::vector<std::string> Titles(const MacShell::Menu& menu) {
    std::vector<std::string> titles;
    for (const auto& item : menu.itemArray()) titles.push_back(item->isSeparatorItem() ? "-" : item->title());
    return titles;
  }

  std::unique_ptr<ContextMenuController> menus;
  Kernel::Counted<DocumentController> document;
};
