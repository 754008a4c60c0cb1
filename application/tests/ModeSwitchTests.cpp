/*
 * Checks how the shared command controller switches between modes and how it sets up the menu
 * items for them. A test sends an action by its selector and then reads the current workspace, the
 * alerts shown and the log. This application has only the layout, vector and raster modes, so for
 * the other modes a log line about a missing mode is the proof that a switch got past its guards.
 * Reading the log uses up its lines, so each check covers what was logged since the one before.
 */
#include <memory>
#include <string>

#include "app/CommonSharedCommandController.h"
#include "modes/LayoutWorkspace.h"
#include "MacShell/Menu.h"
#include "modes/RasterWorkspace.h"
#include "ShellFixture.h"
#include "Tessary/Application.h"
#include "modes/VectorWorkspace.h"

namespace {

using MacShell::Selector;

// A layout mode that may not be stopped now.
class BusyLayoutWorkspace : public LayoutWorkspace {
public:
  // This alone makes the plain switches refuse, while the conditional switch does not look at it.
  bool canShutdown() const override { return false; }
};

// Switches to modes this application does not have are logged and change nothing; an empty code matches any.
bool LoggedSwitchTo(const std::string& code) {
  // With a code the needle ends in a quote, as in "no work mode 'pixe'". Without one it stops
  // after the opening quote and so matches whichever mode was asked for.
  const std::string needle = "no work mode '" + code + (code.empty() ? "" : "'");
  // The lines are taken out of the log, including those after a match, so one call cannot be
  // followed by a second about the same switch.
  for (const auto& line : Kernel::TakeRecentLogLines())
    if (line.find(needle) != std::string::npos) return true;
  return false;
}

class ModeSwitch : public LaunchedShell {
protected:
  // Sends with no sender, as the actions tested here do not need one. The assertion stops this
  // helper but not the test that called it.
  void Send(const char* action) { ASSERT_TRUE(commands.PerformSelector(Selector::Named(action), nullptr)) << action; }
  Tessary::AspectaID Current() { return controller().currentWorkspace()->tessaryUID(); }
  // Replaces the modes so that the current one refuses to stop.
  void MakeCurrentModeBusy() {
    // The controller takes over the whole list, so all three modes are made anew. The layout mode
    // is then set up explicitly, because the refusal counts only for the mode that is current.
    std::vector<std::unique_ptr<MacShell::WorkspaceInfo>> modes;
    modes.push_back(std::make_unique<BusyLayoutWorkspace>());
    modes.push_back(std::make_unique<VectorWorkspace>());
    modes.push_back(std::make_unique<RasterWorkspace>(1));
    controller().adoptWorkspaces(std::move(modes));
    controller().setupWorkspaceByUID(Tessary::FolianAspecta::Id);
  }

  CommonSharedCommandController commands;
};

TEST_F(ModeSwitch, PlainSwitchChangesModeOnlyWhenTheCurrentModeMayStop) {
  // Starts from another mode, so that arriving in the layout mode is a real change.
  controller().setupWorkspaceByUID(Tessary::ImagraAspecta::Id);
  Send("layoutAspecta:");
  EXPECT_EQ(Current(), Tessary::FolianAspecta::Id);
  EXPECT_EQ(app->application()->GetCurrentAspecta()->GetId(), Tessary::FolianAspecta::Id);

  Send("pixelAspecta:");
  EXPECT_TRUE(LoggedSwitchTo("pixe")) << "asked for, though this application has no such mode";
  EXPECT_EQ(Current(), Tessary::FolianAspecta::Id);

  MakeCurrentModeBusy();
  // All three raster checks say yes, so if a switch does not happen below, the busy mode is the
  // reason and not a guard.
  Tessary::RasterBaseTarget::SetChecks(
      {[](auto&) { return true; }, [](auto&) { return true; }, [](auto&) { return true; }});
  for (const char* action :
       {"pixelAspecta:", "exportAspecta:", "technicalAspecta:", "liquifyAspecta:", "HDRAspecta:", "developAspecta:"}) {
    Send(action);
    // Nothing in the log means that the switch was not even asked for. Compare the pixel switch
    // above, which was asked for and logged.
    EXPECT_FALSE(LoggedSwitchTo("")) << action;
  }
  EXPECT_TRUE(Alerts().shown().empty());
}

TEST_F(ModeSwitch, ConditionalSwitchAsksTheModelNotCanShutdown) {
  MakeCurrentModeBusy();
  Send("drawAspecta:");
  EXPECT_EQ(Current(), Tessary::DraftelAspecta::Id) << "the conditional switch ignores canShutdown";

  Tessary::Application& model = *app->application();
  // Leaving the current mode and entering the next are blocked one at a time, and each is allowed
  // again afterwards, so that each refusal has a single cause. The last switch goes through once
  // both are allowed.
  model.GetAspectaFromId(Tessary::DraftelAspecta::Id)->SetCanLeave(false);
  Send("imagraAspecta:");
  EXPECT_EQ(Current(), Tessary::DraftelAspecta::Id);
  model.GetAspectaFromId(Tessary::DraftelAspecta::Id)->SetCanLeave(true);

  model.GetAspectaFromId(Tessary::ImagraAspecta::Id)->SetCanEnter(false);
  Send("imagraAspecta:");
  EXPECT_EQ(Current(), Tessary::DraftelAspecta::Id);
  model.GetAspectaFromId(Tessary::ImagraAspecta::Id)->SetCanEnter(true);
  Send("imagraAspecta:");
  EXPECT_EQ(Current(), Tessary::ImagraAspecta::Id);

  // An identifier no mode has changes nothing and raises no alert either.
  commands.switchToConditionalWorkspaceCaption(Tessary::FourCharCode("zzzz"), "");
  EXPECT_EQ(Current(), Tessary::ImagraAspecta::Id);
  EXPECT_TRUE(Alerts().shown().empty());
}

// One guarded switch and its outcome. allowed is the answer given by all three raster checks.
// Either switchedTo is set and the texts are null, or it is null and title and message are those
// of the alert.
struct GuardCase {
  const char* name;
  const char* action;
  bool document, recording, allowed;
  const char* switchedTo; // null: an alert instead
  const char* title;
  const char* message;
  // googletest finds this overload through the argument's type and prints a case by its name
  // instead of as raw bytes.
  friend void PrintTo(const GuardCase& c, std::ostream* os) { *os << c.name; }
};

// Two rows fix the order of the guards: with a macro being recorded the recording message appears
// both when the selection is refused, for tone mapping, and when it is allowed, for develop. The
// codes have four characters, so "hdr " ends in a space.
const GuardCase kGuards[] = {
    {"LiquifyRefused", "liquifyAspecta:", true, false, false, nullptr, "Liquify Aspecta",
     "Please select a pixel layer or mask before entering Liquify."},
    {"LiquifyAllowed", "liquifyAspecta:", true, false, true, "liqu", nullptr, nullptr},
    {"ToneMapRecordingBeforeSelection", "HDRAspecta:", true, true, false, nullptr, "Tone Mapping Aspecta",
     "Please end your macro recording session before using Tone Mapping."},
    {"ToneMapRefused", "HDRAspecta:", true, false, false, nullptr, "Tone Mapping Aspecta",
     "Please select an RGB pixel layer before entering HDR."},
    {"ToneMapNoDocumentRefused", "HDRAspecta:", false, false, false, nullptr, "Tone Mapping Aspecta",
     "Please select an RGB pixel layer before entering HDR."},
    {"ToneMapNoDocumentAllowed", "HDRAspecta:", false, false, true, "hdr ", nullptr, nullptr},
    {"DevelopRecording", "developAspecta:", true, true, true, nullptr, "Develop Aspecta",
     "Please end your macro recording session before using Develop."},
    {"DevelopRefused", "developAspecta:", true, false, false, nullptr, "Develop Aspecta",
     "Please select an RGB pixel layer before entering Develop."},
    {"DevelopAllowed", "developAspecta:", true, false, true, "deve", nullptr, nullptr},
};

class GuardedSwitch : public ModeSwitch, public ::testing::WithParamInterface<GuardCase> {};

TEST_P(GuardedSwitch, AlertsOrSwitches) {
  const GuardCase& c = GetParam();
  // The recording flag belongs to a document, so it is set only in the cases that open one.
  if (c.document) OpenDocument()->SetRecordingMacro(c.recording);
  const bool allowed = c.allowed;
  auto check = [allowed](const Kernel::Counted<DocumentController const>&) { return allowed; };
  // The same answer goes to all three checks, so the case does not depend on which of them an
  // action asks.
  Tessary::RasterBaseTarget::SetChecks({check, check, check});
  Send(c.action);
  // A switch that passed its guards leaves a log line, since none of these three modes exists
  // here, and must not also show an alert.
  if (c.switchedTo) {
    EXPECT_TRUE(LoggedSwitchTo(c.switchedTo));
    EXPECT_TRUE(Alerts().shown().empty());
    return;
  }
  ASSERT_EQ(Alerts().shown().size(), 1u);
  const MacShell::Alert& alert = Alerts().shown().front();
  EXPECT_EQ(alert.title, c.title);
  EXPECT_EQ(alert.message, c.message);
  EXPECT_EQ(alert.defaultButton, "Dismiss");
  EXPECT_TRUE(alert.alternateButton.empty() && alert.otherButton.empty());
  EXPECT_EQ(Current(), Tessary::FolianAspecta::Id);
}

// The case names become part of the test names, so they have to be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(ModeSwitch, GuardedSwitch, ::testing::ValuesIn(kGuards),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ModeSwitch, AlertTextsAreLocalisedAndNeverReadAsFormats) {
  // Each key is the English text plus its bracketed comment and has to agree letter for letter
  // with what the application looks up. The translated message contains percent signs on purpose:
  // it must come out unchanged and not be filled in like a format.
  MacShell::Bundle::mainBundle().setStringTable(
      {{"Please select a pixel layer or mask before entering Liquify. [Alert - Select raster larey or mask]",
        "100%@ %s"},
       {"Dismiss [Alert - Dismiss - Button]", "OK"}});
  // Only the first check is set, the one that decides for Liquify, and it refuses so that the
  // alert appears.
  Tessary::RasterBaseTarget::SetChecks({[](auto&) { return false; }, {}, {}});
  Send("liquifyAspecta:");
  ASSERT_EQ(Alerts().shown().size(), 1u);
  EXPECT_EQ(Alerts().shown().front().message, "100%@ %s");
  EXPECT_EQ(Alerts().shown().front().defaultButton, "OK");
}

TEST_F(ModeSwitch, DevelopMakesTheFirstDevelopToolNonLinear) {
  auto document = OpenDocument();
  auto first = Kernel::MakeCounted<DevelopTool>(60);
  auto second = Kernel::MakeCounted<DevelopTool>(61);
  // A plain tool and an empty entry stand before the develop tools, so the search has to pass over
  // both to find the first develop tool, 60. Tool 61 has to keep its linear state.
  document->AddTool(Kernel::MakeCounted<Tool>(5));
  document->AddTool(Kernel::Counted<Tool>());
  document->AddTool(first);
  document->AddTool(second);
  Send("developAspecta:");
  EXPECT_FALSE(first->IsLinear());
  EXPECT_TRUE(second->IsLinear());
  EXPECT_TRUE(LoggedSwitchTo("deve"));
}

TEST_F(ModeSwitch, MenuItemsShowTheCurrentModeAndHideModesNotOffered) {
  auto resource = MacShell::MenuResource::Load("MainMenuRaster");
  ASSERT_NE(resource, nullptr);
  controller().setupWorkspaceByUID(Tessary::ImagraAspecta::Id);
  // Looks up the receiver of an action as the application does, so the items are validated by the
  // application's own command controller and not by the fixture's.
  auto chain = [this](Selector action) { return app->targetForAction(action); };
  resource->mainMenu()->update(chain);
  for (const char* action : {"layoutAspecta:", "drawAspecta:", "imagraAspecta:", "pixelAspecta:", "liquifyAspecta:",
                             "developAspecta:", "HDRAspecta:", "exportAspecta:", "technicalAspecta:"}) {
    MacShell::MenuItem* item = resource->mainMenu()->itemWithAction(Selector::Named(action));
    ASSERT_NE(item, nullptr) << action;
    EXPECT_NE(dynamic_cast<CommonSharedCommandController*>(item->target()), nullptr);
    EXPECT_EQ(item->state(), std::string(action) == "imagraAspecta:" ? MacShell::NSOnState : MacShell::NSOffState)
        << action;
    const std::string name = action;
    // Modes that are not offered are hidden, not disabled, which is why every item is still
    // expected to be enabled below.
    const bool offered = name == "layoutAspecta:" || name == "drawAspecta:" || name == "imagraAspecta:";
    EXPECT_EQ(item->isHidden(), !offered) << action;
    EXPECT_TRUE(item->isEnabled()) << action;
  }

  MacShell::MenuItem* layout = resource->mainMenu()->itemWithAction(Selector::Named("layoutAspecta:"));
  EXPECT_TRUE(MacShell::Menu::performActionForItem(*layout, chain));
  EXPECT_EQ(Current(), Tessary::FolianAspecta::Id);
}

TEST_F(ModeSwitch, OtherItemsFollowTheMainWindowAndToolbarControlsAreEnabled) {
  MacShell::MenuItem other("Other", Selector::Named("somethingElse:"), "");
  // An action that is not a mode switch is enabled exactly when there is a main window: off before
  // the document is opened, on after it.
  EXPECT_FALSE(commands.validateMenuItem(other));
  OpenDocument();
  EXPECT_TRUE(commands.validateMenuItem(other));
  EXPECT_EQ(other.state(), MacShell::NSOffState);
  EXPECT_FALSE(other.isHidden());
  EXPECT_TRUE(commands.validateToolbarControlItemWithID(nullptr, 77));
  EXPECT_FALSE(commands.PerformSelector(Selector::Named("somethingElse:"), nullptr)) << "not answered, no crash";
}

} // namespace
