/*
 * Checks the table that turns key presses into tool changes and actions. The fixture opens a
 * document and fills a small table; a test then sets the current tool, presses keys, and looks at
 * the resulting tool, at whether the key was consumed, and at what the table remembers. For keys
 * shared by several tools the table stores a position per group, which pressing and clicking both
 * update. Further tests edit the shortcuts and send tool notifications. A derived fixture writes
 * real files to disk to try the key that asks for a picture to place.
 */
#include <png.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Aspecta/Nodes.h"
#include "Kernel/Diagnostics.h"
#include "MacShell/NotificationCenter.h"
#include "ShellFixture.h"
#include "keys/ToolsKeyboardAcceleratorPopulator.h"

namespace {

using MacShell::NSCommandKeyMask;
using MacShell::NSShiftKeyMask;
using MacShell::Selector;

// m cycles 7, 8, 9; v is tool 1 alone; b the artboard tool; k the fill tool; l the place tool; x has a tool
// and, registered after it, an action.
class TablePopulator : public ToolsKeyboardAcceleratorPopulator {
public:
  // The order of registration matters. For m it gives the cycling order, and also the text
  // "7,8,9," under which the group's position is stored. For x the action has to come after the
  // tool, because the later entry is expected to win.
  void initialise() override {
    for (std::uint64_t tool : {7, 8, 9}) registerKeyCodeForKeyForToolID('m', tool);
    registerKeyCodeForKeyForToolID('v', 1);
    registerKeyCodeForKeyForToolID('b', 2);
    registerKeyCodeForKeyForToolID('k', 52);
    registerKeyCodeForKeyForToolID('l', 125);
    registerKeyCodeForKeyForToolID('x', 20);
    registerKeyCodeForKeyWithActionWithTargetAndDescription(
        'x', Selector::Named("zoomInDefault:"), MacShell::CommandControllerManager::GetInstance().viewCommands(),
        "Zoom");
  }
  using ToolsKeyboardAcceleratorPopulator::m_vLastCycledDictionary;
};

class KeyEngine : public LaunchedShell {
protected:
  // The table is made last, since registering x asks the command manager of the launched shell for
  // its view commands.
  void SetUp() override {
    LaunchedShell::SetUp();
    document = OpenDocument();
    keys = ToolsKeyboardAcceleratorPopulator::Make<TablePopulator>();
  }
  void TearDown() override {
    // The table goes before the shell is taken down, because it may still be observing the
    // notification centre.
    keys.reset();
    LaunchedShell::TearDown();
  }
  // Needs an open document, because the current view is used without a check.
  void SetTool(ToolID id) { controller().getCurrentView()->setSuitableToolByID(id); }
  // The result says whether the key was consumed, not whether the tool changed: k is consumed even
  // when the document has no fill tool to switch to.
  bool Press(const char* key, std::uint64_t mask = 0) { return keys->acceptKeyWithModifierMask(key, mask); }

  Kernel::Counted<DocumentController> document;
  std::unique_ptr<TablePopulator> keys;
};

TEST_F(KeyEngine, CyclingWalksTheGroupWrapsAndRemembersTheLastChoice) {
  struct Case {
    const char* name;
    ToolID start;
    std::vector<ToolID> expected; // after each press of m
  };
  // From tool 1, outside the group, the presses give 7, 8, 9 and then 7 again. Starting on 9 wraps
  // at once, and starting on 8 goes to 9.
  const Case cases[] = {{"FromUnrelatedTool", 1, {7, 8, 9, 7}}, {"FromLast", 9, {7}}, {"FromMiddle", 8, {9}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new table has no stored position, so each case depends only on its starting tool.
    keys = ToolsKeyboardAcceleratorPopulator::Make<TablePopulator>();
    SetTool(c.start);
    for (ToolID expected : c.expected) {
      EXPECT_TRUE(Press("m"));
      EXPECT_EQ(CurrentToolID(), expected);
    }
  }
  // Pressing m on tool 7 moves to 8 and stores that position. After a change to tool 1, m must
  // return to 8 and not start again at 7.
  keys = ToolsKeyboardAcceleratorPopulator::Make<TablePopulator>();
  SetTool(7);
  Press("m");
  SetTool(1);
  EXPECT_TRUE(Press("m"));
  EXPECT_EQ(CurrentToolID(), 8u) << "the tool last chosen in the group comes back";
}

TEST_F(KeyEngine, ShiftRetryAndTheShiftCyclingSetting) {
  SetTool(1);
  EXPECT_TRUE(Press("m", NSShiftKeyMask)) << "Shift-m has no entry and reaches m's group";
  EXPECT_EQ(CurrentToolID(), 7u);
  EXPECT_FALSE(Press("m", NSShiftKeyMask)) << "default setting: Shift with the current group's key is not consumed";
  EXPECT_EQ(CurrentToolID(), 7u);
  EXPECT_FALSE(Press("q", NSShiftKeyMask));
  EXPECT_FALSE(Press("q"));

  // The setting swaps the two roles inside the current group: plain m is now the press that is not
  // consumed, and Shift-m moves on from 7 to 8.
  MacShell::UserDefaults::standardUserDefaults().setBool(true, "com.corvanehq.Preferences.UseShiftCycleTools");
  EXPECT_FALSE(Press("m"));
  EXPECT_EQ(CurrentToolID(), 7u);
  EXPECT_TRUE(Press("m", NSShiftKeyMask));
  EXPECT_EQ(CurrentToolID(), 8u);
}

TEST_F(KeyEngine, SingleToolKeyOnItsToolRevertsAndStoresNothing) {
  SetTool(5);
  // Tool 5 is the current one when v is pressed, so it is what the second press returns to. A
  // group of one has nothing to cycle through, hence the empty dictionary.
  EXPECT_TRUE(Press("v"));
  EXPECT_EQ(CurrentToolID(), 1u);
  EXPECT_TRUE(Press("v"));
  EXPECT_EQ(CurrentToolID(), 5u) << "back to the tool remembered before";
  EXPECT_TRUE(keys->lastCycledDictionary().empty());
}

TEST_F(KeyEngine, TheLastMatchingEntryWinsWhenItIsAnAction) {
  SetTool(1);
  EXPECT_TRUE(Press("x"));
  // Tool 20 is also registered for x, so an unchanged tool shows that the earlier entry was not
  // carried out along with the action.
  EXPECT_EQ(CurrentToolID(), 1u);
  const auto& journal = MacShell::CommandControllerManager::GetInstance().viewCommands()->journal();
  ASSERT_EQ(journal.size(), 1u);
  EXPECT_EQ(journal.front(), Selector::Named("zoomInDefault:"));
}

TEST_F(KeyEngine, ArtboardToolWithoutArtboardsSelectsTheOtherTool) {
  SetTool(1);
  EXPECT_TRUE(Press("b"));
  EXPECT_EQ(CurrentToolID(), 2u);
  document->SetCanAddArtboards(false);
  // Sets the starting tool again, because this is the tool that the last press of b has to return
  // to.
  SetTool(1);
  EXPECT_TRUE(Press("b"));
  EXPECT_EQ(CurrentToolID(), 143u);
  EXPECT_TRUE(Press("b"));
  EXPECT_EQ(CurrentToolID(), 1u) << "143 already current: back to the remembered tool";
}

TEST_F(KeyEngine, FillToolIsTakenFromTheDocumentOrNothingChanges) {
  SetTool(1);
  EXPECT_TRUE(Press("k"));
  EXPECT_EQ(CurrentToolID(), 1u) << "no fill tool in the document";
  auto fill = Kernel::MakeCounted<FillTool>(52);
  // A tool of another kind is added first, so the search has to pass over it to reach the fill
  // tool.
  document->AddTool(Kernel::MakeCounted<Tool>(3));
  document->AddTool(fill);
  EXPECT_TRUE(Press("k"));
  // Compares the objects and not the tool numbers, since the view must use the document's own fill
  // tool.
  EXPECT_EQ(controller().getCurrentView()->currentTool().Get(), fill.Get());
  EXPECT_TRUE(keys->lastCycledDictionary().empty());
}

TEST_F(KeyEngine, NoViewNoToolChange) {
  controller().closeDocument(controller().getCurrentDocument());
  EXPECT_FALSE(Press("m"));
  EXPECT_TRUE(Press("x")) << "actions need no view";
}

TEST_F(KeyEngine, ActionReceivers) {
  auto* view = MacShell::CommandControllerManager::GetInstance().viewCommands();
  // Fault guarded: a target that does not answer the action used to be sent it anyway.
  keys->registerKeyWithActionWithTargetAndDescription("j", Selector::Named("noSuchAction:"), view, "Nothing");
  EXPECT_FALSE(Press("j"));
  EXPECT_TRUE(view->journal().empty());

  // Without a target the action is offered to whoever answers it. Nobody answers this one, so the
  // key is not consumed, while the next one reaches the application.
  keys->registerKeyWithActionWithTargetAndDescription("u", Selector::Named("noSuchAction:"), nullptr, "Nobody");
  EXPECT_FALSE(Press("u"));

  keys->registerKeyWithActionWithTargetAndDescription("w", Selector::Named("terminate:"), nullptr, "Quit");
  EXPECT_TRUE(Press("w")) << "the application object answers it";
  EXPECT_TRUE(app->isTerminating());
}

TEST_F(KeyEngine, DiagnosticPagesAreRegisteredOnlyWhileTheirDiagnosticsRun) {
  auto* studio = MacShell::CommandControllerManager::GetInstance().studioCommands();
  const std::size_t before = keys->shortcuts().size();
  // Both switches are set explicitly, because they are global and the first half of the test needs
  // them off.
  Kernel::SetGPUTelemetryEnabled(false);
  Kernel::SetTraceEnabled(false);
  keys->registerSelectorWithTargetAndDescription(Selector::Named("toggleGPUPage"), studio, "GPU");
  keys->registerSelectorWithTargetAndDescriptionAndSuperTitle(Selector::Named("toggleDebugPage"), studio, "Debug",
                                                              "Studio");
  // With the diagnostics off the registrations are dropped without a sign, so the same two calls
  // have to be made again once they are on.
  EXPECT_EQ(keys->shortcuts().size(), before);
  Kernel::SetGPUTelemetryEnabled(true);
  Kernel::SetTraceEnabled(true);
  keys->registerSelectorWithTargetAndDescription(Selector::Named("toggleGPUPage"), studio, "GPU");
  keys->registerSelectorWithTargetAndDescriptionAndSuperTitle(Selector::Named("toggleDebugPage"), studio, "Debug",
                                                              "Studio");
  EXPECT_EQ(keys->shortcuts().size(), before + 2);
  Kernel::SetGPUTelemetryEnabled(false);
  Kernel::SetTraceEnabled(false);
}

TEST_F(KeyEngine, ShortcutEditorEdits) {
  auto& commands = MacShell::CommandControllerManager::GetInstance();
  const Selector zoom = Selector::Named("zoomInDefault:");
  EXPECT_FALSE(keys->deactivateKeyCodeForActionWithTarget(zoom, commands.studioCommands())) << "another target";
  EXPECT_TRUE(keys->deactivateKeyCodeForActionWithTarget(zoom, commands.viewCommands()));
  // Deactivating takes the key away but leaves the entry in the table, so it can still be found by
  // its action and given a new key.
  EXPECT_FALSE(keys->keyForSelector(zoom)->hasValidKey());

  const std::size_t before = keys->shortcuts().size();
  keys->changeKeyCodeForActionWithTargetToKeyCodeWithModifierMask(Selector::Named("unbound:"), nullptr, "o", 0);
  EXPECT_EQ(keys->shortcuts().size(), before) << "the action form appends nothing";
  // Unlike the action form, the tool form adds an entry when the tool has none, and makes up a
  // title from its number.
  keys->changeKeyCodeForToolIDToKeyCodeWithModifierMask(77, "o", NSCommandKeyMask);
  ASSERT_EQ(keys->shortcuts().size(), before + 1);
  EXPECT_EQ(keys->shortcuts().back()->title, "Tool 77");
  EXPECT_EQ(keys->shortcuts().back()->modifierMask, NSCommandKeyMask);

  // Tool 1 now shares m with tools 7, 8 and 9, so three entries clash with it. Once tool 7 loses
  // its key, two are left.
  keys->changeKeyCodeForToolIDToKeyCodeWithModifierMask(1, "m", 0);
  const auto clashes = keys->checkDuplicateFor(*keys->keyForToolID(1));
  ASSERT_EQ(clashes.size(), 3u) << "m's three tools, not tool 1 itself";
  EXPECT_EQ(clashes[0]->associatedToolID, 7u);
  keys->deactivateKeyCodeForToolID(7);
  EXPECT_EQ(keys->checkDuplicateFor(*keys->keyForToolID(1)).size(), 2u);
  EXPECT_TRUE(keys->checkDuplicateFor(*keys->keyForToolID(7)).empty()) << "an entry without a key clashes with nothing";
}

TEST_F(KeyEngine, ClickedToolsAreRememberedWhileActive) {
  auto& centre = MacShell::NotificationCenter::defaultCenter();
  const char* clicked = "com.corvanehq.toolui.toolclicked";
  MacShell::Number eight(8), one(1);
  centre.postNotificationName(clicked, &eight);
  EXPECT_TRUE(keys->lastCycledDictionary().empty()) << "not active yet";

  keys->willAddToActiveAspecta();
  centre.postNotificationName(clicked, &eight);
  centre.postNotificationName(clicked, &one);
  // Fault guarded: a notification without a number used to be read as tool 0.
  MacShell::MenuItem notANumber("x", Selector(), "");
  centre.postNotificationName(clicked, &notANumber);
  centre.postNotificationName(clicked, nullptr);
  // The values are positions within the group, not tool numbers: 8 is second in its group, so 1,
  // and tool 1 is alone in its own, so 0. A click on a single tool is stored, although a key press
  // on one is not.
  EXPECT_EQ(keys->lastCycledDictionary(), (std::map<std::string, std::uint64_t>{{"7,8,9,", 1}, {"1,", 0}}));
  SetTool(1);
  EXPECT_TRUE(Press("m"));
  EXPECT_EQ(CurrentToolID(), 8u);

  keys->willRemoveFromActiveAspecta();
  MacShell::Number nine(9);
  centre.postNotificationName(clicked, &nine);
  // The click on 9 would have stored 2, so the old value shows that the table no longer listens.
  EXPECT_EQ(keys->lastCycledDictionary().at("7,8,9,"), 1u);

  // A table destroyed while active stops observing.
  const std::size_t observers = centre.observerCount();
  keys->willAddToActiveAspecta();
  keys.reset();
  EXPECT_EQ(centre.observerCount(), observers);
  centre.postNotificationName(clicked, &nine);
}

TEST_F(KeyEngine, StoredCyclingPositionIsCheckedAgainstTheGroup) {
  // Fault guarded: a stored position outside the group indexed past its end.
  for (std::uint64_t stored : {std::uint64_t(3), std::uint64_t(7), std::uint64_t(0x80000000)}) {
    keys->m_vLastCycledDictionary["7,8,9,"] = stored;
    SetTool(1);
    EXPECT_TRUE(Press("m"));
    EXPECT_EQ(CurrentToolID(), 7u) << stored;
  }
}

class PlaceFile : public KeyEngine {
protected:
  void SetUp() override {
    KeyEngine::SetUp();
    // The process number in the name keeps test runs going on at the same time out of each other's
    // folder.
    folder = std::filesystem::temp_directory_path() / ("folian-place-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    png = (folder / "picture.png").string();
    // The structure has to be zeroed and given its version before libpng accepts it.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = 2;
    image.height = 3;
    image.format = PNG_FORMAT_RGBA;
    // Four bytes for each of the 2 by 3 pixels, 24 in all. The sides differ so that a swap of
    // width and height would be noticed.
    std::vector<std::uint8_t> pixels(2 * 3 * 4, 0x80);
    ASSERT_TRUE(png_image_write_to_file(&image, png.c_str(), 0, pixels.data(), 0, nullptr));
    // The name ends in png but the content is text, so the file can only be refused by reading it
    // and not by its extension.
    text = (folder / "notes.png").string();
    std::ofstream(text) << "not a picture";
    // The tool is made here but not added to the document; each test decides whether the document
    // has it.
    place = Kernel::MakeCounted<PlaceTool>(125);
    SetTool(1);
  }
  void TearDown() override {
    std::filesystem::remove_all(folder);
    KeyEngine::TearDown();
  }

  std::filesystem::path folder;
  std::string png, text;
  Kernel::Counted<PlaceTool> place;
};

TEST_F(PlaceFile, ChosenPictureGoesToThePlaceTool) {
  document->AddTool(place);
  // The answer has to be scripted before the key is pressed, because the panel is opened and
  // answered during the press.
  Panels().scriptAnswers({{MacShell::NSModalResponseOK, png}});
  EXPECT_TRUE(Press("l"));
  ASSERT_EQ(Panels().shown().size(), 1u);
  EXPECT_EQ(Panels().shown()[0].allowedFileTypes, std::vector<std::string>{"png"});
  EXPECT_FALSE(Panels().shown()[0].canChooseDirectories);
  EXPECT_FALSE(Panels().shown()[0].allowsMultipleSelection);
  EXPECT_EQ(controller().getCurrentView()->currentTool().Get(), place.Get());
  const auto* image = dynamic_cast<const ImageNode*>(place->GetObject().Get());
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->GetImagePixels()->GetWidth(), 2);
  EXPECT_EQ(image->GetImagePixels()->GetHeight(), 3);
}

TEST_F(PlaceFile, NothingHappensWithoutAChoiceAPictureOrAPlaceTool) {
  struct Case {
    const char* name;
    int response;
    std::string path;
    bool placeTool;
  };
  // Each case spoils one condition and leaves the rest in order. The cancelled one, for example,
  // still names a good picture, so only the response can stop it.
  const Case cases[] = {{"Cancelled", MacShell::NSModalResponseCancel, png, true},
                        {"NotAPicture", MacShell::NSModalResponseOK, text, true},
                        {"Folder", MacShell::NSModalResponseOK, folder.string(), true},
                        {"Missing", MacShell::NSModalResponseOK, (folder / "gone.png").string(), true},
                        {"NoPlaceTool", MacShell::NSModalResponseOK, png, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new document for each case, so that the place tool added for an earlier one is not found
    // in the last case, which must do without it.
    document = OpenDocument();
    if (c.placeTool) document->AddTool(place);
    SetTool(1);
    Panels().scriptAnswers({{c.response, c.path}});
    EXPECT_TRUE(Press("l"));
    EXPECT_EQ(CurrentToolID(), 1u);
    // The same place tool serves all the cases, so it must still be empty after each of them.
    EXPECT_FALSE(place->GetObject());
  }
}

} // namespace
