#include "Aspecta/Node.h"

#include <algorithm>

namespace {
const std::vector<Kernel::Counted<Node>> kNoChildren;
}

StructureInterface::~StructureInterface() {
  // Children outlive their parent only through other references; they must not point back at it.
  if (m_lists)
    for (auto& list : *m_lists)
      for (auto& child : list) child->m_parent = nullptr;
}

Node* StructureInterface::Self() { return dynamic_cast<Node*>(this); }

bool StructureInterface::Insert(int list, Kernel::Counted<Node> child, bool back) {
  if (!child || list < 0 || list >= kChildListCount) return false;
  Node* self = Self();
  for (Node* n = self; n; n = n->m_parent)
    if (n == child.Get()) return false;
  if (Node* old = child->m_parent) {
    for (auto& l : *old->m_lists) l.erase(std::remove(l.begin(), l.end(), child), l.end());
  }
  child->m_parent = self;
  if (!m_lists) m_lists = std::make_unique<Lists>();
  auto& target = (*m_lists)[list];
  if (back)
    target.push_back(std::move(child));
  else
    target.insert(target.begin(), std::move(child));
  return true;
}

bool StructureInterface::AddChildBack(int list, Kernel::Counted<Node> child, ChangeProxy*, bool, bool) {
  return Insert(list, std::move(child), true);
}

bool StructureInterface::AddChildFront(int list, Kernel::Counted<Node> child, ChangeProxy*, bool, bool) {
  return Insert(list, std::move(child), false);
}

bool StructureInterface::RemoveChild(int list, Node* child) {
  if (!child || list < 0 || list >= kChildListCount || !m_lists) return false;
  auto& l = (*m_lists)[list];
  auto it = std::find_if(l.begin(), l.end(), [child](const Kernel::Counted<Node>& c) { return c.Get() == child; });
  if (it == l.end()) return false;
  (*it)->m_parent = nullptr;
  l.erase(it);
  return true;
}

std::size_t StructureInterface::RemoveChildren(int list, std::vector<Node*> children) {
  if (children.empty() || list < 0 || list >= kChildListCount || !m_lists) return 0;
  std::sort(children.begin(), children.end());
  auto& l = (*m_lists)[list];
  const auto kept = std::remove_if(l.begin(), l.end(), [&children](const Kernel::Counted<Node>& c) {
    if (!std::binary_search(children.begin(), children.end(), c.Get())) return false;
    c->m_parent = nullptr;
    return true;
  });
  const auto removed = static_cast<std::size_t>(l.end() - kept);
  l.erase(kept, l.end());
  return removed;
}

bool StructureInterface::SwapChildren(int list, Node* other, ChangeProxy*, int, bool) {
  if (!other || list < 0 || list >= kChildListCount) return false;
  Node* self = Self();
  if (other == self) return true;
  // A node may not become its own descendant through the exchange.
  auto isAncestor = [](Node* maybeAncestor, Node* n) {
    for (; n; n = n->m_parent)
      if (n == maybeAncestor) return true;
    return false;
  };
  for (const auto& c : GetChildren(list))
    if (isAncestor(c.Get(), other)) return false;
  for (const auto& c : other->GetChildren(list))
    if (isAncestor(c.Get(), self)) return false;
  if (!m_lists) m_lists = std::make_unique<Lists>();
  if (!other->m_lists) other->m_lists = std::make_unique<Lists>();
  std::swap((*m_lists)[list], (*other->m_lists)[list]);
  for (auto& c : (*m_lists)[list]) c->m_parent = self;
  for (auto& c : (*other->m_lists)[list]) c->m_parent = other;
  return true;
}

const std::vector<Kernel::Counted<Node>>& StructureInterface::GetChildren(int list) const {
  if (list < 0 || list >= kChildListCount || !m_lists) return kNoChildren;
  return (*m_lists)[list];
}
