#include "DbFill.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "DbBlockReference.h"
#include "DbCurves.h"
#include "DbDimension.h"
#include "DbDictionary.h"
#include "DbEntities.h"
#include "DbLayout.h"
#include "DbMlineStyle.h"
#include "DbText.h"
#include "Kernel/Font.h"
#include "Kernel/Log.h"

OdDbDatabaseFiller::OdDbDatabaseFiller(OdDbDatabase* db) : m_db(db) {}

void OdDbDatabaseFiller::addDamageNote(const std::string& note) {
  std::vector<std::string>& notes = m_db->m_damageNotes;
  if (std::find(notes.begin(), notes.end(), note) == notes.end()) notes.push_back(note);
}

void OdDbDatabaseFiller::setFilename(const OdString& path) {
  OdString p = path;
  p.replace(L"\\", L"/");
  m_db->m_filename = p;
}

void OdDbDatabaseFiller::setVersion(OdDb::DwgVersion version, const OdString& versionString) {
  m_db->m_version = version;
  m_db->m_versionString = versionString;
}

void OdDbDatabaseFiller::reserveObjects(size_t count) {
  // A hint from a file size: capped so that a small hostile file cannot ask for much.
  m_db->m_handles.reserve(std::min<size_t>(count, size_t(1) << 24));
}

OdDbObjectId OdDbDatabaseFiller::idFor(OdDbHandle handle) { return OdDbObjectId(m_db->stubFor(handle, true)); }

void OdDbDatabaseFiller::setHandseed(OdDbHandle seed) {
  // A seed past 2^62 is not a handle a drawing can hold: ignored rather than exhausting the handle space.
  if (seed.value() > m_db->m_nextHandle && seed.value() < (OdUInt64(1) << 62)) m_db->m_nextHandle = seed.value();
  // Handles are numbered from 1 in the order objects were made: below the seed, an array indexed by handle
  // holds them with no hashing and in file order. A file cannot hold more objects than bytes / 8, so a seed out
  // of proportion to the file (a hostile one) gets no larger table than that.
  const OdUInt64 bound = std::max<OdUInt64>(OdUInt64(1) << 16, m_sourceSize / 8);
  m_db->m_handles.reserveDense(static_cast<size_t>(std::min<OdUInt64>(seed.value(), bound)));
}

namespace {

// The source is read ahead and let go in steps of one huge page, at addresses aligned to it, so that each step
// read ahead can be one huge page of memory.
constexpr size_t kSourceStep = size_t(2) << 20;

size_t SystemPage() {
  static const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
  return page;
}

} // namespace

void OdDbDatabaseFiller::setSource(const OdUInt8* data, size_t size, int mappedFrom) {
  m_source = data;
  m_sourceSize = size;
  m_maxEntities = (kMemoryFloor + kMemoryPerByte * std::uint64_t(size)) / kEntityBytes;
  m_sourceFile = mappedFrom;
  m_released = 0;
  // The first offset whose address is aligned to a step.
  const auto address = reinterpret_cast<std::uintptr_t>(data);
  m_readAhead = static_cast<size_t>(((address + kSourceStep - 1) & ~std::uintptr_t(kSourceStep - 1)) - address);
}

void OdDbDatabaseFiller::releaseSourceBefore(const OdUInt8* position) {
  if (m_sourceFile < 0 || position < m_source || position > m_source + m_sourceSize) return;
  const size_t at = static_cast<size_t>(position - m_source);
  const size_t page = SystemPage();
  auto* base = const_cast<OdUInt8*>(m_source);
  // Behind: the file's mapping again, with no page in memory. Pages of the file's mapping would do with being
  // dropped, but pages read ahead would then read as zeros.
  const size_t upTo = at / page * page;
  if (upTo >= m_released + kSourceStep) {
    void* back = ::mmap(base + m_released, upTo - m_released, PROT_READ, MAP_PRIVATE | MAP_FIXED, m_sourceFile,
                        static_cast<off_t>(m_released));
    if (back == MAP_FAILED) ::madvise(base + m_released, upTo - m_released, MADV_DONTNEED);
    m_released = upTo;
  }
  // Ahead: from the current step on (bytes the reader has passed are not read again), two steps ahead.
  if (m_readAhead < at) m_readAhead += (at - m_readAhead + kSourceStep - 1) / kSourceStep * kSourceStep;
  if (m_readAhead < at + kSourceStep) readSourceAhead(m_readAhead, at + 2 * kSourceStep);
}

void OdDbDatabaseFiller::readSourceAhead(size_t from, size_t upTo) {
  // Whole steps only: the part of the file after the last one stays the file's mapping. Memory that is not a whole
  // step cannot be a huge page, and each of its 4 KiB pages would be a fault of its own, where the mapping brings
  // in several pages of the file at each fault.
  const size_t end = m_sourceSize;
  auto* base = const_cast<OdUInt8*>(m_source);
  while (from < upTo && from < end) {
    if (end - from < kSourceStep) {
      m_readAhead = m_sourceSize;
      return;
    }
    const size_t n = kSourceStep;
    void* mem = ::mmap(base + from, n, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
    bool whole = mem != MAP_FAILED;
    if (whole) {
#ifdef MADV_HUGEPAGE
      ::madvise(mem, n, MADV_HUGEPAGE);
#endif
      size_t got = 0;
      while (got < n) {
        const ssize_t r = ::pread(m_sourceFile, base + from + got, n - got, static_cast<off_t>(from + got));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        got += static_cast<size_t>(r);
      }
      whole = got == n;
    }
    if (!whole) {
      // The file could not be read there (it may have changed since it was mapped): its mapping again, and no
      // more reading ahead.
      ::mmap(base + from, n, PROT_READ, MAP_PRIVATE | MAP_FIXED, m_sourceFile, static_cast<off_t>(from));
      m_readAhead = m_sourceSize;
      return;
    }
    ::mprotect(mem, n, PROT_READ);
    from += n;
    m_readAhead = from;
  }
}

namespace {

std::uint64_t Length(const OdString& text) { return std::uint64_t(std::max(text.getLength(), 0)); }
std::uint64_t Length(const OdDbMTextPtr& mtext) { return mtext.isNull() ? 0 : Length(mtext->contents()); }

// The parts an object holds past its first (see numPartsHeld): points, or a text's characters (an attribute of
// several lines keeps them in an MTEXT of its own as well).
std::uint64_t PartsHeld(const OdDbObject& object) {
  std::uint64_t parts = 0;
  if (const auto* spline = dynamic_cast<const OdDbSpline*>(&object))
    parts = std::uint64_t(spline->numControlPoints()) + std::uint64_t(spline->numFitPoints());
  else if (const auto* polyline = dynamic_cast<const OdDbPolyline*>(&object))
    parts = polyline->numVerts();
  else if (const auto* mtext = dynamic_cast<const OdDbMText*>(&object))
    parts = Length(mtext->contents());
  else if (const auto* attribute = dynamic_cast<const OdDbAttribute*>(&object))
    parts = Length(attribute->textString()) + Length(attribute->getMTextAttribute());
  else if (const auto* definition = dynamic_cast<const OdDbAttributeDefinition*>(&object))
    parts = Length(definition->textString()) + Length(definition->getMTextAttributeDefinition());
  else if (const auto* text = dynamic_cast<const OdDbText*>(&object))
    parts = Length(text->textString());
  return parts > 0 ? parts - 1 : 0;
}

// Entities whose translation looks fonts up. A guess that leaves out rarer ones only costs their drawings the wait.
bool ShowsText(const OdDbObject& object) {
  return object.isKindOf(OdDbText::desc()) || object.isKindOf(OdDbMText::desc()) ||
         object.isKindOf(OdDbDimension::desc()) || object.isKindOf(OdDbMLeader::desc()) ||
         object.isKindOf(OdDbTable::desc());
}

} // namespace

OdDbObjectId OdDbDatabaseFiller::add(OdDbObject* object, OdDbHandle handle, const OdDbObjectId& owner) {
  if (!object || object->isDBRO()) return OdDbObjectId();
  if (object->isKindOf(OdDbEntity::desc()) && ++m_entities > m_maxEntities) {
    if (m_db->m_entitiesLeftOutForMemory++ == 0)
      Kernel::Log().WriteLine("Drawing kit: more than %1 entities in a file of %2 bytes; the rest are left out",
                              std::to_string(m_maxEntities), std::to_string(m_sourceSize));
    return OdDbObjectId();
  }
  if (m_listFontsAtText && ShowsText(*object)) {
    m_listFontsAtText = false;
    Kernel::FontCache::PrepareInBackground();
  }
  const bool automatic = handle.isNull();
  OdDbHandle h = automatic ? OdDbHandle(m_db->m_nextHandle) : handle;
  OdDbStub* stub = m_db->stubFor(h, true);
  if (stub->object && !automatic && stub->autoHandle) {
    // The kit took this handle for an object of its own before the file's object came: the kit's object moves.
    m_db->m_handles.erase(h.value());
    stub->handle = OdDbHandle(m_db->m_nextHandle);
    m_db->m_handles.insert(stub->handle.value(), stub);
    ++m_db->m_nextHandle;
    stub = m_db->stubFor(h, true);
  }
  if (stub->object) {
    Kernel::Log().WriteLine("Drawing kit: handle %1 is used twice; the second %2 is left out",
                            std::to_string(h.value()), object->isA()->name().toUtf8());
    return OdDbObjectId();
  }
  m_db->bindObject(stub, object);
  stub->autoHandle = automatic;
  object->setOwnerId(owner);
  m_db->m_partsHeld += PartsHeld(*object);
  return OdDbObjectId(stub);
}

OdDbObjectId* OdDbDatabaseFiller::slot(StandardObject which) const {
  switch (which) {
    case kBlockTable: return &m_db->m_blockTable;
    case kLayerTable: return &m_db->m_layerTable;
    case kTextStyleTable: return &m_db->m_textStyleTable;
    case kLinetypeTable: return &m_db->m_linetypeTable;
    case kViewTable: return &m_db->m_viewTable;
    case kViewportTable: return &m_db->m_viewportTable;
    case kDimStyleTable: return &m_db->m_dimStyleTable;
    case kRegAppTable: return &m_db->m_regAppTable;
    case kUCSTable: return &m_db->m_ucsTable;
    case kNamedObjectsDictionary: return &m_db->m_namedObjects;
    case kModelSpace: return &m_db->m_modelSpace;
    case kPaperSpace: return &m_db->m_paperSpace;
    case kStandardObjectCount: break;
  }
  return nullptr;
}

void OdDbDatabaseFiller::setStandardObject(StandardObject which, const OdDbObjectId& id) {
  if (OdDbObjectId* p = slot(which)) *p = id;
}

OdDbObjectId OdDbDatabaseFiller::standardObject(StandardObject which) const {
  OdDbObjectId* p = slot(which);
  return p ? *p : OdDbObjectId();
}

OdDbObjectId OdDbDatabaseFiller::findRecord(StandardObject table, const OdString& name) const {
  OdDbObjectPtr obj = standardObject(table).openObject();
  if (obj.isNull() || !obj->isKindOf(OdDbSymbolTable::desc())) return OdDbObjectId();
  return static_cast<OdDbSymbolTable*>(obj.get())->getAt(name);
}

OdDbObjectId OdDbDatabaseFiller::ensureTable(StandardObject which, OdRxClass* cls) {
  OdDbObjectId id = standardObject(which);
  OdDbObjectPtr obj = id.openObject();
  if (!obj.isNull() && obj->isKindOf(cls)) return id;
  OdRxObjectPtr created = cls->create();
  id = add(static_cast<OdDbObject*>(created.get()));
  setStandardObject(which, id);
  return id;
}

OdDbObjectId OdDbDatabaseFiller::ensureRecord(StandardObject table, const OdString& name,
                                              const OdDbSymbolTableRecordPtr& record) {
  OdDbObjectId existing = findRecord(table, name);
  if (!existing.isNull()) return existing;
  OdDbObjectId tableId = standardObject(table);
  OdDbObjectPtr tableObj = tableId.openObject();
  if (tableObj.isNull()) return OdDbObjectId();
  record->setName(name);
  OdDbObjectId id = add(record.get(), OdDbHandle(), tableId);
  static_cast<OdDbSymbolTable*>(tableObj.get())->add(id);
  return id;
}

OdDbObjectId OdDbDatabaseFiller::layerIdFor(const OdString& name) {
  ensureTable(kLayerTable, OdDbLayerTable::desc());
  OdString n = name.isEmpty() ? OdString("0") : name;
  OdDbObjectId id = findRecord(kLayerTable, n);
  if (!id.isNull()) return id;
  OdSmartPtr<OdDbLayerTableRecord> layer = OdDbLayerTableRecord::createObject();
  OdCmColor white;
  white.setColorIndex(7);
  layer->setColor(white);
  layer->setLinetypeObjectId(m_db->m_ltContinuous);
  return ensureRecord(kLayerTable, n, layer);
}

void OdDbDatabaseFiller::finish() {
  // What the kit makes itself is never refused.
  m_maxEntities = ~std::uint64_t(0);
  if (const std::uint64_t leftOut = m_db->m_entitiesLeftOutForMemory)
    addDamageNote("the drawing holds more entities than a file of its size may bring into memory: the reader kept " +
                  std::to_string(m_entities - leftOut) + " and left out the " + std::to_string(leftOut) +
                  " after them");
  ensureStandardRecords();
  OdDbObjectId nod = standardObject(kNamedObjectsDictionary);
  OdDbObjectPtr nodObj = nod.openObject();
  if (nodObj.isNull() || !nodObj->isKindOf(OdDbDictionary::desc())) {
    OdDbDictionaryPtr created = OdDbDictionary::createObject();
    nod = add(created.get());
    setStandardObject(kNamedObjectsDictionary, nod);
  }
  m_db->getLayoutDictionaryId(true);
  m_db->getGroupDictionaryId(true);
  OdDbDictionaryPtr mlStyles = OdDbDictionaryPtr(m_db->getMLStyleDictionaryId(true).openObject());
  if (!mlStyles.isNull() && !mlStyles->has("Standard")) {
    OdSmartPtr<OdDbMlineStyle> style = OdDbMlineStyle::createObject();
    style->setName("Standard");
    style->addElement(0.5, OdCmColor(OdCmEntityColor(OdCmEntityColor::kByLayer)), m_db->m_ltByLayer);
    style->addElement(-0.5, OdCmColor(OdCmEntityColor(OdCmEntityColor::kByLayer)), m_db->m_ltByLayer);
    mlStyles->setAt("Standard", add(style.get(), OdDbHandle(), mlStyles->objectId()));
  }
  ensureLayouts();
  repairEntities();
}

void OdDbDatabaseFiller::ensureStandardRecords() {
  ensureTable(kBlockTable, OdDbBlockTable::desc());
  ensureTable(kLayerTable, OdDbLayerTable::desc());
  ensureTable(kTextStyleTable, OdDbTextStyleTable::desc());
  ensureTable(kLinetypeTable, OdDbLinetypeTable::desc());
  ensureTable(kViewTable, OdDbViewTable::desc());
  ensureTable(kViewportTable, OdDbViewportTable::desc());
  ensureTable(kDimStyleTable, OdDbDimStyleTable::desc());
  ensureTable(kRegAppTable, OdDbRegAppTable::desc());
  ensureTable(kUCSTable, OdDbUCSTable::desc());

  m_db->m_ltByBlock = ensureRecord(kLinetypeTable, "ByBlock", OdDbLinetypeTableRecord::createObject());
  m_db->m_ltByLayer = ensureRecord(kLinetypeTable, "ByLayer", OdDbLinetypeTableRecord::createObject());
  {
    OdSmartPtr<OdDbLinetypeTableRecord> cont = OdDbLinetypeTableRecord::createObject();
    cont->setComments("Solid line");
    m_db->m_ltContinuous = ensureRecord(kLinetypeTable, "Continuous", cont);
  }
  {
    OdSmartPtr<OdDbLayerTableRecord> zero = OdDbLayerTableRecord::createObject();
    OdCmColor white;
    white.setColorIndex(7);
    zero->setColor(white);
    zero->setLinetypeObjectId(m_db->m_ltContinuous);
    m_db->m_layerZero = ensureRecord(kLayerTable, "0", zero);
  }
  {
    OdSmartPtr<OdDbTextStyleTableRecord> standard = OdDbTextStyleTableRecord::createObject();
    standard->setFileName("txt");
    m_db->m_textStyleStandard = ensureRecord(kTextStyleTable, "Standard", standard);
  }
  m_db->m_dimStyleStandard = ensureRecord(kDimStyleTable, "Standard", OdDbDimStyleTableRecord::createObject());
  ensureRecord(kRegAppTable, "ACAD", OdDbRegAppTableRecord::createObject());

  OdDbObjectId model = standardObject(kModelSpace);
  if (model.openObject().isNull()) model = findRecord(kBlockTable, "*Model_Space");
  if (model.isNull()) model = ensureRecord(kBlockTable, "*Model_Space", OdDbBlockTableRecord::createObject());
  setStandardObject(kModelSpace, model);
  OdDbObjectId paper = standardObject(kPaperSpace);
  if (paper.openObject().isNull()) paper = findRecord(kBlockTable, "*Paper_Space");
  if (paper.isNull()) paper = ensureRecord(kBlockTable, "*Paper_Space", OdDbBlockTableRecord::createObject());
  setStandardObject(kPaperSpace, paper);
}

void OdDbDatabaseFiller::ensureLayouts() {
  OdDbObjectId dictId = m_db->getLayoutDictionaryId(true);
  OdDbDictionaryPtr dict = OdDbDictionaryPtr(dictId.openObject());
  if (dict.isNull()) return;

  // Link every block to its layout as the layouts name them.
  for (auto it = dict->newIterator(); !it->done(); it->next()) {
    OdDbObjectPtr obj = it->getObject();
    if (obj.isNull() || !obj->isKindOf(OdDbLayout::desc())) continue;
    auto* layout = static_cast<OdDbLayout*>(obj.get());
    OdDbObjectPtr block = layout->getBlockTableRecordId().openObject();
    if (block.isNull() || !block->isKindOf(OdDbBlockTableRecord::desc())) continue;
    auto* btr = static_cast<OdDbBlockTableRecord*>(block.get());
    if (btr->getLayoutId().isNull() || btr->getLayoutId().openObject().isNull()) btr->setLayoutId(obj->objectId());
  }

  auto makeLayout = [&](const OdDbObjectId& blockId, const OdString& name, bool model, int tab) {
    OdDbObjectPtr block = blockId.openObject();
    if (block.isNull() || !block->isKindOf(OdDbBlockTableRecord::desc())) return;
    auto* btr = static_cast<OdDbBlockTableRecord*>(block.get());
    OdDbObjectPtr existing = btr->getLayoutId().openObject();
    if (!existing.isNull() && existing->isKindOf(OdDbLayout::desc())) return;
    OdString unique = name;
    for (int n = 2; dict->has(unique) && n < 10000; ++n) unique = name + OdString(std::to_string(n));
    OdSmartPtr<OdDbLayout> layout = OdDbLayout::createObject();
    layout->setLayoutName(unique);
    layout->setModelType(model);
    layout->setTabOrder(tab);
    layout->setBlockTableRecordId(blockId);
    // A sheet made for a file that has none still shows the viewports its block holds; the first shows the sheet.
    if (!model) {
      OdDbObjectIdArray viewports;
      for (const OdDbObjectId& e : btr->entityIds()) {
        OdDbObjectPtr obj = e.openObject();
        if (!obj.isNull() && obj->isKindOf(OdDbViewport::desc())) viewports.append(e);
      }
      layout->setViewportArray(viewports);
    }
    // A sheet of a file that keeps paper space without plot settings (R12): its paper limits, in inches unless
    // the drawing measures in millimetres, with the limits' lower corner at the sheet's; else a new sheet, ISO A4
    // landscape in millimetres with the margins a new layout gets.
    const OdGePoint2d low = m_db->getPLIMMIN(), high = m_db->getPLIMMAX();
    const double perUnit = m_db->getMEASUREMENT() == 1 ? 1.0 : 25.4;
    const double width = (high.x - low.x) * perUnit, height = (high.y - low.y) * perUnit;
    if (!model && width > 1e-6 && height > 1e-6 && width < 1e6 && height < 1e6) {
      layout->setPlotPaperSize(width, height);
      layout->setPlotOrigin(-low.x * perUnit, -low.y * perUnit);
      layout->setPlotPaperUnits(perUnit == 1.0 ? OdDbPlotSettings::kMillimeters : OdDbPlotSettings::kInches);
    } else {
      layout->setPlotPaperSize(297.0, 210.0);
      layout->setPlotPaperMargins(7.5, 20.0, 7.5, 20.0);
      layout->setPlotPaperUnits(OdDbPlotSettings::kMillimeters);
    }
    OdDbObjectId id = add(layout.get(), OdDbHandle(), dictId);
    dict->setAt(unique, id);
    btr->setLayoutId(id);
  };
  makeLayout(m_db->m_modelSpace, "Model", true, 0);
  makeLayout(m_db->m_paperSpace, "Layout1", false, 1);
}

void OdDbDatabaseFiller::repairEntities() {
  OdDbObjectId zero = m_db->m_layerZero, byLayer = m_db->m_ltByLayer, standard = m_db->m_textStyleStandard;
  // Looked at through the stub, not opened: opening counts a reference on the shared record twice per check.
  auto isKind = [](const OdDbObjectId& id, OdRxClass* cls) {
    const OdDbStub* s = id.stub();
    const OdDbObject* obj = s ? s->object : nullptr;
    return obj && !obj->isErased() && obj->isKindOf(cls);
  };
  // This pass comes after the whole file was read, so the objects are out of the cache: the ones a few steps
  // ahead are fetched while the current one is checked.
  constexpr size_t kAhead = 12;
  auto ahead = m_db->m_stubs.begin();
  for (size_t n = 0; n < kAhead && ahead != m_db->m_stubs.end(); ++n) ++ahead;
  for (auto& stub : m_db->m_stubs) {
    if (ahead != m_db->m_stubs.end()) {
      if (const OdDbObject* next = ahead->object) {
        __builtin_prefetch(next);
        __builtin_prefetch(reinterpret_cast<const char*>(next) + 64);
      }
      ++ahead;
    }
    OdDbObject* obj = stub.object;
    if (!obj) continue;
    if (obj->isKindOf(OdDbEntity::desc())) {
      auto* ent = static_cast<OdDbEntity*>(obj);
      if (!isKind(ent->layerId(), OdDbLayerTableRecord::desc())) ent->setLayer(zero);
      if (!isKind(ent->linetypeId(), OdDbLinetypeTableRecord::desc())) ent->setLinetype(byLayer);
      if (obj->isKindOf(OdDbText::desc())) {
        auto* text = static_cast<OdDbText*>(obj);
        if (!isKind(text->textStyle(), OdDbTextStyleTableRecord::desc())) text->setTextStyle(standard);
      } else if (obj->isKindOf(OdDbMText::desc())) {
        auto* text = static_cast<OdDbMText*>(obj);
        if (!isKind(text->textStyle(), OdDbTextStyleTableRecord::desc())) text->setTextStyle(standard);
      }
    } else if (obj->isKindOf(OdDbLayerTableRecord::desc())) {
      auto* layer = static_cast<OdDbLayerTableRecord*>(obj);
      if (!isKind(layer->linetypeObjectId(), OdDbLinetypeTableRecord::desc()))
        layer->setLinetypeObjectId(m_db->m_ltContinuous);
    }
  }
}
