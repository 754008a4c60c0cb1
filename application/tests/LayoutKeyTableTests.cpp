/*
 * Checks the layout mode's key table in two ways. The plain tests reset the shell services, build
 * a populator by itself and read its entries: their order, counts and titles. The fixture tests
 * launch a shell with a document and press keys on the table that the current workspace holds, so
 * the outcome shows in the current tool, in the journal of the view commands or in the table's
 * memory of cycled tools. Entry order matters, because tools that share a key are stepped through
 * in the order they were registered.
 */
#include <string>
#include <vector>

#include "keys/LayoutToolsKeyboardAcceleratorPopulator.h"
#include "modes/LayoutWorkspace.h"
#include "MacShell/Format.h"
#include "MacShell/NotificationCenter.h"
#include "ShellFixture.h"
#include "Tessary/ToolCatalogue.h"

namespace {

using MacShell::NSCommandKeyMask;
using MacShell::NSControlKeyMask;
using MacShell::NSShiftKeyMask;
using MacShell::Selector;

TEST(LayoutKeyTable, EntriesInRegistrationOrder) {
  ResetShellServices();
  auto keys = ToolsKeyboardAcceleratorPopulator::Make<LayoutToolsKeyboardAcceleratorPopulator>();
  // 57 is the sum of the three groups checked below: 16 tools, 14 actions and 27 studio entries.
  EXPECT_EQ(keys->shortcuts().size(), 57u);

  std::vector<std::uint64_t> tools;
  for (const auto& entry : keys->toolKeyEquivalentDatas()) tools.push_back(entry->associatedToolID);
  EXPECT_EQ(tools, (std::vector<std::uint64_t>{1, 3, 138, 0, 31, 33, 35, 144, 7, 8, 9, 122, 123, 229, 226, 227}));

  // With false the list also holds actions that have no key, so 14 names appear here and 12 in the
  // activated list. The colon belongs to a selector's name and has to match.
  EXPECT_EQ(Actions(keys->nonToolKeyEquivalentDatasWithActivatedOnly(false)),
            (std::vector<std::string>{
                "toggleFillContext", "swapLineAndFill", "setFillNone", "toggleSnapping", "cycleSnappingPlanes",
                "cycleSelectionBox",
                "doFindInLayerPage:", "zoomInDefault:", "zoomOutDefault:", "setFillContextToBlackAndWhite",
                "SetFillTo50Grey", "switchToNextView", "switchToPreviousView", "insertHyperlink:"}));
  EXPECT_EQ(keys->nonToolKeyEquivalentDatasWithActivatedOnly(true).size(), 12u) << "two have no key";

  const auto studio = keys->studioKeyEquivalentDatasWithActivatedOnly(false);
  ASSERT_EQ(studio.size(), 27u);
  // Strictly less than, so this checks the sort order and also that no two titles are equal.
  for (std::size_t i = 1; i < studio.size(); ++i)
    EXPECT_LT(MacShell::localizedStandardCompare(studio[i - 1]->title, studio[i]->title), 0) << studio[i]->title;
  EXPECT_EQ(studio.front()->title, "Anchor");
  EXPECT_EQ(studio.back()->title, "Transform");
  for (const auto& entry : studio) EXPECT_EQ(entry->superTitle(), std::optional<std::string>("Studio"));
  // No studio entry comes with a key, so asking for activated entries leaves nothing.
  EXPECT_TRUE(keys->studioKeyEquivalentDatasWithActivatedOnly(true).empty());
}

TEST(LayoutKeyTable, DescriptionsAreLocalised) {
  ResetShellServices();
  // A lookup key is the English text followed by its comment in brackets. The comments differ in
  // case between "Accelerator key" for entries and "Accelerator Key" for the Studio heading, and
  // both spellings have to match.
  MacShell::Bundle::mainBundle().setStringTable({{"Zoom In [Accelerator key]", "Agrandir"},
                                                 {"Studio [Accelerator Key]", "Atelier"},
                                                 {"Layers [Accelerator key]", "Calques"}});
  auto keys = ToolsKeyboardAcceleratorPopulator::Make<LayoutToolsKeyboardAcceleratorPopulator>();
  EXPECT_EQ(keys->keyForSelector(Selector::Named("zoomInDefault:"))->title, "Agrandir");
  const auto layers = keys->keyForSelector(Selector::Named("toggleLayerPage"));
  EXPECT_EQ(layers->title, "Calques");
  EXPECT_EQ(layers->superTitle(), std::optional<std::string>("Atelier"));
  // A tool is described as the tool catalogue names it, not through the accelerator strings.
  EXPECT_EQ(keys->keyForToolID(7)->title, Tessary::GetToolIDDescription(7).ToString().Bytes());
  EXPECT_EQ(keys->keyForToolID(7)->title, "Rectangle");
}

class LayoutKeys : public LaunchedShell {
protected:
  void SetUp() override {
    LaunchedShell::SetUp();
    OpenDocument();
    // The cast is unchecked, so the current workspace's accelerator controller has to be a tools
    // populator. The pointer is borrowed and has to be fetched again after the keys are reset.
    keys = static_cast<ToolsKeyboardAcceleratorPopulator*>(
        controller().currentWorkspace()->keyboardAcceleratorController());
  }
  ToolsKeyboardAcceleratorPopulator* keys = nullptr;
};

TEST_F(LayoutKeys, SharedKeysCycleInRegistrationOrder) {
  struct Case {
    const char* key;
    std::vector<ToolID> tools;
  };
  for (const Case& c : {Case{"m", {7, 8, 9}}, Case{"t", {122, 123, 229}}, Case{"f", {226, 227}}}) {
    SCOPED_TRACE(c.key);
    // Starting from tool 1, which is in none of the groups, makes the first press enter the group
    // instead of stepping within it.
    controller().getCurrentView()->setSuitableToolByID(1);
    for (ToolID tool : c.tools) {
      EXPECT_TRUE(keys->acceptKeyWithModifierMask(c.key, 0));
      EXPECT_EQ(CurrentToolID(), tool);
    }
  }
  // Tool 1 is outside the m group again, and the group was last left on 9, so the next m returns
  // to 9 and not to 7.
  controller().getCurrentView()->setSuitableToolByID(1);
  EXPECT_TRUE(keys->acceptKeyWithModifierMask("m", NSShiftKeyMask)) << "Shift-m through the retry";
  EXPECT_EQ(CurrentToolID(), 9u) << "the group's remembered tool";
}

TEST_F(LayoutKeys, ActionKeysReachTheViewCommands) {
  struct Case {
    const char* name;
    const char* key;
    std::uint64_t mask;
    const char* action;
  };
  // Function keys are written as AppKit's private-use characters, with U+F712 for F15. The masks
  // are given apart from the key, so Shift-x is "x" plus a mask and not "X".
  const Case cases[] = {
      {"X", "x", 0, "toggleFillContext"},
      {"ShiftX", "x", NSShiftKeyMask, "swapLineAndFill"},
      {"ControlK", "k", NSControlKeyMask, "doFindInLayerPage:"},
      {"F15", "\uF712", 0, "zoomInDefault:"},
      {"F16", "\uF713", 0, "zoomOutDefault:"},
      {"CommandGrave", "`", NSCommandKeyMask, "switchToNextView"},
      {"ShiftCommandGrave", "`", NSShiftKeyMask | NSCommandKeyMask, "switchToPreviousView"},
      {"Apostrophe", "'", 0, "cycleSnappingPlanes"},
  };
  auto* view = MacShell::CommandControllerManager::GetInstance().viewCommands();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The journal is emptied for each case, so that a size of 1 below means this key sent exactly
    // one command.
    view->clearJournal();
    EXPECT_TRUE(keys->acceptKeyWithModifierMask(c.key, c.mask));
    ASSERT_EQ(view->journal().size(), 1u);
    EXPECT_EQ(view->journal().front(), Selector::Named(c.action));
  }
}

TEST_F(LayoutKeys, ActiveTableFollowsModeSwitchesAndResets) {
  auto& centre = MacShell::NotificationCenter::defaultCenter();
  // The clicked tool travels as the notification's object. Tool 8 is at index 1 of the group
  // "7,8,9,", counted from 0, which is the value expected in the dictionary.
  MacShell::Number eight(8);
  centre.postNotificationName("com.corvanehq.toolui.toolclicked", &eight);
  EXPECT_EQ(keys->lastCycledDictionary().at("7,8,9,"), 1u) << "the layout table observes while its mode is active";

  controller().resetAllMenusAndKeys();
  // The reset puts another table in place, so the pointer is read anew and the fixture's keys is
  // not used after this.
  auto* fresh =
      static_cast<ToolsKeyboardAcceleratorPopulator*>(controller().currentWorkspace()->keyboardAcceleratorController());
  EXPECT_TRUE(fresh->lastCycledDictionary().empty());
  centre.postNotificationName("com.corvanehq.toolui.toolclicked", &eight);
  EXPECT_EQ(fresh->lastCycledDictionary().size(), 1u) << "the new table observes in its place";
}

} // namespace
