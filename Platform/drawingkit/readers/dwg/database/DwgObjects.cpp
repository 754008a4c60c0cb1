// Non-graphical objects other than the tables: dictionaries, layouts and plot settings, draw-order tables, image
// definitions, multiline styles and groups. Other classes are kept as proxies.

#include <cmath>
#include <cstring>
#include <memory>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Convert.h"
#include "DatabaseReader.h"
#include "Kernel/ByteCursor.h"

namespace Dwg {

namespace {

// An XRECORD's data as the file stores it: a run of groups, each a code (RS) and a value in the form its code
// gives. Kept as read and made into a chain only when asked for, as few callers look. A point is given as the
// DXF reader gives it: one group per coordinate (10, 20, 30).
class XrecordBytes final : public OdDbXrecord::DataSource {
public:
  // The bytes are moved in, so the source owns them and can be decoded after the record it came
  // from is gone. The unicode flag picks which of the two stored string forms chain() expects;
  // ReadXrecord sets it from R2007 on.
  XrecordBytes(std::vector<std::uint8_t> bytes, bool unicode) : m_bytes(std::move(bytes)), m_unicode(unicode) {}

  // Decodes the bytes from the start on each call and leaves them unchanged, so repeated calls
  // build separate chains. Each exit returns head: damaged data gives a shorter chain rather than
  // an error, and a null one when not even the first group is whole.
  OdResBufPtr chain() const override {
    OdResBufPtr head, tail;
    // Links a group at the tail, so the chain keeps file order and head stays on the first group.
    // Most cases leave this to the end of the loop; a point calls it twice itself because it
    // yields three groups.
    const auto append = [&](const OdResBufPtr& rb) {
      if (head.isNull())
        head = rb;
      else
        tail->setNext(rb);
      tail = rb;
    };
    // A group cut short ends the chain, keeping those before it.
    Kernel::ByteCursor c(m_bytes.data(), m_bytes.size());
    // A group needs at least its two-byte code, so a single byte left at the end is ignored.
    while (c.Left() >= 2) {
      const int code = int(c.U16());
      // Codes 270 to 279 hold 16-bit integers in a file, whatever a chain's type for them says.
      const OdDxfCode::Type type = code >= 270 && code <= 279 ? OdDxfCode::Integer16 : OdDxfCode::_getType(code);
      OdResBufPtr rb;
      switch (type) {
        case OdDxfCode::Name:
        case OdDxfCode::String:
        case OdDxfCode::LayerName: {
          std::string text;
          if (m_unicode) {
            const std::size_t n = c.U16();
            // The length counts UTF-16 units, so 3 units need 6 bytes. Testing for them first
            // means the string is only allocated when the data for it is there.
            if (!c.Has(2 * n)) return head;
            std::u16string chars(n, u'\0');
            for (char16_t& ch : chars) ch = char16_t(c.U16());
            text = Utf16ToUtf8(chars);
          } else {
            // The older form is a length, then a code page byte, then the text. Here the length
            // counts bytes, and the code page must be taken before the text or it would become its
            // first character.
            const std::size_t n = c.U16();
            const int codePage = c.U8();
            const std::uint8_t* bytes = c.Take(n);
            if (!bytes) return head;
            text = DecodeCodePageText(bytes, n, codePage);
          }
          rb = OdResBuf::newRb(code, ToString(text));
          break;
        }
        case OdDxfCode::Point: {
          // Declarators in one statement are evaluated left to right, so the coordinates come out
          // in file order.
          const double x = c.F64(), y = c.F64(), z = c.F64();
          // Checked here and not only after the switch, because x and y join the chain before that
          // later check. Without it a point cut short would leave some of its coordinates behind.
          if (!c.Ok()) return head;
          append(OdResBuf::newRb(code, x));
          // Each further coordinate adds 10 to the code: a point stored under 11 gives groups 11,
          // 21 and 31. The last one stays in rb for the shared append below.
          append(OdResBuf::newRb(code + 10, y));
          rb = OdResBuf::newRb(code + 20, z);
          break;
        }
        case OdDxfCode::Double:
        case OdDxfCode::Angle: rb = OdResBuf::newRb(code, c.F64()); break;
        case OdDxfCode::Bool:
        // One byte in the file, but a 16-bit value in the chain.
        case OdDxfCode::Integer8: rb = OdResBuf::newRb(code, OdInt16(c.U8())); break;
        // Read as raw bits and then given a sign: a stored 65535 becomes -1. The 32-bit and 64-bit
        // integers below are treated the same way.
        case OdDxfCode::Integer16: rb = OdResBuf::newRb(code, OdInt16(c.U16())); break;
        case OdDxfCode::Integer32: rb = OdResBuf::newRb(code, OdInt32(c.U32())); break;
        case OdDxfCode::Integer64:
        case OdDxfCode::Handle:
        case OdDxfCode::ObjectId:
        case OdDxfCode::SoftPointerId:
        case OdDxfCode::HardPointerId:
        case OdDxfCode::SoftOwnershipId:
        case OdDxfCode::HardOwnershipId:
          // All of these take eight bytes and are kept as a plain 64-bit integer. Handles are not
          // resolved to object ids here, so whoever walks the chain has to do that.
          rb = OdResBuf::newRb(code);
          rb->setInt64(OdInt64(c.U64()));
          break;
        case OdDxfCode::BinaryChunk: {
          // The length is a single byte, so one chunk holds at most 255 bytes and gives at most
          // 510 digits.
          const std::size_t n = c.U8();
          const std::uint8_t* bytes = c.Take(n);
          if (!bytes) return head;
          // As a DXF file writes it: two hexadecimal digits a byte.
          static const char kDigits[] = "0123456789ABCDEF";
          std::string hex;
          // The high half of the byte comes first: 0x3F gives 3 and then 15, written as "3F".
          for (std::size_t k = 0; k < n; ++k) hex += {kDigits[bytes[k] >> 4], kDigits[bytes[k] & 15]};
          rb = OdResBuf::newRb(code, ToString(hex));
          break;
        }
        case OdDxfCode::Unknown: return head; // the rest cannot be told apart
      }
      // A value that ran past the end of the data is dropped here, before it can join the chain.
      if (!c.Ok()) return head;
      append(rb);
    }
    return head;
  }

private:
  std::vector<std::uint8_t> m_bytes;
  bool m_unicode;
};

} // namespace

// Pairs each record type with its reader. Dictionaries and plot settings have two types apiece
// that share a method and differ by a flag; an IMAGEDEF_REACTOR takes nothing from its record and
// becomes an empty object. The rows are static, so the span stays valid after the call, as the map
// in ReadObject needs.
std::span<const DatabaseReader::ReaderRow> DatabaseReader::ObjectReaders() {
  static const ReaderRow rows[] = {
      {"DICTIONARY", [](DatabaseReader& r, ObjectRecord& rec) { return r.ReadDictionary(rec, false); }},
      {"ACDBDICTIONARYWDFLT", [](DatabaseReader& r, ObjectRecord& rec) { return r.ReadDictionary(rec, true); }},
      {"LAYOUT", [](DatabaseReader& r, ObjectRecord& rec) { return r.ReadLayout(rec, true); }},
      {"PLOTSETTINGS", [](DatabaseReader& r, ObjectRecord& rec) { return r.ReadLayout(rec, false); }},
      {"SORTENTSTABLE", [](DatabaseReader& r, ObjectRecord& rec) { return r.ReadSortents(rec); }},
      {"IMAGEDEF", [](DatabaseReader& r, ObjectRecord& rec) { return r.ReadImageDef(rec); }},
      {"IMAGEDEF_REACTOR",
       [](DatabaseReader&, ObjectRecord&) { return OdDbObjectPtr(OdDbRasterImageDefReactor::createObject()); }},
      {"RASTERVARIABLES", [](DatabaseReader& r, ObjectRecord& rec) { return r.ReadRasterVariables(rec); }},
      {"MLINESTYLE", [](DatabaseReader& r, ObjectRecord& rec) { return r.ReadMlineStyle(rec); }},
      {"GROUP", [](DatabaseReader& r, ObjectRecord& rec) { return r.ReadGroup(rec); }},
      {"XRECORD", [](DatabaseReader& r, ObjectRecord& rec) { return r.ReadXrecord(rec); }},
      {"SPATIAL_FILTER", [](DatabaseReader& r, ObjectRecord& rec) { return r.ReadSpatialFilter(rec); }},
  };
  return rows;
}

// Picks a reader by type name: control objects by suffix, then the map, then a proxy for the rest.
// A new object type needs only a row in ObjectReaders.
OdDbObjectPtr DatabaseReader::ReadObject(ObjectRecord& rec, const std::string& type, const ObjectCommon&) {
  // Record type to reader: the table records' (DwgTableRecords.cpp) and the other objects'.
  static const std::unordered_map<std::string_view, RecordReader> readers = [] {
    // Built once, on the first call. The keys are views, so the rows' names must outlive the map.
    // emplace keeps the first entry for a name, so a table record reader would win over an object
    // reader of the same type.
    std::unordered_map<std::string_view, RecordReader> t;
    for (auto family : {TableRecordReaders, ObjectReaders})
      for (const ReaderRow& row : family()) t.emplace(row.type, row.read);
    return t;
  }();
  OdDbObjectPtr result;
  auto it = readers.find(type);
  // Tested ahead of the map result, so the suffix takes precedence. "LAYER_CONTROL" has 13
  // characters and is compared from position 5. A bare "_CONTROL" does not match, since something
  // must stand before the suffix.
  if (type.size() > 8 && type.compare(type.size() - 8, 8, "_CONTROL") == 0) {
    result = ReadControl(rec, type);
  } else if (it != readers.end()) {
    result = it->second(*this, rec);
  } else {
    auto proxy = OdDbProxyObject::createObject();
    // Only type numbers from 500 up are looked up in the file's class list. When that finds
    // nothing, the proxy is named after the record type instead.
    const ClassInfo* cls = rec.type >= 500 ? m_file.Classes().Find(rec.type) : nullptr;
    proxy->setOriginalClassName(ToString(cls ? cls->cppName : type));
    // Returned without the check below, as nothing has been read from the record here.
    return proxy;
  }
  // Readers such as ReadLayout and ReadRasterVariables do not test for an overrun at their end;
  // this check turns a record that ran out of data into null for all of them.
  if (result.isNull() || !rec.Ok()) return OdDbObjectPtr();
  return result;
}

OdDbObjectPtr DatabaseReader::ReadRasterVariables(ObjectRecord& rec) {
  BitReader& d = rec.Data();
  auto vars = OdDbRasterVariables::createObject();
  // Read only to move past it; the three settings follow in this order.
  d.BL();
  vars->setImageFrame(d.BS());
  vars->setImageQuality(d.BS());
  vars->setUserScale(d.BS());
  return vars;
}

// The dictionary comes back without its entries: names and raw handles are gathered in
// m_dictionaryEntries under the dictionary's own handle. Names are in the data stream and handles
// in the handle stream, matched by position.
OdDbObjectPtr DatabaseReader::ReadDictionary(ObjectRecord& rec, bool withDefault) {
  BitReader& d = rec.Data();
  OdDbDictionaryPtr dict;
  if (withDefault)
    dict = OdDbDictionaryWithDefault::createObject();
  else
    dict = OdDbDictionary::createObject();
  const std::int32_t n = d.BL();
  // Only R14 stores this byte. It must be consumed there, or the names after it would be read from
  // the wrong position.
  if (m_version == Version::R14) d.RC();
  if (m_version >= Version::R2000) {
    dict->setMergeStyle(d.BS());
    dict->setHardOwner(d.RC() != 0);
  }
  // Every entry has a handle, so the count is checked against the handle stream before either loop
  // trusts it.
  if (!CountOk(rec.Handles(), n, 8)) return OdDbObjectPtr();
  std::vector<std::string> names;
  for (std::int32_t i = 0; i < n; ++i) names.push_back(d.T());
  // Reached only once the count has passed, so a rejected dictionary records no entries.
  auto& entries = m_dictionaryEntries[rec.handle];
  for (std::int32_t i = 0; i < n; ++i) entries.emplace_back(names[std::size_t(i)], rec.H());
  // The default's handle follows those of the entries, so it can only be read after the loop. The
  // cast holds because withDefault also chose the class created above.
  if (withDefault) static_cast<OdDbDictionaryWithDefault*>(dict.get())->setDefaultId(Id(rec.H()));
  return dict;
}

// A layout's record is a full set of plot settings followed by the layout's own fields, so one
// method reads both and stops early for plain settings. Reads whose result is unused keep the two
// streams in step and cannot be removed.
OdDbObjectPtr DatabaseReader::ReadLayout(ObjectRecord& rec, bool isLayout) {
  BitReader& d = rec.Data();
  OdDbPlotSettingsPtr ps;
  if (isLayout)
    ps = OdDbLayout::createObject();
  else
    ps = OdDbPlotSettings::createObject();
  ps->setPlotSettingsName(ToString(d.T()));
  ps->setPlotCfgName(ToString(d.T()));
  const int flags = d.BS();
  ps->setPlotLayoutFlags(flags);
  // Read into locals first: the order in which call arguments are evaluated is not fixed in C++,
  // while these declarators run left to right. The same holds for the other groups of values
  // below.
  const double left = d.BD(), bottom = d.BD(), right = d.BD(), top = d.BD();
  ps->setPlotPaperMargins(left, bottom, right, top);
  const double width = d.BD(), height = d.BD();
  ps->setPlotPaperSize(width, height);
  ps->setCanonicalMediaName(ToString(d.T()));
  const double ox = d.BD(), oy = d.BD();
  ps->setPlotOrigin(ox, oy);
  const int units = d.BS();
  // A value outside the enum's 0 to 2 becomes 1, so a stored 7 is taken as 1. The plot type below
  // falls back to 5 in the same way.
  ps->setPlotPaperUnits(static_cast<OdDbPlotSettings::PlotPaperUnits>(units >= 0 && units <= 2 ? units : 1));
  const int rotation = d.BS();
  // Keeps the two low bits, so the result lies between 0 and 3 whatever is stored: 5 becomes 1.
  ps->setPlotRotation(static_cast<OdDbPlotSettings::PlotRotation>(rotation & 3));
  const int plotType = d.BS();
  ps->setPlotType(static_cast<OdDbPlotSettings::PlotType>(plotType >= 0 && plotType <= 5 ? plotType : 5));
  const double wx0 = d.BD(), wy0 = d.BD(), wx1 = d.BD(), wy1 = d.BD();
  ps->setPlotWindowArea(wx0, wy0, wx1, wy1);
  // This string is stored up to R2000 only.
  if (m_version <= Version::R2000) d.T();
  const double numerator = d.BD(), denominator = d.BD();
  ps->setCustomPrintScale(numerator, denominator);
  d.T();
  ps->setStdScaleType(d.BS());
  ps->setStdScale(d.BD());
  // Plot flag 16: use the standard scale.
  ps->setUseStandardScale((flags & 16) != 0);
  const Point2 imageOrigin = d.BD2();
  ps->setPaperImageOrigin(imageOrigin.x, imageOrigin.y);
  if (m_version >= Version::R2004) {
    d.BS();
    d.BS();
    d.BS();
    // The handle stream must advance too: left unread, this handle would be taken for the layout's
    // block further down. The same goes for the one added in R2007.
    rec.H();
  }
  if (m_version >= Version::R2007) rec.H();
  if (!isLayout) return ps;

  auto* layout = static_cast<OdDbLayout*>(ps.get());
  layout->setLayoutName(ToString(d.T()));
  layout->setTabOrder(d.BL());
  layout->setLayoutFlags(d.BS());
  d.BD3();
  const OdGePoint2d limMin = ToPoint(d.RD2());
  const OdGePoint2d limMax = ToPoint(d.RD2());
  layout->setLimits(limMin, limMax);
  layout->setINSBASE(ToPoint(d.BD3()));
  d.BD3();
  d.BD3();
  d.BD();
  d.BS();
  const OdGePoint3d extMin = ToPoint(d.BD3());
  const OdGePoint3d extMax = ToPoint(d.BD3());
  layout->setExtents(extMin, extMax);
  // Stays 0 before R2004, where no count is stored, and the viewport array is then set empty.
  std::int32_t viewports = 0;
  if (m_version >= Version::R2004) {
    viewports = d.BL();
    if (!CountOk(rec.Handles(), viewports, 8)) return OdDbObjectPtr();
  }
  // The raw handle is kept because it is compared with the header's model space block below.
  const std::uint64_t block = rec.H();
  layout->setBlockTableRecordId(Id(block));
  layout->setActiveViewportId(Id(rec.H()));
  // Two handles lie between the active viewport and the viewport list; they are passed over to
  // reach it.
  rec.H();
  rec.H();
  OdDbObjectIdArray ids;
  for (std::int32_t i = 0; i < viewports; ++i) ids.append(Id(rec.H()));
  layout->setViewportArray(ids);
  layout->setModelType(block == m_file.Header().blockRecordModelSpace);
  // Comes after the last early return, so a layout with a corrupt viewport count is not listed.
  m_layouts.push_back(rec.handle);
  return layout;
}

// The block's handle leads the handle stream and the entities' handles follow it, so it has to be
// read before the loop.
OdDbObjectPtr DatabaseReader::ReadSortents(ObjectRecord& rec) {
  BitReader& d = rec.Data();
  auto table = OdDbSortentsTable::createObject();
  table->setBlockId(Id(rec.H()));
  const std::int32_t n = d.BL();
  if (!CountOk(d, n, 8)) return OdDbObjectPtr();
  for (std::int32_t i = 0; i < n; ++i) {
    // The sort handle is in the data stream, the entity in the handle stream.
    const std::uint64_t sortHandle = d.H();
    // The entity becomes an object id, while the sort handle stays a bare handle: it is a key for
    // ordering.
    table->setSortHandle(Id(rec.H()), OdDbHandle(sortHandle));
  }
  m_sortentsTables.push_back(rec.handle);
  return table;
}

OdDbObjectPtr DatabaseReader::ReadImageDef(ObjectRecord& rec) {
  BitReader& d = rec.Data();
  auto def = OdDbRasterImageDef::createObject();
  d.BL();
  const Point2 size = d.RD2();
  def->setSize(OdGeVector2d(size.x, size.y));
  def->setSourceFileName(ToString(d.T()));
  def->setLoaded(d.B());
  const int units = d.RC();
  // Only codes 2 and 5 are recognised; any other value gives no unit.
  def->setResolutionUnits(units == 2   ? OdDbRasterImageDef::kCentimeter
                          : units == 5 ? OdDbRasterImageDef::kInch
                                       : OdDbRasterImageDef::kNone);
  const Point2 pixel = d.RD2();
  def->setResolutionMMPerPixel(OdGeVector2d(pixel.x, pixel.y));
  return def;
}

// Copies the record's bytes without interpreting them; XrecordBytes decodes them when a chain is
// asked for, so malformed groups do not make this fail.
OdDbObjectPtr DatabaseReader::ReadXrecord(ObjectRecord& rec) {
  BitReader& d = rec.Data();
  auto record = OdDbXrecord::createObject();
  const std::int32_t size = d.BL();
  // The sign is tested before the cast, since -1 would turn into a huge unsigned number. The
  // stream must then hold that many bytes of 8 bits before the buffer is allocated.
  if (size < 0 || !d.CanHold(std::uint64_t(size), 8)) return OdDbObjectPtr();
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  if (!d.Bytes(bytes.data(), bytes.size())) return OdDbObjectPtr();
  // A record without data gets no data source at all.
  if (!bytes.empty())
    record->setDataSource(std::make_shared<XrecordBytes>(std::move(bytes), m_version >= Version::R2007));
  return record;
}

// A block reference's clipping boundary: its points, plane, flags, clipping distances and the two matrices of
// three rows of four (world to block at the time of clipping, world to the boundary's plane).
OdDbObjectPtr DatabaseReader::ReadSpatialFilter(ObjectRecord& rec) {
  BitReader& d = rec.Data();
  auto filter = OdDbSpatialFilter::createObject();
  const int count = d.BS();
  if (!CountOk(d, count, 128)) return OdDbObjectPtr();
  OdGePoint2dArray points;
  for (int i = 0; i < count && d.Ok(); ++i) {
    const Point2 p = d.RD2();
    points.append(OdGePoint2d(p.x, p.y));
  }
  filter->setBoundary(points);
  d.BD3(); // the plane's normal
  d.BD3(); // its origin
  filter->setEnabled(d.BS() != 0);
  // Each distance is stored only when the flag before it is 1. Reading it regardless would shift
  // both matrices.
  if (d.BS() == 1) d.BD(); // front clipping distance
  if (d.BS() == 1) d.BD(); // back clipping distance
  // Twelve numbers fill each matrix row by row. The fourth row is not stored and keeps what the
  // constructor gave it.
  OdGeMatrix3d m[2];
  for (auto& matrix : m)
    for (int row = 0; row < 3; ++row)
      for (int col = 0; col < 4; ++col) matrix[row][col] = d.BD();
  filter->setOriginalInverseBlockXform(m[0]);
  filter->setWcsToClipSpace(m[1]);
  return filter;
}

OdDbObjectPtr DatabaseReader::ReadMlineStyle(ObjectRecord& rec) {
  BitReader& d = rec.Data();
  auto style = OdDbMlineStyle::createObject();
  style->setName(ToString(d.T()));
  style->setDescription(ToString(d.T()));
  // DWG and DXF number the flag bits differently.
  const int stored = d.BS();
  // Each pair is a stored bit and the bit to set for it: a stored 65 (1 and 64) gives 2 and 32, so
  // 34. Bits absent from the table are dropped.
  static const std::pair<int, int> kBits[] = {{1, 2},   {2, 1},     {16, 16},    {32, 64},
                                              {64, 32}, {256, 256}, {512, 1024}, {1024, 512}};
  int flags = 0;
  for (const auto& [dwg, dxf] : kBits)
    if (stored & dwg) flags |= dxf;
  style->setFlags(flags);
  style->setFillColor(Color(d.CMC()));
  // Read ahead of the call so that the start angle is taken from the stream before the end angle.
  const double start = d.BD();
  style->setAngles(start, d.BD());
  // A single byte, so the count cannot pass 255; the loop also stops as soon as the data fails.
  const int lines = d.RC();
  for (int i = 0; i < lines && d.Ok(); ++i) {
    const double offset = d.BD();
    const OdCmColor color = Color(d.CMC());
    OdDbObjectId linetype;
    if (m_version >= Version::R2018) {
      // From R2018 the linetype is a handle in the handle stream; before that nothing is taken
      // from that stream here.
      linetype = Id(rec.H());
    } else {
      // An index into the linetype table; ByLayer and ByBlock are the two special values.
      const int index = d.BS();
      if (index == 32767)
        linetype = Id(m_file.Header().ltypeByLayer);
      else if (index == 32766)
        linetype = Id(m_file.Header().ltypeByBlock);
    }
    style->addElement(offset, color, linetype);
  }
  return style;
}

// The member count is in the data stream and the members are in the handle stream, so the count is
// checked against the latter. Members are appended in stored order.
OdDbObjectPtr DatabaseReader::ReadGroup(ObjectRecord& rec) {
  BitReader& d = rec.Data();
  auto group = OdDbGroup::createObject();
  group->setDescription(ToString(d.T()));
  group->setAnonymous(d.BS() != 0);
  group->setSelectable(d.BS() != 0);
  const std::int32_t n = d.BL();
  if (!CountOk(rec.Handles(), n, 8)) return OdDbObjectPtr();
  for (std::int32_t i = 0; i < n; ++i) group->append(Id(rec.H()));
  return group;
}

} // namespace Dwg
