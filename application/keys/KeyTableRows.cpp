/*
 * Turns the rows of a mode's shortcut table into registration calls on a populator. Tool rows bind
 * a key to tool numbers; action rows first resolve their selector, target object and localised
 * description, and their KeyKind then picks the call. Studio rows follow the same path without a
 * key. Rows are handled strictly in the order given, and RegisterTools also depends on the
 * table-text switch of AspectaController being set beforehand.
 */
#include "keys/KeyTableRows.h"

#include <string>

#include "Aspecta/AspectaController.h"
#include "text/Localise.h"
#include "MacShell/CommandControllerManager.h"

using MacShell::Selector;

namespace KeyTable {

namespace {

MacShell::Object* TargetObject(Target target, ToolsKeyboardAcceleratorPopulator& self) {
  auto& commands = MacShell::CommandControllerManager::GetInstance();
  switch (target) {
    case Target::View: return commands.viewCommands();
    case Target::Text: return commands.textCommands();
    case Target::Self: return &self;
  }
  // Reached only by a value outside the enumeration. The switch has no default, so a compiler can
  // warn when a new Target lacks a case.
  return nullptr;
}

} // namespace

void RegisterTools(ToolsKeyboardAcceleratorPopulator& populator, std::span<const ToolRow> rows) {
  // Read when the table is built: start-up has set the switch from the application's answer by then.
  const bool tableText = AspectaController::GetInstance().m_allowTableText;
  for (const ToolRow& row : rows) {
    std::size_t count = row.tools.size();
    // A marked row of three tools registers two when table text is off. The test for zero keeps an
    // empty row from wrapping the unsigned count round to a huge number.
    if (row.lastNeedsTableText && !tableText && count > 0) --count;
    const std::uint64_t* tool = row.tools.begin();
    for (std::size_t i = 0; i < count; ++i)
      populator.registerKeyCodeForKeyForToolID(static_cast<unsigned char>(row.key), tool[i]);
  }
}

void RegisterActions(ToolsKeyboardAcceleratorPopulator& populator, std::span<const ActionRow> rows) {
  for (const ActionRow& row : rows) {
    const Selector action = Selector::Named(row.action);
    MacShell::Object* target = TargetObject(row.target, populator);
    const std::string description = Localise(row.description, row.comment);
    // Only the two Code kinds use this value. A row of kind None may have an empty key, which
    // gives the terminating zero here, but the key pointer must never be null.
    const auto code = static_cast<unsigned char>(row.key[0]);
    switch (row.kind) {
      case KeyKind::None: populator.registerSelectorWithTargetAndDescription(action, target, description); break;
      case KeyKind::Code:
        populator.registerKeyCodeForKeyWithActionWithTargetAndDescription(code, action, target, description);
        break;
      case KeyKind::CodeWithMask:
        populator.registerKeyCodeForKeyWithModifierMaskWithActionWithTargetAndDescription(code, row.mask, action,
                                                                                          target, description);
        break;
      // The string kinds pass the whole text because a function-key character such as U+F712 takes
      // three bytes in UTF-8, and its first byte alone would not identify it. The row's mask is
      // ignored here, as it is for None and Code.
      case KeyKind::String:
        populator.registerKeyWithActionWithTargetAndDescription(row.key, action, target, description);
        break;
      case KeyKind::StringWithMask:
        populator.registerKeyWithModifierMaskWithActionWithTargetAndDescription(row.key, row.mask, action, target,
                                                                                description);
        break;
    }
  }
}

void RegisterStudioToggles(ToolsKeyboardAcceleratorPopulator& populator, std::span<const StudioRow> rows) {
  // The command object and the translated super title are fetched once and shared by all rows.
  MacShell::Object* studioCommands = MacShell::CommandControllerManager::GetInstance().studioCommands();
  const std::string studio = Localise("Studio", "Accelerator Key");
  for (const StudioRow& row : rows)
    populator.registerSelectorWithTargetAndDescriptionAndSuperTitle(
        Selector::Named(row.action), studioCommands, Localise(row.description, "Accelerator key"), studio);
}

} // namespace KeyTable
