// One budget of decompressed bytes per DWG file, each page decoded once: small files that ask for gigabytes are
// refused at once with the reason, and the real drawings of the corpus still fit.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "ContainerSupport.h"
#include "CorpusFiles.h"
#include "DwgFile.h"

namespace {

using Dwg::ContainerStatus;
using Dwg::DecompressionBudget;

TEST(DwgDecompressionBudget, AFixedMultipleOfTheFileSizeNeverOver512MB) {
  DecompressionBudget small(1000);
  EXPECT_TRUE(small.Take(40'000));
  EXPECT_TRUE(small.Take(24'000));
  EXPECT_TRUE(small.Refusal().empty());
  EXPECT_FALSE(small.Take(1)) << "64 times the file's size is all there is";
  EXPECT_NE(small.Refusal().find("more than 64000 bytes"), std::string::npos) << small.Refusal();

  DecompressionBudget large(std::size_t(100) << 20);
  EXPECT_TRUE(large.Take(512ull << 20));
  EXPECT_FALSE(large.Take(1)) << "never more than 512 MB, however large the file";
}

TEST(DwgDecompressionBudget, APageIsDecodedOnce) {
  DecompressionBudget budget(1000);
  EXPECT_TRUE(budget.UseOnce(0x100));
  EXPECT_TRUE(budget.UseOnce(0x200));
  EXPECT_FALSE(budget.UseOnce(0x100));
  EXPECT_EQ(budget.Refusal(), "page 256 is used more than once");
}

// Files made to expand a few kilobytes into gigabytes (one page expanding a thousandfold, one page listed
// thousands of times, sections of 512 MB), and one whose empty section once reached a copy from a null pointer.
TEST(DwgDecompressionBudget, HostileContainersAreRefusedAtOnce) {
  const std::filesystem::path dir = std::filesystem::path(CAD_SOURCE_DIR) / "samples" / "hostile";
  int tried = 0;
  for (const char* name : {"d01_r2004_zipbomb_5x512MB.dwg", "d04_r2004_same_page_20000x.dwg.gz",
                           "d06_r2007_5x512MB.dwg", "d09_r2007_same_page_400x512MB.dwg",
                           "d10_r2007_same_page_1200x512MB.dwg", "fuzz_r2007_empty_section_memcpy.dwg"}) {
    SCOPED_TRACE(name);
    const std::filesystem::path path = dir / name;
    std::vector<std::uint8_t> bytes;
    if (path.extension() == ".gz") {
      std::FILE* pipe = ::popen(("gzip -dc '" + path.string() + "'").c_str(), "r");
      ASSERT_NE(pipe, nullptr);
      for (int c; (c = std::fgetc(pipe)) != EOF;) bytes.push_back(std::uint8_t(c));
      ::pclose(pipe);
    } else {
      DwgTest::ReadFileBytes(path, bytes);
    }
    ASSERT_FALSE(bytes.empty()) << "fixture missing: " << path;
    ++tried;
    Dwg::DwgFile file;
    EXPECT_EQ(file.Open(std::move(bytes)), ContainerStatus::Corrupt);
    EXPECT_FALSE(file.Error().empty());
  }
  EXPECT_EQ(tried, 6);
}

} // namespace
