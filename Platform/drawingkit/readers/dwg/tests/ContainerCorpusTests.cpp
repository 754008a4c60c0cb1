#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "CorpusFiles.h"
#include "Checksum.h"
#include "DwgFile.h"

using Dwg::ContainerStatus;
using Dwg::DwgFile;
using DwgTest::CorpusDir;
using DwgTest::ReadFileBytes;

namespace {

std::vector<std::uint8_t> LoadOrSkip(const std::string& relative) {
  std::vector<std::uint8_t> bytes;
  ReadFileBytes(CorpusDir() / relative, bytes);
  return bytes;
}

#define LOAD_OR_SKIP(var, rel)                     \
  std::vector<std::uint8_t> var = LoadOrSkip(rel); \
  if (var.empty()) GTEST_SKIP() << "corpus file " << (rel) << " not present"

// Every record must frame, pass its checksum and parse its common data.
void ExpectAllObjectsFrame(const DwgFile& file) {
  int bad = 0;
  for (const auto& loc : file.Map().Locations()) {
    Dwg::ObjectRecord rec;
    bool ok = file.OpenObjectAt(loc.offset, rec) && rec.crcOk && rec.handle == loc.handle;
    if (ok) {
      if (file.IsEntityType(rec.type)) {
        Dwg::EntityCommon e;
        ok = Dwg::ReadEntityCommon(rec, e);
      } else {
        Dwg::ObjectCommon o;
        ok = Dwg::ReadObjectCommon(rec, o);
      }
    }
    if (!ok) ++bad;
  }
  EXPECT_EQ(bad, 0);
}

TEST(DwgContainerCorpus, R2000FileHeaderChecksumAndVariables) {
  LOAD_OR_SKIP(bytes, "acadsharp/samples/sample_AC1015.dwg");
  // The file-header CRC covers the locators and sits right after them.
  EXPECT_EQ(Dwg::Crc16(0xC0C1, bytes.data(), 0x4F), 0x7D49);
  DwgFile file;
  ASSERT_EQ(file.Open(bytes), ContainerStatus::Ok) << file.Error();
  const auto& h = file.Header();
  EXPECT_EQ(h.handseed, 0x10F7u);
  EXPECT_NEAR(h.extmax.x, 1852.18563, 1e-4);
  EXPECT_NEAR(h.extmax.y, 111.23549, 1e-4);
  EXPECT_EQ(h.insunits, 1);
  EXPECT_EQ(h.flags, 0x2A1D);
  EXPECT_EQ(h.CelweightIndex(), 29);
  EXPECT_FALSE(h.Lwdisplay());
  EXPECT_EQ(h.blockRecordModelSpace, 0x1Fu);
  EXPECT_EQ(h.dictNamedObjects, 0xCu);
  EXPECT_EQ(file.Map().Locations().size(), 1047u);
  ExpectAllObjectsFrame(file);
}

struct CorpusCase {
  const char* path;
  std::uint64_t handseed;
  std::size_t objects;
};

class DwgContainerVersions : public ::testing::TestWithParam<CorpusCase> {};

// One drawing saved by every release: the same extents, and every record intact.
TEST_P(DwgContainerVersions, OpensAndFramesEveryObject) {
  LOAD_OR_SKIP(bytes, GetParam().path);
  DwgFile file;
  ASSERT_EQ(file.Open(bytes), ContainerStatus::Ok) << file.Error();
  EXPECT_EQ(file.Header().handseed, GetParam().handseed);
  EXPECT_NEAR(file.Header().extmax.x, 1852.18563, 1e-4);
  EXPECT_EQ(file.Header().layerControl, 2u);
  EXPECT_EQ(file.Map().Locations().size(), GetParam().objects);
  ExpectAllObjectsFrame(file);
}

INSTANTIATE_TEST_SUITE_P(Dwg, DwgContainerVersions,
                         ::testing::Values(CorpusCase{"acadsharp/samples/sample_AC1014.dwg", 0x12C7, 1242},
                                           CorpusCase{"acadsharp/samples/sample_AC1018.dwg", 0x101F, 1014},
                                           CorpusCase{"acadsharp/samples/sample_AC1021.dwg", 0xF5D, 925},
                                           CorpusCase{"acadsharp/samples/sample_AC1024.dwg", 0xEF4, 923},
                                           CorpusCase{"acadsharp/samples/sample_AC1027.dwg", 0xE8F, 865},
                                           CorpusCase{"acadsharp/samples/sample_AC1032.dwg", 0xE64, 842}),
                         [](const auto& info) {
                           std::string n = info.param.path;
                           return n.substr(n.find("AC"), 6);
                         });

TEST(DwgContainerCorpus, R13AndTemplateMeasurement) {
  LOAD_OR_SKIP(bytes, "libredwg/example_r13.dwg");
  DwgFile file;
  ASSERT_EQ(file.Open(bytes), ContainerStatus::Ok) << file.Error();
  EXPECT_EQ(file.GetVersion(), Dwg::Version::R13);
  EXPECT_EQ(file.Header().measurement, 1);
  ExpectAllObjectsFrame(file);
}

TEST(DwgContainerCorpus, PreR13IsRefusedByName) {
  LOAD_OR_SKIP(bytes, "libredwg/r11/ACEB10.dwg");
  DwgFile file;
  EXPECT_EQ(file.Open(bytes), ContainerStatus::PreR13);
  EXPECT_NE(file.Error().find("before R13"), std::string::npos);
}

TEST(DwgContainer, RefusesWhatIsNotADrawing) {
  DwgFile file;
  EXPECT_EQ(file.Open({}), ContainerStatus::NotDwg);
  std::vector<std::uint8_t> text(200, 'x');
  EXPECT_EQ(file.Open(text), ContainerStatus::NotDwg);
}

TEST(DwgContainer, PasswordProtectedFilesAreRefused) {
  for (const std::string magic : {"AC1018", "AC1021", "AC1024", "AC1027", "AC1032"}) {
    SCOPED_TRACE(magic);
    std::vector<std::uint8_t> bytes(0x500, 0);
    std::copy(magic.begin(), magic.end(), bytes.begin());
    bytes[0x18] = 1; // security flags: data encrypted
    DwgFile file;
    EXPECT_EQ(file.Open(bytes), ContainerStatus::Encrypted);
    EXPECT_NE(file.Error().find("password"), std::string::npos);
  }
}

// Cut and damaged copies of real files of each container must fail cleanly or read, never crash or hang; the
// sanitizer build runs this.
TEST(DwgContainerCorpus, DamagedCopiesFailCleanly) {
  const char* files[] = {"acadsharp/samples/sample_AC1015.dwg", "libredwg/example_2004.dwg",
                         "libredwg/example_2007.dwg", "libredwg/example_2018.dwg"};
  int tried = 0;
  for (const char* rel : files) {
    std::vector<std::uint8_t> bytes;
    if (!ReadFileBytes(CorpusDir() / rel, bytes)) continue;
    ++tried;
    SCOPED_TRACE(rel);
    for (std::size_t cut : {std::size_t(0x60), std::size_t(0x100), std::size_t(0x500), bytes.size() / 3,
                            bytes.size() / 2, bytes.size() - 100}) {
      DwgFile file;
      file.Open(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + std::ptrdiff_t(cut)));
    }
    std::uint32_t seed = 12345;
    for (int round = 0; round < 12; ++round) {
      std::vector<std::uint8_t> damaged = bytes;
      for (int k = 0; k < 40; ++k) {
        seed = seed * 1103515245u + 12345u;
        damaged[0x80 + (seed >> 8) % (damaged.size() - 0x80)] ^= std::uint8_t(seed >> 3);
      }
      DwgFile file;
      if (file.Open(std::move(damaged)) != ContainerStatus::Ok) continue;
      for (const auto& loc : file.Map().Locations()) {
        Dwg::ObjectRecord rec;
        if (!file.OpenObjectAt(loc.offset, rec)) continue;
        Dwg::EntityCommon e;
        Dwg::ReadEntityCommon(rec, e);
      }
    }
  }
  if (tried == 0) GTEST_SKIP() << "corpus not present";
}

} // namespace
