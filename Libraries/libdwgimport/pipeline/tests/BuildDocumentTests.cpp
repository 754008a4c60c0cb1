/*
 * Runs drawings through BuildDocument, both directly and through the load function that
 * PluginManager hands out by file name, and checks what comes back. Input is either a small DXF
 * written to the temporary directory or a drawing from the corpus directory; tests that need a
 * corpus drawing skip when it is absent. Results are read from the returned node tree, from the
 * notification (result code, failure reason, warnings) and from the recent log lines. Those lines
 * outlive a test, so a test that inspects them takes them once beforehand to start from an empty
 * log.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "Aspecta/PluginManager.h"
#include "DrawingKit.h"
#include "Kernel/Log.h"
#include "Raster/ICCProfile.h"
#include "Tessary/Application.h"
#include "pipeline/BuildDocument.h"
#include "pipeline/ImportProgress.h"
#include "pipeline/LogSafe.h"
#include "pipeline/RegisterDwgImportLoadProc.h"

namespace DwgImport {
namespace {

// The environment variable wins over the path compiled in. A variable that is set but empty counts
// as unset, so it cannot turn the corpus into a path relative to the working directory.
std::filesystem::path CorpusDir() {
  const char* env = std::getenv("CAD_CORPUS_DIR");
  return env && *env ? env : CAD_CORPUS_DIR;
}

// Matches a part of a line, so callers need not know what else the line carries. An empty list
// gives false.
bool HasLine(const std::vector<std::string>& lines, const std::string& text) {
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

// Builds a fresh object on each call, so a test can go on to change the layout name, resolution or
// background without affecting another case.
Kernel::Counted<ImportOptions> Options(LayoutSelection selection) {
  auto o = Kernel::MakeCounted<ImportOptions>();
  o->LayoutSelectionType = selection;
  o->SetDpi(72);
  return o;
}

TEST(DocumentBuild, UnreadableFilesFailWithCode10) {
  const auto dir = std::filesystem::temp_directory_path();
  const auto garbage = dir / "road_garbage.dxf";
  // The unnamed stream is destroyed at the end of the statement, which flushes and closes the file
  // before BuildDocument opens it.
  std::ofstream(garbage) << "this is no drawing\n";
  // Two ways to fail share one outcome: a path with no file behind it, and a file that exists but
  // cannot be parsed as a drawing.
  for (const std::string& path : {(dir / "road_missing.dwg").string(), garbage.string()}) {
    // Drops what earlier tests or the previous pass logged; otherwise an old "Failed to open file"
    // could satisfy the check below.
    Kernel::TakeRecentLogLines();
    OpenDocumentFailedNotification notification;
    // Starts from a value no successful import is expected to give, so the comparison after the
    // call shows that a failed build leaves the caller's unit untouched.
    Kernel::UnitValue::UnitType unit = Kernel::UnitValue::UnitType(-1);
    EXPECT_FALSE(BuildDocument(path, nullptr, notification, unit)) << path;
    EXPECT_EQ(notification.GetResultCode(), 10);
    EXPECT_EQ(unit, Kernel::UnitValue::UnitType(-1));
    const auto lines = Kernel::TakeRecentLogLines();
    EXPECT_TRUE(HasLine(lines, "DWG: Opening file " + path));
    EXPECT_TRUE(HasLine(lines, "DWG: *Error* Failed to open file"));
  }
  std::filesystem::remove(garbage);
}

// The warnings of a page that shows its content: an entity without a translation by its class name, as the
// kit names it; the layer left out for not plotting; a 3-D face of four invisible edges is nothing to report.
TEST(DocumentBuild, WarningsNameClassesAndUnplottedLayers) {
  // The process id in the name keeps test processes running side by side from overwriting each
  // other's file.
  const auto path = std::filesystem::temp_directory_path() / ("road_warnings_" + std::to_string(::getpid()) + ".dxf");
  // DXF text alternates a group code line and a value line, so one missing line shifts everything
  // after it. The 290/0 pair is what stops WALLS from plotting, and 70/15 on the 3DFACE sets 1 + 2
  // + 4 + 8, one bit for each hidden edge. The plain LINE on layer 0 gives the page something to
  // show.
  std::ofstream(path) << "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n0\nENDSEC\n"
                         "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n70\n1\n0\nLAYER\n2\nWALLS\n70\n0\n62\n7\n"
                         "290\n0\n0\nENDTAB\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n"
                         "0\nLINE\n8\n0\n10\n0\n20\n0\n30\n0\n11\n10\n21\n0\n31\n0\n"
                         "0\nLINE\n8\nWALLS\n10\n0\n20\n5\n30\n0\n11\n10\n21\n5\n31\n0\n"
                         "0\nRAY\n8\n0\n10\n0\n20\n0\n30\n0\n11\n1\n21\n0\n31\n0\n"
                         "0\n3DFACE\n8\n0\n10\n0\n20\n0\n30\n0\n11\n1\n21\n0\n31\n0\n12\n1\n22\n1\n32\n0\n"
                         "13\n0\n23\n1\n33\n0\n70\n15\n0\nENDSEC\n0\nEOF\n";
  OpenDocumentFailedNotification notification;
  Kernel::UnitValue::UnitType unit{};
  ASSERT_TRUE(BuildDocument(path.string(), Options(Model), notification, unit))
      << notification.GetFailureReason().Bytes();
  std::filesystem::remove(path);
  std::vector<std::string> warnings;
  for (const Kernel::StringUtf8& w : notification.GetWarnings()) warnings.push_back(w.Bytes());
  // The ray is reported under its class name AcDbRay rather than the RAY of the file, with its
  // entities and its instances counted separately.
  EXPECT_TRUE(HasLine(warnings, "Unsupported entities detected during import.\n\nAcDbRay (1 entity, 1 instance)"));
  EXPECT_TRUE(HasLine(warnings, "the model: content on layer(s) that do not plot was left out of the page: WALLS"));
  EXPECT_FALSE(HasLine(warnings, "gave nothing to draw"));
  // The exact count matters: one warning for the ray and one for WALLS. A third would mean that
  // the invisible face was reported after all.
  EXPECT_EQ(warnings.size(), 2u);
}

// A line break inside a name taken from a drawing would otherwise start a new log line. Each
// control byte becomes one question mark, so "\n" gives one and the trailing "\r\t\x7f" gives
// three, while bytes of multi-byte characters stay as they are.
TEST(DocumentBuild, LogLinesCannotBeForged) {
  EXPECT_EQ(LogSafe("Layout\n1\r\t\x7f"), "Layout?1???");
  EXPECT_EQ(LogSafe("Plan \xC3\xA9t\xC3\xA9"), "Plan \xC3\xA9t\xC3\xA9"); // UTF-8 passes
}

TEST(LoadFunction, RegistersOnceForThreeExtensions) {
  // Another test in the same process may have registered already. The count then stays at its old
  // value, otherwise it grows by one, hence the upper bound below instead of an equality.
  const std::size_t before = PluginManager::GetInstance().GetRegistrationCount();
  RegisterDwgImportLoadProc();
  RegisterDwgImportLoadProc();
  EXPECT_LE(PluginManager::GetInstance().GetRegistrationCount(), before + 1);
  // No such files exist, so the lookup has to succeed on the name alone, without opening anything.
  for (const char* path : {"a.dwg", "b.dxf", "c.dxb"})
    EXPECT_NE(PluginManager::GetInstance().FindLoadDocumentFunction(path), nullptr) << path;
}

TEST(LoadFunction, FailedLoadLeavesTheControllerAlone) {
  RegisterDwgImportLoadProc();
  DocumentController controller;
  // Visibility and unit are noted before the load, because the test compares them with the state
  // after it rather than with fixed defaults.
  const VisibilityOptions visibility = controller.GetVisibilityOptions();
  const auto unit = controller.GetUnitType();
  OpenDocumentFailedNotification notification;
  auto load = PluginManager::GetInstance().FindLoadDocumentFunction("x.dxf");
  ASSERT_NE(load, nullptr);
  // The lookup above used a different name from the one loaded: the function found for an
  // extension serves whichever path it is then given.
  EXPECT_FALSE(load(controller, "/nonexistent/x.dxf", nullptr, notification));
  EXPECT_EQ(notification.GetResultCode(), 10);
  EXPECT_TRUE(controller.GetVisibilityOptions() == visibility);
  EXPECT_EQ(controller.GetUnitType(), unit);
  // A new controller has neither converter nor profile, and a failed load must not leave one
  // behind half prepared.
  EXPECT_FALSE(controller.GetUnitConverter());
  EXPECT_FALSE(controller.GetProfile().has_value());
}

// Base for tests on one small corpus drawing with a Model layout and a paper-space Layout1 that
// has no content.
class CorpusDrawing : public ::testing::Test {
protected:
  void SetUp() override {
    path = CorpusDir() / "dxb" / "text_mono.dxb";
    // A skip raised in SetUp also keeps the test body from running, so the bodies can rely on the
    // file being there.
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "corpus drawing missing: " << path;
  }
  std::filesystem::path path;
};

TEST_F(CorpusDrawing, ModelImportPreparesTheController) {
  RegisterDwgImportLoadProc();
  DocumentController controller;
  OpenDocumentFailedNotification notification;
  auto load = PluginManager::GetInstance().FindLoadDocumentFunction(path.string());
  ASSERT_NE(load, nullptr);
  // Options of another class import with the defaults: the model at 300 DPI.
  auto document = load(controller, path.string(), Kernel::MakeCounted<LoadDocumentOptions>(), notification);
  ASSERT_TRUE(document);
  EXPECT_EQ(notification.GetResultCode(), 0);
  // Asserted rather than expected, since the lines that follow index the first child.
  ASSERT_EQ(document->GetChildCount(), 1u);
  EXPECT_STREQ(document->GetChildren()[0]->GetKindName(), "SpreadNode");
  EXPECT_EQ(document->GetChildren()[0]->GetUserDescription().Bytes(), "Model");
  EXPECT_FALSE(controller.GetVisibilityOptions().GetShowBleed());
  ASSERT_TRUE(controller.GetUnitConverter());
  // The pointer form of any_cast yields null when the value is empty or of another type, where the
  // reference form would throw, so the assertion can report it.
  const auto* profile = std::any_cast<Raster::ICCProfile>(&controller.GetProfile());
  ASSERT_NE(profile, nullptr);
  EXPECT_EQ(profile->format, Raster::Format::RGBA8);
}

TEST_F(CorpusDrawing, SelectionsThatFindNoLayoutFailWithCode10) {
  auto single = Options(SinglePage);
  single->LayoutName = "model"; // the model layout is "Model": names match exactly
  // AllPages fails although Layout1 exists, because a paper-space layout counts only when it has
  // content, and the model is no substitute. The reason for the failed name lists the layouts of
  // the drawing, Model among them, so the user can see the right spelling.
  const std::pair<Kernel::Counted<ImportOptions>, std::string> cases[] = {
      {Options(AllPages), "no paper-space layout has content"},
      {single, "layout model not found (the drawing's layouts: Layout1, Model)"}};
  for (const auto& [options, reason] : cases) {
    OpenDocumentFailedNotification notification;
    Kernel::UnitValue::UnitType unit{};
    EXPECT_FALSE(BuildDocument(path.string(), options, notification, unit));
    EXPECT_EQ(notification.GetResultCode(), 10);
    EXPECT_EQ(notification.GetFailureReason().Bytes(), reason);
  }
}

// The file opens and the layout is found, but the only layout selected cannot be translated. An
// import that yields no page must then fail as a whole instead of returning an empty document.
TEST_F(CorpusDrawing, EveryLayoutFailingIsAFailureNotASuccess) {
  auto options = Options(Model);
  // A resolution of zero is what makes the layout fail, after the drawing itself has been read.
  options->SetDpi(0);
  OpenDocumentFailedNotification notification;
  // Set to the success code beforehand, so the 10 below can only come from the build itself.
  notification.SetResultCode(0);
  Kernel::UnitValue::UnitType unit{};
  Kernel::TakeRecentLogLines();
  EXPECT_FALSE(BuildDocument(path.string(), options, notification, unit));
  EXPECT_EQ(notification.GetResultCode(), 10);
  EXPECT_NE(notification.GetFailureReason().Bytes().find("resolution is not usable"), std::string::npos);
  EXPECT_TRUE(HasLine(Kernel::TakeRecentLogLines(), "DWG: *Error* Failed to import layout"));
}

TEST_F(CorpusDrawing, BackgroundColourLiesBeneathTheContent) {
  // Runs the same import with and without a colour, so the check also proves that no background
  // node appears unasked.
  for (bool withBackground : {false, true}) {
    auto options = Options(Model);
    if (withBackground) options->BackgroundColour = Renderer::ColourRGB::Create(Renderer::MakePixel(0, 0, 64, 255));
    OpenDocumentFailedNotification notification;
    Kernel::UnitValue::UnitType unit{};
    auto document = BuildDocument(path.string(), options, notification, unit);
    ASSERT_TRUE(document);
    const auto& spread = document->GetChildren()[0];
    // The first child lies beneath its later siblings, so position 0 is the point of the check.
    // Testing the count first keeps an empty spread from being indexed; it simply gives false.
    const bool first =
        spread->GetChildCount() > 0 && spread->GetChildren()[0]->GetUserDescription().Bytes() == "Background";
    EXPECT_EQ(first, withBackground);
    if (withBackground) {
      // The background is locked against editing, so that a user working on the content does not
      // pick it up by accident.
      EXPECT_FALSE(spread->GetChildren()[0]->IsEditable());
    }
  }
}

} // namespace
} // namespace DwgImport

namespace DwgImport {
namespace {

// Base for tests on a drawing whose paper space yields three pages, enough to tell one shared
// spread from a spread for each page.
class ThreePageDrawing : public ::testing::Test {
protected:
  void SetUp() override {
    path = CorpusDir() / "acadsharp" / "samples" / "sample_AC1015_ascii.dxf";
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "corpus drawing missing: " << path;
  }
  Kernel::Counted<DocumentNode> Import(bool multipleSpreads) {
    // BuildDocument is not passed the application, yet its result depends on the preference set
    // here. The object must therefore exist before the build starts and stay alive until it
    // returns.
    Tessary::Application application(Tessary::Product{}, Tessary::UIParadigm{}, {});
    application.SetPrefersMultipleSpreads(multipleSpreads);
    auto options = Options(AllPages);
    // The colour is set for both arrangements: separate spreads get a background node from it, the
    // shared spread does not.
    options->BackgroundColour = Renderer::ColourRGB::Create(Renderer::MakePixel(10, 20, 30, 255));
    OpenDocumentFailedNotification notification;
    Kernel::UnitValue::UnitType unit{};
    auto document = BuildDocument(path.string(), options, notification, unit);
    // An EXPECT, because the ASSERT macros return without a value and cannot be used in a function
    // that returns the document.
    EXPECT_EQ(notification.GetResultCode(), 0);
    return document;
  }
  std::filesystem::path path;
};

TEST_F(ThreePageDrawing, GridOfThreeColumnsWithoutBackgroundRectangle) {
  auto document = Import(false);
  ASSERT_TRUE(document);
  ASSERT_EQ(document->GetChildCount(), 1u);
  const auto& artboards = document->GetChildren()[0]->GetChildren();
  // Exactly three children means that the artboards are alone on the spread; a background
  // rectangle would be a fourth.
  ASSERT_EQ(artboards.size(), 3u);
  // The widest artboard has to be known before positions can be checked, hence two passes over the
  // same nodes.
  double largest = 0;
  for (const auto& a : artboards) {
    auto* shape = a->As<ShapeNode>();
    ASSERT_NE(shape, nullptr);
    EXPECT_TRUE(shape->IsArtboardEnabled());
    largest = std::max(largest, shape->GetRectangle().Width());
  }
  // One row: each artboard one cell (1.125 × the widest) to the right of the one before.
  for (std::size_t i = 0; i < 3; ++i) {
    // With a widest page of 100 the artboards start at 0, 112.5 and 225, however narrow the others
    // are.
    EXPECT_NEAR(artboards[i]->GetTransform().tx, i * 1.125 * largest, 1e-9);
    EXPECT_NEAR(artboards[i]->GetTransform().ty, 0.0, 1e-9);
  }
}

// A host that shows progress hears of the read, then of each layout in turn, on the thread that imports.
TEST_F(ThreePageDrawing, ProgressNamesTheReadAndEachLayout) {
  // Declared outside the inner block because the listener holds it by reference and the checks
  // read it after the listener has gone.
  std::vector<ImportStep> steps;
  {
    ImportProgressScope scope([&](const ImportStep& step) { steps.push_back(step); });
    ASSERT_TRUE(Import(true));
  }
  // One step for reading the file and one for each of the three layouts.
  ASSERT_EQ(steps.size(), 4u);
  EXPECT_EQ(steps[0].kind, ImportStep::Reading);
  for (std::size_t i = 1; i < steps.size(); ++i) {
    EXPECT_EQ(steps[i].kind, ImportStep::Translating);
    EXPECT_FALSE(steps[i].layout.empty());
    // Layout numbers count from 1. The reading step occupies index 0, so the index and the layout
    // number happen to agree.
    EXPECT_EQ(steps[i].layoutNumber, i);
    EXPECT_EQ(steps[i].layoutCount, 3u);
  }
  // Emptied before the second import, so anything found afterwards must have come from a listener
  // that outlived its scope.
  steps.clear();
  ASSERT_TRUE(Import(true));
  EXPECT_TRUE(steps.empty()) << "the listener is gone with its scope";
}

TEST_F(ThreePageDrawing, OneSpreadPerPageWithBackground) {
  auto document = Import(true);
  ASSERT_TRUE(document);
  ASSERT_EQ(document->GetChildCount(), 3u);
  for (const auto& spread : document->GetChildren()) {
    EXPECT_STREQ(spread->GetKindName(), "SpreadNode");
    EXPECT_FALSE(spread->GetUserDescription().IsEmpty());
    // Guards the index on the next line, and holds for a page with nothing but its background.
    ASSERT_GE(spread->GetChildCount(), 1u);
    EXPECT_EQ(spread->GetChildren()[0]->GetUserDescription().Bytes(), "Background");
  }
}

} // namespace
} // namespace DwgImport

namespace DwgImport {
namespace {

// Layouts whose block links point nowhere (the block records still name their layouts) are linked back: the
// model imports, and each paper-space layout finds its own block.
TEST(DocumentBuild, BrokenLayoutLinksAreRepaired) {
  const auto path = CorpusDir() / "ezdxf" / "layout_broken_links.dxf";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "corpus drawing missing: " << path;
  OpenDocumentFailedNotification notification;
  Kernel::UnitValue::UnitType unit{};
  auto options = Kernel::MakeCounted<ImportOptions>();
  options->LayoutSelectionType = Model;
  EXPECT_TRUE(BuildDocument(path.string(), options, notification, unit)) << notification.GetFailureReason().Bytes();

  // From here the file is read a second time through the kit itself, into a new database that
  // BuildDocument never touched. Links found intact here were therefore mended while reading, not
  // by the translation.
  odInitialize(nullptr);
  // Lives on the stack, so releasing references does not delete it. It is declared before the
  // database, which is thus released first.
  OdStaticRxObject<OdDbHostAppServices> host;
  OdDbDatabasePtr db = host.readFile(OdString(path.string()));
  OdDbDictionaryPtr layouts = OdDbDictionaryPtr(db->getLayoutDictionaryId(false).openObject());
  ASSERT_FALSE(layouts.isNull());
  int linked = 0;
  for (auto it = layouts->newIterator(); !it->done(); it->next()) {
    OdDbLayoutPtr layout = OdDbLayoutPtr(it->getObject());
    // An entry that is no layout is passed over; the final count keeps such a gap from going
    // unnoticed.
    if (layout.isNull()) continue;
    OdDbBlockTableRecordPtr block = OdDbBlockTableRecordPtr(layout->getBlockTableRecordId().openObject());
    ASSERT_FALSE(block.isNull()) << layout->getLayoutName().toUtf8();
    // Checks the way back as well: the block a layout points to must name that same layout, or two
    // layouts could share one block.
    EXPECT_EQ(block->getLayoutId(), layout->objectId());
    ++linked;
  }
  // Keeps the loop from passing on an empty or shortened dictionary, where no check inside it
  // would have run.
  EXPECT_EQ(linked, 3);
}

} // namespace
} // namespace DwgImport
