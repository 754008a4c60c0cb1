#include "pipeline/UnsupportedEntityEntry.h"

#include "DbObject.h"

namespace DwgImport {

UnsupportedEntityEntry::UnsupportedEntityEntry(const OdSmartPtr<OdDbEntity>& entity) { Add(entity); }

void UnsupportedEntityEntry::Add(const OdSmartPtr<OdDbEntity>& entity) {
  ++m_count;
  m_handles.insert(entity.isNull() ? 0 : static_cast<std::uint64_t>(entity->getDbHandle()));
  if (entity.isNull()) return;
  const OdString kind = oddbGetDxfName(entity.get());
  m_kinds.insert((kind.isEmpty() ? entity->isA()->name() : kind).toUtf8());
}

void UnsupportedEntityEntry::Add(const UnsupportedEntityEntry& other) {
  m_count += other.m_count;
  m_handles.insert(other.m_handles.begin(), other.m_handles.end());
  m_kinds.insert(other.m_kinds.begin(), other.m_kinds.end());
}

} // namespace DwgImport
