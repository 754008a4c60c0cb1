#include "Raster/Bitmap.h"

#include <algorithm>

#include "Raster/Hardware.h"

namespace Raster {

BitmapBase::BitmapBase(Format format, int width, int height, int channels, int sampleBytes, int tileWidth,
                       MipmapMode mode, HardwareCachePolicy policy)
    : m_format(format),
      m_sampleBytes(sampleBytes),
      m_tileWidth(tileWidth),
      m_mipmapMode(int(mode)),
      m_hardwareCachePolicy(int(policy)) {
  if (width > 0 && height > 0) {
    m_width = width;
    m_height = height;
  }
  const int columns = m_width / tileWidth + (m_width % tileWidth != 0);
  const int rows = m_height / kTileRows + (m_height % kTileRows != 0);
  const std::size_t perChannel = std::size_t(columns) * std::size_t(rows);
  m_memory = PixelMemory(std::size_t(channels) * perChannel * kTileBytes);
  m_grids.resize(std::size_t(channels));
  std::byte* next = m_memory.Data();
  for (TileGrid& grid : m_grids) {
    grid.width = m_width;
    grid.height = m_height;
    grid.columns = columns;
    grid.rows = rows;
    grid.tileWidth = tileWidth;
    if (perChannel == 0) continue;
    grid.tiles.reset(new Tile[perChannel]);
    for (std::size_t i = 0; i < perChannel; ++i, next += kTileBytes) grid.tiles[i].Attach(next);
  }
}

void BitmapBase::ForceDelayLoad(bool* cancel) {
  auto loader = std::move(m_delayLoad);
  m_delayLoad = nullptr;
  if (!loader) return;
  MarkPixelsWritten();
  loader(*this, cancel);
}

void BitmapBase::UpdateMipmaps(int, bool*) {
  ++m_cacheCalls.mipmapUpdates;
  for (auto& [key, entry] : m_dirtyRegions) entry.flag = 1;
}

void BitmapBase::SyncHostCache(Kernel::RectT<int>* rect, bool forWriting, bool*) const {
  if (forWriting) MarkPixelsWritten();
  ++m_cacheCalls.hostSyncs;
  m_cacheCalls.lastHostSync = rect ? *rect : Kernel::RectT<int>(0, 0, m_width, m_height);
  SyncHostCopy();
}

void BitmapBase::InvalidateHardwareCache(Kernel::RectT<int> rect) const {
  MarkPixelsWritten();
  ++m_cacheCalls.hardwareInvalidations;
  m_cacheCalls.lastHardwareInvalidation = rect;
  InvalidateDeviceCopy();
}

void BitmapBase::InvalidateHostCache(Kernel::RectT<int> rect) {
  MarkPixelsWritten();
  ++m_cacheCalls.hostInvalidations;
  m_cacheCalls.lastHostInvalidation = rect;
  InvalidateHostCopy();
}

void BitmapBase::SetEncodedPicture(Kernel::Counted<const EncodedPicture> picture) {
  m_encoded = std::move(picture);
  m_pixelsWritten.store(false, std::memory_order_relaxed);
}

Kernel::Counted<const EncodedPicture> BitmapBase::GetEncodedPicture() const {
  return m_pixelsWritten.load(std::memory_order_relaxed) ? nullptr : m_encoded;
}

std::size_t BitmapBase::ChunkCount() const {
  return m_grids.empty() ? 0 : m_grids.size() * m_grids.front().TileCount();
}

std::byte* BitmapBase::ChunkData(std::size_t index) const {
  const std::size_t perChannel = m_grids.front().TileCount();
  return static_cast<std::byte*>(
      const_cast<Tile&>(m_grids[index / perChannel].At(index % perChannel)).GetMutableBuffer());
}

int BitmapBase::GetHardwareParams(const void* bitmap, float* out, int capacity) {
  HardwareLayer* layer = GetHardwareLayer();
  return layer ? layer->GetHardwareParams(bitmap, out, capacity) : 0;
}

const std::byte* BitmapBase::SampleAddress(int channel, int x, int y) const {
  const TileGrid& grid = m_grids[std::size_t(channel)];
  const std::size_t index = std::size_t(y / kTileRows) * std::size_t(grid.columns) + std::size_t(x / m_tileWidth);
  const std::size_t element = std::size_t(y % kTileRows) * std::size_t(m_tileWidth) + std::size_t(x % m_tileWidth);
  return static_cast<const std::byte*>(grid.At(index).GetBuffer()) + element * std::size_t(m_sampleBytes);
}

namespace {

// The most channels a bitmap has (ChannelTuple's five).
constexpr int kMaxChannels = 5;

// A row's run of one tile between its planes (one pointer a channel) and interleaved pixels: the channel count a
// constant, so that the inner loop unrolls; kChannels 0 takes the count at run time.
template <int kChannels>
void Interleave(const std::uint8_t* const* planes, int channels, int count, std::uint8_t* out) {
  const int n = kChannels ? kChannels : channels;
  for (int i = 0; i < count; ++i)
    for (int c = 0; c < n; ++c) out[i * n + c] = planes[c][i];
}

template <int kChannels>
void Deinterleave(const std::uint8_t* in, int channels, int count, std::uint8_t* const* planes) {
  const int n = kChannels ? kChannels : channels;
  for (int i = 0; i < count; ++i)
    for (int c = 0; c < n; ++c) planes[c][i] = in[i * n + c];
}

} // namespace

void BitmapBase::ReadInterleavedRow(int y, std::uint8_t* out) const {
  if (IsHostCopyStale()) SyncHostCopy();
  const int channels = ChannelCount();
  // Within a tile the samples of a row lie side by side, one run a channel.
  const std::uint8_t* planes[kMaxChannels];
  for (int left = 0; left < m_width; left += m_tileWidth) {
    for (int c = 0; c < channels; ++c) planes[c] = reinterpret_cast<const std::uint8_t*>(SampleAddress(c, left, y));
    const int count = std::min(m_tileWidth, m_width - left);
    std::uint8_t* to = out + std::size_t(left) * std::size_t(channels);
    if (channels == 4)
      Interleave<4>(planes, channels, count, to);
    else
      Interleave<0>(planes, channels, count, to);
  }
}

void BitmapBase::WriteInterleavedRow(int y, const std::uint8_t* in) {
  if (IsHostCopyStale()) SyncHostCopy();
  InvalidateDeviceCopy();
  MarkPixelsWritten();
  const int channels = ChannelCount();
  std::uint8_t* planes[kMaxChannels];
  for (int left = 0; left < m_width; left += m_tileWidth) {
    for (int c = 0; c < channels; ++c)
      planes[c] = const_cast<std::uint8_t*>(reinterpret_cast<const std::uint8_t*>(SampleAddress(c, left, y)));
    const int count = std::min(m_tileWidth, m_width - left);
    const std::uint8_t* from = in + std::size_t(left) * std::size_t(channels);
    if (channels == 4)
      Deinterleave<4>(from, channels, count, planes);
    else
      Deinterleave<0>(from, channels, count, planes);
  }
}

void BitmapBase::FillBytes(std::uint8_t value) {
  if (IsHostCopyStale()) SyncHostCopy();
  InvalidateDeviceCopy();
  MarkPixelsWritten();
  for (TileGrid& grid : m_grids)
    for (std::size_t i = 0; i < grid.TileCount(); ++i) std::memset(grid.At(i).GetMutableBuffer(), value, kTileBytes);
}

} // namespace Raster
