#pragma once
// Menus and menu items. An item sends its action to its target (not owned; when none, to the first object of
// the responder chain that answers the action). Before a menu shows, Update runs the validation pass: an item
// nobody answers is disabled; otherwise, in a menu that enables its items automatically, the target's
// validateMenuItem decides, and whatever state, visibility or title the validator sets stays on the item.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "MacShell/Object.h"

namespace MacShell {

class Menu;

enum ControlState : int { NSMixedState = -1, NSOffState = 0, NSOnState = 1 };

// Finds the receiver of an action whose item names no target; null when nobody answers it.
using ResponderChain = std::function<Object*(Selector)>;

// An item is the sender of its action.
class MenuItem : public Object {
public:
  MenuItem(std::string title, Selector action, std::string keyEquivalent);
  static std::shared_ptr<MenuItem> separatorItem();

  bool isSeparatorItem() const noexcept { return m_separator; }
  const std::string& title() const noexcept { return m_title; }
  void setTitle(std::string title) { m_title = std::move(title); }
  Selector action() const noexcept { return m_action; }
  void setAction(Selector action) noexcept { m_action = action; }
  Object* target() const noexcept { return m_target; }
  void setTarget(Object* target) noexcept { m_target = target; }
  const std::string& keyEquivalent() const noexcept { return m_keyEquivalent; }
  void setKeyEquivalent(std::string key) { m_keyEquivalent = std::move(key); }
  std::uint64_t keyEquivalentModifierMask() const noexcept { return m_modifierMask; }
  void setKeyEquivalentModifierMask(std::uint64_t mask) noexcept { m_modifierMask = mask; }
  std::int64_t tag() const noexcept { return m_tag; }
  void setTag(std::int64_t tag) noexcept { m_tag = tag; }
  int state() const noexcept { return m_state; }
  void setState(int state) noexcept { m_state = state; }
  bool isHidden() const noexcept { return m_hidden; }
  void setHidden(bool hidden) noexcept { m_hidden = hidden; }
  bool isEnabled() const noexcept { return m_enabled; }
  void setEnabled(bool enabled) noexcept { m_enabled = enabled; }
  const std::shared_ptr<Menu>& submenu() const noexcept { return m_submenu; }
  void setSubmenu(std::shared_ptr<Menu> submenu) { m_submenu = std::move(submenu); }
  // Shown when the pointer rests on the item: why it is disabled, or what it does; empty for none.
  const std::string& toolTip() const noexcept { return m_toolTip; }
  void setToolTip(std::string toolTip) { m_toolTip = std::move(toolTip); }
  // A text the item carries for its action (a word, a file name); empty when none.
  const std::string& representedObject() const noexcept { return m_representedObject; }
  void setRepresentedObject(std::string object) { m_representedObject = std::move(object); }

private:
  std::string m_title;
  Selector m_action;
  std::string m_keyEquivalent;
  std::uint64_t m_modifierMask = 0;
  Object* m_target = nullptr;
  std::int64_t m_tag = 0;
  int m_state = NSOffState;
  bool m_hidden = false;
  bool m_enabled = true;
  bool m_separator = false;
  std::shared_ptr<Menu> m_submenu;
  std::string m_toolTip;
  std::string m_representedObject;
};

class Menu {
public:
  explicit Menu(std::string title) : m_title(std::move(title)) {}

  const std::string& title() const noexcept { return m_title; }
  const std::vector<std::shared_ptr<MenuItem>>& itemArray() const noexcept { return m_items; }
  std::size_t numberOfItems() const noexcept { return m_items.size(); }
  void addItem(std::shared_ptr<MenuItem> item) { m_items.push_back(std::move(item)); }
  // An index past the end appends.
  void insertItem(std::shared_ptr<MenuItem> item, std::size_t index);
  // Makes a plain item, inserts it (an index past the end appends) and answers it.
  std::shared_ptr<MenuItem> insertItemWithTitle(std::string title, Selector action, std::string keyEquivalent,
                                                std::size_t index);
  // A copy whose items (and submenus) are copies: what is added to or changed in it never reaches this menu.
  std::shared_ptr<Menu> copy() const;
  void removeItemAtIndex(std::size_t index);
  // -1 when no item has the tag.
  std::int64_t indexOfItemWithTag(std::int64_t tag) const noexcept;
  MenuItem* itemWithTag(std::int64_t tag) const noexcept;
  // Depth-first, submenus included; null when none.
  MenuItem* itemWithAction(Selector action) const noexcept;
  bool autoenablesItems() const noexcept { return m_autoenables; }
  void setAutoenablesItems(bool on) noexcept { m_autoenables = on; }

  // The validation pass, submenus included.
  void update(const ResponderChain& chain);
  // Sends the item's action as a click does, after validating it; false when it is disabled or nobody
  // answers it.
  static bool performActionForItem(MenuItem& item, const ResponderChain& chain);
  // The same for an item of this menu, as a click on it does: a menu that does not enable its items automatically
  // keeps each item's own enabled state and does not ask the target.
  bool performActionForItemAtIndex(std::size_t index, const ResponderChain& chain);

private:
  std::string m_title;
  std::vector<std::shared_ptr<MenuItem>> m_items;
  bool m_autoenables = true;
};

} // namespace MacShell
