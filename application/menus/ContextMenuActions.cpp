/*
 * Carries out the actions of the context menus' items. A selector is looked up in one static table
 * and leads to a member function, which queues a command, opens a panel or window, or passes the
 * request to the swatches page or the spelling commands. The actions keep nothing between calls:
 * the view, document, selection and tool they need are fetched when the item is chosen, and an
 * action that finds no view or no suitable sender ends quietly. The picture-frame and swatch
 * actions are thin wrappers over shared helpers that differ only in their arguments.
 */
#include "Aspecta/ObjectCommands.h"
#include "menus/ContextMenuController.h"
#include "menus/ContextMenuSupport.h"
#include "MacShell/AnchorCreateWindowController.h"
#include "MacShell/AppPanelManager.h"
#include "MacShell/CommandControllerManager.h"
#include "MacShell/ModalWindow.h"
#include "MacShell/StudioManager.h"
#include "MacShell/StudioPages.h"
#include "Tessary/VectorBaseTarget.h"

using Kernel::Counted;
using MacShell::Object;
using MacShell::Selector;
using namespace ContextMenuSupport;

namespace {

// RespondsToSelector and PerformSelector both read this table, so a new action needs a row here as
// well as a member function. The names must match, colon included, those given to the items when
// the menus are built, for example "lookupWord:" in TextMenuFor.
const MacShell::ActionTable<ContextMenuController>& Actions() {
  using C = ContextMenuController;
  // Built on the first call and then kept; the language guarantees a single initialisation even if
  // threads arrive together.
  static const MacShell::ActionTable<C> table = {
      {"showNodesMenu:", &C::showNodesMenu},
      {"setPreflightComment:", &C::setPreflightComment},
      {"clearPreflightComment:", &C::clearPreflightComment},
      {"pointlessPreflightSubMenuSelector:", &C::pointlessPreflightSubMenuSelector},
      {"doFrameProperties:", &C::doFrameProperties},
      {"doEditFilterEffects:", &C::doEditFilterEffects},
      {"doEditTransparency:", &C::doEditTransparency},
      {"doCreateObjectStyle:", &C::doCreateObjectStyle},
      {"doConvertToCurves:", &C::doConvertToCurves},
      {"doConvertToPictureFrame:", &C::doConvertToPictureFrame},
      {"doConvertToTextFrame:", &C::doConvertToTextFrame},
      {"doSizeFrameToContent:", &C::doSizeFrameToContent},
      {"doScaleToMaxFit:", &C::doScaleToMaxFit},
      {"doScaleToMinFit:", &C::doScaleToMinFit},
      {"doStretchToFit:", &C::doStretchToFit},
      {"doNoneFit:", &C::doNoneFit},
      {"doAnchorToCentre:", &C::doAnchorToCentre},
      {"addToSwatchesFromBrushInterface:", &C::addToSwatchesFromBrushInterface},
      {"addToSwatchesFromLineStyleInterface:", &C::addToSwatchesFromLineStyleInterface},
      {"addToSwatchesFromBrushAndLine:", &C::addToSwatchesFromBrushAndLine},
      {"addToSwatchesFromBrushInterfaceAsGlobal:", &C::addToSwatchesFromBrushInterfaceAsGlobal},
      {"addToSwatchesFromLineStyleInterfaceAsGlobal:", &C::addToSwatchesFromLineStyleInterfaceAsGlobal},
      {"addToSwatchesFromBrushAndLineAsGlobal:", &C::addToSwatchesFromBrushAndLineAsGlobal},
      {"doSpellingChange:", &C::doSpellingChange},
      {"lookupWord:", &C::lookupWord},
      {"expandFields:", &C::expandFields},
      {"openFieldEditor:", &C::openFieldEditor},
      {"openAnchorProperties:", &C::openAnchorProperties},
  };
  return table;
}

// The swatches page, when the studio's page 12 is one; a page of another class gets no message.
SwatchesPage* Swatches() {
  // Two things share a name here: MacShell::SwatchesPage is the page's id, the unqualified
  // SwatchesPage is the class cast to. A null page also casts to null, so callers have one check
  // to make.
  return dynamic_cast<SwatchesPage*>(StudioManager::GetInstance().pageWithID(MacShell::SwatchesPage));
}

// The selection is read at the moment of the call. The flags choose its fill, its line or both.
void AddToSwatches(bool fromFill, bool fromLine) {
  if (SwatchesPage* page = Swatches()) page->addFromSelection(CurrentDocumentSelection(), fromFill, fromLine);
}

// Here the page is given only the two flags, not a selection.
void AddToGlobalSwatches(bool fromFill, bool fromLine) {
  if (SwatchesPage* page = Swatches()) page->addSelectionToGlobalWithFill(fromFill, fromLine);
}

// Says which of the two frame properties the int given to ChangePictureFrames stands for.
enum class FrameChange { Control, Anchor };

// Queues new picture-frame properties for the current view's frames: a new control value keeps the frames'
// anchor, a new anchor keeps their control value.
void ChangePictureFrames(FrameChange change, int value) {
  MacShell::DocumentView* view = CurrentView();
  if (!view) return;
  Counted<DocumentController const> document = DocumentOf(view);
  Counted<Selection const> selection = UnrestrictedSelectionOf(view);
  // Leaves before anything is queued when the command does not apply to the selection.
  if (!PictureFramePropertiesCommand::CanApplyTo(selection)) return;
  // The command carries both properties at once, so the one that is not changing must be read from
  // the selection and sent back with the new one. For doNoneFit the anchor is read and the control
  // becomes PictureFrameNoFit; for doAnchorToCentre the control is read and the anchor becomes
  // SpatialAnchorCentre.
  SpatialAnchor anchor = SpatialAnchorCentre;
  int control = PictureFrameNoFit;
  if (change == FrameChange::Control) {
    PictureFramePropertiesCommand::GetCurrentAnchor(selection, anchor);
    control = value;
  } else {
    PictureFramePropertiesCommand::GetCurrentControl(selection, control);
    anchor = static_cast<SpatialAnchor>(value);
  }
  AspectaController::GetInstance().EnqueueCommand(
      Kernel::MakeCounted<PictureFramePropertiesCommand>(control, anchor, nullptr), document, false);
}

} // namespace

bool ContextMenuController::RespondsToSelector(Selector action) const { return Actions().Find(action) != nullptr; }

bool ContextMenuController::PerformSelector(Selector action, Object* argument) {
  return Actions().Perform(*this, action, argument);
}

// Without a controller the window counts as null too, so both cases end here without a panel.
void ContextMenuController::setPreflightComment(Object*) {
  MacShell::AppController* controller = Controller();
  if (MacShell::DocumentWindow* window = controller ? controller->getCurrentWindow() : nullptr)
    window->showSetPreflightCommentPanel();
}

// Works through a queued command, where setPreflightComment opens a panel.
void ContextMenuController::clearPreflightComment(Object*) {
  QueueForCurrentView(Kernel::MakeCounted<SetPreflightCommentCommand>(Kernel::StringUtf8(), false, nullptr));
}

// The empty body still counts as an answer: the selector has a row in the table, so
// RespondsToSelector returns true for it.
void ContextMenuController::pointlessPreflightSubMenuSelector(Object*) {}

void ContextMenuController::doFrameProperties(Object*) {}

void ContextMenuController::doEditFilterEffects(Object*) {
  MacShell::AppPanelManager::standardPanelManager()->showEffectsSettingsPanel();
}

void ContextMenuController::doEditTransparency(Object*) {
  MacShell::AppPanelManager::standardPanelManager()->showTransparencyEditorPanel();
}

void ContextMenuController::openFieldEditor(Object*) {
  MacShell::AppPanelManager::standardPanelManager()->showFieldEditor();
}

// The controller is a local object and must stay in scope until the modal run returns, since the
// run uses its window.
void ContextMenuController::openAnchorProperties(Object*) {
  MacShell::AnchorCreateWindowController window;
  MacShell::RunModalForWindow(window.window());
}

void ContextMenuController::doCreateObjectStyle(Object*) {
  StylesManager::defaultManager().addStylesFromSelectionToCurrentCategory();
}

void ContextMenuController::doConvertToCurves(Object*) {
  QueueForCurrentView(Kernel::MakeCounted<ConvertToCurvesCommand>(nullptr));
}

void ContextMenuController::doConvertToPictureFrame(Object*) {
  QueueForCurrentView(Kernel::MakeCounted<ConvertToPictureFrameCommand>(true));
}

void ContextMenuController::expandFields(Object*) {
  QueueForCurrentView(Kernel::MakeCounted<ExpandFieldGlyphCommand>(nullptr));
}

// The call is made even without a controller; it then receives an empty tool pointer.
void ContextMenuController::doConvertToTextFrame(Object*) {
  MacShell::AppController* controller = Controller();
  Tessary::VectorBaseTarget::EnqueueConvertToTextFrameWithTool(controller ? controller->getCurrentTool()
                                                                          : Counted<Tool>());
}

// Reads nothing from the selection, so a current view is all it asks for.
void ContextMenuController::doSizeFrameToContent(Object*) {
  MacShell::DocumentView* view = CurrentView();
  if (!view) return;
  AspectaController::GetInstance().EnqueueCommand(Kernel::MakeCounted<PictureFrameFitToContentCommand>(),
                                                  DocumentOf(view), false);
}

// This and the next three actions change only the control value; the frames' anchor is carried
// over.
void ContextMenuController::doScaleToMaxFit(Object*) {
  ChangePictureFrames(FrameChange::Control, PictureFrameScaleToMaxFit);
}
void ContextMenuController::doScaleToMinFit(Object*) {
  ChangePictureFrames(FrameChange::Control, PictureFrameScaleToMinFit);
}
void ContextMenuController::doStretchToFit(Object*) {
  ChangePictureFrames(FrameChange::Control, PictureFrameStretchToFit);
}
void ContextMenuController::doNoneFit(Object*) { ChangePictureFrames(FrameChange::Control, PictureFrameNoFit); }
void ContextMenuController::doAnchorToCentre(Object*) { ChangePictureFrames(FrameChange::Anchor, SpatialAnchorCentre); }

// The flags are fill, then line: (true, false) adds the fill alone, (false, true) the line alone
// and (true, true) both. The three global variants use the same order.
void ContextMenuController::addToSwatchesFromBrushInterface(Object*) { AddToSwatches(true, false); }
void ContextMenuController::addToSwatchesFromLineStyleInterface(Object*) { AddToSwatches(false, true); }
void ContextMenuController::addToSwatchesFromBrushAndLine(Object*) { AddToSwatches(true, true); }
void ContextMenuController::addToSwatchesFromBrushInterfaceAsGlobal(Object*) { AddToGlobalSwatches(true, false); }
void ContextMenuController::addToSwatchesFromLineStyleInterfaceAsGlobal(Object*) { AddToGlobalSwatches(false, true); }
void ContextMenuController::addToSwatchesFromBrushAndLineAsGlobal(Object*) { AddToGlobalSwatches(true, true); }

// Relies on the item's title being exactly the guess, which is why TextMenuFor inserts guesses
// without localising or decorating them. The title and "NO" are the two arguments of the message,
// for changeWord and findNext in that order.
void ContextMenuController::doSpellingChange(Object* sender) {
  const auto* item = dynamic_cast<const MacShell::MenuItem*>(sender);
  if (!item) return;
  MacShell::CommandControllerManager::GetInstance().spellingCommands()->sendMessage(
      Selector::Named("changeWord:findNext:"), {item->title(), "NO"});
}

void ContextMenuController::lookupWord(Object* sender) {
  const auto* item = dynamic_cast<const MacShell::MenuItem*>(sender);
  MacShell::DocumentView* view = CurrentView();
  // Without a view there is nobody to show the definition.
  if (!item || !view) return;
  // The rectangle of the selected text starts in screen coordinates and has to pass through the
  // window's coordinates to reach the view's. Skipping either step would put the definition in the
  // wrong place.
  MacShell::Rect rect = view->firstRectForCharacterRange(view->selectedRange(), nullptr);
  // A view without a window cannot convert from the screen, so an empty rectangle stands in.
  rect = view->window() ? view->window()->convertRectFromScreen(rect) : MacShell::Rect();
  rect = view->convertRectFromView(rect, nullptr);
  // The point is the rectangle's left edge at y plus height: a rectangle at (10, 20) that is 15
  // high gives (10, 35). The word comes from the represented object because the item's title may
  // hold a shortened form.
  view->showDefinitionForAttributedString(item->representedObject(), {rect.origin.x, rect.origin.y + rect.height});
}
