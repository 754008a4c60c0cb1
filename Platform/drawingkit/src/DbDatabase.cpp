/*
 * Keeps a drawing's objects in memory and finds them by handle, by name or through header
 * variables. An OdDbObjectId points to a stub, which can exist before its object does: stubFor
 * makes the stub, addOdDbObject binds an object to it later, and ids given out earlier then
 * resolve. HandleMap leads from handle to stub, with a directly indexed array for low handles and
 * an open-addressing hash table for the others. Binding takes a reference on the object, which the
 * database's destructor gives back. Typed getters read m_sysvars and supply a default where a
 * variable is unset.
 */
#include "DbDatabase.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cwctype>

#include "DbDictionary.h"
#include "DbLayout.h"
#include "DbObjectHeap.h"
#include "DbSymbolTable.h"

namespace {
// Gives setSysVar and getSysVar one common key: a single leading '$' is dropped and the rest
// uppercased, so "$LtScale" and "LTSCALE" both become "LTSCALE".
std::wstring upper(const OdString& s) {
  std::wstring u = s.str();
  if (!u.empty() && u[0] == L'$') u.erase(0, 1);
  for (auto& c : u) c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
  return u;
}
} // namespace

// ---- ids -------------------------------------------------------------------------------------------------

const OdDbObjectId OdDbObjectId::kNull;

// An id whose stub has no object yet is neither valid nor erased, so !isValid() does not imply
// isErased().
bool OdDbObjectId::isValid() const { return m_stub && m_stub->object && !m_stub->object->isErased(); }
bool OdDbObjectId::isErased() const { return m_stub && m_stub->object && m_stub->object->isErased(); }
OdDbDatabase* OdDbObjectId::database() const { return m_stub ? m_stub->database : nullptr; }
OdDbHandle OdDbObjectId::getHandle() const { return m_stub ? m_stub->handle : OdDbHandle(); }

// The open mode is ignored: there is no locking here, and the caller gets a counted pointer to the
// one shared object. Failure is a null pointer, not an exception.
OdDbObjectPtr OdDbObjectId::openObject(OdDb::OpenMode, bool openErased) const {
  if (!m_stub || !m_stub->object) return OdDbObjectPtr();
  if (m_stub->object->isErased() && !openErased) return OdDbObjectPtr();
  return OdDbObjectPtr(m_stub->object);
}

// Throwing form of openObject. The tests run from the outside in so that the error tells the cases
// apart: no stub, a stub without an object, or an object that is erased while openErased is false.
OdDbObjectPtr OdDbObjectId::safeOpenObject(OdDb::OpenMode mode, bool openErased) const {
  if (!m_stub) throw OdError(eNullObjectId);
  if (!m_stub->object) throw OdError(eKeyNotFound, OdString("Object not found"));
  OdDbObjectPtr obj = openObject(mode, openErased);
  if (obj.isNull()) throw OdError(eWasErased);
  return obj;
}

bool OdDbObjectId::operator<(const OdDbObjectId& o) const {
  OdUInt64 a = getHandle(), b = o.getHandle();
  if (a != b) return a < b;
  // Equal handles can belong to stubs of different databases, so the stub address breaks the tie;
  // std::less gives a total order even for unrelated pointers.
  return std::less<const OdDbStub*>()(m_stub, o.m_stub);
}

// ---- database --------------------------------------------------------------------------------------------

OdDbDatabase::OdDbDatabase() = default;

OdDbDatabase::~OdDbDatabase() {
  for (auto& stub : m_stubs)
    if (stub.object) {
      OdDbObject* obj = stub.object;
      // Cleared before the release, so that an id looked up while the object is being destroyed
      // finds nothing instead of a dying object.
      stub.object = nullptr;
      obj->release();
    }
}

namespace {
// A slot whose handle was erased: skipped by lookups, reused by inserts.
OdDbStub* const kTombstone = reinterpret_cast<OdDbStub*>(alignof(OdDbStub));
// Folds the high bits of the handle into the low ones, since the mask keeps only the low bits. The
// mask is the table size less one, so the size must be a power of two.
size_t slotOf(OdUInt64 h, size_t mask) {
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdULL;
  h ^= h >> 33;
  return static_cast<size_t>(h) & mask;
}
} // namespace

namespace {

constexpr size_t kHugePage = size_t(2) << 20;

// Zeroed memory for `count` stub pointers, its pages taken as first written. Several megabytes (a large
// drawing's) are mapped on their own so that they can be taken a huge page at a time rather than 4 KiB at a time:
// the table is written all over as a drawing is read.
OdDbStub** newDenseTable(size_t count, size_t& mappedBytes) {
  mappedBytes = 0;
  // Keeps the byte count from wrapping around, with two huge pages to spare. A null return is an
  // ordinary outcome that reserveDense copes with.
  if (count > (size_t(-1) - 2 * kHugePage) / sizeof(OdDbStub*)) return nullptr;
  const size_t bytes = count * sizeof(OdDbStub*);
  // Under 4 MiB (524,288 entries at 8 bytes a pointer) the table comes from calloc, and
  // mappedBytes stays 0 to record that.
  if (bytes < 2 * kHugePage) return static_cast<OdDbStub**>(std::calloc(count, sizeof(OdDbStub*)));
  void* p = OdDbObjectHeap::mapHuge(bytes);
  if (p) mappedBytes = bytes;
  return static_cast<OdDbStub**>(p);
}

// mappedBytes must be the value newDenseTable reported for this same table, because it alone
// decides between unmapping and free. A null table has 0 there and ends in free, which accepts
// null.
void deleteDenseTable(OdDbStub** table, size_t mappedBytes) {
  if (mappedBytes)
    OdDbObjectHeap::unmapHuge(table, mappedBytes);
  else
    std::free(table);
}

} // namespace

OdDbDatabase::HandleMap::~HandleMap() { deleteDenseTable(m_dense, m_denseMapped); }

// Makes handles 0 to bound - 1 directly indexed. The array only grows; a smaller bound, or a
// failed allocation, leaves the map as it was.
void OdDbDatabase::HandleMap::reserveDense(size_t bound) {
  if (bound <= m_denseSize) return;
  size_t mapped = 0;
  OdDbStub** dense = newDenseTable(bound, mapped);
  if (!dense) return; // the hashed part keeps working
  if (m_dense) std::memcpy(dense, m_dense, m_denseSize * sizeof(OdDbStub*));
  deleteDenseTable(m_dense, m_denseMapped);
  m_dense = dense;
  m_denseMapped = mapped;
  // Must be set before the loop below, because insert compares each handle with it to choose
  // between array and hash table.
  m_denseSize = bound;
  // Hashed handles that now fall in the array move to it.
  std::vector<std::pair<OdUInt64, OdDbStub*>> old;
  // Emptied first, since insert may write to m_slots while the old entries are walked. Handles at
  // or above the bound go back into a fresh hash table.
  old.swap(m_slots);
  m_count = 0;
  m_tombstones = 0;
  for (const auto& s : old)
    if (s.first != 0 && s.second != kTombstone) insert(s.first, s.second);
}

// Linear probing that stops at the first never-used slot. It ends because insertHashed keeps at
// least a quarter of the slots unused, counting tombstones as used.
OdDbStub* OdDbDatabase::HandleMap::findHashed(OdUInt64 h) const {
  if (m_slots.empty()) return nullptr;
  const size_t mask = m_slots.size() - 1;
  for (size_t i = slotOf(h, mask);; i = (i + 1) & mask) {
    const auto& s = m_slots[i];
    if (s.first == h && s.second != kTombstone) return s.second;
    // An erased slot keeps its old nonzero handle, so the search goes past it; only handle 0 marks
    // the end of a probe path.
    if (s.first == 0) return nullptr;
  }
}

void OdDbDatabase::HandleMap::grow() {
  std::vector<std::pair<OdUInt64, OdDbStub*>> old;
  old.swap(m_slots);
  // Doubles only when live entries fill more than half the table; otherwise the same size is
  // rebuilt to shed tombstones. With 1024 slots, 600 live entries give 1200 > 1024 and so 2048
  // slots, while 500 live and 268 erased give 1000 and stay at 1024.
  m_slots.assign(old.empty() ? 1024 : (m_count * 2 > old.size() ? old.size() * 2 : old.size()), {0, nullptr});
  m_count = 0;
  m_tombstones = 0;
  for (const auto& s : old)
    if (s.first != 0 && s.second != kTombstone) insertHashed(s.first, s.second);
}

// Sizes the hash table ahead of a bulk load so that it need not be rebuilt along the way. It aims
// for one and a half times the count, rounded up to a power of two: 1000 handles want 1500 and get
// 2048 slots. The rounding stops at 2^30 slots, and the table never shrinks here.
void OdDbDatabase::HandleMap::reserve(size_t count) {
  size_t want = 1024;
  while (want < count + count / 2 && want < (size_t(1) << 30)) want *= 2;
  if (want <= m_slots.size()) return;
  std::vector<std::pair<OdUInt64, OdDbStub*>> old;
  old.swap(m_slots);
  m_slots.assign(want, {0, nullptr});
  m_count = 0;
  m_tombstones = 0;
  for (const auto& s : old)
    if (s.first != 0 && s.second != kTombstone) insertHashed(s.first, s.second);
}

// In the array a second insert of a handle replaces the first; the hashed part makes no such
// check.
void OdDbDatabase::HandleMap::insert(OdUInt64 h, OdDbStub* stub) {
  if (h < m_denseSize) {
    m_dense[h] = stub;
    return;
  }
  insertHashed(h, stub);
}

// The handle must not be in the table yet: the first free slot on the probe path is taken without
// looking further along for the same handle. stubFor meets this by searching first.
void OdDbDatabase::HandleMap::insertHashed(OdUInt64 h, OdDbStub* stub) {
  // Tombstones count towards the three-quarter limit because they lengthen searches as live
  // entries do. An empty table also lands here (4 > 0) and gets its first 1024 slots, so the mask
  // may only be computed afterwards.
  if ((m_count + m_tombstones + 1) * 4 > m_slots.size() * 3) grow();
  const size_t mask = m_slots.size() - 1;
  for (size_t i = slotOf(h, mask);; i = (i + 1) & mask) {
    auto& s = m_slots[i];
    if (s.first == 0 || s.second == kTombstone) {
      if (s.second == kTombstone) --m_tombstones;
      s = {h, stub};
      ++m_count;
      return;
    }
  }
}

void OdDbDatabase::HandleMap::erase(OdUInt64 h) {
  if (h < m_denseSize) {
    m_dense[h] = nullptr;
    return;
  }
  if (m_slots.empty()) return;
  const size_t mask = m_slots.size() - 1;
  for (size_t i = slotOf(h, mask);; i = (i + 1) & mask) {
    auto& s = m_slots[i];
    if (s.first == h && s.second != kTombstone) {
      // The slot is not emptied, as that would cut off handles that had probed past it. The stub
      // itself is left alone.
      s.second = kTombstone;
      --m_count;
      ++m_tombstones;
      return;
    }
    if (s.first == 0) return;
  }
}

// Finds the stub of a handle or, on request, makes one without an object. The null handle is
// refused, which also keeps 0 free as the hash table's mark for an empty slot.
OdDbStub* OdDbDatabase::stubFor(OdDbHandle h, bool create) {
  if (h.isNull()) return nullptr;
  if (OdDbStub* found = m_handles.find(h.value())) return found;
  if (!create) return nullptr;
  m_stubs.emplace_back();
  // This address goes into the handle map and into ids, so m_stubs must be a container that does
  // not move its elements as it grows.
  OdDbStub* stub = &m_stubs.back();
  stub->handle = h;
  stub->database = this;
  m_handles.insert(h.value(), stub);
  // Handles past 2^62 are accepted as names but do not move the next free handle (no overflow to 0).
  if (h.value() >= m_nextHandle && h.value() < (OdUInt64(1) << 62)) m_nextHandle = h.value() + 1;
  return stub;
}

// Ties object and stub to each other. The stub must have no object, since an earlier pointer would
// be overwritten without its reference being released.
void OdDbDatabase::bindObject(OdDbStub* stub, OdDbObject* obj) {
  obj->addRef();
  stub->object = obj;
  obj->setObjectId(OdDbObjectId(stub));
  ++m_objectCount;
}

// With createIfNotFound, a handle can be referred to before its object is read: the id stays
// unopenable until addOdDbObject is called with the same handle.
OdDbObjectId OdDbDatabase::getOdDbObjectId(const OdDbHandle& h, bool createIfNotFound) {
  return OdDbObjectId(stubFor(h, createIfNotFound));
}

// Returns a null id, and adds nothing, for a null object, one that already belongs to a database,
// or a handle that already has an object. A null handle means the next free one, which stubFor
// then moves on.
OdDbObjectId OdDbDatabase::addOdDbObject(OdDbObject* obj, const OdDbObjectId& ownerId, const OdDbHandle& handle) {
  if (!obj || obj->isDBRO()) return OdDbObjectId();
  OdDbHandle h = handle.isNull() ? OdDbHandle(m_nextHandle) : handle;
  OdDbStub* stub = stubFor(h, true);
  // An erased object still occupies its stub, so its handle is not given out again here.
  if (stub->object) return OdDbObjectId();
  bindObject(stub, obj);
  obj->setOwnerId(ownerId);
  return OdDbObjectId(stub);
}

// Looks up the layer and, if asked, creates it as non-plotting with the continuous linetype. The
// result is null when the layer table cannot be opened.
OdDbObjectId OdDbDatabase::getLayerDefpointsId(bool createIfNotFound) {
  OdSmartPtr<OdDbLayerTable> table = OdSmartPtr<OdDbLayerTable>(m_layerTable.openObject());
  if (table.isNull()) return OdDbObjectId();
  OdDbObjectId id = table->getAt("Defpoints");
  if (id.isNull() && createIfNotFound) {
    OdSmartPtr<OdDbLayerTableRecord> layer = OdDbLayerTableRecord::createObject();
    layer->setName("Defpoints");
    layer->setIsPlottable(false);
    layer->setLinetypeObjectId(m_ltContinuous);
    // The layer joins the database first because the table is handed its id, which does not exist
    // before.
    id = addOdDbObject(layer, m_layerTable);
    table->add(id);
  }
  return id;
}

namespace {
// Shared lookup behind the dictionary getters below. A missing entry is created as an empty
// dictionary owned by the named-objects dictionary; if that one cannot be opened, nothing is
// created even on request.
OdDbObjectId namedDictionaryEntry(OdDbDatabase* db, const OdDbObjectId& nod, const wchar_t* key, bool create) {
  OdDbDictionaryPtr dict = OdDbDictionaryPtr(nod.openObject());
  if (dict.isNull()) return OdDbObjectId();
  OdDbObjectId id = dict->getAt(key);
  if (id.isNull() && create) {
    OdDbDictionaryPtr sub = OdDbDictionary::createObject();
    id = db->addOdDbObject(sub, nod);
    dict->setAt(key, id);
  }
  return id;
}
} // namespace

OdDbObjectId OdDbDatabase::getLayoutDictionaryId(bool create) {
  return namedDictionaryEntry(this, m_namedObjects, L"ACAD_LAYOUT", create);
}
OdDbObjectId OdDbDatabase::getGroupDictionaryId(bool create) {
  return namedDictionaryEntry(this, m_namedObjects, L"ACAD_GROUP", create);
}
OdDbObjectId OdDbDatabase::getMLStyleDictionaryId(bool create) {
  return namedDictionaryEntry(this, m_namedObjects, L"ACAD_MLINESTYLE", create);
}
OdDbObjectId OdDbDatabase::getPlotSettingsDictionaryId(bool create) {
  return namedDictionaryEntry(this, m_namedObjects, L"ACAD_PLOTSETTINGS", create);
}
OdDbObjectId OdDbDatabase::getImageDictionaryId(bool create) {
  return namedDictionaryEntry(this, m_namedObjects, L"ACAD_IMAGE_DICT", create);
}
OdDbObjectId OdDbDatabase::getMLeaderStyleDictionaryId(bool create) {
  return namedDictionaryEntry(this, m_namedObjects, L"ACAD_MLEADERSTYLE", create);
}
OdDbObjectId OdDbDatabase::getTableStyleDictionaryId(bool create) {
  return namedDictionaryEntry(this, m_namedObjects, L"ACAD_TABLESTYLE", create);
}

// A nonzero TILEMODE, also the default, means model space is current; otherwise the layout comes
// from the paper space block.
OdDbObjectId OdDbDatabase::currentLayoutId() const {
  OdDbObjectId block = getTILEMODE() ? m_modelSpace : m_paperSpace;
  OdDbBlockTableRecordPtr btr = OdDbBlockTableRecordPtr(block.openObject());
  return btr.isNull() ? OdDbObjectId() : btr->getLayoutId();
}

// Searches by the name each layout object carries, not by its dictionary key, hence the walk over
// the entries. It creates nothing, and gives a null id if there is no layout dictionary or no
// match.
OdDbObjectId OdDbDatabase::findLayoutNamed(const OdString& name) const {
  OdDbDictionaryPtr nod = OdDbDictionaryPtr(m_namedObjects.openObject());
  if (nod.isNull()) return OdDbObjectId();
  OdDbDictionaryPtr layouts = OdDbDictionaryPtr(nod->getAt("ACAD_LAYOUT").openObject());
  if (layouts.isNull()) return OdDbObjectId();
  for (auto it = layouts->newIterator(); !it->done(); it->next()) {
    OdDbObjectPtr obj = it->getObject();
    if (obj.isNull() || !obj->isKindOf(OdDbLayout::desc())) continue;
    if (static_cast<OdDbLayout*>(obj.get())->getLayoutName() == name) return it->objectId();
  }
  return OdDbObjectId();
}

OdResBufPtr OdDbDatabase::getSysVar(const OdString& name) const {
  auto it = m_sysvars.find(upper(name));
  if (it != m_sysvars.end()) return it->second;
  // Variables the import asks for always have a value.
  std::wstring n = upper(name);
  if (n == L"LWDEFAULT") return OdResBuf::newRb(370, OdInt16(25));
  return OdResBufPtr();
}

// Storing a null value removes the variable, after which the getters return their defaults again.
void OdDbDatabase::setSysVar(const OdString& name, const OdResBufPtr& value) {
  if (value.isNull())
    m_sysvars.erase(upper(name));
  else
    m_sysvars[upper(name)] = value;
}

namespace {
// The fallback's type comes from what Get returns, not from the argument, so an integer default
// passed with AsDouble would be converted to double.
template <class Get>
auto sysvarOr(const OdDbDatabase* db, const wchar_t* name, decltype(Get()(OdResBufPtr())) fallback, Get get) {
  OdResBufPtr rb = db->getSysVar(name);
  return rb.isNull() ? fallback : get(rb);
}
struct AsInt {
  int operator()(const OdResBufPtr& rb) const { return rb.isNull() ? 0 : static_cast<int>(rb->getInt64()); }
};
struct AsDouble {
  double operator()(const OdResBufPtr& rb) const { return rb.isNull() ? 0.0 : rb->getDouble(); }
};
struct AsPoint {
  OdGePoint3d operator()(const OdResBufPtr& rb) const { return rb.isNull() ? OdGePoint3d() : rb->getPoint3d(); }
};
struct AsString {
  OdString operator()(const OdResBufPtr& rb) const { return rb.isNull() ? OdString() : rb->getString(); }
};
} // namespace

int OdDbDatabase::getMEASUREMENT() const { return sysvarOr(this, L"MEASUREMENT", 0, AsInt()); }
double OdDbDatabase::getLTSCALE() const { return sysvarOr(this, L"LTSCALE", 1.0, AsDouble()); }
double OdDbDatabase::getPSLTSCALE() const { return sysvarOr(this, L"PSLTSCALE", 1, AsInt()); }
OdDb::UnitsValue OdDbDatabase::getINSUNITS() const {
  int u = sysvarOr(this, L"INSUNITS", 0, AsInt());
  // Out-of-range values from a drawing become undefined before the cast, so callers do not receive
  // an enum value outside its range.
  return (u >= 0 && u <= OdDb::kUnitsMax) ? static_cast<OdDb::UnitsValue>(u) : OdDb::kUnitsUndefined;
}
OdDb::LineWeight OdDbDatabase::getLWDEFAULT() const {
  return static_cast<OdDb::LineWeight>(sysvarOr(this, L"LWDEFAULT", 25, AsInt()));
}
bool OdDbDatabase::getTILEMODE() const { return sysvarOr(this, L"TILEMODE", 1, AsInt()) != 0; }
OdGePoint3d OdDbDatabase::getEXTMIN() const {
  // Together with EXTMAX's default of -1e20 this forms an inverted box, minimum above maximum,
  // which callers can recognise as no extents.
  return sysvarOr(this, L"EXTMIN", OdGePoint3d(1e20, 1e20, 1e20), AsPoint());
}
OdGePoint3d OdDbDatabase::getEXTMAX() const {
  return sysvarOr(this, L"EXTMAX", OdGePoint3d(-1e20, -1e20, -1e20), AsPoint());
}
OdGePoint3d OdDbDatabase::getPEXTMIN() const {
  return sysvarOr(this, L"PEXTMIN", OdGePoint3d(1e20, 1e20, 1e20), AsPoint());
}
OdGePoint3d OdDbDatabase::getPEXTMAX() const {
  return sysvarOr(this, L"PEXTMAX", OdGePoint3d(-1e20, -1e20, -1e20), AsPoint());
}
OdGePoint2d OdDbDatabase::getLIMMIN() const { return sysvarOr(this, L"LIMMIN", OdGePoint3d(), AsPoint()).convert2d(); }
OdGePoint2d OdDbDatabase::getLIMMAX() const {
  return sysvarOr(this, L"LIMMAX", OdGePoint3d(12, 9, 0), AsPoint()).convert2d();
}
OdGePoint2d OdDbDatabase::getPLIMMIN() const {
  return sysvarOr(this, L"PLIMMIN", OdGePoint3d(), AsPoint()).convert2d();
}
OdGePoint2d OdDbDatabase::getPLIMMAX() const {
  return sysvarOr(this, L"PLIMMAX", OdGePoint3d(12, 9, 0), AsPoint()).convert2d();
}
double OdDbDatabase::getTEXTSIZE() const { return sysvarOr(this, L"TEXTSIZE", 0.2, AsDouble()); }
double OdDbDatabase::getDIMSCALE() const { return sysvarOr(this, L"DIMSCALE", 1.0, AsDouble()); }
int OdDbDatabase::getPDMODE() const { return sysvarOr(this, L"PDMODE", 0, AsInt()); }
double OdDbDatabase::getPDSIZE() const { return sysvarOr(this, L"PDSIZE", 0.0, AsDouble()); }
bool OdDbDatabase::getLWDISPLAY() const { return sysvarOr(this, L"LWDISPLAY", 0, AsInt()) != 0; }
OdString OdDbDatabase::getDWGCODEPAGE() const {
  return sysvarOr(this, L"DWGCODEPAGE", OdString("ANSI_1252"), AsString());
}
double OdDbDatabase::getANGBASE() const { return sysvarOr(this, L"ANGBASE", 0.0, AsDouble()); }
bool OdDbDatabase::getANGDIR() const { return sysvarOr(this, L"ANGDIR", 0, AsInt()) != 0; }
int OdDbDatabase::getMIRRTEXT() const { return sysvarOr(this, L"MIRRTEXT", 0, AsInt()); }
bool OdDbDatabase::getFILLMODE() const { return sysvarOr(this, L"FILLMODE", 1, AsInt()) != 0; }

namespace {
OdDbObjectId recordByName(const OdDbObjectId& tableId, const OdString& name) {
  OdDbSymbolTablePtr table = OdDbSymbolTablePtr(tableId.openObject());
  return table.isNull() ? OdDbObjectId() : table->getAt(name);
}
} // namespace

// The variable holds a style name, resolved anew on each call. A name the table does not know
// falls back to the standard style; CLAYER and DIMSTYLE below work alike with their own defaults.
OdDbObjectId OdDbDatabase::getTEXTSTYLE() const {
  OdDbObjectId id = recordByName(m_textStyleTable, sysvarOr(this, L"TEXTSTYLE", OdString(), AsString()));
  return id.isNull() ? m_textStyleStandard : id;
}
OdDbObjectId OdDbDatabase::getCLAYER() const {
  OdDbObjectId id = recordByName(m_layerTable, sysvarOr(this, L"CLAYER", OdString(), AsString()));
  return id.isNull() ? m_layerZero : id;
}
OdDbObjectId OdDbDatabase::getDIMSTYLE() const {
  OdDbObjectId id = recordByName(m_dimStyleTable, sysvarOr(this, L"DIMSTYLE", OdString(), AsString()));
  return id.isNull() ? m_dimStyleStandard : id;
}

namespace {

// The pointer leads into the vector itself, so it holds only until the bytes are next changed or
// the database goes. No data gives null and length 0.
const void* StoredBytes(const std::vector<OdUInt8>& bytes, OdUInt32& dataLength) {
  dataLength = static_cast<OdUInt32>(bytes.size());
  return bytes.empty() ? nullptr : bytes.data();
}

// Copies the caller's buffer, which may be freed afterwards. Null data or zero length clears what
// was stored.
void StoreBytes(std::vector<OdUInt8>& bytes, const void* data, OdUInt32 dataLength) {
  if (!data || dataLength == 0) {
    bytes.clear();
    return;
  }
  const auto* p = static_cast<const OdUInt8*>(data);
  bytes.assign(p, p + dataLength);
}

} // namespace

const void* OdDbDatabase::thumbnailBitmap(OdUInt32& dataLength) const { return StoredBytes(m_thumbnail, dataLength); }

void OdDbDatabase::setThumbnailBitmap(const void* data, OdUInt32 dataLength) {
  StoreBytes(m_thumbnail, data, dataLength);
}

const void* OdDbDatabase::thumbnailPng(OdUInt32& dataLength) const { return StoredBytes(m_thumbnailPng, dataLength); }

void OdDbDatabase::setThumbnailPng(const void* data, OdUInt32 dataLength) {
  StoreBytes(m_thumbnailPng, data, dataLength);
}

// Returns the factor that turns a length in `from` into one in `to`. Inches to millimetres is
// 0.0254 / 0.001 = 25.4.
double oddbGetUnitsConversion(OdDb::UnitsValue from, OdDb::UnitsValue to) {
  // Metres per unit, in INSUNITS order.
  static const double metres[] = {0.0,
                                  0.0254,
                                  0.3048,
                                  1609.344,
                                  0.001,
                                  0.01,
                                  1.0,
                                  1000.0,
                                  0.0254e-6,
                                  0.0254e-3,
                                  0.9144,
                                  1e-10,
                                  1e-9,
                                  1e-6,
                                  0.1,
                                  10.0,
                                  100.0,
                                  1e9,
                                  1.495978707e11,
                                  9.4607304725808e15,
                                  3.0856775814913673e16};
  // Undefined or out-of-range units mean no scaling. This also guards the table index and the
  // division by the 0.0 entry, so the table must grow whenever kUnitsMax does.
  if (from <= OdDb::kUnitsUndefined || to <= OdDb::kUnitsUndefined || from > OdDb::kUnitsMax || to > OdDb::kUnitsMax)
    return 1.0;
  return metres[from] / metres[to];
}
