#pragma once
// Little-endian reading over a bounded byte range. A read past the end yields zero and marks the cursor failed,
// so a record is decoded straight through and checked once at its end.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace PreR13 {

class Cursor {
public:
  Cursor(const std::uint8_t* data, std::size_t begin, std::size_t end) : m_data(data), m_pos(begin), m_end(end) {}

  bool Ok() const { return m_ok; }
  std::size_t Pos() const { return m_pos; }
  std::size_t Left() const { return m_ok && m_pos < m_end ? m_end - m_pos : 0; }
  bool Has(std::size_t n) const { return m_ok && m_end - m_pos >= n && m_pos <= m_end; }

  void Skip(std::size_t n) {
    if (!Has(n)) return Fail();
    m_pos += n;
  }
  std::uint8_t U8() { return static_cast<std::uint8_t>(Raw(1)); }
  std::uint16_t U16() { return static_cast<std::uint16_t>(Raw(2)); }
  std::int16_t S16() { return static_cast<std::int16_t>(Raw(2)); }
  std::uint32_t U32() { return static_cast<std::uint32_t>(Raw(4)); }
  // A double; a value that is not a number reads as 0 (the record stays, its geometry is checked later).
  double F64() {
    const std::uint64_t bits = Raw(8);
    double v;
    std::memcpy(&v, &bits, 8);
    return std::isfinite(v) ? v : 0.0;
  }
  // A fixed field of n bytes holding text up to its first zero byte.
  std::string Fixed(std::size_t n) {
    if (!Has(n)) {
      Fail();
      return {};
    }
    const char* p = reinterpret_cast<const char*>(m_data + m_pos);
    m_pos += n;
    return std::string(p, strnlen(p, n));
  }
  // Text with a 16-bit length before it.
  std::string Text() {
    const std::size_t n = U16();
    return Fixed(n);
  }
  const std::uint8_t* Here() const { return m_data + m_pos; }

private:
  std::uint64_t Raw(std::size_t n) {
    if (!Has(n)) {
      Fail();
      return 0;
    }
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < n; ++i) v |= std::uint64_t(m_data[m_pos + i]) << (8 * i);
    m_pos += n;
    return v;
  }
  void Fail() {
    m_ok = false;
    m_pos = m_end;
  }

  const std::uint8_t* m_data;
  std::size_t m_pos, m_end;
  bool m_ok = true;
};

} // namespace PreR13
