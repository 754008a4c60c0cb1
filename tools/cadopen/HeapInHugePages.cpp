#include "HeapInHugePages.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace CadOpen {

namespace {
constexpr const char* kTunables = "GLIBC_TUNABLES";
constexpr const char* kHugePageHeap = "glibc.malloc.hugetlb";
} // namespace

bool HeapPagesChosen() {
  const char* tunables = std::getenv(kTunables);
  return tunables && std::strstr(tunables, kHugePageHeap);
}

void StartWithHeapInHugePages(const char* program, char** argv) {
  if (HeapPagesChosen()) {
    execv(program, argv);
    return;
  }
  const char* tunables = std::getenv(kTunables);
  const std::string before = tunables ? tunables : "";
  const std::string with = (before.empty() ? "" : before + ":") + kHugePageHeap + "=1";
  if (setenv(kTunables, with.c_str(), 1) != 0) return;
  execv(program, argv);
  const int error = errno;
  if (tunables)
    setenv(kTunables, before.c_str(), 1);
  else
    unsetenv(kTunables);
  errno = error;
}

} // namespace CadOpen
