// cadopen: opens a drawing. `cadopen DRAWING --stats` prints its layouts and its entity counts by type;
// `--tree` imports it as the application would and prints the document's node tree; `-o OUT` renders the
// imported document to PNG, PDF or SVG; `--thumbnail OUT.png` writes the preview image stored in the drawing.
//
// Only the statistics and the version run here: the import and the renderers live in a module (ModuleMain.h)
// loaded for the other commands, so that reading a drawing for its statistics does not load them.

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "DrawingKit.h"
#include "DrawingStats.h"
#include "ExitCodes.h"
#include "ModuleMain.h"

namespace {

int RunStats(const char* path) {
  OdStaticRxObject<RxSystemServicesImpl> system;
  odInitialize(&system);
  int rc = CadOpen::ExitDone;
  try {
    OdStaticRxObject<OdDbHostAppServices> host;
    OdDbDatabasePtr db = host.readFile(OdString(path));
    std::fputs(CadOpen::FormatStats(CadOpen::CollectStats(db.get())).c_str(), stdout);
  } catch (const OdError& e) {
    std::fprintf(stderr, "cadopen: %s: %s\n", path, e.description().toUtf8().c_str());
    rc = CadOpen::ExitUnreadable;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "cadopen: %s: %s\n", path, e.what());
    rc = CadOpen::ExitUnreadable;
  }
  odUninitialize();
  return rc;
}

// From this size on, `--stats` starts over with the heap in huge pages as the other commands do.
constexpr off_t kHugePageStatsSize = off_t(16) << 20;

// The drawing of `cadopen DRAWING --stats` (either order), or null for any other command line; those, stats
// with options included, are parsed in full by the module.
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

// The import and the renderers make millions of small objects, and much of their cost is the kernel mapping the
// heap's fresh pages one 4 KiB page at a time. With the C library's heap offered to transparent huge pages it maps
// 2 MiB at a time. The C library reads that setting from its environment only as the program starts, so the
// first start sets it and starts the program over; where that cannot be done, the run goes on as it is.
void StartOverWithHeapInHugePages(char** argv) {
  const char* tunables = std::getenv("GLIBC_TUNABLES");
  if (tunables && std::strstr(tunables, "glibc.malloc.hugetlb")) return;
  const std::string before = tunables ? tunables : "";
  const std::string with = before.empty() ? "glibc.malloc.hugetlb=1" : before + ":glibc.malloc.hugetlb=1";
  if (setenv("GLIBC_TUNABLES", with.c_str(), 1) != 0) return;
  execv("/proc/self/exe", argv);
  if (tunables)
    setenv("GLIBC_TUNABLES", before.c_str(), 1);
  else
    unsetenv("GLIBC_TUNABLES");
}

} // namespace

int main(int argc, char** argv) {
  if (const char* drawing = PlainStatsDrawing(argc, argv)) {
    // A large drawing's read makes enough heap for huge pages to pay for the second start; a small one's does not.
    struct stat info {};
    if (stat(drawing, &info) == 0 && info.st_size >= kHugePageStatsSize) StartOverWithHeapInHugePages(argv);
    return RunStats(drawing);
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::puts("cadopen " CADOPEN_VERSION);
    return CadOpen::ExitDone;
  }
  StartOverWithHeapInHugePages(argv);
  const std::string module = ExecutableFolder() + "/" + kCadOpenModuleName;
  void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    std::fprintf(stderr, "cadopen: cannot load %s: %s\n", module.c_str(), dlerror());
    return CadOpen::ExitNotWritten;
  }
  auto entry = reinterpret_cast<CadOpenModuleMainFunction>(dlsym(handle, "CadOpenModuleMain"));
  if (!entry) {
    std::fprintf(stderr, "cadopen: %s has no entry: %s\n", module.c_str(), dlerror());
    return CadOpen::ExitNotWritten;
  }
  // The module stays loaded until exit: objects it made may be destroyed by exit handlers.
  return entry(argc, argv, RunStats);
}
