// Reads a DXF file with dxflib and prints how many records of the common kinds it delivered: the peer's bare
// parse. Fails when it delivered none.
#include <cstdio>
#include <dxflib/dl_creationadapter.h>
#include <dxflib/dl_dxf.h>

namespace {

struct Counter : DL_CreationAdapter {
  long n = 0;
  void addLine(const DL_LineData&) override { ++n; }
  void addArc(const DL_ArcData&) override { ++n; }
  void addCircle(const DL_CircleData&) override { ++n; }
  void addPolyline(const DL_PolylineData&) override { ++n; }
  void addText(const DL_TextData&) override { ++n; }
  void addMText(const DL_MTextData&) override { ++n; }
  void addInsert(const DL_InsertData&) override { ++n; }
  void addPoint(const DL_PointData&) override { ++n; }
  void addLayer(const DL_LayerData&) override { ++n; }
};

} // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FILE.dxf\n", argv[0]);
    return 2;
  }
  Counter counter;
  DL_Dxf dxf;
  if (!dxf.in(argv[1], &counter)) return 1;
  std::printf("%ld\n", counter.n);
  // dxflib reads ASCII DXF only: given a binary one it reports success having delivered nothing.
  return counter.n > 0 ? 0 : 1;
}
