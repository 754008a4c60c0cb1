/*
 * Writes a synthetic DXF drawing as pairs of group code and value: a header, five layers, one
 * block, then a repeating cycle of ten entities until the requested size is reached. The writer
 * counts bytes as it prints, and that count both ends the entity loop and becomes the result. The
 * random seed is fixed, so with the same standard library the same size gives the same file.
 */
#include "DxfGenerator.h"

#include <cstdio>
#include <random>

namespace DxfBench {

namespace {

// Vertices of each light-weight polyline: polylines of this many vertices make a third of the file's bytes, so
// that what is timed holds long polylines beside the many small entities.
constexpr int kPolylineVertices = 24;

// Counts what fprintf reports as written. It borrows the file, which the caller opens and closes.
class Writer {
public:
  explicit Writer(std::FILE* f) : m_f(f) {}
  // The argument's C++ type picks the overload and so the format: 0.0 is written as 0.000000 but 0
  // as 0, so coordinates need a decimal point in the call. g(10, 2.5) writes " 10" and "2.500000"
  // on two lines, 13 bytes.
  void g(int code, const char* value) { m_bytes += std::fprintf(m_f, "%3d\n%s\n", code, value); }
  void g(int code, double value) { m_bytes += std::fprintf(m_f, "%3d\n%.6f\n", code, value); }
  void g(int code, int value) { m_bytes += std::fprintf(m_f, "%3d\n%d\n", code, value); }
  // Handles are hexadecimal text without a prefix: 0x1F is written as 1F.
  void handle(std::uint64_t h) { m_bytes += std::fprintf(m_f, "  5\n%llX\n", static_cast<unsigned long long>(h)); }
  std::uint64_t bytes() const { return m_bytes; }

private:
  std::FILE* m_f;
  std::uint64_t m_bytes = 0;
};

} // namespace

// Returns the bytes written, or 0 if the file cannot be opened. The result usually exceeds
// minBytes, since the last entity is finished and the closing lines follow.
std::uint64_t WriteMixedDxf(const std::string& path, std::uint64_t minBytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  Writer w(f);
  std::mt19937_64 rng(42);
  std::uniform_real_distribution<double> coord(-1000.0, 1000.0);
  // Starts above the fixed handles used below, the highest of which is 0x3F, so entity handles
  // never repeat one of them.
  std::uint64_t h = 0x100;
  const char* layers[] = {"WALLS", "DOORS", "TEXT", "HATCH", "DIMS"};

  w.g(0, "SECTION");
  w.g(2, "HEADER");
  w.g(9, "$ACADVER");
  w.g(1, "AC1015");
  // The header is written before the number of entities is known, so the next free handle is given
  // as a value far above those handed out.
  w.g(9, "$HANDSEED");
  w.g(5, "FFFFFFFF");
  w.g(0, "ENDSEC");
  w.g(0, "SECTION");
  w.g(2, "TABLES");
  w.g(0, "TABLE");
  w.g(2, "LAYER");
  w.handle(2);
  w.g(100, "AcDbSymbolTable");
  // The table's entry count, which matches the five layers written next.
  w.g(70, 5);
  for (int i = 0; i < 5; ++i) {
    w.g(0, "LAYER");
    w.handle(0x10 + i);
    w.g(100, "AcDbSymbolTableRecord");
    w.g(100, "AcDbLayerTableRecord");
    w.g(2, layers[i]);
    w.g(70, 0);
    w.g(62, i + 1);
    w.g(6, "Continuous");
  }
  w.g(0, "ENDTAB");
  w.g(0, "ENDSEC");
  w.g(0, "SECTION");
  w.g(2, "BLOCKS");
  // Defined ahead of the entities, whose INSERTs refer to it by the name CHAIR.
  w.g(0, "BLOCK");
  w.handle(0x30);
  w.g(100, "AcDbEntity");
  w.g(8, "0");
  w.g(100, "AcDbBlockBegin");
  w.g(2, "CHAIR");
  w.g(70, 0);
  w.g(10, 0.0);
  w.g(20, 0.0);
  w.g(30, 0.0);
  w.g(3, "CHAIR");
  // Line i runs from (i, 0) to (i + 1, 1), so i = 2 gives (2, 0) to (3, 1).
  for (int i = 0; i < 4; ++i) {
    w.g(0, "LINE");
    w.handle(0x31 + i);
    w.g(100, "AcDbEntity");
    w.g(8, "0");
    w.g(100, "AcDbLine");
    w.g(10, i * 1.0);
    w.g(20, 0.0);
    w.g(30, 0.0);
    w.g(11, i * 1.0 + 1);
    w.g(21, 1.0);
    w.g(31, 0.0);
  }
  w.g(0, "ENDBLK");
  w.handle(0x3F);
  w.g(100, "AcDbEntity");
  w.g(8, "0");
  w.g(100, "AcDbBlockEnd");
  w.g(0, "ENDSEC");
  w.g(0, "SECTION");
  w.g(2, "ENTITIES");
  std::uint64_t n = 0;
  // The size is tested between entities, so none is cut short. If the opening sections already
  // reach minBytes, no entity is written.
  while (w.bytes() < minBytes) {
    // Five divides the cycle of ten, so a kind that uses this layer gets the same one at each
    // position: the arc, at 4, is on DIMS.
    const char* layer = layers[n % 5];
    double x = coord(rng), y = coord(rng);
    // Ten entities make four lines, an arc, two polylines, a text, an insert and a hatch.
    switch (n % 10) {
      case 0:
      case 1:
      case 2:
      case 3:
        w.g(0, "LINE");
        w.handle(h++);
        w.g(100, "AcDbEntity");
        w.g(8, layer);
        w.g(100, "AcDbLine");
        w.g(10, x);
        w.g(20, y);
        w.g(30, 0.0);
        w.g(11, x + 10);
        w.g(21, y + 5);
        w.g(31, 0.0);
        break;
      case 4:
        w.g(0, "ARC");
        w.handle(h++);
        w.g(100, "AcDbEntity");
        w.g(8, layer);
        w.g(100, "AcDbCircle");
        w.g(10, x);
        w.g(20, y);
        w.g(30, 0.0);
        w.g(40, 3.5);
        w.g(100, "AcDbArc");
        w.g(50, 15.0);
        w.g(51, 200.0);
        break;
      case 5:
      case 6:
        w.g(0, "LWPOLYLINE");
        w.handle(h++);
        w.g(100, "AcDbEntity");
        w.g(8, layer);
        w.g(100, "AcDbPolyline");
        // The announced count must equal the number of vertices the loop writes.
        w.g(90, kPolylineVertices);
        w.g(70, 1);
        w.g(43, 0.0);
        for (int k = 0; k < kPolylineVertices; ++k) {
          w.g(10, x + k * 2.0);
          w.g(20, y + (k % 2) * 3.0);
          // A bulge belongs to the vertex just written, so one segment becomes an arc. The bulge
          // is the tangent of a quarter of the arc's angle: 0.4 gives about 87 degrees.
          if (k == 2) w.g(42, 0.4);
        }
        break;
      case 7:
        w.g(0, "TEXT");
        w.handle(h++);
        w.g(100, "AcDbEntity");
        w.g(8, "TEXT");
        w.g(100, "AcDbText");
        w.g(10, x);
        w.g(20, y);
        w.g(30, 0.0);
        w.g(40, 2.5);
        w.g(1, "Room 1024 north wall");
        w.g(50, 0.0);
        // TEXT carries this subclass marker twice, the second one opening its vertical alignment
        // part.
        w.g(100, "AcDbText");
        break;
      case 8:
        w.g(0, "INSERT");
        w.handle(h++);
        w.g(100, "AcDbEntity");
        w.g(8, "DOORS");
        w.g(100, "AcDbBlockReference");
        w.g(2, "CHAIR");
        w.g(10, x);
        w.g(20, y);
        w.g(30, 0.0);
        w.g(41, 1.0);
        w.g(42, 1.0);
        w.g(43, 1.0);
        w.g(50, 30.0);
        break;
      default:
        w.g(0, "HATCH");
        w.handle(h++);
        w.g(100, "AcDbEntity");
        w.g(8, "HATCH");
        w.g(100, "AcDbHatch");
        w.g(10, 0.0);
        w.g(20, 0.0);
        w.g(30, 0.0);
        w.g(210, 0.0);
        w.g(220, 0.0);
        w.g(230, 1.0);
        w.g(2, "ANSI31");
        w.g(70, 0);
        w.g(71, 0);
        w.g(91, 1);
        w.g(92, 3);
        w.g(72, 0);
        w.g(73, 1);
        // Four corners follow, a rectangle of 20 by 10 with its lower left corner at (x, y).
        w.g(93, 4);
        w.g(10, x);
        w.g(20, y);
        w.g(10, x + 20);
        w.g(20, y);
        w.g(10, x + 20);
        w.g(20, y + 10);
        w.g(10, x);
        w.g(20, y + 10);
        w.g(97, 0);
        w.g(75, 0);
        w.g(76, 1);
        w.g(52, 0.0);
        w.g(41, 1.0);
        w.g(77, 0);
        w.g(78, 1);
        w.g(53, 45.0);
        w.g(43, 0.0);
        w.g(44, 0.0);
        // The step between pattern lines, at right angles to their 45 degrees; its length is 2.245
        // times the root of 2, about 3.175.
        w.g(45, -2.245);
        w.g(46, 2.245);
        w.g(79, 0);
        w.g(98, 0);
        break;
    }
    ++n;
  }
  w.g(0, "ENDSEC");
  w.g(0, "EOF");
  std::fclose(f);
  // The count lives in the writer, so it can still be read after the file is closed.
  return w.bytes();
}

} // namespace DxfBench
