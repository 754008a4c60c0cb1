#pragma once
// The framework's command objects, the targets of view, studio and other commands. Each answers a fixed
// family of actions; what the commands do belongs to the framework's views and panels, so these keep a
// journal of the actions they were sent (tests read it) and hand each to the window system's performer when it
// installed one.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "MacShell/Object.h"

namespace MacShell {

class CommandObject : public Object {
public:
  CommandObject(std::string name, std::function<bool(std::string_view)> answers)
      : m_name(std::move(name)), m_answers(std::move(answers)) {}

  const std::string& name() const noexcept { return m_name; }
  bool RespondsToSelector(Selector action) const override;
  bool PerformSelector(Selector action, Object* argument) override;

  const std::vector<Selector>& journal() const noexcept { return m_journal; }
  void clearJournal() {
    m_journal.clear();
    m_messages.clear();
  }

  // What each action received: the texts it was given (a sender menu item gives its represented object) and the
  // sender's tag (0 without a menu item).
  struct Message {
    Selector action;
    std::vector<std::string> arguments;
    std::int64_t tag = 0;
  };
  const std::vector<Message>& messages() const noexcept { return m_messages; }
  // Sends an action of several arguments, given as texts; false when the object does not answer it.
  bool sendMessage(Selector action, std::vector<std::string> arguments);

  // What carries the actions out on a screen (after they are journalled); empty for none.
  using Performer = std::function<void(Selector action, Object* sender)>;
  void setPerformer(Performer performer) { m_performer = std::move(performer); }
  // What validates the items that send these actions on a screen (whether the screen can carry the action out
  // now, and the item's state); empty for none, which leaves every item enabled.
  using Validator = std::function<bool(MenuItem& item)>;
  void setValidator(Validator validator) { m_validator = std::move(validator); }
  bool validateMenuItem(MenuItem& item) override;

private:
  std::string m_name;
  std::function<bool(std::string_view)> m_answers;
  std::vector<Selector> m_journal;
  std::vector<Message> m_messages;
  Performer m_performer;
  Validator m_validator;
};

class CommandControllerManager {
public:
  static CommandControllerManager& GetInstance();

  CommandObject* viewCommands() noexcept { return &m_viewCommands; }
  CommandObject* studioCommands() noexcept { return &m_studioCommands; }
  CommandObject* textCommands() noexcept { return &m_textCommands; }
  // Spelling: replace, ignore, learn and unlearn the word an item carries.
  CommandObject* spellingCommands() noexcept { return &m_spellingCommands; }
  // Table rows and columns; the sender's tag names the row or column (-1: the selected ones).
  CommandObject* tableCommands() noexcept { return &m_tableCommands; }
  // By name ("viewCommands", "studioCommands", "textCommands", "spellingCommands", "tableCommands"); null for any
  // other name.
  CommandObject* commandObjectNamed(std::string_view name) noexcept;

private:
  CommandControllerManager();
  CommandObject m_viewCommands;
  CommandObject m_studioCommands;
  CommandObject m_textCommands;
  CommandObject m_spellingCommands;
  CommandObject m_tableCommands;
};

} // namespace MacShell
