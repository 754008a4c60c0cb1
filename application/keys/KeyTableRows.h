#pragma once
// A mode's default shortcuts as data rows, and their registration through the engine in row order (the
// order decides cycling, lookups and the editor's lists). Tool rows come first in every mode's table.

#include <cstdint>
#include <initializer_list>
#include <span>

#include "MacShell/KeyEquivalentData.h"
#include "keys/ToolsKeyboardAcceleratorPopulator.h"

namespace KeyTable {

struct ToolRow {
  char key;
  std::initializer_list<std::uint64_t> tools; // in cycling order
  // The last tool is a table-text tool: bound only while the mode controller allows table text.
  bool lastNeedsTableText = false;
};

// How an action row's key is registered: none, a plain character, a character with modifiers, or a string (the
// function-key characters and the grave accent, with or without modifiers).
enum class KeyKind { None, Code, CodeWithMask, String, StringWithMask };

// The command object an action row goes to; Self is the populator that registers the row.
enum class Target { View, Text, Self };

struct ActionRow {
  KeyKind kind;
  const char* key; // one character
  std::uint64_t mask;
  const char* action;
  Target target;
  const char* description;
  // Localisation comment of the description.
  const char* comment = "Accelerator key";
};

// Rows that several modes' tables share, named so that each table lists its own order.
inline constexpr ActionRow kToggleFillContext{KeyKind::Code,       "x",          0,
                                              "toggleFillContext", Target::View, "Toggle Fill Context"};
inline constexpr ActionRow kSwapLineAndFill{KeyKind::CodeWithMask, "x",          MacShell::NSShiftKeyMask,
                                            "swapLineAndFill",     Target::View, "Swap Line and Fill"};
inline constexpr ActionRow kSetFillNone{KeyKind::Code, "/", 0, "setFillNone", Target::View, "Set Fill None"};
inline constexpr ActionRow kToggleSnapping{KeyKind::Code, ";", 0, "toggleSnapping", Target::View, "Toggle Snapping"};
inline constexpr ActionRow kCycleSnappingPlanes{KeyKind::Code,         "'",          0,
                                                "cycleSnappingPlanes", Target::View, "Cycle Snapping Planes"};
inline constexpr ActionRow kCycleSelectionBox{KeyKind::Code,       ".",          0,
                                              "cycleSelectionBox", Target::View, "Cycle Selection Box"};
// U+F712 and U+F713 are the function-key characters of F15 and F16.
inline constexpr ActionRow kZoomIn{KeyKind::String, "\uF712", 0, "zoomInDefault:", Target::View, "Zoom In"};
inline constexpr ActionRow kZoomOut{KeyKind::String, "\uF713", 0, "zoomOutDefault:", Target::View, "Zoom Out"};
inline constexpr ActionRow kBlackAndWhite{
    KeyKind::Code, "d", 0, "setFillContextToBlackAndWhite", Target::View, "Set Fill to Black and White"};
inline constexpr ActionRow kFillTo50Grey{KeyKind::None, "", 0, "SetFillTo50Grey", Target::View, "Set Fill to 50% Grey"};
inline constexpr ActionRow kNextView{KeyKind::StringWithMask, "`",          MacShell::NSCommandKeyMask,
                                     "switchToNextView",      Target::View, "Switch to Next View"};
inline constexpr ActionRow kPreviousView{
    KeyKind::StringWithMask, "`",          MacShell::NSShiftKeyMask | MacShell::NSCommandKeyMask,
    "switchToPreviousView",  Target::View, "Switch to Previous View"};

struct StudioRow {
  const char* action;
  const char* description;
};

void RegisterTools(ToolsKeyboardAcceleratorPopulator& populator, std::span<const ToolRow> rows);
void RegisterActions(ToolsKeyboardAcceleratorPopulator& populator, std::span<const ActionRow> rows);
// Studio page toggles: no key, the studio command object, super title "Studio".
void RegisterStudioToggles(ToolsKeyboardAcceleratorPopulator& populator, std::span<const StudioRow> rows);

} // namespace KeyTable
