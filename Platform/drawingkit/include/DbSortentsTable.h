#pragma once
// The draw order of one block: pairs (entity, sort handle). An entity is drawn in the order of its sort handle;
// entities the table does not list sort by their own handle.

#include <vector>

#include "DbObject.h"

class OdDbSortentsTable : public OdDbObject {
  ODRX_DECLARE_MEMBERS(OdDbSortentsTable);

public:
  OdDbObjectId blockId() const { return m_block; }
  void setBlockId(const OdDbObjectId& id) { m_block = id; }
  // Every entity of the owning block, in draw order.
  void getFullDrawOrder(OdDbObjectIdArray& ids, OdUInt8 honorSortentsMask = 0) const;
  void setSortHandle(const OdDbObjectId& entity, OdDbHandle sortHandle);
  const std::vector<std::pair<OdDbObjectId, OdDbHandle>>& entries() const { return m_entries; }

private:
  OdDbObjectId m_block;
  std::vector<std::pair<OdDbObjectId, OdDbHandle>> m_entries;
};
