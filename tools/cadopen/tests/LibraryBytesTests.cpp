// cadopen is a program over the shared cadimport library and nothing more: the files it writes are the bytes the
// library writes for the same command line in this process, in every format. A copy of a drawing library linked
// into cadopen alone, or a function of one replaced there, shows here.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "ExitCodes.h"
#include "ImportCommandLine.h"
#include "ImportRun.h"
#include "RunProcess.h"

namespace {

namespace fs = std::filesystem;

// The dates a PDF holds (the time it was written, to the second), blanked.
std::string WithoutDates(std::string pdf) {
  for (const char* key : {"/CreationDate (", "/ModDate ("}) {
    for (auto at = pdf.find(key); at != std::string::npos; at = pdf.find(key, at + 1))
      for (auto i = at + std::strlen(key); i < pdf.size() && pdf[i] != ')'; ++i) pdf[i] = '0';
  }
  return pdf;
}

// One format a test, each test a process of its own: cairo numbers the surfaces of a process, and SVG files
// carry those numbers.
class CadopenAndTheLibrary : public ::testing::TestWithParam<const char*> {};

TEST_P(CadopenAndTheLibrary, WriteTheSameBytes) {
  const std::string format = GetParam();
  const fs::path dir = fs::temp_directory_path() / ("cadopen-library-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string sample = std::string(CAD_SOURCE_DIR) + "/samples/bracket-plan.dxf";
  const std::string byProgram = (dir / ("program." + format)).string();
  const std::string byLibrary = (dir / ("library." + format)).string();
  const auto run = CadOpenTest::RunProcess(CADOPEN_PATH, {sample, "--layout", "Layout1", "-q", "-o", byProgram});
  ASSERT_EQ(run.exitCode, 0) << run.err;

  std::string error;
  const auto line = CadOpen::ImportCommandLine::Parse({sample, "--layout", "Layout1", "-q", "-o", byLibrary}, error);
  ASSERT_TRUE(line) << error;
  ASSERT_EQ(CadOpen::RunImport(*line), CadOpen::ExitDone);

  const std::string program = CadOpenTest::Slurp(byProgram), library = CadOpenTest::Slurp(byLibrary);
  fs::remove_all(dir);
  ASSERT_FALSE(program.empty());
  EXPECT_TRUE(WithoutDates(program) == WithoutDates(library)) << "the files differ";
}

INSTANTIATE_TEST_SUITE_P(Formats, CadopenAndTheLibrary, ::testing::Values("pdf", "svg", "png"));

} // namespace
