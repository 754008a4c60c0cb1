// BMP through the pixel library's own reader (bitmaps of 1 to 32 bits a pixel, colour masks too, and run-length
// encoded ones of 4 and 8 bits).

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
  // Only bitmaps the reader can decode (their colours by palette, by bytes or by masks, or run-length encoded) with
  // a header of 40 bytes or more are weighed, and their size charged to the caller's budget.
  constexpr std::int32_t kInfoHeaderSize = 40, kUncompressed = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3;
  const std::int32_t compression = i32(30);
  if (i32(14) < kInfoHeaderSize ||
      (compression != kUncompressed && compression != kRle8 && compression != kRle4 && compression != kBitFields))
    return Refusal::Unreadable;
  const long long width = i32(18), height = i32(22);
  // Rows stored top-down give a negative height.
  if (const Refusal size = CheckSize(width, height < 0 ? -height : height, accept); size != Refusal::None) return size;
  Kernel::MemoryInStream stream(p, bytes.size(), false);
  const Kernel::Counted<Raster::DynamicBMP> bmp = Raster::DynamicBMP::CreateFromStream(stream);
  const Raster::BMPBase* pixels = bmp ? bmp->GetBMP() : nullptr;
  if (!pixels || pixels->Width() <= 0 || pixels->Height() <= 0) return Refusal::Unreadable;
  std::uint8_t* rgba = out.Allocate(pixels->Width(), pixels->Height());
  // The reader keeps blue, green, red; only a run-length encoded picture has clear pixels (those its codes skip).
  const bool alpha = pixels->AlphaValid();
  for (int y = 0; y < out.height; ++y) {
    const std::uint8_t* row = pixels->Data() + std::size_t(y) * std::size_t(pixels->Stride()) * 4;
    std::uint8_t* target = rgba + std::size_t(y) * std::size_t(out.width) * 4;
    for (int x = 0; x < out.width; ++x) {
      target[4 * x] = row[4 * x + 2];
      target[4 * x + 1] = row[4 * x + 1];
      target[4 * x + 2] = row[4 * x];
      target[4 * x + 3] = alpha ? row[4 * x + 3] : 255;
    }
  }
  return Refusal::None;
}

} // namespace PictureDecoders
