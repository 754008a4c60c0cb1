// Every DXF drawing of the corpus is read, and its entity counts are those the corpus manifest gives.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "DrawingKit.h"
#include "DrawingStats.h"

namespace {

namespace fs = std::filesystem;

fs::path corpusDir() {
  if (const char* env = std::getenv("CAD_CORPUS_DIR")) return env;
  return CAD_CORPUS_DIR;
}

struct ManifestRow {
  std::string file;
  std::map<std::string, long> counts; // entity types outside blocks
};

// Rows of the manifest's file table for DXF files: the upper-case TYPE=n entries of the "exercises" column before
// "in blocks" (lower-case keys are features, not types; IMAGEDEF is an object).
std::vector<ManifestRow> readManifest(const fs::path& manifest) {
  std::vector<ManifestRow> rows;
  std::ifstream in(manifest);
  std::string line;
  const std::regex entry(R"(\b([A-Z0-9_]+)=(\d+))");
  while (std::getline(in, line)) {
    std::vector<std::string> cols;
    std::stringstream ss(line);
    std::string col;
    while (std::getline(ss, col, '|')) cols.push_back(col);
    if (cols.size() < 7) continue;
    auto trim = [](std::string s) {
      s.erase(0, s.find_first_not_of(' '));
      s.erase(s.find_last_not_of(' ') + 1);
      return s;
    };
    std::string file = trim(cols[1]);
    if (file.size() < 4 || file.substr(file.size() - 4) != ".dxf") continue;
    std::string exercises = cols[6];
    exercises = exercises.substr(0, exercises.find(" — "));
    exercises = exercises.substr(0, exercises.find("in blocks"));
    ManifestRow row{file, {}};
    for (std::sregex_iterator it(exercises.begin(), exercises.end(), entry), end; it != end; ++it)
      if ((*it)[1] != "IMAGEDEF") row.counts[(*it)[1]] = std::stol((*it)[2]);
    rows.push_back(row);
  }
  return rows;
}

struct Corpus : ::testing::Test {
  static void SetUpTestSuite() { odInitialize(nullptr); }
  static void TearDownTestSuite() { odUninitialize(); }
  void SetUp() override {
    if (!fs::exists(corpusDir() / "MANIFEST.md")) GTEST_SKIP() << "no drawing corpus at " << corpusDir();
  }
  OdStaticRxObject<OdDbHostAppServices> host;
  CadOpen::DrawingStats stats(const fs::path& file) {
    OdDbDatabasePtr db = host.readFile(OdString(file.string()));
    return CadOpen::CollectStats(db.get());
  }
};

TEST_F(Corpus, EntityCountsMatchTheManifest) {
  auto rows = readManifest(corpusDir() / "MANIFEST.md");
  ASSERT_GT(rows.size(), 40u);
  for (const ManifestRow& row : rows) {
    SCOPED_TRACE(row.file);
    CadOpen::DrawingStats s;
    ASSERT_NO_THROW(s = stats(corpusDir() / row.file));
    for (const auto& [type, count] : row.counts) EXPECT_EQ(s.entityCounts[type], count) << type;
  }
}

TEST_F(Corpus, BinaryAndAsciiTwinsGiveIdenticalCounts) {
  for (const char* version : {"AC1009", "AC1015", "AC1032"}) {
    SCOPED_TRACE(version);
    fs::path dir = corpusDir() / "acadsharp" / "samples";
    auto a = stats(dir / (std::string("sample_") + version + "_ascii.dxf"));
    auto b = stats(dir / (std::string("sample_") + version + "_binary.dxf"));
    EXPECT_EQ(a.entityCounts, b.entityCounts);
    // The same release, units and layouts with their paper (the ASCII twin's sizes may differ in the last bit).
    EXPECT_EQ(CadOpen::FormatStats(a), CadOpen::FormatStats(b));
    EXPECT_EQ(a.release.rfind(version, 0), 0u) << a.release;
  }
}

// Every DXF file, the malformed ones too, is read or refused with an error: never a crash.
TEST_F(Corpus, EveryDxfFileIsReadOrRefused) {
  int read = 0;
  for (const auto& entry : fs::recursive_directory_iterator(corpusDir())) {
    if (!entry.is_regular_file()) continue;
    std::string ext = entry.path().extension().string();
    for (auto& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext != ".dxf") continue;
    SCOPED_TRACE(entry.path().string());
    try {
      stats(entry.path());
      ++read;
    } catch (const OdError&) {}
  }
  EXPECT_GT(read, 40);
}

TEST(CadOpenStats, FormatListsReleaseUnitsLayoutsThenTypesInOrder) {
  CadOpen::DrawingStats s;
  s.release = "AC1015 (R2000)";
  s.units = "millimetres, metric";
  s.layouts = {
      {"Model", 0, 0, false, "", 0}, {"Layout1", 297, 210, false, "ISO_A4", 0}, {"Sheet", 431.8, 279.4, true, "", 90}};
  s.entityCounts = {{"LINE", 12}, {"ARC", 1}};
  EXPECT_EQ(CadOpen::FormatStats(s),
            "release AC1015 (R2000)\n"
            "units millimetres, metric\n"
            "layout Model: paper not set\n"
            "layout Layout1: paper 297 x 210 mm (ISO_A4)\n"
            "layout Sheet: paper 17 x 11 in, turned 90 degrees\n"
            "ARC 1\nLINE 12\n");
}

} // namespace
