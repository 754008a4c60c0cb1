/*
 * Follows the application from launch to quit: the order of the start-up phases, the settings and
 * mode switches written on the way, the answers it gives before and after a controller and a work
 * mode exist, and the welcome window at both ends. Some tests run the whole start, while others
 * adopt a controller and call a single step to look at it alone. User defaults, locale, bundle and
 * the AspectaController are process-wide, so a test resets the shell services first and then
 * plants values that start-up has to overwrite.
 */
#include <string>
#include <vector>

#include <functional>

#include "app/FolianAppController.h"
#include "MacShell/WelcomeWindowController.h"
#include "ShellFixture.h"
#include "Tessary/Application.h"

namespace {

using MacShell::WorkspaceInfo;

// Runs the real entry point and inspects the state in a callback that is told the name of each
// phase. The switches are copied while the application has no controller yet, so they show the
// answers it gives on its own.
TEST(Startup, HooksRunInOrderAndCopyTheAnswersKnownBeforeTheControllerIsAdopted) {
  ResetShellServices();
  // Opposite of what start-up must write, so that each switch is seen to be written.
  auto& modes = AspectaController::GetInstance();
  modes.SetShouldGenerateHistograms(true);
  modes.m_canCreatePathText = modes.m_canCreateTextColumns = true;
  modes.m_allowTableText = modes.m_unnamedSwitch1 = modes.m_unnamedSwitch2 = modes.m_unnamedSwitch3 = false;
  modes.m_allowTextRuler = modes.m_allowTextFramePanel = modes.m_preferPixelSelections = true;
  modes.m_allowPictureFrames = false;
  modes.SetHistorySnapshotsSupported(true);
  modes.SetDefaultViewModel(0);
  modes.SetSupportsAutoUpdateLinkedResources(false);
  modes.SetSupportsResourceManager(false);
  // Neither of the sizes that start-up can write (48 or 41), so a skipped write would show.
  MacShell::UserDefaults::standardUserDefaults().setInteger(7, "DocumentDefaultSize");

  std::vector<std::string> phases;
  // A writable array, since argv takes char* and not const char*; the list ends with a null
  // pointer as it does for main.
  char arg0[] = "Folian";
  char* argv[] = {arg0, nullptr};
  const int rc =
      MacShell::ApplicationMain(1, argv, &FolianApp::Make, [&](std::string_view phase, MacShell::Application& app) {
        phases.emplace_back(phase);
        auto* controller = app.appController();
        if (phase == "controller") {
          EXPECT_TRUE(Kernel::Hacks::GetInstance().IsFolianHack());
          EXPECT_FALSE(modes.ShouldGenerateHistograms());
          EXPECT_FALSE(modes.m_canCreatePathText);
          EXPECT_FALSE(modes.m_canCreateTextColumns);
          // The odd one out: the other forwarded answers are false without a controller, this one
          // is true.
          EXPECT_TRUE(modes.m_allowTableText) << "without a controller table text is allowed";
          EXPECT_TRUE(modes.m_unnamedSwitch1 && modes.m_unnamedSwitch2 && modes.m_unnamedSwitch3);
          EXPECT_FALSE(modes.m_allowTextRuler);
          EXPECT_FALSE(modes.m_allowTextFramePanel);
          EXPECT_TRUE(modes.m_allowPictureFrames);
          EXPECT_FALSE(modes.m_preferPixelSelections);
          EXPECT_FALSE(modes.HistorySnapshotsSupported());
          EXPECT_EQ(modes.DefaultViewModel(), 1);
          EXPECT_TRUE(modes.SupportsAutoUpdateLinkedResources());
          EXPECT_TRUE(modes.SupportsResourceManager());
          // By the time the phase is reported the controller has been adopted, although the
          // switches above were copied before that.
          EXPECT_EQ(MacShell::AppController::controller(), controller);
        } else if (phase == "initialise") {
          EXPECT_EQ(MacShell::UserDefaults::standardUserDefaults().integerForKey("DocumentDefaultSize"), 48);
          // Settings are written before any workspace exists, so initialise can't depend on a
          // current mode.
          EXPECT_TRUE(controller->workspaces().empty());
        } else if (phase == "workspaces") {
          // The ASSERT leaves only this callback, which is enough to protect the indexing below;
          // start-up itself continues.
          ASSERT_EQ(controller->workspaces().size(), 3u);
          EXPECT_EQ(controller->workspaces()[0]->tessaryUID(), Tessary::FolianAspecta::Id);
          EXPECT_EQ(controller->workspaces()[1]->tessaryUID(), Tessary::DraftelAspecta::Id);
          EXPECT_EQ(controller->workspaces()[2]->tessaryUID(), Tessary::ImagraAspecta::Id);
          EXPECT_EQ(controller->workspaces()[2]->startToolID(), 1u);
          // The first workspace in the list becomes current without being asked for.
          EXPECT_EQ(controller->currentWorkspace(), controller->workspaces()[0].get());
          EXPECT_NE(controller->currentWorkspace()->studioController(), nullptr);
        } else if (phase == "launched") {
          // Nothing is stored for the welcome switch after the reset, and a missing value counts
          // as on.
          EXPECT_TRUE(controller->willShowWelcomePanel());
        }
      });
  EXPECT_EQ(rc, 0);
  // Also guards the checks in the callback: a phase that was never reported would skip its branch
  // silently, and this comparison would then fail.
  EXPECT_EQ(phases, (std::vector<std::string>{"controller", "initialise", "workspaces", "launched", "shutDown"}));
  // Once the entry point has returned, neither global may still point at the destroyed objects.
  EXPECT_EQ(MacShell::AppController::controller(), nullptr);
  EXPECT_EQ(Tessary::Application::Current(), nullptr);
}

// Only "US" gives 48; any other country, or none, gives 41 in these rows.
TEST(Startup, DocumentDefaultSizeFollowsTheCountryAndIsWrittenAtEveryStart) {
  struct Case {
    const char* name;
    std::optional<std::string> country;
    long long expected;
  };
  const Case cases[] = {
      {"US", "US", 48}, {"Canada", "CA", 41}, {"UnitedKingdom", "GB", 41}, {"NoCountry", std::nullopt, 41}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetShellServices();
    MacShell::Locale::setCurrentCountryCode(c.country);
    // A stored size doesn't survive: 99 is replaced in every row, so this key can't hold a choice
    // that lasts beyond the next start.
    MacShell::UserDefaults::standardUserDefaults().setInteger(99, "DocumentDefaultSize");
    FolianApp app;
    app.adoptAppController(app.createAppController());
    // Called directly, without a launch, so only this step can have written the size.
    app.appController()->initialise();
    EXPECT_EQ(MacShell::UserDefaults::standardUserDefaults().integerForKey("DocumentDefaultSize"), c.expected);
  }
  // The last row leaves the locale overridden with no country, so the override is removed for
  // whatever runs next.
  MacShell::Locale::resetCurrentCountryCode();
}

TEST(Startup, WelcomeWindowIsRequestedUnlessTurnedOff) {
  struct Case {
    const char* name;
    // Empty means that the key is not written at all, which is a different case from a stored
    // false.
    std::optional<bool> stored;
    bool expected;
  };
  for (const Case& c : {Case{"Absent", std::nullopt, true}, Case{"On", true, true}, Case{"Off", false, false}}) {
    SCOPED_TRACE(c.name);
    ResetShellServices();
    if (c.stored) MacShell::UserDefaults::standardUserDefaults().setBool(*c.stored, "com.corvanehq.ShowWelcomeScreen2");
    FolianApp app;
    app.adoptAppController(app.createAppController());
    // Only the decision is tested here; whether the window is then requested is covered by the
    // launch test at the end.
    app.appController()->applicationDidFinishLaunching();
    EXPECT_EQ(app.appController()->willShowWelcomePanel(), c.expected);
  }
}

// Asks the same questions in two early states: no controller, then a controller without a work
// mode. Both must give an answer without reaching through a missing object.
TEST(Startup, ForwardingAnswersWithoutControllerOrMode) {
  ResetShellServices();
  FolianApp app;
  using Q = bool (FolianApp::*)() const;
  // Holds the questions that are false in both states. allowTableText is checked apart because it
  // changes from true to false once a controller is adopted.
  const std::pair<const char*, Q> questions[] = {
      {"exposeHistorySnapshots", &FolianApp::exposeHistorySnapshots},
      {"supportsCreateArtboards", &FolianApp::supportsCreateArtboards},
      {"supportGridPlanes", &FolianApp::supportGridPlanes},
      {"allowTextRuler", &FolianApp::allowTextRuler},
      {"allowTextFramePanel", &FolianApp::allowTextFramePanel},
      {"canCreatePathText", &FolianApp::canCreatePathText},
      {"canCreateTextColumns", &FolianApp::canCreateTextColumns},
      {"shouldGenerateHistograms", &FolianApp::shouldGenerateHistograms},
      {"supportLiveFilters", &FolianApp::supportLiveFilters},
      {"preferPixelSelections", &FolianApp::preferPixelSelections},
  };
  for (const auto& [name, question] : questions) EXPECT_FALSE((app.*question)()) << name << " without a controller";
  EXPECT_TRUE(app.allowTableText());

  // The controller is adopted but not initialised, so it has no current mode to pass the questions
  // to.
  app.adoptAppController(app.createAppController());
  for (const auto& [name, question] : questions) EXPECT_FALSE((app.*question)()) << name << " without a work mode";
  EXPECT_FALSE(app.allowTableText());
}

// Needs a name of its own: GoogleTest doesn't allow TEST and TEST_F to share one suite name, and
// Startup is used with TEST.
class StartupLaunched : public LaunchedShell {};

// The answers come from the current mode, so switching the workspace changes them while the
// application runs.
TEST_F(StartupLaunched, RasterModeAnswersReachTheApplicationAndTheModeController) {
  controller().setupWorkspaceByUID(Tessary::ImagraAspecta::Id);
  EXPECT_TRUE(app->exposeHistorySnapshots());
  EXPECT_TRUE(app->shouldGenerateHistograms());
  EXPECT_TRUE(app->supportLiveFilters());
  EXPECT_TRUE(app->preferPixelSelections());
  EXPECT_FALSE(app->allowTextRuler());
  EXPECT_FALSE(app->allowTextFramePanel());
  EXPECT_FALSE(app->allowTableText());
  EXPECT_TRUE(app->canCreateTextColumns()) << "the raster mode leaves it to the default";

  // Copies the answers again now that a mode is current. Histograms, for example, were written as
  // false at start-up and must now be true.
  app->initAspectaController();
  auto& modes = AspectaController::GetInstance();
  EXPECT_TRUE(modes.ShouldGenerateHistograms());
  EXPECT_TRUE(modes.HistorySnapshotsSupported());
  EXPECT_TRUE(modes.m_preferPixelSelections);
  EXPECT_FALSE(modes.m_allowTableText);
  EXPECT_FALSE(modes.m_allowTextRuler);
}

TEST_F(StartupLaunched, ModeActionsAreAllowedWhenTheModeIsOffered) {
  struct Case {
    const char* action;
    bool allowed;
  };
  // The three allowed modes match the workspaces created at start-up. The last row is no mode
  // action at all and shows that the restriction leaves other selectors alone.
  const Case cases[] = {{"layoutAspecta:", true}, {"drawAspecta:", true},     {"imagraAspecta:", true},
                        {"pixelAspecta:", false}, {"liquifyAspecta:", false}, {"developAspecta:", false},
                        {"HDRAspecta:", false},   {"exportAspecta:", false},  {"technicalAspecta:", false},
                        {"zoomInDefault:", true}};
  for (const Case& c : cases)
    EXPECT_EQ(controller().isSelectorAllowed(MacShell::Selector::Named(c.action)), c.allowed) << c.action;
}

TEST_F(StartupLaunched, ConstantAndSettingAnswers) {
  // The reset removed the bundle name, so this is the built-in fallback; a name in the info
  // dictionary takes its place.
  EXPECT_EQ(app->applicationName(), "Tessary Folian");
  MacShell::Bundle::mainBundle().setInfoDictionaryValue("CFBundleName", "Folian Beta");
  EXPECT_EQ(app->applicationName(), "Folian Beta");
  EXPECT_EQ(app->documentExtension(), "tsfol");
  // The importers read the answer from the model: several layouts open as several spreads.
  EXPECT_TRUE(app->application()->PrefersMultipleSpreads());
  EXPECT_EQ(controller().product(), 3);
  EXPECT_EQ(controller().defaultPageType(), 1);

  EXPECT_TRUE(app->allowDwgImport());
  // The setting is stored as a number, so 2 has to count as on just like 1.
  app->defaults()->m_allowDwgImport = 2;
  EXPECT_TRUE(app->allowDwgImport()) << "any non-zero byte";
  app->defaults()->m_allowDwgImport = 0;
  EXPECT_FALSE(app->allowDwgImport());
  // With no defaults object the answer falls back to false, although the setting itself starts out
  // as on.
  app->setDefaults(nullptr);
  EXPECT_FALSE(app->allowDwgImport());

  EXPECT_FALSE(app->hasAdjustmentsCustomPreset()) << "no callback";
  // A value that the callback isn't expected to receive, so an unchanged -1 would mean it was
  // never called.
  int asked = -1;
  app->application()->GetApplicationSupportSuite().customPresetCallback = [&](int preset) {
    asked = preset;
    return true;
  };
  EXPECT_TRUE(app->hasAdjustmentsCustomPreset());
  EXPECT_EQ(asked, 1);
}

} // namespace

namespace {

// Stands in for the welcome window and reports the moment it is shut down. The base shutDown is
// not called, so the callback is the only effect.
class RecordingWelcome : public MacShell::WelcomeWindowController {
public:
  explicit RecordingWelcome(std::function<void()> onShutDown) : m_onShutDown(std::move(onShutDown)) {}
  void shutDown() override { m_onShutDown(); }

private:
  std::function<void()> m_onShutDown;
};

// Counts requests for the welcome window instead of opening one. Since no panel is ever created
// that way, a test that needs one at quit has to hand it in through GiveWelcomePanel.
class ProbeController : public FolianAppController {
public:
  void showWelcomePanel() override { ++welcomeRequests; }
  void GiveWelcomePanel(std::function<void()> onShutDown) {
    m_welcomePanel = std::make_unique<RecordingWelcome>(std::move(onShutDown));
  }
  int welcomeRequests = 0;
};

// Keeps two things apart: whether the application wants the welcome window, and whether the launch
// really requests it. With documents named at launch the first stays true and the second doesn't
// happen.
TEST(Startup, LaunchRequestsTheWelcomeWindowAndQuitClosesItLast) {
  struct Case {
    const char* name;
    bool show;
    bool withDocuments;
    int requests;
  };
  const Case cases[] = {{"switch on", true, false, 1},
                        {"switch off", false, false, 0},
                        // The documents named at launch come first; the welcome window waits to be asked for.
                        {"switch on, documents named", true, true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetShellServices();
    MacShell::UserDefaults::standardUserDefaults().setBool(c.show, "com.corvanehq.ShowWelcomeScreen2");
    FolianApp app;
    auto made = std::make_unique<ProbeController>();
    // Taken before ownership moves to the application; the object stays where it is, so the
    // reference remains usable until the application drops it.
    ProbeController& probe = *made;
    app.adoptAppController(std::move(made));
    MacShell::LaunchApplication(app, {}, c.withDocuments);
    EXPECT_EQ(probe.welcomeRequests, c.requests);
    EXPECT_EQ(probe.willShowWelcomePanel(), c.show) << "the application's own decision stands";

    // Starts as false, so the check fails both when the modes are still running at that moment and
    // when the welcome window is never shut down.
    bool modeStoppedFirst = false;
    // Reads the controller in the middle of quitting: a null workspace means that the framework
    // has already stopped the mode. Installed after launch so that it plays no part in the request
    // count.
    probe.GiveWelcomePanel([&] { modeStoppedFirst = probe.currentWorkspace() == nullptr; });
    MacShell::QuitApplication(app);
    EXPECT_TRUE(modeStoppedFirst) << "the framework's own shut-down runs before the welcome window's";
  }
}

} // namespace
