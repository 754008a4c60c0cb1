/*
 * Keeps one ordered list of shortcut entries and turns key presses into tool changes or action
 * calls. The registration methods funnel into two add methods that append to the list, and
 * lookups, the editor's queries and key presses scan it afresh each time, so an edited key works
 * at once. A press is matched by key and mask, then either performs an action or picks a tool from
 * the group sharing that key. The position last chosen in a group is kept in a map that both key
 * presses and, while the mode is active, palette clicks write to.
 */
#include "keys/ToolsKeyboardAcceleratorPopulator.h"

#include <algorithm>

#include "Kernel/Diagnostics.h"
#include "Kernel/Log.h"
#include "MacShell/AppController.h"
#include "MacShell/Application.h"
#include "MacShell/CommandControllerManager.h"
#include "Kernel/DataSource.h"
#include "MacShell/Format.h"
#include "MacShell/OpenPanel.h"
#include "MacShell/UserDefaults.h"
#include "Tessary/CommonBaseTarget.h"
#include "Tessary/ToolCatalogue.h"

using MacShell::KeyEquivalentData;
using MacShell::NSNotFound;
using MacShell::NSShiftKeyMask;
using MacShell::Object;
using MacShell::Selector;

namespace {

constexpr const char* kUseShiftCycleTools = "com.corvanehq.Preferences.UseShiftCycleTools";
constexpr const char* kToolClicked = "com.corvanehq.toolui.toolclicked";

// Tools the cycling treats specially.
constexpr std::uint64_t kArtboardTool = 2;
// Selected in place of kArtboardTool when there is no document or it cannot take artboards.
constexpr std::uint64_t kArtboardlessTool = 143;
constexpr std::uint64_t kFillTool = 52;
constexpr std::uint64_t kPlaceTool = 125;

// The one-character key of a key code, in UTF-8.
std::string KeyString(unsigned char code) {
  // Codes below 0x80 are a single byte, and the rest need two. For 0xE9 the lead byte is 0xC0 | 3
  // = 0xC3 and the second is 0x80 | 0x29 = 0xA9, which is é in UTF-8.
  if (code < 0x80) return std::string(1, static_cast<char>(code));
  return {static_cast<char>(0xC0 | (code >> 6)), static_cast<char>(0x80 | (code & 0x3F))};
}

// Action entries are added without setting associatedToolID, so this test relies on the field
// starting out as NSNotFound.
bool IsToolEntry(const KeyEquivalentData& entry) { return entry.associatedToolID != NSNotFound; }

// Keeps the order and copies only the shared pointers, so the result refers to the live entries.
MacShell::KeyEquivalentList ToolEntries(const MacShell::KeyEquivalentList& datas) {
  MacShell::KeyEquivalentList tools;
  std::copy_if(datas.begin(), datas.end(), std::back_inserter(tools), [](const auto& e) { return IsToolEntry(*e); });
  return tools;
}

MacShell::DocumentView* CurrentView() {
  MacShell::AppController* controller = MacShell::AppController::controller();
  return controller ? controller->getCurrentView() : nullptr;
}

} // namespace

// The callback added in willAddToActiveAspecta captures this as a raw pointer, so a registration
// left behind would call into a destroyed object.
ToolsKeyboardAcceleratorPopulator::~ToolsKeyboardAcceleratorPopulator() {
  // A populator may go while its mode is active; it must not stay registered with the centre.
  MacShell::NotificationCenter::defaultCenter().removeObserver(this);
}

void ToolsKeyboardAcceleratorPopulator::registerKeyCodeForKeyForToolID(unsigned char keyCode, std::uint64_t toolID) {
  registerKeyWithModifierMaskForToolID(KeyString(keyCode), 0, toolID);
}

void ToolsKeyboardAcceleratorPopulator::registerKeyForToolID(const std::string& key, std::uint64_t toolID) {
  registerKeyWithModifierMaskForToolID(key, 0, toolID);
}

// The title is the tool's description as text at the moment of registration; it is stored in the
// entry and not looked up again.
void ToolsKeyboardAcceleratorPopulator::registerKeyWithModifierMaskForToolID(const std::string& key, std::uint64_t mask,
                                                                             std::uint64_t toolID) {
  registerKeyWithModifierMaskForToolIDAndDescription(
      key, mask, toolID, Tessary::GetToolIDDescription(static_cast<ToolID>(toolID)).ToString().Bytes());
}

void ToolsKeyboardAcceleratorPopulator::registerKeyWithModifierMaskForToolIDAndDescription(
    const std::string& key, std::uint64_t mask, std::uint64_t toolID, const std::string& description) {
  addKeyWithModifierAndDescriptionForToolID(key, mask, description, toolID);
}

void ToolsKeyboardAcceleratorPopulator::registerKeyCodeForKeyWithActionWithTargetAndDescription(
    unsigned char keyCode, Selector action, Object* target, const std::string& description) {
  registerKeyWithModifierMaskWithActionWithTargetAndDescription(KeyString(keyCode), 0, action, target, description);
}

void ToolsKeyboardAcceleratorPopulator::registerKeyCodeForKeyWithActionWithTargetAndDescriptionAndSuperTitle(
    unsigned char keyCode, Selector action, Object* target, const std::string& description,
    const std::optional<std::string>& superTitle) {
  registerKeyWithModifierMaskWithActionWithTargetAndDescriptionAndSuperTitle(KeyString(keyCode), 0, action, target,
                                                                             description, superTitle);
}

void ToolsKeyboardAcceleratorPopulator::registerKeyCodeForKeyWithModifierMaskWithActionWithTargetAndDescription(
    unsigned char keyCode, std::uint64_t mask, Selector action, Object* target, const std::string& description) {
  registerKeyWithModifierMaskWithActionWithTargetAndDescription(KeyString(keyCode), mask, action, target, description);
}

void ToolsKeyboardAcceleratorPopulator::registerKeyWithActionWithTargetAndDescription(const std::string& key,
                                                                                      Selector action, Object* target,
                                                                                      const std::string& description) {
  registerKeyWithModifierMaskWithActionWithTargetAndDescription(key, 0, action, target, description);
}

// Goes straight to the add method with no super title, so an override of the super title variant
// does not see these registrations.
void ToolsKeyboardAcceleratorPopulator::registerKeyWithModifierMaskWithActionWithTargetAndDescription(
    const std::string& key, std::uint64_t mask, Selector action, Object* target, const std::string& description) {
  addKeyWithModifierAndDescriptionAndSuperTitleForActionWithTarget(key, mask, description, std::nullopt, action,
                                                                   target);
}

void ToolsKeyboardAcceleratorPopulator::registerKeyWithModifierMaskWithActionWithTargetAndDescriptionAndSuperTitle(
    const std::string& key, std::uint64_t mask, Selector action, Object* target, const std::string& description,
    const std::optional<std::string>& superTitle) {
  addKeyWithModifierAndDescriptionAndSuperTitleForActionWithTarget(key, mask, description, superTitle, action, target);
}

void ToolsKeyboardAcceleratorPopulator::registerSelectorWithTargetAndDescription(Selector action, Object* target,
                                                                                 const std::string& description) {
  registerSelectorWithTargetAndDescriptionAndSuperTitle(action, target, description, std::nullopt);
}

// The check is made once, at registration: a page skipped here has no entry, and
// changeKeyCodeForActionWithTargetToKeyCodeWithModifierMask cannot give it a key later because it
// only edits existing entries.
void ToolsKeyboardAcceleratorPopulator::registerSelectorWithTargetAndDescriptionAndSuperTitle(
    Selector action, Object* target, const std::string& description, const std::optional<std::string>& superTitle) {
  // Diagnostic pages are offered only while their diagnostics run.
  if (action == Selector::Named("toggleGPUPage") && !Kernel::IsGPUTelemetryEnabled()) return;
  if (action == Selector::Named("toggleDebugPage") && !Kernel::IsTraceEnabled()) return;
  // An empty key with mask 0 is the unbound state, the same one the deactivate methods restore.
  // The entry still appears in the editor's unfiltered lists and can be given a key there.
  addKeyWithModifierAndDescriptionAndSuperTitleForActionWithTarget("", 0, description, superTitle, action, target);
}

// Nothing is checked for duplicates: a second entry for the same tool is appended, and
// keyForToolID keeps returning the first.
void ToolsKeyboardAcceleratorPopulator::addKeyWithModifierAndDescriptionForToolID(const std::string& key,
                                                                                  std::uint64_t mask,
                                                                                  const std::string& description,
                                                                                  std::uint64_t toolID) {
  auto entry = std::make_shared<KeyEquivalentData>();
  entry->key = key;
  entry->modifierMask = mask;
  entry->title = description;
  entry->associatedToolID = toolID;
  m_vShortcuts.push_back(std::move(entry));
}

// A null target is allowed; performActionEntry then looks for a receiver when the key is pressed.
void ToolsKeyboardAcceleratorPopulator::addKeyWithModifierAndDescriptionAndSuperTitleForActionWithTarget(
    const std::string& key, std::uint64_t mask, const std::string& description,
    const std::optional<std::string>& superTitle, Selector action, Object* target) {
  auto entry = std::make_shared<KeyEquivalentData>();
  entry->key = key;
  entry->modifierMask = mask;
  entry->title = description;
  entry->action = action;
  entry->target = target;
  entry->setSuperTitle(superTitle);
  m_vShortcuts.push_back(std::move(entry));
}

// Returns the live entry, so changing it changes the shortcut. Pass a real tool ID, since
// NSNotFound would match the first action entry.
std::shared_ptr<KeyEquivalentData> ToolsKeyboardAcceleratorPopulator::keyForToolID(std::uint64_t toolID) const {
  for (const auto& entry : m_vShortcuts)
    if (entry->associatedToolID == toolID) return entry;
  return nullptr;
}

std::shared_ptr<KeyEquivalentData> ToolsKeyboardAcceleratorPopulator::keyForSelector(Selector action) const {
  for (const auto& entry : m_vShortcuts)
    if (entry->action == action) return entry;
  return nullptr;
}

// Key and mask must both match exactly, with no folding of case or modifiers. An empty key with
// mask 0 matches every unbound entry.
MacShell::KeyEquivalentList ToolsKeyboardAcceleratorPopulator::datasWithKeyWithModifier(const std::string& key,
                                                                                        std::uint64_t mask) const {
  MacShell::KeyEquivalentList datas;
  for (const auto& entry : m_vShortcuts)
    if (entry->key == key && entry->modifierMask == mask) datas.push_back(entry);
  return datas;
}

// The tools 126, 127, 129, 128 give "126,127,129,128,". The commas keep tools 12 and 6 ("12,6,")
// apart from tool 126 ("126,"), and a group whose members or order change gets a new key and so
// starts without a remembered position.
std::string ToolsKeyboardAcceleratorPopulator::keyForDatas(const MacShell::KeyEquivalentList& datas) {
  std::string groupKey;
  for (const auto& entry : datas) groupKey += std::to_string(entry->associatedToolID) + ",";
  return groupKey;
}

// An unset preference counts as false, so the plain key cycles by default. It is read on every
// call, so a change applies from the next press.
bool ToolsKeyboardAcceleratorPopulator::isSHIFTRequiredForToolShortcut() const {
  auto& defaults = MacShell::UserDefaults::standardUserDefaults();
  return defaults.hasObjectForKey(kUseShiftCycleTools) && defaults.boolForKey(kUseShiftCycleTools);
}

bool ToolsKeyboardAcceleratorPopulator::acceptKeyWithModifierMask(const std::string& key, std::uint64_t mask) {
  const MacShell::KeyEquivalentList datas = datasWithKeyWithModifier(key, mask);
  if (datas.empty()) {
    // Only tools are reached this way: action entries on the plain key are filtered out later, and
    // the press then goes unconsumed.
    if (!(mask & NSShiftKeyMask)) return false;
    // Shift with a key that has no Shift entry of its own reaches the key's tools, Shift kept in the mask.
    return acceptKeyForToolShortcutWithModifierMask(
        datasWithKeyWithModifier(key, mask & ~std::uint64_t(NSShiftKeyMask)), mask);
  }
  // The entry registered last decides what the key does. If it is an action, tools on the same key
  // are not reached; if it is a tool, the actions among the matches are ignored.
  const KeyEquivalentData& last = *datas.back();
  if (IsToolEntry(last)) return acceptKeyForToolShortcutWithModifierMask(datas, mask);
  return performActionEntry(last);
}

// Without a fixed target the action goes to the first object that answers it: the app controller,
// then the application, then this populator. The populator passes itself as the sender.
bool ToolsKeyboardAcceleratorPopulator::performActionEntry(const KeyEquivalentData& entry) {
  Object* receiver = entry.target;
  if (!receiver) {
    Object* candidates[] = {MacShell::AppController::controller(), MacShell::Application::shared(), this};
    for (Object* candidate : candidates)
      if (candidate && candidate->RespondsToSelector(entry.action)) {
        receiver = candidate;
        break;
      }
    if (!receiver) return false;
  }
  // A target that does not answer the action leaves the press to the rest of the interface.
  if (!receiver->PerformSelector(entry.action, this)) {
    Kernel::Log().WriteLine("Shell: the target of shortcut \"%1\" does not answer %2", entry.title,
                            std::string(entry.action.Name()));
    return false;
  }
  return true;
}

// Chooses a tool in three steps: find the current tool in the group, work out the next index, then
// handle the special tools before switching. With the group 126, 127, 129, 128 and 127 current,
// the index becomes 2 and tool 129 is selected; from 128 the index wraps round to 0 and tool 126.
bool ToolsKeyboardAcceleratorPopulator::acceptKeyForToolShortcutWithModifierMask(
    const MacShell::KeyEquivalentList& datas, std::uint64_t mask) {
  MacShell::DocumentView* view = CurrentView();
  if (!view) return false;
  const MacShell::KeyEquivalentList group = ToolEntries(datas);
  const Kernel::Counted<Tool> currentTool = view->currentTool();
  const bool hasCurrent = static_cast<bool>(currentTool);
  // The 0 is only a filler, since 0 is also a tool ID in the mode tables; every comparison with
  // current is therefore guarded by hasCurrent.
  const std::uint64_t current = hasCurrent ? Tessary::GetGeneralToolID(currentTool->GetID()) : 0;

  bool found = false;
  std::size_t next = 0;
  for (std::size_t i = 0; hasCurrent && i < group.size(); ++i)
    if (group[i]->associatedToolID == current) {
      found = true;
      next = i + 1;
      break;
    }
  if (group.empty()) return false;

  if (found) {
    // Shift matters only when the current tool is already in the group. With the preference on,
    // only Shift and the key move on; with it off, only the plain key does. The other combination
    // returns false and leaves the press unconsumed. Coming from a tool outside the group, either
    // one selects.
    const bool shiftRequired = isSHIFTRequiredForToolShortcut();
    const bool shift = (mask & NSShiftKeyMask) != 0;
    if (shiftRequired != shift) return false;
  }

  const std::string groupKey = keyForDatas(group);
  std::size_t index = 0;
  if (found) {
    index = next < group.size() ? next : 0;
  } else if (auto stored = m_vLastCycledDictionary.find(groupKey); stored != m_vLastCycledDictionary.end()) {
    // The stored position is checked against the group as it is now.
    const std::int32_t position = static_cast<std::int32_t>(stored->second);
    // The list may have been cleared or edited since the position was stored, so anything outside
    // the present group falls back to its first tool.
    index = position >= 0 && static_cast<std::size_t>(position) < group.size() ? static_cast<std::size_t>(position) : 0;
  }

  std::uint64_t tool = group[index]->associatedToolID;
  const DocumentController* document = view->unsafeDocumentController();
  // The swap comes before the comparison with the current tool below. With 143 active, pressing
  // the key of a group holding only tool 2 picks 2, turns it into 143, finds it current and goes
  // back to the remembered tool.
  if (tool == kArtboardTool) {
    if (!document || !document->CanAddArtboards()) tool = kArtboardlessTool;
  } else if (tool == kFillTool) {
    // Uses the document's own FillTool object instead of switching by ID. The press counts as
    // consumed even if none is found, and neither the remembered tool nor the stored position is
    // touched.
    if (document)
      for (const auto& candidate : document->GetTools())
        if (auto fill = Kernel::fast_dynamic_cast<FillTool>(candidate)) {
          view->setCurrentTool(fill);
          break;
        }
    return true;
  } else if (tool == kPlaceTool) {
    // The press is consumed as soon as the panel is requested; the tool changes only if a file is
    // chosen and can be placed.
    placeFile();
    return true;
  }

  // Reached when cycling comes back to the same tool, as in a group of one: with tool 1 active,
  // its key gives index 0, which is tool 1 again, so the press returns to the remembered tool.
  if (hasCurrent && tool == current) {
    view->revertToRememberTool();
    return true;
  }
  // A group of one has no position worth storing. The index is kept rather than the tool ID, so it
  // has meaning only together with the group key.
  if (group.size() >= 2) m_vLastCycledDictionary[groupKey] = index;
  // Has to run before the switch, while the tool being left is still the current one.
  view->document()->rememberCurrentToolIfNonEffectTool();
  view->setSuitableToolByID(static_cast<ToolID>(tool));
  return true;
}

MacShell::KeyEquivalentList ToolsKeyboardAcceleratorPopulator::toolKeyEquivalentDatas() const {
  return ToolEntries(m_vShortcuts);
}

// Studio toggles are told apart only by their target, the studio command object, and are left to
// the next method. The result stays in registration order.
MacShell::KeyEquivalentList ToolsKeyboardAcceleratorPopulator::nonToolKeyEquivalentDatasWithActivatedOnly(
    bool activatedOnly) const {
  const Object* studio = MacShell::CommandControllerManager::GetInstance().studioCommands();
  MacShell::KeyEquivalentList list;
  for (const auto& entry : m_vShortcuts)
    if (!IsToolEntry(*entry) && entry->target != studio && (!activatedOnly || entry->hasValidKey()))
      list.push_back(entry);
  return list;
}

MacShell::KeyEquivalentList ToolsKeyboardAcceleratorPopulator::studioKeyEquivalentDatasWithActivatedOnly(
    bool activatedOnly) const {
  const Object* studio = MacShell::CommandControllerManager::GetInstance().studioCommands();
  MacShell::KeyEquivalentList list;
  for (const auto& entry : m_vShortcuts)
    if (!IsToolEntry(*entry) && entry->target == studio && (!activatedOnly || entry->hasValidKey()))
      list.push_back(entry);
  // Sorted by title for the reader's locale; entries with equal titles keep their registration
  // order.
  std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
    return MacShell::localizedStandardCompare(a->title, b->title) < 0;
  });
  return list;
}

// Lists the entries that already use the key in data, leaving out those for the same tool or
// action so that a shortcut does not clash with itself.
MacShell::KeyEquivalentList ToolsKeyboardAcceleratorPopulator::checkDuplicateFor(const KeyEquivalentData& data) const {
  MacShell::KeyEquivalentList clashes;
  for (const auto& entry : m_vShortcuts) {
    // The tool test is needed because action entries all carry NSNotFound; without it, data for an
    // action would skip every other action as if it were the same tool.
    if (IsToolEntry(*entry) && entry->associatedToolID == data.associatedToolID) continue;
    // Tool entries have no action set, so the first half keeps two empty actions from counting as
    // the same one.
    if (entry->action && entry->action == data.action) continue;
    if (entry->isEqualToKey(data)) clashes.push_back(entry);
  }
  return clashes;
}

// The entry stays in the list without a key, which keeps its place in the order for when it is
// bound again.
void ToolsKeyboardAcceleratorPopulator::deactivateKeyCodeForToolID(std::uint64_t toolID) {
  if (auto entry = keyForToolID(toolID)) {
    entry->key.clear();
    entry->modifierMask = 0;
  }
}

void ToolsKeyboardAcceleratorPopulator::changeKeyCodeForToolIDToKeyCodeWithModifierMask(std::uint64_t toolID,
                                                                                        const std::string& key,
                                                                                        std::uint64_t mask) {
  // The entry is edited where it stands, so in its new group the tool ranks by its original
  // registration, not as the newest member.
  if (auto entry = keyForToolID(toolID)) {
    entry->key = key;
    entry->modifierMask = mask;
    return;
  }
  // A tool without an entry is registered now and comes last in its group. The action counterpart
  // below ignores an unknown action instead.
  registerKeyWithModifierMaskForToolID(key, mask, toolID);
}

// The target has to match as well, because the same selector may be registered for several
// targets. A null target finds only entries registered without one.
std::shared_ptr<KeyEquivalentData> ToolsKeyboardAcceleratorPopulator::firstActionEntry(Selector action,
                                                                                       const Object* target) const {
  for (const auto& entry : m_vShortcuts)
    if (!IsToolEntry(*entry) && entry->action == action && entry->target == target) return entry;
  return nullptr;
}

bool ToolsKeyboardAcceleratorPopulator::deactivateKeyCodeForActionWithTarget(Selector action, Object* target) {
  auto entry = firstActionEntry(action, target);
  if (!entry) return false;
  entry->key.clear();
  entry->modifierMask = 0;
  return true;
}

void ToolsKeyboardAcceleratorPopulator::changeKeyCodeForActionWithTargetToKeyCodeWithModifierMask(
    Selector action, Object* target, const std::string& key, std::uint64_t mask) {
  if (auto entry = firstActionEntry(action, target)) {
    entry->key = key;
    entry->modifierMask = mask;
  }
}

void ToolsKeyboardAcceleratorPopulator::willAddToActiveAspecta() {
  // Repeated activation must not add a second observer, or each click would be handled twice.
  if (m_observing) return;
  m_observing = true;
  MacShell::NotificationCenter::defaultCenter().addObserver(
      this, [this](const MacShell::Notification& n) { toolChangedByUser(n); }, kToolClicked, nullptr);
}

// Clears the flag so that a later activation registers again. The remembered positions are kept.
void ToolsKeyboardAcceleratorPopulator::willRemoveFromActiveAspecta() {
  m_observing = false;
  MacShell::NotificationCenter::defaultCenter().removeObserver(this, kToolClicked);
}

void ToolsKeyboardAcceleratorPopulator::toolChangedByUser(const MacShell::Notification& notification) {
  // The palette posts the clicked tool's number; anything else says nothing about a tool.
  const auto* number = dynamic_cast<const MacShell::Number*>(notification.object);
  if (!number) return;
  const std::int32_t clicked = number->intValue();
  // A negative number would turn into a huge unsigned ID in the cast below.
  if (clicked < 0) return;
  auto entry = keyForToolID(static_cast<std::uint64_t>(clicked));
  if (!entry) return;
  // The group is built the same way as for a key press, so both use the same group key. Clicking
  // 129 in the group 126, 127, 129, 128 stores 2, and the next press of that key from a tool
  // outside the group selects 129.
  const MacShell::KeyEquivalentList group = ToolEntries(datasWithKeyWithModifier(entry->key, entry->modifierMask));
  for (std::size_t i = 0; i < group.size(); ++i)
    if (group[i]->associatedToolID == static_cast<std::uint64_t>(clicked)) {
      m_vLastCycledDictionary[keyForDatas(group)] = i;
      return;
    }
}

// Asks for one file and, once it is confirmed, hands it to the document's place tool. The method
// returns without a result, as the work happens in the handler.
void ToolsKeyboardAcceleratorPopulator::placeFile() {
  std::shared_ptr<MacShell::OpenPanel> panel = MacShell::OpenPanel::openPanel();
  panel->canChooseFiles = true;
  panel->canChooseDirectories = false;
  panel->allowsMultipleSelection = false;
  MacShell::NSOpenPanelHelper::setAspectaAllowedFileTypes(*panel);
  // The handler runs when the sheet closes: the view is looked up again then, it may be gone.
  panel->beginSheetModalForMainWindow([panel](int response) {
    if (response != MacShell::NSModalResponseOK) return;
    const auto source = Kernel::DataSourceFactory::CreateDataSourceFromPath(Kernel::StringUtf8(panel->path()));
    MacShell::DocumentView* view = CurrentView();
    if (!source || !view) return;
    const Kernel::Counted<DocumentController const> document = view->document()->safeDocumentController();
    const Kernel::Counted<Node> node = Tessary::CommonBaseTarget::CreateNodeForEmbed(document, source);
    if (!node || !document) return;
    for (const auto& tool : document->GetTools())
      if (auto place = Kernel::fast_dynamic_cast<PlaceTool>(tool)) {
        place->SetObject(node);
        view->setCurrentTool(place);
        return;
      }
  });
}
