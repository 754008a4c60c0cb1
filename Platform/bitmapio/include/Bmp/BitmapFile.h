#pragma once
// BMP files around device-independent bitmaps: a stored bitmap (its header, palette and rows, as drawings keep
// their preview) becomes a BMP file once the 14-byte file header is put in front of it.

#include <cstdint>

namespace Bmp {

class BitmapFile {
public:
  static constexpr std::uint32_t kFileHeaderSize = 14;

  // Writes the file header for the size bytes at bitmap: the signature, the file size and the offset of the pixel
  // rows (after the bitmap's header and palette). False, with the header untouched, when the bytes are too few
  // to hold a bitmap header or the file would not fit a BMP's 32-bit sizes.
  static bool CreateFileHeader(std::uint8_t (&header)[kFileHeaderSize], const void* bitmap, std::uint32_t size);
};

} // namespace Bmp
