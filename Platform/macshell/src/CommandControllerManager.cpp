#include "MacShell/CommandControllerManager.h"

#include <algorithm>
#include <array>

#include "MacShell/Menu.h"

namespace MacShell {

namespace {

bool IsViewCommand(std::string_view action) {
  static constexpr std::array<std::string_view, 16> actions = {
      "toggleFillContext",   "swapLineAndFill",   "setFillNone",          "toggleSnapping",
      "cycleSnappingPlanes", "cycleSelectionBox", "doFindInLayerPage:",   "zoomInDefault:",
      "zoomOutDefault:",     "zoomToFit:",        "zoomToActualSize:",    "setFillContextToBlackAndWhite",
      "SetFillTo50Grey",     "switchToNextView",  "switchToPreviousView", "insertHyperlink:"};
  return std::find(actions.begin(), actions.end(), action) != actions.end();
}

// Every studio page has a toggle named after it: "toggle<Page>Page".
bool IsStudioCommand(std::string_view action) {
  return action.size() > 10 && action.starts_with("toggle") && action.ends_with("Page");
}

bool IsTextCommand(std::string_view action) { return action == "toggleUnicode:"; }

bool IsSpellingCommand(std::string_view action) {
  static constexpr std::array<std::string_view, 5> actions = {
      "changeWord:findNext:", "unignoreWord:", "ignoreSpelling:", "learnSpelling:", "unlearnWord:"};
  return std::find(actions.begin(), actions.end(), action) != actions.end();
}

bool IsTableCommand(std::string_view action) {
  static constexpr std::array<std::string_view, 24> actions = {"insertRow:",
                                                               "deleteRow:",
                                                               "mergeRowCells:",
                                                               "separateRowCells:",
                                                               "autoFitRow:",
                                                               "sortByRowAscending:",
                                                               "sortByRowDescending:",
                                                               "insertColumn:",
                                                               "deleteColumn:",
                                                               "mergeColumnCells:",
                                                               "separateColumnCells:",
                                                               "autoFitColumn:",
                                                               "sortByColumnAscending:",
                                                               "sortByColumnDescending:",
                                                               "mergeTableCells:",
                                                               "separateTableCells:",
                                                               "evenlyDistributeTableColumns:",
                                                               "evenlyDistributeTableRows:",
                                                               "autoFitCurrentRows:",
                                                               "autoFitCurrentColumns:",
                                                               "insertRows:",
                                                               "deleteRows:",
                                                               "insertColumns:",
                                                               "deleteColumns:"};
  return std::find(actions.begin(), actions.end(), action) != actions.end();
}

} // namespace

bool CommandObject::RespondsToSelector(Selector action) const { return action && m_answers(action.Name()); }

bool CommandObject::PerformSelector(Selector action, Object* argument) {
  if (!RespondsToSelector(action)) return false;
  m_journal.push_back(action);
  Message message{action, {}, 0};
  if (const auto* item = dynamic_cast<const MenuItem*>(argument)) {
    message.arguments.push_back(item->representedObject());
    message.tag = item->tag();
  }
  m_messages.push_back(std::move(message));
  if (m_performer) m_performer(action, argument);
  return true;
}

bool CommandObject::validateMenuItem(MenuItem& item) { return m_validator ? m_validator(item) : true; }

bool CommandObject::sendMessage(Selector action, std::vector<std::string> arguments) {
  if (!RespondsToSelector(action)) return false;
  m_journal.push_back(action);
  m_messages.push_back({action, std::move(arguments), 0});
  return true;
}

CommandControllerManager& CommandControllerManager::GetInstance() {
  static CommandControllerManager manager;
  return manager;
}

CommandControllerManager::CommandControllerManager()
    : m_viewCommands("viewCommands", IsViewCommand),
      m_studioCommands("studioCommands", IsStudioCommand),
      m_textCommands("textCommands", IsTextCommand),
      m_spellingCommands("spellingCommands", IsSpellingCommand),
      m_tableCommands("tableCommands", IsTableCommand) {}

CommandObject* CommandControllerManager::commandObjectNamed(std::string_view name) noexcept {
  if (name == m_viewCommands.name()) return &m_viewCommands;
  if (name == m_studioCommands.name()) return &m_studioCommands;
  if (name == m_textCommands.name()) return &m_textCommands;
  if (name == m_spellingCommands.name()) return &m_spellingCommands;
  if (name == m_tableCommands.name()) return &m_tableCommands;
  return nullptr;
}

} // namespace MacShell
