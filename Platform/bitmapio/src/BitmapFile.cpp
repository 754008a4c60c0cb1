#include "Bmp/BitmapFile.h"

#include <cstddef>

namespace Bmp {

namespace {

std::uint32_t ReadU32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}

void WriteU32(std::uint8_t* p, std::uint64_t v) {
  for (int i = 0; i < 4; ++i) p[i] = std::uint8_t(v >> (8 * i));
}

constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kBitFields = 3;

} // namespace

bool BitmapFile::CreateFileHeader(std::uint8_t (&header)[kFileHeaderSize], const void* bitmap, std::uint32_t size) {
  if (!bitmap || size < kInfoHeaderSize) return false;
  const auto* dib = static_cast<const std::uint8_t*>(bitmap);
  const std::uint32_t headerSize = ReadU32(dib);
  const unsigned bits = unsigned(dib[14]) | (unsigned(dib[15]) << 8);
  const std::uint32_t compression = ReadU32(dib + 16);
  const std::uint32_t coloursUsed = ReadU32(dib + 32);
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
