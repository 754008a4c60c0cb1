// cadopen: opens a drawing. `cadopen DRAWING --stats` prints its layouts and its entity counts by type;
// `--tree` imports it as the application would and prints the document's node tree; `-o OUT` renders the
// imported document to PNG, PDF or SVG; `--thumbnail OUT.png` writes the preview image stored in the drawing.
//
// Only the statistics and the version run here: every other command line is handed to the program
// cadopen-render beside this one (RenderMain.cpp), which holds the import and the renderers, so that reading a
// drawing for its statistics does not load them.

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "DrawingStats.h"
#include "ExitCodes.h"
#include "HeapInHugePages.h"

namespace {

// From this size on, `--stats` starts over with the heap in huge pages as the other commands do.
constexpr off_t kHugePageStatsSize = off_t(16) << 20;

// The drawing of `cadopen DRAWING --stats` (either order), or null for any other command line; those, stats
// with options included, are parsed in full by cadopen-render.
const char* PlainStatsDrawing(int argc, char** argv) {
  if (argc != 3) return nullptr;
  const std::string a = argv[1], b = argv[2];
  const char* drawing = a == "--stats" ? argv[2] : b == "--stats" ? argv[1] : nullptr;
  return drawing && drawing[0] != '-' && drawing[0] != '\0' ? drawing : nullptr;
}

std::string ExecutableFolder() {
  std::string path(4096, '\0');
  const ssize_t n = readlink("/proc/self/exe", path.data(), path.size() - 1);
  if (n <= 0) return ".";
  path.resize(std::size_t(n));
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

} // namespace

int main(int argc, char** argv) {
  struct stat info {};
  const char* drawing = PlainStatsDrawing(argc, argv);
  const bool haveInfo = drawing && stat(drawing, &info) == 0;
  // A folder stands for the drawing under it, which cadopen-render finds.
  if (drawing && !(haveInfo && S_ISDIR(info.st_mode))) {
    // A large drawing's read makes enough heap for huge pages to pay for the second start; a small one's does not.
    if (haveInfo && info.st_size >= kHugePageStatsSize && !CadOpen::HeapPagesChosen())
      CadOpen::StartWithHeapInHugePages("/proc/self/exe", argv);
    return CadOpen::RunStats(drawing);
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::puts("cadopen " CADOPEN_VERSION);
    return CadOpen::ExitDone;
  }
  const std::string program = ExecutableFolder() + "/cadopen-render";
  CadOpen::StartWithHeapInHugePages(program.c_str(), argv);
  std::fprintf(stderr, "cadopen: cannot run %s: %s\n", program.c_str(), std::strerror(errno));
  return CadOpen::ExitNotWritten;
}
