/*
 * Checks the raster menu controller from two sides: what validation answers for an action in a
 * given document state, and what performing the action then causes. The fixture launches the
 * shell, owns a menu controller and opens documents whose format, selection, tool list and tool
 * checks a test can adjust. Effects show up as calls recorded by RasterBaseTarget, as commands
 * waiting in the AspectaController queue, or as a new current tool in the view. The recorded calls
 * and the queue are process-wide and are emptied by reading, so the tests read them in step with
 * the actions they perform.
 */
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Aspecta/RasterDocument.h"
#include "Aspecta/RasterTools.h"
#include "MacShell/MenuResource.h"
#include "menus/MenuBarRasterController.h"
#include "ShellFixture.h"
#include "Tessary/Aspecta.h"

namespace {

using MacShell::MenuItem;
using MacShell::Selector;
using Tessary::RasterBaseTarget;

// Fixture with a menu controller of its own, apart from the one a loaded menu resource supplies.
// Until Open() runs there is no current view, and several tests use that state first.
class RasterMenu : public LaunchedShell {
public:
  // The base launch comes first, so that anything it records or queues is thrown away here
  // together with the leftovers of earlier tests. The tests compare exact counts and would
  // otherwise see foreign entries.
  void SetUp() override {
    LaunchedShell::SetUp();
    RasterBaseTarget::ClearToolChecks();
    RasterBaseTarget::TakeCalls();
    DrainQueue();
    separator = MenuItem::separatorItem();
    // Makes by hand the connection that the menu resource makes in the application. The fixture
    // keeps a shared pointer so that a test can see the separator being hidden and shown by the
    // validation of repeat:.
    menu.SetOutlet("m_secretSeparator", separator);
  }
  // Tool checks are static and would outlive the fixture, so they are removed before the shell
  // quits.
  void TearDown() override {
    RasterBaseTarget::ClearToolChecks();
    LaunchedShell::TearDown();
  }

  // Opens a raster document whose view's tool is a plain tool 1.
  void Open() {
    document = OpenDocument();
    // flatten: is refused without a current spread, so the document gets an empty one.
    document->SetCurrentSpread(Kernel::MakeCounted<SpreadNode>());
    controller().getCurrentView()->setSuitableToolByID(1);
  }

  MenuItem Item(const char* action) { return MenuItem("Item", Selector::Named(action), ""); }
  // Takes the item by reference because validation also writes to it: title, state and hidden flag
  // can all change. The overload below is for tests that need the answer alone and drops the item.
  bool Validate(MenuItem& item) { return menu.validateMenuItem(item); }
  bool Validate(const char* action) {
    MenuItem item = Item(action);
    return Validate(item);
  }
  // Success means that the controller knows the selector, not that anything happened: an action
  // that does nothing for lack of a view still passes. A failed ASSERT leaves only this helper,
  // and the test goes on.
  void Perform(const char* action) { ASSERT_TRUE(menu.PerformSelector(Selector::Named(action), nullptr)) << action; }

  // Takes commands until the queue returns null, oldest first, so an index in the result matches
  // the order of the Perform calls. The commands are not run, so the document stays as it was.
  std::vector<Kernel::Counted<AspectaCommand>> DrainQueue() {
    std::vector<Kernel::Counted<AspectaCommand>> commands;
    while (auto next = AspectaController::GetInstance().GetCommandQueue().TakeNext()) commands.push_back(next);
    return commands;
  }

  // Replaces the whole selection, so nodes from an earlier call are no longer selected.
  void Select(std::vector<Kernel::Counted<Node>> nodes) {
    document->SetSelection(Kernel::MakeCounted<Selection>(nodes));
  }

public:
  // Public because the set-up functions in the rule table reach the fixture through a RasterMenu
  // reference. The inherited controller() is protected and can't be called that way from a test
  // body.
  MacShell::DocumentView* View() { return controller().getCurrentView(); }

  MenuBarRasterController menu;
  std::shared_ptr<MenuItem> separator;
  // Null until a document is opened. The rule table puts a new document here for every row.
  Kernel::Counted<DocumentController> document;
};

TEST_F(RasterMenu, WithoutAViewEveryRuleRefusesAndOthersGoToTheBase) {
  for (const char* action : {"addRasterLayer:", "refineSelection:", "editLiveProjection:", "saveWithHistory:",
                             "gaussianBlur:", "fade:", "repeat:", "flatten:", "addLevelsAdjustmentRasterLayer:",
                             "addLiquifyFilterRasterLayer:", "addMedianBlurFilterRasterLayer:"})
    EXPECT_FALSE(Validate(action)) << action;
  EXPECT_TRUE(Validate("mergeVisible:")) << "no rule: the base class answers";
}

// Each row gives a state, an action and the expected answer. Where two conditions could explain an
// answer, the row fixes one of them so that only the other can decide.
TEST_F(RasterMenu, RulesRowByRow) {
  Open();
  struct Case {
    const char* name;
    const char* action;
    // Receives the fixture when the row runs, not when the table is built, and so acts on the
    // document opened for that row.
    std::function<void(RasterMenu&)> setUp;
    bool enabled;
  };
  // Builds a set-up step. The value is captured by copy because the parameter is gone by the time
  // the row runs.
  auto format = [](Raster::Format f) { return [f](RasterMenu& t) { t.document->SetFormat(f); }; };
  // Replaces one named tool check by a fixed answer, whatever its arguments. Only the pointer to
  // the name is captured, so pass a string literal.
  auto check = [](const char* name, bool answer) {
    return
        [name, answer](RasterMenu&) { RasterBaseTarget::SetToolCheck(name, [answer](const auto&) { return answer; }); };
  };
  auto pixels = [](bool any) {
    // The flag is inverted: pixels(true) clears "select none", and pixels(false) sets it.
    return [any](RasterMenu& t) { t.document->GetRasterSelection()->SetSelectNone(!any); };
  };
  // Leaves the document alone and makes the view refuse new commands.
  auto busy = [](RasterMenu& t) { t.View()->setCanEnqueueCommands(false); };
  auto none = [](RasterMenu&) {};
  const std::vector<Case> cases = {
      {"LayerWhenQueueOpen", "addGroupLayer:", none, true},
      {"LayerWhenBusy", "addRasterLayer:", busy, false},
      {"AdjustmentWhenBusy", "addCurvesAdjustmentRasterLayer:", busy, false},
      {"RefineWithoutPixels", "featherSelection:", pixels(false), false},
      {"RefineWithPixels", "featherSelection:", pixels(true), true},
      {"RefineWithPixelsBusy", "smoothSelection:",
       [&](RasterMenu& t) {
         // With pixels selected, the busy view is the only reason left to refuse.
         pixels(true)(t);
         busy(t);
       },
       false},
      {"EditProjection", "editLiveProjection:", check("CanEditLiveProjection", false), false},
      {"AddProjection", "convertToPerspective:", check("CanAddLiveProjection", false), false},
      {"SampledColourWithoutRaster", "selectSampledColour:", none, false},
      {"SampledColourWithRaster", "selectSampledColour:",
       [](RasterMenu& t) {
         // The raster node comes second, so a rule that looked only at the first selected node
         // would fail here.
         t.Select({Kernel::MakeCounted<GroupNode>(), Kernel::MakeCounted<RasterNode>()});
       },
       true},
      {"MedianLayerFloat", "addMedianBlurFilterRasterLayer:", format(Raster::Format::RGBAF), false},
      {"MedianLayerEightBitGoesToBase", "addMedianBlurFilterRasterLayer:",
       [&](RasterMenu& t) {
         // The filter check says no and the item is still enabled, which shows that the layer
         // action doesn't consult it. The medianBlur: row further down has the same set-up and is
         // refused.
         format(Raster::Format::RGBA8)(t);
         check("CanApplyFilter", false)(t);
       },
       true},
      {"MedianFloat", "medianBlur:", format(Raster::Format::RGBAF), false},
      {"MedianEightBitFollowsFilterTest", "medianBlur:",
       [&](RasterMenu& t) {
         format(Raster::Format::RGBA8)(t);
         check("CanApplyFilter", false)(t);
       },
       false},
      {"FftWhileRecording", "fftDenoise:", [](RasterMenu& t) { t.document->SetRecordingMacro(true); }, false},
      {"FftNotRecording", "fftDenoise:", none, true},
      {"FrequencyWithOrphans", "frequencySeparation:",
       [](RasterMenu& t) {
         // The selection holds no nodes; the orphan flag alone has to cause the refusal.
         auto selection = Kernel::MakeCounted<Selection>();
         selection->SetContainsOrphanedNodes(true);
         t.document->SetSelection(selection);
       },
       false},
      {"ChromaticFollowsItsOwnTest", "chromaticAberration:", check("CanChromaticAberration", false), false},
      {"InvertFollowsItsOwnTest", "invert:",
       [&](RasterMenu& t) {
         // The two checks disagree, so the item is enabled only if invert: asks CanInvert and
         // ignores CanApplyFilter.
         check("CanApplyFilter", false)(t);
         check("CanInvert", true)(t);
       },
       true},
      {"DefringeCMYK", "defringe:", format(Raster::Format::CMYKA8), false},
      {"DefringeIntensity16", "defringe:", format(Raster::Format::IA16), false},
      {"DefringeRGBA16", "defringe:", format(Raster::Format::RGBA16), true},
      {"RemoveVignetteCMYK", "removeVignette:", format(Raster::Format::CMYKA8), false},
      {"AstroIntensity", "removeAstroBackground:", format(Raster::Format::IA8), false},
      {"AstroLab", "removeAstroBackground:", format(Raster::Format::LabA16), false},
      {"AstroFloat", "removeAstroBackground:", format(Raster::Format::RGBAF), true},
      {"MergeDown", "mergeDown:", check("CanMergeDown", false), false},
      {"MergeSelected", "mergeSelected:", none, true},
      {"FlattenEmptyList", "flatten:", none, true},
      {"FlattenBlocked", "flatten:",
       [](RasterMenu& t) {
         // A single child in the blocking list is enough to refuse. The FlattenEmptyList row is
         // the counterpart, with a spread that has no children.
         t.document->GetCurrentSpread()->AddChildBack(DocumentController::kFlattenBlockingList,
                                                      Kernel::MakeCounted<GroupNode>());
       },
       false},
      {"FlattenWithoutSpread", "flatten:", [](RasterMenu& t) { t.document->SetCurrentSpread(nullptr); }, false},
      {"MergeVisibleHasNoRule", "mergeVisible:", format(Raster::Format::RGBAF), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new document and view for each row, since a busy view, a format or a missing spread would
    // otherwise carry over into the next one.
    document = OpenDocument();
    document->SetCurrentSpread(Kernel::MakeCounted<SpreadNode>());
    controller().getCurrentView()->setSuitableToolByID(1);
    // Has to come before the row's set-up, which may install checks of its own; the other way
    // round they would be wiped.
    RasterBaseTarget::ClearToolChecks();
    c.setUp(*this);
    EXPECT_EQ(Validate(c.action), c.enabled);
  }
}

// The setting never disables the item; it only decides the check mark.
TEST_F(RasterMenu, SaveWithHistoryShowsTheSetting) {
  Open();
  for (bool save : {true, false}) {
    document->SetSaveHistory(save);
    // A new item for each round, so the state read below can't be left over from the round before.
    MenuItem item = Item("saveWithHistory:");
    EXPECT_TRUE(Validate(item));
    EXPECT_EQ(item.state(), save ? MacShell::NSOnState : MacShell::NSOffState);
  }
}

// Follows one fade item and one repeat item through changing document states. The order matters:
// the raster selected for the fade part is still selected when repeat: is first enabled.
TEST_F(RasterMenu, FadeAndRepeatRetitle) {
  Open();
  auto raster = Kernel::MakeCounted<RasterNode>();
  MenuItem fade = Item("fade:");
  EXPECT_FALSE(Validate(fade));
  // The item was created with the title "Item", so validation writes the plain title even when it
  // refuses.
  EXPECT_EQ(fade.title(), "Fade\u2026");
  Select({raster});
  // The step is recorded for the same raster node that is selected, and its name becomes part of
  // the title.
  document->GetDocumentHistory()->SetLastStep(Kernel::Counted<MutableRasterInterface>(raster),
                                              Kernel::StringUtf8("Gaussian Blur"));
  EXPECT_TRUE(Validate(fade));
  EXPECT_EQ(fade.title(), "Fade Gaussian Blur\u2026");

  MenuItem repeat = Item("repeat:");
  EXPECT_FALSE(Validate(repeat));
  // With nothing to repeat, the item and its separator disappear together, so no stray line is
  // left in the menu.
  EXPECT_TRUE(repeat.isHidden());
  EXPECT_TRUE(separator->isHidden());
  document->SetLastRepeatableCommand(Kernel::MakeCounted<DocumentCommand>(
      Kernel::LocalisedString::CreateFakeFromString(Kernel::StringUtf8("Unsharp Mask"))));
  EXPECT_TRUE(Validate(repeat));
  EXPECT_FALSE(repeat.isHidden());
  EXPECT_FALSE(separator->isHidden());
  EXPECT_EQ(repeat.title(), "Repeat Unsharp Mask");
  // Only a group is selected now, while the repeatable command is still there. Visibility follows
  // the command; being enabled also needs a raster node in the selection.
  Select({Kernel::MakeCounted<GroupNode>()});
  EXPECT_FALSE(Validate(repeat)) << "nothing raster selected";
  EXPECT_FALSE(repeat.isHidden()) << "the item stays shown";
}

// Without a view, these actions are still forwarded, with an empty tool. editLiveProjection: is
// the exception and records nothing until a view exists.
TEST_F(RasterMenu, ForwardingPassesTheCurrentTool) {
  struct Case {
    const char* action;
    const char* entry;
  };
  // The entry names can't be derived from the action names: addDenoiseFilterRasterLayer:, for
  // example, ends up in a noise reduction entry.
  const Case cases[] = {{"addRasterLayer:", "EnqueueAddRasterNodeWithTool"},
                        {"addDenoiseFilterRasterLayer:", "EnqueueAddNoiseReductionFilterRasterNodeWithTool"},
                        {"reselect:", "EnqueueRasterReselectWithTool"},
                        {"edgeDetect:", "DetectEdges"},
                        {"convertFrom360:", "EnqueueRemoveProjection"},
                        {"saveSelectionAsSpare:", "SaveSelectionAsSpareChannel"}};
  for (const Case& c : cases) {
    Perform(c.action);
    auto calls = RasterBaseTarget::TakeCalls();
    // Stops the test on a wrong count, because the next lines index the first call.
    ASSERT_EQ(calls.size(), 1u) << c.action;
    EXPECT_EQ(calls[0].entry, c.entry);
    EXPECT_FALSE(calls[0].tool) << "no view: an empty tool";
  }
  Perform("editLiveProjection:");
  EXPECT_TRUE(RasterBaseTarget::TakeCalls().empty()) << "needs a view";

  Open();
  Perform("editLiveProjection:");
  Perform("addLiquifyFilterRasterLayer:");
  auto calls = RasterBaseTarget::TakeCalls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].entry, "EditLiveProjection");
  EXPECT_EQ(calls[1].entry, "EnqueueAddLiquifyFilterRasterNodeWithTool");
  ASSERT_TRUE(calls[1].tool);
  // Tool 1 is the one that Open() made current.
  EXPECT_EQ(calls[1].tool->GetID(), 1u);
}

// Adds nothing to its base; it exists so that a search by exact class and a search that accepts
// derived classes give different results.
class DerivedGaussian : public GaussianTool {
public:
  using GaussianTool::GaussianTool;
};

TEST_F(RasterMenu, ToolSwitchingFindsTheFirstToolOfTheClass) {
  Perform("gaussianBlur:"); // no view: nothing
  Open();
  auto first = Kernel::MakeCounted<DerivedGaussian>(300);
  // A null entry at the point where the list is extended: the search has to step over it to reach
  // the tools behind.
  document->AddTool(nullptr);
  document->AddTool(Kernel::MakeCounted<MedianTool>(301));
  document->AddTool(first);
  document->AddTool(Kernel::MakeCounted<GaussianTool>(302));
  document->AddTool(Kernel::MakeCounted<NoiseReductionTool>(303));
  document->AddTool(Kernel::MakeCounted<RasterFadeRewindTool>(304));
  // The second pass starts with tool 300 already current. It must stay there and not move on to
  // 302, the next match.
  for (int i = 0; i < 2; ++i) {
    Perform("gaussianBlur:");
    EXPECT_EQ(CurrentToolID(), 300u) << "a derived class matches; the first in the list wins";
  }
  Perform("denoise:");
  EXPECT_EQ(CurrentToolID(), 303u);
  Perform("fade:");
  EXPECT_EQ(CurrentToolID(), 304u);
  Perform("clarity:");
  EXPECT_EQ(CurrentToolID(), 304u) << "no such tool: the view keeps its tool";

  // This tool starts in mask mode. The action both selects it and switches that mode off, so the
  // mode is checked before and after.
  auto refine = Kernel::MakeCounted<RefineSelectionTool>(305);
  document->AddTool(refine);
  EXPECT_TRUE(refine->IsRefiningMask());
  Perform("refineSelection:");
  EXPECT_EQ(CurrentToolID(), 305u);
  EXPECT_FALSE(refine->IsRefiningMask());
}

TEST_F(RasterMenu, DocumentCommandsAreQueuedForTheViewsDocument) {
  Perform("fillPrimary:"); // no view: queued without a document
  Perform("repeat:");      // no view: nothing
  auto queued = DrainQueue();
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_FALSE(queued[0]->GetDocumentController());

  Open();
  Perform("fillPrimary:");
  Perform("fillSecondary:");
  Perform("flatten:");
  Perform("addScope:");
  Perform("showAllText:");
  Perform("hideAllText:");
  Perform("repeat:"); // nothing repeatable yet
  // From here on repeat: has something to queue. The command is built without a document, yet the
  // queued one must carry the view's document like the others.
  document->SetLastRepeatableCommand(Kernel::MakeCounted<DocumentCommand>());
  Perform("repeat:");
  queued = DrainQueue();
  // Eight actions were performed and the first repeat: queued nothing, which leaves seven: two
  // fills, flatten, scope, two text commands and the second repeat:.
  ASSERT_EQ(queued.size(), 7u);
  for (const auto& command : queued) {
    EXPECT_EQ(command->GetDocumentController().Get(), document.Get());
    EXPECT_FALSE(command->GetWaitFlag());
  }
  // Gives null for any other command class. The raw pointer stays valid as long as the queued list
  // holds the command.
  auto fill = [](const Kernel::Counted<AspectaCommand>& c) { return dynamic_cast<RasterFillCommand*>(c.Get()); };
  ASSERT_TRUE(fill(queued[0]) && fill(queued[1]));
  EXPECT_EQ(fill(queued[0])->GetMode(), 1);
  EXPECT_EQ(fill(queued[1])->GetMode(), 2);
  for (int i : {0, 1}) {
    EXPECT_FALSE(fill(queued[i])->GetColour()) << "the mode's own colour, not a given one";
    EXPECT_EQ(fill(queued[i])->GetOpacity(), 1.0);
    EXPECT_EQ(fill(queued[i])->GetBlendMode(), 0);
  }
  EXPECT_NE(dynamic_cast<FlattenCommand*>(queued[2].Get()), nullptr);
  // The indexes follow the order of the Perform calls, so adding an action above shifts the ones
  // used from here on.
  auto* scope = dynamic_cast<AddChildNodesCommand*>(queued[3].Get());
  ASSERT_NE(scope, nullptr);
  ASSERT_EQ(scope->GetNodes().size(), 1u);
  EXPECT_NE(dynamic_cast<SelectionGroupNode*>(scope->GetNodes()[0].Get()), nullptr);
  EXPECT_TRUE(scope->GetSelect());
  EXPECT_EQ(scope->GetChildList(), 0);
  EXPECT_FALSE(scope->GetPlacement().keepPosition);
  EXPECT_TRUE(scope->GetPlacement().undoable);
  EXPECT_FALSE(scope->GetPlacement().fitToView);
  EXPECT_FALSE(scope->GetClip());
  EXPECT_FALSE(scope->GetTarget());
  EXPECT_EQ(scope->GetInsertionMode(), 6);
  EXPECT_EQ(scope->GetInsertionIndex(), 0);
  EXPECT_FALSE(scope->GetDeferred());
  EXPECT_TRUE(scope->m_makeScope);
  auto* showText = dynamic_cast<ShowAllTextCommand*>(queued[4].Get());
  auto* hideText = dynamic_cast<ShowAllTextCommand*>(queued[5].Get());
  ASSERT_TRUE(showText && hideText);
  EXPECT_TRUE(showText->GetShow());
  EXPECT_FALSE(hideText->GetShow());
  EXPECT_NE(dynamic_cast<DocumentCommand*>(queued[6].Get()), nullptr);
}

// Turning the setting off queues a command at once. Turning it on asks first and queues only after
// "Yes".
TEST_F(RasterMenu, SaveWithHistoryAsksOnlyToTurnOn) {
  Open();
  struct Case {
    const char* name;
    bool saving;
    int answer;
    std::size_t alerts;
    // Empty means that no command is expected; a value is what the queued command must carry.
    std::optional<bool> queued;
  };
  const Case cases[] = {
      {"TurnOffAtOnce", true, 1, 0, false}, {"Yes", false, 1, 1, true}, {"No", false, 0, 1, std::nullopt}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Alerts().clear();
    // In the first row no alert appears, so this answer goes unused.
    Alerts().scriptAnswers({c.answer});
    // Set anew in each row, because the queued command is only drained and never changes the
    // document.
    document->SetSaveHistory(c.saving);
    Perform("saveWithHistory:");
    ASSERT_EQ(Alerts().shown().size(), c.alerts);
    if (c.alerts) {
      EXPECT_EQ(Alerts().shown()[0].title, "Saving With History");
      EXPECT_EQ(Alerts().shown()[0].defaultButton, "Yes");
      EXPECT_EQ(Alerts().shown()[0].alternateButton, "No");
      EXPECT_NE(Alerts().shown()[0].message.find("\r\n\r\nDo you still want to enable \"Save With History\"?"),
                std::string::npos);
    }
    auto queued = DrainQueue();
    // Tests whether a value is present, not the value itself: the first row holds false and still
    // expects one command.
    ASSERT_EQ(queued.size(), c.queued ? 1u : 0u);
    if (c.queued) {
      auto* save = dynamic_cast<SetSaveHistoryCommand*>(queued[0].Get());
      ASSERT_NE(save, nullptr);
      EXPECT_EQ(save->GetSave(), *c.queued);
    }
  }
}

TEST_F(RasterMenu, SelectionFilesAndFocalPoint) {
  Perform("saveSelection:");
  EXPECT_TRUE(Panels().shown().empty()) << "no view: no panel";
  Open();
  // The focal point action selects the tool with ID 5, so the document needs one in its list.
  document->AddTool(Kernel::MakeCounted<Tool>(5));
  Perform("setTransformFocalPoint:");
  EXPECT_EQ(CurrentToolID(), 5u);

  // Answers are used in order: the first save is accepted, the second cancelled, the load
  // accepted. The cancelled one carries a path too, which must not be used.
  Panels().scriptAnswers({{1, "/tmp/a.tsselection"}, {0, "/tmp/ignored"}, {1, "/tmp/b.tsselection"}});
  Perform("saveSelection:");
  Perform("saveSelection:");
  Perform("loadSelection:");
  ASSERT_EQ(Panels().shown().size(), 3u);
  for (const auto& panel : Panels().shown()) EXPECT_EQ(panel.allowedFileTypes, std::vector<std::string>{"tsselection"});
  EXPECT_FALSE(Panels().shown()[2].allowsMultipleSelection);
  EXPECT_FALSE(Panels().shown()[2].canChooseDirectories);
  auto calls = RasterBaseTarget::TakeCalls();
  ASSERT_EQ(calls.size(), 2u) << "a cancelled panel does nothing";
  EXPECT_EQ(calls[0].entry, "SaveSelectionAsFile");
  EXPECT_EQ(calls[0].argument, "/tmp/a.tsselection");
  EXPECT_EQ(calls[1].entry, "LoadSelectionFromFile");
  EXPECT_EQ(calls[1].argument, "/tmp/b.tsselection");
  ASSERT_TRUE(calls[1].tool);
  // The tool is 5 and no longer 1, because setTransformFocalPoint: changed it earlier in this
  // test.
  EXPECT_EQ(calls[1].tool->GetID(), 5u);
}

// Uses the objects built from the menu resource instead of the fixture's own controller and
// separator, and so covers the connection that SetUp makes by hand.
TEST_F(RasterMenu, ResourceConnectsTheSecretSeparator) {
  auto resource = MacShell::MenuResource::Load("MainMenuRaster");
  ASSERT_TRUE(resource);
  auto* raster = dynamic_cast<MenuBarRasterController*>(resource->objectWithId("raster"));
  ASSERT_NE(raster, nullptr);
  ASSERT_NE(raster->secretSeparator(), nullptr);
  EXPECT_TRUE(raster->secretSeparator()->isSeparatorItem());
  MenuItem* repeat = resource->mainMenu()->itemWithAction(Selector::Named("repeat:"));
  ASSERT_NE(repeat, nullptr);
  // The item has to point at the same controller that holds the separator; otherwise validating
  // repeat: would not reach the separator of this menu.
  EXPECT_EQ(repeat->target(), raster);
}

} // namespace
