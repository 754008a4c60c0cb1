#include <cstddef>
#include <cstdint>

#include "Raster/BMP.h"

namespace Raster {

namespace {

std::uint32_t ReadU32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}
std::uint16_t ReadU16(const std::uint8_t* p) { return std::uint16_t(p[0] | (p[1] << 8)); }

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kUncompressed = 0;
// Larger sides are refused whatever the data holds: a 1-bit file of a few megabytes could otherwise ask for
// gigabytes of decoded pixels.
constexpr std::int32_t kMaxSide = 8192;

// Where the parts of a BMP file lie, every one checked against the bytes present.
struct Layout {
  std::int32_t width = 0;
  std::int32_t height = 0;
  bool topDown = false;
  unsigned bits = 0;
  std::size_t palette = 0; // offset of the palette
  std::size_t paletteEntries = 0;
  std::size_t pixels = 0; // offset of the first stored row
  std::size_t stride = 0;
};

bool ReadLayout(const std::uint8_t* file, std::size_t size, Layout& out) {
  if (size < kFileHeaderSize + kInfoHeaderSize || file[0] != 'B' || file[1] != 'M') return false;
  const std::uint8_t* dib = file + kFileHeaderSize;
  const std::uint32_t pixelOffset = ReadU32(file + 10);
  const std::uint32_t headerSize = ReadU32(dib);
  const std::int32_t width = static_cast<std::int32_t>(ReadU32(dib + 4));
  const std::int32_t rawHeight = static_cast<std::int32_t>(ReadU32(dib + 8));
  const unsigned planes = ReadU16(dib + 12);
  const unsigned bits = ReadU16(dib + 14);
  const std::uint32_t compression = ReadU32(dib + 16);
  const std::uint32_t coloursUsed = ReadU32(dib + 32);
  if (headerSize < kInfoHeaderSize || headerSize > size - kFileHeaderSize) return false;
  if (planes != 1 || compression != kUncompressed) return false;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return false;
  if (rawHeight == INT32_MIN) return false;
  const std::int32_t height = rawHeight < 0 ? -rawHeight : rawHeight;
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return false;

  std::size_t entries = 0;
  if (bits <= 8) {
    const std::size_t full = std::size_t(1) << bits;
    if (coloursUsed > full) return false;
    entries = coloursUsed ? coloursUsed : full;
  }
  const std::size_t palette = kFileHeaderSize + headerSize;
  const std::size_t stride = ((std::size_t(width) * bits + 31) / 32) * 4;
  if (palette + entries * 4 > pixelOffset || pixelOffset > size) return false;
  if (stride * std::size_t(height) > size - pixelOffset) return false;
  out = {width, height, rawHeight < 0, bits, palette, entries, pixelOffset, stride};
  return true;
}

// The blue, green and red bytes of pixel x of a stored row.
const std::uint8_t* SourceBgr(const std::uint8_t* file, const Layout& l, const std::uint8_t* row, std::int32_t x) {
  static constexpr std::uint8_t kBlack[3] = {0, 0, 0};
  if (l.bits >= 24) return row + std::size_t(x) * (l.bits / 8);
  const std::size_t bitPos = std::size_t(x) * l.bits;
  const unsigned shift = unsigned(8 - l.bits - (bitPos % 8));
  const std::size_t index = (row[bitPos / 8] >> shift) & ((1u << l.bits) - 1);
  // An index past a shortened palette is black rather than a read outside it.
  return index < l.paletteEntries ? file + l.palette + index * 4 : kBlack;
}

} // namespace

Kernel::Counted<DynamicBMP> DynamicBMP::CreateFromStream(Kernel::MemoryInStream& stream) {
  const std::uint8_t* file = stream.GetData() + stream.GetPosition();
  const std::size_t size = stream.Remaining();
  Layout layout;
  if (!file || !ReadLayout(file, size, layout)) return {};
  Kernel::Counted<DynamicBMP> result = Create(Format::RGBA8, layout.width, layout.height, false);
  BMPBase* bmp = result->GetBMP();
  for (std::int32_t y = 0; y < layout.height; ++y) {
    const std::uint8_t* row =
        file + layout.pixels + layout.stride * std::size_t(layout.topDown ? y : layout.height - 1 - y);
    for (std::int32_t x = 0; x < layout.width; ++x) {
      const std::uint8_t* bgr = SourceBgr(file, layout, row, x);
      std::uint8_t* px = bmp->MutablePixel(x, y);
      px[0] = bgr[0];
      px[1] = bgr[1];
      px[2] = bgr[2];
      px[3] = 255;
    }
  }
  stream.Seek(stream.GetSize());
  return result;
}

} // namespace Raster
