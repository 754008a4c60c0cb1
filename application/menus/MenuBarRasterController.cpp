// The raster menu's controller: what each of its actions does once chosen. The forwarding and tool-switching
// rows are in RasterMenuRows.cpp, the enabling rules in RasterMenuRules.cpp.
#include "menus/MenuBarRasterController.h"

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "Aspecta/AspectaController.h"
#include "Aspecta/RasterDocument.h"
#include "Aspecta/RasterTools.h"
#include "MacShell/AlertPanel.h"
#include "MacShell/AppController.h"
#include "MacShell/Application.h"
#include "MacShell/DateFormatter.h"
#include "MacShell/Menu.h"
#include "MacShell/ModalWindow.h"
#include "MacShell/NewPatternWindowController.h"
#include "MacShell/OpenPanel.h"
#include "MacShell/RunInputSheetHelper.h"
#include "Tessary/Aspecta.h"
#include "Tessary/RasterBaseTarget.h"
#include "text/Localise.h"
#include "menus/RasterAdjustmentActions.h"
#include "menus/RasterMenuRows.h"
#include "menus/RasterMenuSupport.h"

using Kernel::Counted;
using MacShell::MenuItem;
using MacShell::Object;
using MacShell::Selector;
using RasterMenuSupport::CurrentTool;
using RasterMenuSupport::CurrentView;
using RasterMenuSupport::FindTool;
using RasterMenuSupport::IsA;
using RasterMenuSupport::QueueDocumentCommand;
using RasterMenuSupport::ToolTest;
using Tessary::RasterBaseTarget;

namespace {

// File type that both the save and the load panel are limited to.
constexpr const char* kSelectionFileType = "tsselection";
constexpr ToolID kTransformFocalPointTool = 5;

// Makes the document's tool that passes the test current in the view. If the view has no document
// controller, the view is given an empty tool instead of keeping its old one; without a view
// nothing happens.
void SwitchTool(ToolTest wanted) {
  MacShell::DocumentView* view = CurrentView();
  if (!view) return;
  const DocumentController* document = view->unsafeDocumentController();
  view->setCurrentTool(document ? FindTool(*document, wanted) : Counted<Tool>());
}

// Maps action names to the member functions that handle them. The table is a function-local
// static, so it is built once, on the first lookup, and does not depend on the initialisation
// order of other files. A new action needs a row here as well as its member function; without the
// row the menu cannot reach it.
const MacShell::ActionTable<MenuBarRasterController>& Actions() {
  using C = MenuBarRasterController;
  static const MacShell::ActionTable<C> table{
      {"addPatternRasterLayer:", &C::addPatternRasterLayer},
      {"addLiquifyFilterRasterLayer:", &C::addLiquifyFilterRasterLayer},
      {"editLiveProjection:", &C::editLiveProjection},
      {"refineSelection:", &C::refineSelection},
      {"fillPrimary:", &C::fillPrimary},
      {"fillSecondary:", &C::fillSecondary},
      {"flatten:", &C::flatten},
      {"addScope:", &C::addScope},
      {"repeat:", &C::repeat},
      {"showAllText:", &C::showAllText},
      {"hideAllText:", &C::hideAllText},
      {"setTransformFocalPoint:", &C::setTransformFocalPoint},
      {"saveWithHistory:", &C::saveWithHistory},
      {"saveSelection:", &C::saveSelection},
      {"loadSelection:", &C::loadSelection},
      {"addDocumentSnapshot:", &C::addDocumentSnapshot},
      {"exportCube:", &C::exportCube},
  };
  return table;
}

} // namespace

// Asks the same five sources as PerformSelector. A source added to one must be added to the other,
// or an action would be claimed but not run, or run but never claimed.
bool MenuBarRasterController::RespondsToSelector(Selector action) const {
  return RasterMenuRows::FindForward(action) || RasterMenuRows::FindToolSwitch(action) ||
         IsRasterAdjustmentAction(action) || Actions().Find(action) ||
         MacShell::MenuBarController::RespondsToSelector(action);
}

// The first source that knows the action takes it: forwards, tool switches, adjustments, this
// class's own table, then the base class. A name present in two of them runs only the earlier one.
bool MenuBarRasterController::PerformSelector(Selector action, Object* argument) {
  if (RasterMenuRows::Entry entry = RasterMenuRows::FindForward(action)) {
    entry(CurrentTool());
    return true;
  }
  if (ToolTest wanted = RasterMenuRows::FindToolSwitch(action)) {
    SwitchTool(wanted);
    // The action counts as handled even when there was no view to switch, so it does not go on to
    // the later sources.
    return true;
  }
  if (IsRasterAdjustmentAction(action)) {
    PerformRasterAdjustment(action, CurrentTool());
    return true;
  }
  // The base class is tried only if the table's Perform returns false.
  return Actions().Perform(*this, action, argument) || MacShell::MenuBarController::PerformSelector(action, argument);
}

// Accepts one outlet by name. For other names it returns false and leaves the stored separator as
// it was; a second connection under the accepted name replaces the first.
bool MenuBarRasterController::SetOutlet(std::string_view name, std::shared_ptr<MenuItem> item) {
  if (name != "m_secretSeparator") return false;
  m_secretSeparator = std::move(item);
  return true;
}

void MenuBarRasterController::addPatternRasterLayer(Object*) {
  // The window makes the layer; the controller lives until its modal run ends.
  auto controller = std::make_unique<MacShell::NewPatternWindowController>();
  // Without a shared application the window is never run, and the controller is destroyed at the
  // end of this function.
  if (MacShell::Application::shared()) MacShell::RunModalForWindow(controller->window());
}

void MenuBarRasterController::addLiquifyFilterRasterLayer(Object*) {
  RasterBaseTarget::EnqueueAddLiquifyFilterRasterNodeWithTool(CurrentTool());
  // The switch happens whatever the entry point queued, without the Liquify mode command's questions.
  if (MacShell::AppController* controller = MacShell::AppController::controller())
    controller->setupWorkspaceByUID(Tessary::LiquifyAspecta::Id);
}

void MenuBarRasterController::editLiveProjection(Object*) {
  if (MacShell::DocumentView* view = CurrentView()) RasterBaseTarget::EditLiveProjection(view->currentTool());
}

// Finds the refine tool much as SwitchTool would, but needs the concrete type in order to set its
// mode before the view receives it. If no such tool is found, the view gets an empty one.
void MenuBarRasterController::refineSelection(Object*) {
  MacShell::DocumentView* view = CurrentView();
  if (!view) return;
  const DocumentController* document = view->unsafeDocumentController();
  Counted<RefineSelectionTool> tool;
  if (document) tool = Kernel::fast_dynamic_cast<RefineSelectionTool>(FindTool(*document, &IsA<RefineSelectionTool>));
  // It refines the pixel selection, not a mask (that is refineMask:).
  if (tool) tool->SetRefiningMask(false);
  view->setCurrentTool(Counted<Tool>(tool));
}

// Queues the same command as fillSecondary; only the first argument differs, 1 here and 2 there.
void MenuBarRasterController::fillPrimary(Object*) {
  QueueDocumentCommand(Kernel::MakeCounted<RasterFillCommand>(1, Kernel::Consolidated<Renderer::Colour>(), 1.0, 0));
}

void MenuBarRasterController::fillSecondary(Object*) {
  QueueDocumentCommand(Kernel::MakeCounted<RasterFillCommand>(2, Kernel::Consolidated<Renderer::Colour>(), 1.0, 0));
}

void MenuBarRasterController::flatten(Object*) { QueueDocumentCommand(Kernel::MakeCounted<FlattenCommand>()); }

// Queues a command that adds a new, empty selection group as a scope. The command is given no
// curve and no selection of its own.
void MenuBarRasterController::addScope(Object*) {
  auto command = Kernel::MakeCounted<AddChildNodesCommand>(true, 0, false, true, false, Counted<Geometry::CurveDbl>(),
                                                           Counted<Selection const>(), 6, 0, false);
  // The node and the scope flag have to be set before the command is queued, because queueing
  // moves the reference away.
  command->AddNode(Kernel::MakeCounted<SelectionGroupNode>());
  command->m_makeScope = true;
  QueueDocumentCommand(std::move(command));
}

// Repeats the document's last repeatable command. The command queued is the one GetRepeatCommand
// returns, not the earlier command itself. With no view, document or repeatable command, nothing
// is queued.
void MenuBarRasterController::repeat(Object*) {
  MacShell::DocumentView* view = CurrentView();
  if (!view) return;
  Counted<DocumentController const> document = view->document()->safeDocumentController();
  if (!document) return;
  Counted<DocumentCommand> last = document->GetLastRepeatableCommand();
  if (!last) return;
  QueueDocumentCommand(last->GetRepeatCommand());
}

void MenuBarRasterController::showAllText(Object*) {
  QueueDocumentCommand(Kernel::MakeCounted<ShowAllTextCommand>(true));
}

void MenuBarRasterController::hideAllText(Object*) {
  QueueDocumentCommand(Kernel::MakeCounted<ShowAllTextCommand>(false));
}

void MenuBarRasterController::setTransformFocalPoint(Object*) {
  MacShell::DocumentView* view = CurrentView();
  if (!view) return;
  Counted<DocumentController const> document = view->document()->safeDocumentController();
  // This tool is looked up by its ID instead of by a type test. A view without a document
  // controller is given an empty tool.
  view->setCurrentTool(document ? document->GetToolByID(kTransformFocalPointTool) : Counted<Tool>());
}

// Toggles the saving of history with the document. Turning it off is queued at once; turning it on
// first asks the user, because the history then travels with the file.
void MenuBarRasterController::saveWithHistory(Object*) {
  MacShell::DocumentView* view = CurrentView();
  if (!view) return;
  Counted<DocumentController const> document = view->document()->safeDocumentController();
  if (!document) return;
  if (document->GetSaveHistory()) {
    QueueDocumentCommand(Kernel::MakeCounted<SetSaveHistoryCommand>(false));
    return;
  }
  const char* comment = "Save with History";
  const std::string message = Localise(
      "Enabling \"Save With History\" means that anybody you send this document to can see everything you did to "
      "create it.\r\n\r\nDo you still want to enable \"Save With History\"?",
      comment);
  // The message goes in as an argument to "%@" instead of as the format itself, so a percent sign
  // in a translation is shown and not read as a placeholder.
  const int answer = MacShell::RunAlertPanel(Localise("Saving With History", comment), "%@", Localise("Yes", comment),
                                             Localise("No", comment), std::string(), {message});
  // Yes is the default button. Other answers queue nothing, and the setting stays off.
  if (answer == MacShell::NSAlertDefaultReturn) QueueDocumentCommand(Kernel::MakeCounted<SetSaveHistoryCommand>(true));
}

namespace {

// Runs the selection file panel as a sheet; on a choice, hands the entry point the tool current when the sheet
// ends (the user may change tools while it is open) and the chosen path.
// The handler keeps the panel; it asks for the view again, so a view closed meanwhile is never touched.
void RunSelectionFilePanel(std::shared_ptr<MacShell::OpenPanel> panel,
                           void (*entry)(const Counted<Tool>&, const Kernel::StringUtf8&)) {
  panel->allowedFileTypes = {kSelectionFileType};
  // The next statement moves the pointer into the handler and leaves panel null. The reference is
  // taken beforehand and stays good, since the move passes on ownership but leaves the panel
  // object where it is.
  MacShell::OpenPanel& sheet = *panel;
  sheet.beginSheetModalForMainWindow([panel = std::move(panel), entry](int response) {
    if (response != MacShell::NSModalResponseOK) return;
    MacShell::DocumentView* view = CurrentView();
    if (!view) return;
    entry(view->currentTool(), Kernel::StringUtf8(panel->path()));
  });
}

} // namespace

// The view is checked before a panel is made, so no sheet appears when there is nothing to save
// from. The check is repeated when the sheet ends, as the view may have changed by then.
void MenuBarRasterController::saveSelection(Object*) {
  if (!CurrentView()) return;
  auto panel = MacShell::SavePanel::savePanel();
  panel->showsTagField = false;
  RunSelectionFilePanel(std::move(panel), &RasterBaseTarget::SaveSelectionAsFile);
}

void MenuBarRasterController::loadSelection(Object*) {
  if (!CurrentView()) return;
  auto panel = MacShell::OpenPanel::openPanel();
  // These settings limit the choice to a single file, which matches the single path that the
  // handler reads from the panel.
  panel->canChooseFiles = true;
  panel->canChooseDirectories = false;
  panel->allowsMultipleSelection = false;
  RunSelectionFilePanel(std::move(panel), &RasterBaseTarget::LoadSelectionFromFile);
}

void MenuBarRasterController::addDocumentSnapshot(Object*) {
  // The suggested name is the present moment in the user's locale, with the date in full style and
  // the time in medium style.
  const std::string defaultName = MacShell::DateFormatter::localizedStringFromDate(
      std::chrono::system_clock::now(), MacShell::NSDateFormatterFullStyle, MacShell::NSDateFormatterMediumStyle);
  MacShell::AppController* controller = MacShell::AppController::controller();
  MacShell::Window* window = controller ? controller->getCurrentWindow() : nullptr;
  // The handler queues for the view current when it runs, not the one current when the sheet opened; an empty
  // name is a name too.
  auto sheet = std::make_unique<MacShell::RunInputSheetHelper>(
      Localise("Add Document Snapshot", "Raster"), Localise("Enter a name for the snapshot", "Raster"), window,
      defaultName, [](const std::string& text, int response) {
        // Cancelling drops the text, and no snapshot is queued.
        if (response != MacShell::NSModalResponseOK) return;
        QueueDocumentCommand(Kernel::MakeCounted<AddDocumentSnapshotCommand>(Kernel::StringUtf8(text)));
      });
  sheet->run();
}

// Does nothing without a controller or a current window; the rest is left to the window's own
// panel.
void MenuBarRasterController::exportCube(Object*) {
  MacShell::AppController* controller = MacShell::AppController::controller();
  if (MacShell::DocumentWindow* window = controller ? controller->getCurrentWindow() : nullptr)
    window->showExportCubePanel();
}
