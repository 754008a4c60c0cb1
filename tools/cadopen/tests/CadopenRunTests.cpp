// cadopen as a user runs it: usage, exit codes and the one-line reason of every failure, whichever path opened
// the drawing, and output files that appear whole or not at all.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "RunProcess.h"

namespace {

namespace fs = std::filesystem;
using CadOpenTest::ProcessLimits;
using CadOpenTest::RunProcess;
using CadOpenTest::Slurp;

const std::string kSample = std::string(CAD_SOURCE_DIR) + "/samples/bracket-plan.dxf";

class Cadopen : public ::testing::Test {
protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("cadopen-run-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string In(const std::string& name) const { return (dir / name).string(); }
  std::size_t FileCount() const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
  }
  fs::path dir;
};

TEST_F(Cadopen, HelpPrintsTheUsageAndSucceeds) {
  for (const char* flag : {"--help", "-h"}) {
    const auto run = RunProcess(CADOPEN_PATH, {flag});
    EXPECT_EQ(run.exitCode, 0) << flag;
    EXPECT_EQ(run.out.rfind("usage: cadopen", 0), 0u) << flag;
    EXPECT_TRUE(run.err.empty()) << run.err;
  }
}

// Each failing run: its exit code and the reason it prints, the same on the --stats, --tree and -o paths.
TEST_F(Cadopen, EveryFailureSaysWhyWithOneCodePerCondition) {
  std::ofstream(In("garbage.dxf")) << "no drawing here\n";
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int code;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {"missing file, stats", {In("none.dxf"), "--stats"}, 10, "not found"},
      {"missing file, render", {In("none.dxf"), "-o", In("a.png")}, 10, "not found"},
      {"missing file, tree", {In("none.dxf"), "--tree"}, 10, "not found"},
      {"not a drawing, stats", {In("garbage.dxf"), "--stats"}, 10, "Unknown drawing format"},
      {"not a drawing, render", {In("garbage.dxf"), "-o", In("a.pdf")}, 10, "Unknown drawing format"},
      {"no such layout", {kSample, "--layout", "Nope", "-o", In("a.png")}, 10, "layout Nope not found"},
      {"dpi of zero", {kSample, "--dpi", "0", "-o", In("a.png")}, 2, "--dpi needs a number above 0"},
      {"dpi too high", {kSample, "--dpi", "1e9", "--tree"}, 2, "--dpi needs a number above 0"},
      {"output format", {kSample, "-o", In("a.jpg")}, 2, "must end in .png, .pdf or .svg"},
      {"spread", {kSample, "-o", In("a.png"), "--spread", "5"}, 2, "the document has 1 spread(s)"},
      {"no folder", {kSample, "-o", In("no/such/folder/a.png")}, 1, "No such file or directory"},
      {"image too large", {kSample, "--dpi", "20000", "-o", In("a.png")}, 1, "the image would be"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto run = RunProcess(CADOPEN_PATH, c.args);
    EXPECT_EQ(run.exitCode, c.code) << run.err;
    EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("failure code"), std::string::npos) << "a bare number is no reason: " << run.err;
  }
}

TEST_F(Cadopen, ADrawingIsRecognisedByItsContentWhateverItsName) {
  for (const char* name : {"plan.dxfb", "plan", "plan.DXF"}) {
    fs::copy_file(kSample, In(name));
    const auto run = RunProcess(CADOPEN_PATH, {In(name), "--layout", "Layout1", "-o", In("out.svg")});
    EXPECT_EQ(run.exitCode, 0) << name << ": " << run.err;
    EXPECT_NE(Slurp(In("out.svg")).find("<svg"), std::string::npos) << name;
  }
}

// A write that fails part-way (here at a file-size limit, as on a full disk) leaves the old file as it was and no
// temporary beside it, and says why.
TEST_F(Cadopen, AFailedWriteKeepsTheOldFileAndSaysWhy) {
  for (const char* name : {"old.pdf", "old.png", "old.svg"}) {
    SCOPED_TRACE(name);
    std::ofstream(In(name)) << "the old content";
    ProcessLimits limits;
    limits.fileBytes = 2048;
    const auto run = RunProcess(CADOPEN_PATH, {kSample, "--layout", "Layout1", "-o", In(name)}, limits);
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_NE(run.err.find("cannot write " + In(name) + ": File too large"), std::string::npos) << run.err;
    EXPECT_EQ(Slurp(In(name)), "the old content");
    EXPECT_EQ(FileCount(), 1u) << "a temporary file was left behind";
    fs::remove(In(name));
  }
}

TEST_F(Cadopen, ASuccessfulWriteReplacesTheOldFile) {
  std::ofstream(In("plan.pdf")) << "the old content";
  const auto run = RunProcess(CADOPEN_PATH, {kSample, "--layout", "Layout1", "-o", In("plan.pdf")});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  const std::string pdf = Slurp(In("plan.pdf"));
  EXPECT_EQ(pdf.rfind("%PDF-", 0), 0u);
  EXPECT_NE(pdf.find("%%EOF"), std::string::npos) << "the file is complete";
  EXPECT_EQ(FileCount(), 1u);
  std::ofstream(In("fresh")) << "";
  EXPECT_EQ(fs::status(In("plan.pdf")).permissions(), fs::status(In("fresh")).permissions())
      << "the permissions of any new file, not a temporary's private ones";
}

} // namespace
