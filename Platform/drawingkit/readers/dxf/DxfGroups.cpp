#include "DxfGroups.h"

#include <bit>
#include <charconv>
#include <cstring>
#include <system_error>
#include <type_traits>

#include "DbObjectHeap.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace DxfIn {

namespace {

constexpr char kBinarySentinel[] = "AutoCAD Binary DXF\r\n\x1a"; // followed by a zero byte
constexpr std::size_t kSentinelSize = 22;

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

} // namespace

namespace {

constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Plain decimals ("-12.5", "3", "0.000000"), as almost every writer writes numbers, read without a general
// parser: a mantissa of at most 2^53 and at most 22 places make a double and a power of ten that are both exact,
// so one division rounds as a full parser does. Anything else answers false and goes to the full parser.
bool PlainDecimal(std::string_view s, double& out) {
  const char* p = s.data();
  const char* end = p + s.size();
  const bool negative = p != end && *p == '-';
  if (negative) ++p;
  std::uint64_t mantissa = 0;
  int digits = 0;
  const char* first = p;
  for (; p != end && static_cast<unsigned>(*p - '0') < 10; ++p, ++digits)
    mantissa = mantissa * 10 + static_cast<unsigned>(*p - '0');
  if (p == first) return false;
  int places = 0;
  if (p != end && *p == '.') {
    const char* fraction = ++p;
    for (; p != end && static_cast<unsigned>(*p - '0') < 10; ++p, ++digits)
      mantissa = mantissa * 10 + static_cast<unsigned>(*p - '0');
    places = static_cast<int>(p - fraction);
    if (places == 0) return false;
  }
  // More than 19 digits may have wrapped the mantissa.
  if (p != end || digits > 19 || mantissa > (std::uint64_t(1) << 53) || places > 22) return false;
  const double v = static_cast<double>(mantissa) / kPowersOfTen[places];
  out = negative ? -v : v;
  return true;
}

#if defined(__SSE2__)
// The value of 1 to 8 digits at `p`, eight bytes from which are readable: all eight are read in one load and
// combined pairwise in three steps instead of one dependent step per digit.
std::uint32_t EightDigits(const char* p, int count) {
  std::uint64_t w;
  std::memcpy(&w, p, 8);
  // The digits end up in the high bytes, zeros (leading zero digits) below them; a borrow from a byte past them
  // moves only into bytes shifted out.
  w = (w - 0x3030303030303030ULL) << (8 * (8 - count));
  w = w * 10 + (w >> 8);
  w = ((w & 0x000000FF000000FFULL) * 0x000F424000000064ULL +
       ((w >> 16) & 0x000000FF000000FFULL) * 0x0000271000000001ULL) >>
      32;
  return static_cast<std::uint32_t>(w);
}

// Which of the sixteen bytes are decimal digits, as a bit mask.
unsigned DigitMask(__m128i bytes) {
  const __m128i digit = _mm_sub_epi8(bytes, _mm_set1_epi8('0'));
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(digit, _mm_set1_epi8(9)), digit)));
}

// PlainDecimal for numbers of at most eight digits before and after the point, as most writers write them, in a
// text after which sixteen more bytes are readable: the text's bytes are classified in one load, the digits
// read eight at a time. The same form is taken and the same double made; anything else answers false.
bool ShortDecimal(std::string_view s, double& out) {
  static constexpr std::uint64_t kPowers[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
  const char* p = s.data();
  int n = static_cast<int>(s.size());
  const bool negative = n > 0 && *p == '-';
  p += negative;
  n -= negative;
  if (n <= 0 || n > 16) return false;
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const unsigned digits = DigitMask(bytes);
  const unsigned points = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('.'))));
  const unsigned within = (1u << n) - 1;
  if (((digits | points) & within) != within) return false;
  int whole = n, places = 0;
  if (const unsigned point = points & within) {
    if (point & (point - 1)) return false;
    whole = std::countr_zero(point);
    places = n - whole - 1;
    if (whole == 0 || places == 0) return false;
  }
  if (whole > 8 || places > 8) return false;
  std::uint64_t mantissa = EightDigits(p, whole);
  if (places > 0) mantissa = mantissa * kPowers[places] + EightDigits(p + whole + 1, places);
  if (mantissa > (std::uint64_t(1) << 53)) return false;
  const double v = static_cast<double>(mantissa) / kPowersOfTen[places];
  out = negative ? -v : v;
  return true;
}
#endif

bool ParseDouble(std::string_view raw, double& out) {
  std::string_view s = Trim(raw);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (PlainDecimal(s, out)) return true;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  if (ec != std::errc() || p != s.data() + s.size() || s.empty()) {
    out = 0.0;
    return false;
  }
  return true;
}

bool ParseInt(std::string_view raw, std::int64_t& out) {
  std::string_view s = Trim(raw);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  if (ec == std::errc() && p == s.data() + s.size() && !s.empty()) return true;
  // Some writers store integers as reals ("1.0").
  double d = 0.0;
  if (ParseDouble(raw, d) && d >= -9.2e18 && d <= 9.2e18) {
    out = static_cast<std::int64_t>(d);
    return true;
  }
  out = 0;
  return false;
}

std::uint64_t ParseHandle(std::string_view raw) {
  std::string_view s = Trim(raw);
  if (s.empty() || s.size() > 16) return 0;
  std::uint64_t v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v, 16);
  return (ec == std::errc() && p == s.data() + s.size()) ? v : 0;
}

} // namespace

bool Group::ToDouble(double& out) const {
  if (flags & kBinaryDouble) {
    out = value.number;
    return true;
  }
  if (flags & kBinaryInt) {
    out = static_cast<double>(value.integer);
    return true;
  }
#if defined(__SSE2__)
  if ((flags & kSlack) && ShortDecimal(raw, out)) return true;
#endif
  return ParseDouble(raw, out);
}

bool Group::ToInt(std::int64_t& out) const {
  if (flags & kBinaryInt) {
    out = value.integer;
    return true;
  }
  if (flags & kBinaryDouble) {
    const double d = value.number;
    out = (d > -9.2e18 && d < 9.2e18) ? static_cast<std::int64_t>(d) : 0;
    return true;
  }
  return ParseInt(raw, out);
}

std::uint64_t Group::ToHandle() const { return ParseHandle(raw); }

namespace {

// Below this, group lists come from the general heap, which reuses what it is given back; at and above it, in
// whole huge pages of their own. The sanitizers must see every list on the general heap.
#if defined(__SANITIZE_ADDRESS__)
constexpr std::size_t kHugeGroupBytes = std::size_t(-1);
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer) || __has_feature(thread_sanitizer)
constexpr std::size_t kHugeGroupBytes = std::size_t(-1);
#else
constexpr std::size_t kHugeGroupBytes = std::size_t(128) << 10;
#endif
#else
constexpr std::size_t kHugeGroupBytes = std::size_t(128) << 10;
#endif
} // namespace

void* AllocateGroupMemory(std::size_t bytes) {
  if (bytes < kHugeGroupBytes) return ::operator new(bytes);
  void* p = OdDbObjectHeap::mapHuge(bytes);
  if (!p) throw std::bad_alloc();
  return p;
}

void FreeGroupMemory(void* p, std::size_t bytes) noexcept {
  if (bytes < kHugeGroupBytes)
    ::operator delete(p);
  else
    OdDbObjectHeap::unmapHuge(p, bytes);
}

void* GrowGroupMemory(void* p, std::size_t oldBytes, std::size_t usedBytes, std::size_t newBytes) {
  if (p && oldBytes >= kHugeGroupBytes) {
    void* moved = OdDbObjectHeap::remapHuge(p, oldBytes, newBytes);
    if (!moved) throw std::bad_alloc();
    return moved;
  }
  void* q = AllocateGroupMemory(newBytes);
  if (p) {
    std::memcpy(q, p, usedBytes);
    FreeGroupMemory(p, oldBytes);
  }
  return q;
}

void GroupList::Grow() {
  static_assert(std::is_trivially_copyable_v<Group>);
  const std::size_t capacity = m_capacity == 0 ? 64 : m_capacity * 2;
  if (capacity > std::size_t(-1) / 2 / sizeof(Group)) throw std::bad_alloc();
  m_data = static_cast<Group*>(
      GrowGroupMemory(m_data, m_capacity * sizeof(Group), m_size * sizeof(Group), capacity * sizeof(Group)));
  m_capacity = capacity;
}

BinaryValue BinaryValueOf(int code) {
  if (code >= 290 && code <= 299) return BinaryValue::Bool;
  if ((code >= 60 && code <= 79) || (code >= 170 && code <= 179) || (code >= 270 && code <= 289) ||
      (code >= 370 && code <= 389) || (code >= 400 && code <= 409) || (code >= 1060 && code <= 1070))
    return BinaryValue::Int16;
  if ((code >= 90 && code <= 99) || (code >= 420 && code <= 429) || (code >= 440 && code <= 459) || code == 1071)
    return BinaryValue::Int32;
  if (code >= 160 && code <= 169) return BinaryValue::Int64;
  if ((code >= 10 && code <= 59) || (code >= 110 && code <= 149) || (code >= 210 && code <= 239) ||
      (code >= 460 && code <= 469) || (code >= 1010 && code <= 1059))
    return BinaryValue::Double;
  if ((code >= 310 && code <= 319) || code == 1004) return BinaryValue::Chunk;
  return BinaryValue::String;
}

bool GroupReader::IsBinaryDxf(const std::uint8_t* data, std::size_t size) {
  return size >= kSentinelSize && std::memcmp(data, kBinarySentinel, kSentinelSize - 1) == 0 &&
         data[kSentinelSize - 1] == 0;
}

GroupReader::GroupReader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {
  m_binary = IsBinaryDxf(data, size);
  if (m_binary) {
    m_pos = kSentinelSize;
    // The first group is (0, "SECTION"): a one-byte code is followed directly by the text.
    m_oneByteCodes = m_pos + 1 < m_size && m_data[m_pos] == 0 && m_data[m_pos + 1] != 0;
  } else if (size >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF) {
    m_pos = 3; // byte order mark of a UTF-8 file
  }
  m_feedsAt = m_feedsEnd = m_pos;
}

bool GroupReader::Fail(std::string_view why) {
  m_failed = true;
  m_error = why;
  return false;
}

inline std::string_view GroupReader::Line() {
  const std::uint8_t* start = m_data + m_pos;
  const std::size_t rest = m_size - m_pos;
  std::size_t len = 0;
#if defined(__SSE2__)
  // The line feeds of 64 bytes at a time, found ahead as a bit mask: where a line ends then depends on where the
  // previous one ended through one bit step, not through a load and a search (that chain set the pace).
  for (;;) {
    if (m_feeds) {
      const std::size_t feed = m_feedsAt + static_cast<std::size_t>(std::countr_zero(m_feeds));
      m_feeds &= m_feeds - 1;
      return EndLine(start, feed - m_pos);
    }
    // Blocks are taken while a whole one remains; the last bytes of the data are searched as below.
    if (m_size - m_feedsEnd < 64) break;
    const __m128i feed = _mm_set1_epi8('\n');
    std::uint64_t mask = 0;
    for (int k = 0; k < 4; ++k) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(m_data + m_feedsEnd + 16 * k));
      mask |= std::uint64_t(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, feed)))) << (16 * k);
    }
    m_feeds = mask;
    m_feedsAt = m_feedsEnd;
    m_feedsEnd += 64;
  }
#endif
  // Lines are short: eight bytes a step in a register beats both a byte loop and a library search set up for
  // long ranges. The lowest byte that is a line feed is exact (the bit trick can only misreport bytes above it).
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL, kHighs = 0x8080808080808080ULL;
    for (; len + 8 <= rest; len += 8) {
      std::uint64_t w;
      std::memcpy(&w, start + len, 8);
      const std::uint64_t x = w ^ (kOnes * '\n');
      const std::uint64_t found = (x - kOnes) & ~x & kHighs;
      if (found) {
        len += static_cast<std::size_t>(std::countr_zero(found)) / 8;
        break;
      }
    }
  }
  while (len < rest && start[len] != '\n') ++len;
  return EndLine(start, len);
}

inline std::string_view GroupReader::EndLine(const std::uint8_t* start, std::size_t len) {
  const bool lineFeed = len < m_size - m_pos;
  m_pos += len + (lineFeed ? 1 : 0);
  ++m_line;
  if (len > 0 && start[len - 1] == '\r') --len;
  return std::string_view(reinterpret_cast<const char*>(start), len);
}

bool GroupReader::Next(Group& g) { return NextInPlace(g); }

inline bool GroupReader::NextInPlace(Group& g) {
  if (m_failed || m_pos >= m_size) return false;
  return m_binary ? NextBinary(g) : NextAscii(g);
}

inline bool GroupReader::NextAscii(Group& g) {
  // Code lines as writers write them (spaces, at most four digits) are read in one pass; any other form (tabs, a
  // sign, trailing blanks, blank lines) takes the general way below.
  const std::string_view line = Line();
  const char* p = line.data();
  const char* const end = p + line.size();
  while (p != end && *p == ' ') ++p;
  const char* const digits = p;
  int code = 0;
  for (; p != end && p - digits < 4 && static_cast<unsigned>(*p - '0') < 10; ++p) code = code * 10 + (*p - '0');
  if (p == digits || p != end) {
    // Blank lines between groups are tolerated at the end of a file only.
    std::string_view codeLine = Trim(line);
    while (codeLine.empty() && m_pos < m_size) codeLine = Trim(Line());
    if (codeLine.empty()) return false;
    auto [q, ec] = std::from_chars(codeLine.data(), codeLine.data() + codeLine.size(), code);
    if (ec != std::errc() || q != codeLine.data() + codeLine.size()) return Fail("invalid group code");
  }
  if (m_pos >= m_size && code != 0) return Fail("missing value");
  g.line = m_line;
  g.code = code;
  g.raw = Line();
  g.flags = m_size - m_pos >= 16 ? Group::kSlack : 0;
  if (code == 0) g.raw = Trim(g.raw);
  return true;
}

bool GroupReader::NextBinary(Group& g) {
  g.line = static_cast<int>(m_pos > 0x7FFFFFFF ? 0x7FFFFFFF : m_pos);
  int code = 0;
  if (m_oneByteCodes) {
    code = m_data[m_pos++];
    if (code == 255) {
      if (m_size - m_pos < 2) return Fail("truncated group code");
      code = m_data[m_pos] | (m_data[m_pos + 1] << 8);
      m_pos += 2;
    }
  } else {
    if (m_size - m_pos < 2) return Fail("truncated group code");
    code = static_cast<std::int16_t>(m_data[m_pos] | (m_data[m_pos + 1] << 8));
    m_pos += 2;
  }
  g.code = code;
  g.flags = 0;
  g.raw = std::string_view();
  auto need = [&](std::size_t n) { return m_size - m_pos >= n; };
  auto le = [&](std::size_t n) {
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < n; ++i) v |= std::uint64_t(m_data[m_pos + i]) << (8 * i);
    m_pos += n;
    return v;
  };
  switch (BinaryValueOf(code)) {
    case BinaryValue::Bool:
      if (!need(1)) return Fail("truncated value");
      g.value.integer = m_data[m_pos++];
      g.flags = Group::kBinaryInt;
      return true;
    case BinaryValue::Int16:
      if (!need(2)) return Fail("truncated value");
      g.value.integer = static_cast<std::int16_t>(le(2));
      g.flags = Group::kBinaryInt;
      return true;
    case BinaryValue::Int32:
      if (!need(4)) return Fail("truncated value");
      g.value.integer = static_cast<std::int32_t>(le(4));
      g.flags = Group::kBinaryInt;
      return true;
    case BinaryValue::Int64:
      if (!need(8)) return Fail("truncated value");
      g.value.integer = static_cast<std::int64_t>(le(8));
      g.flags = Group::kBinaryInt;
      return true;
    case BinaryValue::Double: {
      if (!need(8)) return Fail("truncated value");
      std::uint64_t bits = le(8);
      std::memcpy(&g.value.number, &bits, sizeof bits);
      g.flags = Group::kBinaryDouble;
      return true;
    }
    case BinaryValue::Chunk: {
      if (!need(1)) return Fail("truncated value");
      std::size_t n = m_data[m_pos++];
      if (!need(n)) return Fail("truncated value");
      g.raw = std::string_view(reinterpret_cast<const char*>(m_data + m_pos), n);
      m_pos += n;
      return true;
    }
    case BinaryValue::String: {
      const void* z = std::memchr(m_data + m_pos, 0, m_size - m_pos);
      if (!z) return Fail("unterminated string");
      std::size_t n = static_cast<std::size_t>(static_cast<const std::uint8_t*>(z) - (m_data + m_pos));
      g.raw = std::string_view(reinterpret_cast<const char*>(m_data + m_pos), n);
      m_pos += n + 1;
      return true;
    }
  }
  return Fail("invalid group code");
}

bool GroupReader::NextUntilZero(GroupList& out, Group& zero) {
  // Each group is read straight into its place: one read into a local and copied over costs more than the
  // reading itself, the copy loading what was stored moments before in smaller pieces.
  for (;;) {
    Group& g = out.emplace_back();
    if (!NextInPlace(g)) break;
    if (g.code == 0) {
      zero = g;
      out.pop_back();
      return true;
    }
    if (g.code == 999) out.pop_back();
  }
  out.pop_back();
  return false;
}

} // namespace DxfIn
