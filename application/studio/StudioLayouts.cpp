/*
 * Answers the framework's questions about panels and shelves from the constant tables a studio was
 * built with. The shelf counts and the floating lookup depend on the arrangement at the moment of
 * the call; the east and west lookups do not, and still return a book when their shelf count is 0.
 * An index past the last book gives no list.
 */
#include "studio/StudioLayouts.h"

#include "MacShell/AppController.h"

namespace {

// Read afresh on every question: the arrangement may change between studio builds.
bool FloatingArrangement() {
  // A missing controller counts as the docked arrangement.
  const MacShell::AppController* controller = MacShell::AppController::controller();
  return controller && controller->appMode() == 1;
}

std::optional<MacShell::StudioDelegate::PageList> BookAt(std::span<const StudioTables::Book> books, unsigned index) {
  if (index >= books.size()) return std::nullopt;
  return MacShell::StudioDelegate::PageList(books[index].begin(), books[index].end());
}

} // namespace

unsigned StudioTableLayout::numberOfBookInEastShelf() const {
  return FloatingArrangement() ? 0 : static_cast<unsigned>(m_tables.east.size());
}

unsigned StudioTableLayout::numberOfBookInWestShelf() const {
  return FloatingArrangement() ? 0 : static_cast<unsigned>(m_tables.west.size());
}

unsigned StudioTableLayout::numberOfFloatingShelves() const {
  return static_cast<unsigned>(FloatingArrangement() ? m_tables.floating.size() : m_tables.dockedFloating.size());
}

std::optional<MacShell::StudioDelegate::PageList> StudioTableLayout::populateEastForBook(unsigned book) const {
  return BookAt(m_tables.east, book);
}

std::optional<MacShell::StudioDelegate::PageList> StudioTableLayout::populateWestForBook(unsigned book) const {
  return BookAt(m_tables.west, book);
}

std::optional<MacShell::StudioDelegate::PageList> StudioTableLayout::populateFloatingForBook(unsigned shelf,
                                                                                             unsigned) const {
  return BookAt(FloatingArrangement() ? m_tables.floating : m_tables.dockedFloating, shelf);
}

unsigned StudioTableLayout::autoCollapseOrderForPageID(unsigned page) const {
  // The first match wins, and an unlisted page gets 0.
  for (const StudioTables::Rank& rank : m_tables.collapseRanks)
    if (rank.page == page) return rank.rank;
  return 0;
}

bool StudioTableLayout::isVisibleOnStartUp(unsigned page) const {
  // Keeps the shift below 64, beyond which it is undefined for a 64-bit value. In the layout mode
  // (offset 7, lowest digit 9) page 10 reads bit 3 and is closed, while page 9 reads bit 2 and is
  // open.
  if (page < m_tables.maskOffset || page - m_tables.maskOffset >= 64) return true;
  return (m_tables.closedMask >> (page - m_tables.maskOffset) & 1) == 0;
}
