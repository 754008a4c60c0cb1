#pragma once
// A menu item that stands for a document node. It holds one count on its node for as long as it lives, so the
// node outlives the menu even when the document drops it meanwhile.

#include "Aspecta/Node.h"
#include "Kernel/JailCounted.h"
#include "MacShell/Menu.h"

class NodeMenuItem : public MacShell::MenuItem {
public:
  using MacShell::MenuItem::MenuItem;

  Kernel::JailCounted<Node> node() const { return m_node; }
  void setNode(Kernel::JailCounted<Node> node) { m_node = std::move(node); }

private:
  Kernel::JailCounted<Node> m_node;
};
