#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "Kernel/ByteCursor.h"
#include "Raster/BMP.h"

namespace Raster {

namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kUncompressed = 0;
// Run-length encoded rows of 8 and 4 bits a pixel, always stored bottom-up.
constexpr std::uint32_t kRle8 = 1;
constexpr std::uint32_t kRle4 = 2;
// Pixels of 16 or 32 bits whose red, green and blue bits the three masks after the header's first 40 bytes name.
constexpr std::uint32_t kBitFields = 3;
// Larger sides are refused whatever the data holds: a 1-bit file of a few megabytes could otherwise ask for
// gigabytes of decoded pixels.
constexpr std::int32_t kMaxSide = 8192;

// Where the parts of a BMP file lie, every one checked against the bytes present.
struct Layout {
  std::int32_t width = 0;
  std::int32_t height = 0;
  bool topDown = false;
  bool rle = false;
  unsigned bits = 0;
  std::size_t palette = 0; // offset of the palette
  std::size_t paletteEntries = 0;
  std::size_t pixels = 0; // offset of the first stored row
  std::size_t stride = 0;
  // Pixels of 16 and 32 bits: where each of red, green and blue lies in the pixel's value.
  struct Channel {
    std::uint32_t mask = 0;
    unsigned shift = 0;
  } channels[3];
};

// The lowest set bit of a mask; 0 for none.
unsigned LowestBit(std::uint32_t mask) {
  unsigned shift = 0;
  while (mask && !(mask & 1u)) {
    mask >>= 1;
    ++shift;
  }
  return shift;
}

bool ReadLayout(const std::uint8_t* file, std::size_t size, Layout& out) {
  // The file header: the signature "BM", the file's size and two reserved words, where the pixels start.
  Kernel::ByteCursor in(file, size);
  const std::uint16_t signature = in.U16();
  in.Skip(8);
  const std::uint32_t pixelOffset = in.U32();
  // The info header's first 40 bytes (the image's size and the resolutions between compression and colours used).
  const std::uint32_t headerSize = in.U32();
  const std::int32_t width = in.S32();
  const std::int32_t rawHeight = in.S32();
  const unsigned planes = in.U16();
  const unsigned bits = in.U16();
  const std::uint32_t compression = in.U32();
  in.Skip(12);
  const std::uint32_t coloursUsed = in.U32();
  in.Skip(4);
  if (!in.Ok() || signature != ('B' | ('M' << 8))) return false;
  if (headerSize < kInfoHeaderSize || headerSize > size - kFileHeaderSize) return false;
  if (planes != 1) return false;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
  const bool rle = (compression == kRle8 && bits == 8) || (compression == kRle4 && bits == 4);
  if (compression != kUncompressed && !(compression == kBitFields && (bits == 16 || bits == 32)) && !rle) return false;
  if (rawHeight == INT32_MIN || (rle && rawHeight < 0)) return false;
  const std::int32_t height = rawHeight < 0 ? -rawHeight : rawHeight;
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return false;

  std::size_t entries = 0;
  if (bits <= 8) {
    const std::size_t full = std::size_t(1) << bits;
    if (coloursUsed > full) return false;
    entries = coloursUsed ? coloursUsed : full;
  }
  std::size_t palette = kFileHeaderSize + headerSize;
  Layout::Channel channels[3];
  if (bits == 16 || bits == 32) {
    // Uncompressed, 16 bits are 5 of each colour and 32 bits a byte of each, blue lowest.
    std::uint32_t masks[3] = {bits == 16 ? 0x7C00u : 0xFF0000u, bits == 16 ? 0x03E0u : 0xFF00u,
                              bits == 16 ? 0x001Fu : 0xFFu};
    if (compression == kBitFields) {
      // The masks follow a 40-byte header; longer headers hold them in the same place.
      for (auto& mask : masks) mask = in.U32();
      if (!in.Ok()) return false;
      if (headerSize == kInfoHeaderSize) palette += 12;
    }
    for (int c = 0; c < 3; ++c) {
      if (bits == 16 && masks[c] > 0xFFFFu) return false;
      channels[c] = {masks[c], LowestBit(masks[c])};
    }
  }
  const std::size_t stride = ((std::size_t(width) * bits + 31) / 32) * 4;
  if (palette + entries * 4 > pixelOffset || pixelOffset > size) return false;
  // Compressed rows are checked as they are decoded.
  if (!rle && stride * std::size_t(height) > size - pixelOffset) return false;
  out = {width,   height,  rawHeight < 0, rle,    bits,
         palette, entries, pixelOffset,   stride, {channels[0], channels[1], channels[2]}};
  return true;
}

// A channel of a 16- or 32-bit pixel's value, scaled to 8 bits; 0 for a channel without bits.
std::uint8_t MaskedChannel(std::uint32_t value, const Layout::Channel& channel) {
  const std::uint32_t top = channel.mask >> channel.shift;
  if (top == 0) return 0;
  return static_cast<std::uint8_t>((std::uint64_t((value & channel.mask) >> channel.shift) * 255 + top / 2) / top);
}

// The colour of palette entry `index`; black past a shortened palette.
const std::uint8_t* PaletteBgr(const std::uint8_t* file, const Layout& l, std::size_t index) {
  static constexpr std::uint8_t kBlack[3] = {0, 0, 0};
  return index < l.paletteEntries ? file + l.palette + index * 4 : kBlack;
}

// The blue, green and red bytes of pixel x of a stored row (written to `scratch` for masked pixels).
const std::uint8_t* SourceBgr(const std::uint8_t* file, const Layout& l, const std::uint8_t* row, std::int32_t x,
                              std::uint8_t (&scratch)[3]) {
  if (l.bits == 16 || l.bits == 32) {
    const std::uint8_t* p = row + std::size_t(x) * (l.bits / 8);
    const std::uint32_t value =
        l.bits == 16 ? Kernel::LoadLittleEndian<std::uint16_t>(p) : Kernel::LoadLittleEndian<std::uint32_t>(p);
    for (int c = 0; c < 3; ++c) scratch[2 - c] = MaskedChannel(value, l.channels[c]);
    return scratch;
  }
  if (l.bits == 24) return row + std::size_t(x) * 3;
  const std::size_t bitPos = std::size_t(x) * l.bits;
  const unsigned shift = unsigned(8 - l.bits - (bitPos % 8));
  const std::size_t index = (row[bitPos / 8] >> shift) & ((1u << l.bits) - 1);
  // An index past a shortened palette is black rather than a read outside it.
  return PaletteBgr(file, l, index);
}

// Decodes run-length encoded rows into `target` (rows top first), or with a null target only checks that they are
// whole. Each two-byte code is a run of one index (two alternating ones at 4 bits), or after a zero: end of row
// (0), end of picture (1), a move right and up by the next two bytes (2), or that many indices stored as they are
// (3 to 255, padded to an even number of bytes). Pixels a run gives past the row's end are dropped; pixels that
// no code reaches (rows ended early, moves, a picture that ends early) stay clear. False when the data ends
// before the picture does: before its end code and before its top row has been filled.
bool DecodeRle(const std::uint8_t* file, std::size_t size, const Layout& l, BMPBase* target) {
  const std::uint8_t* p = file + l.pixels;
  const std::uint8_t* const end = file + size;
  const bool four = l.bits == 4;
  // x and y (counted from the bottom row) only grow, by at most 255 a code.
  std::int64_t x = 0, y = 0;
  const auto put = [&](std::int64_t at, std::size_t index) {
    if (!target || at >= l.width) return;
    const std::uint8_t* bgr = PaletteBgr(file, l, index);
    std::uint8_t* px = target->MutablePixel(int(at), int(l.height - 1 - y));
    px[0] = bgr[0];
    px[1] = bgr[1];
    px[2] = bgr[2];
    px[3] = 255;
  };
  while (y < l.height) {
    if (end - p < 2) return y == l.height - 1 && x >= l.width;
    const unsigned count = p[0], code = p[1];
    p += 2;
    if (count > 0) {
      const std::int64_t n = x < l.width ? std::min<std::int64_t>(count, l.width - x) : 0;
      for (std::int64_t i = 0; i < n; ++i) put(x + i, four ? (i % 2 ? code & 0xFu : code >> 4) : code);
      x += count;
    } else if (code == 0) {
      x = 0;
      ++y;
    } else if (code == 1) {
      return true;
    } else if (code == 2) {
      if (end - p < 2) return false;
      x += p[0];
      y += p[1];
      p += 2;
    } else {
      const std::size_t bytes = four ? (code + 3) / 4 * 2 : (code + 1) / 2 * 2;
      if (std::size_t(end - p) < bytes) return false;
      for (unsigned i = 0; i < code && x + i < l.width; ++i)
        put(x + i, four ? (i % 2 ? p[i / 2] & 0xFu : p[i / 2] >> 4) : p[i]);
      x += code;
      p += bytes;
    }
  }
  return true;
}

} // namespace

Kernel::Counted<DynamicBMP> DynamicBMP::CreateFromStream(Kernel::MemoryInStream& stream) {
  const std::uint8_t* file = stream.GetData() + stream.GetPosition();
  const std::size_t size = stream.Remaining();
  Layout layout;
  if (!file || !ReadLayout(file, size, layout)) return {};
  if (layout.rle) {
    // Checked whole before anything is allocated; the pixels no code reaches are clear, so this image has alpha.
    if (!DecodeRle(file, size, layout, nullptr)) return {};
    Kernel::Counted<DynamicBMP> result = Create(Format::RGBA8, layout.width, layout.height, true);
    DecodeRle(file, size, layout, result->GetBMP());
    stream.Seek(stream.GetSize());
    return result;
  }
  Kernel::Counted<DynamicBMP> result = Create(Format::RGBA8, layout.width, layout.height, false);
  BMPBase* bmp = result->GetBMP();
  for (std::int32_t y = 0; y < layout.height; ++y) {
    const std::uint8_t* row =
        file + layout.pixels + layout.stride * std::size_t(layout.topDown ? y : layout.height - 1 - y);
    for (std::int32_t x = 0; x < layout.width; ++x) {
      std::uint8_t scratch[3];
      const std::uint8_t* bgr = SourceBgr(file, layout, row, x, scratch);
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
