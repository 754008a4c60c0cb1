#pragma once
// Zeroed memory for an image's pixels. A block of at least one huge page (2 MiB) is mapped on its own, aligned,
// and its whole huge pages are offered to the kernel's transparent huge pages (a last partial one stays in small
// pages, so nothing is added): the copies walk tiles at the image's row stride, a new 4 KiB page every row, and a
// huge page keeps those walks inside a few translation entries. Smaller blocks come from the heap. A failed
// allocation throws std::bad_alloc, as a vector's would.

#include <cstddef>

namespace Raster {

class PixelMemory {
public:
  PixelMemory() = default;
  explicit PixelMemory(std::size_t bytes);
  PixelMemory(PixelMemory&& other) noexcept;
  PixelMemory& operator=(PixelMemory&& other) noexcept;
  PixelMemory(const PixelMemory&) = delete;
  PixelMemory& operator=(const PixelMemory&) = delete;
  ~PixelMemory();

  std::byte* Data() const { return m_data; }
  std::size_t Size() const { return m_size; }
  // Whether the block is mapped on its own (and so offered to huge pages).
  bool IsMapped() const { return m_mapped; }

private:
  void Free();

  std::byte* m_data = nullptr;
  std::size_t m_size = 0;
  bool m_mapped = false;
};

} // namespace Raster
