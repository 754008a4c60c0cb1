#include "DatabaseReader.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "../CodePages.h"
#include "Convert.h"
#include "DbHatch.h"
#include "Kernel/Log.h"

namespace Dwg {
namespace {

// A chain longer than the object map is a loop.
constexpr std::size_t kChainLimitSlack = 16;

} // namespace

DatabaseReader::DatabaseReader(OdDbDatabaseFiller& fill, const DwgFile& file)
    : m_fill(fill), m_file(file), m_version(file.GetVersion()) {}

OdDbObjectId DatabaseReader::Id(std::uint64_t handle) {
  return handle ? m_fill.idFor(OdDbHandle(handle)) : OdDbObjectId();
}

OdCmColor DatabaseReader::Color(const CmColor& c) const {
  OdCmColor color;
  const unsigned method = c.rgb >> 24;
  if (m_version >= Version::R2004 && method >= 0xC0 && method <= 0xC8) {
    switch (method) {
      case 0xC0: color.setColorIndex(256); break;
      case 0xC1: color.setColorIndex(0); break;
      case 0xC2: color.setRGB(OdUInt8(c.rgb >> 16), OdUInt8(c.rgb >> 8), OdUInt8(c.rgb)); break;
      case 0xC3: color.setColorIndex(OdInt16(c.rgb & 0xFF)); break;
      case 0xC8: color.setColorIndex(257); break;
      default: color.setColorIndex(c.index); break;
    }
  } else {
    color.setColorIndex(c.index);
  }
  if (!c.name.empty() || !c.book.empty()) color.setNames(ToString(c.name), ToString(c.book));
  return color;
}

int DatabaseReader::Read() {
  struct Release {
    Version version;
    OdDb::DwgVersion kit;
    const char* magic;
  };
  static const Release releases[] = {
      {Version::R13, OdDb::kDHL_1012, "AC1012"},   {Version::R14, OdDb::kDHL_1014, "AC1014"},
      {Version::R2000, OdDb::kDHL_1015, "AC1015"}, {Version::R2004, OdDb::kDHL_1018, "AC1018"},
      {Version::R2007, OdDb::kDHL_1021, "AC1021"}, {Version::R2010, OdDb::kDHL_1024, "AC1024"},
      {Version::R2013, OdDb::kDHL_1027, "AC1027"}, {Version::R2018, OdDb::kDHL_1032, "AC1032"}};
  for (const Release& r : releases)
    if (r.version == m_version) m_fill.setVersion(r.kit, OdString(r.magic));
  FillHeader();
  int skipped = 0;
  m_added.reserve(m_file.Map().Locations().size());
  for (const ObjectLocation& loc : m_file.Map().Locations())
    if (!ReadRecord(loc)) ++skipped;
  Link();
  FillHeaderNames();
  return skipped;
}

bool DatabaseReader::ReadRecord(const ObjectLocation& loc) {
  ObjectRecord rec;
  if (!m_file.OpenObjectAt(loc.offset, rec) || rec.handle != loc.handle) {
    Kernel::Log().WriteLine("DWG: object %1 has a broken record and is left out", std::to_string(loc.handle));
    return false;
  }
  if (!rec.crcOk) {
    Kernel::Log().WriteLine("DWG: object %1 fails its checksum and is left out", std::to_string(loc.handle));
    ++m_checksumFailures;
    return false;
  }
  const std::string type = m_file.TypeName(rec.type);
  OdDbObjectPtr object;
  std::uint64_t owner = 0;
  if (m_file.IsEntityType(rec.type)) {
    EntityCommon common;
    if (ReadEntityCommon(rec, common)) {
      object = ReadEntity(rec, type, common);
      if (!object.isNull()) {
        ApplyEntityCommon(static_cast<OdDbEntity*>(object.get()), common, rec);
        const HeaderVariables& h = m_file.Header();
        owner = common.mode == 2 ? h.blockRecordModelSpace : common.mode == 1 ? h.blockRecordPaperSpace : common.owner;
        m_entityLinks[rec.handle] = {owner, common.prev, common.next, common.noLinks};
      }
    }
  } else {
    ObjectCommon common;
    if (ReadObjectCommon(rec, common)) {
      object = ReadObject(rec, type, common);
      owner = common.owner;
      if (!object.isNull()) object->setExtensionDictionary(Id(common.xdictionary));
    }
  }
  if (object.isNull()) {
    // Block begin and end markers carry nothing the database keeps.
    if (type == "BLOCK" || type == "ENDBLK") return true;
    Kernel::Log().WriteLine("DWG: object %1 (%2) does not decode and is left out", std::to_string(rec.handle),
                            type.empty() ? std::to_string(rec.type) : type);
    return false;
  }
  if (m_fill.add(object.get(), OdDbHandle(rec.handle), Id(owner)).isNull()) return false;
  m_added.insert(rec.handle);
  return true;
}

void DatabaseReader::ApplyEntityCommon(OdDbEntity* e, const EntityCommon& c, ObjectRecord& rec) {
  const HeaderVariables& h = m_file.Header();
  if (!rec.eed.empty()) {
    e->setXData(XDataChain(rec));
    if (auto* hatch = OdDbHatch::cast(e).get()) hatch->setBackgroundColorFromXData(e->xData());
    if (auto* leader = OdDbLeader::cast(e).get()) leader->setDimStyleOverridesFromXData(e->xData());
    if (auto* mtext = OdDbMText::cast(e).get()) mtext->setColumnsFromXData(e->xData());
  }
  if (c.xdictionary) e->setExtensionDictionary(Id(c.xdictionary));
  e->setLayer(Id(c.layer));
  std::uint64_t linetype = c.linetype;
  if (m_version <= Version::R14) {
    if (c.byLayerLinetype) linetype = h.ltypeByLayer;
  } else {
    switch (c.linetypeFlags) {
      case 0: linetype = h.ltypeByLayer; break;
      case 1: linetype = h.ltypeByBlock; break;
      case 2: linetype = h.ltypeContinuous; break;
      default: break;
    }
  }
  e->setLinetype(Id(linetype));
  e->setLinetypeScale(c.linetypeScale);
  e->setVisibility((c.invisibility & 1) ? OdDb::kInvisible : OdDb::kVisible);
  e->setLineWeight(ToLineWeight(m_version >= Version::R2000 ? LineweightFromIndex(c.lineweightIndex) : -1));
  if (c.material) e->setMaterial(Id(c.material));
  if (c.plotStyle) e->setPlotStyleName(Id(c.plotStyle));

  OdCmEntityColor color;
  if (c.color.isBookReference && c.colorBook) {
    // The colour of a colour-book entity lives in its DBCOLOR object.
    ObjectRecord book;
    ObjectCommon common;
    if (m_file.OpenObject(c.colorBook, book) && ReadObjectCommon(book, common)) {
      const CmColor cm = book.Data().CMC();
      if (book.Ok()) color = Color(cm).entityColor();
    }
  } else if (c.color.hasRgb && (c.color.rgb >> 24) == 0xC2 && !IsForegroundPair(c.color.index, c.color.rgb)) {
    color.setRGB(OdUInt8(c.color.rgb >> 16), OdUInt8(c.color.rgb >> 8), OdUInt8(c.color.rgb));
  } else {
    color.setColorIndex(c.color.index);
  }
  e->setColor(color);
  if (c.color.hasTransparency) {
    OdCmTransparency t;
    t.serializeIn(c.color.transparency);
    e->setTransparency(t);
  }
  // An MPOLYGON is drawn through its inner hatch, which keeps its fill colour and takes everything else.
  if (auto* polygon = OdDbMPolygon::cast(e).get(); polygon && !polygon->hatch().isNull()) {
    const OdDbHatchPtr hatch = polygon->hatch();
    const OdCmColor fill = hatch->color();
    hatch->setPropertiesFrom(e);
    hatch->setColor(fill);
  }
}

std::vector<std::uint64_t> DatabaseReader::OrderChildren(std::uint64_t parent, const ChildList& list) const {
  std::vector<std::uint64_t> order;
  std::unordered_set<std::uint64_t> seen;
  auto take = [&](std::uint64_t h) {
    if (!h || seen.count(h)) return false;
    const auto it = m_entityLinks.find(h);
    if (it == m_entityLinks.end() || it->second.owner != parent) return false;
    seen.insert(h);
    order.push_back(h);
    return true;
  };
  if (!list.owned.empty()) {
    for (std::uint64_t h : list.owned) take(h);
  } else if (list.first) {
    // Before R2004 a block lists its first and last entity; the entities chain to each other, or follow by
    // handle when they store no links.
    std::uint64_t h = list.first;
    const std::size_t limit = m_file.Map().Locations().size() + kChainLimitSlack;
    for (std::size_t steps = 0; h && steps < limit; ++steps) {
      const auto it = m_entityLinks.find(h);
      if (it == m_entityLinks.end()) break;
      take(h);
      if (h == list.last) break;
      h = it->second.noLinks ? h + 1 : it->second.next;
      if (seen.count(h)) break;
    }
  }
  return order;
}

void DatabaseReader::Link() {
  // Children that no list names (a broken chain) still belong to their owner, after the listed ones.
  // Each owner's children in handle order.
  std::vector<std::uint64_t> entities;
  entities.reserve(m_entityLinks.size());
  for (const auto& [h, links] : m_entityLinks) entities.push_back(h);
  std::sort(entities.begin(), entities.end());
  std::unordered_map<std::uint64_t, std::vector<std::uint64_t>> byOwner;
  for (std::uint64_t h : entities) byOwner[m_entityLinks[h].owner].push_back(h);

  auto attach = [&](std::uint64_t parent, const ChildList& list, auto&& append) {
    std::vector<std::uint64_t> order = OrderChildren(parent, list);
    std::unordered_set<std::uint64_t> listed(order.begin(), order.end());
    for (std::uint64_t h : byOwner[parent])
      if (!listed.count(h) && h != list.seqend) order.push_back(h);
    for (std::uint64_t h : order) append(Id(h));
  };

  for (const auto& [table, entries] : m_tableEntries) {
    OdDbSymbolTablePtr t = OdDbSymbolTable::cast(Id(table).openObject().get());
    if (t.isNull()) continue;
    for (std::uint64_t e : entries)
      if (m_added.count(e) && !t->has(Id(e))) t->add(Id(e));
  }
  for (const auto& [block, list] : m_blockContents) {
    OdDbBlockTableRecordPtr btr = OdDbBlockTableRecord::cast(Id(block).openObject().get());
    if (btr.isNull()) continue;
    attach(block, list, [&](const OdDbObjectId& id) { btr->appendEntityId(id); });
  }
  for (const auto& [insert, list] : m_insertAttributes) {
    OdDbBlockReferencePtr ref = OdDbBlockReference::cast(Id(insert).openObject().get());
    if (ref.isNull()) continue;
    attach(insert, list, [&](const OdDbObjectId& id) { ref->appendAttributeId(id); });
    if (m_added.count(list.seqend)) ref->setSeqendId(Id(list.seqend));
  }
  for (const auto& [polyline, list] : m_polylineVertices) {
    OdSmartPtr<OdDbPolylineBase> pl = OdDbPolylineBase::cast(Id(polyline).openObject().get());
    if (pl.isNull()) continue;
    attach(polyline, list, [&](const OdDbObjectId& id) { pl->appendVertexId(id); });
    if (m_added.count(list.seqend)) pl->setSeqendId(Id(list.seqend));
  }
  for (const auto& [dict, entries] : m_dictionaryEntries) {
    OdDbDictionaryPtr d = OdDbDictionary::cast(Id(dict).openObject().get());
    if (d.isNull()) continue;
    for (const auto& [name, h] : entries)
      if (m_added.count(h)) d->setAt(ToString(name), Id(h));
  }
  for (const auto& [block, layout] : m_blockLayouts) {
    OdDbBlockTableRecordPtr btr = OdDbBlockTableRecord::cast(Id(block).openObject().get());
    if (!btr.isNull() && m_added.count(layout)) btr->setLayoutId(Id(layout));
  }
  for (std::uint64_t h : m_sortentsTables) {
    OdSmartPtr<OdDbSortentsTable> table = OdDbSortentsTable::cast(Id(h).openObject().get());
    if (table.isNull()) continue;
    OdDbBlockTableRecordPtr btr = OdDbBlockTableRecord::cast(table->blockId().openObject().get());
    if (!btr.isNull()) btr->setSortentsTableId(Id(h));
  }
  // Before R2004 a layout stores no viewport list, and a sheet never opened since it was set up lists none
  // either: its viewports are then the viewport entities of its block, in order, as a DXF file gives them.
  for (std::uint64_t h : m_layouts) {
    OdSmartPtr<OdDbLayout> layout = OdDbLayout::cast(Id(h).openObject().get());
    if (layout.isNull() || layout->modelType()) continue;
    OdDbObjectIdArray viewports;
    layout->getViewportArray(viewports);
    if (!viewports.isEmpty()) continue;
    OdDbBlockTableRecordPtr btr = OdDbBlockTableRecord::cast(layout->getBlockTableRecordId().openObject().get());
    if (btr.isNull()) continue;
    for (const OdDbObjectId& e : btr->entityIds())
      if (!OdDbViewport::cast(e.openObject().get()).isNull()) viewports.append(e);
    layout->setViewportArray(viewports);
  }
  const HeaderVariables& hv = m_file.Header();
  if (m_added.count(hv.blockRecordModelSpace))
    m_fill.setStandardObject(OdDbDatabaseFiller::kModelSpace, Id(hv.blockRecordModelSpace));
  if (m_added.count(hv.blockRecordPaperSpace))
    m_fill.setStandardObject(OdDbDatabaseFiller::kPaperSpace, Id(hv.blockRecordPaperSpace));
  if (m_added.count(hv.dictNamedObjects))
    m_fill.setStandardObject(OdDbDatabaseFiller::kNamedObjectsDictionary, Id(hv.dictNamedObjects));
}

void DatabaseReader::FillHeader() {
  const HeaderVariables& h = m_file.Header();
  auto setInt = [&](const char* name, int code, int v) { m_fill.setSysVar(name, OdResBuf::newRb(code, OdInt16(v))); };
  auto setReal = [&](const char* name, int code, double v) { m_fill.setSysVar(name, OdResBuf::newRb(code, v)); };
  auto setPoint3 = [&](const char* name, int code, const Point3& p) {
    m_fill.setSysVar(name, OdResBuf::newRb(code, ToPoint(p)));
  };
  auto setPoint2 = [&](const char* name, int code, const Point2& p) {
    m_fill.setSysVar(name, OdResBuf::newRb(code, OdGePoint3d(p.x, p.y, 0.0)));
  };
  setInt("MEASUREMENT", 70, h.measurement);
  setReal("LTSCALE", 40, h.ltscale);
  setReal("CELTSCALE", 40, h.celtscale);
  setInt("PSLTSCALE", 70, h.psltscale);
  setInt("TILEMODE", 70, h.tilemode);
  setInt("INSUNITS", 70, h.insunits);
  setPoint3("INSBASE", 10, h.insbase);
  setPoint3("EXTMIN", 10, h.extmin);
  setPoint3("EXTMAX", 10, h.extmax);
  setPoint2("LIMMIN", 10, h.limmin);
  setPoint2("LIMMAX", 10, h.limmax);
  setPoint3("PINSBASE", 10, h.pinsbase);
  setPoint3("PEXTMIN", 10, h.pextmin);
  setPoint3("PEXTMAX", 10, h.pextmax);
  setPoint2("PLIMMIN", 10, h.plimmin);
  setPoint2("PLIMMAX", 10, h.plimmax);
  setReal("TEXTSIZE", 40, h.textsize);
  setReal("DIMSCALE", 40, h.dimscale);
  setReal("DIMTXT", 40, h.dimtxt);
  setReal("DIMASZ", 40, h.dimasz);
  setInt("PDMODE", 70, h.pdmode);
  setReal("PDSIZE", 40, h.pdsize);
  setReal("ANGBASE", 50, h.angbase);
  setInt("ANGDIR", 70, h.angdir);
  setInt("MIRRTEXT", 70, h.mirrtext);
  setInt("FILLMODE", 70, h.fillmode);
  setInt("ATTMODE", 70, h.attmode);
  setInt("LUNITS", 70, h.lunits);
  setInt("LUPREC", 70, h.luprec);
  setInt("AUNITS", 70, h.aunits);
  setInt("AUPREC", 70, h.auprec);
  setInt("CECOLOR", 62, h.cecolor.index);
  m_fill.setSysVar("DWGCODEPAGE", OdResBuf::newRb(3, OdString(CodePageOf(m_file.CodePage()).name)));
  if (m_version >= Version::R2000) {
    setInt("LWDISPLAY", 290, h.Lwdisplay());
    setInt("CELWEIGHT", 370, LineweightFromIndex(unsigned(h.CelweightIndex())));
  }
  auto handseed = OdResBuf::newRb(5);
  handseed->setHandle(h.handseed);
  m_fill.setSysVar("HANDSEED", handseed);
}

// Header variables that name a record are set once the records are in.
void DatabaseReader::FillHeaderNames() {
  const HeaderVariables& h = m_file.Header();
  auto setName = [&](const char* name, std::uint64_t handle) {
    if (!m_added.count(handle)) return;
    OdDbSymbolTableRecordPtr rec = OdDbSymbolTableRecord::cast(Id(handle).openObject().get());
    if (!rec.isNull())
      m_fill.setSysVar(name, OdResBuf::newRb(rec->isKindOf(OdDbLayerTableRecord::desc()) ? 8 : 7, rec->getName()));
  };
  setName("CLAYER", h.clayer);
  setName("TEXTSTYLE", h.textstyle);
  setName("DIMSTYLE", h.dimstyle);
  setName("CELTYPE", h.celtype);
}

OdString DatabaseReader::AppName(std::uint64_t handle) {
  auto it = m_appNames.find(handle);
  if (it != m_appNames.end()) return it->second;
  OdString name;
  ObjectRecord app;
  ObjectCommon common;
  if (m_file.OpenObject(handle, app) && ReadObjectCommon(app, common)) name = ToString(app.Data().T());
  m_appNames.emplace(handle, name);
  return name;
}

OdResBufPtr DatabaseReader::XDataChain(const ObjectRecord& rec) {
  OdResBufPtr head, tail;
  auto append = [&](const OdResBufPtr& rb) {
    if (head.isNull())
      head = rb;
    else
      tail->setNext(rb);
    tail = rb;
  };
  for (const ExtendedData& e : rec.eed) {
    const OdString app = AppName(e.application);
    if (app.isEmpty()) continue;
    append(OdResBuf::newRb(1001, app));
    const std::vector<std::uint8_t>& b = e.bytes;
    std::size_t i = 0;
    auto has = [&](std::size_t n) { return i + n <= b.size(); };
    auto u16 = [&](std::size_t at) { return std::uint32_t(b[at]) | (std::uint32_t(b[at + 1]) << 8); };
    auto rd = [&](std::size_t at) {
      double v;
      std::memcpy(&v, &b[at], 8);
      return std::isfinite(v) ? v : 0.0;
    };
    bool ok = true;
    while (ok && i < b.size()) {
      const int code = b[i++];
      switch (code) {
        case 0: { // a string
          if (m_version >= Version::R2007) {
            if (!(ok = has(2))) break;
            const std::size_t n = u16(i);
            i += 2;
            if (!(ok = has(2 * n))) break;
            std::u16string chars(n, u'\0');
            for (std::size_t k = 0; k < n; ++k) chars[k] = char16_t(u16(i + 2 * k));
            i += 2 * n;
            append(OdResBuf::newRb(1000, ToString(Utf16ToUtf8(chars))));
          } else {
            if (!(ok = has(3))) break;
            const std::size_t n = b[i];
            const int codePage = int(u16(i + 1));
            i += 3;
            if (!(ok = has(n))) break;
            append(OdResBuf::newRb(1000, ToString(DecodeCodePageText(&b[i], n, codePage))));
            i += n;
          }
          break;
        }
        case 2:
          if (!(ok = has(1))) break;
          append(OdResBuf::newRb(1002, OdString(b[i++] ? "}" : "{")));
          break;
        case 3:
        case 5: {
          if (!(ok = has(8))) break;
          // Eight bytes, the most significant first.
          std::uint64_t h = 0;
          for (std::size_t k = 0; k < 8; ++k) h = (h << 8) | b[i + k];
          i += 8;
          auto rb = OdResBuf::newRb(1000 + code);
          rb->setHandle(h);
          append(rb);
          break;
        }
        case 4:
          if (!(ok = has(1)) || !(ok = has(1 + std::size_t(b[i])))) break;
          i += 1 + std::size_t(b[i]);
          append(OdResBuf::newRb(1004));
          break;
        case 10:
        case 11:
        case 12:
        case 13:
          if (!(ok = has(24))) break;
          append(OdResBuf::newRb(1000 + code, OdGePoint3d(rd(i), rd(i + 8), rd(i + 16))));
          i += 24;
          break;
        case 40:
        case 41:
        case 42:
          if (!(ok = has(8))) break;
          append(OdResBuf::newRb(1000 + code, rd(i)));
          i += 8;
          break;
        case 70:
          if (!(ok = has(2))) break;
          append(OdResBuf::newRb(1070, OdInt16(u16(i))));
          i += 2;
          break;
        case 71:
          if (!(ok = has(4))) break;
          append(OdResBuf::newRb(1071, OdInt32(u16(i) | (u16(i + 2) << 16))));
          i += 4;
          break;
        default: ok = false; break;
      }
    }
  }
  return head;
}

} // namespace Dwg
