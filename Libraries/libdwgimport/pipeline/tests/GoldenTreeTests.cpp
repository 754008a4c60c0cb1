#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "TranslatorTesting.h"

namespace DwgImport {
namespace {

const std::filesystem::path kData =
    std::filesystem::path(CAD_SOURCE_DIR) / "Libraries/libdwgimport/pipeline/tests/data";

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The node tree of a hand-made paper-space layout with the sheet's own viewport and two viewports on model space
// (scales 1 and 0.5). Set CAD_UPDATE_GOLDEN=1 to rewrite the expected tree after a deliberate change.
TEST(GoldenTree, PaperLayoutWithTwoViewports) {
  Kernel::UnitValue::UnitType unit{};
  const std::string tree = Testing::ImportAllPagesTree(kData / "two_viewports.dxf", &unit);
  ASSERT_FALSE(tree.empty());
  const auto golden = kData / "two_viewports.tree";
  if (const char* update = std::getenv("CAD_UPDATE_GOLDEN"); update && *update == '1') {
    std::ofstream(golden) << tree;
    GTEST_SKIP() << "golden rewritten: " << golden;
  }
  EXPECT_EQ(tree, ReadText(golden));
  EXPECT_EQ(unit, Kernel::UnitValue::UnitTypeMillimetres);
}

} // namespace
} // namespace DwgImport
