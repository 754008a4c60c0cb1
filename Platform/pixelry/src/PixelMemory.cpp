#include "Raster/PixelMemory.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>
#include <utility>

namespace Raster {
namespace {

constexpr std::size_t kHugePage = std::size_t(2) << 20;

constexpr std::size_t kPage = 4096;

std::size_t MappedLength(std::size_t bytes) { return (bytes + kPage - 1) / kPage * kPage; }

} // namespace

PixelMemory::PixelMemory(std::size_t bytes) : m_size(bytes) {
  if (bytes == 0) return;
  if (bytes < kHugePage) {
    m_data = new std::byte[bytes]();
    return;
  }
  // Mapped with a huge page to spare and trimmed to start on a huge-page boundary; anonymous pages read as zero.
  const std::size_t kept = MappedLength(bytes);
  void* map = ::mmap(nullptr, kept + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (map == MAP_FAILED) throw std::bad_alloc();
  auto* base = static_cast<std::byte*>(map);
  const std::size_t lead = (kHugePage - reinterpret_cast<std::uintptr_t>(base) % kHugePage) % kHugePage;
  if (lead != 0) ::munmap(base, lead);
  ::munmap(base + lead + kept, kHugePage - lead);
  m_data = base + lead;
  m_mapped = true;
  // Advice only: where huge pages are off, the block works with small ones.
  ::madvise(m_data, bytes / kHugePage * kHugePage, MADV_HUGEPAGE);
}

PixelMemory::PixelMemory(PixelMemory&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)),
      m_size(std::exchange(other.m_size, 0)),
      m_mapped(std::exchange(other.m_mapped, false)) {}

PixelMemory& PixelMemory::operator=(PixelMemory&& other) noexcept {
  if (this != &other) {
    Free();
    m_data = std::exchange(other.m_data, nullptr);
    m_size = std::exchange(other.m_size, 0);
    m_mapped = std::exchange(other.m_mapped, false);
  }
  return *this;
}

PixelMemory::~PixelMemory() { Free(); }

void PixelMemory::Free() {
  if (m_mapped)
    ::munmap(m_data, MappedLength(m_size));
  else
    delete[] m_data;
  m_data = nullptr;
  m_size = 0;
  m_mapped = false;
}

} // namespace Raster
