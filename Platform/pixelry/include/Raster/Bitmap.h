#pragma once
// A tiled, planar destination image. Each channel is a grid of 64 KiB tiles (Tile.h); all grids of a bitmap share
// one geometry. Besides its pixels a bitmap carries what the copies keep up to date: a delayed load that must run
// before the first write, a mipmap mode with its dirty-region table, and the host and hardware cache calls.
//
// Sizes that are zero or negative make an empty bitmap (0 by 0): a decoded image with a negative height must not
// turn into negative tile indices.

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <type_traits>
#include <vector>

#include "Kernel/Counted.h"
#include "Kernel/Interlocked.h"
#include "Kernel/Rect.h"
#include "Raster/EncodedPicture.h"
#include "Raster/Format.h"
#include "Raster/HardwareImage.h"
#include "Raster/PixelMemory.h"
#include "Raster/Tile.h"

namespace Raster {

// How a bitmap keeps its mipmaps (GetMipmapMode answers it as an int): none; rebuilt right after each copy; or,
// for any value above 1, copies only record their dirty regions and the mipmaps are rebuilt when asked for.
enum class MipmapMode : int {};
inline constexpr MipmapMode kNoMipmaps{0};
inline constexpr MipmapMode kMipmapsRebuiltOnCopy{1};
inline constexpr MipmapMode kMipmapsMarkedOnCopy{4};
// Kept for the hardware layer; every bitmap here is made with the default policy.
enum class HardwareCachePolicy : int {};
inline constexpr HardwareCachePolicy kDefaultCachePolicy{0};

// An entry of the mipmap dirty-region table. Rectangles arrive unclipped and possibly with reversed corners.
struct DirtyRegion {
  std::uint8_t flag = 0;
  Kernel::RectT<int> rect;
};

// What the copies asked of the caches, counted so that callers' ordering can be checked.
struct CacheCalls {
  int hostSyncs = 0;
  int hardwareInvalidations = 0;
  int hostInvalidations = 0;
  int mipmapUpdates = 0;
  Kernel::RectT<int> lastHostSync;
  Kernel::RectT<int> lastHardwareInvalidation;
  Kernel::RectT<int> lastHostInvalidation;
};

class BitmapBase : public HardwareImage {
public:
  Format GetFormat() const { return m_format; }
  int Width() const { return m_width; }
  int Height() const { return m_height; }
  int ChannelCount() const { return int(m_grids.size()); }
  int TileWidth() const { return m_tileWidth; }
  int SampleBytes() const { return m_sampleBytes; }

  TileGrid& Grid(int channel) { return m_grids[std::size_t(channel)]; }
  const TileGrid& Grid(int channel) const { return m_grids[std::size_t(channel)]; }

  // Delayed load: a loader installed here runs once, on ForceDelayLoad.
  void SetDelayLoad(std::function<void(BitmapBase&, bool* cancel)> loader) { m_delayLoad = std::move(loader); }
  bool IsPendingDelayLoad() const { return static_cast<bool>(m_delayLoad); }
  void ForceDelayLoad(bool* cancel);

  int GetMipmapMode() const { return m_mipmapMode; }
  HardwareCachePolicy GetHardwareCachePolicy() const { return HardwareCachePolicy(m_hardwareCachePolicy); }
  void SetMipmapMode(MipmapMode mode) { m_mipmapMode = int(mode); }
  // Brings the mipmaps up to date: every dirty entry is taken as rebuilt.
  void UpdateMipmaps(int level, bool* cancel);
  std::map<int, DirtyRegion>& DirtyRegions() { return m_dirtyRegions; }
  const std::map<int, DirtyRegion>& DirtyRegions() const { return m_dirtyRegions; }

  // The host and device copies (HardwareImage.h). The rectangle is left as it is: callers treat what it holds
  // afterwards as the region to process. Writers that take tiles through Grid() call SyncHostCache before and
  // InvalidateHardwareCache after; ReadSample, WriteSample and FillBytes do that themselves.
  void SyncHostCache(Kernel::RectT<int>* rect, bool forWriting, bool* cancel) const;
  void InvalidateHardwareCache(Kernel::RectT<int> rect) const;
  void InvalidateHostCache(Kernel::RectT<int> rect);
  const CacheCalls& GetCacheCalls() const { return m_cacheCalls; }

  // Graphics-processor side: the device and queue the copies hand the hardware layer (HardwareImage.h).
  void SetHardwareDevice(void* device) { m_device = device; }
  void* GetHardwareDevice() const { return m_device; }
  void SetHardwareWriteQueue(int queue) { m_writeQueue = queue; }
  int GetHardwareWriteQueue() const { return m_writeQueue; }
  // The bitmap's kernel parameters: at most `capacity` floats are written; the result is how many it has.
  static int GetHardwareParams(const void* bitmap, float* out, int capacity);

  // Direct sample access for hosts and tests (not for the copy loops, which hold tiles through accessors).
  template <class T>
  T ReadSample(int channel, int x, int y) const {
    if (IsHostCopyStale()) SyncHostCopy();
    T v;
    std::memcpy(&v, SampleAddress(channel, x, y), sizeof(T));
    return v;
  }
  template <class T>
  void WriteSample(int channel, int x, int y, T v) {
    if (IsHostCopyStale()) SyncHostCopy();
    InvalidateDeviceCopy();
    MarkPixelsWritten();
    std::memcpy(const_cast<std::byte*>(SampleAddress(channel, x, y)), &v, sizeof(T));
  }
  // Row y (0 <= y < height) of a bitmap of one-byte samples, its channels interleaved: width × channel count bytes.
  void ReadInterleavedRow(int y, std::uint8_t* out) const;
  // The same into the bitmap: row y from width × channel count bytes, channels interleaved.
  void WriteInterleavedRow(int y, const std::uint8_t* in);
  // Fills every sample of every channel with one byte value.
  void FillBytes(std::uint8_t value);

  std::size_t ChunkCount() const override;
  std::size_t ChunkBytes() const override { return kTileBytes; }
  std::byte* ChunkData(std::size_t index) const override;

  // The picture file the pixels were decoded from (EncodedPicture.h), given by the decoder once it has written
  // them and before the bitmap is shared. It is answered only while the pixels are still the decoder's: after any
  // later write (WriteSample,
  // FillBytes, WriteInterleavedRow, a writer's accessor or SyncHostCache for writing, a device kernel's result, a
  // delayed load) the bitmap answers null for good.
  void SetEncodedPicture(Kernel::Counted<const EncodedPicture> picture);
  Kernel::Counted<const EncodedPicture> GetEncodedPicture() const;

protected:
  BitmapBase(Format format, int width, int height, int channels, int sampleBytes, int tileWidth, MipmapMode mode,
             HardwareCachePolicy policy);
  // Writers may run on several threads at once: a flag, never the picture itself, records that one did. It is
  // stored only while clear, so that writers of different tiles do not pass its cache line between them.
  void MarkPixelsWritten() const {
    if (!m_pixelsWritten.load(std::memory_order_relaxed)) m_pixelsWritten.store(true, std::memory_order_relaxed);
  }

private:
  const std::byte* SampleAddress(int channel, int x, int y) const;

  Format m_format;
  int m_width = 0;
  int m_height = 0;
  int m_sampleBytes = 0;
  int m_tileWidth = 0;
  int m_mipmapMode = 0;
  int m_hardwareCachePolicy = 0;
  // Every tile of every channel, channel after channel, each channel's tiles in grid order.
  PixelMemory m_memory;
  std::vector<TileGrid> m_grids;
  std::function<void(BitmapBase&, bool*)> m_delayLoad;
  std::map<int, DirtyRegion> m_dirtyRegions;
  mutable CacheCalls m_cacheCalls;
  void* m_device = nullptr;
  int m_writeQueue = 0;
  Kernel::Counted<const EncodedPicture> m_encoded;
  mutable std::atomic<bool> m_pixelsWritten{false};
};

template <class C1, class C2, class C3, class C4, class C5>
class Bitmap : public BitmapBase {
public:
  using Tuple = ChannelTuple<C1, C2, C3, C4, C5>;
  using Sample = typename Tuple::Sample;
  static constexpr int kChannels = Tuple::kChannels;
  static constexpr int kTileWidth = Tuple::kTileWidth;

  Bitmap(Format format, int width, int height, MipmapMode mode, HardwareCachePolicy policy)
      : BitmapBase(format, width, height, kChannels, int(sizeof(Sample)), kTileWidth, mode, policy) {}

  // The writer's view of every channel of one pixel. It takes each tile it enters once (a writer reference held
  // until Release), steps along a row by pointer increments while it stays in the cached tile, and releases
  // whatever it holds when destroyed, also when an exception passes through.
  template <class Which = AllChannels>
  class HomogenousChannelAccessor {
    static_assert(std::is_same_v<Which, AllChannels>, "the copies write every channel");

  public:
    explicit HomogenousChannelAccessor(Bitmap* bitmap) : m_bitmap(bitmap) {}
    HomogenousChannelAccessor(const HomogenousChannelAccessor&) = delete;
    HomogenousChannelAccessor& operator=(const HomogenousChannelAccessor&) = delete;
    ~HomogenousChannelAccessor() { Release(); }

    // Positions on (x, y), which must lie inside the bitmap, taking the tiles that hold it.
    void _FullLookup(int x, int y) {
      m_x = x;
      m_y = y;
      m_bitmap->MarkPixelsWritten();
      const TileGrid& first = m_bitmap->Grid(0);
      const std::size_t column = std::size_t(x / kTileWidth);
      const std::size_t row = std::size_t(y / kTileRows);
      const std::size_t index = row * std::size_t(first.columns) + column;
      const std::size_t offset = std::size_t(y % kTileRows) * kTileWidth + std::size_t(x % kTileWidth);
      for (int c = 0; c < kChannels; ++c) {
        Tile* tile = &m_bitmap->Grid(c).At(index);
        m_tile[c] = tile;
        auto [it, inserted] = m_held.try_emplace(tile, false);
        if (!it->second) {
          // Count first, mark after: if anything here threw, the destructor must not release an untaken tile.
          tile->IncrementRefCountMutable();
          it->second = true;
        }
        m_tileData[c] = static_cast<Sample*>(tile->GetMutableBuffer());
        m_sample[c] = m_tileData[c] + offset;
      }
      const int left = int(column) * kTileWidth;
      const int top = int(row) * kTileRows;
      m_bounds = Kernel::RectT<int>(left, top, std::min(left + kTileWidth, first.width),
                                    std::min(top + kTileRows, first.height));
    }

    // Puts the accessor on (x, y): pointer arithmetic inside the cached tile, a lookup elsewhere.
    void PlaceAt(int x, int y) {
      if (x >= m_bounds.left && x < m_bounds.right && y >= m_bounds.top && y < m_bounds.bottom) {
        const std::size_t offset = std::size_t(y % kTileRows) * kTileWidth + std::size_t(x % kTileWidth);
        for (int c = 0; c < kChannels; ++c) m_sample[c] = m_tileData[c] + offset;
        m_x = x;
        m_y = y;
        return;
      }
      _FullLookup(x, y);
    }

    // One pixel to the right; the caller never steps past the bitmap's right edge.
    void Advance(int count = 1) {
      m_x += count;
      if (m_x < m_bounds.right) {
        for (int c = 0; c < kChannels; ++c) m_sample[c] += count;
        return;
      }
      _FullLookup(m_x, m_y);
    }

    // Gives back every tile held, in key order, and forgets the cached tile so the next access looks up again.
    void Release() {
      for (auto& [tile, referenced] : m_held)
        if (referenced) tile->DecrementRefCountMutable();
      m_held.clear();
      for (int c = 0; c < kChannels; ++c) {
        m_tile[c] = nullptr;
        m_tileData[c] = nullptr;
        m_sample[c] = nullptr;
      }
      m_bounds = Kernel::RectT<int>();
    }

    // The current pixel's sample in each plane; the next RunLength() pixels of the row are contiguous there.
    Sample* const* Planes() const { return m_sample; }
    int RunLength() const { return m_bounds.right - m_x; }
    const Kernel::RectT<int>& Bounds() const { return m_bounds; }
    int X() const { return m_x; }
    int Y() const { return m_y; }
    std::size_t HeldTileCount() const { return m_held.size(); }

  private:
    Sample* m_sample[kChannels] = {};
    Sample* m_tileData[kChannels] = {};
    Tile* m_tile[kChannels] = {};
    Bitmap* m_bitmap;
    Kernel::RectT<int> m_bounds;
    int m_x = 0;
    int m_y = 0;
    std::map<Tile*, bool> m_held;
  };
};

template <Format F>
using BitmapOf = typename TupleOf<F>::template Apply<Bitmap>;

} // namespace Raster
