#include "Raster/Buffer.h"

namespace Raster {

BufferBase::BufferBase(Format format, int width, int height) : m_format(format) {
  const FormatInfo info = GetFormatInfo(format);
  if (width > 0 && height > 0 && info.channels != 0) {
    m_width = width;
    m_height = height;
    m_pixelBytes = info.PixelBytes();
    m_bytes.assign(std::size_t(width) * std::size_t(height) * std::size_t(m_pixelBytes), std::byte{0});
  }
}

void BufferBase::SyncHostCache(Kernel::RectT<int>*, bool, bool*) const {
  ++m_hostSyncs;
  SyncHostCopy();
}

bool BufferBase::SyncHardwareCache(void* device, Kernel::RectT<int>* rect, bool forWriting, bool* cancel) const {
  if (!IsHostCopyStale()) InvalidateDeviceCopy();
  return HardwareImage::SyncHardwareCache(device, rect, forWriting, cancel);
}

namespace {
template <Format F>
Kernel::Counted<BufferBase> MakeBuffer(int width, int height) {
  return Kernel::Counted<BufferBase>(new BufferOf<F>(F, width, height));
}
} // namespace

Kernel::Counted<DynamicBuffer> DynamicBuffer::Create(Format format, int width, int height) {
  auto result = Kernel::MakeCounted<DynamicBuffer>();
  switch (format) {
    case Format::RGBA8: result->m_buffer = MakeBuffer<Format::RGBA8>(width, height); break;
    case Format::RGBA16: result->m_buffer = MakeBuffer<Format::RGBA16>(width, height); break;
    case Format::IA8: result->m_buffer = MakeBuffer<Format::IA8>(width, height); break;
    case Format::IA16: result->m_buffer = MakeBuffer<Format::IA16>(width, height); break;
    case Format::CMYKA8: result->m_buffer = MakeBuffer<Format::CMYKA8>(width, height); break;
    case Format::LabA16: result->m_buffer = MakeBuffer<Format::LabA16>(width, height); break;
    case Format::A8: result->m_buffer = MakeBuffer<Format::A8>(width, height); break;
    case Format::A16: result->m_buffer = MakeBuffer<Format::A16>(width, height); break;
    case Format::RGBAF: result->m_buffer = MakeBuffer<Format::RGBAF>(width, height); break;
    case Format::AF: result->m_buffer = MakeBuffer<Format::AF>(width, height); break;
    case Format::None: break;
  }
  return result;
}

} // namespace Raster
