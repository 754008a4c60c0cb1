/*
 * Declares the vector mode's shortcuts as three compile-time tables, one each for tools, actions
 * and studio page toggles, and registers them. The tables hold plain data and no logic;
 * initialise() hands each one, with the populator itself, to the helper for its row type. To
 * change a shortcut, edit a row and leave the function alone.
 */
#include "keys/VectorToolsKeyboardAcceleratorPopulator.h"

#include <array>

#include "keys/KeyTableRows.h"

namespace {

using namespace KeyTable;

// A key may stand for several tool numbers, as 'm' does for 7, 8 and 9. The size is written out,
// so a sixteenth row does not compile until 15 is raised, while a removed row would leave an empty
// one at the end to be registered.
constexpr std::array<ToolRow, 15> kToolRows = {{
    {'v', {1}},
    {'a', {3}},
    {'f', {234}},
    {'c', {146}},
    {'o', {124}},
    {'z', {138}},
    {'h', {0}},
    {'p', {31}},
    {'n', {30}},
    {'g', {33}},
    {'b', {139}},
    {'y', {35}},
    {'i', {144}},
    {'m', {7, 8, 9}},
    {'t', {122, 123, 229}, true},
}};

// Only the Control+U row is spelled out here; the others are named constants.
constexpr std::array<ActionRow, 13> kActionRows = {{
    kToggleFillContext,
    kSwapLineAndFill,
    {KeyKind::CodeWithMask, "u", MacShell::NSControlKeyMask, "toggleUnicode:", Target::Text, "Toggle Unicode"},
    kSetFillNone,
    kToggleSnapping,
    kCycleSnappingPlanes,
    kCycleSelectionBox,
    kZoomIn,
    kZoomOut,
    kBlackAndWhite,
    kFillTo50Grey,
    kNextView,
    kPreviousView,
}};

// Rows follow the alphabetical order of the titles, not of the actions: togglePlanesPage is titled
// "Isometric" and so stands between "History" and "Layers".
constexpr std::array<StudioRow, 20> kStudioRows = {{
    {"toggle32BitPreviewPage", "32-bit Preview"},
    {"toggleAssetPage", "Assets"},
    {"toggleBrushPage", "Brushes"},
    {"toggleCharacterPage", "Character"},
    {"toggleColourPage", "Colour"},
    {"toggleConstraintPage", "Constraint"},
    {"toggleEffectsPage", "Effects"},
    {"toggleGlyphBrowserPage", "Glyph Browser"},
    {"toggleHistoryPage", "History"},
    {"togglePlanesPage", "Isometric"},
    {"toggleLayerPage", "Layers"},
    {"toggleNavigatorPage", "Navigator"},
    {"toggleParagraphPage", "Paragraph"},
    {"toggleSnapshotsPage", "Snapshots"},
    {"toggleLinePage", "Stroke"},
    {"toggleStylesPage", "Styles"},
    {"toggleSwatchesPage", "Swatches"},
    {"toggleSymbolPage", "Symbol"},
    {"toggleTextStylesPage", "Text Styles"},
    {"toggleTransformPage", "Transform"},
}};

} // namespace

void VectorToolsKeyboardAcceleratorPopulator::initialise() {
  RegisterTools(*this, kToolRows);
  RegisterActions(*this, kActionRows);
  RegisterStudioToggles(*this, kStudioRows);
}
