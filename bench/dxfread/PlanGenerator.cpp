/*
 * Builds a whole DXF drawing in memory and writes it to disk in one pass. The text gathers in
 * three buffers, for header and tables, block definitions, and entities, because a room can add a
 * dimension block and the entity naming it at the same moment, though the file must hold all
 * blocks first. A seeded random engine drives sizes, positions and labels, and counters decide
 * which rooms get notes, hatches and dimensions. Rooms are added until the buffered text reaches
 * the requested size, after the two blocks they insert have been defined.
 */
#include "PlanGenerator.h"

#include <cmath>
#include <cstdio>
#include <random>

namespace DxfBench {

namespace {

constexpr double kSheet = 10000.0;
// The layer table is written from this list, so a layer name used by the drawing code below must
// appear here, and the table's declared count must follow its length.
constexpr const char* kLayers[] = {"WALLS", "FURN", "TEXT", "DIMS", "HATCH", "DOORS"};
// Shared by all the buffers, so a handle is not repeated between blocks and entities. Being
// file-wide state that each run resets, it rules out two runs at the same time.
std::uint64_t g_handle = 0;

// Group codes and values appended to a string: the dimensions' blocks must precede the entities that name them.
class Out {
public:
  void g(int code, const char* value) { Put("%3d\n%s\n", code, value); }
  void g(int code, const std::string& value) { g(code, value.c_str()); }
  // The argument's C++ type picks the format: 0.0 is written as 0.0000, while a plain 0 goes to
  // the integer overload and is written as 0. Pass reals as doubles and flags or counts as ints.
  void g(int code, double value) { Put("%3d\n%.4f\n", code, value); }
  void g(int code, int value) { Put("%3d\n%d\n", code, value); }
  // DXF keeps a point's coordinates in codes ten apart, so code 11 yields groups 11, 21 and 31,
  // with z at zero.
  void xyz(int code, double x, double y) {
    g(code, x);
    g(code + 10, y);
    g(code + 20, 0.0);
  }
  // An entity's head: its type, a new handle, its layer and its class (if it has one past AcDbEntity).
  void entity(const char* type, const char* layer, const char* subclass) {
    g(0, type);
    Put("  5\n%llX\n", static_cast<unsigned long long>(g_handle++));
    g(100, "AcDbEntity");
    g(8, layer);
    if (subclass) g(100, subclass);
  }
  std::string text;

private:
  template <typename... Args>
  void Put(const char* format, Args... args) {
    char buffer[160];
    const int n = std::snprintf(buffer, sizeof buffer, format, args...);
    // snprintf returns the length it wanted, not what it stored. A result of 160 or more therefore
    // appends just the 159 characters kept, and a negative one appends nothing.
    if (n > 0) text.append(buffer, static_cast<std::size_t>(n) < sizeof buffer ? n : sizeof buffer - 1);
  }
};

class Plan {
public:
  explicit Plan(std::uint64_t seed) : m_rng(seed) {}

  double Uniform(double a, double b) { return std::uniform_real_distribution<double>(a, b)(m_rng); }
  // Both ends are included, unlike Uniform's upper bound.
  int Int(int a, int b) { return std::uniform_int_distribution<int>(a, b)(m_rng); }

  std::string Label() {
    static constexpr char kChars[] = "ABCDEFGHJKLMNPRSTUVWXYZ0123456789-.";
    std::string label;
    // sizeof counts the terminating null, so the 35 characters give 36 and the last valid index is
    // 34.
    for (int i = Int(3, 12); i > 0; --i) label += kChars[Int(0, sizeof kChars - 2)];
    return label;
  }

  static void BlockBegin(Out& o, const char* name, int flags) {
    o.g(0, "BLOCK");
    o.g(100, "AcDbEntity");
    o.g(8, "0");
    o.g(100, "AcDbBlockBegin");
    o.g(2, name);
    o.g(70, flags);
    o.xyz(10, 0.0, 0.0);
    o.g(3, name);
  }

  static void BlockEnd(Out& o) {
    o.g(0, "ENDBLK");
    o.g(100, "AcDbEntity");
    o.g(8, "0");
    o.g(100, "AcDbBlockEnd");
  }

  void Line(Out& o, const char* layer, double x1, double y1, double x2, double y2) {
    o.entity("LINE", layer, "AcDbLine");
    o.xyz(10, x1, y1);
    o.xyz(11, x2, y2);
  }

  // xy holds x, y pairs, two doubles a vertex. A closed outline must not repeat its first vertex,
  // as the flag adds the last side.
  void Polyline(Out& o, const char* layer, const double* xy, int vertices, bool closed) {
    o.entity("LWPOLYLINE", layer, "AcDbPolyline");
    o.g(90, vertices);
    o.g(70, closed ? 1 : 0);
    o.g(43, 0.0);
    for (int i = 0; i < vertices; ++i) {
      o.g(10, xy[2 * i]);
      o.g(20, xy[2 * i + 1]);
    }
  }

  void Text(Out& o, const char* layer, double x, double y, double height, const std::string& value) {
    o.entity("TEXT", layer, "AcDbText");
    o.xyz(10, x, y);
    o.g(40, height);
    o.g(1, value);
    // A DXF TEXT carries its subclass marker twice, the second opening the vertical alignment
    // part.
    o.g(100, "AcDbText");
  }

  void MText(Out& o, const char* layer, double x, double y, double height, const std::string& value) {
    o.entity("MTEXT", layer, "AcDbMText");
    o.xyz(10, x, y);
    o.g(40, height);
    o.g(41, 0.0);
    o.g(71, 1);
    o.g(1, value);
  }

  // A linear dimension of the span from (x1, y) to (x2, y), its line drawn `offset` above, and its block.
  void Dimension(Out& blocks, Out& o, double x1, double x2, double y, double offset) {
    // The new name ties the two halves together: the picture goes to the block buffer and the
    // DIMENSION entity refers to it by name. With x1 = 100, x2 = 400, y = 200 and offset 12, the
    // line lies at 212, the extension lines run from 201 to 214 and the text "300" is placed at
    // (250, 213.5).
    const std::string name = "*D" + std::to_string(++m_dimensions);
    const double dy = y + offset, arrow = 2.5;
    char value[32];
    std::snprintf(value, sizeof value, "%.0f", x2 - x1);
    BlockBegin(blocks, name.c_str(), 1);
    Line(blocks, "DIMS", x1, dy, x2, dy);
    Line(blocks, "DIMS", x1, y + 1.0, x1, dy + 2.0);
    Line(blocks, "DIMS", x2, y + 1.0, x2, dy + 2.0);
    for (const double tip : {x1, x2}) {
      // Each arrow's body points inwards from its tip. The exact comparison holds because tip is a
      // copy of x1 or x2.
      const double back = tip == x1 ? arrow : -arrow;
      blocks.entity("SOLID", "DIMS", "AcDbTrace");
      blocks.xyz(10, tip, dy);
      blocks.xyz(11, tip + back, dy + arrow / 6);
      blocks.xyz(12, tip + back, dy - arrow / 6);
      // SOLID takes four corners; repeating the third makes a triangle.
      blocks.xyz(13, tip + back, dy - arrow / 6);
    }
    MText(blocks, "DIMS", (x1 + x2) / 2, dy + 1.5, 2.5, value);
    BlockEnd(blocks);

    o.entity("DIMENSION", "DIMS", "AcDbDimension");
    o.g(2, name);
    o.xyz(10, x2, dy);
    o.xyz(11, (x1 + x2) / 2, dy + 1.5);
    // Type 0 (rotated, here horizontal) plus 32, which says that the block belongs to this
    // dimension alone.
    o.g(70, 32);
    o.g(100, "AcDbAlignedDimension");
    o.xyz(13, x1, y);
    o.xyz(14, x2, y);
    o.g(100, "AcDbRotatedDimension");
  }

  void Insert(Out& o, const char* block, double x, double y, double angle, const char* tags[2],
              const std::string values[2]) {
    o.entity("INSERT", "DOORS", "AcDbBlockReference");
    // Announces that ATTRIB entities follow, which obliges the SEQEND after the loop.
    o.g(66, 1);
    o.g(2, block);
    o.xyz(10, x, y);
    o.g(50, angle);
    for (int i = 0; i < 2; ++i) {
      o.entity("ATTRIB", "TEXT", "AcDbText");
      o.xyz(10, x + 1.0, y + 1.0 - 3.0 * i);
      o.g(40, 2.0);
      o.g(1, values[i]);
      o.g(100, "AcDbAttribute");
      o.g(2, tags[i]);
      o.g(70, 0);
    }
    o.entity("SEQEND", "DOORS", nullptr);
  }

  void Hatch(Out& o, double x, double y, double w, double h, double scale) {
    o.entity("HATCH", "HATCH", "AcDbHatch");
    o.xyz(10, 0.0, 0.0);
    o.g(210, 0.0);
    o.g(220, 0.0);
    o.g(230, 1.0);
    o.g(2, "ANSI31");
    o.g(70, 0);
    o.g(71, 0);
    o.g(91, 1);
    // External (1) plus polyline (2). The polyline bit determines the layout that follows: bulge
    // flag, closed flag, vertex count, then the vertices.
    o.g(92, 3);
    o.g(72, 0);
    o.g(73, 1);
    o.g(93, 4);
    const double corners[8] = {x, y, x + w, y, x + w, y + h, x, y + h};
    for (int i = 0; i < 4; ++i) {
      o.g(10, corners[2 * i]);
      o.g(20, corners[2 * i + 1]);
    }
    o.g(97, 0);
    o.g(75, 0);
    o.g(76, 1);
    o.g(52, 0.0);
    o.g(41, scale);
    o.g(77, 0);
    o.g(78, 1);
    o.g(53, 45.0);
    o.g(43, 0.0);
    o.g(44, 0.0);
    // The offset between pattern lines, at right angles to their 45 degrees and already scaled. At
    // scale 4 it is (-8.98, 8.98), a spacing of about 12.7 units.
    o.g(45, -2.245 * scale);
    o.g(46, 2.245 * scale);
    o.g(79, 0);
    o.g(98, 0);
  }

  // One room: walls, detail lines, labels, furniture, a door and a tag, perhaps a hatch and a dimension.
  void Room(Out& blocks, Out& o) {
    const double w = Uniform(150.0, 500.0), h = Uniform(150.0, 500.0);
    // Subtracting the room's own size keeps its walls on the sheet. Rooms may overlap, as nothing
    // compares them.
    const double x = Uniform(0.0, kSheet - w), y = Uniform(0.0, kSheet - h);
    const double walls[8] = {x, y, x + w, y, x + w, y + h, x, y + h};
    Polyline(o, "WALLS", walls, 4, true);
    for (int i = 0; i < 40; ++i) {
      const double length = Uniform(1.0, 50.0), angle = Uniform(0.0, 2 * M_PI);
      const double x1 = Uniform(x, x + w), y1 = Uniform(y, y + h);
      Line(o, i % 4 == 0 ? "WALLS" : "FURN", x1, y1, x1 + length * std::cos(angle), y1 + length * std::sin(angle));
    }
    for (int i = 0; i < 4; ++i) {
      const int vertices = Int(3, 8);
      // Room for 8 vertices, the most that Int(3, 8) can give; raise both together.
      double xy[16];
      const double fx = Uniform(x, x + w - 30), fy = Uniform(y, y + h - 30);
      for (int k = 0; k < vertices; ++k) {
        xy[2 * k] = fx + Uniform(0.0, 30.0);
        xy[2 * k + 1] = fy + Uniform(0.0, 30.0);
      }
      Polyline(o, "FURN", xy, vertices, i % 2 == 0);
    }
    for (int i = 0; i < 6; ++i)
      Text(o, "TEXT", Uniform(x, x + w - 20), Uniform(y, y + h - 5), Uniform(2.0, 5.0), Label());
    // The count rises here, once a room, and the tests below use the new value: notes come in
    // rooms 3, 6, 9, hatches in 2, 4, 6 and dimensions in 1, 5, 9.
    if (++m_rooms % 3 == 0) {
      std::string note = "Room ";
      note += std::to_string(m_rooms);
      // MTEXT's own paragraph code, a backslash and P. A real line break would end the value and
      // upset the pairing of codes and values.
      note += "\\P";
      note += Label();
      note += ' ';
      note += Label();
      MText(o, "TEXT", x + 5.0, y + h - 5.0, 3.5, note);
    }
    if (m_rooms % 2 == 0) Hatch(o, x, y, w, h, Uniform(1.0, 8.0));
    if (m_rooms % 4 == 1) Dimension(blocks, o, x, x + w, y + h, 12.0);
    static const char* door[2] = {"NUMBER", "WIDTH"};
    static const char* tag[2] = {"ROOM", "AREA"};
    const std::string doorValues[2] = {std::string("D").append(std::to_string(m_rooms)), std::to_string(Int(70, 120))};
    const std::string tagValues[2] = {Label(), std::to_string(Int(5, 90)) + " m2"};
    // The door's swing reaches 9 units along the wall, so stopping 10 short keeps it within the
    // room's width.
    Insert(o, "DOOR", x + Uniform(0.0, w - 10), y, 0.0, door, doorValues);
    Insert(o, "TAG", x + w / 2, y + h / 2, 0.0, tag, tagValues);
  }

  // The door (a leaf and its swing) and the tag (a circle and a rule), each with two attributes.
  void FixedBlocks(Out& b) {
    for (const char* name : {"DOOR", "TAG"}) {
      // Flag 2 marks a block holding attribute definitions.
      BlockBegin(b, name, 2);
      const bool isDoor = name[0] == 'D';
      if (isDoor) {
        Line(b, "DOORS", 0.0, 0.0, 0.0, 9.0);
        b.entity("ARC", "DOORS", "AcDbCircle");
        b.xyz(10, 0.0, 0.0);
        b.g(40, 9.0);
        b.g(100, "AcDbArc");
        b.g(50, 0.0);
        b.g(51, 90.0);
      } else {
        b.entity("CIRCLE", "TEXT", "AcDbCircle");
        b.xyz(10, 0.0, 0.0);
        b.g(40, 6.0);
        Line(b, "TEXT", -6.0, 0.0, 6.0, 0.0);
      }
      for (int i = 0; i < 2; ++i) {
        b.entity("ATTDEF", "TEXT", "AcDbText");
        b.xyz(10, 1.0, 1.0 - 3.0 * i);
        b.g(40, 2.0);
        b.g(1, "");
        b.g(100, "AcDbAttributeDefinition");
        b.g(3, "Value");
        // These tags and their order must match the arrays in Room, whose ATTRIBs are paired with
        // the definitions by tag.
        b.g(2, isDoor ? (i == 0 ? "NUMBER" : "WIDTH") : (i == 0 ? "ROOM" : "AREA"));
        b.g(70, 0);
      }
      BlockEnd(b);
    }
  }

private:
  std::mt19937_64 m_rng;
  int m_rooms = 0;
  int m_dimensions = 0;
};

} // namespace

std::uint64_t WritePlanDxf(const std::string& path, std::uint64_t minBytes, std::uint64_t seed) {
  // Restarting the handles keeps an earlier run from changing this one's output.
  g_handle = 0x1000;
  Plan plan(seed);
  Out head, blocks, entities;
  head.g(0, "SECTION");
  head.g(2, "HEADER");
  head.g(9, "$ACADVER");
  head.g(1, "AC1015");
  head.g(9, "$INSUNITS");
  head.g(70, 4);
  head.g(9, "$EXTMIN");
  head.xyz(10, 0.0, 0.0);
  head.g(9, "$EXTMAX");
  head.xyz(10, kSheet, kSheet);
  head.g(0, "ENDSEC");
  head.g(0, "SECTION");
  head.g(2, "TABLES");
  head.g(0, "TABLE");
  head.g(2, "LAYER");
  // The number of layers, equal to the length of kLayers.
  head.g(70, 6);
  int colour = 0;
  for (const char* layer : kLayers) {
    head.g(0, "LAYER");
    head.g(100, "AcDbSymbolTableRecord");
    head.g(100, "AcDbLayerTableRecord");
    head.g(2, layer);
    head.g(70, 0);
    head.g(62, ++colour);
    head.g(6, "Continuous");
  }
  head.g(0, "ENDTAB");
  head.g(0, "ENDSEC");
  plan.FixedBlocks(blocks);
  // An allowance for the section text joined on at the end. That text is really 78 bytes, so
  // stopping on 40 still leaves the file at or above minBytes; a larger allowance than 78 could
  // leave it short.
  const std::size_t tail = 40;
  while (head.text.size() + blocks.text.size() + entities.text.size() + tail < minBytes) plan.Room(blocks, entities);

  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  const std::string parts[] = {
      head.text,     "  0\nSECTION\n  2\nBLOCKS\n", blocks.text, "  0\nENDSEC\n", "  0\nSECTION\n  2\nENTITIES\n",
      entities.text, "  0\nENDSEC\n  0\nEOF\n"};
  std::uint64_t written = 0;
  for (const std::string& part : parts) written += std::fwrite(part.data(), 1, part.size(), f);
  // Buffered bytes may fail to reach the disk only on closing, so a failed close also reports 0.
  return std::fclose(f) == 0 ? written : 0;
}

} // namespace DxfBench
