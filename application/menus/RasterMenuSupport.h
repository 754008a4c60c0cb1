#pragma once
// What the raster menu's parts read from the framework: the current view, its tool and document controller, the
// queueing of a document command, and the search of the document's tools by class. Each answers empty when a
// piece is missing, as a message to nothing answers nothing.

#include "Aspecta/AspectaController.h"
#include "Aspecta/RasterDocument.h"
#include "MacShell/AppController.h"

namespace RasterMenuSupport {

inline MacShell::DocumentView* CurrentView() {
  MacShell::AppController* controller = MacShell::AppController::controller();
  return controller ? controller->getCurrentView() : nullptr;
}

inline Kernel::Counted<Tool> CurrentTool() {
  MacShell::DocumentView* view = CurrentView();
  return view ? view->currentTool() : Kernel::Counted<Tool>();
}

inline Kernel::Counted<DocumentController const> CurrentDocumentController() {
  MacShell::DocumentView* view = CurrentView();
  return view ? Kernel::Counted<DocumentController const>(view->unsafeDocumentController())
              : Kernel::Counted<DocumentController const>();
}

// Queues a command for the current view's document (an empty reference without a view); never waited for.
inline void QueueDocumentCommand(Kernel::Counted<DocumentCommand> command) {
  AspectaController::GetInstance().EnqueueCommand(std::move(command), CurrentDocumentController(), false);
}

// A test for one tool class: the tool is of that class or derives from it.
using ToolTest = bool (*)(const Kernel::Counted<Tool>&);
template <typename T>
bool IsA(const Kernel::Counted<Tool>& tool) {
  return static_cast<bool>(Kernel::fast_dynamic_cast<T>(tool));
}

// The first tool of the document's list that passes the test; later ones are not looked at.
inline Kernel::Counted<Tool> FindTool(const DocumentController& document, ToolTest wanted) {
  for (const Kernel::Counted<Tool>& tool : document.GetTools())
    if (tool && wanted(tool)) return tool;
  return {};
}

} // namespace RasterMenuSupport
