#pragma once
// The keyboard shortcuts of one work mode and what a key press does with them. A shortcut selects a tool (a
// tool entry) or sends an action to a target (an action entry). Tools that share a key and mask form a tool
// group: pressing the key again walks through the group, and the position last chosen in each group is
// remembered under the group key (the members' tool IDs, each followed by a comma).
//
// Registration only ever appends, in order; that order decides which entry a lookup finds first, the cycling
// order and the editor's lists. Every step is virtual so that a mode's table may change one. Make<T>() builds
// a populator and lets it register its table (initialise) before anyone sees it.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "MacShell/Delegates.h"
#include "MacShell/NotificationCenter.h"
#include "MacShell/Object.h"

namespace MacShell {
class DocumentView;
}

class ToolsKeyboardAcceleratorPopulator : public MacShell::Object, public MacShell::ToolsKeyboardAcceleratorDelegate {
public:
  using KeyEquivalentList = MacShell::KeyEquivalentList;

  template <typename T>
  static std::unique_ptr<T> Make() {
    auto populator = std::make_unique<T>();
    populator->initialise();
    return populator;
  }

  ToolsKeyboardAcceleratorPopulator() = default;
  ~ToolsKeyboardAcceleratorPopulator() override;
  ToolsKeyboardAcceleratorPopulator(const ToolsKeyboardAcceleratorPopulator&) = delete;
  ToolsKeyboardAcceleratorPopulator& operator=(const ToolsKeyboardAcceleratorPopulator&) = delete;

  // Registers the mode's table; empty here.
  virtual void initialise() {}
  void clearKeyCodes() { m_vShortcuts.clear(); }

  // Registration. A key code is one character (0 to 255) and becomes a one-character key.
  virtual void registerKeyCodeForKeyForToolID(unsigned char keyCode, std::uint64_t toolID);
  virtual void registerKeyForToolID(const std::string& key, std::uint64_t toolID);
  void registerKeyWithModifierMaskForToolID(const std::string& key, std::uint64_t mask, std::uint64_t toolID) override;
  void registerKeyWithModifierMaskForToolIDAndDescription(const std::string& key, std::uint64_t mask,
                                                          std::uint64_t toolID,
                                                          const std::string& description) override;
  virtual void registerKeyCodeForKeyWithActionWithTargetAndDescription(unsigned char keyCode, MacShell::Selector action,
                                                                       MacShell::Object* target,
                                                                       const std::string& description);
  virtual void registerKeyCodeForKeyWithActionWithTargetAndDescriptionAndSuperTitle(
      unsigned char keyCode, MacShell::Selector action, MacShell::Object* target, const std::string& description,
      const std::optional<std::string>& superTitle);
  virtual void registerKeyCodeForKeyWithModifierMaskWithActionWithTargetAndDescription(unsigned char keyCode,
                                                                                       std::uint64_t mask,
                                                                                       MacShell::Selector action,
                                                                                       MacShell::Object* target,
                                                                                       const std::string& description);
  virtual void registerKeyWithActionWithTargetAndDescription(const std::string& key, MacShell::Selector action,
                                                             MacShell::Object* target, const std::string& description);
  virtual void registerKeyWithModifierMaskWithActionWithTargetAndDescription(const std::string& key, std::uint64_t mask,
                                                                             MacShell::Selector action,
                                                                             MacShell::Object* target,
                                                                             const std::string& description);
  virtual void registerKeyWithModifierMaskWithActionWithTargetAndDescriptionAndSuperTitle(
      const std::string& key, std::uint64_t mask, MacShell::Selector action, MacShell::Object* target,
      const std::string& description, const std::optional<std::string>& superTitle);
  void registerSelectorWithTargetAndDescription(MacShell::Selector action, MacShell::Object* target,
                                                const std::string& description) override;
  virtual void registerSelectorWithTargetAndDescriptionAndSuperTitle(MacShell::Selector action,
                                                                     MacShell::Object* target,
                                                                     const std::string& description,
                                                                     const std::optional<std::string>& superTitle);
  virtual void addKeyWithModifierAndDescriptionForToolID(const std::string& key, std::uint64_t mask,
                                                         const std::string& description, std::uint64_t toolID);
  virtual void addKeyWithModifierAndDescriptionAndSuperTitleForActionWithTarget(
      const std::string& key, std::uint64_t mask, const std::string& description,
      const std::optional<std::string>& superTitle, MacShell::Selector action, MacShell::Object* target);

  // Lookup.
  std::shared_ptr<MacShell::KeyEquivalentData> keyForToolID(std::uint64_t toolID) const override;
  std::shared_ptr<MacShell::KeyEquivalentData> keyForSelector(MacShell::Selector action) const override;
  KeyEquivalentList datasWithKeyWithModifier(const std::string& key, std::uint64_t mask) const;
  static std::string keyForDatas(const KeyEquivalentList& datas);
  bool isSHIFTRequiredForToolShortcut() const;

  // Key presses: true when the press was consumed.
  bool acceptKeyWithModifierMask(const std::string& key, std::uint64_t mask) override;
  bool acceptKeyForToolShortcutWithModifierMask(const KeyEquivalentList& datas, std::uint64_t mask);

  // The shortcut editor.
  KeyEquivalentList toolKeyEquivalentDatas() const override;
  KeyEquivalentList nonToolKeyEquivalentDatasWithActivatedOnly(bool activatedOnly) const override;
  KeyEquivalentList studioKeyEquivalentDatasWithActivatedOnly(bool activatedOnly) const override;
  KeyEquivalentList checkDuplicateFor(const MacShell::KeyEquivalentData& data) const override;
  void deactivateKeyCodeForToolID(std::uint64_t toolID) override;
  void changeKeyCodeForToolIDToKeyCodeWithModifierMask(std::uint64_t toolID, const std::string& key,
                                                       std::uint64_t mask) override;
  bool deactivateKeyCodeForActionWithTarget(MacShell::Selector action, MacShell::Object* target) override;
  void changeKeyCodeForActionWithTargetToKeyCodeWithModifierMask(MacShell::Selector action, MacShell::Object* target,
                                                                 const std::string& key, std::uint64_t mask) override;

  // Activation: while active, a tool the user clicks becomes the remembered position of its group.
  void willAddToActiveAspecta() override;
  void willRemoveFromActiveAspecta() override;
  void toolChangedByUser(const MacShell::Notification& notification);

  const KeyEquivalentList& shortcuts() const noexcept { return m_vShortcuts; }
  const std::map<std::string, std::uint64_t>& lastCycledDictionary() const noexcept { return m_vLastCycledDictionary; }

protected:
  KeyEquivalentList m_vShortcuts;
  std::map<std::string, std::uint64_t> m_vLastCycledDictionary;

private:
  bool performActionEntry(const MacShell::KeyEquivalentData& entry);
  void placeFile();
  std::shared_ptr<MacShell::KeyEquivalentData> firstActionEntry(MacShell::Selector action,
                                                                const MacShell::Object* target) const;

  bool m_observing = false;
};
