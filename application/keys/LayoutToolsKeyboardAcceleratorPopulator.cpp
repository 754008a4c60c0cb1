/*
 * Holds the layout mode's default shortcuts as constant tables and registers them through the
 * KeyTable functions. The tables carry only keys, names and numbers; selectors, targets and
 * translations are resolved when initialise runs. Each array states its row count, which must
 * change with its rows: too small a count does not compile, and too large a one leaves zeroed rows
 * at the end, whose null strings the registration would then read.
 */
#include "keys/LayoutToolsKeyboardAcceleratorPopulator.h"

#include <array>

#include "keys/KeyTableRows.h"

namespace {

using namespace KeyTable;

// Tools sharing a key are cycled in the order listed, so 'm' goes through 7, 8 and 9. No row here
// sets lastNeedsTableText, so all three tools of 't' are bound whatever the table-text switch
// says.
constexpr std::array<ToolRow, 11> kToolRows = {{
    {'v', {1}},
    {'a', {3}},
    {'z', {138}},
    {'h', {0}},
    {'p', {31}},
    {'g', {33}},
    {'y', {35}},
    {'i', {144}},
    {'m', {7, 8, 9}},
    {'t', {122, 123, 229}},
    {'f', {226, 227}},
}};

// Most rows are the shared ones, and their place here sets this mode's order. The same letter can
// appear twice when the modifiers differ: "x" alone toggles the fill context, and with Shift it
// swaps line and fill.
constexpr std::array<ActionRow, 13> kActionRows = {{
    kToggleFillContext,
    kSwapLineAndFill,
    kSetFillNone,
    kToggleSnapping,
    kCycleSnappingPlanes,
    kCycleSelectionBox,
    {KeyKind::CodeWithMask, "k", MacShell::NSControlKeyMask, "doFindInLayerPage:", Target::View,
     "Find in Layers Panel"},
    kZoomIn,
    kZoomOut,
    kBlackAndWhite,
    kFillTo50Grey,
    kNextView,
    kPreviousView,
}};

// Registered after the studio toggles.
constexpr std::array<ActionRow, 1> kLastRows = {{
    {KeyKind::None, "", 0, "insertHyperlink:", Target::View, "Insert Hyperlink"},
}};

// The descriptions are source texts that pass through Localise, so changing one also changes what
// is looked up for translation.
constexpr std::array<StudioRow, 27> kStudioRows = {{
    {"toggleAssetPage", "Assets"},
    {"toggleCharacterPage", "Character"},
    {"toggleColourPage", "Colour"},
    {"toggleConstraintPage", "Constraint"},
    {"toggleEffectsPage", "Effects"},
    {"toggleFieldsPage", "Fields"},
    {"toggleFindAndReplacePage", "Find and Replace"},
    {"toggleGlyphBrowserPage", "Glyph Browser"},
    {"toggleHistoryPage", "History"},
    {"toggleHyperlinkPage", "Hyperlink"},
    {"toggleAnchorsPage", "Anchor"},
    {"toggleIndexPage", "Index"},
    {"toggleLayerPage", "Layers"},
    {"toggleNavigatorPage", "Navigator"},
    {"togglePagesPage", "Pages"},
    {"toggleParagraphPage", "Paragraph"},
    {"togglePreflightPage", "Preflight"},
    {"toggleLinePage", "Stroke"},
    {"toggleStylesPage", "Styles"},
    {"toggleStockPage", "Stock"},
    {"toggleSwatchesPage", "Swatches"},
    {"toggleTextFramePage", "Text Frame"},
    {"toggleTablePage", "Table"},
    {"toggleTableFormatPage", "Table Format"},
    {"toggleTextStylesPage", "Text Styles"},
    {"toggleTocPage", "Table of Contents"},
    {"toggleTransformPage", "Transform"},
}};

} // namespace

// The order of these calls is part of the result. The hyperlink row has a table of its own because
// in kActionRows it would be registered ahead of the studio toggles.
void LayoutToolsKeyboardAcceleratorPopulator::initialise() {
  RegisterTools(*this, kToolRows);
  RegisterActions(*this, kActionRows);
  RegisterStudioToggles(*this, kStudioRows);
  RegisterActions(*this, kLastRows);
}
