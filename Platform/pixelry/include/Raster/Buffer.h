#pragma once
// An image held as one block of interleaved pixels, such as the pixels of a render target: pixel (x, y) starts at
// byte (y * width + x) * pixel bytes, its samples in the format's channel order with nothing between them
// (a CMYKA8 pixel is 5 bytes). DynamicBuffer pairs a buffer with its format tag.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Kernel/Counted.h"
#include "Kernel/Interlocked.h"
#include "Kernel/Rect.h"
#include "Raster/Format.h"
#include "Raster/HardwareImage.h"

namespace Raster {

class BufferBase : public HardwareImage {
public:
  // Zero or negative sizes, or a format without pixels, make an empty buffer.
  BufferBase(Format format, int width, int height);

  Format GetFormat() const { return m_format; }
  int Width() const { return m_width; }
  int Height() const { return m_height; }
  int PixelBytes() const { return m_pixelBytes; }
  std::size_t ByteSize() const { return m_bytes.size(); }
  std::byte* Data() { return m_bytes.data(); }
  const std::byte* Data() const { return m_bytes.data(); }
  // The first byte of pixel (x, y).
  const std::byte* PixelAddress(int x, int y) const {
    return m_bytes.data() + (std::ptrdiff_t(y) * m_width + x) * m_pixelBytes;
  }
  std::byte* PixelAddress(int x, int y) { return m_bytes.data() + (std::ptrdiff_t(y) * m_width + x) * m_pixelBytes; }

  // Brings the host pixels up to date (HardwareImage.h); counted so that callers' ordering can be checked.
  void SyncHostCache(Kernel::RectT<int>* rect, bool forWriting, bool* cancel) const;
  int HostSyncCount() const { return m_hostSyncs; }

  // As HardwareImage's, but the host pixels are written through Data() without notice, so every device sync
  // sends them again.
  bool SyncHardwareCache(void* device, Kernel::RectT<int>* rect, bool forWriting, bool* cancel) const;

  std::size_t ChunkCount() const override { return m_bytes.empty() ? 0 : 1; }
  std::size_t ChunkBytes() const override { return m_bytes.size(); }
  std::byte* ChunkData(std::size_t) const override { return const_cast<std::byte*>(m_bytes.data()); }

private:
  Format m_format;
  int m_width = 0;
  int m_height = 0;
  int m_pixelBytes = 0;
  std::vector<std::byte> m_bytes;
  mutable int m_hostSyncs = 0;
};

template <class C1, class C2, class C3, class C4, class C5>
class Buffer : public BufferBase {
public:
  using Tuple = ChannelTuple<C1, C2, C3, C4, C5>;
  using Sample = typename Tuple::Sample;
  using BufferBase::BufferBase;
};

template <Format F>
using BufferOf = typename TupleOf<F>::template Apply<Buffer>;

class DynamicBuffer : public Kernel::Countable {
public:
  static Kernel::Counted<DynamicBuffer> Create(Format format, int width, int height);

  Format GetFormat() const { return m_buffer ? m_buffer->GetFormat() : Format::None; }
  BufferBase* GetBuffer() const { return m_buffer.Get(); }

private:
  Kernel::Counted<BufferBase> m_buffer;
};

} // namespace Raster
