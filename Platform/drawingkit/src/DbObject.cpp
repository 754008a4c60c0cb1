/*
 * Places objects in the object heap, picks one application's group out of the extended data, walks
 * lists of ids and finds DXF names. In the iterator, start and step set the position and then
 * leave it to skip to pass erased ids in the direction of travel.
 */
#include "DbObject.h"

#include "DbEntities.h"
#include "DbObjectHeap.h"

void* OdDbObject::operator new(size_t size) { return OdDbObjectHeap::allocate(size); }

void OdDbObject::operator delete(void* p) noexcept { OdDbObjectHeap::deallocate(p); }

OdResBufPtr OdDbObject::xData(const OdString& regappName) const {
  // An empty name returns the stored chain itself; a named request returns a chain of copies.
  if (regappName.isEmpty() || m_xdata.isNull()) return m_xdata;
  // The chain holds one group per application, each starting with code 1001 and its name.
  OdResBufPtr head, tail;
  bool inGroup = false;
  // The count ends the walk after a million items, so a chain that loops back on itself cannot
  // hang it.
  int guard = 0;
  for (OdResBufPtr rb = m_xdata; !rb.isNull() && guard < 1000000; rb = rb->next(), ++guard) {
    // A 1001 item ends the previous group, and is itself copied when its name matches.
    if (rb->restype() == 1001) inGroup = rb->getString().iCompare(regappName) == 0;
    if (!inGroup) continue;
    OdResBufPtr copy = OdResBuf::newRb(rb->restype());
    copy->setInt64(rb->getInt64());
    copy->setDouble(rb->getDouble());
    copy->setString(rb->getString());
    copy->setPoint3d(rb->getPoint3d());
    if (head.isNull())
      head = copy;
    else
      tail->setNext(copy);
    tail = copy;
  }
  return head;
}

OdDbObjectIterator::OdDbObjectIterator(const OdDbObjectIdArray& ids, bool atBeginning, bool skipErased) : m_ids(ids) {
  start(atBeginning, skipErased);
}

void OdDbObjectIterator::skip(bool forward, bool skipErased) {
  if (!skipErased) return;
  while (!done() && m_ids[static_cast<unsigned>(m_pos)].isErased()) m_pos += forward ? 1 : -1;
}

void OdDbObjectIterator::start(bool atBeginning, bool skipErased) {
  // The cast comes before the subtraction: an empty list gives -1 rather than a wrapped unsigned
  // value.
  m_pos = atBeginning ? 0 : static_cast<int>(m_ids.length()) - 1;
  skip(atBeginning, skipErased);
}

void OdDbObjectIterator::step(bool forward, bool skipErased) {
  if (done()) return;
  m_pos += forward ? 1 : -1;
  skip(forward, skipErased);
}

OdDbEntityPtr OdDbObjectIterator::entity(OdDb::OpenMode mode, bool openErased) const {
  OdDbObjectPtr obj = objectId().openObject(mode, openErased);
  if (obj.isNull() || !obj->isKindOf(OdDbEntity::desc())) return OdDbEntityPtr();
  return OdDbEntityPtr(static_cast<OdDbEntity*>(obj.get()));
}

// A failed seek leaves the position where it was.
bool OdDbObjectIterator::seek(const OdDbObjectId& id) {
  for (unsigned i = 0; i < m_ids.length(); ++i)
    if (m_ids[i] == id) {
      m_pos = static_cast<int>(i);
      return true;
    }
  return false;
}

OdString oddbGetDxfName(const OdRxObject* object) {
  if (!object) return OdString();
  if (object->isKindOf(OdDbProxyEntity::desc())) {
    const OdString& n = static_cast<const OdDbProxyEntity*>(object)->originalDxfName();
    if (!n.isEmpty()) return n;
  }
  // A class without a DXF name of its own takes that of its nearest ancestor with one.
  for (OdRxClass* c = object->isA(); c; c = c->myParent())
    if (!c->dxfName().isEmpty()) return c->dxfName();
  return OdString();
}
