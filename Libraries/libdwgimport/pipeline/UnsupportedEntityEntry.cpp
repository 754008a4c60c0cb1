#include "pipeline/UnsupportedEntityEntry.h"

namespace DwgImport {

UnsupportedEntityEntry::UnsupportedEntityEntry(const OdSmartPtr<OdDbEntity>& entity) { Add(entity); }

void UnsupportedEntityEntry::Add(const OdSmartPtr<OdDbEntity>& entity) {
  ++m_count;
  m_handles.insert(entity.isNull() ? 0 : static_cast<std::uint64_t>(entity->getDbHandle()));
}

void UnsupportedEntityEntry::Add(const UnsupportedEntityEntry& other) {
  m_count += other.m_count;
  m_handles.insert(other.m_handles.begin(), other.m_handles.end());
}

} // namespace DwgImport
