/*
 * Puts document nodes into context menus and, when a node's item is chosen, queues a command that
 * makes that node the current selection. Each item carries its node along with the showNodesMenu:
 * action, so the handler learns what to select from its sender alone.
 */
#include "Aspecta/ObjectCommands.h"
#include "menus/ContextMenuController.h"
#include "menus/ContextMenuSupport.h"
#include "menus/NodeMenuItem.h"

using Kernel::Counted;
using MacShell::Menu;
using MacShell::Selector;

namespace {

// Deeper than any document a person builds; a tree whose child links loop back would otherwise never end.
constexpr int kMaxNodeMenuDepth = 64;

void AddChildren(ContextMenuController& controller, const Counted<Node>& node, Menu& menu, int depth) {
  // The first call passes 0, so levels 0 to 64 are filled; a node with children at level 64 still
  // gets a submenu, but an empty one.
  if (!node || depth > kMaxNodeMenuDepth) return;
  for (const Counted<Node>& child : node->GetChildren()) {
    if (!child) continue;
    const std::string title = child->GetDescription(true).Bytes();
    auto item = std::make_shared<NodeMenuItem>(title, Selector::Named("showNodesMenu:"), "");
    if (child->GetChildCount() != 0) {
      auto submenu = std::make_shared<Menu>(title);
      AddChildren(controller, child, *submenu, depth + 1);
      // Left on, automatic enabling would put these items to validateMenuItem, which has no rule
      // for showNodesMenu: and so would refuse them.
      submenu->setAutoenablesItems(false);
      item->setSubmenu(std::move(submenu));
    }
    item->setTarget(&controller);
    item->setNode(child);
    menu.addItem(std::move(item));
  }
}

} // namespace

void ContextMenuController::addNodeToMenu(Kernel::JailCounted<Node> node, Menu& menu) {
  if (!node) return;
  auto item = std::make_shared<NodeMenuItem>(node->GetDescription(true).Bytes(), Selector::Named("showNodesMenu:"), "");
  item->setTarget(this);
  item->setNode(std::move(node));
  menu.addItem(std::move(item));
}

void ContextMenuController::addNodeChildrenToMenu(Kernel::JailCounted<Node> node, Menu& menu) {
  AddChildren(*this, node, menu, 0);
}

void ContextMenuController::showNodesMenu(MacShell::Object* sender) {
  const auto* item = dynamic_cast<const NodeMenuItem*>(sender);
  Kernel::JailCounted<Node> node = item ? item->node() : nullptr;
  auto selection = Kernel::MakeCounted<MutableSelection>();
  selection->AddSelectable(Kernel::JailCounted<Selectable>(node), false);
  // The command gets an immutable copy, independent of the selection built here.
  ContextMenuSupport::QueueForCurrentView(Kernel::MakeCounted<SetCurrentSelectionCommand>(
      selection->CloneImmutable(), false, false, false, CurrentSpreadEnsureVisibleScroll));
}
