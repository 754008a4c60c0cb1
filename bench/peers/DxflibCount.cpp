// Reads a DXF file with dxflib and prints how many records of the common kinds it delivered: the peer's bare
// parse. Fails when it delivered none.
#include <cstdio>
#include <dxflib/dl_dxf.h>

#include "DxflibCounter.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FILE.dxf\n", argv[0]);
    return 2;
  }
  DxflibCounter counter;
  DL_Dxf dxf;
  if (!dxf.in(argv[1], &counter)) return 1;
  std::printf("%ld\n", counter.n);
  // dxflib reads ASCII DXF only: given a binary one it reports success having delivered nothing.
  return counter.n > 0 ? 0 : 1;
}
