// Reads a DXF file into dime's model and prints its layer count: the peer's read into its own document.
#include <cstdio>
#include <dime/Input.h>
#include <dime/Model.h>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FILE.dxf\n", argv[0]);
    return 2;
  }
  dimeInput in;
  if (!in.setFile(argv[1])) return 1;
  dimeModel model;
  if (!model.read(&in)) return 1;
  std::printf("%d\n", model.getNumLayers());
  return 0;
}
