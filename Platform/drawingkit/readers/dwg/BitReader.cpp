#include "BitReader.h"

#include <bit>
#include <cstring>

namespace Dwg {

BitReader::BitReader(const std::uint8_t* data, std::size_t sizeBytes, Version version)
    : m_data(data), m_bytes(data ? sizeBytes : 0), m_end(data ? std::uint64_t(sizeBytes) * 8 : 0), m_version(version) {}

void BitReader::Seek(std::uint64_t pos) noexcept {
  if (pos > m_end) {
    m_error = true;
    m_pos = m_end;
    return;
  }
  m_pos = pos;
}

void BitReader::SetEnd(std::uint64_t end) noexcept {
  if (end < m_end) m_end = end;
  if (m_pos > m_end) {
    m_pos = m_end;
    m_error = true;
  }
}

bool BitReader::CanHold(std::uint64_t n, std::uint64_t minBits) noexcept {
  if (minBits == 0) minBits = 1;
  if (n > BitsLeft() / minBits) {
    m_error = true;
    return false;
  }
  return true;
}

// A value that does not fit in what remains fails as a whole and yields 0, so no half-read value escapes.
std::uint64_t BitReader::Overrun() {
  m_error = true;
  m_pos = m_end;
  return 0;
}

std::uint64_t BitReader::Bits(unsigned n) {
  if (m_error || n > BitsLeft()) return Overrun();
  if (n == 0) return 0;
  // Most values lie within eight bytes that are all there: one load, most significant bit first.
  const std::uint64_t first = m_pos >> 3;
  const unsigned offset = unsigned(m_pos & 7);
  if (n + offset <= 64 && first + 8 <= m_bytes) {
    std::uint64_t w;
    std::memcpy(&w, m_data + first, 8);
    if constexpr (std::endian::native == std::endian::little) w = __builtin_bswap64(w);
    m_pos += n;
    return (w << offset) >> (64 - n);
  }
  std::uint64_t v = 0;
  while (n > 0) {
    const std::uint64_t byte = m_pos >> 3;
    const unsigned bit = unsigned(m_pos & 7);
    const unsigned take = std::min(n, 8 - bit);
    const unsigned chunk = (unsigned(m_data[byte]) >> (8 - bit - take)) & ((1u << take) - 1);
    v = (v << take) | chunk;
    m_pos += take;
    n -= take;
  }
  return v;
}

bool BitReader::B() { return Bits(1) != 0; }
std::uint8_t BitReader::BB() { return std::uint8_t(Bits(2)); }

std::uint8_t BitReader::B3() {
  if (!B()) return 0;
  if (!B()) return 2;
  return B() ? 7 : 6;
}

std::uint8_t BitReader::RC() { return std::uint8_t(Bits(8)); }

// Raw shorts and longs are little-endian: the first byte read is the lowest.
std::uint16_t BitReader::RS() { return __builtin_bswap16(std::uint16_t(Bits(16))); }

std::uint32_t BitReader::RL() { return __builtin_bswap32(std::uint32_t(Bits(32))); }

std::uint64_t BitReader::RLL() {
  if (BitsLeft() < 64) return Overrun();
  const std::uint64_t lo = RL();
  return lo | (std::uint64_t(RL()) << 32);
}

double BitReader::RD() {
  const std::uint64_t bits = RLL();
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

std::int16_t BitReader::BS() {
  switch (BB()) {
    case 0: return std::int16_t(RS());
    case 1: return std::int16_t(RC());
    case 2: return 0;
    default: return 256;
  }
}

std::int32_t BitReader::BL() {
  switch (BB()) {
    case 0: return std::int32_t(RL());
    case 1: return std::int32_t(RC());
    case 2: return 0;
    default: m_error = true; return 0;
  }
}

std::uint64_t BitReader::BLL() {
  const unsigned n = unsigned(Bits(3));
  std::uint64_t v = 0;
  for (unsigned i = 0; i < n; ++i) v |= std::uint64_t(RC()) << (8 * i);
  return v;
}

double BitReader::BD() {
  switch (BB()) {
    case 0: return RD();
    case 1: return 1.0;
    case 2: return 0.0;
    default: m_error = true; return 0.0;
  }
}

double BitReader::DD(double fallback) {
  std::uint8_t bytes[8];
  std::memcpy(bytes, &fallback, 8);
  switch (BB()) {
    case 0: return fallback;
    case 1:
      for (int i = 0; i < 4; ++i) bytes[i] = RC();
      break;
    case 2:
      // Bytes 4 and 5 come first on disk, then bytes 0..3; 6 and 7 (sign and exponent) stay from the default.
      bytes[4] = RC();
      bytes[5] = RC();
      for (int i = 0; i < 4; ++i) bytes[i] = RC();
      break;
    default: return RD();
  }
  double d;
  std::memcpy(&d, bytes, 8);
  return d;
}

std::int32_t BitReader::MC() {
  std::uint32_t v = 0;
  for (int i = 0; i < 5; ++i) {
    const std::uint8_t b = RC();
    if (m_error) return 0;
    if ((b & 0x80) == 0) {
      v |= std::uint32_t(b & 0x3F) << (7 * i);
      const std::int32_t s = std::int32_t(v & 0x7FFFFFFF);
      return (b & 0x40) ? -s : s;
    }
    v |= std::uint32_t(b & 0x7F) << (7 * i);
  }
  m_error = true;
  return 0;
}

std::uint64_t BitReader::UMC() {
  std::uint64_t v = 0;
  for (int i = 0; i < 10; ++i) {
    const std::uint8_t b = RC();
    if (m_error) return 0;
    v |= std::uint64_t(b & 0x7F) << (7 * i);
    if ((b & 0x80) == 0) return v;
  }
  m_error = true;
  return 0;
}

std::uint32_t BitReader::MS() {
  std::uint32_t v = 0;
  for (int i = 0; i < 3; ++i) {
    const std::uint16_t w = RS();
    if (m_error) return 0;
    v |= std::uint32_t(w & 0x7FFF) << (15 * i);
    if ((w & 0x8000) == 0) return v;
  }
  m_error = true;
  return 0;
}

HandleRef BitReader::HRaw() {
  HandleRef h;
  const std::uint8_t first = RC();
  h.code = first >> 4;
  const unsigned counter = first & 0x0F;
  if (counter > 8) {
    m_error = true;
    return {};
  }
  for (unsigned i = 0; i < counter; ++i) h.value = (h.value << 8) | RC();
  return h;
}

std::uint64_t BitReader::H(std::uint64_t reference) {
  const HandleRef h = HRaw();
  if (m_error) return 0;
  switch (h.code) {
    case 0:
    case 2:
    case 3:
    case 4:
    case 5: return h.value;
    case 6: return reference + 1;
    case 8: return reference - 1;
    case 0xA: return reference + h.value;
    case 0xC: return reference - h.value;
    default: m_error = true; return 0;
  }
}

std::string BitReader::TV() {
  const std::uint16_t n = std::uint16_t(BS());
  if (!CanHold(n, 8)) return {};
  std::string raw(n, '\0');
  Bytes(raw.data(), n);
  while (!raw.empty() && raw.back() == '\0') raw.pop_back();
  return DecodeCodePageText(reinterpret_cast<const std::uint8_t*>(raw.data()), raw.size(), m_codePage);
}

std::string BitReader::TU() {
  const std::uint16_t n = std::uint16_t(BS());
  if (!CanHold(n, 16)) return {};
  std::u16string s(n, u'\0');
  for (auto& c : s) c = char16_t(RS());
  while (!s.empty() && s.back() == u'\0') s.pop_back();
  return DecodeUnicodeEscapes(Utf16ToUtf8(s));
}

std::string BitReader::T() {
  if (m_version >= Version::R2007) return m_strings ? m_strings->TU() : std::string();
  return TV();
}

CmColor BitReader::CMC() {
  CmColor c;
  c.index = BS();
  if (m_version < Version::R2004) return c;
  c.rgb = std::uint32_t(BL());
  const std::uint8_t flags = RC();
  if (flags & 1) c.name = T();
  if (flags & 2) c.book = T();
  return c;
}

EntityColor BitReader::ENC() {
  EntityColor c;
  if (m_version < Version::R2004) {
    c.index = BS();
    return c;
  }
  const std::uint16_t raw = std::uint16_t(BS());
  c.index = std::int16_t(raw & 0x1FF);
  const unsigned flags = raw >> 8;
  if ((flags & 0x80) && !(flags & 0x40)) {
    c.rgb = std::uint32_t(BL());
    c.hasRgb = true;
  }
  if (flags & 0x20) {
    c.transparency = std::uint32_t(BL());
    c.hasTransparency = true;
  }
  if (flags & 0x40) c.isBookReference = true;
  if ((flags & 0x41) == 0x41) c.name = T();
  if ((flags & 0x42) == 0x42) c.book = T();
  return c;
}

Point3 BitReader::BE() {
  if (m_version >= Version::R2000 && B()) return {0, 0, 1};
  Point3 p = BD3();
  if (p.x == 0 && p.y == 0) p.z = p.z < 0 ? -1.0 : 1.0;
  return p;
}

double BitReader::BT() {
  if (m_version >= Version::R2000 && B()) return 0.0;
  return BD();
}

std::uint16_t BitReader::OT() {
  switch (BB()) {
    case 0: return RC();
    case 1: return std::uint16_t(RC() + 0x1F0);
    default: return RS();
  }
}

Point2 BitReader::RD2() {
  Point2 p;
  p.x = RD();
  p.y = RD();
  return p;
}

Point3 BitReader::RD3() {
  Point3 p;
  p.x = RD();
  p.y = RD();
  p.z = RD();
  return p;
}

Point2 BitReader::BD2() {
  Point2 p;
  p.x = BD();
  p.y = BD();
  return p;
}

Point3 BitReader::BD3() {
  Point3 p;
  p.x = BD();
  p.y = BD();
  p.z = BD();
  return p;
}

Point2 BitReader::DD2(const Point2& fallback) {
  Point2 p;
  p.x = DD(fallback.x);
  p.y = DD(fallback.y);
  return p;
}

Point3 BitReader::DD3(const Point3& fallback) {
  Point3 p;
  p.x = DD(fallback.x);
  p.y = DD(fallback.y);
  p.z = DD(fallback.z);
  return p;
}

bool BitReader::Bytes(void* out, std::size_t n) {
  if (n == 0) return !m_error; // out may be the null data of an empty buffer
  if (m_error || n > BitsLeft() / 8) {
    m_error = true;
    m_pos = m_end;
    std::memset(out, 0, n);
    return false;
  }
  auto* o = static_cast<std::uint8_t*>(out);
  if ((m_pos & 7) == 0) {
    std::memcpy(o, m_data + (m_pos >> 3), n);
    m_pos += std::uint64_t(n) * 8;
    return true;
  }
  for (std::size_t i = 0; i < n; ++i) o[i] = RC();
  return true;
}

void BitReader::SkipBytes(std::uint64_t n) {
  if (n > BitsLeft() / 8) {
    m_error = true;
    m_pos = m_end;
    return;
  }
  m_pos += n * 8;
}

} // namespace Dwg
