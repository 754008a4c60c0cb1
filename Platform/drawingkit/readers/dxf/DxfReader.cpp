#include "DxfReader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cwctype>
#include <set>

#include "DxfRecordParse.h"
#include "Kernel/Log.h"

namespace DxfIn {

namespace {

constexpr int kMaxLoggedRejects = 50;

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

bool SameName(std::string_view a, std::string_view b) {
  a = Trimmed(a);
  const size_t n = b.size();
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

OdDb::DwgVersion DwgVersionOf(int n) {
  switch (n) {
    case 12: return OdDb::kDHL_1012;
    case 14: return OdDb::kDHL_1014;
    case 15: return OdDb::kDHL_1015;
    case 18: return OdDb::kDHL_1018;
    case 21: return OdDb::kDHL_1021;
    case 24: return OdDb::kDHL_1024;
    case 27: return OdDb::kDHL_1027;
    case 32: return OdDb::kDHL_1032;
    default: return n <= 9 ? OdDb::kDHL_1009 : OdDb::kDHL_CURRENT;
  }
}

} // namespace

// ---- helpers ---------------------------------------------------------------------------------------------

int VersionNumber(std::string_view v) {
  v = Trimmed(v);
  if (v.size() != 6 || v.substr(0, 2) != "AC") return 9;
  int n = 0;
  for (char c : v.substr(2)) {
    if (c < '0' || c > '9') return 9;
    n = n * 10 + (c - '0');
  }
  return n - 1000; // AC1009 -> 9, AC1015 -> 15
}

std::string_view SubclassOf(const Group& g) { return Trimmed(g.raw); }

bool ReadDouble(const Group& g, double& out, bool& bad) {
  if (!g.ToDouble(out) || !std::isfinite(out)) {
    out = 0.0;
    bad = true;
    return false;
  }
  return true;
}

std::int64_t ReadInt(const Group& g, bool& bad) {
  std::int64_t v = 0;
  if (!g.ToInt(v)) bad = true;
  return v;
}

OdGeVector3d SafeNormal(const OdGeVector3d& n) {
  if (!std::isfinite(n.x) || !std::isfinite(n.y) || !std::isfinite(n.z) || n.length() < 1e-12)
    return OdGeVector3d::kZAxis;
  return n.normal();
}

double Radians(double degrees) {
  if (!std::isfinite(degrees)) return 0.0;
  return std::fmod(degrees, 360.0) * OdaPI / 180.0;
}

std::wstring UpperKey(const OdString& s) {
  std::wstring k = s.str();
  for (auto& c : k) c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
  return k;
}

// ---- reader ----------------------------------------------------------------------------------------------

Reader::Reader(OdDbDatabaseFiller& fill, const std::uint8_t* data, std::size_t size)
    : m_fill(fill), m_data(data), m_size(size), m_groups(data, size) {}

void Reader::Note(std::string_view message) {
  if (m_rejected++ < kMaxLoggedRejects) Kernel::Log().WriteLine("DXF: %1", std::string(message));
}

void Reader::Reject(const Record& r, std::string_view why) {
  if (m_rejected++ < kMaxLoggedRejects)
    Kernel::Log().WriteLine("DXF: %1 at %2 %3 left out: %4", std::string(Trimmed(r.type)),
                            m_groups.IsBinary() ? "offset" : "line", r.line, std::string(why));
}

bool Reader::NextGroup() {
  do {
    m_have = m_groups.Next(m_cur);
  } while (m_have && m_cur.code == 999);
  return m_have;
}

bool Reader::ReadRecord(Record& r) {
  r.type = Trimmed(m_cur.raw);
  r.line = m_cur.line;
  r.groups.clear();
  m_have = m_groups.NextUntilZero(r.groups, m_cur);
  return true;
}

bool Reader::NextRecord(Record& r) {
  while (m_have && m_cur.code != 0) NextGroup();
  if (!m_have || SameName(m_cur.raw, "EOF")) return false;
  if (SameName(m_cur.raw, "ENDSEC")) {
    NextGroup();
    return false;
  }
  return ReadRecord(r);
}

void Reader::SkipToEndSec() {
  while (m_have && !(m_cur.code == 0 && (SameName(m_cur.raw, "ENDSEC") || SameName(m_cur.raw, "EOF")))) NextGroup();
  if (m_have && SameName(m_cur.raw, "ENDSEC")) NextGroup();
}

OdDbObjectId Reader::AddObject(OdDbObject* obj, std::uint64_t handle, const OdDbObjectId& owner) {
  OdDbObjectId id;
  if (handle != 0) {
    id = m_fill.add(obj, handle, owner);
    if (!id.isNull()) return id;
    // A handle used twice: the later object gets a new one (references keep reaching the first).
  }
  return m_fill.add(obj, OdDbHandle(), owner);
}

void Reader::SeedAboveFileHandles() {
  m_seeded = true;
  GroupReader scan(m_data, m_size);
  Group g;
  std::uint64_t highest = 0;
  while (scan.Next(g))
    if (g.code == 5 || g.code == 105) highest = std::max(highest, g.ToHandle());
  // A handle past what a drawing can hold leaves the seed as it is (setHandseed ignores it).
  if (highest != 0 && highest < ~std::uint64_t(0)) m_fill.setHandseed(OdDbHandle(highest + 1));
}

void Reader::Read() {
  NextGroup();
  bool anySection = false, sawEof = false;
  while (m_have) {
    if (m_cur.code != 0) {
      NextGroup();
      continue;
    }
    if (SameName(m_cur.raw, "EOF")) {
      sawEof = true;
      break;
    }
    if (!SameName(m_cur.raw, "SECTION")) {
      Record stray;
      ReadRecord(stray);
      continue;
    }
    anySection = true;
    if (!NextGroup()) break;
    if (m_cur.code != 2) continue;
    std::string_view name = Trimmed(m_cur.raw);
    NextGroup();
    if (!m_seeded && !SameName(name, "HEADER")) SeedAboveFileHandles();
    if (SameName(name, "HEADER"))
      ReadHeader();
    else if (SameName(name, "TABLES"))
      ReadTables();
    else if (SameName(name, "BLOCKS"))
      ReadBlocks();
    else if (SameName(name, "ENTITIES"))
      ReadEntities();
    else if (SameName(name, "OBJECTS"))
      ReadObjects();
    else if (SameName(name, "THUMBNAILIMAGE"))
      ReadThumbnail();
    else
      SkipToEndSec();
  }
  if (!anySection) throw OdError(eBadDwgHeader, OdString("Not a DXF file: no section found"));
  if (m_groups.Failed()) Note(std::string("the file ends in a malformed group: ") + std::string(m_groups.Error()));
  // Every writer ends the file with an EOF record: without one, the file was cut short.
  if (!sawEof || m_groups.Failed()) m_fill.addDamageNote("the file ends early: what followed is missing");
  CloseOpenSequences();
  AfterTables();
  RepairLayoutLinks();
  LinkLayoutViewports();
  MergeMTextColumns();
}

// Columns of a multi-line text that older files write as MTEXT entities of their own: their text joins the
// first column's and they leave the block.
void Reader::MergeMTextColumns() {
  for (auto& [mainId, handles] : m_columnLinks) {
    OdDbObjectPtr mainObj = mainId.openObject();
    if (mainObj.isNull() || !mainObj->isKindOf(OdDbMText::desc())) continue;
    auto* main = static_cast<OdDbMText*>(mainObj.get());
    OdString contents = main->contents();
    for (std::uint64_t h : handles) {
      OdDbObjectPtr obj = IdFor(h).openObject();
      if (obj.isNull() || obj == mainObj || !obj->isKindOf(OdDbMText::desc())) continue;
      auto* column = static_cast<OdDbMText*>(obj.get());
      if (column->ownerId() != main->ownerId()) continue;
      if (contents.getLength() >= 2 && contents.right(2) != OdString("\\N")) contents += OdString("\\N");
      contents += column->contents();
      column->erase();
    }
    main->setContents(contents);
  }
}

// ---- header ----------------------------------------------------------------------------------------------

void Reader::ReadHeader() {
  while (m_have && m_cur.code != 0) {
    if (m_cur.code != 9) {
      NextGroup();
      continue;
    }
    std::string_view rawName = Trimmed(m_cur.raw);
    if (!rawName.empty() && rawName.front() == '$') rawName.remove_prefix(1);
    OdString name = Text(m_cur);
    OdResBufPtr head, tail;
    OdResBufPtr point;
    while (NextGroup() && m_cur.code != 0 && m_cur.code != 9) {
      const int code = m_cur.code;
      OdDxfCode::Type type = OdDxfCode::_getType(code);
      if (type == OdDxfCode::Point) {
        double v = 0.0;
        bool bad = false;
        ReadDouble(m_cur, v, bad);
        point = OdResBuf::newRb(code);
        point->setPoint3d(OdGePoint3d(v, 0.0, 0.0));
        AppendToChain(head, tail, point);
        continue;
      }
      if (!point.isNull() && code >= 20 && code <= 38) {
        double v = 0.0;
        bool bad = false;
        ReadDouble(m_cur, v, bad);
        OdGePoint3d p = point->getPoint3d();
        if (code < 30)
          p.y = v;
        else
          p.z = v;
        point->setPoint3d(p);
        continue;
      }
      OdResBufPtr rb = OdResBuf::newRb(code);
      switch (type) {
        case OdDxfCode::Double:
        case OdDxfCode::Angle: {
          double v = 0.0;
          bool bad = false;
          ReadDouble(m_cur, v, bad);
          rb->setDouble(v);
          break;
        }
        case OdDxfCode::Integer8:
        case OdDxfCode::Integer16:
        case OdDxfCode::Integer32:
        case OdDxfCode::Integer64:
        case OdDxfCode::Bool: {
          bool bad = false;
          rb->setInt64(ReadInt(m_cur, bad));
          break;
        }
        case OdDxfCode::Handle:
        case OdDxfCode::SoftPointerId:
        case OdDxfCode::HardPointerId:
        case OdDxfCode::SoftOwnershipId:
        case OdDxfCode::HardOwnershipId:
          rb->setHandle(m_cur.ToHandle());
          rb->setString(Text(m_cur));
          break;
        default: rb->setString(Text(m_cur)); break;
      }
      AppendToChain(head, tail, rb);
    }
    if (head.isNull()) continue;
    if (SameName(rawName, "ACADVER")) {
      std::string v = head->getString().toUtf8();
      int n = VersionNumber(v);
      m_text.SetUtf8(n >= 21);
      m_text.SetCaretEscapes(n >= 15 && !m_groups.IsBinary());
      m_fill.setVersion(DwgVersionOf(n), head->getString());
    } else if (SameName(rawName, "HANDSEED")) {
      m_fill.setHandseed(head->getHandle());
      m_seeded = m_seeded || head->getHandle() != 0;
    } else if (SameName(rawName, "DWGCODEPAGE")) {
      m_text.SetCodePage(head->getString().toUtf8());
    }
    m_fill.setSysVar(name, head);
  }
  if (m_have && SameName(m_cur.raw, "ENDSEC")) NextGroup();
}

// ---- tables ----------------------------------------------------------------------------------------------

struct TableKind {
  const char* name;
  OdDbDatabaseFiller::StandardObject slot;
  OdRxClass* (*cls)();
  OdRxClass* (*recordCls)();
};

namespace {

const TableKind kTables[] = {
    {"BLOCK_RECORD", OdDbDatabaseFiller::kBlockTable, &OdDbBlockTable::desc, &OdDbBlockTableRecord::desc},
    {"LAYER", OdDbDatabaseFiller::kLayerTable, &OdDbLayerTable::desc, &OdDbLayerTableRecord::desc},
    {"STYLE", OdDbDatabaseFiller::kTextStyleTable, &OdDbTextStyleTable::desc, &OdDbTextStyleTableRecord::desc},
    {"LTYPE", OdDbDatabaseFiller::kLinetypeTable, &OdDbLinetypeTable::desc, &OdDbLinetypeTableRecord::desc},
    {"VIEW", OdDbDatabaseFiller::kViewTable, &OdDbViewTable::desc, &OdDbViewTableRecord::desc},
    {"VPORT", OdDbDatabaseFiller::kViewportTable, &OdDbViewportTable::desc, &OdDbViewportTableRecord::desc},
    {"DIMSTYLE", OdDbDatabaseFiller::kDimStyleTable, &OdDbDimStyleTable::desc, &OdDbDimStyleTableRecord::desc},
    {"APPID", OdDbDatabaseFiller::kRegAppTable, &OdDbRegAppTable::desc, &OdDbRegAppTableRecord::desc},
    {"UCS", OdDbDatabaseFiller::kUCSTable, &OdDbUCSTable::desc, &OdDbUCSTableRecord::desc},
};

const TableKind* TableNamed(std::string_view name) {
  for (const TableKind& k : kTables)
    if (SameName(name, k.name)) return &k;
  return nullptr;
}

} // namespace

// The table of a kind: the one read before, or a new one of the given handle and owner.
OdDbSymbolTablePtr Reader::TableOf(const TableKind& kind, std::uint64_t handle, std::uint64_t owner) {
  OdDbObjectPtr existing = m_fill.standardObject(kind.slot).openObject();
  if (!existing.isNull() && existing->isKindOf(kind.cls())) return OdDbSymbolTablePtr(existing);
  OdDbSymbolTablePtr table = OdDbSymbolTablePtr(kind.cls()->create());
  m_fill.setStandardObject(kind.slot, AddObject(table.get(), handle, IdFor(owner)));
  return table;
}

void Reader::ReadTables() {
  Record r;
  std::set<const TableKind*> stray;
  while (NextRecord(r)) {
    if (SameName(r.type, "TABLE")) {
      ReadTable(r);
    } else if (const TableKind* kind = TableNamed(r.type)) {
      // A record outside any table (its table's header lost, as some damaged files have it) still belongs to the
      // table of its kind: without it a layout's block, a layer or a style would be missing.
      OdDbSymbolTablePtr table = TableOf(*kind, 0, 0);
      AddTableRecord(*kind, *table, r);
      if (stray.insert(kind).second) Note(std::string(kind->name) + " records outside their table: taken into it");
    }
  }
  m_tablesDone = true;
}

void Reader::ReadTable(const Record& tableRecord) {
  std::string_view name;
  std::uint64_t handle = 0, owner = 0;
  for (const Group& g : tableRecord.groups) {
    if (g.code == 2 && name.empty()) name = Trimmed(g.raw);
    if ((g.code == 5 || g.code == 105) && handle == 0) handle = g.ToHandle();
    if (g.code == 330 && owner == 0) owner = g.ToHandle();
  }
  const TableKind* kind = TableNamed(name);
  OdDbSymbolTablePtr table;
  if (kind) table = TableOf(*kind, handle, owner);
  Record r;
  while (m_have && m_cur.code == 0 && !SameName(m_cur.raw, "ENDTAB") && !SameName(m_cur.raw, "ENDSEC") &&
         !SameName(m_cur.raw, "EOF") && !SameName(m_cur.raw, "TABLE")) {
    ReadRecord(r);
    if (!table.isNull()) AddTableRecord(*kind, *table, r);
  }
  if (m_have && m_cur.code == 0 && SameName(m_cur.raw, "ENDTAB")) {
    Record end;
    ReadRecord(end);
  }
}

void Reader::AddTableRecord(const TableKind& kind, OdDbSymbolTable& table, const Record& r) {
  std::uint64_t recHandle = 0;
  OdDbSymbolTableRecordPtr rec = BuildTableRecord(*this, r, recHandle);
  if (rec.isNull()) return;
  if (!rec->isKindOf(kind.recordCls())) {
    Reject(r, "record of another table");
    return;
  }
  // Shape-file styles have no name; every other record needs one.
  if (rec->getName().isEmpty() && kind.recordCls() != OdDbTextStyleTableRecord::desc()) {
    Reject(r, "no name");
    return;
  }
  OdDbObjectId id = AddObject(rec.get(), recHandle, table.objectId());
  table.add(id);
  // Layers name their linetypes while the tables are still being read.
  if (kind.slot == OdDbDatabaseFiller::kLinetypeTable) m_linetypes.emplace(UpperKey(rec->getName()), id);
}

void Reader::AfterTables() {
  m_fill.ensureStandardRecords();
  auto index = [&](OdDbDatabaseFiller::StandardObject slot, std::unordered_map<std::wstring, OdDbObjectId>& cache) {
    OdDbSymbolTablePtr table = OdDbSymbolTablePtr(m_fill.standardObject(slot).openObject());
    if (table.isNull()) return;
    for (const OdDbObjectId& id : table->recordIds()) {
      OdDbObjectPtr obj = id.openObject();
      if (obj.isNull() || !obj->isKindOf(OdDbSymbolTableRecord::desc())) continue;
      cache.emplace(UpperKey(static_cast<OdDbSymbolTableRecord*>(obj.get())->getName()), id);
    }
  };
  index(OdDbDatabaseFiller::kLayerTable, m_layers);
  index(OdDbDatabaseFiller::kLinetypeTable, m_linetypes);
  index(OdDbDatabaseFiller::kTextStyleTable, m_styles);
  index(OdDbDatabaseFiller::kDimStyleTable, m_dimstyles);
  index(OdDbDatabaseFiller::kBlockTable, m_blocks);
}

OdDbObjectId Reader::LayerByName(const OdString& name) {
  OdString n = name.isEmpty() ? OdString("0") : name;
  std::wstring key = UpperKey(n);
  auto it = m_layers.find(key);
  if (it != m_layers.end()) return it->second;
  // A layer the table lacks: made as the kit would make it.
  OdDbObjectId id = m_fill.layerIdFor(n);
  m_layers.emplace(key, id);
  return id;
}

OdDbObjectId Reader::LayerByRaw(const Group& g) {
  std::string key(g.raw);
  auto it = m_layersRaw.find(key);
  if (it != m_layersRaw.end()) return it->second;
  OdDbObjectId id = LayerByName(Text(g));
  m_layersRaw.emplace(std::move(key), id);
  return id;
}

namespace {
OdDbObjectId Lookup(std::unordered_map<std::wstring, OdDbObjectId>& cache, const OdString& name) {
  auto it = cache.find(UpperKey(name));
  return it == cache.end() ? OdDbObjectId() : it->second;
}
} // namespace

OdDbObjectId Reader::LinetypeByName(const OdString& name) {
  if (name.iCompare("BYLAYER") == 0) return Db()->getLinetypeByLayerId();
  if (name.iCompare("BYBLOCK") == 0) return Db()->getLinetypeByBlockId();
  OdDbObjectId id = Lookup(m_linetypes, name);
  return id.isNull() ? Db()->getLinetypeContinuousId() : id;
}

OdDbObjectId Reader::TextStyleByName(const OdString& name) {
  OdDbObjectId id = Lookup(m_styles, name);
  return id.isNull() ? Db()->getTextStyleStandardId() : id;
}

OdDbObjectId Reader::DimStyleByName(const OdString& name) {
  OdDbObjectId id = Lookup(m_dimstyles, name);
  return id.isNull() ? Db()->getDimStyleStandardId() : id;
}

OdDbObjectId Reader::MlineStyleByName(const OdString& name) { return Lookup(m_mlstyles, name); }

OdDbObjectId Reader::BlockByName(const OdString& rawName) {
  OdString name = rawName;
  if (name.iCompare("$MODEL_SPACE") == 0) name = "*Model_Space";
  if (name.iCompare("$PAPER_SPACE") == 0) name = "*Paper_Space";
  if (name.isEmpty()) return OdDbObjectId();
  OdDbObjectId id = Lookup(m_blocks, name);
  if (!id.isNull()) return id;
  // Named before it is defined (an R12 file, or a dimension in a block defined earlier than its own block):
  // the definition read later fills this record.
  OdSmartPtr<OdDbBlockTableRecord> btr = OdDbBlockTableRecord::createObject();
  btr->setName(name);
  OdDbObjectId tableId = m_fill.standardObject(OdDbDatabaseFiller::kBlockTable);
  id = m_fill.add(btr.get(), OdDbHandle(), tableId);
  if (OdDbSymbolTablePtr table = OdDbSymbolTablePtr(tableId.openObject())) table->add(id);
  m_blocks.emplace(UpperKey(name), id);
  return id;
}

// ---- blocks and entities ---------------------------------------------------------------------------------

OdDbObjectId Reader::BeginBlock(const Record& r) {
  OdString name;
  std::uint64_t owner = 0;
  OdGePoint3d origin;
  int flags = 0;
  OdString path, description;
  bool bad = false;
  for (const Group& g : r.groups) {
    switch (g.code) {
      case 2: name = Text(g); break;
      case 3:
        if (name.isEmpty()) name = Text(g);
        break;
      case 330:
        if (owner == 0) owner = g.ToHandle();
        break;
      case 10: ReadDouble(g, origin.x, bad); break;
      case 20: ReadDouble(g, origin.y, bad); break;
      case 30: ReadDouble(g, origin.z, bad); break;
      case 70: flags = static_cast<int>(ReadInt(g, bad)); break;
      case 1: path = Text(g); break;
      case 4: description = Text(g); break;
      default: break;
    }
  }
  OdDbObjectId id;
  if (owner) {
    OdDbObjectPtr obj = IdFor(owner).openObject();
    if (!obj.isNull() && obj->isKindOf(OdDbBlockTableRecord::desc())) id = obj->objectId();
  }
  if (id.isNull()) {
    if (name.isEmpty()) {
      Reject(r, "block without a name");
      return OdDbObjectId();
    }
    id = BlockByName(name);
  }
  OdDbBlockTableRecordPtr btr = OdDbBlockTableRecordPtr(id.openObject());
  if (btr.isNull()) return OdDbObjectId();
  if (!btr->entityIds().isEmpty() && !btr->isModelSpace() && !btr->isPaperSpace()) {
    // A second definition of the same block: the first one stands.
    Reject(r, "duplicate block definition");
    return OdDbObjectId();
  }
  btr->setOrigin(origin);
  btr->setBlockFlags(static_cast<OdUInt16>(flags));
  if (!path.isEmpty()) btr->setPathName(path);
  if (!description.isEmpty()) btr->setComments(description);
  return id;
}

void Reader::ReadBlocks() {
  AfterTables();
  OdDbObjectId current;
  bool inBlock = false;
  Record r;
  while (NextRecord(r)) {
    if (SameName(r.type, "BLOCK")) {
      CloseOpenSequences();
      current = BeginBlock(r);
      inBlock = true;
    } else if (SameName(r.type, "ENDBLK")) {
      CloseOpenSequences();
      current = OdDbObjectId();
      inBlock = false;
    } else if (inBlock && !current.isNull()) {
      AddEntityRecord(r, current, true);
    } else if (!inBlock) {
      Reject(r, "entity outside a block definition");
    }
    ReleaseRead();
  }
  CloseOpenSequences();
}

void Reader::ReadEntities() {
  AfterTables();
  Record r;
  while (NextRecord(r)) {
    AddEntityRecord(r, OdDbObjectId(), false);
    ReleaseRead();
  }
  CloseOpenSequences();
}

void Reader::ReleaseRead() {
  if (m_have) m_fill.releaseSourceBefore(reinterpret_cast<const OdUInt8*>(m_cur.raw.data()));
}

void Reader::CloseOpenSequences() {
  m_openPolyline.release();
  m_openInsert.release();
}

void Reader::AddEntityRecord(const Record& r, const OdDbObjectId& block, bool inBlocksSection) {
  const bool isVertex = SameName(r.type, "VERTEX");
  const bool isAttrib = SameName(r.type, "ATTRIB");
  const bool isSeqend = SameName(r.type, "SEQEND");
  if (isVertex && m_openPolyline.isNull()) {
    Reject(r, "vertex without a polyline");
    return;
  }
  if (isAttrib && m_openInsert.isNull()) {
    Reject(r, "attribute without a block reference");
    return;
  }
  if (isSeqend && m_openPolyline.isNull() && m_openInsert.isNull()) return;
  if (!isVertex && !isAttrib && !isSeqend) CloseOpenSequences();

  BuiltEntity built = BuildEntity(*this, r);
  if (built.entity.isNull()) return;

  if (isVertex || isAttrib || isSeqend) {
    OdDbEntity* parent = !m_openPolyline.isNull() ? static_cast<OdDbEntity*>(m_openPolyline.get())
                                                  : static_cast<OdDbEntity*>(m_openInsert.get());
    OdDbObjectId id = AddObject(built.entity.get(), built.handle, parent->objectId());
    if (isVertex) {
      m_openPolyline->appendVertexId(id);
    } else if (isAttrib) {
      m_openInsert->appendAttributeId(id);
    } else {
      if (!m_openPolyline.isNull()) m_openPolyline->setSeqendId(id);
      if (!m_openInsert.isNull()) m_openInsert->setSeqendId(id);
      CloseOpenSequences();
    }
    return;
  }

  OdDbObjectId owner = block;
  if (!inBlocksSection) {
    owner = built.paperSpace ? Db()->getPaperSpaceId() : Db()->getModelSpaceId();
    if (built.owner) {
      // The owner handle names the layout block directly (R2000 and later).
      OdDbObjectPtr obj = IdFor(built.owner).openObject();
      if (!obj.isNull() && obj->isKindOf(OdDbBlockTableRecord::desc())) {
        auto* btr = static_cast<OdDbBlockTableRecord*>(obj.get());
        if (btr->isModelSpace() || btr->isPaperSpace()) owner = obj->objectId();
      }
    }
  }
  OdDbBlockTableRecordPtr btr = OdDbBlockTableRecordPtr(owner.openObject());
  if (btr.isNull()) {
    Reject(r, "no block to hold it");
    return;
  }
  OdDbObjectId id = AddObject(built.entity.get(), built.handle, owner);
  btr->appendEntityId(id);
  if (!built.linkedColumns.empty()) m_columnLinks.emplace_back(id, std::move(built.linkedColumns));
  if (built.entity->isKindOf(OdDbPolylineBase::desc()))
    m_openPolyline = OdSmartPtr<OdDbPolylineBase>(built.entity);
  else if (built.entity->isKindOf(OdDbBlockReference::desc()) && !built.entity->isKindOf(OdDbTable::desc()))
    m_openInsert = OdSmartPtr<OdDbBlockReference>(built.entity);
}

// ---- objects ---------------------------------------------------------------------------------------------

void Reader::ReadObjects() {
  AfterTables();
  Record r;
  bool first = true;
  while (NextRecord(r)) {
    std::uint64_t handle = 0;
    OdDbObjectId owner;
    OdDbObjectPtr obj = BuildObject(*this, r, handle, owner);
    if (obj.isNull()) continue;
    OdDbObjectId id = AddObject(obj.get(), handle, owner);
    // The first object of the section is the root dictionary.
    if (first && obj->isKindOf(OdDbDictionary::desc()))
      m_fill.setStandardObject(OdDbDatabaseFiller::kNamedObjectsDictionary, id);
    first = false;
    if (obj->isKindOf(OdDbMlineStyle::desc()))
      m_mlstyles.emplace(UpperKey(static_cast<OdDbMlineStyle*>(obj.get())->name()), id);
    ReleaseRead();
  }
}

void Reader::ReadThumbnail() {
  std::vector<OdUInt8> bytes;
  std::int64_t declared = -1;
  bool bad = false;
  while (m_have && m_cur.code != 0) {
    if (m_cur.code == 90) declared = ReadInt(m_cur, bad);
    if (m_cur.code == 310) {
      if (m_groups.IsBinary()) {
        bytes.insert(bytes.end(), m_cur.raw.begin(), m_cur.raw.end());
      } else {
        std::string_view h = Trimmed(m_cur.raw);
        for (size_t i = 0; i + 1 < h.size(); i += 2) {
          auto hex = [](char c) {
            return c >= '0' && c <= '9'
                       ? c - '0'
                       : (c >= 'A' && c <= 'F' ? c - 'A' + 10 : (c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1));
          };
          int a = hex(h[i]), b = hex(h[i + 1]);
          if (a < 0 || b < 0) {
            bad = true;
            break;
          }
          bytes.push_back(static_cast<OdUInt8>(a * 16 + b));
        }
      }
    }
    NextGroup();
  }
  if (m_have && SameName(m_cur.raw, "ENDSEC")) NextGroup();
  // The preview is kept only when it is whole: as many bytes as the section declares.
  if (!bad && declared == static_cast<std::int64_t>(bytes.size()) && !bytes.empty())
    m_fill.setThumbnail(bytes.data(), static_cast<OdUInt32>(bytes.size()));
  else if (!bytes.empty())
    Note("preview image left out: its size does not match its data");
}

// A layout and its block name each other (the block record's 340, the layout's 330). Where one side points
// nowhere, as some writers leave it, the other side decides: without this the layout has no block and the
// drawing imports nothing.
void Reader::RepairLayoutLinks() {
  OdDbBlockTablePtr blocks = OdDbBlockTablePtr(Db()->getBlockTableId().openObject());
  if (blocks.isNull()) return;
  for (const OdDbObjectId& id : blocks->recordIds()) {
    OdDbBlockTableRecordPtr btr = OdDbBlockTableRecordPtr(id.openObject());
    if (btr.isNull()) continue;
    OdDbObjectPtr layoutObj = btr->getLayoutId().openObject();
    if (layoutObj.isNull() || !layoutObj->isKindOf(OdDbLayout::desc())) continue;
    auto* layout = static_cast<OdDbLayout*>(layoutObj.get());
    OdDbObjectPtr linked = layout->getBlockTableRecordId().openObject();
    if (!linked.isNull() && linked->isKindOf(OdDbBlockTableRecord::desc())) continue;
    layout->setBlockTableRecordId(id);
    layout->setModelType(btr->isModelSpace());
    Note("layout " + layout->getLayoutName().toUtf8() + " names no block: linked to the block that names it");
  }
}

// A layout's viewports are the viewport entities of its block, in order; the first shows the sheet.
void Reader::LinkLayoutViewports() {
  OdDbBlockTablePtr blocks = OdDbBlockTablePtr(Db()->getBlockTableId().openObject());
  if (blocks.isNull()) return;
  for (const OdDbObjectId& id : blocks->recordIds()) {
    OdDbBlockTableRecordPtr btr = OdDbBlockTableRecordPtr(id.openObject());
    if (btr.isNull() || !btr->isPaperSpace()) continue;
    OdDbObjectPtr layoutObj = btr->getLayoutId().openObject();
    if (layoutObj.isNull() || !layoutObj->isKindOf(OdDbLayout::desc())) continue;
    OdDbObjectIdArray viewports;
    for (const OdDbObjectId& e : btr->entityIds()) {
      OdDbObjectPtr obj = e.openObject();
      if (!obj.isNull() && obj->isKindOf(OdDbViewport::desc())) viewports.append(e);
    }
    static_cast<OdDbLayout*>(layoutObj.get())->setViewportArray(viewports);
  }
}

// ---- format registration -----------------------------------------------------------------------------------

namespace {

bool SniffDxf(const OdUInt8* head, size_t size) {
  if (GroupReader::IsBinaryDxf(head, size)) return true;
  // An ASCII file starts with a group code: digits, after optional blanks and a UTF-8 byte order mark.
  size_t i = (size >= 3 && head[0] == 0xEF && head[1] == 0xBB && head[2] == 0xBF) ? 3 : 0;
  while (i < size && (head[i] == ' ' || head[i] == '\t' || head[i] == '\r' || head[i] == '\n')) ++i;
  size_t digits = 0;
  while (i < size && head[i] >= '0' && head[i] <= '9') {
    ++i;
    ++digits;
  }
  while (i < size && (head[i] == ' ' || head[i] == '\t' || head[i] == '\r')) ++i;
  return digits > 0 && digits <= 6 && i < size && head[i] == '\n';
}

void ReadDxf(OdDbDatabaseFiller& fill, const OdUInt8* data, size_t size) {
  // The handle table is sized from $HANDSEED when the header gives it.
  Reader reader(fill, data, size);
  reader.Read();
}

const OdDbFileFormatRegistration registration({"DXF", 0, &SniffDxf, &ReadDxf});

} // namespace

} // namespace DxfIn
