#pragma once
// What the application's three work modes share: each owns its key table from creation to destruction
// (replaced by a fresh one in resetMenusAndKeys) and, while started, its studio layout and context menus.

#include <memory>

#include "menus/ContextMenuController.h"
#include "MacShell/WorkspaceInfo.h"
#include "keys/ToolsKeyboardAcceleratorPopulator.h"

template <typename Studio, typename KeyTable>
class ModeWorkspace : public MacShell::WorkspaceInfo {
public:
  using MacShell::WorkspaceInfo::WorkspaceInfo;

  ~ModeWorkspace() override {
    ModeWorkspace::shutdown();
    m_keyboardAcceleratorController.reset();
  }

  void startup() override {
    m_studioController = std::make_unique<Studio>();
    m_contextMenuController = std::make_unique<ContextMenuController>();
  }

  void shutdown() override {
    m_studioController.reset();
    m_contextMenuController.reset();
  }

  void resetMenusAndKeys() override {
    MacShell::WorkspaceInfo::resetMenusAndKeys();
    m_keyboardAcceleratorController.reset();
    m_keyboardAcceleratorController = ToolsKeyboardAcceleratorPopulator::Make<KeyTable>();
  }

  Studio* studioController() const override { return m_studioController.get(); }
  KeyTable* keyboardAcceleratorController() const override { return m_keyboardAcceleratorController.get(); }
  ContextMenuController* contextMenuController() const override { return m_contextMenuController.get(); }

protected:
  // Called by each mode once its inherited settings are made.
  void CreateKeyTable() { m_keyboardAcceleratorController = ToolsKeyboardAcceleratorPopulator::Make<KeyTable>(); }

private:
  std::unique_ptr<Studio> m_studioController;
  std::unique_ptr<KeyTable> m_keyboardAcceleratorController;
  std::unique_ptr<ContextMenuController> m_contextMenuController;
};
