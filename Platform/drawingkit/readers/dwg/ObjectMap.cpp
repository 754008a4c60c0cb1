#include "ObjectMap.h"

#include "BitReader.h"
#include "Checksum.h"

namespace Dwg {

bool ObjectMap::Read(const std::vector<std::uint8_t>& bytes) {
  std::size_t pos = 0;
  bool anyPage = false;
  while (bytes.size() - pos >= 2) {
    // Page sizes and checksums are the big-endian values of the format.
    const std::size_t pageSize = (std::size_t(bytes[pos]) << 8) | bytes[pos + 1];
    if (pageSize <= 2) {
      anyPage = true;
      break;
    }
    if (pageSize > bytes.size() - pos) return anyPage;
    if (pageSize + 2 <= bytes.size() - pos) {
      const std::uint16_t stored = std::uint16_t((bytes[pos + pageSize] << 8) | bytes[pos + pageSize + 1]);
      if (Crc16(0xC0C1, &bytes[pos], pageSize) != stored) ++m_badPages;
    }
    BitReader r(&bytes[pos], pageSize);
    r.Seek(16);
    std::uint64_t handle = 0;
    std::int64_t offset = 0;
    while (r.Ok() && r.BitsLeft() > 0) {
      const std::uint64_t delta = r.UMC();
      const std::int32_t offsetDelta = r.MC();
      if (!r.Ok() || delta == 0) break;
      handle += delta;
      offset += offsetDelta;
      const auto [it, inserted] = m_index.emplace(handle, m_locations.size());
      if (inserted)
        m_locations.push_back({handle, offset});
      else
        m_locations[it->second].offset = offset;
    }
    anyPage = true;
    pos += pageSize + 2;
  }
  return anyPage;
}

std::int64_t ObjectMap::Find(std::uint64_t handle) const {
  const auto it = m_index.find(handle);
  return it == m_index.end() ? -1 : m_locations[it->second].offset;
}

} // namespace Dwg
