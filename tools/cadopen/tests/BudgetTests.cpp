// The budget, end to end: cadopen on every hostile drawing (files made to ask for far more work or memory than
// their size, or to cost far more to draw) and on every real drawing of the corpus ends within 2 s plus 0.3 s of
// processor time per MB of the drawing and within 200 MB plus 15 times the drawing's size, with a document (and a
// warning that says what was left out, where anything was) or one line with the reason and a non-zero exit.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <set>

#include "ExitCodes.h"
#include "PlanGenerator.h"
#include "RunProcess.h"

namespace {

namespace fs = std::filesystem;
using namespace CadOpen;
using CadOpenTest::ProcessLimits;
using CadOpenTest::RunProcess;

constexpr double kSecondsAt8Cores = 2.0;
constexpr double kSecondsPerMbAt8Cores = 0.3;
constexpr long kPeakKb = 200L * 1024L;
constexpr long kPeakKbPerKb = 15;

// The hostile drawings: the project's copies, and those of the shared folders beside the checkout (or of the
// folder CAD_SHARED_DIR names): files made to exhaust a reader or the import, and files whose cost lies in what
// gets drawn.
fs::path SharedDir() {
  if (const char* env = std::getenv("CAD_SHARED_DIR")) return env;
  return fs::path(CAD_SOURCE_DIR) / ".." / "shared";
}

// A hostile drawing may be a folder whose make.sh writes the drawing and the files it names (fonts, pictures) into
// a folder it is given: those of the hostile folders, and hostile-next's forty big fonts, which the font bound
// holds.
bool IsMade(const fs::path& entry) { return fs::is_regular_file(entry / "make.sh"); }

std::vector<fs::path> HostileFiles() {
  std::vector<fs::path> files;
  std::set<std::string> names;
  for (const fs::path& dir :
       {fs::path(CAD_SOURCE_DIR) / "samples" / "hostile", SharedDir() / "hostile", SharedDir() / "hostile-drawing"}) {
    if (!fs::is_directory(dir)) continue;
    for (const auto& entry : fs::directory_iterator(dir))
      if (entry.path().extension() != ".md" && entry.path().extension() != ".png" &&
          (!fs::is_directory(entry.path()) || IsMade(entry.path())) &&
          names.insert(entry.path().filename().string()).second)
        files.push_back(entry.path());
  }
  const fs::path fonts = SharedDir() / "hostile-next" / "shx_40_big_fonts";
  if (IsMade(fonts) && names.insert(fonts.filename().string()).second) files.push_back(fonts);
  std::sort(files.begin(), files.end());
  return files;
}

// Compressed files are unpacked into dir, made ones made in a folder of dir; others are used where they are.
fs::path Unpacked(const fs::path& file, const fs::path& dir) {
  if (IsMade(file)) {
    const fs::path out = dir / file.filename();
    const std::string command = "sh '" + (file / "make.sh").string() + "' '" + out.string() + "' > /dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    for (const auto& entry : fs::directory_iterator(out))
      if (entry.path().extension() == ".dxf" || entry.path().extension() == ".dwg") return entry.path();
    ADD_FAILURE() << file << " made no drawing";
    return out;
  }
  const std::string ext = file.extension().string();
  if (ext != ".gz" && ext != ".xz") return file;
  const fs::path out = dir / file.stem();
  const std::string tool = ext == ".gz" ? "gzip" : "xz";
  const std::string command = tool + " -dc '" + file.string() + "' > '" + out.string() + "'";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  return out;
}

// Every hostile drawing, as a PNG at 300 dots per inch, a PDF and an SVG, within the rule: processor time of 2 s
// plus 0.3 s per MB of the drawing, peak memory of 200 MB plus 15 times its size. Each passes by what the budget
// counts, not by name: a document written whole (exit 0; damage it worked round may be noted) or with what was left
// out or simplified named (exit 3 and a warning), or one line with the reason and a failure code. CAD_BUDGET_SHARD=i/n takes every
// n-th drawing from the i-th.
TEST(ImportBudget, EveryHostileDrawingEndsInTimeAndMemoryWithADocumentOrAReason) {
  const std::vector<fs::path> files = HostileFiles();
  if (files.empty()) GTEST_SKIP() << "no hostile drawings in samples/hostile or " << SharedDir();
  unsigned shard = 0, shards = 1;
  if (const char* env = std::getenv("CAD_BUDGET_SHARD")) std::sscanf(env, "%u/%u", &shard, &shards);
  const fs::path dir = fs::temp_directory_path() / ("cadopen-budget-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  for (size_t i = shard; i < files.size(); i += std::max(1u, shards)) {
    const fs::path& file = files[i];
    const fs::path drawing = Unpacked(file, dir);
    if (!fs::is_regular_file(drawing)) continue;
    const double megabytes = static_cast<double>(fs::file_size(drawing)) / (1024.0 * 1024.0);
    const double cpuSeconds = kSecondsAt8Cores + kSecondsPerMbAt8Cores * megabytes;
    const long maxPeakKb = kPeakKb + kPeakKbPerKb * static_cast<long>(fs::file_size(drawing) / 1024);
    for (const char* format : {"png", "pdf", "svg"}) {
      SCOPED_TRACE(file.filename().string() + " as " + format);
      const fs::path output = dir / (std::string("out.") + format);
      fs::remove(output);
      ProcessLimits limits;
      limits.seconds = 20 * cpuSeconds; // a safety net: the measure is the processor time
      limits.addressBytes = 8ull << 30; // a safety net for the machine: the measure is the peak resident size
      const auto run = RunProcess(CADOPEN_PATH, {drawing.string(), "--dpi", "300", "-o", output.string()}, limits);
      EXPECT_FALSE(run.timedOut) << "still running after " << limits.seconds << " s";
      EXPECT_LE(run.cpuSeconds, cpuSeconds) << "processor time";
      EXPECT_LE(run.peakRssKb, maxPeakKb) << "peak resident size";
      EXPECT_EQ(run.signal, 0) << run.err;
      if (run.exitCode == ExitDone) {
        EXPECT_TRUE(fs::exists(output)) << "a success writes the document";
      } else if (run.exitCode == ExitContentLeftOut) {
        EXPECT_TRUE(fs::exists(output)) << "a success writes the document";
        EXPECT_FALSE(run.err.empty()) << "a drawing cut to stay within its limits says what was left out";
      } else {
        EXPECT_GT(run.exitCode, ExitDone);
        EXPECT_EQ(run.err.rfind("cadopen: ", 0), 0u) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << "one line with the reason: " << run.err;
      }
      std::printf("%-44s %s exit %d  %.2f s  %ld MB\n", file.filename().c_str(), format, run.exitCode, run.cpuSeconds,
                  run.peakRssKb / 1024);
    }
    if (IsMade(file))
      fs::remove_all(drawing.parent_path());
    else if (drawing != file)
      fs::remove(drawing);
  }
  fs::remove_all(dir);
}

// A dense floor plan, as real ones are drawn (2 MB of tens of short lines a room, short labels, dimensions, doors
// and tags with attributes, hatched rooms, furniture of a few vertices), imports whole as PNG and as PDF: exit 0,
// no warning, and the work leaves most of its budget unspent. Short strokes and the characters of short texts are
// what such drawings hold by the ten thousand; a budget that charged a stroke more than its length, or gave a
// text's characters no allowance, cut this one.
TEST(PlanBudget, ADenseFloorPlanImportsWholeWithinHalfItsBudget) {
  const fs::path dir = fs::temp_directory_path() / ("cadopen-plan-budget-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path drawing = dir / "plan.dxf";
  ASSERT_GE(DxfBench::WritePlanDxf(drawing.string(), 2u << 20), 2u << 20);
  const std::regex spent("the import's work came to (\\d+) of its (\\d+) us");
  for (const char* format : {"png", "pdf"}) {
    SCOPED_TRACE(format);
    const fs::path output = dir / (std::string("out.") + format);
    const auto run = RunProcess("/usr/bin/env", {"CAD_LOG=1", CADOPEN_PATH, drawing.string(), "-o", output.string()});
    EXPECT_EQ(run.exitCode, ExitDone) << run.err;
    EXPECT_EQ(run.err.find("left out"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("simplified"), std::string::npos) << run.err;
    EXPECT_TRUE(fs::exists(output));
    std::smatch units;
    ASSERT_TRUE(std::regex_search(run.err, units, spent)) << run.err;
    EXPECT_LE(std::stoull(units[1]), std::stoull(units[2]) / 2) << units[0];
  }
  fs::remove_all(dir);
}

// Every real drawing of the corpus, as a user converts it: the model and every layout, to PNG and to PDF, each run
// within 2 s plus 0.3 s per MB of processor time for each sheet it writes and the same memory as a hostile file,
// and none cut to keep within the import's limits (exit 3): the budget is there for hostile files, and a real
// drawing never meets it, whatever it holds (entities without a translation and empty paper space are no cut).
// Every layout has an allowance of its own, so that all layouts at once are cut only where one alone would be.
// CAD_BUDGET_SHARD=i/n takes every n-th drawing from the i-th, so that the corpus spreads over tests run side by
// side.
fs::path CorpusDir() {
  if (const char* env = std::getenv("CAD_CORPUS_DIR")) return env;
  return fs::path(CAD_SOURCE_DIR) / ".." / "shared" / "corpus";
}

TEST(CorpusBudget, EveryDrawingConvertsInTimeAndMemory) {
  const fs::path corpus = CorpusDir();
  if (!fs::is_directory(corpus)) GTEST_SKIP() << "no drawing corpus at " << corpus;
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(corpus)) {
    std::string ext = entry.path().extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    if (entry.is_regular_file() && (ext == ".dwg" || ext == ".dxf" || ext == ".dxfb" || ext == ".dxb"))
      files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  unsigned shard = 0, shards = 1;
  if (const char* env = std::getenv("CAD_BUDGET_SHARD")) std::sscanf(env, "%u/%u", &shard, &shards);
  const fs::path dir = fs::temp_directory_path() / ("cadopen-corpus-budget-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  // --pages to PNG writes a file a sheet: their count is the sheets the runs of every layout may take the time of.
  const std::vector<std::vector<std::string>> runs = {{"--model", "-o", "out.png"},
                                                      {"--model", "-o", "out.pdf"},
                                                      {"--pages", "-o", "out.png"},
                                                      {"--pages", "-o", "out.pdf"},
                                                      {"--grid", "-o", "out.png"}};
  for (size_t i = shard; i < files.size(); i += std::max(1u, shards)) {
    const fs::path& file = files[i];
    const double megabytes = static_cast<double>(fs::file_size(file)) / (1024.0 * 1024.0);
    const double sheetSeconds = kSecondsAt8Cores + kSecondsPerMbAt8Cores * megabytes;
    const long maxPeakKb = kPeakKb + kPeakKbPerKb * static_cast<long>(fs::file_size(file) / 1024);
    std::size_t sheets = 1;
    for (const auto& run : runs) {
      SCOPED_TRACE(fs::relative(file, corpus).string() + " " + run[0] + " " + run[2]);
      for (const auto& entry : fs::directory_iterator(dir)) fs::remove(entry.path());
      std::vector<std::string> args = {file.string(), "-q", run[0], run[1], (dir / run[2]).string()};
      ProcessLimits limits;
      limits.seconds = 200 * sheetSeconds; // a safety net: the measure is the processor time
      limits.addressBytes = 8ull << 30;
      const auto result = RunProcess(CADOPEN_PATH, args, limits);
      if (run[0] == "--pages" && run[2] == "out.png") {
        sheets = 0;
        for (const auto& entry : fs::directory_iterator(dir)) sheets += entry.path().extension() == ".png";
        sheets = std::max<std::size_t>(sheets, 1);
      }
      const double cpuSeconds = (run[0] == "--model" ? 1.0 : double(sheets)) * sheetSeconds;
      EXPECT_FALSE(result.timedOut);
      EXPECT_EQ(result.signal, 0) << result.err;
      EXPECT_LE(result.cpuSeconds, cpuSeconds) << "processor time";
      EXPECT_LE(result.peakRssKb, maxPeakKb) << "peak resident size";
      // Written whole, or refused with one line that says why; never cut.
      EXPECT_NE(result.exitCode, ExitContentLeftOut) << "a real drawing cut to keep within the import's limits";
      if (result.exitCode != ExitDone) {
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
      }
      std::printf("%-56s %-8s %s exit %d  %.2f s  %ld MB\n", fs::relative(file, corpus).c_str(), run[0].c_str(),
                  run[2].c_str(), result.exitCode, result.cpuSeconds, result.peakRssKb / 1024);
    }
  }
  fs::remove_all(dir);
}

} // namespace
