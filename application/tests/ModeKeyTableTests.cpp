/*
 * Checks the key tables of the vector and raster modes, with one test over all three modes' tool
 * names. BuildTable makes a table under given start-up switches, and the table tests compare its
 * entries with lists written out in registration order. The ModeKeys fixture instead opens a
 * document, enters a mode and presses keys, then looks at the current tool, the command journals,
 * the command queue and the recorded raster calls. Those recorders are shared by the whole
 * process, so each test empties the ones it reads before it acts.
 */
#include <string>
#include <vector>

#include "Aspecta/AspectaController.h"
#include "Kernel/Diagnostics.h"
#include "MacShell/Format.h"
#include "keys/RasterToolsKeyboardAcceleratorPopulator.h"
#include "ShellFixture.h"
#include "Tessary/Aspecta.h"
#include "keys/LayoutToolsKeyboardAcceleratorPopulator.h"
#include "keys/VectorToolsKeyboardAcceleratorPopulator.h"

namespace {

using MacShell::NSCommandKeyMask;
using MacShell::NSControlKeyMask;
using MacShell::NSShiftKeyMask;
using MacShell::Selector;

// Reduces a list of entries to their tool numbers in the same order, so that a whole table can be
// compared in one expectation.
std::vector<std::uint64_t> Tools(const MacShell::KeyEquivalentList& list) {
  std::vector<std::uint64_t> tools;
  for (const auto& entry : list) tools.push_back(entry->associatedToolID);
  return tools;
}

// Builds a table with the start-up switches as given and restores them afterwards.
template <typename Table>
std::unique_ptr<Table> BuildTable(bool tableText, bool gpuTelemetry) {
  // The reset comes before the switches are saved, so what is restored at the end is the state
  // just after a reset.
  ResetShellServices();
  auto& modes = AspectaController::GetInstance();
  const bool savedTableText = modes.m_allowTableText;
  const bool savedGpu = Kernel::IsGPUTelemetryEnabled();
  modes.m_allowTableText = tableText;
  Kernel::SetGPUTelemetryEnabled(gpuTelemetry);
  // The switches have to hold only while Make runs. They are put back before the caller looks at
  // the table, which keeps the entries it was built with.
  auto table = ToolsKeyboardAcceleratorPopulator::Make<Table>();
  modes.m_allowTableText = savedTableText;
  Kernel::SetGPUTelemetryEnabled(savedGpu);
  return table;
}

// The order is that of registration and is compared as it stands, so an action added to the vector
// table has to be added here at the same place.
const std::vector<std::string> kVectorActions = {"toggleFillContext",   "swapLineAndFill",
                                                 "toggleUnicode:",      "setFillNone",
                                                 "toggleSnapping",      "cycleSnappingPlanes",
                                                 "cycleSelectionBox",   "zoomInDefault:",
                                                 "zoomOutDefault:",     "setFillContextToBlackAndWhite",
                                                 "SetFillTo50Grey",     "switchToNextView",
                                                 "switchToPreviousView"};

// Unlike the vector list, this one begins with the raster table's own two actions and has no
// toggleUnicode:.
const std::vector<std::string> kRasterActions = {
    "doEditSelectionAsLayer", "toggleFrequencySep",  "toggleFillContext",
    "swapLineAndFill",        "setFillNone",         "toggleSnapping",
    "cycleSnappingPlanes",    "cycleSelectionBox",   "setFillContextToBlackAndWhite",
    "SetFillTo50Grey",        "zoomInDefault:",      "zoomOutDefault:",
    "switchToNextView",       "switchToPreviousView"};

// The shortcut editor and the status bar show a tool by its name, never by its number.
TEST(ModeKeyTables, EveryToolIsNamed) {
  // The tables are of three types, so they are held through their common base. Each BuildTable
  // call resets the shell services while the tables made before it are still alive.
  std::vector<std::shared_ptr<ToolsKeyboardAcceleratorPopulator>> tables;
  tables.push_back(BuildTable<LayoutToolsKeyboardAcceleratorPopulator>(true, false));
  tables.push_back(BuildTable<VectorToolsKeyboardAcceleratorPopulator>(true, false));
  tables.push_back(BuildTable<RasterToolsKeyboardAcceleratorPopulator>(true, false));
  for (const auto& table : tables)
    for (const auto& entry : table->toolKeyEquivalentDatas())
      EXPECT_FALSE(entry->title.empty() || entry->title.starts_with("Tool "))
          << "tool " << entry->associatedToolID << ": " << entry->title;
}

TEST(VectorKeyTable, EntriesFollowTheTableTextSwitch) {
  // The 18 tools that do not depend on a switch. With 13 actions and 20 studio entries they make
  // 51, and tool 229 makes it 52 when table text is allowed.
  const std::vector<std::uint64_t> tools = {1, 3, 234, 146, 124, 138, 0, 31, 30, 33, 139, 35, 144, 7, 8, 9, 122, 123};
  struct Case {
    const char* name;
    bool tableText;
    std::size_t entries;
    bool has229;
  };
  for (const Case& c : {Case{"TableText", true, 52, true}, Case{"NoTableText", false, 51, false}}) {
    SCOPED_TRACE(c.name);
    auto keys = BuildTable<VectorToolsKeyboardAcceleratorPopulator>(c.tableText, false);
    EXPECT_EQ(keys->shortcuts().size(), c.entries);
    auto expected = tools;
    // In the vector table 229 is registered after all the other tools, behind 122 and 123 with
    // which it belongs.
    if (c.has229) expected.push_back(229);
    EXPECT_EQ(Tools(keys->toolKeyEquivalentDatas()), expected);
    EXPECT_EQ(keys->keyForToolID(229) != nullptr, c.has229);
    EXPECT_EQ(Actions(keys->nonToolKeyEquivalentDatasWithActivatedOnly(false)), kVectorActions);
    EXPECT_EQ(keys->nonToolKeyEquivalentDatasWithActivatedOnly(true).size(), 12u) << "SetFillTo50Grey has no key";

    const auto studio = keys->studioKeyEquivalentDatasWithActivatedOnly(false);
    ASSERT_EQ(studio.size(), 20u);
    for (std::size_t i = 1; i < studio.size(); ++i)
      EXPECT_LT(MacShell::localizedStandardCompare(studio[i - 1]->title, studio[i]->title), 0) << studio[i]->title;
    EXPECT_EQ(studio.front()->title, "32-bit Preview");
    EXPECT_EQ(studio.back()->title, "Transform");
  }
}

TEST(RasterKeyTable, EntriesFollowTheTableTextAndTelemetrySwitches) {
  // These 34 tools are followed by 229 if table text is allowed, and then by 7, 8 and 9. With
  // everything on that is 38 tools, 14 actions and 28 studio entries, 80 in all; each switch
  // turned off takes away one entry.
  const std::vector<std::uint64_t> tools = {1,  138, 0,   144, 39,  130, 126, 127, 129, 128, 133, 51,
                                            2,  31,  3,   114, 113, 112, 83,  115, 36,  41,  38,  48,
                                            42, 43,  132, 44,  45,  46,  33,  131, 122, 123};
  struct Case {
    const char* name;
    bool tableText;
    bool gpu;
    std::size_t entries;
    std::size_t studio;
  };
  const Case cases[] = {
      {"AllOn", true, true, 80, 28},
      {"NoTableText", false, true, 79, 28},
      {"NoTelemetry", true, false, 79, 27},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto keys = BuildTable<RasterToolsKeyboardAcceleratorPopulator>(c.tableText, c.gpu);
    EXPECT_EQ(keys->shortcuts().size(), c.entries);
    auto expected = tools;
    // Here 229 is not the last tool: it has to go in before 7, 8 and 9, or the order comparison
    // fails.
    if (c.tableText) expected.push_back(229);
    for (std::uint64_t tool : {7, 8, 9}) expected.push_back(tool);
    EXPECT_EQ(Tools(keys->toolKeyEquivalentDatas()), expected);
    EXPECT_EQ(Actions(keys->nonToolKeyEquivalentDatasWithActivatedOnly(false)), kRasterActions)
        << "the view switches come last, after the studio toggles";
    const auto studio = keys->studioKeyEquivalentDatasWithActivatedOnly(false);
    EXPECT_EQ(studio.size(), c.studio);
    EXPECT_EQ(keys->keyForSelector(Selector::Named("toggleGPUPage")) != nullptr, c.gpu);
    // The table itself is the target of this action, so the work is done by the populator and not
    // by one of the shared command controllers.
    EXPECT_EQ(keys->keyForSelector(Selector::Named("doEditSelectionAsLayer"))->target, keys.get());
  }
}

TEST(RasterKeyTable, EditSelectionDescriptionHasItsOwnComment) {
  ResetShellServices();
  // The same English text is entered under two comments, so the title tells which one was used:
  // "own" for the action's own comment, "shared" for the general one.
  MacShell::Bundle::mainBundle().setStringTable(
      {{"Toggle Edit Selection As Layer [Toggle Edit Selection As Layer]", "own"},
       {"Toggle Edit Selection As Layer [Accelerator key]", "shared"},
       {"Toggle Frequency Layer [Accelerator key]", "frequency"}});
  auto keys = ToolsKeyboardAcceleratorPopulator::Make<RasterToolsKeyboardAcceleratorPopulator>();
  EXPECT_EQ(keys->keyForSelector(Selector::Named("doEditSelectionAsLayer"))->title, "own");
  EXPECT_EQ(keys->keyForSelector(Selector::Named("toggleFrequencySep"))->title, "frequency");
}

TEST(RasterKeyTable, OwnActionsWithoutAViewDoNothing) {
  ResetShellServices();
  auto keys = ToolsKeyboardAcceleratorPopulator::Make<RasterToolsKeyboardAcceleratorPopulator>();
  auto& queue = AspectaController::GetInstance().GetCommandQueue();
  // The queue belongs to a singleton and may still hold commands from an earlier test. It is
  // drained here, and the recorded calls are dropped below, so that both being empty at the end
  // means something.
  while (queue.TakeNext()) {}
  Tessary::RasterBaseTarget::TakeCalls();
  // True says only that the selector is answered. With no document there is no view to act on, so
  // nothing is queued or called.
  EXPECT_TRUE(keys->PerformSelector(Selector::Named("doEditSelectionAsLayer"), keys.get()));
  EXPECT_TRUE(keys->PerformSelector(Selector::Named("toggleFrequencySep"), keys.get()));
  EXPECT_EQ(queue.GetPendingCount(), 0u);
  EXPECT_TRUE(Tessary::RasterBaseTarget::TakeCalls().empty());
}

// A launched shell switched to one mode, with a document open.
class ModeKeys : public LaunchedShell {
protected:
  // Opens the document first and then switches, since keys has to be the table of the mode entered
  // and not that of the start-up mode. What the opening and the switch left in the queue and in
  // the raster calls is thrown away at the end. A failed assertion here returns from this helper
  // only, not from the test.
  void Enter(Tessary::AspectaID mode) {
    document = OpenDocument();
    controller().setupWorkspaceByUID(mode);
    keys = static_cast<ToolsKeyboardAcceleratorPopulator*>(
        controller().currentWorkspace()->keyboardAcceleratorController());
    ASSERT_NE(keys, nullptr);
    while (AspectaController::GetInstance().GetCommandQueue().TakeNext()) {}
    Tessary::RasterBaseTarget::TakeCalls();
  }

  // Presses one key repeatedly, starting from tool 1, and expects the given tools one after the
  // other. A list longer than the group checks that the cycle wraps.
  void ExpectCycle(const char* key, const std::vector<ToolID>& tools) {
    SCOPED_TRACE(key);
    controller().getCurrentView()->setSuitableToolByID(1);
    for (ToolID tool : tools) {
      EXPECT_TRUE(keys->acceptKeyWithModifierMask(key, 0));
      EXPECT_EQ(CurrentToolID(), tool);
    }
  }

  Kernel::Counted<DocumentController> document;
  ToolsKeyboardAcceleratorPopulator* keys = nullptr;
};

TEST_F(ModeKeys, VectorControlUTogglesUnicodeOnTheTextCommands) {
  Enter(Tessary::DraftelAspecta::Id);
  auto* text = MacShell::CommandControllerManager::GetInstance().textCommands();
  text->clearJournal();
  // The modifiers are part of the match: the entry for Control-u does not answer a plain u, and an
  // unmatched key is reported as not accepted.
  EXPECT_FALSE(keys->acceptKeyWithModifierMask("u", 0)) << "u alone has no entry";
  EXPECT_TRUE(keys->acceptKeyWithModifierMask("u", NSControlKeyMask));
  ASSERT_EQ(text->journal().size(), 1u);
  EXPECT_EQ(text->journal().front(), Selector::Named("toggleUnicode:"));
  ExpectCycle("m", {7, 8, 9});
  ExpectCycle("f", {234});
}

TEST_F(ModeKeys, RasterCyclesWrapAndSpecialKeys) {
  Enter(Tessary::ImagraAspecta::Id);
  // The group has five tools, so the sixth press is back at 114.
  ExpectCycle("j", {114, 113, 112, 83, 115, 114});
  ExpectCycle("m", {126, 127, 129, 128});
  ExpectCycle("u", {7, 8, 9});
  // Tool 143 has no entry of its own in the raster list above, yet c ends on it for a document
  // that cannot add artboards. So the number in an entry is not in every case the tool that
  // becomes current.
  document->SetCanAddArtboards(false);
  ExpectCycle("c", {143});
}

TEST_F(ModeKeys, RasterOwnActionsReachTheDocument) {
  Enter(Tessary::ImagraAspecta::Id);
  // Tool 36 is made current first, so that it can be recognised both in the recorded call and as
  // the tool still current after the key.
  controller().getCurrentView()->setSuitableToolByID(36);

  EXPECT_TRUE(keys->acceptKeyWithModifierMask("f", 0)) << "f is the frequency toggle, no tool";
  const auto calls = Tessary::RasterBaseTarget::TakeCalls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].entry, "ToggleFrequencyLayer");
  ASSERT_TRUE(calls[0].tool);
  EXPECT_EQ(calls[0].tool->GetID(), 36u);
  EXPECT_EQ(CurrentToolID(), 36u);

  EXPECT_TRUE(keys->acceptKeyWithModifierMask("q", 0));
  // The action only queues its command. Taking it from the queue here lets the test look at its
  // type, its document and its wait flag without running it.
  auto command = AspectaController::GetInstance().GetCommandQueue().TakeNext();
  ASSERT_TRUE(command);
  EXPECT_NE(dynamic_cast<ToggleEditSelectionAsLayerCommand*>(command.Get()), nullptr);
  EXPECT_EQ(command->GetDocumentController().Get(), document.Get());
  EXPECT_FALSE(command->GetWaitFlag());

  auto* view = MacShell::CommandControllerManager::GetInstance().viewCommands();
  view->clearJournal();
  EXPECT_TRUE(keys->acceptKeyWithModifierMask("`", NSShiftKeyMask | NSCommandKeyMask));
  EXPECT_TRUE(keys->acceptKeyWithModifierMask("x", NSShiftKeyMask));
  // Both keys are compared in one journal, which also fixes the order in which the commands
  // arrived.
  EXPECT_EQ(view->journal(),
            (std::vector<Selector>{Selector::Named("switchToPreviousView"), Selector::Named("swapLineAndFill")}));
}

} // namespace
