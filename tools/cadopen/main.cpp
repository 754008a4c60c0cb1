// cadopen: opens a drawing. `cadopen DRAWING --stats` prints its layouts and its entity counts by type;
// `--tree` imports it as the application would and prints the document's node tree; `-o OUT` renders the
// imported document to PNG, PDF or SVG; `--thumbnail OUT.png` writes the preview image stored in the drawing.

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "DrawingStats.h"
#include "ExitCodes.h"
#include "HeapInHugePages.h"
#include "ImportCommandLine.h"
#include "ImportRun.h"
#include "Readable.h"
#include "StandardInput.h"
#include "Thumbnail.h"

namespace {

int Run(CadOpen::ImportCommandLine line) {
  // The drawing given as "-" is read from standard input here, after the program has started for good.
  for (std::string& drawing : line.drawings) {
    if (drawing != "-") continue;
    std::string error;
    drawing = CadOpen::HoldStandardInput(error);
    if (drawing.empty()) {
      std::fprintf(stderr, "cadopen: %s\n", error.c_str());
      return CadOpen::ExitUnreadable;
    }
    CadOpen::ShownAs() = {drawing, "standard input"};
  }
  switch (line.mode) {
    case CadOpen::ImportCommandLine::Mode::Help:
      std::fputs(CadOpen::ImportCommandLine::Usage().c_str(), stdout);
      return CadOpen::ExitDone;
    case CadOpen::ImportCommandLine::Mode::Version: std::puts("cadopen " CADOPEN_VERSION); return CadOpen::ExitDone;
    case CadOpen::ImportCommandLine::Mode::Stats:
    case CadOpen::ImportCommandLine::Mode::Thumbnail: {
      int code = CadOpen::ExitDone;
      const std::string drawing = CadOpen::OnlyDrawing(line, code);
      if (drawing.empty()) return code;
      return line.mode == CadOpen::ImportCommandLine::Mode::Stats ? CadOpen::RunStats(drawing.c_str())
                                                                  : CadOpen::WriteThumbnail(drawing, line.output);
    }
    case CadOpen::ImportCommandLine::Mode::Tree:
    case CadOpen::ImportCommandLine::Mode::Render: return CadOpen::RunImport(line);
  }
  return CadOpen::ExitUsage;
}

// What went to standard output and is still buffered goes out; a failure that no writer has reported yet (the
// statistics, the usage, the summary line into a pipe whose reader has gone) is reported here, once.
int FinishStandardOutput(int code) {
  errno = 0;
  const bool flushed = std::fflush(stdout) == 0;
  if (flushed && !std::ferror(stdout)) return code;
  std::fprintf(stderr, "cadopen: cannot write to standard output: %s\n", std::strerror(errno ? errno : EPIPE));
  return code == CadOpen::ExitDone || code == CadOpen::ExitContentLeftOut ? CadOpen::ExitNotWritten : code;
}

} // namespace

int main(int argc, char** argv) {
  // A write to a pipe whose reader has gone (cadopen DRAWING -o - | head -c 100) fails with EPIPE and is reported
  // with the rest, instead of ending the program at once without a word.
  std::signal(SIGPIPE, SIG_IGN);
  std::string error;
  const auto line = CadOpen::ImportCommandLine::Parse(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!line) {
    std::fprintf(stderr, "cadopen: %s (see cadopen --help)\n", error.c_str());
    return CadOpen::ExitUsage;
  }
  // Only an import repays the second start; the statistics and the stored preview read too little of the drawing.
  const bool imports =
      line->mode == CadOpen::ImportCommandLine::Mode::Render || line->mode == CadOpen::ImportCommandLine::Mode::Tree;
  if (imports && !CadOpen::HeapPagesChosen() && CadOpen::WorthHugePages(line->drawings))
    CadOpen::StartWithHeapInHugePages("/proc/self/exe", argv);
  return FinishStandardOutput(Run(*line));
}
