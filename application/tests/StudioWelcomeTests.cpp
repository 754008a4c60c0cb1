/*
 * Checks the page arrangements of three studios and the life of the welcome panel, both through a
 * launched application. The studio tests walk one shared table of expected books, ranks and
 * start-up pages, and switch the app mode on the controller to see the studio's answers follow.
 * The welcome tests launch by hand, because the setting that decides whether the panel shows has
 * to be in place before launch. Both fixtures reset the shell services first and quit the
 * application at the end.
 */
#include <set>
#include <string>
#include <vector>

#include "app/FolianAppController.h"
#include "ShellFixture.h"
#include "studio/StudioLayout.h"
#include "studio/StudioRaster.h"
#include "studio/StudioVector.h"

namespace {

using MacShell::StudioDelegate;
using PageList = StudioDelegate::PageList;

// One studio's expected answers. dockedFloating is the number of floating shelves in the app modes
// other than 1; floating5 is the content of floating shelf 5, looked up only in app mode 1, where
// six shelves exist. closed and open list pages that must be hidden or visible at start-up.
struct Mode {
  const char* name;
  std::unique_ptr<StudioDelegate> (*make)();
  unsigned dockedFloating;
  PageList east0, west0, floating5;
  std::vector<std::pair<unsigned, unsigned>> ranks; // page, rank (0: not ranked)
  std::vector<unsigned> closed, open;
};

// Gives each studio class a plain function of the same type, so the table can hold its address. T
// must be default-constructible and derive from StudioDelegate.
template <typename T>
std::unique_ptr<StudioDelegate> Make() {
  return std::make_unique<T>();
}

using namespace MacShell;

// Built on the first call and shared by the tests that loop over it. Placement, rank and start-up
// visibility are separate expectations: for Layout, PreflightPage sits in the west book and has
// rank 30, yet is closed at start-up.
const std::vector<Mode>& Modes() {
  static const std::vector<Mode> modes = {
      {"Layout",
       &Make<StudioLayout>,
       1,
       {ColourPage, SwatchesPage, LinePage},
       {PagesPage, AssetsPage, StockPage, FindAndReplacePage, PlaceToolSourcesPage, TocPage, IndexPage, PreflightPage},
       {PinningPage, DebugPage},
       {{ColourPage, 0}, {PagesPage, 1}, {LayerPage, 2}, {SwatchesPage, 4}, {PreflightPage, 30}, {68, 0}, {72, 0}},
       {StylesPage, DebugPage, PreflightPage, AnchorsPage},
       {0, 6, 68, 72, 200, LayerPage}},
      {"Vector",
       &Make<StudioVector>,
       2,
       {ColourPage, SwatchesPage, LinePage, BrushPage, AppearancePage},
       {AssetsPage},
       {GlyphBrowserPage},
       {{NavigatorPage, 1},
        {ConstraintsPage, 15},
        {AssetsPage, 17},
        {AppearancePage, 22},
        {StockPage, 0},
        {DebugPage, 0}},
       {DebugPage, SnapshotsPage, PlanesPage, TocPage},
       {ColourPage, 64, 72, 100, LayerPage}},
      {"Raster",
       &Make<StudioRaster>,
       2,
       {HistogramPage, WaveformPage, ColourPage, SwatchesPage, BrushPage},
       {MacroPage, MacrosPage, BatchPage, AssetsPage},
       {GlyphBrowserPage},
       {{ChannelsPage, 1}, {LayerPage, 16}, {InformationPage, 18}, {GPUPage, 30}, {DebugPage, 0}},
       {XMPPage, DebugPage, GPUPage, LinksPage},
       {21, 73, 1000, LayerPage, ColourPage}},
  };
  return modes;
}

class Studio : public ::testing::Test {
protected:
  // The order matters: the services are reset before the application is built, and the application
  // has its controller before it is launched.
  void SetUp() override {
    ResetShellServices();
    app = std::make_unique<FolianApp>();
    app->adoptAppController(app->createAppController());
    MacShell::LaunchApplication(*app);
  }
  // Quitting needs the live application, so it comes before the reset.
  void TearDown() override {
    MacShell::QuitApplication(*app);
    app.reset();
  }
  std::unique_ptr<FolianApp> app;
};

TEST_F(Studio, ShelfCountsFollowTheArrangement) {
  for (const Mode& mode : Modes()) {
    // Made once per row and kept while the app mode changes, so counts fixed at construction would
    // fail here.
    auto studio = mode.make();
    // Only 1 means floating; 0, 2 and the out-of-range -1 must give the docked counts.
    for (int appMode : {0, 1, 2, -1}) {
      SCOPED_TRACE(std::string(mode.name) + " appMode " + std::to_string(appMode));
      app->appController()->setAppMode(appMode);
      const bool floating = appMode == 1;
      EXPECT_EQ(studio->numberOfBookInEastShelf(), floating ? 0u : 3u);
      EXPECT_EQ(studio->numberOfBookInWestShelf(), floating ? 0u : 1u);
      EXPECT_EQ(studio->numberOfFloatingShelves(), floating ? 6u : mode.dockedFloating);
      const unsigned shelves = studio->numberOfFloatingShelves();
      for (unsigned shelf = 0; shelf < shelves; ++shelf) {
        // Two empty results would compare equal, so the book has to be present before the
        // comparison below means anything.
        ASSERT_TRUE(studio->populateFloatingForBook(shelf, 0));
        EXPECT_EQ(studio->populateFloatingForBook(shelf, 0), studio->populateFloatingForBook(shelf, 7))
            << "the book index is not used";
      }
      // One past the last shelf: docked Layout has one shelf, so index 1 must give nothing.
      EXPECT_FALSE(studio->populateFloatingForBook(shelves, 0));
      if (floating) {
        EXPECT_EQ(*studio->populateFloatingForBook(5, 0), mode.floating5);
      }
    }
  }
}

// The first row is checked in the app mode that launch leaves, the later rows in app mode 1, set
// last by the loop further down. The east and west books must therefore answer alike in both, even
// though the shelf counts are zero in app mode 1.
TEST_F(Studio, BooksRanksAndStartUpPages) {
  for (const Mode& mode : Modes()) {
    SCOPED_TRACE(mode.name);
    auto studio = mode.make();
    EXPECT_EQ(studio->populateEastForBook(0), mode.east0);
    EXPECT_EQ(studio->populateWestForBook(0), mode.west0);
    // First indices out of range: the docked arrangement has east books 0 to 2 and west book 0.
    EXPECT_FALSE(studio->populateEastForBook(3));
    EXPECT_FALSE(studio->populateWestForBook(1));
    for (const auto& [page, rank] : mode.ranks) EXPECT_EQ(studio->autoCollapseOrderForPageID(page), rank) << page;
    for (unsigned page : mode.closed) EXPECT_FALSE(studio->isVisibleOnStartUp(page)) << page;
    for (unsigned page : mode.open) EXPECT_TRUE(studio->isVisibleOnStartUp(page)) << page;

    // Every page a book names exists, and no page sits in two books of one arrangement.
    for (int appMode : {0, 1}) {
      app->appController()->setAppMode(appMode);
      // Fresh for each arrangement, so a page may sit in a docked book and in a floating one.
      std::set<unsigned> seen;
      // A failed ASSERT leaves just this lambda, so the remaining books are still checked.
      auto take = [&](const std::optional<PageList>& book) {
        ASSERT_TRUE(book);
        for (unsigned page : *book) {
          EXPECT_LT(page, kStudioPageCount);
          EXPECT_TRUE(seen.insert(page).second) << "page " << page << " twice";
        }
      };
      // In app mode 1 both side counts are zero, so just the six floating shelves are collected;
      // in app mode 0 it is four side books and the docked floating shelves.
      for (unsigned i = 0; i < studio->numberOfBookInEastShelf(); ++i) take(studio->populateEastForBook(i));
      for (unsigned i = 0; i < studio->numberOfBookInWestShelf(); ++i) take(studio->populateWestForBook(i));
      for (unsigned i = 0; i < studio->numberOfFloatingShelves(); ++i) take(studio->populateFloatingForBook(i, 0));
    }
  }
}

TEST_F(Studio, ModesOwnTheirLayoutWhileStarted) {
  auto& controller = *app->appController();
  // The cast gives null for another class, so this proves which studio the current workspace
  // holds: Layout's after launch, Raster's after the switch. The workspace is fetched again each
  // time because the switch changes it.
  EXPECT_NE(dynamic_cast<StudioLayout*>(controller.currentWorkspace()->studioController()), nullptr);
  controller.setupWorkspaceByUID(Tessary::ImagraAspecta::Id);
  EXPECT_NE(dynamic_cast<StudioRaster*>(controller.currentWorkspace()->studioController()), nullptr);
}

// Has no SetUp: each test calls Launch with the setting it needs.
class Welcome : public ::testing::Test {
protected:
  // An empty showAtStart leaves the setting unwritten, which tests the built-in default. A given
  // value is written after the reset and before the launch, so that launching finds it.
  void Launch(std::optional<bool> showAtStart) {
    ResetShellServices();
    if (showAtStart)
      MacShell::UserDefaults::standardUserDefaults().setBool(*showAtStart, "com.corvanehq.ShowWelcomeScreen2");
    app = std::make_unique<FolianApp>();
    app->adoptAppController(app->createAppController());
    MacShell::LaunchApplication(*app);
    // An unchecked cast: it relies on createAppController making a FolianAppController.
    controller = static_cast<FolianAppController*>(app->appController());
  }
  // A test may already have quit and dropped its application, which leaves app null here.
  void TearDown() override {
    if (app) MacShell::QuitApplication(*app);
  }
  std::unique_ptr<FolianApp> app;
  // Does not own the controller; each Launch sets it anew.
  FolianAppController* controller = nullptr;
};

TEST_F(Welcome, ShownAtLaunchUnlessTurnedOff) {
  struct Case {
    const char* name;
    std::optional<bool> setting;
    bool shown;
  };
  for (const Case& c : {Case{"Default", std::nullopt, true}, Case{"On", true, true}, Case{"Off", false, false}}) {
    SCOPED_TRACE(c.name);
    Launch(c.setting);
    EXPECT_EQ(controller->welcomePanel() != nullptr, c.shown);
    // With the setting off there is no panel to ask for its window.
    if (c.shown) {
      EXPECT_TRUE(controller->welcomePanel()->window().isVisible());
    }
    // Ends this run completely, so the next Launch resets the services with no application alive.
    MacShell::QuitApplication(*app);
    app.reset();
  }
}

// Follows one panel through show, close and show again. Closing hides the window but keeps the
// panel, so the pointer taken after the first show stays valid to the end of the test.
TEST_F(Welcome, OneControllerImagesSetOnce) {
  Launch(false);
  controller->closeWelcomePanel();
  EXPECT_EQ(controller->welcomePanel(), nullptr) << "closing before showing creates nothing";

  controller->showWelcomePanelWithSampleName("Poster");
  auto* panel = controller->welcomePanel();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->frontSample(), "Poster");
  EXPECT_TRUE(panel->window().isVisible());
  controller->closeWelcomePanel();
  EXPECT_FALSE(panel->window().isVisible());
  controller->showWelcomePanel();
  EXPECT_EQ(controller->welcomePanel(), panel);
  // One showing with a sample name and one without make two, while the images were set on the
  // first alone.
  EXPECT_EQ(panel->showCount(), 2);
  EXPECT_EQ(panel->imageSettings(), 1);
  EXPECT_EQ(panel->images().background, "");
  EXPECT_EQ(panel->images().header, "WelcomeHeader");
  EXPECT_EQ(panel->images().leftRightIndicator, "LeftRightIndicator");
  EXPECT_TRUE(panel->missingImages().empty()) << "the images are resources of the application";
  // The panel is read after this call, so shutting down must not destroy it.
  controller->shutDown();
  EXPECT_TRUE(panel->isShutDown());
}

TEST_F(Welcome, ArtistSamplesAndColours) {
  Launch(false);
  const auto artists = controller->generateWelcomePanelArtist();
  ASSERT_EQ(artists.size(), 1u);
  const auto& artist = *artists[0];
  EXPECT_EQ(artist.sampleDescription(), (std::vector<std::string>{"7.3 MB", "62.1 MB", "245.0 MB", "11.0 MB"}));
  EXPECT_EQ(artist.samples().size(), 4u);
  EXPECT_EQ(artist.sampleImages().size(), 4u);
  EXPECT_EQ(artist.sampleNames().size(), 4u);
  for (const std::string& url : artist.samples()) EXPECT_TRUE(url.ends_with(".tsfol")) << url;
  EXPECT_EQ(controller->welcomeScreenBackground(), MacShell::Color::colorWithDeviceRGBA(0.08, 0.5, 0.53, 1.0));
  // Cutting at the last slash leaves the folder: "a/b/c.txt" gives "a/b". The two folders must be
  // equal.
  const std::string splash = controller->welcomeScreenCheckURL();
  EXPECT_EQ(splash.substr(0, splash.rfind('/')), artist.samples()[0].substr(0, artist.samples()[0].rfind('/')))
      << "the splash text lies beside the samples";
}

} // namespace
