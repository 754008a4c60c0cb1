#pragma once
// The studio panel layouts of the three work modes. Each answers from constant tables; only the shelf counts
// and the floating books follow the application controller's appMode (1 puts every book on a floating shelf).

#include <cstdint>
#include <initializer_list>
#include <span>

#include "MacShell/Delegates.h"
#include "MacShell/StudioPages.h"

struct StudioTables {
  using Book = std::initializer_list<unsigned>;
  struct Rank {
    unsigned page;
    unsigned rank;
  };
  std::span<const Book> east;
  std::span<const Book> west;
  std::span<const Book> dockedFloating; // floating shelves of the docked arrangement
  std::span<const Book> floating;       // every book, in the floating arrangement
  std::span<const Rank> collapseRanks;
  // Pages closed at start-up: bit n stands for page ID n + maskOffset; IDs outside the mask are open.
  std::uint64_t closedMask;
  unsigned maskOffset;
};

class StudioTableLayout : public MacShell::StudioDelegate {
public:
  explicit StudioTableLayout(const StudioTables& tables) noexcept : m_tables(tables) {}

  unsigned numberOfBookInEastShelf() const override;
  unsigned numberOfBookInWestShelf() const override;
  unsigned numberOfFloatingShelves() const override;
  std::optional<PageList> populateEastForBook(unsigned book) const override;
  std::optional<PageList> populateWestForBook(unsigned book) const override;
  // Each floating shelf holds one book, so the book index does not matter.
  std::optional<PageList> populateFloatingForBook(unsigned shelf, unsigned book) const override;
  unsigned autoCollapseOrderForPageID(unsigned page) const override;
  bool isVisibleOnStartUp(unsigned page) const override;

private:
  const StudioTables& m_tables;
};
