// Small drawings made to break the import: coordinates that are not numbers or lie far beyond any drawing, and
// blocks that insert themselves in grids. Each imports with a document and a warning that says what was left out.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>
#include <string>

#include "Aspecta/NodeTreeDump.h"
#include "DrawingKit.h"
#include "pipeline/BuildDocument.h"

namespace DwgImport {
namespace {

struct Imported {
  std::string tree;
  std::string warnings;
  bool contentLeftOut = false; // reported as cut to stay within the import's limits
};

// The model of the drawing at path, as a node tree dump, with the import's warnings one per line.
Imported ImportModel(const std::filesystem::path& path) {
  auto options = Kernel::MakeCounted<ImportOptions>();
  options->LayoutSelectionType = Model;
  OpenDocumentFailedNotification notification;
  Kernel::UnitValue::UnitType unit{};
  auto document = BuildDocument(path.string(), options, notification, unit);
  EXPECT_TRUE(document) << path << ": " << notification.GetFailureReason().Bytes();
  Imported result;
  if (document) result.tree = DumpNodeTree(*document);
  for (const auto& w : notification.GetWarnings()) result.warnings += w.Bytes() + "\n";
  result.contentLeftOut = notification.IsContentLeftOut();
  return result;
}

Imported ImportHostile(const char* name) {
  return ImportModel(std::filesystem::path(CAD_SOURCE_DIR) / "samples" / "hostile" / name);
}

bool HasNonFinite(const std::string& tree) {
  return tree.find("nan") != std::string::npos || tree.find("inf") != std::string::npos;
}

TEST(HostileDrawing, NoNumberThatIsNotANumberEntersTheDocument) {
  const Imported all = ImportHostile("h06_nan_inf_coords.dxf");
  EXPECT_FALSE(HasNonFinite(all.tree)) << all.tree;
  EXPECT_NE(all.warnings.find("coordinates that are not numbers or lie beyond any drawing were left out"),
            std::string::npos)
      << all.warnings;
  EXPECT_FALSE(all.contentLeftOut) << "numbers that are not numbers are no cut to stay within limits";

  // One line at x = 1e300 beside a circle and a line: the two good ones keep their place on the page.
  const Imported mixed = ImportHostile("h06_good_plus_1e300_line.dxf");
  EXPECT_FALSE(HasNonFinite(mixed.tree)) << mixed.tree;
  EXPECT_NE(mixed.tree.find("CIRCLE"), std::string::npos) << mixed.tree;
  EXPECT_EQ(mixed.tree.find("T(0,0,0;0,0,"), std::string::npos) << "a fit of scale 0: " << mixed.tree;
  EXPECT_NE(mixed.warnings.find("1 object(s) with coordinates"), std::string::npos) << mixed.warnings;
}

// A TEXT and an MTEXT of 50,000 characters each keep their first 20,000 and say what was cut.
TEST(HostileDrawing, ATextPastTheCharacterLimitIsCutWithAWarning) {
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("long_text_" + std::to_string(::getpid()) + ".dxf");
  {
    std::ofstream out(path);
    out << "0\nSECTION\n2\nENTITIES\n0\nTEXT\n8\n0\n10\n0\n20\n0\n40\n1\n1\n"
        << std::string(50000, 'x') << "\n0\nMTEXT\n8\n0\n10\n0\n20\n5\n40\n1\n41\n100\n1\n"
        << std::string(50000, 'y') << "\n0\nENDSEC\n0\nEOF\n";
  }
  const Imported imported = ImportModel(path);
  const std::string& warnings = imported.warnings;
  EXPECT_TRUE(imported.contentLeftOut);
  EXPECT_NE(warnings.find("2 text(s) longer than 20000 characters were cut there: 60000 characters were left out"),
            std::string::npos)
      << warnings;
  std::filesystem::remove(path);

  OdDbText text;
  text.setTextString(OdString(std::wstring(20000, L'a')));
  EXPECT_EQ(text.charactersLeftOut(), 0u) << "a text of exactly the limit is whole";
  text.setTextString(OdString(std::wstring(20001, L'a')));
  EXPECT_EQ(text.textString().getLength(), 20000);
  EXPECT_EQ(text.charactersLeftOut(), 1u);
}

// A drawing cut short imports what it holds, and the warning says the rest is missing.
TEST(HostileDrawing, AFileCutShortSaysSo) {
  std::ifstream in(std::filesystem::path(CAD_SOURCE_DIR) / "samples" / "bracket-plan.dxf", std::ios::binary);
  const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("cut_short_" + std::to_string(::getpid()) + ".dxf");
  const std::size_t entities = whole.find("ENTITIES");
  ASSERT_NE(entities, std::string::npos);
  const std::string cut = whole.substr(0, entities + (whole.size() - entities) / 2);
  for (const auto& [content, damaged] : {std::pair{whole, false}, std::pair{cut, true}}) {
    std::ofstream(path, std::ios::binary) << content;
    const Imported imported = ImportModel(path);
    const std::string& warnings = imported.warnings;
    EXPECT_EQ(warnings.find("the file ends early: what followed is missing") != std::string::npos, damaged) << warnings;
    EXPECT_FALSE(imported.contentLeftOut) << "damage is reported, but is no cut to stay within limits";
  }
  std::filesystem::remove(path);
}

// Block grids, dashes, pictures and nesting that ask for more than the budget or a limit allows import with the
// cut named, and the import reported as cut to stay within its limits.
TEST(HostileDrawing, WorkPastTheBudgetOrALimitImportsWithTheCutNamed) {
  const std::pair<const char*, const char*> cases[] = {
      {"h03_self_minsert.dxf",
       "block reference(s) nested deeper than 64 levels, or inside the block they insert, "
       "were left out"},
      {"h08_minsert_65535.dxf", "The drawing asks for more work than a file of its size may (298 bytes"},
      {"h13_hatch_dashes_1e-4.dxf", "(368 bytes, a budget of 0.55 s of processor time a sheet"},
      {"h16_same_picture_x4.dxf",
       "sidecar_pngbomb_8192sq.png: 8192 x 8192 pixels, more than the import's budget "
       "allows"},
      {"h17_nested_100_levels.dxf", "1 block reference(s) nested deeper than 64 levels"},
      {"h18_xclip_20000_points.dxf", "The drawing asks for more work than a file of its size may (422976 bytes"},
  };
  for (const auto& [name, expected] : cases) {
    SCOPED_TRACE(name);
    const Imported imported = ImportHostile(name);
    EXPECT_NE(imported.warnings.find(expected), std::string::npos) << imported.warnings;
    EXPECT_TRUE(imported.contentLeftOut);
  }
  // The top-level LINE beside the deep one stays.
  EXPECT_NE(ImportHostile("h17_nested_100_levels.dxf").tree.find("LINE"), std::string::npos);
}

// A wide polyline's dashes are as long as a thin line's of its linetype: the drawing's $LTSCALE scales them. A
// pattern of 1 unit on a side of 100 units makes a hundred dashes at scale 1 and three at scale 40.
TEST(WidePolylineDashes, FollowTheDrawingsLinetypeScale) {
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("wide_dashes_" + std::to_string(::getpid()) + ".dxf");
  std::size_t pieces[2] = {};
  const double scales[2] = {1.0, 40.0};
  for (int i = 0; i < 2; ++i) {
    std::ofstream(path) << "0\nSECTION\n2\nHEADER\n9\n$LTSCALE\n40\n"
                        << scales[i]
                        << "\n9\n$INSUNITS\n70\n4\n0\nENDSEC\n0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLTYPE\n0\nLTYPE\n2\n"
                           "DASHED\n70\n0\n72\n65\n73\n2\n40\n1.0\n49\n0.5\n49\n-0.5\n0\nENDTAB\n0\nENDSEC\n0\n"
                           "SECTION\n2\nENTITIES\n0\nLWPOLYLINE\n8\n0\n6\nDASHED\n90\n2\n70\n0\n43\n2.0\n10\n0\n20\n0\n"
                           "10\n100\n20\n0\n0\nENDSEC\n0\nEOF\n";
    auto options = Kernel::MakeCounted<ImportOptions>();
    options->LayoutSelectionType = Model;
    OpenDocumentFailedNotification notification;
    Kernel::UnitValue::UnitType unit{};
    auto document = BuildDocument(path.string(), options, notification, unit);
    ASSERT_TRUE(document) << notification.GetFailureReason().Bytes();
    std::vector<const Node*> open{document.Get()};
    while (!open.empty()) {
      const Node* node = open.back();
      open.pop_back();
      if (const auto* curves = dynamic_cast<const PolyCurveNode*>(node);
          curves && node->GetUserDescription().Bytes() == "LWPOLYLINE")
        pieces[i] += curves->GetCurveCount();
      for (const auto& child : node->GetChildren(StructureInterface::ChildListChildren)) open.push_back(child.Get());
    }
  }
  std::filesystem::remove(path);
  EXPECT_EQ(pieces[0], 101u); // 99 whole dashes and a quarter at each end
  EXPECT_EQ(pieces[1], 3u);
}

} // namespace
} // namespace DwgImport
