/*
 * Keeps the records of symbol tables findable by name, and implements block contents, layer
 * overrides, linetype dashes, dimension variables and text style fonts. Adding a record stores
 * only its id and position; names are read at the next look-up, which brings a case-folded index
 * up to date and sets aside records that do not open yet. Renaming an indexed record discards the
 * index. The look-ups are const but still update this index.
 */
#include "DbSymbolTable.h"

#include "DbDatabase.h"
#include "DbEntity.h"
#include "DbHostAppServices.h"
#include "DbSortentsTable.h"

OdDbSymbolTableIterator::OdDbSymbolTableIterator(const OdDbObjectIdArray& ids, bool atBeginning, bool skipDeleted)
    : m_it(ids, atBeginning, skipDeleted) {}
bool OdDbSymbolTableIterator::done() const { return m_it.done(); }
void OdDbSymbolTableIterator::step(bool forward, bool skipDeleted) { m_it.step(forward, skipDeleted); }
void OdDbSymbolTableIterator::start(bool atBeginning, bool skipDeleted) { m_it.start(atBeginning, skipDeleted); }
OdDbObjectId OdDbSymbolTableIterator::getRecordId() const { return m_it.objectId(); }
bool OdDbSymbolTableIterator::seek(const OdDbObjectId& id) { return m_it.seek(id); }

// A record that does not open, or an object that is no symbol table record, gives null rather than
// an error.
OdDbSymbolTableRecordPtr OdDbSymbolTableIterator::getRecord(OdDb::OpenMode mode, bool openErased) const {
  OdDbObjectPtr obj = m_it.objectId().openObject(mode, openErased);
  if (obj.isNull() || !obj->isKindOf(OdDbSymbolTableRecord::desc())) return OdDbSymbolTableRecordPtr();
  return OdDbSymbolTableRecordPtr(static_cast<OdDbSymbolTableRecord*>(obj.get()));
}

namespace {

std::wstring Folded(const OdString& name) {
  OdString folded = name;
  folded.makeLower(); // the folding iCompare uses
  return folded.str();
}

// The returned pointer is borrowed from `holder`, so the caller must keep the holder alive for as
// long as it uses the record.
const OdDbSymbolTableRecord* OpenRecord(const OdDbObjectId& id, OdDbObjectPtr& holder, bool openErased) {
  holder = id.openObject(OdDb::kForRead, openErased);
  if (holder.isNull() || !holder->isKindOf(OdDbSymbolTableRecord::desc())) return nullptr;
  return static_cast<const OdDbSymbolTableRecord*>(holder.get());
}

} // namespace

void OdDbSymbolTableRecord::setName(const OdString& name) {
  m_name = name;
  // A record outside a table has no index to correct.
  if (ownerId().isNull()) return;
  // The owner is opened even when erased, since its index must follow the new name all the same.
  OdDbObjectPtr owner = ownerId().openObject(OdDb::kForRead, true);
  if (!owner.isNull() && owner->isKindOf(OdDbSymbolTable::desc()))
    static_cast<OdDbSymbolTable*>(owner.get())->recordRenamed(objectId());
}

void OdDbSymbolTable::recordRenamed(const OdDbObjectId& recordId) {
  const auto found = m_positions.find(recordId.stub());
  // A record at or beyond m_indexed has not had its name read yet, so the index will pick up the
  // new name when it gets there.
  if (found == m_positions.end() || found->second >= m_indexed) return;
  // Rare (names are set before a record joins its table): the index is made again at the next look-up.
  m_names.clear();
  // The three are reset together: with m_indexed at 0 every record is visited again, and positions
  // left in m_pending would be entered twice.
  m_pending.clear();
  m_indexed = 0;
}

// Of several records with one name, the index holds the lowest position. Records can arrive out of
// order: if position 5 took the name while position 2 was still pending, 2 replaces it once it
// opens.
void OdDbSymbolTable::IndexAt(unsigned position, const OdDbSymbolTableRecord& record) const {
  auto [it, added] = m_names.emplace(Folded(record.getName()), position);
  if (!added && position < it->second) it->second = position;
}

// Erased records are indexed too, because getAt decides at look-up whether they count. m_indexed
// moves past records that do not open, and m_pending remembers those for another try; null ids are
// dropped.
void OdDbSymbolTable::IndexNewRecords() const {
  for (; m_indexed < m_records.length(); ++m_indexed) {
    OdDbObjectPtr holder;
    if (const OdDbSymbolTableRecord* record = OpenRecord(m_records[m_indexed], holder, true))
      IndexAt(m_indexed, *record);
    else if (!m_records[m_indexed].isNull())
      m_pending.push_back(m_indexed);
  }
}

// Tries the set-aside records again and keeps those that still do not open.
void OdDbSymbolTable::IndexPending() const {
  std::vector<unsigned> still;
  for (unsigned position : m_pending) {
    OdDbObjectPtr holder;
    if (const OdDbSymbolTableRecord* record = OpenRecord(m_records[position], holder, true))
      IndexAt(position, *record);
    else
      still.push_back(position);
  }
  m_pending.swap(still);
}

// Compares names directly from position `from` on, and here erased records count only if
// `getErased` is set.
OdDbObjectId OdDbSymbolTable::FindByScan(const OdString& name, unsigned from, bool getErased) const {
  for (unsigned i = from; i < m_records.length(); ++i) {
    OdDbObjectPtr holder;
    const OdDbSymbolTableRecord* record = OpenRecord(m_records[i], holder, getErased);
    if (record && record->getName().iCompare(name) == 0) return m_records[i];
  }
  return OdDbObjectId();
}

// The order matters: new records are indexed first, and pending ones are tried again only when the
// name is not found, so a successful look-up does not pay for reopening them.
OdDbObjectId OdDbSymbolTable::getAt(const OdString& name, bool getErased) const {
  IndexNewRecords();
  const std::wstring key = Folded(name);
  auto found = m_names.find(key);
  if (found == m_names.end() && !m_pending.empty()) {
    IndexPending();
    found = m_names.find(key);
  }
  if (found == m_names.end()) return OdDbObjectId();
  const OdDbObjectId id = m_records[found->second];
  // The index does not tell erased records from live ones, so the record is opened with the
  // caller's choice before its id is returned.
  if (!id.openObject(OdDb::kForRead, getErased).isNull()) return id;
  // The first record of the name is erased: a later one of the same name may be the answer.
  return FindByScan(name, found->second + 1, getErased);
}

OdDbObjectPtr OdDbSymbolTable::getAt(const OdString& name, OdDb::OpenMode mode, bool getErased) const {
  return getAt(name, getErased).openObject(mode, getErased);
}

OdDbSymbolTableIteratorPtr OdDbSymbolTable::newIterator(bool atBeginning, bool skipDeleted) const {
  return OdDbSymbolTableIteratorPtr(new OdDbSymbolTableIterator(m_records, atBeginning, skipDeleted), kOdRxObjAttach);
}

OdDbObjectId OdDbSymbolTable::add(const OdDbObjectId& recordId) {
  if (recordId.isNull()) return recordId;
  // The position is noted before the append, when the length still equals the index that the
  // record is about to get. An id already in the table is returned with nothing changed.
  if (!m_positions.emplace(recordId.stub(), static_cast<unsigned>(m_records.length())).second) return recordId;
  m_records.append(recordId);
  // A record that cannot be opened now stays listed, but its owner is not set here.
  if (OdDbObjectPtr rec = recordId.openObject()) rec->setOwnerId(objectId());
  return recordId;
}

OdDbObjectIteratorPtr OdDbBlockTableRecord::newIterator(bool atBeginning, bool skipDeleted, bool) const {
  return OdDbObjectIteratorPtr(new OdDbObjectIterator(m_entities, atBeginning, skipDeleted), kOdRxObjAttach);
}

// A new entity enters the database with this block as its owner; one that already has an id keeps
// it.
OdDbObjectId OdDbBlockTableRecord::appendOdDbEntity(OdDbEntity* entity) {
  if (!entity) return OdDbObjectId();
  OdDbObjectId id = entity->objectId();
  if (id.isNull()) {
    OdDbDatabase* db = database();
    if (!db) throw OdError(eNotApplicable, OdString("Block is not in a database"));
    id = db->addOdDbObject(entity, objectId());
  }
  // Needed for an entity that came with an id, which did not pass through addOdDbObject above.
  entity->setOwnerId(objectId());
  m_entities.append(id);
  return id;
}

OdDbSortentsTablePtr OdDbBlockTableRecord::getSortentsTable(bool createIfNotFound) {
  OdDbObjectPtr obj = m_sortents.openObject();
  if (!obj.isNull() && obj->isKindOf(OdDbSortentsTable::desc()))
    return OdDbSortentsTablePtr(static_cast<OdDbSortentsTable*>(obj.get()));
  // A block outside a database gets null even when creation is asked for, as there is nowhere to
  // add the table.
  if (!createIfNotFound || !database()) return OdDbSortentsTablePtr();
  OdDbSortentsTablePtr table = OdDbSortentsTable::createObject();
  table->setBlockId(objectId());
  // The id is kept so that the next call finds this table instead of making another.
  m_sortents = database()->addOdDbObject(table, objectId());
  return table;
}

// Joins the extents of the entities that can give valid ones and passes over the rest, so one
// entity without extents does not spoil the result.
OdResult OdDbBlockTableRecord::getGeomExtents(OdGeExtents3d& extents) const {
  OdGeExtents3d all;
  bool any = false;
  for (const OdDbObjectId& id : m_entities) {
    OdDbObjectPtr obj = id.openObject();
    if (obj.isNull() || !obj->isKindOf(OdDbEntity::desc())) continue;
    OdGeExtents3d e;
    if (static_cast<OdDbEntity*>(obj.get())->getGeomExtents(e) == eOk && e.isValidExtents()) {
      all.addExt(e);
      any = true;
    }
  }
  // Written on failure as well: the caller's earlier value is replaced by extents to which nothing
  // was added.
  extents = all;
  return any ? eOk : eInvalidExtents;
}

bool OdDbBlockTableRecord::isModelSpace() const { return getName().iCompare("*Model_Space") == 0; }
// Compares just the first 12 characters, the length of "*Paper_Space", so that numbered names such
// as "*Paper_Space0" count too.
bool OdDbBlockTableRecord::isPaperSpace() const { return getName().left(12).iCompare("*Paper_Space") == 0; }

// An override counts only for the properties it flags; for the others, and for a null viewport,
// the layer's own value is returned. The next three methods follow the same rule.
OdCmColor OdDbLayerTableRecord::color(const OdDbObjectId& vp) const {
  const ViewportOverride* o = findOverride(vp);
  return (o && o->hasColor) ? o->color : m_color;
}
OdDbObjectId OdDbLayerTableRecord::linetypeObjectId(const OdDbObjectId& vp) const {
  const ViewportOverride* o = findOverride(vp);
  return (o && o->hasLinetype) ? o->linetype : m_linetype;
}
OdDb::LineWeight OdDbLayerTableRecord::lineWeight(const OdDbObjectId& vp) const {
  const ViewportOverride* o = findOverride(vp);
  return (o && o->hasLineWeight) ? o->lineWeight : m_lineWeight;
}
OdCmTransparency OdDbLayerTableRecord::transparency(const OdDbObjectId& vp) const {
  const ViewportOverride* o = findOverride(vp);
  return (o && o->hasTransparency) ? o->transparency : m_transparency;
}
const OdDbLayerTableRecord::ViewportOverride* OdDbLayerTableRecord::findOverride(const OdDbObjectId& vp) const {
  if (vp.isNull()) return nullptr;
  for (const auto& o : m_overrides)
    if (o.viewport == vp) return &o;
  return nullptr;
}
// Replaces the viewport's override as a whole: a property flagged in the old one but not in the
// new goes back to the layer's value.
void OdDbLayerTableRecord::setViewportOverride(const ViewportOverride& o) {
  for (auto& existing : m_overrides)
    if (existing.viewport == o.viewport) {
      existing = o;
      return;
    }
  m_overrides.push_back(o);
}

const OdDbLinetypeTableRecord::Dash& OdDbLinetypeTableRecord::dash(int i) const {
  if (i < 0 || static_cast<size_t>(i) >= m_dashes.size()) throw OdError_InvalidIndex();
  return m_dashes[static_cast<size_t>(i)];
}
// The caller changes the stored dash through this reference, which holds only until m_dashes is
// resized.
OdDbLinetypeTableRecord::Dash& OdDbLinetypeTableRecord::dashRef(int i) {
  if (i < 0 || static_cast<size_t>(i) >= m_dashes.size()) throw OdError_InvalidIndex();
  return m_dashes[static_cast<size_t>(i)];
}

OdResBufPtr OdDbDimStyleTableRecord::variable(int code) const {
  for (const auto& [c, v] : m_vars)
    if (c == code) return v;
  return OdResBufPtr();
}
// Keeps one entry per code, so the first match in variable is the current value.
void OdDbDimStyleTableRecord::setVariable(int code, const OdResBufPtr& value) {
  for (auto& [c, v] : m_vars)
    if (c == code) {
      v = value;
      return;
    }
  m_vars.emplace_back(code, value);
}
// A variable that is not set reads as the default for its code.
double OdDbDimStyleTableRecord::real(DimVar::Code code) const {
  OdResBufPtr v = variable(code);
  return v.isNull() ? DimVar::Default(code) : v->getDouble();
}

// Only groups under the application name ACAD are read. The first non-empty 1000 string becomes
// the typeface, while a later 1071 replaces an earlier one.
void OdDbTextStyleTableRecord::setFontFromXData(const OdResBufPtr& chain) {
  bool inAcad = false;
  OdString typeface;
  OdInt64 flags = 0;
  for (OdResBufPtr rb = chain; !rb.isNull(); rb = rb->next()) {
    if (rb->restype() == 1001)
      inAcad = rb->getString().iCompare("ACAD") == 0;
    else if (inAcad && rb->restype() == 1000 && typeface.isEmpty())
      typeface = rb->getString();
    else if (inAcad && rb->restype() == 1071)
      flags = rb->getInt64();
  }
  // Without a typeface the style's font stays as it was, even if flags were found.
  if (typeface.isEmpty()) return;
  // The flags word is laid out as a TrueType descriptor's.
  OdTtfDescriptor font;
  // The cast keeps the low 32 bits, so a flags word stored as a negative number keeps its bit
  // pattern.
  font.setFlags(static_cast<OdUInt32>(flags));
  setFont(typeface, font.isBold(), font.isItalic(), font.charSet(), font.pitchAndFamily());
}
