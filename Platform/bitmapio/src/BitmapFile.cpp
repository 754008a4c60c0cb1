#include "Bmp/BitmapFile.h"

#include <cstddef>

#include "Kernel/ByteCursor.h"

namespace Bmp {

namespace {

void WriteU32(std::uint8_t* p, std::uint64_t v) {
  for (int i = 0; i < 4; ++i) p[i] = std::uint8_t(v >> (8 * i));
}

constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kBitFields = 3;

} // namespace

bool BitmapFile::CreateFileHeader(std::uint8_t (&header)[kFileHeaderSize], const void* bitmap, std::uint32_t size) {
  if (!bitmap) return false;
  // The info header's first 40 bytes: its size, the image's size and planes, the bits a pixel, compression, the
  // image's size in bytes and resolutions, the colours used and those that matter.
  Kernel::ByteCursor in(static_cast<const std::uint8_t*>(bitmap), size);
  const std::uint32_t headerSize = in.U32();
  in.Skip(10);
  const unsigned bits = in.U16();
  const std::uint32_t compression = in.U32();
  in.Skip(12);
  const std::uint32_t coloursUsed = in.U32();
  in.Skip(4);
  if (!in.Ok()) return false;
  // The palette holds the colours the header names, or every colour of a depth of 8 bits or less; a 40-byte
  // header with bit fields is followed by its three masks.
  std::uint64_t palette = coloursUsed ? coloursUsed : (bits <= 8 ? std::uint64_t(1) << bits : 0);
  if (headerSize == kInfoHeaderSize && compression == kBitFields) palette += 3;
  const std::uint64_t offset = std::uint64_t(kFileHeaderSize) + headerSize + palette * 4;
  const std::uint64_t fileSize = std::uint64_t(kFileHeaderSize) + size;
  if (offset > UINT32_MAX || fileSize > UINT32_MAX) return false;
  header[0] = 'B';
  header[1] = 'M';
  WriteU32(header + 2, fileSize);
  WriteU32(header + 6, 0);
  WriteU32(header + 10, offset);
  return true;
}

} // namespace Bmp
