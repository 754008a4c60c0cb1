#pragma once
// The protocols by which the framework reaches a work mode's collaborators: its key table, its studio
// layout and its context menus.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "MacShell/KeyEquivalentData.h"
#include "MacShell/Selector.h"

namespace MacShell {

class Object;

using KeyEquivalentList = std::vector<std::shared_ptr<KeyEquivalentData>>;

class ToolsKeyboardAcceleratorDelegate {
public:
  virtual ~ToolsKeyboardAcceleratorDelegate() = default;

  virtual bool acceptKeyWithModifierMask(const std::string& key, std::uint64_t mask) = 0;
  virtual void registerKeyWithModifierMaskForToolID(const std::string& key, std::uint64_t mask,
                                                    std::uint64_t toolID) = 0;
  virtual void registerKeyWithModifierMaskForToolIDAndDescription(const std::string& key, std::uint64_t mask,
                                                                  std::uint64_t toolID,
                                                                  const std::string& description) = 0;
  virtual void registerSelectorWithTargetAndDescription(Selector action, Object* target,
                                                        const std::string& description) = 0;
  virtual std::shared_ptr<KeyEquivalentData> keyForToolID(std::uint64_t toolID) const = 0;
  virtual std::shared_ptr<KeyEquivalentData> keyForSelector(Selector action) const = 0;
  virtual KeyEquivalentList toolKeyEquivalentDatas() const = 0;
  virtual KeyEquivalentList nonToolKeyEquivalentDatasWithActivatedOnly(bool activatedOnly) const = 0;
  virtual KeyEquivalentList studioKeyEquivalentDatasWithActivatedOnly(bool activatedOnly) const = 0;
  virtual KeyEquivalentList checkDuplicateFor(const KeyEquivalentData& data) const = 0;
  virtual void deactivateKeyCodeForToolID(std::uint64_t toolID) = 0;
  virtual void changeKeyCodeForToolIDToKeyCodeWithModifierMask(std::uint64_t toolID, const std::string& key,
                                                               std::uint64_t mask) = 0;
  virtual bool deactivateKeyCodeForActionWithTarget(Selector action, Object* target) = 0;
  virtual void changeKeyCodeForActionWithTargetToKeyCodeWithModifierMask(Selector action, Object* target,
                                                                         const std::string& key,
                                                                         std::uint64_t mask) = 0;

  // Sent when the owning mode becomes, or stops being, the active mode.
  virtual void willAddToActiveAspecta() {}
  virtual void willRemoveFromActiveAspecta() {}
};

// The studio panel layout of a mode: which pages (StudioPageID) sit in which books on the east and west shelves
// and on floating shelves, their automatic collapse ranks and whether each is open at start-up. A list answer
// is nullopt for a book that does not exist (which differs from an empty book).
class StudioDelegate {
public:
  using PageList = std::vector<unsigned>;

  virtual ~StudioDelegate() = default;

  virtual unsigned numberOfBookInEastShelf() const { return 0; }
  virtual unsigned numberOfBookInWestShelf() const { return 0; }
  virtual unsigned numberOfFloatingShelves() const { return 0; }
  virtual std::optional<PageList> populateEastForBook(unsigned) const { return std::nullopt; }
  virtual std::optional<PageList> populateWestForBook(unsigned) const { return std::nullopt; }
  virtual std::optional<PageList> populateFloatingForBook(unsigned, unsigned) const { return std::nullopt; }
  virtual unsigned autoCollapseOrderForPageID(unsigned) const { return 0; }
  virtual bool isVisibleOnStartUp(unsigned) const { return true; }
  // Framework defaults the application leaves alone: every floating shelf holds one book.
  virtual unsigned numberOfBookInFloatingShelf(unsigned) const { return 1; }
};

class ContextMenuRequest;

// The context menus of a mode: every context-menu request on the canvas (null when the framework has none).
class ContextMenuDelegate {
public:
  virtual ~ContextMenuDelegate() = default;
  virtual void showContextMenu(const ContextMenuRequest* request) = 0;
};

} // namespace MacShell
