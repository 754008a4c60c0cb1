#pragma once
// What the context menu's parts read from the framework: the current view, its document controller and the
// selections. Each answers empty when a piece is missing, as a message to nothing answers nothing.

#include "Aspecta/AspectaController.h"
#include "Aspecta/RasterDocument.h"
#include "MacShell/AppController.h"

namespace ContextMenuSupport {

inline MacShell::AppController* Controller() { return MacShell::AppController::controller(); }

inline MacShell::DocumentView* CurrentView() {
  MacShell::AppController* controller = Controller();
  return controller ? controller->getCurrentView() : nullptr;
}

// The document controller of a view's document (through its session); empty without one.
inline Kernel::Counted<DocumentController const> DocumentOf(const MacShell::DocumentView* view) {
  return view ? view->document()->safeDocumentController() : Kernel::Counted<DocumentController const>();
}

// The view's unrestricted selection: everything selected, text runs included.
inline Kernel::Counted<Selection const> UnrestrictedSelectionOf(const MacShell::DocumentView* view) {
  Kernel::Counted<DocumentController const> document = DocumentOf(view);
  return document ? Kernel::Counted<Selection const>(document->GetUnrestrictedSelection())
                  : Kernel::Counted<Selection const>();
}

// The selection that the view's document controller holds.
inline Kernel::Counted<Selection const> HeldSelectionOf(const MacShell::DocumentView* view) {
  Kernel::Counted<DocumentController const> document = DocumentOf(view);
  return document ? Kernel::Counted<Selection const>(document->GetSelection()) : Kernel::Counted<Selection const>();
}

// The selection held by the current document's controller; empty without a document.
inline Kernel::Counted<Selection const> CurrentDocumentSelection() {
  MacShell::AppController* controller = Controller();
  MacShell::Document* document = controller ? controller->getCurrentDocument() : nullptr;
  Kernel::Counted<DocumentController const> documentController =
      document ? document->safeDocumentController() : Kernel::Counted<DocumentController const>();
  return documentController ? Kernel::Counted<Selection const>(documentController->GetSelection())
                            : Kernel::Counted<Selection const>();
}

// Queues a command for the current view's document (an empty reference without a view); never waited for.
inline void QueueForCurrentView(Kernel::Counted<AspectaCommand> command) {
  MacShell::DocumentView* view = CurrentView();
  Kernel::Counted<DocumentController const> document(view ? view->unsafeDocumentController() : nullptr);
  AspectaController::GetInstance().EnqueueCommand(std::move(command), std::move(document), false);
}

} // namespace ContextMenuSupport
