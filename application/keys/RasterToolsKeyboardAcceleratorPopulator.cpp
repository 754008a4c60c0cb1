/*
 * Fills the inherited shortcut list with the raster mode's tool keys, action keys and studio page
 * toggles, and carries out two of those actions itself. The rows are compile-time tables that
 * initialise() hands to the registration helpers in a fixed order. When an action is sent to this
 * object, RespondsToSelector and PerformSelector look it up in one shared table of method pointers
 * and fall back on the base class.
 */
#include "keys/RasterToolsKeyboardAcceleratorPopulator.h"

#include <array>

#include "Aspecta/AspectaController.h"
#include "keys/KeyTableRows.h"
#include "MacShell/AppController.h"
#include "Tessary/RasterBaseTarget.h"

namespace {

using namespace KeyTable;

// IDs that share a row share a key and so form one cycling group: m gathers 126, 127, 129 and 128.
// Cycling follows the order of registration.
constexpr std::array<ToolRow, 17> kToolRows = {{
    {'v', {1}},
    {'z', {138}},
    {'h', {0}},
    {'i', {144}},
    {'s', {39}},
    {'l', {130}},
    {'m', {126, 127, 129, 128}},
    {'w', {133, 51}},
    {'c', {2}},
    {'p', {31, 3}},
    {'j', {114, 113, 112, 83, 115}},
    {'b', {36, 41, 38, 48}},
    {'e', {42, 43, 132}},
    {'o', {44, 45, 46}},
    {'g', {33, 131}},
    {'t', {122, 123, 229}, true},
    {'u', {7, 8, 9}},
}};

// The selector names in the first two rows must stay identical to the names in Actions(), or the
// lookup there no longer finds the method.
constexpr std::array<ActionRow, 12> kActionRows = {{
    // This one description is filed under its own text rather than the shared comment.
    {KeyKind::Code, "q", 0, "doEditSelectionAsLayer", Target::Self, "Toggle Edit Selection As Layer",
     "Toggle Edit Selection As Layer"},
    {KeyKind::Code, "f", 0, "toggleFrequencySep", Target::Self, "Toggle Frequency Layer"},
    kToggleFillContext,
    kSwapLineAndFill,
    kSetFillNone,
    kToggleSnapping,
    kCycleSnappingPlanes,
    kCycleSelectionBox,
    kBlackAndWhite,
    kFillTo50Grey,
    kZoomIn,
    kZoomOut,
}};

// The array size is written out, so it has to change along with the number of rows.
constexpr std::array<StudioRow, 28> kStudioRows = {{
    {"toggle32BitPreviewPage", "32-bit Preview"},
    {"toggleAdjustmentPage", "Adjustment"},
    {"toggleBatchPage", "Batch"},
    {"toggleBrushPage", "Brushes"},
    {"toggleChannelsPage", "Channels"},
    {"toggleCharacterPage", "Character"},
    {"toggleColourPage", "Colour"},
    {"toggleEffectsPage", "Effects"},
    {"toggleXMPPage", "Metadata"},
    {"toggleGlyphBrowserPage", "Glyph Browser"},
    {"toggleHistogramPage", "Histogram"},
    {"toggleHistoryPage", "History"},
    {"toggleInformationPage", "Information"},
    {"toggleGPUPage", "GPU"},
    {"toggleLayerPage", "Layers"},
    {"toggleMacrosPage", "Library"},
    {"toggleMacroPage", "Macro"},
    {"toggleNavigatorPage", "Navigator"},
    {"toggleParagraphPage", "Paragraph"},
    {"toggleWaveformPage", "Scope"},
    {"toggleSnapshotsPage", "Snapshots"},
    {"toggleCloneBrushSourcesPage", "Sources"},
    {"toggleStockPage", "Stock"},
    {"toggleStylesPage", "Styles"},
    {"toggleSwatchesPage", "Swatches"},
    {"toggleTextStylesPage", "Text Styles"},
    {"toggleTransformPage", "Transform"},
    {"toggleAssetPage", "Assets"},
}};

// The view-switch rows come after the studio toggles.
constexpr std::array<ActionRow, 2> kLastRows = {{
    kNextView,
    kPreviousView,
}};

// Built on the first call and then shared by all instances; it holds member pointers, so Perform
// has to be given the object to act on.
const MacShell::ActionTable<RasterToolsKeyboardAcceleratorPopulator>& Actions() {
  static const MacShell::ActionTable<RasterToolsKeyboardAcceleratorPopulator> table{
      {"doEditSelectionAsLayer", &RasterToolsKeyboardAcceleratorPopulator::doEditSelectionAsLayer},
      {"toggleFrequencySep", &RasterToolsKeyboardAcceleratorPopulator::toggleFrequencySep},
  };
  return table;
}

MacShell::DocumentView* CurrentView() {
  MacShell::AppController* controller = MacShell::AppController::controller();
  return controller ? controller->getCurrentView() : nullptr;
}

} // namespace

// Registration only appends, so a second call without clearKeyCodes() in between would list every
// shortcut twice.
void RasterToolsKeyboardAcceleratorPopulator::initialise() {
  RegisterTools(*this, kToolRows);
  RegisterActions(*this, kActionRows);
  RegisterStudioToggles(*this, kStudioRows);
  RegisterActions(*this, kLastRows);
}

void RasterToolsKeyboardAcceleratorPopulator::doEditSelectionAsLayer(MacShell::Object*) {
  MacShell::DocumentView* view = CurrentView();
  if (!view) return;
  // The handle is moved into the queue call below, so nothing here holds on to the document
  // afterwards.
  Kernel::Counted<DocumentController const> document(view->unsafeDocumentController());
  AspectaController::GetInstance().EnqueueCommand(Kernel::MakeCounted<ToggleEditSelectionAsLayerCommand>(),
                                                  std::move(document), false);
}

void RasterToolsKeyboardAcceleratorPopulator::toggleFrequencySep(MacShell::Object*) {
  MacShell::DocumentView* view = CurrentView();
  if (!view) return;
  Tessary::RasterBaseTarget::ToggleFrequencyLayer(view->currentTool());
}

// Must accept the same actions as PerformSelector, because an entry without a target is sent only
// to an object that answers true here.
bool RasterToolsKeyboardAcceleratorPopulator::RespondsToSelector(MacShell::Selector action) const {
  return Actions().Find(action) != nullptr || ToolsKeyboardAcceleratorPopulator::RespondsToSelector(action);
}

// The base class gets its turn only when the table did not perform the action; false from both
// leaves the key press unconsumed.
bool RasterToolsKeyboardAcceleratorPopulator::PerformSelector(MacShell::Selector action, MacShell::Object* argument) {
  return Actions().Perform(*this, action, argument) ||
         ToolsKeyboardAcceleratorPopulator::PerformSelector(action, argument);
}
