/*
 * Compares the layout, vector and raster workspaces with tables of expected values. The
 * parameterised tests take one workspace per row and cover its identity, its start-up and
 * shutdown, its shortcuts and path text. A separate test asks the three side by side which
 * capabilities they force on, force off or leave to the caller's default.
 */
#include <functional>
#include <memory>

#include "modes/LayoutWorkspace.h"
#include "modes/RasterWorkspace.h"
#include "ShellFixture.h"
#include "modes/VectorWorkspace.h"

namespace {

using MacShell::WorkspaceInfo;

// One workspace's expected values. name labels the test, while shortName is what the workspace
// itself reports, so the two can differ: "Vector" reports "Draw". make builds a new workspace on
// each call, so no state passes between tests.
struct ModeCase {
  const char* name;
  std::function<std::unique_ptr<WorkspaceInfo>()> make;
  Tessary::AspectaID code;
  const char* shortName;
  const char* menu;
  ToolID startTool;
  std::int64_t brush;
  bool colourAsLine, pixelLayer, persistent, viewIsRaster;
  // Expected while no translation is set; it is also the first part of the translation key.
  const char* localisedName;
  // GoogleTest finds this by argument lookup and prints the row's name in messages instead of the
  // raw bytes of the struct.
  friend void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.name; }
};

const ModeCase kModes[] = {
    {"Layout", [] { return std::make_unique<LayoutWorkspace>(); }, Tessary::FourCharCode("layo"), "Layout",
     "MainMenuLayout", 1, 0, true, false, true, false, "Folian"},
    {"Vector", [] { return std::make_unique<VectorWorkspace>(); }, Tessary::FourCharCode("vect"), "Draw",
     "MainMenuVector", 1, 1, true, true, true, false, "Draftel"},
    {"Raster", [] { return std::make_unique<RasterWorkspace>(); }, Tessary::FourCharCode("rast"), "Imagra",
     "MainMenuRaster", 0, 0, false, true, true, true, "Imagra"},
};

// The application is built but not launched, so the tests call startup and shutdown on their own
// workspace.
class Modes : public ::testing::TestWithParam<ModeCase> {
protected:
  void SetUp() override {
    ResetShellServices();
    // The class registry and the built-in resources come with the application object.
    app = std::make_unique<FolianApp>();
  }
  std::unique_ptr<FolianApp> app;
};

// The display name is asked for twice, before and after a string table is set, so a name cached by
// the first call would fail.
TEST_P(Modes, CodeNameMenuStartToolAndSettings) {
  const ModeCase& c = GetParam();
  auto mode = c.make();
  EXPECT_EQ(mode->tessaryUID(), c.code);
  EXPECT_EQ(mode->name().Bytes(), c.shortName);
  EXPECT_EQ(mode->menuName().Bytes(), c.menu);
  EXPECT_EQ(mode->startToolID(), c.startTool);
  EXPECT_EQ(mode->_preferredBrushType, c.brush);
  EXPECT_EQ(mode->_drawColourContextAsLine, c.colourAsLine);
  EXPECT_EQ(mode->_supportsPixelLayer, c.pixelLayer);
  EXPECT_EQ(mode->_isPersistant, c.persistent);
  EXPECT_EQ(mode->_viewIsRaster, c.viewIsRaster);
  EXPECT_EQ(mode->localisedName(), c.localisedName);

  // For Layout the key is "Folian [Aspecta Name]".
  MacShell::Bundle::mainBundle().setStringTable({{std::string(c.localisedName) + " [Aspecta Name]", "Translated"}});
  EXPECT_EQ(mode->localisedName(), "Translated");

  MacShell::MenuResource* menu = mode->menuResource();
  ASSERT_NE(menu, nullptr);
  EXPECT_NE(menu->mainMenu()->itemWithAction(MacShell::Selector::Named("layoutAspecta:")), nullptr);
}

// The keyboard controller exists from construction and outlasts shutdown; the studio and context
// menu controllers exist just between startup and shutdown. The second startup shows that a
// workspace can be started again.
TEST_P(Modes, LifecycleOwnsKeysAlwaysAndStudioAndMenusWhileStarted) {
  auto mode = GetParam().make();
  EXPECT_NE(mode->keyboardAcceleratorController(), nullptr);
  EXPECT_EQ(mode->studioController(), nullptr);
  EXPECT_EQ(mode->contextMenuController(), nullptr);
  mode->startup();
  EXPECT_NE(mode->studioController(), nullptr);
  EXPECT_NE(mode->contextMenuController(), nullptr);
  mode->shutdown();
  EXPECT_EQ(mode->studioController(), nullptr);
  EXPECT_EQ(mode->contextMenuController(), nullptr);
  EXPECT_NE(mode->keyboardAcceleratorController(), nullptr);
  mode->startup();
  EXPECT_NE(mode->studioController(), nullptr);
  // Destroyed while started: the sanitizer build sees anything left behind.
}

TEST_P(Modes, ResetMenusAndKeysForgetsEditedShortcuts) {
  auto mode = GetParam().make();
  auto* keys = mode->keyboardAcceleratorController();
  keys->changeKeyCodeForToolIDToKeyCodeWithModifierMask(4242, "q", 0);
  // Confirms that the edit was stored; otherwise the null check at the end would prove nothing.
  ASSERT_NE(keys->keyForToolID(4242), nullptr);
  mode->resetMenusAndKeys();
  // Fetched again instead of using keys, since the reset may have replaced the controller.
  ASSERT_NE(mode->keyboardAcceleratorController(), nullptr);
  EXPECT_EQ(mode->keyboardAcceleratorController()->keyForToolID(4242), nullptr);
}

// The argument is the default handed in; the answer must be true for both values.
TEST_P(Modes, PathTextIsAlwaysAllowed) {
  auto mode = GetParam().make();
  EXPECT_TRUE(mode->canCreatePathText(false));
  EXPECT_TRUE(mode->canCreatePathText(true));
}

// The row's name becomes the test's suffix, as in Workspace/Modes.PathTextIsAlwaysAllowed/Vector.
// GoogleTest needs these names to be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Workspace, Modes, ::testing::ValuesIn(kModes),
                         [](const auto& info) { return std::string(info.param.name); });

// Each row: the question, and the answer of layout, vector and raster; 'd' is the default handed in.
TEST(Workspace, CapabilityAnswers) {
  // There is no fixture here, so the test resets the services itself.
  ResetShellServices();
  using Q = bool (WorkspaceInfo::*)(bool) const;
  // The question is a pointer to a WorkspaceInfo member, so one row can be put to the three
  // workspaces.
  struct Row {
    const char* name;
    Q question;
    char layout, vector, raster;
  };
  const Row rows[] = {
      {"allowTextRuler", &WorkspaceInfo::allowTextRuler, 't', 'f', 'f'},
      {"allowTextFramePanel", &WorkspaceInfo::allowTextFramePanel, 't', 'f', 'f'},
      {"canCreateTextColumns", &WorkspaceInfo::canCreateTextColumns, 't', 'd', 'd'},
      {"allowTableText", &WorkspaceInfo::allowTableText, 't', 'f', 'f'},
      {"allowViewRotation", &WorkspaceInfo::allowViewRotation, 'f', 'd', 'd'},
      {"supportsCreateArtboards", &WorkspaceInfo::supportsCreateArtboards, 'd', 't', 'd'},
      {"supportGridPlanes", &WorkspaceInfo::supportGridPlanes, 'd', 't', 'd'},
      {"exposeHistorySnapshots", &WorkspaceInfo::exposeHistorySnapshots, 'd', 'd', 't'},
      {"shouldGenerateHistograms", &WorkspaceInfo::shouldGenerateHistograms, 'd', 'd', 't'},
      {"supportLiveFilters", &WorkspaceInfo::supportLiveFilters, 'd', 'd', 't'},
      {"prefersPixelSelections", &WorkspaceInfo::prefersPixelSelections, 'd', 'd', 't'},
  };
  LayoutWorkspace layout;
  VectorWorkspace vector;
  // The argument is the start tool: 1 here, against 0 for the default-constructed raster workspace
  // in kModes.
  RasterWorkspace raster(1);
  // Both defaults are needed to tell 'd' from a fixed answer: 11 rows, two defaults and three
  // workspaces make 66 checks.
  for (const Row& row : rows)
    for (bool dflt : {false, true}) {
      // With a default of false, 'd' expects false and 't' true; with true, 'd' expects true and
      // 'f' still false.
      auto expect = [dflt](char c) { return c == 'd' ? dflt : c == 't'; };
      EXPECT_EQ((layout.*row.question)(dflt), expect(row.layout)) << row.name << " layout, default " << dflt;
      EXPECT_EQ((vector.*row.question)(dflt), expect(row.vector)) << row.name << " vector, default " << dflt;
      EXPECT_EQ((raster.*row.question)(dflt), expect(row.raster)) << row.name << " raster, default " << dflt;
    }
  EXPECT_TRUE(raster.allowRasterSelectionInLayersPage());
  EXPECT_TRUE(raster.prefersLinkageEditor());
  EXPECT_FALSE(layout.allowRasterSelectionInLayersPage());
  EXPECT_FALSE(vector.prefersLinkageEditor());
  EXPECT_EQ(raster.startToolID(), 1u);
}

} // namespace
