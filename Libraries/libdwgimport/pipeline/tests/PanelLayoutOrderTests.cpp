#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "pipeline/ImportOptionsController.h"

namespace {

std::filesystem::path CorpusDir() {
  const char* env = std::getenv("CAD_CORPUS_DIR");
  return env && *env ? env : CAD_CORPUS_DIR;
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return text;
}

// The panel lists a drawing's layouts as the import finds them: in the layout dictionary's order, entry names
// compared without regard to case, so the page chosen in the panel is the page the import builds.
TEST(ImportOptionsPanelCorpus, LayoutsAreListedInTheLayoutDictionarysOrder) {
  const std::filesystem::path file = CorpusDir() / "acadsharp/samples/sample_AC1015_ascii.dxf";
  if (!std::filesystem::exists(file)) GTEST_SKIP() << "corpus drawing missing: " << file;
  DwgImport::ImportOptionsController c;
  ASSERT_EQ(c.LoadFile(Kernel::StringUtf8(file.string())), DwgImport::Success);
  std::vector<std::string> names;
  int models = 0;
  for (const auto& layout : c.GetLayouts()) {
    names.push_back(layout.name.Bytes());
    models += layout.isModel ? 1 : 0;
  }
  ASSERT_GE(names.size(), 3u);
  EXPECT_EQ(models, 1);
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return Lower(a) < Lower(b);
  })) << ::testing::PrintToString(names);
  EXPECT_TRUE(c.HasPagesAvailable()) << ::testing::PrintToString(names);
}

} // namespace
