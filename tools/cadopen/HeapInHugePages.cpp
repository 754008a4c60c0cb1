/*
 * Decides whether a run deserves a heap in huge pages and restarts the program with that setting
 * in its environment. HeapPagesChosen finds the setting again after the restart, so a caller that
 * asks it first does not restart without end.
 */
#include "HeapInHugePages.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace CadOpen {

namespace {
constexpr const char* kTunables = "GLIBC_TUNABLES";
constexpr const char* kHugePageHeap = "glibc.malloc.hugetlb";
// Below this the second start costs more than the huge pages save.
constexpr long long kHugePageBytes = 2ll << 20;
} // namespace

bool HeapPagesChosen() {
  const char* tunables = std::getenv(kTunables);
  return tunables && std::strstr(tunables, kHugePageHeap);
}

bool WorthHugePages(const std::vector<std::string>& drawings) {
  long long bytes = 0;
  for (const std::string& path : drawings) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) continue;
    if (S_ISDIR(info.st_mode)) return true;
    if (S_ISREG(info.st_mode)) bytes += info.st_size;
    if (bytes >= kHugePageBytes) return true;
  }
  return false;
}

void StartWithHeapInHugePages(const char* program, char** argv) {
  if (HeapPagesChosen()) {
    execv(program, argv);
    return;
  }
  const char* tunables = std::getenv(kTunables);
  const std::string before = tunables ? tunables : "";
  // Tunables already set are kept in front, joined by a colon.
  const std::string with = (before.empty() ? "" : before + ":") + kHugePageHeap + "=1";
  if (setenv(kTunables, with.c_str(), 1) != 0) return;
  execv(program, argv);
  // Restoring the environment may change errno, so the reason execv failed is saved first.
  const int error = errno;
  if (tunables)
    setenv(kTunables, before.c_str(), 1);
  else
    unsetenv(kTunables);
  errno = error;
}

} // namespace CadOpen
