/*
 * Runs the context-menu controller's actions and enabling rules against a launched shell with
 * headless pop-ups and modal windows. The action tests prepare a tool and often a selection, send
 * an action by name through PerformSelector, then look at what it left behind: queued commands,
 * shown panels, swatch additions or recorded calls. The rule tests hand menu items to
 * validateMenuItem, directly or through a menu update, and read the answer and the item's hidden
 * state. Several of the inspected objects are shared between tests, so set-up clears them and
 * tests drain the queue between steps.
 */
#include <functional>

#include "ContextMenuFixture.h"
#include "MacShell/ModalWindow.h"
#include "Renderer/FillDescriptor.h"
#include "Tessary/VectorBaseTarget.h"

namespace {

using Kernel::Counted;
using Kernel::MakeCounted;
using MacShell::MenuItem;
using MacShell::Selector;

class ContextActions : public ContextMenus {
protected:
  void SetUp() override {
    ContextMenus::SetUp();
    // Discards calls left by an earlier test, so that a later TakeCalls returns only this test's
    // own. The new presenter below does the same for the count of modal runs.
    Tessary::VectorBaseTarget::TakeCalls();
    MacShell::ModalWindowPresenter::setCurrent(std::make_unique<MacShell::HeadlessModalWindowPresenter>());
  }

  void Perform(const char* action, MacShell::Object* sender = nullptr) {
    // ASSERT_TRUE leaves only this helper, not the test that called it, so a test carries on after
    // an unanswered action and may report further failures. The printed name tells which call was
    // the first.
    ASSERT_TRUE(menus->PerformSelector(Selector::Named(action), sender)) << action;
  }

  static Counted<PictureFrameNode> Frame(int control, SpatialAnchor anchor) {
    auto frame = MakeCounted<PictureFrameNode>();
    frame->SetControl(control);
    frame->SetAnchor(anchor);
    return frame;
  }

  // The cast to a reference throws std::bad_cast once the page has been replaced by one of another
  // class, so call this before such a swap.
  SwatchesPage& Swatches() {
    return dynamic_cast<SwatchesPage&>(*StudioManager::GetInstance().pageWithID(MacShell::SwatchesPage));
  }
};

// ---- Actions.

TEST_F(ContextActions, PictureFrameActionsKeepWhatTheyDoNotChange) {
  OpenWithTool<SelectTool>();
  struct Case {
    const char* action;
    Counted<PictureFrameNode> frame;
    int control;
    SpatialAnchor anchor;
  };
  // Each row starts from a value other than the one its action sets, so a command that merely
  // copied the frame's state would fail. The fit actions change the control and keep the anchor;
  // doAnchorToCentre: does the reverse, so the 1024 of PictureFrameStretchToFit survives while the
  // anchor moves from top left to centre. The expected controls are plain numbers, which pins the
  // values themselves.
  const std::vector<Case> cases = {
      {"doNoneFit:", Frame(PictureFrameScaleToMaxFit, SpatialAnchorTopLeft), 2048, SpatialAnchorTopLeft},
      {"doScaleToMaxFit:", Frame(PictureFrameNoFit, SpatialAnchorBottom), 512, SpatialAnchorBottom},
      {"doScaleToMinFit:", Frame(PictureFrameNoFit, SpatialAnchorRight), 256, SpatialAnchorRight},
      {"doStretchToFit:", Frame(PictureFrameNoFit, SpatialAnchorCentre), 1024, SpatialAnchorCentre},
      {"doAnchorToCentre:", Frame(PictureFrameStretchToFit, SpatialAnchorTopLeft), 1024, SpatialAnchorCentre},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    SelectNodes({c.frame});
    Perform(c.action);
    const auto commands = Drain();
    // Drain emptied the queue after the previous row, so this counts the commands of one action
    // only.
    ASSERT_EQ(commands.size(), 1u);
    auto* command = dynamic_cast<PictureFramePropertiesCommand*>(commands[0].Get());
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->GetControl(), c.control);
    EXPECT_EQ(command->GetAnchor(), c.anchor);
    // The command names its document but carries no selection of its own.
    EXPECT_EQ(command->GetSelection(), nullptr);
    EXPECT_EQ(command->GetDocumentController().Get(), document.Get());
  }
  SelectNodes({MakeCounted<GroupNode>()});
  Perform("doNoneFit:");
  EXPECT_TRUE(Drain().empty()) << "a selection without frames queues nothing";
  // Closing the document takes away the view. These two actions then queue nothing, unlike
  // doConvertToCurves: in the next test, which still queues a command without a document.
  controller().closeDocument(controller().getCurrentDocument());
  Perform("doAnchorToCentre:");
  Perform("doSizeFrameToContent:");
  EXPECT_TRUE(Drain().empty()) << "no view, nothing queued";
}

// The test selects nothing, yet each action in the table must queue exactly one command. A row's
// predicate casts to the expected command class and, in three rows, checks what the command holds:
// clearPreflightComment:, for example, must give a SetPreflightCommentCommand with an empty
// comment, a false flag and no selection.
TEST_F(ContextActions, QueueingActionsMakeTheirCommands) {
  OpenWithTool<SelectTool>();
  struct Case {
    const char* action;
    std::function<bool(AspectaCommand&)> isExpected;
  };
  const std::vector<Case> cases = {
      {"clearPreflightComment:",
       [](AspectaCommand& c) {
         auto* command = dynamic_cast<SetPreflightCommentCommand*>(&c);
         return command && command->GetComment().Bytes().empty() && !command->GetFlag() && !command->GetSelection();
       }},
      {"doConvertToCurves:",
       [](AspectaCommand& c) {
         auto* command = dynamic_cast<ConvertToCurvesCommand*>(&c);
         return command && !command->GetSelection();
       }},
      {"doConvertToPictureFrame:",
       [](AspectaCommand& c) {
         auto* command = dynamic_cast<ConvertToPictureFrameCommand*>(&c);
         return command && command->GetFlag();
       }},
      {"expandFields:", [](AspectaCommand& c) { return dynamic_cast<ExpandFieldGlyphCommand*>(&c) != nullptr; }},
      {"doSizeFrameToContent:",
       [](AspectaCommand& c) { return dynamic_cast<PictureFrameFitToContentCommand*>(&c) != nullptr; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    Perform(c.action);
    const auto commands = Drain();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_TRUE(c.isExpected(*commands[0]));
    EXPECT_EQ(commands[0]->GetDocumentController().Get(), document.Get());
    EXPECT_FALSE(commands[0]->GetWaitFlag());
  }
  // Without a view these are queued for no document; the queue decides what that means.
  controller().closeDocument(controller().getCurrentDocument());
  Perform("doConvertToCurves:");
  const auto commands = Drain();
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0]->GetDocumentController(), nullptr);
}

// Covers actions whose effect is not a queued command, each checked where it leaves its mark.
// Three panels are listed by the application's panel manager in the order they were asked for, the
// preflight comment panel by the current window instead, and openAnchorProperties: runs one modal
// window.
TEST_F(ContextActions, PanelsManagersAndEntryPoints) {
  auto tool = OpenWithTool<SelectTool>();
  Perform("doEditFilterEffects:");
  Perform("doEditTransparency:");
  Perform("openFieldEditor:");
  EXPECT_EQ(ShownPanels(), (std::vector<std::string>{"EffectsSettings", "TransparencyEditor", "FieldEditor"}));

  Perform("setPreflightComment:");
  EXPECT_EQ(controller().getCurrentWindow()->shownPanels(), (std::vector<std::string>{"SetPreflightComment"}));
  Perform("openAnchorProperties:");
  EXPECT_EQ(static_cast<MacShell::HeadlessModalWindowPresenter&>(MacShell::ModalWindowPresenter::current()).runCount(),
            1);
  // Nothing here resets the shared manager's counter, so the test compares with the count taken
  // just before.
  const int styles = StylesManager::defaultManager().requests();
  Perform("doCreateObjectStyle:");
  EXPECT_EQ(StylesManager::defaultManager().requests(), styles + 1);

  Perform("doConvertToTextFrame:");
  auto calls = Tessary::VectorBaseTarget::TakeCalls();
  ASSERT_EQ(calls.size(), 1u);
  // The recorded call must carry the very tool that OpenWithTool made current.
  EXPECT_EQ(calls[0].tool, Counted<Tool>(tool));

  // Both names must be answered, since Perform asserts that, but they queue nothing.
  Perform("pointlessPreflightSubMenuSelector:");
  Perform("doFrameProperties:");
  EXPECT_TRUE(Drain().empty());
  // validateMenuItem still has a rule for this name, as the addToObjects: rows further down show,
  // though the controller does not perform it.
  EXPECT_FALSE(menus->RespondsToSelector(Selector::Named("addToObjects:"))) << "not an action of the controller";
}

TEST_F(ContextActions, SwatchActionsPassFillAndLine) {
  OpenWithTool<SelectTool>();
  SelectNodes({MakeCounted<ShapeNode>()});
  for (const char* action : {"addToSwatchesFromBrushInterface:", "addToSwatchesFromLineStyleInterface:",
                             "addToSwatchesFromBrushAndLine:", "addToSwatchesFromBrushInterfaceAsGlobal:",
                             "addToSwatchesFromLineStyleInterfaceAsGlobal:", "addToSwatchesFromBrushAndLineAsGlobal:"})
    Perform(action);
  // Refers to the page's own list, so these checks are finished before the page is swapped below.
  const auto& additions = Swatches().additions();
  ASSERT_EQ(additions.size(), 6u);
  // The columns are global, hadSelection, fromFill and fromLine. The first three rows are the
  // plain actions and the last three their AsGlobal twins, which are recorded without a selection
  // although the shape stays selected throughout. At index 4 the line-only global action gives
  // {true, false, false, true}.
  const bool expected[6][4] = {{false, true, true, false}, {false, true, false, true}, {false, true, true, true},
                               {true, false, true, false}, {true, false, false, true}, {true, false, true, true}};
  for (std::size_t i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(additions[i].global, expected[i][0]);
    EXPECT_EQ(additions[i].hadSelection, expected[i][1]);
    EXPECT_EQ(additions[i].fromFill, expected[i][2]);
    EXPECT_EQ(additions[i].fromLine, expected[i][3]);
  }
  // Page 12 of another class gets no message.
  StudioManager::GetInstance().setPage(MacShell::SwatchesPage, std::make_unique<StudioPage>(MacShell::SwatchesPage));
  // Perform still requires both actions to be answered when no SwatchesPage is there to receive
  // anything.
  Perform("addToSwatchesFromBrushInterface:");
  Perform("addToSwatchesFromBrushAndLineAsGlobal:");
}

TEST_F(ContextActions, SpellingChangeAndLookUp) {
  OpenWithTool<TextTool>();
  // The correction is taken from the title of the sending item, so this action is given a sender.
  // SetUp cleared the journal, hence exactly one message below.
  MenuItem guess("wold", Selector::Named("doSpellingChange:"), "");
  Perform("doSpellingChange:", &guess);
  auto* spelling = MacShell::CommandControllerManager::GetInstance().spellingCommands();
  ASSERT_EQ(spelling->messages().size(), 1u);
  EXPECT_EQ(spelling->messages()[0].arguments, (std::vector<std::string>{"wold", "NO"}));

  MacShell::DocumentView* view = controller().getCurrentView();
  // The definition is placed relative to the window: x is 130 - 100 = 30 and y is 140 + 12 - 100 =
  // 52. Adding the height gives the lower edge because y grows downwards here.
  controller().getCurrentWindow()->setFrameOrigin({100, 100});
  view->setSelectionScreenRect({{130, 140}, 50, 12});
  MenuItem lookUp("Look Up", Selector::Named("lookupWord:"), "");
  // The text expected below is this object in full, not the item's title.
  lookUp.setRepresentedObject("abcdefghijklmnopqrstuvwxyz");
  Perform("lookupWord:", &lookUp);
  ASSERT_EQ(view->shownDefinitions().size(), 1u);
  EXPECT_EQ(view->shownDefinitions()[0].text, "abcdefghijklmnopqrstuvwxyz");
  EXPECT_EQ(view->shownDefinitions()[0].at, (MacShell::Point{30, 52})) << "the bottom-left of the word's rectangle";
}

// ---- Enabling rules.

TEST_F(ContextActions, EnablingRulesRowByRow) {
  OpenWithTool<SelectTool>();
  auto filled = MakeCounted<ShapeNode>();
  filled->SetBrushFillDescriptor(Renderer::FillDescriptor::CreateSolid(0xFF0000FFu));
  struct Case {
    const char* name;
    const char* action;
    std::function<void(ContextActions&)> setUp;
    bool enabled;
  };
  // Builds a set-up step that runs later, inside the loop. The nodes are therefore captured by
  // value, and the counted handles keep them alive until then.
  auto select = [](std::vector<Counted<Node>> nodes) { return [nodes](ContextActions& t) { t.SelectNodes(nodes); }; };
  // Makes the current tool report that it may not queue commands, which is enough to refuse the
  // actions in the ToolBusy rows.
  auto idle = [](ContextActions& t) { t.controller().getCurrentView()->currentTool()->SetCanEnqueueCommands(false); };
  auto noDocument = [](ContextActions& t) { t.controller().closeDocument(t.controller().getCurrentDocument()); };
  // Selects text and no node, so insertHyperlink: is enabled while addToObjects: is refused.
  auto text = [](ContextActions& t) {
    t.SelectEverywhere({SelectionItem(Counted<Selectable>(MakeCounted<TextSelectable>(Story::Selection())))});
  };
  // Neighbouring rows show what a rule turns on. One shape among the selected nodes is enough for
  // addToShapes:, and a fill alone is enough for the fill-and-line swatch, while the line-only
  // swatch is refused. The global swatch and lookupWord: stay enabled with no document open, and
  // an unknown action is refused.
  const std::vector<Case> cases = {
      {"UnknownAction", "frobnicate:", select({MakeCounted<ShapeNode>()}), false},
      {"StyleWithItems", "doCreateObjectStyle:", select({MakeCounted<GroupNode>()}), true},
      {"StyleEmpty", "doCreateObjectStyle:", select({}), false},
      {"StyleNoDocument", "doCreateObjectStyle:", noDocument, false},
      {"CurvesFromShape", "doConvertToCurves:", select({MakeCounted<ShapeNode>()}), true},
      {"CurvesToolBusy", "doConvertToCurves:",
       [&](ContextActions& t) {
         select({MakeCounted<ShapeNode>()})(t);
         idle(t);
       },
       false},
      {"CurvesFromGroup", "doConvertToCurves:", select({MakeCounted<GroupNode>()}), false},
      {"TextFrameFromShape", "doConvertToTextFrame:", select({MakeCounted<ShapeNode>()}), true},
      {"EffectsToolMayAct", "doEditFilterEffects:", select({}), true},
      {"TransparencyToolBusy", "doEditTransparency:", idle, false},
      {"EffectsNoView", "doEditFilterEffects:", noDocument, false},
      {"ObjectsWithNode", "addToObjects:", select({MakeCounted<GroupNode>()}), true},
      {"ObjectsTextOnly", "addToObjects:", text, false},
      {"ShapesWithShape", "addToShapes:", select({MakeCounted<GroupNode>(), MakeCounted<ShapeNode>()}), true},
      {"ShapesWithoutShape", "addToShapes:", select({MakeCounted<GroupNode>()}), false},
      {"SwatchFillFromFilled", "addToSwatchesFromBrushInterface:", select({filled}), true},
      {"SwatchLineFromFilled", "addToSwatchesFromLineStyleInterface:", select({filled}), false},
      {"SwatchBothFromFilled", "addToSwatchesFromBrushAndLine:", select({filled}), true},
      {"SwatchNotASwatchesPage", "addToSwatchesFromBrushInterface:",
       [&](ContextActions& t) {
         select({filled})(t);
         StudioManager::GetInstance().setPage(MacShell::SwatchesPage,
                                              std::make_unique<StudioPage>(MacShell::SwatchesPage));
       },
       false},
      {"GlobalSwatchNoDocument", "addToSwatchesFromBrushAndLineAsGlobal:", noDocument, true},
      {"LookUpNoDocument", "lookupWord:", noDocument, true},
      {"AnchorTextToolEditing",
       "insertAnchor:", [](ContextActions& t) { t.OpenWithTool<TextTool>()->SetEditingText(true); }, true},
      {"AnchorSelectTool", "insertAnchor:", select({}), false},
      {"HyperlinkWithText", "insertHyperlink:", text, true},
      {"HyperlinkEmpty", "insertHyperlink:", select({}), false},
      {"HyperlinkNoView", "insertHyperlink:", noDocument, false},
      {"SetPreflight", "setPreflightComment:", select({MakeCounted<GroupNode>()}), true},
      {"ClearPreflightUndescribed", "clearPreflightComment:", select({MakeCounted<GroupNode>()}), false},
      {"PreflightNoView", "setPreflightComment:", noDocument, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // This and the next two lines undo what the previous row may have left: a swapped swatches
    // page, a closed document or a tool that may not queue commands. The selection is not reset
    // here, so a row that depends on it must select for itself.
    StudioManager::GetInstance().setPage(MacShell::SwatchesPage, std::make_unique<SwatchesPage>());
    if (!controller().getCurrentDocument()) document = OpenDocument();
    OpenWithTool<SelectTool>();
    // Runs after the common reset, so a row may replace the tool again, as AnchorTextToolEditing
    // does.
    c.setUp(*this);
    MenuItem item("Item", Selector::Named(c.action), "");
    EXPECT_EQ(menus->validateMenuItem(item), c.enabled);
    // None of these rows may hide its item, even when it is refused; hiding has its own tests
    // below.
    EXPECT_FALSE(item.isHidden());
    // Lets go of a document the row closed, because OpenWithTool opens a new one only when this
    // handle is null.
    if (!controller().getCurrentDocument()) document = nullptr;
  }
}

// The same item objects are validated several times, because validation must clear the hidden flag
// as well as set it. A selection without a frame hides the items, while a frame that merely has
// nothing to fit leaves its item visible but refused.
TEST_F(ContextActions, FrameItemsHideWhenTheyDoNotApply) {
  OpenWithTool<SelectTool>();
  auto validate = [this](MenuItem& item) { return menus->validateMenuItem(item); };
  MenuItem maxFit("Scale to Max Fit", Selector::Named("doScaleToMaxFit:"), "");
  MenuItem holder("Frame Properties", Selector::Named("doFrameProperties:"), "");
  MenuItem fitContent("Size Frame to Content", Selector::Named("doSizeFrameToContent:"), "");

  SelectNodes({MakeCounted<ShapeNode>()});
  EXPECT_FALSE(validate(maxFit));
  EXPECT_TRUE(maxFit.isHidden());
  EXPECT_FALSE(validate(fitContent));
  EXPECT_TRUE(fitContent.isHidden());

  auto frame = Frame(PictureFrameNoFit, SpatialAnchorCentre);
  SelectNodes({frame});
  EXPECT_TRUE(validate(maxFit));
  EXPECT_FALSE(maxFit.isHidden()) << "shown again once it applies";
  EXPECT_TRUE(validate(holder));
  EXPECT_FALSE(validate(fitContent)) << "an empty frame has nothing to fit";
  EXPECT_FALSE(fitContent.isHidden()) << "shown but greyed";

  // A child gives the frame content to fit, so the same item becomes enabled without a new
  // selection.
  frame->AddChildBack(0, MakeCounted<ImageNode>());
  EXPECT_TRUE(validate(fitContent));

  controller().closeDocument(controller().getCurrentDocument());
  EXPECT_FALSE(validate(fitContent));
  EXPECT_TRUE(fitContent.isHidden()) << "without a view the frame items are not applicable";
}

// The preflight item follows a switch on the shared AspectaController: off refuses and hides it,
// on brings it back. The switch outlives the test, so it is set back to true here, and the
// fixture's SetUp sets it again before each test.
TEST_F(ContextActions, SwitchHiddenItems) {
  OpenWithTool<SelectTool>();
  SelectNodes({MakeCounted<ShapeNode>()});
  MenuItem preflight("Preflight", Selector::Named("pointlessPreflightSubMenuSelector:"), "");
  EXPECT_TRUE(menus->validateMenuItem(preflight));
  AspectaController::GetInstance().m_preflightSubmenu = false;
  EXPECT_FALSE(menus->validateMenuItem(preflight));
  EXPECT_TRUE(preflight.isHidden());
  AspectaController::GetInstance().m_preflightSubmenu = true;
  EXPECT_TRUE(menus->validateMenuItem(preflight));
  EXPECT_FALSE(preflight.isHidden());

  MenuItem pictureFrame("Convert to Picture Frame", Selector::Named("doConvertToPictureFrame:"), "");
  EXPECT_TRUE(menus->validateMenuItem(pictureFrame)) << "this application allows picture frames";
  EXPECT_FALSE(pictureFrame.isHidden());
}

// The resource's items reach the controller's rules through the framework's validation pass.
TEST_F(ContextActions, ValidationPassOverTheSelectMenu) {
  OpenWithTool<SelectTool>();
  SelectNodes({MakeCounted<GroupNode>()});
  auto menu = menus->selectMenu();
  // Stores the validation results in the items. The checks below read the items, so without this
  // call they would not see the new selection.
  menu->update(nullptr);
  // Dereferences the item it finds, so an action named here has to be present in the select menu.
  auto enabled = [&](const char* action) { return menu->itemWithAction(Selector::Named(action))->isEnabled(); };
  EXPECT_TRUE(enabled("doCreateObjectStyle:"));
  EXPECT_FALSE(enabled("doConvertToCurves:"));
  EXPECT_TRUE(menu->itemWithAction(Selector::Named("doFrameProperties:"))->isHidden());
  EXPECT_TRUE(enabled("addToSwatchesFromBrushAndLineAsGlobal:"));
}

} // namespace
