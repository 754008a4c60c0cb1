// A DWG file from before R13 imports to the same document as the DXF file written from the same drawing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>

#include "TranslatorTesting.h"

namespace DwgImport {
namespace {

std::filesystem::path CorpusDir() {
  const char* env = std::getenv("CAD_CORPUS_DIR");
  return env && *env ? env : CAD_CORPUS_DIR;
}

// Two trees alike but for the last printed digit of numbers: a DXF file keeps six decimals, so a value that
// lies on a rounding edge can print one digit apart.
void ExpectSameTree(const std::string& got, const std::string& want) {
  static const std::regex number(R"(-?[0-9]+(\.[0-9]+)?(e[-+]?[0-9]+)?)");
  auto split = [](const std::string& tree, std::vector<double>& values) {
    values.clear();
    for (std::sregex_iterator it(tree.begin(), tree.end(), number), end; it != end; ++it)
      values.push_back(std::stod(it->str()));
    return std::regex_replace(tree, number, "#");
  };
  std::vector<double> a, b;
  const std::string shapeA = split(got, a), shapeB = split(want, b);
  ASSERT_EQ(shapeA, shapeB) << got;
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(a[i], b[i], 1e-4 * (1.0 + std::abs(b[i]))) << i;
}

class PreR13Twin : public ::testing::TestWithParam<const char*> {};

TEST_P(PreR13Twin, ImportsAsItsDxfTwin) {
  const auto dwg = CorpusDir() / (std::string(GetParam()) + ".dwg");
  const auto dxf = CorpusDir() / (std::string(GetParam()) + ".dxf");
  if (!std::filesystem::exists(dwg) || !std::filesystem::exists(dxf)) GTEST_SKIP() << "corpus not present";
  // The twins draw on model space only: the model, as a page.
  const std::string want = Testing::ImportTree(dxf, Model);
  ASSERT_FALSE(want.empty());
  ExpectSameTree(Testing::ImportTree(dwg, Model), want);
}

INSTANTIATE_TEST_SUITE_P(Corpus, PreR13Twin,
                         ::testing::Values("libredwg/r11/entities-2d", "libredwg/r11/entities-3d",
                                           "libredwg/r10/entities", "libredwg/r9/entities", "libredwg/r2.6/dim"),
                         [](const auto& info) {
                           std::string name = info.param;
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

} // namespace
} // namespace DwgImport
