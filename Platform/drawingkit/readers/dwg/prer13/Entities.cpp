// Entity records of pre-R13 files as R12 DXF entity groups.
//
// A record is: type (1 byte, the top bit set when the entity was erased), flags (1 byte), size (16 bits, the
// whole record), layer index (16 bits), a 16-bit mask of the optional fields that follow the fixed ones, then
// by the flags: (R11) an extra flag byte and the extended data it announces, colour (1 byte), linetype index
// (1 byte; 16 bits in R11), elevation, thickness, handle and (R11) viewport. R11 records end in a 16-bit
// checksum.

#include <span>

#include "Transcoder.h"

namespace PreR13 {

namespace {

enum Type {
  kLine = 1,
  kPoint = 2,
  kCircle = 3,
  kShape = 4,
  kText = 7,
  kArc = 8,
  kTrace = 9,
  kSolid = 11,
  kInsert = 14,
  kAttDef = 15,
  kAttrib = 16,
  kSeqEnd = 17,
  kPolyline = 19,
  kVertex = 20,
  kLine3d = 21,
  kFace3d = 22,
  kDimension = 23,
  kViewport = 24,
};

enum Flag {
  kHasColor = 0x01,
  kHasLinetype = 0x02,
  kElevation = 0x04,
  kHasThickness = 0x08,
  kHasHandle = 0x20,
  kHasExtra = 0x40,
  kFollows = 0x80
};

// Entities whose points carry their own z (unless flagged flat) rather than an elevation field.
bool OwnZ(int type) { return type == kLine || type == kPoint || type == kFace3d || type == kLine3d; }

// Option bits: the optional fields a record holds, each kind with its own.
enum CurveOption { kCurveExtrusion = 0x01 };
// A 3-D line of R9 and earlier names which of its ends has a z; from R11 on the bit announces the extrusion.
enum LineOption { kLineStartZ = 0x01, kLineEndZ = 0x02, kLineExtrusion = 0x01 };
// A 3-D face of R9 and earlier names which of its corners have a z; in R11 the bit announces its edge flags.
enum FaceOption { kCorner1Z = 0x01, kCorner2Z = 0x02, kCorner3Z = 0x04, kCorner4Z = 0x08, kFaceEdges = 0x01 };
enum ShapeOption { kShapeRotation = 0x01, kShapeLoaded = 0x02, kShapeWidth = 0x04, kShapeOblique = 0x08 };
enum TextOption {
  kTextRotation = 0x01,
  kTextWidth = 0x02,
  kTextOblique = 0x04,
  kTextStyle = 0x08,
  kTextGeneration = 0x10,
  kTextHorizontal = 0x20,
  kTextAlignment = 0x40,
  kTextExtrusion = 0x80,
  kTextVertical = 0x100,
};
enum AttributeOption {
  kAttributeLength = 0x01,
  kAttributeRotation = 0x02,
  kAttributeWidth = 0x04,
  kAttributeOblique = 0x08,
  kAttributeStyle = 0x10,
  kAttributeGeneration = 0x20,
  kAttributeHorizontal = 0x40,
  kAttributeAlignment = 0x80,
  kAttributeExtrusion = 0x100,
  kAttributeVertical = 0x200,
};
enum InsertOption {
  kInsertScaleX = 0x01,
  kInsertScaleY = 0x02,
  kInsertRotation = 0x04,
  kInsertScaleZ = 0x08,
  kInsertColumns = 0x10,
  kInsertRows = 0x20,
  kInsertColumnSpacing = 0x40,
  kInsertRowSpacing = 0x80,
  kInsertExtrusion = 0x100,
};
enum PolylineOption {
  kPolylineFlags = 0x01,
  kPolylineStartWidth = 0x02,
  kPolylineEndWidth = 0x04,
  kPolylineExtrusion = 0x08,
  kPolylineCountM = 0x10,
  kPolylineCountN = 0x20,
  kPolylineDensityM = 0x40,
  kPolylineDensityN = 0x80,
  kPolylineSurface = 0x100,
};
enum VertexOption {
  kVertexStartWidth = 0x01,
  kVertexEndWidth = 0x02,
  kVertexBulge = 0x04,
  kVertexFlags = 0x08,
  kVertexTangent = 0x10,
  kVertexIndex1 = 0x20,
  kVertexIndex2 = 0x40,
  kVertexIndex3 = 0x80,
  kVertexIndex4 = 0x100,
};
enum DimensionOption {
  kDimensionClonePoint = 0x01,
  kDimensionType = 0x02,
  kDimensionText = 0x04,
  kDimensionPoint13 = 0x08,
  kDimensionPoint14 = 0x10,
  kDimensionPoint15 = 0x20,
  kDimensionArcPoint = 0x40,
  kDimensionLeader = 0x80,
  kDimensionAngle = 0x100,
  kDimensionTextAngle = 0x200,
  kDimensionHorizontal = 0x400,
  kDimensionStyle = 0x8000,
};

} // namespace

// One field of an entity record after the common ones, written as the DXF group `code`: there when its option
// bit is set or it has none, and only in R11 files where it says so.
struct Field {
  enum Kind {
    kPlanar,      // x, y at the entity's elevation
    kFlat,        // x, y at z 0
    kSpatial,     // x, y and a z of its own unless the entity is flat
    kCorner,      // as kSpatial from R10 on; before, x, y and a z where the bit is set (the field is always there)
    kDefinition,  // x, y and from R10 on z
    kXyz,         // x, y, z
    kExtrusion,   // x, y, z
    kElevation,   // no bytes: 0, 0 and the elevation
    kReal,        // a double
    kRealPair,    // two doubles, the first kept
    kAngle,       // a double in radians, written in degrees
    kByte,        // 8 bits
    kWord,        // 16 bits
    kShort,       // 16 bits with a sign
    kSkipByte,    // 8 bits the drawing does not keep
    kText,        // text with a 16-bit length
    kPrompt,      // text with a 16-bit length, in an attribute definition only
    kStyle,       // a text style's index (8 bits)
    kShapeNumber, // a shape's number (8 bits), written as its name
    kBlock,       // a block's index (16 bits); without the block the record does not decode
    kBlockOrNone, // a block's index (16 bits); without the block no group
    kDimStyle,    // a dimension style's index (16 bits)
    kFollows,     // no bytes: 1 when the entity's flags say attributes or vertices follow
  };
  Kind kind;
  int code;
  int bit = 0;
  bool r11Only = false;
};

namespace {

constexpr Field kLineFields[] = {
    {Field::kSpatial, 10},
    {Field::kSpatial, 11},
    {Field::kExtrusion, 210, kLineExtrusion, true},
};
constexpr Field kLine3dFields[] = {
    {Field::kCorner, 10, kLineStartZ},
    {Field::kCorner, 11, kLineEndZ},
    {Field::kExtrusion, 210, kLineExtrusion, true},
};
constexpr Field kPointFields[] = {{Field::kSpatial, 10}};
constexpr Field kCircleFields[] = {
    {Field::kPlanar, 10},
    {Field::kReal, 40},
    {Field::kExtrusion, 210, kCurveExtrusion},
};
constexpr Field kArcFields[] = {
    {Field::kPlanar, 10},
    {Field::kReal, 40},
    {Field::kAngle, 50},
    {Field::kAngle, 51},
    {Field::kExtrusion, 210, kCurveExtrusion},
};
constexpr Field kQuadFields[] = {
    {Field::kPlanar, 10},
    {Field::kPlanar, 11},
    {Field::kPlanar, 12},
    {Field::kPlanar, 13},
    {Field::kExtrusion, 210, kCurveExtrusion},
};
constexpr Field kShapeFields[] = {
    {Field::kPlanar, 10},
    {Field::kReal, 40},
    {Field::kShapeNumber, 2},
    {Field::kAngle, 50, kShapeRotation},
    {Field::kSkipByte, 0, kShapeLoaded},
    {Field::kReal, 41, kShapeWidth},
    {Field::kAngle, 51, kShapeOblique},
};
constexpr Field kTextFields[] = {
    {Field::kPlanar, 10},
    {Field::kReal, 40},
    {Field::kText, 1},
    {Field::kAngle, 50, kTextRotation},
    {Field::kReal, 41, kTextWidth},
    {Field::kAngle, 51, kTextOblique},
    {Field::kStyle, 7, kTextStyle},
    {Field::kByte, 71, kTextGeneration},
    {Field::kByte, 72, kTextHorizontal},
    {Field::kPlanar, 11, kTextAlignment},
    {Field::kExtrusion, 210, kTextExtrusion},
    {Field::kByte, 73, kTextVertical},
};
constexpr Field kAttributeFields[] = {
    {Field::kPlanar, 10},
    {Field::kReal, 40},
    {Field::kText, 1},
    {Field::kPrompt, 3},
    {Field::kText, 2},
    {Field::kByte, 70},
    {Field::kSkipByte, 0, kAttributeLength},
    {Field::kAngle, 50, kAttributeRotation},
    {Field::kReal, 41, kAttributeWidth},
    {Field::kAngle, 51, kAttributeOblique},
    {Field::kStyle, 7, kAttributeStyle},
    {Field::kByte, 71, kAttributeGeneration},
    {Field::kByte, 72, kAttributeHorizontal},
    {Field::kPlanar, 11, kAttributeAlignment},
    {Field::kExtrusion, 210, kAttributeExtrusion},
    {Field::kByte, 74, kAttributeVertical},
};
constexpr Field kInsertFields[] = {
    {Field::kFollows, 66},
    {Field::kBlock, 2},
    {Field::kPlanar, 10},
    {Field::kReal, 41, kInsertScaleX},
    {Field::kReal, 42, kInsertScaleY},
    {Field::kAngle, 50, kInsertRotation},
    {Field::kReal, 43, kInsertScaleZ},
    {Field::kWord, 70, kInsertColumns},
    {Field::kWord, 71, kInsertRows},
    {Field::kReal, 44, kInsertColumnSpacing},
    {Field::kReal, 45, kInsertRowSpacing},
    {Field::kExtrusion, 210, kInsertExtrusion},
};
constexpr Field kPolylineFields[] = {
    {Field::kFollows, 66},
    {Field::kElevation, 10},
    {Field::kByte, 70, kPolylineFlags},
    {Field::kReal, 40, kPolylineStartWidth},
    {Field::kReal, 41, kPolylineEndWidth},
    {Field::kExtrusion, 210, kPolylineExtrusion},
    {Field::kShort, 71, kPolylineCountM},
    {Field::kShort, 72, kPolylineCountN},
    {Field::kShort, 73, kPolylineDensityM},
    {Field::kShort, 74, kPolylineDensityN},
    {Field::kShort, 75, kPolylineSurface},
};
constexpr Field kVertexFields[] = {
    {Field::kPlanar, 10},
    {Field::kReal, 40, kVertexStartWidth},
    {Field::kReal, 41, kVertexEndWidth},
    {Field::kReal, 42, kVertexBulge},
    {Field::kByte, 70, kVertexFlags},
    {Field::kAngle, 50, kVertexTangent},
    {Field::kShort, 71, kVertexIndex1},
    {Field::kShort, 72, kVertexIndex2},
    {Field::kShort, 73, kVertexIndex3},
    {Field::kShort, 74, kVertexIndex4},
};
constexpr Field kFaceFields[] = {
    {Field::kCorner, 10, kCorner1Z}, {Field::kCorner, 11, kCorner2Z},      {Field::kCorner, 12, kCorner3Z},
    {Field::kCorner, 13, kCorner4Z}, {Field::kWord, 70, kFaceEdges, true},
};
// Definition points are 3-D from R10 on, except the text position and the arc point.
constexpr Field kDimensionFields[] = {
    {Field::kBlockOrNone, 2},
    {Field::kDefinition, 10},
    {Field::kFlat, 11},
    {Field::kFlat, 12, kDimensionClonePoint},
    {Field::kByte, 70, kDimensionType},
    {Field::kText, 1, kDimensionText},
    {Field::kDefinition, 13, kDimensionPoint13},
    {Field::kDefinition, 14, kDimensionPoint14},
    {Field::kDefinition, 15, kDimensionPoint15},
    {Field::kFlat, 16, kDimensionArcPoint},
    {Field::kRealPair, 40, kDimensionLeader},
    {Field::kAngle, 50, kDimensionAngle},
    {Field::kAngle, 51, kDimensionTextAngle},
    {Field::kAngle, 53, kDimensionHorizontal},
    {Field::kDimStyle, 3, kDimensionStyle},
};
constexpr Field kViewportFields[] = {
    {Field::kXyz, 10},
    {Field::kReal, 40},
    {Field::kReal, 41},
    {Field::kShort, 69},
};

struct EntityKind {
  int type;
  std::string_view name;
  std::span<const Field> fields;
};

constexpr EntityKind kKinds[] = {
    {kLine, "LINE", kLineFields},
    {kLine3d, "LINE", kLine3dFields},
    {kPoint, "POINT", kPointFields},
    {kCircle, "CIRCLE", kCircleFields},
    {kArc, "ARC", kArcFields},
    {kTrace, "TRACE", kQuadFields},
    {kSolid, "SOLID", kQuadFields},
    {kShape, "SHAPE", kShapeFields},
    {kText, "TEXT", kTextFields},
    {kAttDef, "ATTDEF", kAttributeFields},
    {kAttrib, "ATTRIB", kAttributeFields},
    {kInsert, "INSERT", kInsertFields},
    {kSeqEnd, "SEQEND", {}},
    {kPolyline, "POLYLINE", kPolylineFields},
    {kVertex, "VERTEX", kVertexFields},
    {kFace3d, "3DFACE", kFaceFields},
    {kDimension, "DIMENSION", kDimensionFields},
    {kViewport, "VIEWPORT", kViewportFields},
};

const EntityKind* FindKind(int type) {
  for (const EntityKind& kind : kKinds)
    if (kind.type == type) return &kind;
  return nullptr;
}

} // namespace

bool Transcoder::ReadCommon(Cursor& c, Common& e) {
  c.Skip(4);
  e.layer = c.S16();
  e.opts = c.U16();
  if (m_r11 && (e.flags & kHasExtra)) e.extra = c.U8();
  // Extended data comes first after the extra flags.
  if (e.extra & 0x02) {
    e.eedSize = c.U16();
    e.eedBegin = c.Pos();
    c.Skip(e.eedSize);
  }
  if (e.flags & kHasColor) e.color = c.U8();
  if (e.flags & kHasLinetype) e.linetype = m_r11 ? c.S16() : c.U8();
  if ((e.flags & kElevation) && !OwnZ(e.type)) e.elevation = c.F64();
  if (e.flags & kHasThickness) e.thickness = c.F64();
  if (e.flags & kHasHandle) c.Skip(c.U8());
  if (e.extra & 0x04) c.Skip(2);
  return c.Ok();
}

void Transcoder::WriteCommon(const Common& e, std::string_view type) {
  m_out.Record(type);
  const std::string layer = NameAt(m_layers, e.layer);
  m_out.String(8, layer.empty() ? "0" : layer);
  if (e.flags & kHasLinetype) m_out.String(6, LinetypeName(e.linetype));
  if (e.flags & kHasColor) m_out.Int(62, e.color);
  if (e.flags & kHasThickness) m_out.Double(39, e.thickness);
  // Viewport entities belong to paper space, as every R12 DXF writes them.
  if (e.type == kViewport) m_out.Int(67, 1);
}

void Transcoder::WriteExtendedData(const Common& e) {
  if (e.eedSize == 0) return;
  Cursor c(m_data, e.eedBegin, e.eedBegin + e.eedSize);
  bool haveApp = false;
  while (c.Left() > 0) {
    const int kind = c.U8();
    switch (kind) {
      case 0: {
        const std::size_t n = c.U8();
        const std::string s = c.Fixed(n);
        if (c.Ok()) m_out.String(1000, s);
        break;
      }
      case 1: {
        const std::string app = NameAt(m_appIds, c.U16());
        if (app.empty()) return; // items of an application that is not there cannot be kept
        m_out.String(1001, app);
        haveApp = true;
        break;
      }
      case 2: m_out.String(1002, c.U8() ? "}" : "{"); break;
      case 3: {
        const std::string layer = NameAt(m_layers, c.S16());
        m_out.String(1003, layer.empty() ? "0" : layer);
        break;
      }
      case 4: {
        const std::size_t n = c.U8();
        const std::uint8_t* bytes = c.Here();
        c.Skip(n);
        if (c.Ok()) m_out.Chunk(1004, bytes, n);
        break;
      }
      case 5: {
        std::string hex;
        static constexpr char digits[] = "0123456789ABCDEF";
        for (int i = 0; i < 8; ++i) {
          const int b = c.U8();
          hex += digits[b >> 4];
          hex += digits[b & 15];
        }
        hex.erase(0, std::min(hex.find_first_not_of('0'), hex.size() - 1));
        m_out.String(1005, hex);
        break;
      }
      case 10:
      case 11:
      case 12:
      case 13: {
        const double x = c.F64(), y = c.F64(), z = c.F64();
        m_out.Point(1000 + kind, x, y, z);
        break;
      }
      case 40:
      case 41:
      case 42: m_out.Double(1000 + kind, c.F64()); break;
      case 70: m_out.Int(1070, c.S16()); break;
      case 71: m_out.Int(1071, static_cast<int>(c.U32())); break;
      default: return; // an item of unknown size ends what can be read
    }
    if (!c.Ok() || !haveApp) return;
  }
}

bool Transcoder::WriteEntity(Cursor& c, Common& e) {
  if (!ReadCommon(c, e)) return false;
  const EntityKind* kind = FindKind(e.type);
  // Block markers out of place and kinds this release does not have.
  if (!kind) return false;
  const std::size_t mark = m_out.Mark();
  WriteCommon(e, kind->name);
  for (const Field& field : kind->fields) {
    if (field.r11Only && !m_r11) continue;
    if (field.kind != Field::kCorner && field.bit && !(e.opts & field.bit)) continue;
    if (!WriteField(c, e, field)) {
      m_out.Rewind(mark);
      return false;
    }
  }
  if (!c.Ok()) {
    m_out.Rewind(mark);
    return false;
  }
  WriteExtendedData(e);
  return true;
}

bool Transcoder::WriteField(Cursor& c, const Common& e, const Field& field) {
  const int code = field.code;
  // Points without a z of their own lie at the elevation; R9 and earlier keep line and point in 2-D.
  const bool flat = !m_r10 || (e.flags & kElevation);
  const auto point = [&](double z, bool zStored) {
    const double x = c.F64(), y = c.F64();
    m_out.Point(code, x, y, zStored ? c.F64() : z);
  };
  switch (field.kind) {
    case Field::kPlanar: point(e.elevation, false); break;
    case Field::kFlat: point(0.0, false); break;
    case Field::kSpatial: point(0.0, !flat); break;
    case Field::kCorner: point(0.0, m_r10 ? !flat : (e.opts & field.bit) != 0); break;
    case Field::kDefinition: point(0.0, m_r10); break;
    case Field::kXyz: point(0.0, true); break;
    case Field::kExtrusion: point(0.0, true); break;
    case Field::kElevation: m_out.Point(code, 0.0, 0.0, e.elevation); break;
    case Field::kReal: m_out.Double(code, c.F64()); break;
    case Field::kRealPair:
      m_out.Double(code, c.F64());
      c.F64();
      break;
    case Field::kAngle: m_out.Double(code, Degrees(c.F64())); break;
    case Field::kByte: m_out.Int(code, c.U8()); break;
    case Field::kWord: m_out.Int(code, c.U16()); break;
    case Field::kShort: m_out.Int(code, c.S16()); break;
    case Field::kSkipByte: c.U8(); break;
    case Field::kText: m_out.String(code, c.Text()); break;
    case Field::kPrompt:
      if (e.type == kAttDef) m_out.String(code, c.Text());
      break;
    case Field::kStyle: {
      const std::string s = NameAt(m_styles, c.U8());
      m_out.String(code, s.empty() ? "STANDARD" : s);
      break;
    }
    case Field::kShapeNumber: {
      // The shape is named in its shape file, which the drawing does not hold: only its number is known.
      const int number = c.U8();
      std::string name(1, '#');
      name += std::to_string(number);
      m_out.String(code, name);
      break;
    }
    case Field::kBlock:
    case Field::kBlockOrNone: {
      const std::string block = NameAt(m_blocks, c.S16());
      if (block.empty()) return field.kind == Field::kBlockOrNone;
      m_out.String(code, block);
      break;
    }
    case Field::kDimStyle: {
      const std::string s = NameAt(m_dimStyles, c.U16());
      if (!s.empty()) m_out.String(code, s);
      break;
    }
    case Field::kFollows:
      if (e.flags & kFollows) m_out.Int(code, 1);
      break;
  }
  return true;
}

} // namespace PreR13

namespace PreR13 {

void Transcoder::WriteR1(bool blocks) {
  m_out.BeginSection(blocks ? "BLOCKS" : "ENTITIES");
  Cursor c(m_data, m_layout.entitiesBegin, m_layout.entitiesEnd);
  bool inBlock = false;
  // The records between a repeat's begin and end are laid out again in rows and columns.
  std::size_t repeatBegin = 0;
  bool inRepeat = false;
  // Copies made by repeats, bounded like every other walk by the file's size.
  std::size_t copies = 0;
  const std::size_t copyLimit = m_stepLimit * 4;
  while (c.Left() >= 4) {
    const std::size_t at = c.Pos();
    int type = c.U8();
    c.U8();
    const int layer = c.S16();
    // An erased entity keeps its fields under its type negated.
    const bool erased = type >= 0x80;
    if (erased) type = 256 - type;
    if (type == 5) {
      repeatBegin = c.Pos();
      inRepeat = true;
      continue;
    }
    if (type == 6) {
      const int columns = c.U16(), rows = c.U16();
      const double dx = c.F64(), dy = c.F64();
      if (!c.Ok()) break;
      if (inRepeat && blocks == inBlock && !erased) {
        const std::size_t resume = c.Pos();
        const std::size_t count = std::size_t(columns) * std::size_t(rows);
        if (count > 1 && copies + count * ((at - repeatBegin) / 20 + 1) > copyLimit) {
          LeaveOut(at, "a repeat of more copies than the file can mean");
        } else {
          for (int r = 0; r < rows; ++r)
            for (int col = 0; col < columns; ++col) {
              if (r == 0 && col == 0) continue;
              m_offsetX = col * dx;
              m_offsetY = r * dy;
              Cursor copy(m_data, repeatBegin, at);
              while (copy.Left() >= 4) {
                int t = copy.U8();
                copy.U8();
                const int l = copy.S16();
                const bool gone = t >= 0x80;
                if (gone) t = 256 - t;
                const std::size_t mark = m_out.Mark();
                if (!WriteR1Entity(copy, t, l)) {
                  m_out.Rewind(mark);
                  break;
                }
                if (gone) m_out.Rewind(mark);
                ++copies;
              }
            }
          m_offsetX = m_offsetY = 0.0;
        }
        c = Cursor(m_data, resume, m_layout.entitiesEnd);
      }
      inRepeat = false;
      continue;
    }
    if (type == 12) {
      const std::string name = c.Text();
      const double x = c.F64(), y = c.F64();
      if (!c.Ok()) break;
      if (blocks && !erased) {
        m_out.Record("BLOCK");
        m_out.String(8, "0");
        m_out.String(2, name);
        m_out.Int(70, 0);
        m_out.Point(10, x, y, 0.0);
        m_out.String(3, name);
      }
      inBlock = true;
      continue;
    }
    if (type == 13) {
      if (blocks && inBlock) m_out.Record("ENDBLK");
      inBlock = false;
      continue;
    }
    const std::size_t mark = m_out.Mark();
    if (!WriteR1Entity(c, type, layer)) {
      m_out.Rewind(mark);
      // Without sizes, a record that does not decode leaves no way to the next one.
      LeaveOut(at, "an entity of an unknown kind; the rest of the list is left out");
      break;
    }
    if (blocks != inBlock || erased) m_out.Rewind(mark);
  }
  if (blocks && inBlock) m_out.Record("ENDBLK");
  m_out.EndSection();
  if (!blocks) return;
  m_leftOut = 0; // the second pass over the same list reports again
  m_reasons.clear();
}

bool Transcoder::WriteR1Entity(Cursor& c, int type, int layer) {
  auto common = [&](std::string_view name) {
    m_out.Record(name);
    m_out.String(8, layer <= 1 ? std::string("0") : std::to_string(layer - 1));
  };
  auto points = [&](int code, int count) {
    for (int k = 0; k < count; ++k) {
      const double x = c.F64() + m_offsetX, y = c.F64() + m_offsetY;
      m_out.Point(code + k, x, y, 0.0);
    }
  };
  switch (type) {
    case kLine:
      common("LINE");
      points(10, 2);
      break;
    case kPoint:
      common("POINT");
      points(10, 1);
      break;
    case kCircle:
      common("CIRCLE");
      points(10, 1);
      m_out.Double(40, c.F64());
      break;
    case kArc:
      common("ARC");
      points(10, 1);
      m_out.Double(40, c.F64());
      m_out.Double(50, Degrees(c.F64()));
      m_out.Double(51, Degrees(c.F64()));
      break;
    case kText: {
      common("TEXT");
      points(10, 1);
      m_out.Double(40, c.F64());
      m_out.Double(50, Degrees(c.F64()));
      m_out.String(1, c.Text());
      break;
    }
    case kTrace:
    case kSolid:
      common(type == kTrace ? "TRACE" : "SOLID");
      points(10, 4);
      break;
    case kShape: {
      common("SHAPE");
      points(10, 1);
      m_out.Double(40, c.F64());
      m_out.Double(50, Degrees(c.F64()));
      std::string name(1, '#');
      name += std::to_string(c.U8());
      c.U8();
      m_out.String(2, name);
      break;
    }
    case kInsert: {
      common("INSERT");
      m_out.String(2, c.Text());
      points(10, 1);
      m_out.Double(41, c.F64());
      m_out.Double(42, c.F64());
      m_out.Double(50, Degrees(c.F64()));
      break;
    }
    case 10: // a shape file to load: nothing of the drawing
      c.Text();
      return c.Ok();
    default: return false;
  }
  return c.Ok();
}

} // namespace PreR13
