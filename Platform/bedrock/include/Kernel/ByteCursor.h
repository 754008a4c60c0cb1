#pragma once
// Little-endian reading over a bounded range of bytes. A read past the end yields zero (an empty text, no bytes)
// and marks the cursor failed for good, so a record is decoded straight through and checked once at its end.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

namespace Kernel {

// The little-endian number at p, sizeof(T) bytes the caller knows are there.
template <class T>
T LoadLittleEndian(const std::uint8_t* p) {
  static_assert(std::is_integral_v<T>);
  using U = std::make_unsigned_t<T>;
  U v = 0;
  for (std::size_t i = 0; i < sizeof(T); ++i) v = static_cast<U>(v | (U(p[i]) << (8 * i)));
  return static_cast<T>(v);
}

class ByteCursor {
public:
  // The bytes [begin, end) of data; positions count from data.
  ByteCursor(const std::uint8_t* data, std::size_t begin, std::size_t end)
      : m_data(data), m_pos(begin <= end ? begin : end), m_end(end), m_ok(begin <= end) {}
  ByteCursor(const std::uint8_t* data, std::size_t size) : ByteCursor(data, 0, size) {}
  explicit ByteCursor(std::string_view bytes, std::size_t pos = 0)
      : ByteCursor(reinterpret_cast<const std::uint8_t*>(bytes.data()), pos, bytes.size()) {}

  bool Ok() const { return m_ok; }
  std::size_t Pos() const { return m_pos; }
  std::size_t Left() const { return m_ok ? m_end - m_pos : 0; }
  bool Has(std::size_t n) const { return m_ok && m_end - m_pos >= n; }
  const std::uint8_t* Here() const { return m_data + m_pos; }
  // Marks the cursor failed: what it reads from now on is zero.
  void Fail() {
    m_ok = false;
    m_pos = m_end;
  }

  void Skip(std::size_t n) { Take(n); }
  // The next n bytes, or null (and the cursor failed) when fewer are left.
  const std::uint8_t* Take(std::size_t n) {
    if (!Has(n)) {
      Fail();
      return nullptr;
    }
    const std::uint8_t* p = m_data + m_pos;
    m_pos += n;
    return p;
  }
  std::uint8_t U8() { return Number<std::uint8_t>(); }
  std::uint16_t U16() { return Number<std::uint16_t>(); }
  std::int16_t S16() { return Number<std::int16_t>(); }
  std::uint32_t U32() { return Number<std::uint32_t>(); }
  std::int32_t S32() { return Number<std::int32_t>(); }
  std::uint64_t U64() { return Number<std::uint64_t>(); }
  // A double; a value that is not a finite number reads as 0, so that it cannot poison what is computed from it.
  double F64() {
    const std::uint64_t bits = U64();
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return std::isfinite(v) ? v : 0.0;
  }
  // The next n bytes as they are.
  std::string Bytes(std::size_t n) {
    const std::uint8_t* p = Take(n);
    return p ? std::string(reinterpret_cast<const char*>(p), n) : std::string();
  }
  // A field of n bytes holding text up to its first zero byte.
  std::string Fixed(std::size_t n) {
    const std::uint8_t* p = Take(n);
    if (!p) return {};
    const char* s = reinterpret_cast<const char*>(p);
    return std::string(s, strnlen(s, n));
  }

private:
  template <class T>
  T Number() {
    const std::uint8_t* p = Take(sizeof(T));
    return p ? LoadLittleEndian<T>(p) : T(0);
  }

  const std::uint8_t* m_data;
  std::size_t m_pos, m_end;
  bool m_ok;
};

} // namespace Kernel
