// Writes the benchmark's generated drawing to a file: `bench_dxfgen OUT.dxf MEGABYTES` (scripts/bench-peers
// times other programs on it).
#include <cstdio>
#include <cstdlib>

#include "DxfGenerator.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: bench_dxfgen OUT.dxf MEGABYTES\n");
    return 2;
  }
  char* end = nullptr;
  const unsigned long long mb = std::strtoull(argv[2], &end, 10);
  if (!end || *end != '\0' || mb == 0 || mb > 100000) {
    std::fprintf(stderr, "bench_dxfgen: MEGABYTES must be a whole number from 1\n");
    return 2;
  }
  const std::uint64_t written = DxfBench::WriteMixedDxf(argv[1], mb << 20);
  std::printf("%s: %llu bytes\n", argv[1], static_cast<unsigned long long>(written));
  return 0;
}
