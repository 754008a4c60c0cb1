// BMP through the pixel library's own reader (uncompressed bitmaps of 1 to 32 bits a pixel, colour masks too).

#include <cstdint>

#include "PictureDecoders.h"
#include "Raster/BMP.h"

namespace PictureDecoders {

Refusal DecodeBmp(Bytes bytes, const Accept& accept, Decoded& out) {
  // The file header (14 bytes) and the part of the bitmap header up to its compression.
  constexpr std::size_t kHeadEnd = 14 + 20;
  if (bytes.size() < kHeadEnd) return Refusal::Unreadable;
  const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data());
  const auto i32 = [p](std::size_t at) {
    return static_cast<std::int32_t>(std::uint32_t(p[at]) | (std::uint32_t(p[at + 1]) << 8) |
                                     (std::uint32_t(p[at + 2]) << 16) | (std::uint32_t(p[at + 3]) << 24));
  };
  // Only uncompressed bitmaps (their colours by palette, by bytes or by masks) with a header of 40 bytes or more
  // are read: a size is weighed (and charged to the caller's budget) only for a picture the reader can decode.
  constexpr std::int32_t kInfoHeaderSize = 40, kUncompressed = 0, kBitFields = 3;
  if (i32(14) < kInfoHeaderSize || (i32(30) != kUncompressed && i32(30) != kBitFields)) return Refusal::Unreadable;
  const long long width = i32(18), height = i32(22);
  // Rows stored top-down give a negative height.
  if (const Refusal size = CheckSize(width, height < 0 ? -height : height, accept); size != Refusal::None) return size;
  Kernel::MemoryInStream stream(p, bytes.size(), false);
  const Kernel::Counted<Raster::DynamicBMP> bmp = Raster::DynamicBMP::CreateFromStream(stream);
  const Raster::BMPBase* pixels = bmp ? bmp->GetBMP() : nullptr;
  if (!pixels || pixels->Width() <= 0 || pixels->Height() <= 0) return Refusal::Unreadable;
  std::uint8_t* rgba = out.Allocate(pixels->Width(), pixels->Height());
  // The reader keeps blue, green, red; every pixel of a BMP it reads is opaque.
  for (int y = 0; y < out.height; ++y) {
    const std::uint8_t* row = pixels->Data() + std::size_t(y) * std::size_t(pixels->Stride()) * 4;
    std::uint8_t* target = rgba + std::size_t(y) * std::size_t(out.width) * 4;
    for (int x = 0; x < out.width; ++x) {
      target[4 * x] = row[4 * x + 2];
      target[4 * x + 1] = row[4 * x + 1];
      target[4 * x + 2] = row[4 * x];
      target[4 * x + 3] = 255;
    }
  }
  return Refusal::None;
}

} // namespace PictureDecoders
