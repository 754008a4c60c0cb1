// One budget of decompressed bytes per DWG file, each page decoded once: small files that ask for gigabytes are
// refused at once with the reason, and the real drawings of the corpus still fit.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ContainerSupport.h"
#include "CorpusFiles.h"
#include "DwgFile.h"

namespace {

using Dwg::ContainerStatus;
using Dwg::DecompressionBudget;

TEST(DwgDecompressionBudget, AFixedMultipleOfTheFileSizeWithinHalfTheImportsMemory) {
  DecompressionBudget small(1000);
  EXPECT_TRUE(small.Take(40'000));
  EXPECT_TRUE(small.Take(24'000));
  EXPECT_TRUE(small.Refusal().empty());
  EXPECT_FALSE(small.Take(1)) << "64 times the file's size is all there is";
  EXPECT_NE(small.Refusal().find("more than 64000 bytes"), std::string::npos) << small.Refusal();

  DecompressionBudget large(std::size_t(100) << 20);
  EXPECT_TRUE(large.Take(512ull << 20));
  EXPECT_FALSE(large.Take(1)) << "never more than 512 MB, however large the file";

  // Between, half what an import of the file may hold (200 MB and 15 times the file): 100 MB and 7 times the file.
  DecompressionBudget middle(std::size_t(8) << 20);
  EXPECT_TRUE(middle.Take((100ull + 7 * 8) << 20));
  EXPECT_FALSE(middle.Take(1)) << "64 times 8 MB would be 512 MB, three times the memory the import may take";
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
// Each is refused at once, saying why.
TEST(DwgDecompressionBudget, HostileContainersAreRefusedAtOnce) {
  const std::filesystem::path dir = std::filesystem::path(CAD_SOURCE_DIR) / "samples" / "hostile";
  const std::string pageTwice = "the section map uses page 1 more than once";
  const struct {
    const char* name;
    std::string reason;
  } files[] = {{"d01_r2004_zipbomb_5x512MB.dwg", pageTwice},
               {"d04_r2004_same_page_20000x.dwg.gz", pageTwice},
               {"d06_r2007_5x512MB.dwg", pageTwice},
               {"d09_r2007_same_page_400x512MB.dwg", pageTwice},
               {"d10_r2007_same_page_1200x512MB.dwg", pageTwice},
               {"fuzz_r2007_empty_section_memcpy.dwg", "section AcDb:AcDbObjects unreadable"}};
  for (const auto& f : files) {
    SCOPED_TRACE(f.name);
    const std::filesystem::path path = dir / f.name;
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
    Dwg::DwgFile file;
    EXPECT_EQ(file.Open(std::move(bytes)), ContainerStatus::Corrupt);
    EXPECT_EQ(file.Error(), f.reason);
  }
}

} // namespace

namespace {

// The hand-made containers that seed the DWG fuzz targets are well formed in every release: the container
// reader opens each and finds the sections a drawing needs.
TEST(DwgHandMadeContainers, EveryReleaseOpens) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("dwg-containers-" + std::to_string(::getpid()));
  const std::string command = "python3 '" + std::string(CAD_SOURCE_DIR) + "/scripts/make-dwg-containers' '" +
                              dir.string() + "' > /dev/null 2>&1";
  if (std::system(command.c_str()) != 0) GTEST_SKIP() << "python3 could not run the generator";
  int opened = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    SCOPED_TRACE(entry.path().filename().string());
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(DwgTest::ReadFileBytes(entry.path(), bytes));
    Dwg::Sections sections;
    std::string why;
    EXPECT_EQ(Dwg::ReadContainer(bytes, sections, why), ContainerStatus::Ok) << why;
    EXPECT_FALSE(sections.header.empty());
    EXPECT_FALSE(sections.objects.empty());
    ++opened;
  }
  EXPECT_EQ(opened, 8) << "one file per release from R13 to R2018";
  std::filesystem::remove_all(dir);
}

} // namespace

#include "DrawingKit.h"
#include "ObjectMap.h"

namespace {

// An object whose bytes no longer match its checksum is left out, and the database says so for the import's
// warning, however many there are.
TEST(DwgDamage, ObjectsFailingTheirChecksumAreLeftOutAndNoted) {
  std::vector<std::uint8_t> bytes;
  if (!DwgTest::ReadFileBytes(DwgTest::CorpusDir() / "acadsharp/samples/sample_AC1015.dwg", bytes))
    GTEST_SKIP() << "corpus drawing missing";
  Dwg::DwgFile file;
  ASSERT_EQ(file.Open(bytes), ContainerStatus::Ok);
  const auto& locations = file.Map().Locations();
  ASSERT_GT(locations.size(), 20u);
  for (std::size_t i : {std::size_t(5), std::size_t(10), locations.size() - 3}) {
    Dwg::ObjectRecord rec;
    ASSERT_TRUE(file.OpenObjectAt(locations[i].offset, rec));
    // The record's last byte (its size is one modular short): the end of the handle stream, past the parts
    // that frame the record.
    ASSERT_LT(rec.size, 0x8000u);
    bytes[std::size_t(locations[i].offset) + 2 + rec.size - 1] ^= 0x5A;
  }
  odInitialize(nullptr);
  OdStaticRxObject<OdDbHostAppServices> host;
  OdDbDatabasePtr db = host.readBuffer(bytes.data(), bytes.size(), OdString("damaged.dwg"));
  ASSERT_FALSE(db.isNull());
  ASSERT_FALSE(db->damageNotes().empty());
  EXPECT_EQ(db->damageNotes().front(), "3 object(s) failed their checksum and were left out");

  DwgTest::ReadFileBytes(DwgTest::CorpusDir() / "acadsharp/samples/sample_AC1015.dwg", bytes);
  EXPECT_TRUE(host.readBuffer(bytes.data(), bytes.size(), OdString("sound.dwg"))->damageNotes().empty());
}

} // namespace
