/*
 * Turns the raw bytes of an old drawing into a stream of DXF groups. The names in the tables are
 * collected first, because later records refer to layers, linetypes and styles by position; then
 * come the header, the tables, the blocks and the entities, with a separate path for R1.x in place
 * of the last two. Walk steps through the linked record lists for blocks and entities alike and
 * hands each live record to a callback, with one step count shared by both. A record that fails to
 * decode is reported to LeaveOut and the work goes on.
 */
#include "Transcoder.h"

#include <algorithm>

#include "../CodePages.h"

namespace PreR13 {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr std::size_t kMaxReasons = 20;

} // namespace

// The data pointer, the layout and the group writer are kept, not copied, so all three must
// outlive this object. The test for R10 and later relies on the order of the Release enumerators.
// A file of 4000 bytes gets a limit of 1016 steps; the extra 16 leaves room for tiny files.
Transcoder::Transcoder(const std::uint8_t* data, const Layout& layout, GroupWriter& out)
    : m_data(data),
      m_layout(layout),
      m_out(out),
      m_r11(layout.release == Release::R11),
      m_r10(layout.release >= Release::R10) {
  // Every record takes at least four bytes: no walk over the file's lists takes more steps than this.
  m_stepLimit = layout.size / 4 + 16;
}

// The counter goes on past the cap while the texts stop: 25 failures give a count of 25 but 20
// reasons, which keeps the log short for a badly damaged file.
void Transcoder::LeaveOut(std::size_t at, std::string_view why) {
  ++m_leftOut;
  if (m_reasons.size() < kMaxReasons)
    m_reasons.push_back("record at offset " + std::to_string(at) + ": " + std::string(why));
}

// A negative index or one past the end gives an empty string instead of failing. Callers treat
// that like an empty stored name and put in their own default, such as "0" or "STANDARD".
std::string Transcoder::NameAt(const std::vector<std::string>& names, long index) const {
  return index >= 0 && static_cast<std::size_t>(index) < names.size() ? names[static_cast<std::size_t>(index)]
                                                                      : std::string();
}

std::string Transcoder::LinetypeName(int index) const {
  // R11 keeps a 16-bit index with two values for BYLAYER and BYBLOCK; earlier releases one byte.
  if (m_r11 ? index == 0x7FFF : index == 0xFE || index == 256) return "BYLAYER";
  if (m_r11 ? index == 0x7FFE : index == 0xFF || index == 255) return "BYBLOCK";
  const std::string name = NameAt(m_linetypes, index);
  return name.empty() ? "CONTINUOUS" : name;
}

double Transcoder::Degrees(double radians) const { return radians * 180.0 / kPi; }

// ReadTables must come first, since the writers look names up in the lists it fills. The rest
// follows the section order of a DXF file, where blocks stand before the entities that insert
// them, and EOF closes the stream.
void Transcoder::Run() {
  ReadTables();
  WriteHeader();
  WriteTables();
  if (m_layout.release <= Release::R1_4) {
    WriteR1(true);
    WriteR1(false);
  } else {
    WriteBlocks();
    WriteEntities();
  }
  m_out.Record("EOF");
}

// ---- tables ------------------------------------------------------------------------------------------------

void Transcoder::ReadTables() {
  // Names are kept for erased records too, so that a record's position in the list stays equal to
  // the index other records store. Reading stops after the name, so the use count of R11 needs no
  // skipping here.
  auto names = [&](Table t, std::vector<std::string>& out) {
    const TableRange& r = m_layout.Of(t);
    for (std::size_t i = 0; i < r.count; ++i) {
      Cursor c(m_data, r.begin + i * r.itemSize, r.begin + (i + 1) * r.itemSize);
      c.U8();
      out.push_back(c.Fixed(32));
    }
  };
  names(Table::kLayer, m_layers);
  names(Table::kLinetype, m_linetypes);
  names(Table::kStyle, m_styles);
  names(Table::kAppId, m_appIds);
  names(Table::kDimStyle, m_dimStyles);
  const TableRange& blocks = m_layout.Of(Table::kBlock);
  for (std::size_t i = 0; i < blocks.count; ++i) {
    Cursor c(m_data, blocks.begin + i * blocks.itemSize, blocks.begin + (i + 1) * blocks.itemSize);
    const int flags = c.U8();
    std::string name = c.Fixed(32);
    if (m_r11) c.Skip(2);
    // The offset follows the flag byte and the 32-byte name, at byte 33, or at byte 35 in R11
    // after the use count. Only the low 24 bits are an address, as with the jumps in Walk.
    const std::size_t offset = c.U32() & 0x00FFFFFF;
    // Anonymous blocks are stored as "*D", "*U", "*X": the table position makes each name unique.
    if (!name.empty() && name[0] == '*' && name.size() <= 2) name += std::to_string(i);
    // The three block lists grow together, one entry per record even when it could not be read, so
    // one index serves all of them. An unreadable offset becomes the largest size_t, which no
    // 24-bit offset can equal.
    m_blocks.push_back(name);
    m_blockOffsets.push_back(c.Ok() ? offset : std::size_t(-1));
    m_blockFlags.push_back(flags);
  }
}

// Writes each drawing variable as its name in group 9 followed by its value, with the group code
// chosen by the variable's kind.
void Transcoder::WriteHeader() {
  const std::uint8_t* d = m_data;
  const std::size_t end = m_layout.headerEnd;
  m_out.BeginSection("HEADER");
  m_out.String(9, "$ACADVER");
  // At most six bytes are taken and a NUL ends the string earlier, as the short "AC1.2" needs.
  m_out.String(1, std::string(reinterpret_cast<const char*>(d), strnlen(reinterpret_cast<const char*>(d), 6)));
  enum Kind { kPoint3, kPoint2, kReal, kAngle, kInt, kByte, kLayer, kStyle, kColor, kLinetype };
  struct Var {
    const char* name;
    std::size_t at;
    Kind kind;
  };
  // Offsets of the drawing variables, the same in every release that has them: later releases add variables
  // after those of earlier ones, and the header ends where the entity list begins.
  static constexpr Var vars[] = {
      {"$INSBASE", 0x5E, kPoint3},    {"$EXTMIN", 0x78, kPoint3},   {"$EXTMAX", 0x90, kPoint3},
      {"$LIMMIN", 0xA8, kPoint2},     {"$LIMMAX", 0xB8, kPoint2},   {"$ORTHOMODE", 0x128, kInt},
      {"$REGENMODE", 0x12A, kInt},    {"$FILLMODE", 0x12C, kInt},   {"$QTEXTMODE", 0x12E, kInt},
      {"$LTSCALE", 0x132, kReal},     {"$TEXTSIZE", 0x13A, kReal},  {"$TRACEWID", 0x142, kReal},
      {"$CLAYER", 0x14A, kLayer},     {"$LUNITS", 0x164, kInt},     {"$LUPREC", 0x166, kInt},
      {"$AUNITS", 0x18A, kInt},       {"$AUPREC", 0x18C, kInt},     {"$TEXTSTYLE", 0x18E, kStyle},
      {"$ATTMODE", 0x192, kInt},      {"$DIMSCALE", 0x1A3, kReal},  {"$DIMASZ", 0x1AB, kReal},
      {"$DIMEXO", 0x1B3, kReal},      {"$DIMDLI", 0x1BB, kReal},    {"$DIMEXE", 0x1C3, kReal},
      {"$DIMTP", 0x1CB, kReal},       {"$DIMTM", 0x1D3, kReal},     {"$DIMTXT", 0x1DB, kReal},
      {"$DIMCEN", 0x1E3, kReal},      {"$DIMTSZ", 0x1EB, kReal},    {"$DIMTOL", 0x1F3, kByte},
      {"$DIMLIM", 0x1F4, kByte},      {"$DIMTIH", 0x1F5, kByte},    {"$DIMTOH", 0x1F6, kByte},
      {"$DIMSE1", 0x1F7, kByte},      {"$DIMSE2", 0x1F8, kByte},    {"$DIMTAD", 0x1F9, kByte},
      {"$ELEVATION", 0x229, kReal},   {"$THICKNESS", 0x231, kReal}, {"$DIMZIN", 0x2E5, kByte},
      {"$DIMRND", 0x2E6, kReal},      {"$DIMDLE", 0x2EE, kReal},    {"$CECOLOR", 0x31B, kColor},
      {"$CELTYPE", 0x31D, kLinetype}, {"$ANGBASE", 0x353, kAngle},  {"$ANGDIR", 0x35B, kInt},
      {"$PDMODE", 0x35D, kInt},       {"$PDSIZE", 0x35F, kReal},    {"$PLINEWID", 0x367, kReal},
      {"$DIMALT", 0x3A1, kByte},      {"$DIMALTD", 0x3A2, kByte},   {"$DIMASO", 0x3A3, kByte},
      {"$DIMSHO", 0x3A4, kByte},      {"$DIMALTF", 0x3C5, kReal},   {"$DIMLFAC", 0x3CD, kReal},
      {"$SPLINESEGS", 0x3D5, kInt},   {"$MIRRTEXT", 0x3ED, kInt},   {"$DIMTOFL", 0x47D, kByte},
      {"$DIMSAH", 0x4C0, kByte},      {"$DIMTIX", 0x4C1, kByte},    {"$DIMSOXD", 0x4C2, kByte},
      {"$DIMTVP", 0x4C3, kReal},      {"$DIMTFAC", 0x5DF, kReal},   {"$TILEMODE", 0x631, kInt},
      {"$PLIMCHECK", 0x633, kInt},    {"$PEXTMIN", 0x637, kPoint3}, {"$PEXTMAX", 0x64F, kPoint3},
      {"$PLIMMIN", 0x667, kPoint2},   {"$PLIMMAX", 0x677, kPoint2}, {"$PINSBASE", 0x687, kPoint3},
      {"$MAXACTVP", 0x6A9, kInt},     {"$DIMGAP", 0x6AB, kReal},    {"$PELEVATION", 0x6B3, kReal},
  };
  for (const Var& v : vars) {
    // R1.x headers keep the extents and limits 0x4E bytes earlier, and none of the later variables.
    const bool r1 = m_layout.release <= Release::R1_4;
    // $EXTMIN at 0x78 is thus read from 0x2A and $LIMMAX at 0xB8 from 0x6A; $INSBASE at 0x5E lies
    // before the range and is skipped.
    if (r1 && (v.at < 0x78 || v.at > 0xB8)) continue;
    const std::size_t at = r1 ? v.at - 0x4E : v.at;
    // Byte sizes in the order of Kind; a new kind needs its entry at the same place.
    static constexpr std::size_t sizes[] = {24, 16, 8, 8, 2, 1, 2, 2, 2, 2};
    // Tested before the name is written, so a variable that the header is too short for leaves no
    // name without a value. $LTSCALE at 0x132 takes eight bytes and needs the header to reach
    // 0x13A.
    if (at + sizes[v.kind] > end) continue;
    Cursor c(d, at, end);
    m_out.String(9, v.name);
    switch (v.kind) {
      case kPoint3: {
        // The reads advance the cursor and must happen in file order. Separate declarators
        // guarantee that; as arguments of one call they could be evaluated in any order.
        const double x = c.F64(), y = c.F64(), z = c.F64();
        m_out.Point(10, x, y, z);
        break;
      }
      case kPoint2: {
        const double x = c.F64(), y = c.F64();
        m_out.Double(10, x);
        m_out.Double(20, y);
        break;
      }
      case kReal: m_out.Double(40, c.F64()); break;
      case kAngle: m_out.Double(50, Degrees(c.F64())); break;
      case kInt: m_out.Int(70, c.S16()); break;
      case kByte: m_out.Int(70, c.U8()); break;
      case kLayer: m_out.String(8, NameAt(m_layers, c.S16()).empty() ? "0" : NameAt(m_layers, c.S16())); break;
      case kStyle: {
        const std::string s = NameAt(m_styles, c.S16());
        m_out.String(7, s.empty() ? "STANDARD" : s);
        break;
      }
      case kColor: m_out.Int(62, c.S16()); break;
      case kLinetype: {
        // The width has to match the release, because LinetypeName tests for 16-bit markers in R11
        // and for 0xFE and 0xFF before it.
        const int i = m_r11 ? c.S16() : c.U8();
        m_out.String(6, LinetypeName(i));
        break;
      }
    }
  }
  // The code page takes the two bytes at 0x3F9, so the header must reach 0x3FB.
  if (m_r11 && 0x3FB <= end) {
    Cursor c(d, 0x3F9, end);
    m_out.String(9, "$DWGCODEPAGE");
    m_out.String(3, Dwg::CodePageOf(c.U16()).name);
  }
  m_out.EndSection();
}

void Transcoder::WriteTables() {
  m_out.BeginSection("TABLES");
  struct Kind {
    Table table;
    const char* name;
  };
  static constexpr Kind kinds[] = {{Table::kLinetype, "LTYPE"},   {Table::kLayer, "LAYER"}, {Table::kStyle, "STYLE"},
                                   {Table::kView, "VIEW"},        {Table::kUcs, "UCS"},     {Table::kAppId, "APPID"},
                                   {Table::kDimStyle, "DIMSTYLE"}};
  for (const Kind& k : kinds) {
    const TableRange& r = m_layout.Of(k.table);
    m_out.Record("TABLE");
    m_out.String(2, k.name);
    // The count includes erased records, so it is an upper bound on the records that follow.
    m_out.Int(70, static_cast<int>(r.count));
    for (std::size_t i = 0; i < r.count; ++i) {
      Cursor c(m_data, r.begin + i * r.itemSize, r.begin + (i + 1) * r.itemSize);
      const int flags = c.U8();
      const std::string name = c.Fixed(32);
      // Steps over the use count, so that the fields below start at the same point in each
      // release.
      if (m_r11) c.Skip(2);
      // Records erased from a table keep their place (indices stay valid) but are not part of the drawing.
      if (flags & 0x80) continue;
      m_out.Record(k.name);
      m_out.String(2, name);
      m_out.Int(70, flags & 0x7F);
      switch (k.table) {
        case Table::kLinetype: {
          const std::string description = c.Fixed(48);
          const int alignment = c.U8();
          // Limited to 12 so that a damaged count cannot produce a long run of dashes: a stored 40
          // becomes 12, and group 73 still agrees with the number of 49 groups written.
          const int dashes = std::min<int>(c.U8(), 12);
          const double length = c.F64();
          m_out.String(3, description);
          // DXF expects the letter code 65 here, so a stored zero is replaced by it.
          m_out.Int(72, alignment ? alignment : 'A');
          m_out.Int(73, dashes);
          m_out.Double(40, length);
          for (int dash = 0; dash < dashes; ++dash) m_out.Double(49, c.F64());
          break;
        }
        case Table::kLayer: {
          // Read as signed, because a negative colour marks a layer that is off in DXF.
          const int color = c.S16();
          const int linetype = c.S16();
          m_out.Int(62, color);
          // Looked up directly and not through LinetypeName: BYLAYER and BYBLOCK mean nothing for
          // a layer itself, so their index values fall out of range and give CONTINUOUS.
          const std::string lt = NameAt(m_linetypes, linetype);
          m_out.String(6, lt.empty() ? "CONTINUOUS" : lt);
          break;
        }
        case Table::kStyle: {
          const double height = c.F64(), width = c.F64(), oblique = c.F64();
          const int generation = c.U8();
          const double lastHeight = c.F64();
          const std::string font = c.Fixed(64), bigFont = c.Fixed(64);
          m_out.Double(40, height);
          m_out.Double(41, width);
          m_out.Double(50, Degrees(oblique));
          m_out.Int(71, generation);
          m_out.Double(42, lastHeight);
          m_out.String(3, font);
          m_out.String(4, bigFont);
          break;
        }
        case Table::kView: {
          const double height = c.F64(), cx = c.F64(), cy = c.F64(), width = c.F64();
          const double dx = c.F64(), dy = c.F64(), dz = c.F64();
          m_out.Double(40, height);
          m_out.Double(10, cx);
          m_out.Double(20, cy);
          m_out.Double(41, width);
          m_out.Point(11, dx, dy, dz);
          break;
        }
        case Table::kUcs: {
          double v[9];
          for (double& x : v) x = c.F64();
          m_out.Point(10, v[0], v[1], v[2]);
          m_out.Point(11, v[3], v[4], v[5]);
          m_out.Point(12, v[6], v[7], v[8]);
          break;
        }
        default: break;
      }
    }
    m_out.Record("ENDTAB");
  }
  m_out.EndSection();
}

// ---- entity lists ------------------------------------------------------------------------------------------

template <class F>
void Transcoder::Walk(std::size_t pos, std::size_t end, F&& onRecord) {
  const std::size_t crc = m_layout.HasRecordChecksums() ? 2 : 0;
  while (pos < end) {
    // The count is never reset between walks, so blocks and entities draw on the same limit.
    // Without it, two jumps that point at each other would run forever.
    if (++m_steps > m_stepLimit) {
      LeaveOut(pos, "the entity lists loop");
      return;
    }
    Cursor head(m_data, pos, end);
    const int type = head.U8();
    const int flags = head.U8();
    const std::size_t size = head.U16();
    // The size includes the four bytes just read, so a size of 0 would never move on. After a bad
    // size the start of the next record is unknown, which is why the walk stops here.
    if (!head.Ok() || size < 4 || size > end - pos) {
      LeaveOut(pos, "a record runs past its list; the rest of the list is left out");
      return;
    }
    if (type == 18) {
      // A jump: the list goes on at an address in this file, in the extra list when its top byte says so.
      Cursor j(m_data, pos + 4, pos + size);
      const std::uint32_t raw = j.U32();
      std::size_t target = raw & 0x00FFFFFF;
      // With the extra list at 0x5000, a raw value of 0x80000010 leads to 0x5010; without the top
      // bit the low 24 bits are already a file address.
      if (raw & 0x80000000u) target += m_layout.extrasBegin;
      auto within = [&](std::size_t a, std::size_t b) { return target >= a && target < b; };
      if (!j.Ok()) return;
      if (within(m_layout.entitiesBegin, m_layout.entitiesEnd))
        end = m_layout.entitiesEnd;
      else if (within(m_layout.extrasBegin, m_layout.extrasEnd))
        end = m_layout.extrasEnd;
      else if (within(m_layout.blocksBegin, m_layout.blocksEnd))
        end = m_layout.blocksEnd;
      else
        return; // a jump to the end of a list (or out of the file) ends it
      pos = target;
      continue;
    }
    // The top bit of the type marks an erased record, which is passed over by its size. The
    // minimum leaves eight bytes besides the checksum.
    if (!(type & 0x80) && size >= 8 + crc) {
      Common e;
      e.type = type;
      e.flags = flags;
      e.begin = pos;
      e.end = pos + size - crc;
      if (!onRecord(e)) return;
    }
    pos += size;
  }
}

void Transcoder::WriteBlocks() {
  m_out.BeginSection("BLOCKS");
  bool open = false;
  Walk(m_layout.blocksBegin, m_layout.blocksEnd, [&](Common& e) {
    if (e.type == 12) {
      // Closes a block whose own end record is missing, so that BLOCK and ENDBLK stay paired.
      if (open) m_out.Record("ENDBLK");
      open = false;
      const std::size_t offset = e.begin - m_layout.blocksBegin;
      // Block records store offsets from the start of the block list: a definition at 0x2040 in a
      // list that begins at 0x2000 is looked up as 0x40. If two records share an offset, the first
      // one names the block.
      const auto it = std::find(m_blockOffsets.begin(), m_blockOffsets.end(), offset);
      if (it == m_blockOffsets.end()) {
        LeaveOut(e.begin, "a block definition that no block record names");
        return true;
      }
      const std::size_t index = static_cast<std::size_t>(it - m_blockOffsets.begin());
      Cursor c(m_data, e.begin, e.end);
      if (!ReadCommon(c, e)) {
        LeaveOut(e.begin, "a block definition that does not decode");
        return true;
      }
      const double x = c.F64(), y = c.F64();
      m_out.Record("BLOCK");
      m_out.String(8, NameAt(m_layers, e.layer).empty() ? "0" : NameAt(m_layers, e.layer));
      m_out.String(2, m_blocks[index]);
      m_out.Int(70, m_blockFlags[index] & 0x7F);
      m_out.Point(10, x, y, e.elevation);
      m_out.String(3, m_blocks[index]);
      open = true;
      return true;
    }
    if (e.type == 13) {
      if (open) m_out.Record("ENDBLK");
      open = false;
      return true;
    }
    // Entities outside an open block have nothing to belong to. This also drops the content of a
    // definition that was left out above, without counting each entity.
    if (!open) return true;
    Cursor c(m_data, e.begin, e.end);
    if (!WriteEntity(c, e)) LeaveOut(e.begin, "an entity that does not decode");
    return true;
  });
  // The last block may end with the list instead of an end record.
  if (open) m_out.Record("ENDBLK");
  m_out.EndSection();
}

void Transcoder::WriteEntities() {
  m_out.BeginSection("ENTITIES");
  // Each entity gets its own cursor bounded to its record, and the walk advances by the stored
  // size, so an entity that fails to decode does not disturb the next one.
  Walk(m_layout.entitiesBegin, m_layout.entitiesEnd, [&](Common& e) {
    Cursor c(m_data, e.begin, e.end);
    if (!WriteEntity(c, e)) LeaveOut(e.begin, "an entity that does not decode");
    return true;
  });
  m_out.EndSection();
}

} // namespace PreR13
