// Writes a generated drawing to a file: `bench_dxfgen OUT.dxf MEGABYTES [mixed|plan]`. The mixed drawing is the
// benchmarks' (scripts/bench-peers times other programs on it); the plan is a dense floor plan of short lines,
// short labels, dimensions, blocks with attributes and hatches, for measuring the import's budget by hand.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "DxfGenerator.h"
#include "PlanGenerator.h"

int main(int argc, char** argv) {
  const bool plan = argc == 4 && std::strcmp(argv[3], "plan") == 0;
  if ((argc != 3 && argc != 4) || (argc == 4 && !plan && std::strcmp(argv[3], "mixed") != 0)) {
    std::fprintf(stderr, "usage: bench_dxfgen OUT.dxf MEGABYTES [mixed|plan]\n");
    return 2;
  }
  char* end = nullptr;
  const unsigned long long mb = std::strtoull(argv[2], &end, 10);
  if (!end || *end != '\0' || mb == 0 || mb > 100000) {
    std::fprintf(stderr, "bench_dxfgen: MEGABYTES must be a whole number from 1\n");
    return 2;
  }
  const std::uint64_t written =
      plan ? DxfBench::WritePlanDxf(argv[1], mb << 20) : DxfBench::WriteMixedDxf(argv[1], mb << 20);
  if (written == 0) {
    std::fprintf(stderr, "bench_dxfgen: cannot write %s\n", argv[1]);
    return 1;
  }
  std::printf("%s: %llu bytes\n", argv[1], static_cast<unsigned long long>(written));
  return 0;
}
