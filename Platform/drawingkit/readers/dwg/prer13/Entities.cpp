// Entity records of pre-R13 files as R12 DXF entity groups.
//
// A record is: type (1 byte, the top bit set when the entity was erased), flags (1 byte), size (16 bits, the
// whole record), layer index (16 bits), a 16-bit mask of the optional fields that follow the fixed ones, then
// by the flags: (R11) an extra flag byte and the extended data it announces, colour (1 byte), linetype index
// (1 byte; 16 bits in R11), elevation, thickness, handle and (R11) viewport. R11 records end in a 16-bit
// checksum.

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
  const std::size_t mark = m_out.Mark();
  const int o = e.opts;
  // Points without a z of their own lie at the elevation; R9 and earlier keep line and point in 2-D.
  const bool flat = !m_r10 || (e.flags & kElevation);
  auto xy = [&](int code, double z) {
    const double x = c.F64(), y = c.F64();
    m_out.Point(code, x, y, z);
  };
  auto xyz = [&](int code) {
    const double x = c.F64(), y = c.F64(), z = flat ? 0.0 : c.F64();
    m_out.Point(code, x, y, z);
  };
  auto extrusion = [&](bool present) {
    if (!present) return;
    const double x = c.F64(), y = c.F64(), z = c.F64();
    m_out.Point(210, x, y, z);
  };
  auto real = [&](int code, bool present) {
    if (present) m_out.Double(code, c.F64());
  };
  auto angle = [&](int code, bool present) {
    if (present) m_out.Double(code, Degrees(c.F64()));
  };
  auto byte = [&](int code, bool present) {
    if (present) m_out.Int(code, c.U8());
  };
  auto style = [&](bool present) {
    if (!present) return;
    const std::string s = NameAt(m_styles, c.U8());
    m_out.String(7, s.empty() ? "STANDARD" : s);
  };
  switch (e.type) {
    case kLine:
    case kLine3d: {
      WriteCommon(e, "LINE");
      if (m_r10 || e.type == kLine) {
        xyz(10);
        xyz(11);
      } else {
        // R9 and earlier: a 3-D line is flat with a z for each end the mask names.
        for (int k = 0; k < 2; ++k) {
          const double x = c.F64(), y = c.F64(), pz = (o & (1 << k)) ? c.F64() : 0.0;
          m_out.Point(10 + k, x, y, pz);
        }
      }
      if (m_r11) extrusion(o & 0x01);
      break;
    }
    case kPoint:
      WriteCommon(e, "POINT");
      xyz(10);
      break;
    case kCircle:
      WriteCommon(e, "CIRCLE");
      xy(10, e.elevation);
      real(40, true);
      extrusion(o & 0x01);
      break;
    case kArc:
      WriteCommon(e, "ARC");
      xy(10, e.elevation);
      real(40, true);
      angle(50, true);
      angle(51, true);
      extrusion(o & 0x01);
      break;
    case kTrace:
    case kSolid:
      WriteCommon(e, e.type == kTrace ? "TRACE" : "SOLID");
      for (int k = 0; k < 4; ++k) xy(10 + k, e.elevation);
      extrusion(o & 0x01);
      break;
    case kShape: {
      WriteCommon(e, "SHAPE");
      xy(10, e.elevation);
      real(40, true);
      // The shape is named in its shape file, which the drawing does not hold: only its number is known.
      const int number = c.U8();
      std::string name(1, '#');
      name += std::to_string(number);
      m_out.String(2, name);
      angle(50, o & 0x01);
      if (o & 0x02) c.U8();
      real(41, o & 0x04);
      angle(51, o & 0x08);
      break;
    }
    case kText: {
      WriteCommon(e, "TEXT");
      xy(10, e.elevation);
      real(40, true);
      m_out.String(1, c.Text());
      angle(50, o & 0x01);
      real(41, o & 0x02);
      angle(51, o & 0x04);
      style(o & 0x08);
      byte(71, o & 0x10);
      byte(72, o & 0x20);
      if (o & 0x40) xy(11, e.elevation);
      extrusion(o & 0x80);
      byte(73, o & 0x100);
      break;
    }
    case kAttDef:
    case kAttrib: {
      WriteCommon(e, e.type == kAttDef ? "ATTDEF" : "ATTRIB");
      xy(10, e.elevation);
      real(40, true);
      m_out.String(1, c.Text());
      if (e.type == kAttDef) m_out.String(3, c.Text());
      m_out.String(2, c.Text());
      byte(70, true);
      if (o & 0x01) c.U8();
      angle(50, o & 0x02);
      real(41, o & 0x04);
      angle(51, o & 0x08);
      style(o & 0x10);
      byte(71, o & 0x20);
      byte(72, o & 0x40);
      if (o & 0x80) xy(11, e.elevation);
      extrusion(o & 0x100);
      byte(74, o & 0x200);
      break;
    }
    case kInsert: {
      WriteCommon(e, "INSERT");
      if (e.flags & kFollows) m_out.Int(66, 1);
      const std::string block = NameAt(m_blocks, c.S16());
      if (block.empty()) return m_out.Rewind(mark), false;
      m_out.String(2, block);
      xy(10, e.elevation);
      real(41, o & 0x01);
      real(42, o & 0x02);
      angle(50, o & 0x04);
      real(43, o & 0x08);
      if (o & 0x10) m_out.Int(70, c.U16());
      if (o & 0x20) m_out.Int(71, c.U16());
      real(44, o & 0x40);
      real(45, o & 0x80);
      extrusion(o & 0x100);
      break;
    }
    case kSeqEnd: WriteCommon(e, "SEQEND"); break;
    case kPolyline: {
      WriteCommon(e, "POLYLINE");
      if (e.flags & kFollows) m_out.Int(66, 1);
      m_out.Point(10, 0.0, 0.0, e.elevation);
      byte(70, o & 0x01);
      real(40, o & 0x02);
      real(41, o & 0x04);
      extrusion(o & 0x08);
      if (o & 0x10) m_out.Int(71, c.S16());
      if (o & 0x20) m_out.Int(72, c.S16());
      if (o & 0x40) m_out.Int(73, c.S16());
      if (o & 0x80) m_out.Int(74, c.S16());
      if (o & 0x100) m_out.Int(75, c.S16());
      break;
    }
    case kVertex: {
      WriteCommon(e, "VERTEX");
      xy(10, e.elevation);
      real(40, o & 0x01);
      real(41, o & 0x02);
      real(42, o & 0x04);
      byte(70, o & 0x08);
      angle(50, o & 0x10);
      if (o & 0x20) m_out.Int(71, c.S16());
      if (o & 0x40) m_out.Int(72, c.S16());
      if (o & 0x80) m_out.Int(73, c.S16());
      if (o & 0x100) m_out.Int(74, c.S16());
      break;
    }
    case kFace3d: {
      WriteCommon(e, "3DFACE");
      for (int k = 0; k < 4; ++k) {
        if (m_r10) {
          xyz(10 + k);
        } else {
          const double x = c.F64(), y = c.F64(), pz = (o & (1 << k)) ? c.F64() : 0.0;
          m_out.Point(10 + k, x, y, pz);
        }
      }
      if (m_r11 && (o & 0x01)) m_out.Int(70, c.U16());
      break;
    }
    case kDimension: {
      WriteCommon(e, "DIMENSION");
      const std::string block = NameAt(m_blocks, c.S16());
      if (!block.empty()) m_out.String(2, block);
      // Definition points are 3-D from R10 on, except the text position and the arc point.
      auto point = [&](int code, bool present) {
        if (!present) return;
        const double x = c.F64(), y = c.F64(), pz = m_r10 ? c.F64() : 0.0;
        m_out.Point(code, x, y, pz);
      };
      point(10, true);
      xy(11, 0.0);
      if (o & 0x01) xy(12, 0.0);
      byte(70, o & 0x02);
      if (o & 0x04) m_out.String(1, c.Text());
      point(13, o & 0x08);
      point(14, o & 0x10);
      point(15, o & 0x20);
      if (o & 0x40) xy(16, 0.0);
      if (o & 0x80) {
        m_out.Double(40, c.F64());
        c.F64();
      }
      angle(50, o & 0x100);
      angle(51, o & 0x200);
      angle(53, o & 0x400);
      if (o & 0x8000) {
        const std::string s = NameAt(m_dimStyles, c.U16());
        if (!s.empty()) m_out.String(3, s);
      }
      break;
    }
    case kViewport: {
      WriteCommon(e, "VIEWPORT");
      const double x = c.F64(), y = c.F64(), pz = c.F64();
      m_out.Point(10, x, y, pz);
      real(40, true);
      real(41, true);
      m_out.Int(69, c.S16());
      break;
    }
    default:
      // Block markers out of place and kinds this release does not have.
      return false;
  }
  if (!c.Ok()) {
    m_out.Rewind(mark);
    return false;
  }
  WriteExtendedData(e);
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
