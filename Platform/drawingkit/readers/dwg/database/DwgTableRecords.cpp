// Symbol tables: the control object of each table, listing its records, and the records themselves (the fields
// every record has, then those of its table).

#include <span>

#include "Convert.h"
#include "DatabaseReader.h"

namespace Dwg {
namespace {

// Reads DWG symbol tables into kit objects. ReadControl turns a control object into its table and
// leaves the record handles in m_tableEntries under the control's own handle, while
// TableRecordReaders maps record type names to the methods that build the records. Those methods
// start with ReadRecordCommon, which takes the name and xref bits from the data stream and the
// first handle from the handle stream. The fields carry no tags, so a reader must consume them in
// stored order for the file's version, dropped values included, or what follows is misread. Block
// headers also fill m_blockContents and m_blockLayouts for later use.
struct ControlKind {
  const char* type;
  OdDbDatabaseFiller::StandardObject which;
  // Address of the static desc() of the kit class; ReadControl calls it to get the runtime class
  // and create the table from that.
  OdRxClass* (*cls)();
};

// A control type missing from this list is turned into a proxy object by ReadControl.
const ControlKind kControls[] = {
    {"BLOCK_CONTROL", OdDbDatabaseFiller::kBlockTable, &OdDbBlockTable::desc},
    {"LAYER_CONTROL", OdDbDatabaseFiller::kLayerTable, &OdDbLayerTable::desc},
    {"STYLE_CONTROL", OdDbDatabaseFiller::kTextStyleTable, &OdDbTextStyleTable::desc},
    {"LTYPE_CONTROL", OdDbDatabaseFiller::kLinetypeTable, &OdDbLinetypeTable::desc},
    {"VIEW_CONTROL", OdDbDatabaseFiller::kViewTable, &OdDbViewTable::desc},
    {"UCS_CONTROL", OdDbDatabaseFiller::kUCSTable, &OdDbUCSTable::desc},
    {"VPORT_CONTROL", OdDbDatabaseFiller::kViewportTable, &OdDbViewportTable::desc},
    {"APPID_CONTROL", OdDbDatabaseFiller::kRegAppTable, &OdDbRegAppTable::desc},
    {"DIMSTYLE_CONTROL", OdDbDatabaseFiller::kDimStyleTable, &OdDbDimStyleTable::desc},
};

} // namespace

OdDbObjectPtr DatabaseReader::ReadControl(ObjectRecord& rec, const std::string& type) {
  const ControlKind* kind = nullptr;
  for (const ControlKind& k : kControls)
    if (type == k.type) kind = &k;
  if (!kind) {
    // The viewport-entity control of R13-R2000 has no table in the kit.
    auto proxy = OdDbProxyObject::createObject();
    proxy->setOriginalClassName(ToString(type));
    return proxy;
  }
  // The count comes from the data stream and the handles from the handle stream, two separate
  // positions in the same record.
  BitReader& d = rec.Data();
  const std::int32_t n = d.BL();
  // A handle takes at least one byte, so a count that the handle stream cannot hold at 8 bits
  // apiece is rejected before the loop runs.
  if (!CountOk(rec.Handles(), n, 8)) return OdDbObjectPtr();
  // Indexing creates the entry, so an empty table still gets an empty list.
  std::vector<std::uint64_t>& entries = m_tableEntries[rec.handle];
  for (std::int32_t i = 0; i < n; ++i) {
    const std::uint64_t h = rec.H();
    // Null handles are read but not kept: a count of 5 with one null among them leaves 4 entries.
    if (h) entries.push_back(h);
  }
  if (type == "BLOCK_CONTROL") {
    // Model and paper space are listed after the entries and are not counted in them.
    entries.push_back(rec.H());
    entries.push_back(rec.H());
  } else if (type == "LTYPE_CONTROL") {
    // Two uncounted handles follow here as well, but go to the front. A braced list is evaluated
    // left to right, so the handle read first also ends up first.
    entries.insert(entries.begin(), {rec.H(), rec.H()});
  }
  // Tested before the table is created and registered, so a record that ran out of data does not
  // become a standard table.
  if (!rec.Ok()) return OdDbObjectPtr();
  OdRxObjectPtr created = kind->cls()->create();
  OdDbObjectPtr table = OdDbObject::cast(created.get());
  // Tells the filler which object id holds this standard table; the id is made from the control's
  // own handle.
  m_fill.setStandardObject(kind->which, Id(rec.handle));
  return table;
}

// Name and xref bits of a record; the first handle after the common ones is the xref block.
OdDbObjectPtr DatabaseReader::ReadRecordCommon(ObjectRecord& rec, OdDbSymbolTableRecord* record) {
  // Callers pass a new record and look only at whether the result is null. The data stream is left
  // at the first field of the specific record type.
  BitReader& d = rec.Data();
  record->setName(ToString(d.T()));
  int flags = 0;
  // Up to R2004 the xref state is a bit, a short and a bit; later versions pack it into one short,
  // where 0x100 has the meaning of the last bit. Either way the result is flag 16 or 0.
  if (m_version <= Version::R2004) {
    // The "referenced" bit is left out: later releases do not store it and DXF files drop it.
    d.B();
    d.BS();
    if (d.B()) flags |= 16;
  } else {
    if (d.BS() & 0x100) flags |= 16;
  }
  record->setFlags(OdUInt16(flags));
  // Dropped, but it has to be read so that the caller's first H() returns a handle of its own
  // table's fields.
  rec.H();
  if (!rec.Ok()) return OdDbObjectPtr();
  // Set here, before the specific fields, because ReadTextStyle reads the extended data back from
  // the record.
  if (!rec.eed.empty()) record->setXData(XDataChain(rec));
  return OdDbObjectPtr(record);
}

OdDbObjectPtr DatabaseReader::ReadBlockHeader(ObjectRecord& rec) {
  BitReader& d = rec.Data();
  auto btr = OdDbBlockTableRecord::createObject();
  if (ReadRecordCommon(rec, btr.get()).isNull()) return OdDbObjectPtr();
  // The bits are gathered into the block flags of DXF group 70: stored bits 0, 1, 1, 0 give 2 + 4
  // = 6.
  int flags = 0;
  if (d.B()) flags |= 1;
  if (d.B()) flags |= 2;
  const bool xref = d.B();
  const bool overlay = d.B();
  if (xref) flags |= 4;
  if (overlay) flags |= 8;
  // The version test must stay on the left: with it first, older files skip the read and no bit is
  // consumed for them.
  if (m_version >= Version::R2000 && d.B()) flags |= 32;
  std::int32_t owned = 0;
  // External references and overlays store no count of owned entities, so owned stays 0 for them.
  if (m_version >= Version::R2004 && !xref && !overlay) {
    owned = d.BL();
    if (!CountOk(rec.Handles(), owned, 8)) return OdDbObjectPtr();
  }
  btr->setOrigin(ToPoint(d.BD3()));
  btr->setPathName(ToString(d.T()));
  // Counts the nonzero bytes up to a terminating zero. Bytes 1, 1, 1, 0 give 3, and three insert
  // handles are then skipped further down. The Ok() test ends the loop if the data runs out.
  std::int32_t inserts = 0;
  if (m_version >= Version::R2000) {
    while (d.Ok() && d.RC() != 0) ++inserts;
    btr->setComments(ToString(d.T()));
    const std::int32_t preview = d.BL();
    // A negative size would turn into a huge unsigned one in the SkipBytes call below.
    if (preview < 0) return OdDbObjectPtr();
    d.SkipBytes(std::uint64_t(preview));
  }
  if (m_version >= Version::R2007) {
    const int units = d.BS();
    // A unit outside the kit's enumeration becomes 0 instead of being cast to an invalid value.
    btr->setBlockInsertUnits(static_cast<OdDb::UnitsValue>(units >= 0 && units <= OdDb::kUnitsMax ? units : 0));
    btr->setExplodable(d.B());
    btr->setBlockScaling(d.RC() != 0);
  }
  btr->setBlockFlags(OdUInt16(flags));
  // Handles follow in a fixed order: the BLOCK entity, the contents, one that is dropped, the
  // inserts, then the layout. The BLOCK handle is kept for the name lookup at the end.
  const std::uint64_t blockEntity = rec.H();
  // Contents are recorded as handles, not opened here. Up to R2000 they are a first and last pair,
  // later an explicit list, and the entry exists even for an xref that has neither.
  ChildList& list = m_blockContents[rec.handle];
  if (m_version <= Version::R2000) {
    if (!xref && !overlay) {
      list.first = rec.H();
      list.last = rec.H();
    }
  } else {
    for (std::int32_t i = 0; i < owned; ++i) list.owned.push_back(rec.H());
  }
  rec.H();
  if (m_version >= Version::R2000) {
    // The insert count came from the data stream, so it is checked against the handle stream
    // before its handles are skipped to reach the layout.
    if (!rec.Handles().CanHold(std::uint64_t(inserts), 8)) return OdDbObjectPtr();
    for (std::int32_t i = 0; i < inserts; ++i) rec.H();
    const std::uint64_t layout = rec.H();
    if (layout) m_blockLayouts[rec.handle] = layout;
  }
  // Names of anonymous blocks and extra paper spaces may be stored cut short ("*U", "*Paper_Space" for
  // "*Paper_Space0"); the BLOCK entity keeps the full one.
  const std::string name = btr->getName().toUtf8();
  // Ordinary names skip the cost of opening a second record.
  if (!name.empty() && name[0] == '*' && blockEntity) {
    ObjectRecord block;
    EntityCommon common;
    // ReadEntityCommon has to run first, because the block name follows the common entity data.
    if (m_file.OpenObject(blockEntity, block) && ReadEntityCommon(block, common)) {
      // The longer name is accepted only if it starts with the stored one: "*Paper_Space" gives
      // way to "*Paper_Space0", while an equal or unrelated name changes nothing. A failed lookup
      // leaves the stored name in place.
      const std::string full = block.Data().T();
      if (block.Ok() && full.size() > name.size() && full.compare(0, name.size(), name) == 0)
        btr->setName(ToString(full));
    }
  }
  return btr;
}

OdDbObjectPtr DatabaseReader::ReadLayer(ObjectRecord& rec) {
  BitReader& d = rec.Data();
  auto layer = OdDbLayerTableRecord::createObject();
  if (ReadRecordCommon(rec, layer.get()).isNull()) return OdDbObjectPtr();
  // Starts from the flags ReadRecordCommon set, so the xref bit 16 survives the setFlags call
  // below.
  int recordFlags = layer->flags();
  bool off = false;
  // R13 and R14 store four single bits, with the off state second. Off is not one of the record
  // flags, so it is held in its own variable.
  if (m_version <= Version::R14) {
    if (d.B()) recordFlags |= 1;
    off = d.B();
    if (d.B()) recordFlags |= 2;
    if (d.B()) recordFlags |= 4;
  } else {
    // The same states packed into a short, with plottable in bit 16 and a lineweight index in the
    // five bits above. For example 0x3B0 has bit 16 set, and shifted right by 5 and masked it
    // gives index 29.
    const int flags = d.BS();
    if (flags & 1) recordFlags |= 1;
    off = (flags & 2) != 0;
    if (flags & 4) recordFlags |= 2;
    if (flags & 8) recordFlags |= 4;
    layer->setIsPlottable((flags & 16) != 0);
    layer->setLineWeight(ToLineWeight(LineweightFromIndex(unsigned((flags >> 5) & 0x1F))));
  }
  CmColor cm = d.CMC();
  if (cm.index < 0) {
    // Before R2004 a layer that is off stores its colour negated.
    off = true;
    // The sign is removed before the colour is converted: -3 means colour 3 on a layer that is
    // off.
    cm.index = std::int16_t(-cm.index);
  }
  layer->setFlags(OdUInt16(recordFlags));
  layer->setIsOff(off);
  OdCmColor colour = Color(cm);
  // Colours that IsForegroundPair accepts are stored as plain index 7.
  if (IsForegroundPair(cm.index, cm.rgb)) colour.setColorIndex(7);
  layer->setColor(colour);
  // Up to three handles are taken here: the plot style from R2000, one that is dropped from R2007,
  // then the linetype. Skipping the dropped one would give the layer a wrong linetype.
  if (m_version >= Version::R2000) layer->setPlotStyleNameId(Id(rec.H()));
  if (m_version >= Version::R2007) rec.H();
  layer->setLinetypeObjectId(Id(rec.H()));
  // Transparency lives in the layer's extended data under AcCmTransparency (a 1071 long).
  for (const ExtendedData& e : rec.eed) {
    // The first byte is the group code less 1000, so 71 is a 1071 long, and four value bytes must
    // follow it.
    if (e.bytes.size() < 5 || e.bytes[0] != 71) continue;
    ObjectRecord app;
    if (!m_file.OpenObject(e.application, app)) continue;
    ObjectCommon common;
    // The application is known only by handle, so its APPID record is opened for the name, which
    // comes after the common object data.
    if (!ReadObjectCommon(app, common) || app.Data().T() != "AcCmTransparency") continue;
    OdCmTransparency t;
    // The long is little-endian: bytes 7F 00 00 02 become 0x0200007F.
    t.serializeIn(std::uint32_t(e.bytes[1]) | (std::uint32_t(e.bytes[2]) << 8) | (std::uint32_t(e.bytes[3]) << 16) |
                  (std::uint32_t(e.bytes[4]) << 24));
    layer->setTransparency(t);
  }
  return layer;
}

OdDbObjectPtr DatabaseReader::ReadTextStyle(ObjectRecord& rec) {
  BitReader& d = rec.Data();
  auto style = OdDbTextStyleTableRecord::createObject();
  if (ReadRecordCommon(rec, style.get()).isNull()) return OdDbObjectPtr();
  // Keeps the xref bit from ReadRecordCommon and adds the two style bits, 1 and 4.
  int flags = style->flags();
  if (d.B()) flags |= 1;
  if (d.B()) flags |= 4;
  style->setFlags(OdUInt16(flags));
  style->setTextSize(d.BD());
  style->setXScale(d.BD());
  style->setObliquingAngle(d.BD());
  style->setTextGenerationFlags(d.RC());
  style->setPriorSize(d.BD());
  style->setFileName(ToString(d.T()));
  style->setBigFontFileName(ToString(d.T()));
  // A TrueType style keeps its typeface and flags in extended data of application ACAD.
  style->setFontFromXData(style->xData());
  return style;
}

OdDbObjectPtr DatabaseReader::ReadLinetype(ObjectRecord& rec) {
  BitReader& d = rec.Data();
  auto lt = OdDbLinetypeTableRecord::createObject();
  if (ReadRecordCommon(rec, lt.get()).isNull()) return OdDbObjectPtr();
  lt->setComments(ToString(d.T()));
  lt->setPatternLength(d.BD());
  d.RC();
  const int n = d.RC();
  bool hasText = false;
  std::vector<OdDbLinetypeTableRecord::Dash> dashes(static_cast<std::size_t>(n));
  // -1 marks a dash without text; the text loop below skips it.
  std::vector<int> textOffsets(static_cast<std::size_t>(n), -1);
  for (int i = 0; i < n && d.Ok(); ++i) {
    auto& dash = dashes[std::size_t(i)];
    dash.length = d.BD();
    // The meaning of this short depends on complexType, which comes later: with bit 2 it is a byte
    // offset into the text area, otherwise a shape number.
    const int code = d.BS();
    dash.offset = OdGeVector2d(d.RD(), d.RD());
    dash.scale = d.BD();
    dash.rotation = d.BD();
    dash.complexType = OdUInt16(d.BS());
    if (dash.complexType & 2) {
      hasText = true;
      textOffsets[std::size_t(i)] = code;
    } else {
      dash.shapeNumber = OdUInt16(code);
    }
  }
  // The text area holds the texts of text dashes at the byte offsets their shape codes give.
  std::vector<std::uint8_t> area;
  if (m_version <= Version::R2004)
    area.resize(256);
  else if (hasText)
    area.resize(512);
  // Up to R2004 the 256-byte area is present even without text dashes; from R2007 its 512 bytes
  // are there only if a dash has text. It must be consumed whole.
  if (!area.empty()) d.Bytes(area.data(), area.size());
  for (int i = 0; i < n; ++i) {
    const int at = textOffsets[std::size_t(i)];
    // Skips dashes without text as well as offsets outside the area.
    if (at < 0 || std::size_t(at) >= area.size()) continue;
    std::string text;
    if (m_version >= Version::R2007) {
      std::u16string u;
      // Offsets count bytes, not characters. Units are little-endian pairs, so 41 00 is "A", and
      // the text ends at a zero unit or where no full pair is left.
      for (std::size_t k = std::size_t(at); k + 1 < area.size(); k += 2) {
        const char16_t c = char16_t(area[k] | (area[k + 1] << 8));
        if (!c) break;
        u += c;
      }
      text = DecodeUnicodeEscapes(Utf16ToUtf8(u));
    } else {
      // Older texts are single bytes in the file's code page, ended by a zero byte or the end of
      // the area.
      std::size_t end = std::size_t(at);
      while (end < area.size() && area[end]) ++end;
      text = DecodeCodePageText(area.data() + at, end - std::size_t(at), m_file.CodePage());
    }
    dashes[std::size_t(i)].text = ToString(text);
  }
  for (auto& dash : dashes) {
    // One style handle is taken for each dash, with or without text, to keep the handles in step
    // with the dashes.
    dash.style = Id(rec.H());
    lt->appendDash(dash);
  }
  return lt;
}

OdDbObjectPtr DatabaseReader::ReadDimStyle(ObjectRecord& rec) {
  BitReader& d = rec.Data();
  auto style = OdDbDimStyleTableRecord::createObject();
  if (ReadRecordCommon(rec, style.get()).isNull()) return OdDbObjectPtr();
  // Every variable is kept under its DXF group code, as a DXF file gives it: dimensions without a block are drawn
  // from them.
  const auto real = [&](int code) { style->setVariable(code, OdResBuf::newRb(code, d.BD())); };
  // The lambdas below all read one value and store it under the given code. The code lists follow
  // the order of the fields in the file, not numeric order, so sorting a list would attach values
  // to the wrong variables.
  const auto integer = [&](int code, std::int32_t v) { style->setVariable(code, OdResBuf::newRb(code, OdInt32(v))); };
  const auto text = [&](int code) { style->setVariable(code, OdResBuf::newRb(code, ToString(d.T()))); };
  const auto bit = [&](int code) { integer(code, d.B() ? 1 : 0); };
  const auto shortInt = [&](int code) { integer(code, d.BS()); };
  // Only the colour index is kept, as an integer.
  const auto color = [&](int code) { integer(code, Color(d.CMC()).colorIndex()); };
  if (m_version <= Version::R14) {
    for (int code : {71, 72, 73, 74, 75, 76, 170, 172, 173, 174, 175}) bit(code);
    for (int code : {171, 78}) integer(code, d.RC());
    for (int code : {281, 282}) bit(code);
    for (int code : {283, 280, 287}) integer(code, d.RC());
    bit(288);
    for (int code : {284, 285, 286, 77}) integer(code, d.RC());
    for (int code : {270, 275, 271, 272, 273, 274}) shortInt(code);
    for (int code : {40, 41, 42, 43, 44, 45, 46, 47, 48, 140, 141, 142, 143, 144, 145, 146, 147}) real(code);
    for (int code : {3, 4, 5, 6, 7}) text(code);
    for (int code : {176, 177, 178}) shortInt(code);
    // The unit of these releases, as the later linear unit (the stacked kinds as theirs).
    const std::int32_t unit = style->variable(270)->getInt32();
    // Needs variable 270, set by the short loop above. A unit of 7 is stored as 4, and values
    // other than 6, 7 and 8 pass unchanged.
    integer(277, unit == 6 ? 2 : unit == 7 ? 4 : unit == 8 ? 5 : unit);
  } else {
    for (int code : {3, 4}) text(code);
    for (int code : {40, 41, 42, 43, 44, 45, 46, 47, 48}) real(code);
    if (m_version >= Version::R2007) {
      real(49);
      real(50);
      shortInt(69);
      color(70);
    }
    for (int code : {71, 72, 73, 74, 75, 76}) bit(code);
    for (int code : {77, 78, 79}) shortInt(code);
    if (m_version >= Version::R2007) shortInt(90);
    for (int code : {140, 141, 142, 143, 144, 145, 146, 147, 148}) real(code);
    bit(170);
    shortInt(171);
    for (int code : {172, 173, 174, 175}) bit(code);
    for (int code : {176, 177, 178}) color(code);
    for (int code : {179, 271, 272, 273, 274, 275, 276, 277, 278, 279, 280}) shortInt(code);
    for (int code : {281, 282}) bit(code);
    for (int code : {283, 284, 285, 286}) shortInt(code);
    bit(288);
    shortInt(289);
    if (m_version >= Version::R2007) bit(290);
    if (m_version >= Version::R2010) {
      bit(294);
      // These four values are not kept, but they lie before 371 and 372 and have to be consumed.
      d.BD();
      d.T();
      d.BD();
      d.T();
    }
    for (int code : {371, 372}) shortInt(code);
  }
  d.B();
  // First handle after the common one: the text style. From R2000 four more follow, kept under
  // codes 341 to 344.
  style->setDimtxsty(Id(rec.H()));
  if (m_version >= Version::R2000) {
    for (int code : {341, 342, 343, 344}) {
      auto handle = OdResBuf::newRb(code);
      handle->setHandle(rec.H());
      style->setVariable(code, handle);
    }
  }
  if (!d.Ok()) return OdDbObjectPtr();
  return style;
}

OdDbObjectPtr DatabaseReader::ReadView(ObjectRecord& rec) {
  BitReader& d = rec.Data();
  auto view = OdDbViewTableRecord::createObject();
  if (ReadRecordCommon(rec, view.get()).isNull()) return OdDbObjectPtr();
  view->setHeight(d.BD());
  view->setWidth(d.BD());
  // The centre is a plain 2D pair, while target and direction are 3D values in the compressed
  // form.
  view->setCenterPoint(ToPoint(d.RD2()));
  view->setTarget(ToPoint(d.BD3()));
  view->setViewDirection(ToVector(d.BD3()));
  view->setViewTwist(d.BD());
  view->setLensLength(d.BD());
  return view;
}

OdDbObjectPtr DatabaseReader::ReadViewportRecord(ObjectRecord& rec) {
  BitReader& d = rec.Data();
  auto vport = OdDbViewportTableRecord::createObject();
  if (ReadRecordCommon(rec, vport.get()).isNull()) return OdDbObjectPtr();
  const double height = d.BD();
  vport->setHeight(height);
  vport->setWidth(d.BD());
  vport->setCenterPoint(ToPoint(d.RD2()));
  vport->setTarget(ToPoint(d.BD3()));
  vport->setViewDirection(ToVector(d.BD3()));
  vport->setViewTwist(d.BD());
  vport->setLensLength(d.BD());
  // From here to the corners nothing is kept. The amount skipped grows with the version: two reals
  // and four bits, then a byte from R2000 and the lighting fields from R2007.
  d.BD();
  d.BD();
  for (int i = 0; i < 4; ++i) d.B();
  if (m_version >= Version::R2000) d.RC();
  if (m_version >= Version::R2007) SkipViewLighting(d);
  const OdGePoint2d ll = ToPoint(d.RD2());
  const OdGePoint2d ur = ToPoint(d.RD2());
  vport->setCorners(ll, ur);
  return vport;
}

OdDbObjectPtr DatabaseReader::ReadUcs(ObjectRecord& rec) {
  BitReader& d = rec.Data();
  auto ucs = OdDbUCSTableRecord::createObject();
  if (ReadRecordCommon(rec, ucs.get()).isNull()) return OdDbObjectPtr();
  // Origin and X axis are read into locals first, since C++ does not fix the order in which call
  // arguments are evaluated. One read is left inside the call.
  const OdGePoint3d origin = ToPoint(d.BD3());
  const OdGeVector3d x = ToVector(d.BD3());
  ucs->set(origin, x, ToVector(d.BD3()));
  return ucs;
}

std::span<const DatabaseReader::ReaderRow> DatabaseReader::TableRecordReaders() {
  // A function-local static, so the returned span stays valid after the call. APPID has no fields
  // of its own and goes straight to ReadRecordCommon.
  static const ReaderRow rows[] = {
      {"BLOCK_HEADER", [](DatabaseReader& r, ObjectRecord& rec) { return r.ReadBlockHeader(rec); }},
      {"LAYER", [](DatabaseReader& r, ObjectRecord& rec) { return r.ReadLayer(rec); }},
      {"STYLE", [](DatabaseReader& r, ObjectRecord& rec) { return r.ReadTextStyle(rec); }},
      {"LTYPE", [](DatabaseReader& r, ObjectRecord& rec) { return r.ReadLinetype(rec); }},
      {"DIMSTYLE", [](DatabaseReader& r, ObjectRecord& rec) { return r.ReadDimStyle(rec); }},
      {"APPID", [](DatabaseReader& r,
                   ObjectRecord& rec) { return r.ReadRecordCommon(rec, OdDbRegAppTableRecord::createObject().get()); }},
      {"VIEW", [](DatabaseReader& r, ObjectRecord& rec) { return r.ReadView(rec); }},
      {"VPORT", [](DatabaseReader& r, ObjectRecord& rec) { return r.ReadViewportRecord(rec); }},
      {"UCS", [](DatabaseReader& r, ObjectRecord& rec) { return r.ReadUcs(rec); }},
      {"VX_TABLE_RECORD",
       [](DatabaseReader&, ObjectRecord&) {
         // This record type is not parsed; a proxy carries its class name instead.
         auto proxy = OdDbProxyObject::createObject();
         proxy->setOriginalClassName(OdString("AcDbViewportTableEntityRecord"));
         return OdDbObjectPtr(proxy);
       }},
  };
  return rows;
}

} // namespace Dwg
