#include <algorithm>

#include "DbBlockReference.h"
#include "DbDictionary.h"
#include "DbLayout.h"
#include "DbMlineStyle.h"
#include "DbSortentsTable.h"
#include "DbSymbolTable.h"

// ---- dictionaries ------------------------------------------------------------------------------------------

OdDbObjectPtr OdDbDictionaryIterator::getObject(OdDb::OpenMode mode) const { return objectId().openObject(mode); }

OdDbObjectId OdDbDictionary::getAt(const OdString& name) const {
  for (const auto& [n, id] : m_entries)
    if (n.iCompare(name) == 0) return id;
  return OdDbObjectId();
}

OdDbObjectPtr OdDbDictionary::getAt(const OdString& name, OdDb::OpenMode mode) const {
  return getAt(name).openObject(mode);
}

bool OdDbDictionary::has(const OdDbObjectId& id) const {
  return std::any_of(m_entries.begin(), m_entries.end(), [&](const auto& e) { return e.second == id; });
}

OdString OdDbDictionary::nameAt(const OdDbObjectId& id) const {
  for (const auto& [n, i] : m_entries)
    if (i == id) return n;
  return OdString();
}

OdDbObjectId OdDbDictionary::setAt(const OdString& name, const OdDbObjectId& id) {
  for (auto& [n, i] : m_entries)
    if (n.iCompare(name) == 0) {
      i = id;
      return id;
    }
  m_entries.emplace_back(name, id);
  if (OdDbObjectPtr obj = id.openObject())
    if (obj->ownerId().isNull()) obj->setOwnerId(objectId());
  return id;
}

bool OdDbDictionary::remove(const OdString& name) {
  auto it =
      std::find_if(m_entries.begin(), m_entries.end(), [&](const auto& e) { return e.first.iCompare(name) == 0; });
  if (it == m_entries.end()) return false;
  m_entries.erase(it);
  return true;
}

OdDbDictionaryIteratorPtr OdDbDictionary::newIterator(OdRx::DictIterType type) const {
  auto entries = m_entries;
  if (type == OdRx::kDictSorted)
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return a.first.iCompare(b.first) < 0; });
  return OdDbDictionaryIteratorPtr(new OdDbDictionaryIterator(std::move(entries)), kOdRxObjAttach);
}

// ---- layouts -------------------------------------------------------------------------------------------------

OdDbObjectId OdDbLayout::overallVportId() const { return m_viewports.isEmpty() ? OdDbObjectId() : m_viewports.first(); }

void OdDbLayout::getViewportArray(OdDbObjectIdArray& ids) const {
  ids.clear();
  for (const OdDbObjectId& id : m_viewports)
    if (id.isValid()) ids.append(id);
}

// ---- draw order ----------------------------------------------------------------------------------------------

void OdDbSortentsTable::setSortHandle(const OdDbObjectId& entity, OdDbHandle sortHandle) {
  for (auto& e : m_entries)
    if (e.first == entity) {
      e.second = sortHandle;
      return;
    }
  m_entries.emplace_back(entity, sortHandle);
}

void OdDbSortentsTable::getFullDrawOrder(OdDbObjectIdArray& ids, OdUInt8) const {
  ids.clear();
  OdDbBlockTableRecordPtr block = OdDbBlockTableRecordPtr(m_block.openObject());
  if (block.isNull()) {
    OdDbObjectPtr owner = ownerId().openObject();
    if (!owner.isNull() && owner->isKindOf(OdDbBlockTableRecord::desc()))
      block = OdDbBlockTableRecordPtr(static_cast<OdDbBlockTableRecord*>(owner.get()));
  }
  if (block.isNull()) return;
  struct Item {
    OdUInt64 key;
    size_t index;
    OdDbObjectId id;
  };
  std::vector<Item> items;
  const OdDbObjectIdArray& entities = block->entityIds();
  items.reserve(entities.length());
  for (size_t i = 0; i < entities.length(); ++i) {
    const OdDbObjectId& id = entities[static_cast<unsigned>(i)];
    OdUInt64 key = id.getHandle();
    for (const auto& e : m_entries)
      if (e.first == id) {
        key = e.second;
        break;
      }
    items.push_back({key, i, id});
  }
  // Equal sort handles keep the block's order.
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.key < b.key; });
  ids.reserve(static_cast<unsigned>(items.size()));
  for (const Item& it : items) ids.append(it.id);
}

// ---- multiline styles ----------------------------------------------------------------------------------------

void OdDbMlineStyle::getElementAt(int i, double& offset, OdCmColor& color, OdDbObjectId& linetype) const {
  if (i < 0 || static_cast<size_t>(i) >= m_elements.size()) throw OdError_InvalidIndex();
  const Element& e = m_elements[static_cast<size_t>(i)];
  offset = e.offset;
  color = e.color;
  linetype = e.linetype;
}
