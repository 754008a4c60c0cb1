#include "Checksum.h"

#include <algorithm>
#include <array>

namespace Dwg {
namespace {

// Tables for eight bytes a step ("slicing by 8"): table k maps a byte to the CRC of that byte followed by k zero
// bytes, so the CRCs of eight bytes combine by XOR in one step instead of eight dependent lookups.
template <class T, T kPoly>
constexpr std::array<std::array<T, 256>, 8> MakeTables() {
  std::array<std::array<T, 256>, 8> t{};
  for (unsigned i = 0; i < 256; ++i) {
    T c = T(i);
    for (int k = 0; k < 8; ++k) c = (c & 1) ? T((c >> 1) ^ kPoly) : T(c >> 1);
    t[0][i] = c;
  }
  for (unsigned i = 0; i < 256; ++i)
    for (int k = 1; k < 8; ++k) t[k][i] = T((t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF]);
  return t;
}

constexpr auto kCrc16 = MakeTables<std::uint16_t, 0xA001>();
constexpr auto kCrc32 = MakeTables<std::uint32_t, 0xEDB88320u>();

// The bytes are combined one by one into the value: no alignment or byte-order assumption.
template <class T>
T Slice8(T crc, const std::uint8_t* p, const std::array<std::array<T, 256>, 8>& t) {
  const std::uint32_t low = std::uint32_t(crc) ^ (std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 |
                                                  std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24);
  // A 16-bit CRC reaches only the first two bytes; the next two enter the tables as they are.
  return T(t[7][low & 0xFF] ^ t[6][(low >> 8) & 0xFF] ^ t[5][(low >> 16) & 0xFF] ^ t[4][low >> 24] ^ t[3][p[4]] ^
           t[2][p[5]] ^ t[1][p[6]] ^ t[0][p[7]]);
}

} // namespace

std::uint16_t Crc16(std::uint16_t seed, const std::uint8_t* data, std::size_t n) {
  std::uint16_t crc = seed;
  for (; n >= 8; n -= 8, data += 8) crc = Slice8(crc, data, kCrc16);
  for (; n > 0; --n, ++data) crc = std::uint16_t((crc >> 8) ^ kCrc16[0][(crc ^ *data) & 0xFF]);
  return crc;
}

std::uint32_t Crc32(std::uint32_t crc, const std::uint8_t* data, std::size_t n) {
  crc = ~crc;
  for (; n >= 8; n -= 8, data += 8) crc = Slice8(crc, data, kCrc32);
  for (; n > 0; --n, ++data) crc = (crc >> 8) ^ kCrc32[0][(crc ^ *data) & 0xFF];
  return ~crc;
}

std::uint32_t PageChecksum(std::uint32_t seed, const std::uint8_t* data, std::size_t n) {
  std::uint32_t s1 = seed & 0xFFFF;
  std::uint32_t s2 = seed >> 16;
  while (n > 0) {
    // 0x15B0 bytes is the longest run after which the sums still fit 32 bits before the modulo.
    const std::size_t chunk = std::min<std::size_t>(n, 0x15B0);
    for (std::size_t i = 0; i < chunk; ++i) {
      s1 += data[i];
      s2 += s1;
    }
    s1 %= 0xFFF1;
    s2 %= 0xFFF1;
    data += chunk;
    n -= chunk;
  }
  return (s2 << 16) | (s1 & 0xFFFF);
}

} // namespace Dwg
