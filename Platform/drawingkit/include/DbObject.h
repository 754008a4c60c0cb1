#pragma once
// The base of everything a database holds. An object knows its id (null until it is added to a database), its
// owner's id, whether it is erased, its extension dictionary and its extended data (a result-buffer chain
// starting with the registered application name, code 1001).

#include <new>

#include "DbObjectId.h"
#include "ResBuf.h"
#include "RxObject.h"

class OdDbObject;
using OdDbObjectPtr = OdSmartPtr<OdDbObject>;

class OdDbObject : public OdRxObject {
  ODRX_DECLARE_MEMBERS(OdDbObject);

public:
  OdDbObject() = default;
  ~OdDbObject() override = default;
  // A copy is not in any database: no id, no owner, not erased.
  OdDbObject(const OdDbObject& other) : OdRxObject(other), m_extDict(), m_xdata(other.m_xdata), m_erased(false) {}

  // Objects made while a drawing is read come from that read's own heap (DbObjectHeap.h), the others from the
  // general heap.
  static void* operator new(size_t size);
  static void operator delete(void* p) noexcept;
  // A class aligned beyond 8 bytes (none of the kit's are) is always made on the general heap.
  static void* operator new(size_t size, std::align_val_t align) { return ::operator new(size, align); }
  static void operator delete(void* p, std::align_val_t align) noexcept { ::operator delete(p, align); }

  OdDbObjectId objectId() const { return m_id; }
  OdDbObjectId ownerId() const { return m_ownerId; }
  void setOwnerId(const OdDbObjectId& id) { m_ownerId = id; }
  // 0 for an object that is not in a database.
  OdDbHandle getDbHandle() const { return m_id.getHandle(); }
  OdDbDatabase* database() const { return m_id.database(); }
  // Database-resident: the object was added to a database (pieces of an explosion are not).
  bool isDBRO() const { return !m_id.isNull(); }
  bool isErased() const { return m_erased; }
  OdResult erase(bool erasing = true) {
    m_erased = erasing;
    return eOk;
  }
  bool isReadEnabled() const { return true; }
  bool isWriteEnabled() const { return true; }
  void upgradeOpen() {}
  void downgradeOpen() {}

  OdDbObjectId extensionDictionary() const { return m_extDict; }
  void setExtensionDictionary(const OdDbObjectId& id) { m_extDict = id; }
  OdResBufPtr xData(const OdString& regappName = OdString()) const;
  void setXData(const OdResBufPtr& chain) { m_xdata = chain; }

  // Set by the database when the object is added.
  void setObjectId(const OdDbObjectId& id) { m_id = id; }

private:
  OdDbObjectId m_id;
  OdDbObjectId m_ownerId;
  OdDbObjectId m_extDict;
  OdResBufPtr m_xdata;
  bool m_erased = false;
};

// The DXF name of an object's class ("LINE", "LWPOLYLINE"; "POLYLINE" for every old-style polyline); a proxy
// gives the name its file gave it. Empty for classes without one.
OdString oddbGetDxfName(const OdRxObject* object);

// Walks a list of object ids (a block's entities, an insert's attributes, a polyline's vertices).
class OdDbObjectIterator : public OdRxObject {
public:
  explicit OdDbObjectIterator(const OdDbObjectIdArray& ids, bool atBeginning = true, bool skipErased = true);
  bool done() const { return m_pos < 0 || m_pos >= static_cast<int>(m_ids.length()); }
  void step(bool forward = true, bool skipErased = true);
  void start(bool atBeginning = true, bool skipErased = true);
  OdDbObjectId objectId() const { return done() ? OdDbObjectId() : m_ids[static_cast<unsigned>(m_pos)]; }
  // The current entity opened for read, or null when it cannot be opened or is no entity.
  OdSmartPtr<class OdDbEntity> entity(OdDb::OpenMode mode = OdDb::kForRead, bool openErased = false) const;
  bool seek(const OdDbObjectId& id);

private:
  void skip(bool forward, bool skipErased);
  OdDbObjectIdArray m_ids;
  int m_pos = 0;
};
using OdDbObjectIteratorPtr = OdSmartPtr<OdDbObjectIterator>;
