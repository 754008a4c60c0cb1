/*
 * Holds the editing state that goes with a document and hands it out as counted references. The
 * constructor creates the history, the raster selection, both selections and the spell checker up
 * front, while the last repeatable command is only set later.
 */
#include "Aspecta/DocumentController.h"

#include "Aspecta/DocumentSpellChecker.h"
#include "Aspecta/RasterDocument.h"

DocumentController::DocumentController()
    : m_rasterSelection(Kernel::MakeCounted<SelectionRasterNode>()),
      m_history(Kernel::MakeCounted<DocumentHistory>()),
      m_selection(Kernel::MakeCounted<Selection>()),
      m_unrestrictedSelection(Kernel::MakeCounted<Selection>()),
      m_spellChecker(Kernel::MakeCounted<DocumentSpellChecker>()) {}

DocumentController::~DocumentController() = default;

Kernel::Counted<SelectionRasterNode> DocumentController::GetRasterSelection() const { return m_rasterSelection; }
Kernel::Counted<DocumentHistory> DocumentController::GetDocumentHistory() const { return m_history; }
Kernel::Counted<DocumentCommand> DocumentController::GetLastRepeatableCommand() const { return m_lastRepeatable; }
// Unlike the selection setters, this one stores null too, which clears the command.
void DocumentController::SetLastRepeatableCommand(Kernel::Counted<DocumentCommand> command) {
  m_lastRepeatable = std::move(command);
}
Kernel::Counted<Selection> DocumentController::GetSelection() const { return m_selection; }
void DocumentController::SetSelection(Kernel::Counted<Selection> selection) {
  // A null selection is ignored and the current one stays, so the getter keeps returning an
  // object.
  if (selection) m_selection = std::move(selection);
}

Kernel::Counted<Selection> DocumentController::GetUnrestrictedSelection() const { return m_unrestrictedSelection; }
void DocumentController::SetUnrestrictedSelection(Kernel::Counted<Selection> selection) {
  if (selection) m_unrestrictedSelection = std::move(selection);
}
Kernel::Counted<DocumentSpellChecker> DocumentController::GetSpellChecker() const { return m_spellChecker; }

// Searches in list order: if two tools share an ID, the earlier one is returned.
Kernel::Counted<Tool> DocumentController::GetToolByID(ToolID id) const {
  for (const auto& tool : m_tools)
    if (tool && tool->GetID() == id) return tool;
  // An unknown ID gives an empty reference, so callers must check the result.
  return {};
}
