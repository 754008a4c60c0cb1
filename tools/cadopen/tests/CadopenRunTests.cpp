// cadopen as a user runs it: usage, exit codes and the one-line reason of every failure, whichever path opened
// the drawing, and output files that appear whole or not at all.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "ExitCodes.h"
#include "PdfStreams.h"
#include "RunProcess.h"

namespace {

namespace fs = std::filesystem;
using namespace CadOpen;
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
    EXPECT_EQ(run.exitCode, ExitDone) << flag;
    EXPECT_EQ(run.out.rfind("usage: cadopen", 0), 0u) << flag;
    EXPECT_TRUE(run.err.empty()) << run.err;
  }
}

// Each failing run: its exit code and the reason it prints, the same on the --stats, --tree and -o paths.
TEST_F(Cadopen, EveryFailureSaysWhyWithOneCodePerCondition) {
  std::ofstream(In("garbage.dxf")) << "no drawing here\n";
  std::ofstream(In("empty.dxf")).flush();
  std::ofstream(In("picture.dwg")) << "\x89PNG\r\n\x1a\n and the rest of an image";
  std::ofstream(In("sheet.dxf")) << "%PDF-1.7\n";
  ASSERT_EQ(::mkfifo(In("pipe.png").c_str(), 0600), 0);
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int code;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {"missing file, stats", {In("none.dxf"), "--stats"}, ExitUnreadable, "not found"},
      {"missing file, render", {In("none.dxf"), "-o", In("a.png")}, ExitUnreadable, "not found"},
      {"missing file, tree", {In("none.dxf"), "--tree"}, ExitUnreadable, "not found"},
      {"not a drawing, stats", {In("garbage.dxf"), "--stats"}, ExitUnreadable, "Unknown drawing format"},
      {"not a drawing, render", {In("garbage.dxf"), "-o", In("a.pdf")}, ExitUnreadable, "Unknown drawing format"},
      {"empty file", {In("empty.dxf"), "-o", In("a.png")}, ExitUnreadable, "The file is empty"},
      {"a PNG image",
       {In("picture.dwg"), "-o", In("a.png")},
       ExitUnreadable,
       "picture.dwg (a PNG image, not a drawing)"},
      {"a PDF, stats", {In("sheet.dxf"), "--stats"}, ExitUnreadable, "sheet.dxf (a PDF document, not a drawing)"},
      {"no such layout", {kSample, "--layout", "Nope", "-o", In("a.png")}, ExitUnreadable, "layout Nope not found"},
      {"dpi of zero", {kSample, "--dpi", "0", "-o", In("a.png")}, ExitUsage, "--dpi needs a number above 0"},
      {"dpi too high", {kSample, "--dpi", "1e9", "--tree"}, ExitUsage, "--dpi needs a number above 0"},
      {"output format", {kSample, "-o", In("a.jpg")}, ExitUsage, "must end in .png, .pdf or .svg"},
      {"spread", {kSample, "-o", In("a.png"), "--spread", "5"}, ExitUsage, "the document has 1 spread(s)"},
      {"no folder", {kSample, "-o", In("no/such/folder/a.png")}, ExitNotWritten, "No such file or directory"},
      {"image too large", {kSample, "--dpi", "20000", "-o", In("a.png")}, ExitNotWritten, "the image would be"},
      {"pipe that nobody reads", {kSample, "-o", In("pipe.png")}, ExitNotWritten, "no program reads from the pipe"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto run = RunProcess(CADOPEN_PATH, c.args);
    EXPECT_EQ(run.exitCode, c.code) << run.err;
    EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("failure code"), std::string::npos) << "a bare number is no reason: " << run.err;
  }
}

// The drawing with its entity section cut in half: it imports with the warning that the file ends early.
std::string CutShort(const std::string& whole) {
  const std::size_t entities = whole.find("ENTITIES");
  return whole.substr(0, entities + (whole.size() - entities) / 2);
}

// A TEXT longer than the import keeps: it is cut to stay within the import's limits.
const char* const kLongText = "0\nSECTION\n2\nENTITIES\n0\nTEXT\n8\n0\n10\n0\n20\n0\n40\n1\n1\n";

// A drawing holding nothing but a stored one-bit preview of width x height pixels, all black.
std::string WithPreview(int width, int height) {
  auto le = [](std::string& s, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) s += char((v >> (8 * i)) & 0xFF);
  };
  std::string dib;
  le(dib, 40, 4);
  le(dib, std::uint32_t(width), 4);
  le(dib, std::uint32_t(height), 4);
  le(dib, 1, 2);
  le(dib, 1, 2);
  for (int i = 0; i < 6; ++i) le(dib, i == 4 ? 2 : 0, 4); // no compression, a palette of two
  le(dib, 0, 4);
  le(dib, 0xFFFFFF, 4);
  dib += std::string(std::size_t((width + 31) / 32 * 4 * height), '\0');
  std::string hex;
  for (unsigned char c : dib) {
    static const char digits[] = "0123456789ABCDEF";
    hex += digits[c >> 4];
    hex += digits[c & 15];
  }
  return "0\nSECTION\n2\nTHUMBNAILIMAGE\n90\n" + std::to_string(dib.size()) + "\n310\n" + hex + "\n0\nENDSEC\n0\nEOF\n";
}

// Command lines: each run's exit code and a piece of what it prints (on stderr unless said otherwise).
TEST_F(Cadopen, CommandLinesGiveTheirCodeAndSayWhy) {
  std::ofstream(In("garbage.dxf")) << "no drawing here\n";
  std::ofstream(In("cut.dxf")) << CutShort(Slurp(kSample));
  std::ofstream(In("long.dxf")) << kLongText << std::string(30000, 'x') << "\n0\nENDSEC\n0\nEOF\n";
  std::ofstream(In("file")) << "";
  std::ofstream(In("preview.dxf")) << WithPreview(8, 2);
  std::ofstream(In("large-preview.dxf")) << WithPreview(1025, 1);
  fs::create_directories(dir / "x");
  fs::create_directories(dir / "y");
  fs::create_directories(dir / "x.png");
  fs::copy_file(kSample, dir / "x" / "plan.dxf");
  fs::copy_file(kSample, dir / "y" / "plan.dxf");
  // Beside the other drawings, so that -O writes them side by side.
  const std::string sample = In("sample.dxf");
  fs::copy_file(kSample, sample);
  fs::create_directories(dir / "archive" / "2000");
  fs::create_directories(dir / "archive" / "2018");
  fs::create_directories(dir / "no drawings");
  fs::copy_file(kSample, dir / "archive" / "2000" / "Leader.dxf");
  fs::copy_file(kSample, dir / "archive" / "2018" / "Leader.dxf");
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int code;
    std::string piece;
    bool onStdout = false;
  };
  const std::vector<Case> cases = {
      {"version", {"--version"}, ExitDone, "cadopen 0.", true},
      {"no arguments", {}, ExitUsage, "cadopen: no drawing given (see cadopen --help)\n"},
      {"unknown option", {kSample, "--frob"}, ExitUsage, "cadopen: unknown argument --frob (see cadopen --help)\n"},
      {"-o twice", {kSample, "-o", In("a.png"), "-o", In("b.png")}, ExitUsage, "-o is given twice"},
      {"several drawings, one file", {kSample, kSample, "-o", In("a.png")}, ExitUsage, "several drawings need -O"},
      {"unknown layout",
       {kSample, "--layout", "Nope", "--tree"},
       ExitUnreadable,
       "(the drawing's layouts: Layout1, Model)"},
      {"statistics name the drawing",
       {In("none.dxf"), "--stats"},
       ExitUnreadable,
       "cadopen: " + In("none.dxf") + ": File not"},
      {"warnings name the drawing",
       {In("cut.dxf"), "--tree"},
       ExitDone,
       "cadopen: " + In("cut.dxf") + ": the file ends"},
      {"quiet", {In("cut.dxf"), "-q", "-o", In("cut.svg")}, ExitDone, ""},
      {"strict",
       {In("cut.dxf"), "--strict", "-o", In("cut.pdf")},
       ExitStrictWarning,
       "not written: the import warned (--strict)"},
      {"preview", {In("preview.dxf"), "--thumbnail", In("p.png")}, ExitDone, ""},
      {"no preview stored",
       {kSample, "--thumbnail", In("p.png")},
       ExitUnreadable,
       "bracket-plan.dxf stores no preview image\n"},
      {"preview larger than a preview has",
       {In("large-preview.dxf"), "--thumbnail", In("p.png")},
       ExitUnreadable,
       "stores a preview image of 1025 x 1 pixels, larger than the 1024 pixels a side that previews have"},
      {"preview of an unreadable drawing",
       {In("garbage.dxf"), "--thumbnail", In("p.png")},
       ExitUnreadable,
       "cannot read"},
      {"cut to stay within limits", {In("long.dxf"), "-o", In("long.pdf")}, ExitContentLeftOut, "were cut there"},
      {"cut, strict", {In("long.dxf"), "--strict", "--tree"}, ExitStrictWarning, "not printed: the import warned"},
      // The output is checked before the import: an unreadable drawing is not even read.
      {"no folder for the output",
       {In("garbage.dxf"), "-o", In("no/a.png")},
       ExitNotWritten,
       "cannot write " + In("no/a.png")},
      {"a folder as the output",
       {kSample, "-o", In("x.png")},
       ExitNotWritten,
       "cannot write " + In("x.png") + ": Is a directory"},
      {"a file as the output folder",
       {kSample, "-O", In("file")},
       ExitNotWritten,
       "cannot make the folder " + In("file")},
      {"the run goes on past a failure",
       {In("garbage.dxf"), sample, In("none.dxf"), "-O", In("out"), "--format", "svg"},
       ExitUnreadable,
       "cadopen: " + In("garbage.dxf") + ": Unknown drawing format"},
      {"the last line sums up",
       {In("garbage.dxf"), sample, In("cut.dxf"), In("none.dxf"), "-O", In("out"), "-q"},
       ExitUnreadable,
       "cadopen: 4 drawing(s): 2 written, 2 failed, 1 with warnings\n",
       true},
      {"a cut is not a failure of the run",
       {sample, In("long.dxf"), "-O", In("out")},
       ExitContentLeftOut,
       "2 drawing(s): 2 written, 0 failed, 1 with warnings",
       true},
      {"two drawings of one name in two folders",
       {(dir / "x" / "plan.dxf").string(), (dir / "y" / "plan.dxf").string(), "-O", In("out")},
       ExitDone,
       "cadopen: 2 drawing(s): 2 written, 0 failed, 0 with warnings\n",
       true},
      {"one drawing given twice",
       {(dir / "x" / "plan.dxf").string(), (dir / "x" / "." / "plan.dxf").string(), "-O", In("out")},
       ExitNotWritten,
       "cannot write " + In("out") + "/plan.pdf: it is the output of " + (dir / "x" / "plan.dxf").string()},
      {"a folder stands for its drawings",
       {In("archive"), "-O", In("mirror"), "--format=svg"},
       ExitDone,
       "cadopen: 2 drawing(s): 2 written, 0 failed, 0 with warnings\n",
       true},
      {"a folder of several drawings, one file",
       {In("archive"), "-o", In("a.pdf")},
       ExitUsage,
       "several drawings need -O"},
      {"a folder without drawings",
       {In("no drawings"), In("x"), "-O", In("out")},
       ExitUnreadable,
       "cadopen: " + In("no drawings") + ": no drawing (.dwg, .dxf or .dxb) under this folder\n"},
      {"statistics of a folder's one drawing", {In("y"), "--stats"}, ExitDone, "\nLINE ", true},
      {"statistics of a folder of several",
       {In("archive"), "--stats"},
       ExitUsage,
       "holds 2 drawings: this command reads one"},
      {"twins of one name",
       {(dir / "x" / "plan.dxf").string(), (dir / "x" / "plan.dwg").string(), "-O", In("twins")},
       ExitUnreadable,
       "cadopen: " + (dir / "x" / "plan.dwg").string() + ": File not found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto run = RunProcess(CADOPEN_PATH, c.args);
    EXPECT_EQ(run.exitCode, c.code) << run.err;
    const std::string& printed = c.onStdout ? run.out : run.err;
    if (c.piece.empty())
      EXPECT_EQ(printed, "");
    else
      EXPECT_NE(printed.find(c.piece), std::string::npos) << printed;
    EXPECT_EQ(run.err.find('\r'), std::string::npos) << "no progress line when standard error is a file";
  }
  EXPECT_NE(Slurp(In("out/sample.svg")).find("<svg"), std::string::npos);
  EXPECT_EQ(Slurp(In("out/sample.pdf")).rfind("%PDF-", 0), 0u);
  EXPECT_EQ(Slurp(In("out/x/plan.pdf")).rfind("%PDF-", 0), 0u);
  EXPECT_EQ(Slurp(In("out/y/plan.pdf")).rfind("%PDF-", 0), 0u);
  EXPECT_NE(Slurp(In("mirror/2000/Leader.svg")).find("<svg"), std::string::npos);
  EXPECT_NE(Slurp(In("mirror/2018/Leader.svg")).find("<svg"), std::string::npos);
  EXPECT_EQ(Slurp(In("out/long.pdf")).rfind("%PDF-", 0), 0u) << "a cut drawing is written";
  EXPECT_FALSE(fs::exists(In("cut.pdf"))) << "--strict writes nothing";
  EXPECT_FALSE(fs::exists(In("out/garbage.pdf")));
  EXPECT_TRUE(fs::exists(In("twins/plan.dxf.pdf")));
}

// A PNG's width and height, from its header; zero when the file is no PNG.
std::pair<unsigned, unsigned> PngSize(const std::string& path) {
  const std::string png = Slurp(path);
  if (png.size() < 24 || png.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return {0, 0};
  auto be = [&png](std::size_t at) {
    unsigned v = 0;
    for (std::size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(png[at + i]);
    return v;
  };
  return {be(16), be(20)};
}

// A PNG or an SVG holds one sheet: each sheet goes to a file of its own, numbered in the order of the sheets;
// standard output, which takes one file, refuses several before anything is written.
TEST_F(Cadopen, EverySheetGoesToAFileOfItsOwn) {
  // The sample with a second paper layout, Sheet2, of 200 x 100 mm: a line across it.
  fs::copy_file(std::string(CAD_SOURCE_DIR) + "/Libraries/libdwgimport/pipeline/tests/data/two_sheets.dxf",
                In("two.dxf"));
  const auto run = [&](std::vector<std::string> args) {
    args.insert(args.begin(), {In("two.dxf"), "-q", "--dpi", "25.4"}); // a pixel a millimetre
    return RunProcess(CADOPEN_PATH, args);
  };
  const std::pair<unsigned, unsigned> layout1{297, 210}, sheet2{200, 100};

  EXPECT_EQ(run({"--pages", "-o", In("plan.png")}).exitCode, ExitDone);
  EXPECT_EQ(PngSize(In("plan-1.png")), layout1);
  EXPECT_EQ(PngSize(In("plan-2.png")), sheet2);
  EXPECT_FALSE(fs::exists(In("plan.png")));

  EXPECT_EQ(run({"--pages", "-o", In("plan.svg")}).exitCode, ExitDone);
  EXPECT_NE(Slurp(In("plan-1.svg")).find("width=\"841"), std::string::npos) << "297 mm in points";
  EXPECT_NE(Slurp(In("plan-2.svg")).find("width=\"566"), std::string::npos) << "200 mm in points";

  EXPECT_EQ(run({"--pages", "-O", In("out"), "--format", "png"}).exitCode, ExitDone);
  EXPECT_EQ(PngSize(In("out/two-1.png")), layout1);
  EXPECT_EQ(PngSize(In("out/two-2.png")), sheet2);

  EXPECT_EQ(run({"--pages", "--spread", "2", "-o", In("second.png")}).exitCode, ExitDone);
  EXPECT_EQ(PngSize(In("second.png")), sheet2) << "--spread writes its sheet alone, under the name given";
  EXPECT_EQ(run({"--grid", "-o", In("grid.png")}).exitCode, ExitDone);
  EXPECT_GT(PngSize(In("grid.png")).first, 297u + 200u) << "the grid is one sheet of both";
  EXPECT_EQ(RunProcess(CADOPEN_PATH, {kSample, "--pages", "-o", In("one.png")}).exitCode, ExitDone);
  EXPECT_TRUE(fs::exists(In("one.png"))) << "a document of one sheet keeps the name";

  for (const char* format : {"png", "svg"}) {
    const auto refused = run({"--pages", "-o", "-", "--format", format});
    EXPECT_EQ(refused.exitCode, ExitUsage) << format;
    EXPECT_EQ(refused.out, "") << format;
    EXPECT_NE(refused.err.find("the document has 2 sheets and standard output takes one"), std::string::npos)
        << refused.err;
  }
  EXPECT_EQ(run({"--pages", "-o", "-"}).out.rfind("%PDF-", 0), 0u) << "a PDF holds them all";
}

// Whatever goes to standard output, a reader that has gone (cadopen ... -o - | head -c 100) ends the run with one
// line and the code of an output not written, not with the signal of a broken pipe.
TEST_F(Cadopen, AReaderThatHasGoneEndsTheRunWithOneLine) {
  ProcessLimits gone;
  gone.outputReaderGone = true;
  const std::vector<std::vector<std::string>> runs = {
      {kSample, "-o", "-"}, {kSample, "-o", "-", "--format", "png"},
      {kSample, "--tree"},  {kSample, "--stats"},
      {"--help"},           {kSample, "-O", In("out")},
  };
  for (const auto& args : runs) {
    SCOPED_TRACE(args.back());
    const auto run = RunProcess(CADOPEN_PATH, args, gone);
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.exitCode, ExitNotWritten);
    EXPECT_NE(run.err.find("cannot write to standard output: Broken pipe\n"), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  }
}

// A drawing's sheets may bear another drawing's name (p.dxf's p-1.png, p-2.png beside p-1.dxf's p-1.png): side by
// side, as one at a time, the drawing given first keeps the file and the other fails, in either order.
TEST_F(Cadopen, SheetsThatClashWithAnotherDrawingSideBySide) {
  fs::copy_file(std::string(CAD_SOURCE_DIR) + "/Libraries/libdwgimport/pipeline/tests/data/two_sheets.dxf",
                In("p.dxf"));
  fs::copy_file(kSample, In("p-1.dxf"));
  for (const auto& [first, second] : {std::pair{In("p.dxf"), In("p-1.dxf")}, std::pair{In("p-1.dxf"), In("p.dxf")}}) {
    for (const char* jobs : {"1", "4"}) {
      SCOPED_TRACE(first + " first, -j " + jobs);
      fs::remove_all(In("out"));
      const auto run = RunProcess(CADOPEN_PATH, {first, second, "-q", "--pages", "--dpi", "10", "-O", In("out"),
                                                 "--format", "png", "-j", jobs});
      EXPECT_EQ(run.exitCode, ExitNotWritten);
      EXPECT_EQ(run.err, "cadopen: " + second + ": cannot write " + In("out/p-1.png") + ": it is the output of " +
                             first + " in this run\n");
      EXPECT_EQ(fs::exists(In("out/p-2.png")), first == In("p.dxf"));
    }
  }
}

// Names that are not UTF-8 (Latin-1, as old archives hold them), given or found in a folder: the drawing opens,
// the pictures beside it are found, the outputs keep the bytes, and messages show those bytes as \xHH.
TEST_F(Cadopen, NamesThatAreNotUtf8OpenAndKeepTheirBytes) {
  const fs::path archive = dir / "d\xE9p\xF4t";
  fs::create_directories(archive);
  const std::string drawing = (archive / "caf\xE9.dxf").string();
  fs::copy_file(kSample, drawing);
  fs::copy_file(std::string(CAD_SOURCE_DIR) + "/samples/bracket-logo.png", archive / "bracket-logo.png");
  std::ofstream(archive / "m\xFCll.dxf") << "no drawing here\n";

  const auto given = RunProcess(CADOPEN_PATH, {drawing, "--layout", "Layout1", "-o", In("caf\xE9.pdf")});
  EXPECT_EQ(given.exitCode, ExitDone) << given.err;
  EXPECT_EQ(given.err, "") << "the picture beside the drawing is found";
  EXPECT_EQ(Slurp(In("caf\xE9.pdf")).rfind("%PDF-", 0), 0u);
  EXPECT_EQ(RunProcess(CADOPEN_PATH, {drawing, "--stats"}).exitCode, ExitDone);

  const auto found = RunProcess(CADOPEN_PATH, {archive.string(), "-O", In("out"), "--format", "svg"});
  EXPECT_EQ(found.exitCode, ExitUnreadable);
  EXPECT_NE(Slurp(In("out/caf\xE9.svg")).find("<svg"), std::string::npos);
  const std::string shown = In("d\\xE9p\\xF4t/m\\xFCll.dxf");
  EXPECT_NE(found.err.find("cadopen: " + shown + ": Unknown drawing format: " + shown), std::string::npos) << found.err;
  EXPECT_EQ(found.err.find_first_of("\xE9\xF4\xFC"), std::string::npos) << "no byte of a name as it is";
}

// "-" reads the drawing from standard input, as a file of its size would be read (a drawing cut to stay within the
// budget of its size is cut the same), and --thumbnail - writes the preview to standard output.
TEST_F(Cadopen, ADashReadsTheDrawingFromStandardInput) {
  ProcessLimits sample;
  sample.input = Slurp(kSample);
  const auto svg = RunProcess(CADOPEN_PATH, {"-", "--layout", "Layout1", "-o", In("plan.svg")}, sample);
  EXPECT_EQ(svg.exitCode, ExitDone) << svg.err;
  EXPECT_NE(Slurp(In("plan.svg")).find("<svg"), std::string::npos);
  EXPECT_NE(RunProcess(CADOPEN_PATH, {"-", "--stats"}, sample).out.find("layout Layout1"), std::string::npos);

  ProcessLimits garbage;
  garbage.input = "no drawing here\n";
  const auto refused = RunProcess(CADOPEN_PATH, {"-", "-o", "-"}, garbage);
  EXPECT_EQ(refused.exitCode, ExitUnreadable);
  EXPECT_EQ(refused.err, "cadopen: standard input: Unknown drawing format: standard input\n");

  ProcessLimits cut;
  cut.input = kLongText + std::string(30000, 'x') + "\n0\nENDSEC\n0\nEOF\n";
  EXPECT_EQ(RunProcess(CADOPEN_PATH, {"-", "-q", "-o", In("long.pdf")}, cut).exitCode, ExitContentLeftOut);

  ProcessLimits preview;
  preview.input = WithPreview(8, 2);
  const auto png = RunProcess(CADOPEN_PATH, {"-", "--thumbnail", "-"}, preview);
  EXPECT_EQ(png.exitCode, ExitDone) << png.err;
  EXPECT_EQ(png.out.rfind("\x89PNG", 0), 0u);
  EXPECT_FALSE(fs::exists("-")) << "no file named -";
}

// What a file or the statistics carry for a viewer: each run, then the file (empty: standard output) and the
// pieces it must hold.
TEST_F(Cadopen, OutputCarriesWhatAViewerNeeds) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string file;
    std::vector<std::string> pieces;
  };
  const std::vector<Case> cases = {
      {"statistics",
       {kSample, "--stats"},
       "",
       {"release AC1015 (R2000)\n", "units millimetres, metric\n", "layout Layout1: paper 297 x 210 mm\n"}},
      {"PDF title and creator",
       {kSample, "--pages", "-o", In("a.pdf")},
       In("a.pdf"),
       {"/Title (bracket-plan.dxf - Layout1)", "/Creator (cadopen 0."}},
      {"SVG layers",
       {kSample, "--layout", "Layout1", "-o", In("a.svg")},
       In("a.svg"),
       {"<g id=\"layer-HOLES\" class=\"layer\"><title>HOLES</title>"}},
      {"SVG to standard output", {kSample, "-o", "-", "--format", "svg"}, "", {"<svg", "layer-HOLES", "</svg>"}},
      {"PDF to standard output", {kSample, "-o-"}, "", {"%PDF-", "%%EOF"}},
      // 150 pixels per inch are 5906 per metre.
      {"PNG resolution",
       {kSample, "--dpi", "150", "-o", In("a.png")},
       In("a.png"),
       {std::string("IHDR", 4), std::string("\0\0\0\x09pHYs\0\0\x17\x12\0\0\x17\x12\x01", 17)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto run = RunProcess(CADOPEN_PATH, c.args);
    EXPECT_EQ(run.exitCode, ExitDone) << run.err;
    const std::string content = c.file.empty() ? run.out : Slurp(c.file);
    for (const std::string& piece : c.pieces) EXPECT_NE(content.find(piece), std::string::npos) << piece;
  }
}

// Strokes whose ink comes from the pen alone (a line of no length and a point, drawn as dots; lines along either
// axis of the page, whose path has no area) reach the page of a PDF and of an SVG: the writers' measure of a
// stroke's ink must not find them empty and leave them out. Each has a colour of its own, so each is a stroke.
// A page that comes out blank says why: an empty model, or content on layers that are not shown.
TEST_F(Cadopen, ABlankPageSaysWhy) {
  std::ofstream(In("empty.dxf")) << "0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF\n";
  std::ofstream(In("hidden.dxf"))
      << "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n70\n1\n0\nLAYER\n2\nHidden\n70\n0\n62\n-7\n6\nCONTINUOUS\n"
         "0\nENDTAB\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nLINE\n8\nHidden\n10\n0\n20\n0\n30\n0\n11\n10\n21\n10\n"
         "31\n0\n0\nENDSEC\n0\nEOF\n";
  const auto empty = RunProcess(CADOPEN_PATH, {In("empty.dxf"), "-o", In("empty.png")});
  EXPECT_EQ(empty.exitCode, ExitDone);
  EXPECT_NE(empty.err.find("the model is empty: its page is blank"), std::string::npos) << empty.err;
  const auto hidden = RunProcess(CADOPEN_PATH, {In("hidden.dxf"), "-o", In("hidden.png")});
  EXPECT_EQ(hidden.exitCode, ExitDone);
  EXPECT_NE(hidden.err.find("the model's page is blank: its content lies on layer(s) that are off, frozen or do not "
                            "plot: Hidden"),
            std::string::npos)
      << hidden.err;
  EXPECT_EQ(RunProcess(CADOPEN_PATH, {kSample, "-o", In("sample.png")}).err, "") << "a page with content says nothing";
}

TEST_F(Cadopen, StrokesWithoutAreaReachTheFile) {
  std::string entities;
  auto line = [&](double x1, double y1, double x2, double y2, int colour) {
    entities += "0\nLINE\n8\n0\n62\n" + std::to_string(colour) + "\n10\n" + std::to_string(x1) + "\n20\n" +
                std::to_string(y1) + "\n30\n0\n11\n" + std::to_string(x2) + "\n21\n" + std::to_string(y2) + "\n31\n0\n";
  };
  line(0, 0, 100, 50, 3);       // the drawing's extent
  line(40, 20, 40, 20, 1);      // no length
  line(10, 30, 60, 30, 2);      // along x
  line(70, 5, 70, 45, 4);       // along y
  line(20, 10, 20.0001, 10, 5); // shorter than the surfaces' unit
  entities += "0\nPOINT\n8\n0\n62\n6\n10\n80\n20\n10\n30\n0\n";
  std::ofstream(In("dots.dxf")) << "0\nSECTION\n2\nENTITIES\n" << entities << "0\nENDSEC\n0\nEOF\n";

  ASSERT_EQ(RunProcess(CADOPEN_PATH, {In("dots.dxf"), "-o", In("dots.pdf")}).exitCode, ExitDone);
  int strokes = 0;
  for (const std::string& stream : PdfStreams(In("dots.pdf")))
    for (std::size_t at = stream.find(" S"); at != std::string::npos; at = stream.find(" S", at + 2))
      strokes += at + 2 == stream.size() || stream[at + 2] == ' ' || stream[at + 2] == '\n';
  EXPECT_EQ(strokes, 6) << "PDF";

  ASSERT_EQ(RunProcess(CADOPEN_PATH, {In("dots.dxf"), "-o", In("dots.svg")}).exitCode, ExitDone);
  const std::string svg = Slurp(In("dots.svg"));
  int paths = 0;
  for (std::size_t at = svg.find("fill:none;"); at != std::string::npos; at = svg.find("fill:none;", at + 1)) ++paths;
  EXPECT_EQ(paths, 6) << "SVG";
}

// Lines of a report with the output folder named OUT and without the costs, which differ from run to run.
std::vector<std::string> ReportLines(const std::string& report, const std::string& outputFolder) {
  std::vector<std::string> lines;
  std::istringstream in(Slurp(report));
  for (std::string line; std::getline(in, line);) {
    for (auto at = line.find(outputFolder); at != std::string::npos; at = line.find(outputFolder, at))
      line.replace(at, outputFolder.size(), "OUT");
    const auto costs = line.find(",\"processor_seconds\":");
    const auto warnings = line.find(",\"warnings\":");
    if (costs != std::string::npos && warnings != std::string::npos) line.erase(costs, warnings - costs);
    lines.push_back(line);
  }
  return lines;
}

// Every file under the folder, by its path below it, with its bytes.
std::map<std::string, std::string> FilesUnder(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file()) files[entry.path().lexically_relative(folder).string()] = Slurp(entry.path());
  return files;
}

// Drawings converted side by side print, write and report what one at a time gives, in the order of the drawings,
// whichever ends first: the first drawing is the slowest. Among them: one that fails, one with warnings, one cut
// to keep within the limits, one given twice and a missing one whose name is not UTF-8.
TEST_F(Cadopen, SideBySideGivesWhatOneAtATimeGives) {
  fs::create_directories(dir / "in" / "a");
  fs::create_directories(dir / "in" / "b");
  std::string lines;
  for (int i = 0; i < 20000; ++i)
    lines += "0\nLINE\n8\n0\n10\n" + std::to_string(i % 97) + "\n20\n" + std::to_string(i % 89) + "\n11\n" +
             std::to_string(i % 97) + ".5\n21\n" + std::to_string(i % 89) + "\n";
  std::ofstream(dir / "in" / "a" / "0-slow.dxf") << "0\nSECTION\n2\nENTITIES\n" << lines << "0\nENDSEC\n0\nEOF\n";
  std::ofstream(dir / "in" / "a" / "cut.dxf") << CutShort(Slurp(kSample));
  std::ofstream(dir / "in" / "a" / "garbage.dxf") << "no drawing here\n";
  std::ofstream(dir / "in" / "b" / "long.dxf") << kLongText << std::string(30000, 'x') << "\n0\nENDSEC\n0\nEOF\n";
  fs::copy_file(kSample, dir / "in" / "b" / "plan.dxf");
  std::map<std::string, std::string> files;
  std::vector<std::string> report;
  for (const char* jobs : {"1", "4"}) {
    SCOPED_TRACE(std::string("-j ") + jobs);
    const std::string out = In(std::string("out") + jobs), lines = In(std::string("report") + jobs);
    const auto run = RunProcess(CADOPEN_PATH, {In("in"), In("in/b/plan.dxf"), In("in/b/gone-\xe9.dxf"), "-O", out, "-j",
                                               jobs, "--report", lines});
    EXPECT_EQ(run.exitCode, ExitUnreadable) << "the code of the first drawing that failed: " << run.err;
    EXPECT_EQ(run.out, "cadopen: 7 drawing(s): 4 written, 3 failed, 2 with warnings\n");
    // What one at a time prints: each drawing's messages whole, in the order of the drawings.
    const std::string in = In("in");
    EXPECT_EQ(run.err.find("cadopen: " + in + "/a/cut.dxf: "), 0u) << run.err;
    const std::vector<std::string> pieces = {
        in + "/a/cut.dxf: the file ends", in + "/a/garbage.dxf: Unknown drawing format",
        in + "/b/long.dxf: ", "cannot write " + out + "/b/plan.pdf: it is the output of " + in + "/b/plan.dxf",
        in + "/b/gone-\\xE9.dxf: "}; // the byte that is not UTF-8 as messages show it
    std::size_t at = 0;
    for (const std::string& piece : pieces) {
      const auto found = run.err.find(piece, at);
      EXPECT_NE(found, std::string::npos) << piece << " after " << at << " in\n" << run.err;
      at = found == std::string::npos ? at : found;
    }
    if (files.empty()) {
      files = FilesUnder(out);
      report = ReportLines(lines, out);
      continue;
    }
    EXPECT_TRUE(FilesUnder(out) == files) << "the files differ";
    EXPECT_EQ(ReportLines(lines, out), report);
  }
  EXPECT_EQ(files.size(), 4u);
  ASSERT_EQ(report.size(), 7u);
  const std::string in = In("in");
  EXPECT_EQ(report[0], "{\"input\":\"" + in + "/a/0-slow.dxf\",\"outputs\":[\"OUT/a/0-slow.pdf\"],\"exit_code\":0" +
                           ",\"warnings\":[]}");
  EXPECT_EQ(report[2], "{\"input\":\"" + in + "/a/garbage.dxf\",\"outputs\":[],\"exit_code\":10,\"warnings\":[]}");
  EXPECT_EQ(report[3].rfind("{\"input\":\"" + in + "/b/long.dxf\",\"outputs\":[\"OUT/b/long.pdf\"],\"exit_code\":3" +
                                ",\"warnings\":[\"",
                            0),
            0u)
      << report[3];
  EXPECT_EQ(report[5], "{\"input\":\"" + in + "/b/plan.dxf\",\"outputs\":[],\"exit_code\":1,\"warnings\":[]}");
  EXPECT_EQ(report[6], "{\"input\":\"" + in + "/b/gone-\\udce9.dxf\",\"outputs\":[],\"exit_code\":10,\"warnings\":[]}");
  // The costs of a drawing converted are its own process's, to the millisecond.
  const std::string whole = Slurp(In("report4"));
  EXPECT_NE(whole.find("\"peak_memory_bytes\":"), std::string::npos);
  EXPECT_EQ(whole.find("\"peak_memory_bytes\":0,"), std::string::npos) << whole;
}

// A drawing's file is the same converted alone and after other drawings in one worker: nothing of a drawing
// converted before it in the same process reaches it.
TEST_F(Cadopen, ADrawingsFileDoesNotDependOnTheDrawingsBeforeIt) {
  fs::create_directories(dir / "in");
  fs::copy_file(std::string(CAD_SOURCE_DIR) + "/Libraries/libdwgimport/pipeline/tests/data/two_sheets.dxf",
                dir / "in" / "a.dxf");
  fs::copy_file(kSample, dir / "in" / "b.dxf");
  for (const std::string format : {"pdf", "png", "svg"}) {
    SCOPED_TRACE(format);
    const std::string after = In("after-" + format), alone = In("alone-" + format);
    const auto both =
        RunProcess(CADOPEN_PATH, {In("in"), "-q", "--dpi", "20", "-O", after, "--format", format, "-j", "1"});
    const auto one = RunProcess(CADOPEN_PATH, {In("in/b.dxf"), "-q", "--dpi", "20", "-O", alone, "--format", format});
    ASSERT_EQ(both.exitCode, ExitDone) << both.err;
    ASSERT_EQ(one.exitCode, ExitDone) << one.err;
    const std::string file = "/b." + format;
    EXPECT_FALSE(Slurp(alone + file).empty());
    EXPECT_TRUE(Slurp(after + file) == Slurp(alone + file)) << after + file << " differs from " << alone + file;
  }
}

// The report of one drawing converted to one file; a report that cannot be written stops the run before it starts.
TEST_F(Cadopen, TheReportOfOneDrawing) {
  const auto run = RunProcess(CADOPEN_PATH, {kSample, "-q", "-o", In("plan.svg"), "--report", In("r.jsonl")});
  EXPECT_EQ(run.exitCode, ExitDone) << run.err;
  const std::string line = Slurp(In("r.jsonl"));
  EXPECT_EQ(line.rfind("{\"input\":\"" + kSample + "\",\"outputs\":[\"" + In("plan.svg") + "\"],\"exit_code\":0,", 0),
            0u)
      << line;
  EXPECT_EQ(line.substr(line.size() - 15), "\"warnings\":[]}\n");
  const auto refused = RunProcess(CADOPEN_PATH, {kSample, "-o", In("x.svg"), "--report", In("no/r.jsonl")});
  EXPECT_EQ(refused.exitCode, ExitNotWritten);
  EXPECT_EQ(refused.err, "cadopen: cannot write the report " + In("no/r.jsonl") + ": No such file or directory\n");
  EXPECT_FALSE(fs::exists(In("x.svg")));
}

// What a run prints on standard error when that is a terminal; standard output goes to /dev/null, or to the
// same terminal.
std::string StandardErrorOnATerminal(const std::vector<std::string>& args, bool standardOutputToo = false) {
  int terminal = -1;
  winsize size{};
  size.ws_row = 24;
  size.ws_col = 500; // wide enough for the whole line with the test's long paths
  const pid_t pid = ::forkpty(&terminal, nullptr, nullptr, &size);
  if (pid == 0) {
    if (!standardOutputToo) ::dup2(::open("/dev/null", O_WRONLY), 1);
    std::vector<char*> argv{const_cast<char*>(CADOPEN_PATH)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(CADOPEN_PATH, argv.data());
    ::_exit(127);
  }
  std::string printed;
  char buffer[4096];
  for (ssize_t n; (n = ::read(terminal, buffer, sizeof buffer)) > 0;) printed.append(buffer, std::size_t(n));
  ::close(terminal);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return printed;
}

// On a terminal a line says what the run is doing and is taken away again; -q leaves it out.
TEST_F(Cadopen, ProgressShowsOnATerminalOnly) {
  const std::string shown = StandardErrorOnATerminal({kSample, "--layout", "Layout1", "-o", In("a.svg")});
  EXPECT_NE(shown.find(kSample + ": reading"), std::string::npos) << shown;
  EXPECT_NE(shown.find(kSample + ": translating Layout1"), std::string::npos) << shown;
  EXPECT_NE(shown.find(kSample + ": writing " + In("a.svg")), std::string::npos) << shown;
  EXPECT_EQ(shown.substr(shown.size() - 4), "\r\033[K") << "the line is taken away at the end";
  EXPECT_EQ(StandardErrorOnATerminal({kSample, "-q", "-o", In("a.svg")}), "");
  // The tree on the same terminal: the line is gone before it starts and does not come back.
  const std::string tree = StandardErrorOnATerminal({kSample, "--tree"}, true);
  const std::size_t start = tree.find("DocumentNode");
  ASSERT_NE(start, std::string::npos) << tree;
  EXPECT_EQ(tree.substr(start - 4, 4), "\r\033[K") << tree.substr(0, start);
  EXPECT_EQ(tree.find("translating", start), std::string::npos);
  // Drawings side by side: the line counts the drawings done and names the first at work.
  for (const char* name : {"p1.dxf", "p2.dxf", "p3.dxf"}) fs::copy_file(kSample, In(name));
  const std::string folder =
      StandardErrorOnATerminal({In("p1.dxf"), In("p2.dxf"), In("p3.dxf"), "-O", In("out"), "-j2"});
  EXPECT_NE(folder.find("cadopen: [0/3 done] " + In("p1.dxf") + ": converting (2 at work)"), std::string::npos)
      << folder;
  EXPECT_EQ(folder.substr(folder.size() - 4), "\r\033[K");
}

TEST_F(Cadopen, ADrawingIsRecognisedByItsContentWhateverItsName) {
  for (const char* name : {"plan.dxfb", "plan", "plan.DXF"}) {
    fs::copy_file(kSample, In(name));
    const auto run = RunProcess(CADOPEN_PATH, {In(name), "--layout", "Layout1", "-o", In("out.svg")});
    EXPECT_EQ(run.exitCode, ExitDone) << name << ": " << run.err;
    EXPECT_NE(Slurp(In("out.svg")).find("<svg"), std::string::npos) << name;
  }
}

// A write that fails part-way (here at a file-size limit, as on a full disk) leaves the old file as it was and no
// temporary beside it, and says why. So does a process killed while it writes (by the write past the limit): the
// new content has no name until it is complete.
TEST_F(Cadopen, AFailedOrKilledWriteKeepsTheOldFileAndLeavesNothing) {
  for (const bool killed : {false, true})
    for (const char* name : {"old.pdf", "old.png", "old.svg"}) {
      SCOPED_TRACE(std::string(name) + (killed ? ", killed" : ""));
      std::ofstream(In(name)) << "the old content";
      ProcessLimits limits;
      limits.fileBytes = 2048;
      limits.killedAtFileLimit = killed;
      const auto run = RunProcess(CADOPEN_PATH, {kSample, "--layout", "Layout1", "-o", In(name)}, limits);
      if (killed) {
        EXPECT_EQ(run.signal, SIGXFSZ) << run.err;
      } else {
        EXPECT_EQ(run.exitCode, ExitNotWritten) << run.err;
        EXPECT_NE(run.err.find("cannot write " + In(name) + ": File too large"), std::string::npos) << run.err;
      }
      EXPECT_EQ(Slurp(In(name)), "the old content");
      EXPECT_EQ(FileCount(), 1u) << "a temporary file was left behind";
      fs::remove(In(name));
    }
}

// Memory that runs out while drawing is no failure to write: it has the import's code and says what ran out. Here
// the address space is too small for the image (236 MB) but not for the rest of the run.
TEST_F(Cadopen, RunningOutOfMemoryWhileDrawingSaysWhatRanOut) {
  std::ofstream(In("old.png")) << "the old content";
  ProcessLimits limits;
  limits.addressBytes = 200ull << 20;
  const auto run = RunProcess(CADOPEN_PATH, {kSample, "--dpi", "800", "-o", In("old.png")}, limits);
  EXPECT_EQ(run.exitCode, ExitImportFailed) << run.err;
  EXPECT_NE(
      run.err.find("out of memory drawing an image of 9355 x 6615 pixels (236 MB): " + In("old.png") + " not written"),
      std::string::npos)
      << run.err;
  EXPECT_EQ(Slurp(In("old.png")), "the old content");
}

// Images and SVG are drawn by a module that brings cairo and a dozen libraries with it; a PDF needs none of them.
TEST_F(Cadopen, OnlyImagesAndSvgLoadCairo) {
  for (const char* name : {"plan.pdf", "plan.png", "plan.svg"}) {
    SCOPED_TRACE(name);
    const auto run = RunProcess("/usr/bin/env", {"LD_DEBUG=libs", CADOPEN_PATH, kSample, "-q", "-o", In(name)});
    ASSERT_EQ(run.exitCode, ExitDone) << run.err;
    const bool pdf = std::string(name).ends_with(".pdf");
    EXPECT_EQ(run.err.find("libcairo.so") == std::string::npos, pdf);
  }
}

// Listing the installed fonts reads dozens of configuration and cache files: only a run that draws text does it.
// fontconfig announces its debug setting as it starts, which shows whether it started at all.
TEST_F(Cadopen, OnlyARunThatDrawsTextLooksFontsUp) {
  std::ofstream(In("lines.dxf"))
      << "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0\n20\n0\n30\n0\n11\n10\n21\n10\n31\n0\n"
         "0\nENDSEC\n0\nEOF\n";
  struct Case {
    std::vector<std::string> args;
    bool fonts;
  };
  const std::vector<Case> cases = {
      {{kSample, "--stats"}, false},
      {{kSample, "--thumbnail", In("preview.png")}, false},
      {{kSample, "--layout", "Layout1", "--tree"}, true},
      {{In("lines.dxf"), "-o", In("lines.pdf")}, false},
      {{kSample, "--layout", "Layout1", "-o", In("plan.pdf")}, true},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"FC_DEBUG=1024", CADOPEN_PATH, "-q"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    SCOPED_TRACE(c.args[1]);
    const auto run = RunProcess("/usr/bin/env", args);
    EXPECT_EQ(run.out.find("FC_DEBUG=") != std::string::npos, c.fonts) << run.out;
  }
}

// Without the module, images and SVG fail with the module's path and the loader's reason, and write nothing; a PDF
// is made as ever. The libraries are run from a copy of their folder that lacks it.
TEST_F(Cadopen, WithoutTheCairoModuleImagesAndSvgFailAndSayWhy) {
  const fs::path module = CAIRO_MODULE_PATH;
  const fs::path libraries = dir / "libraries";
  fs::create_directories(libraries);
  for (const auto& entry : fs::directory_iterator(module.parent_path()))
    if (entry.path().extension() == ".so" && entry.path().filename() != module.filename())
      fs::copy_file(entry.path(), libraries / entry.path().filename());
  const std::string libraryPath = "LD_LIBRARY_PATH=" + libraries.string();
  for (const char* name : {"plan.png", "plan.svg"}) {
    SCOPED_TRACE(name);
    const auto run = RunProcess("/usr/bin/env", {libraryPath, CADOPEN_PATH, kSample, "-o", In(name)});
    EXPECT_NE(run.exitCode, ExitDone);
    EXPECT_NE(run.err.find((libraries / module.filename()).string() + ": cannot open shared object file"),
              std::string::npos)
        << run.err;
    EXPECT_FALSE(fs::exists(In(name)));
  }
  const auto run = RunProcess("/usr/bin/env", {libraryPath, CADOPEN_PATH, kSample, "-o", In("plan.pdf")});
  EXPECT_EQ(run.exitCode, ExitDone) << run.err;
  EXPECT_EQ(Slurp(In("plan.pdf")).rfind("%PDF-", 0), 0u);
}

TEST_F(Cadopen, ASuccessfulWriteReplacesTheOldFile) {
  std::ofstream(In("plan.pdf")) << "the old content";
  const auto run = RunProcess(CADOPEN_PATH, {kSample, "--layout", "Layout1", "-o", In("plan.pdf")});
  EXPECT_EQ(run.exitCode, ExitDone) << run.err;
  const std::string pdf = Slurp(In("plan.pdf"));
  EXPECT_EQ(pdf.rfind("%PDF-", 0), 0u);
  EXPECT_NE(pdf.find("%%EOF"), std::string::npos) << "the file is complete";
  EXPECT_EQ(FileCount(), 1u);
  std::ofstream(In("fresh")) << "";
  EXPECT_EQ(fs::status(In("plan.pdf")).permissions(), fs::status(In("fresh")).permissions())
      << "the permissions of any new file, not a temporary's private ones";
}

} // namespace
