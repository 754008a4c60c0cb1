#pragma once
// An object id names one object of one database. It refers to a stub the database keeps for every handle it has
// seen, so an id can exist before its object has been read (a forward reference in a file) and stays valid, but
// unopenable, when the object never arrives or is erased.

#include <functional>

#include "OdArray.h"
#include "OdaCommon.h"

class OdDbDatabase;
class OdDbObject;
template <class T>
class OdSmartPtr;
using OdDbObjectPtr = OdSmartPtr<OdDbObject>;

// The database's record of one handle: the object itself once it has been added (the database holds one
// reference to it).
class OdDbStub {
public:
  OdDbHandle handle;
  OdDbDatabase* database = nullptr;
  OdDbObject* object = nullptr;
  // The handle was chosen by the kit while a file was being read, not by the file.
  bool autoHandle = false;
};

class OdDbObjectId {
public:
  OdDbObjectId() = default;
  explicit OdDbObjectId(OdDbStub* stub) : m_stub(stub) {}

  bool isNull() const { return m_stub == nullptr; }
  // Non-null and its object is present and not erased.
  bool isValid() const;
  bool isErased() const;
  OdDbDatabase* database() const;
  OdDbHandle getHandle() const;
  // The object, or null when it is missing, erased (unless openErased) or the id is null.
  OdDbObjectPtr openObject(OdDb::OpenMode mode = OdDb::kForRead, bool openErased = false) const;
  // As openObject, but throws OdError (eNullObjectId, eWasErased, ...) when it cannot open.
  OdDbObjectPtr safeOpenObject(OdDb::OpenMode mode = OdDb::kForRead, bool openErased = false) const;
  void setNull() { m_stub = nullptr; }

  OdDbStub* stub() const { return m_stub; }
  bool operator==(const OdDbObjectId& o) const { return m_stub == o.m_stub; }
  bool operator!=(const OdDbObjectId& o) const { return m_stub != o.m_stub; }
  // Orders by handle so that sets and maps of ids iterate in a stable order.
  bool operator<(const OdDbObjectId& o) const;
  operator bool() const = delete;

  static const OdDbObjectId kNull;

private:
  OdDbStub* m_stub = nullptr;
};

using OdDbObjectIdArray = OdArray<OdDbObjectId>;
using OdDbHardPointerId = OdDbObjectId;
using OdDbSoftPointerId = OdDbObjectId;
using OdDbHardOwnershipId = OdDbObjectId;
using OdDbSoftOwnershipId = OdDbObjectId;

template <>
struct std::hash<OdDbObjectId> {
  size_t operator()(const OdDbObjectId& id) const { return std::hash<const void*>()(id.stub()); }
};
