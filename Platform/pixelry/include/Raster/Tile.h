#pragma once
// A storage tile: 64 KiB of one channel (in memory its bitmap owns), with a count of writers that hold it. A writer takes the tile with
// IncrementRefCountMutable, may write GetMutableBuffer until its DecrementRefCountMutable, and several writers
// of different tiles run on different threads.

#include <atomic>
#include <cstddef>
#include <memory>

#include "Raster/Format.h"

namespace Raster {

class Tile {
public:
  Tile() = default;
  Tile(const Tile&) = delete;
  Tile& operator=(const Tile&) = delete;

  void IncrementRefCountMutable() { m_mutableRefs.fetch_add(1, std::memory_order_acq_rel); }
  void DecrementRefCountMutable() const { m_mutableRefs.fetch_sub(1, std::memory_order_acq_rel); }
  void* GetMutableBuffer() { return m_data; }
  const void* GetBuffer() const { return m_data; }
  // Gives the tile its 64 KiB; the owner of that memory outlives the tile.
  void Attach(std::byte* data) { m_data = data; }
  long MutableRefCount() const { return m_mutableRefs.load(std::memory_order_acquire); }

private:
  mutable std::atomic<long> m_mutableRefs{0};
  std::byte* m_data = nullptr;
};

// One channel's tiles, row-major: the tile of pixel (x, y) is (y / 256) * columns + x / tileWidth.
struct TileGrid {
  int width = 0;
  int height = 0;
  int columns = 0;
  int rows = 0;
  int tileWidth = 0;
  std::unique_ptr<Tile[]> tiles;

  std::size_t TileCount() const { return std::size_t(columns) * std::size_t(rows); }
  Tile& At(std::size_t index) { return tiles[index]; }
  const Tile& At(std::size_t index) const { return tiles[index]; }
};

} // namespace Raster
