#pragma once
// The tally of one entity class without a translation: every visit counts as an instance (an entity in a block
// inserted three times counts three times), distinct entities are told apart by their DWG handle.

#include <cstdint>
#include <unordered_set>

#include "DbEntity.h"

namespace DwgImport {

class UnsupportedEntityEntry {
public:
  UnsupportedEntityEntry() = default;
  explicit UnsupportedEntityEntry(const OdSmartPtr<OdDbEntity>& entity);

  void Add(const OdSmartPtr<OdDbEntity>& entity);
  void Add(const UnsupportedEntityEntry& other);

  std::uint64_t Count() const { return m_count; }
  std::uint64_t EntityCount() const { return m_handles.size(); }

private:
  std::uint64_t m_count = 0;
  // Entities outside any database share the null handle and count as one.
  std::unordered_set<std::uint64_t> m_handles;
};

} // namespace DwgImport
