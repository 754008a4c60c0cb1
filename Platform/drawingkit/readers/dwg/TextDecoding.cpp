// Text of DWG files in UTF-8: 8-bit strings in the drawing's code page (R13-R2004), UTF-16 ones from R2007.

#include <iconv.h>

#include <mutex>
#include <string>
#include <unordered_map>

#include "BitReader.h"
#include "CodePages.h"

namespace Dwg {
namespace {

void AppendUtf8(std::string& out, char32_t c) {
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xF0 | (c >> 18));
    out += char(0x80 | ((c >> 12) & 0x3F));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

// One converter per code page for the life of the process, closed at exit.
class ConverterCache {
public:
  ~ConverterCache() {
    for (auto& [page, cd] : m_converters)
      if (cd != iconv_t(-1)) iconv_close(cd);
  }
  iconv_t Get(int codePage) {
    auto it = m_converters.find(codePage);
    if (it == m_converters.end())
      it = m_converters.emplace(codePage, iconv_open("UTF-8", CodePageOf(codePage).charset)).first;
    return it->second;
  }
  std::mutex mutex;

private:
  std::unordered_map<int, iconv_t> m_converters;
};

std::string ConvertWithIconv(const std::uint8_t* bytes, std::size_t n, int codePage) {
  static ConverterCache cache;
  std::lock_guard lock(cache.mutex);
  iconv_t cd = cache.Get(codePage);
  std::string out;
  if (cd == iconv_t(-1)) {
    for (std::size_t i = 0; i < n; ++i) AppendUtf8(out, bytes[i]);
    return out;
  }
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  std::string buffer(n * 4 + 16, '\0');
  char* in = const_cast<char*>(reinterpret_cast<const char*>(bytes));
  std::size_t inLeft = n;
  char* o = buffer.data();
  std::size_t outLeft = buffer.size();
  while (inLeft > 0) {
    if (iconv(cd, &in, &inLeft, &o, &outLeft) != std::size_t(-1)) break;
    // A byte the code page does not define: keep going with U+FFFD in its place.
    if (outLeft < 3) break;
    *o++ = char(0xEF);
    *o++ = char(0xBF);
    *o++ = char(0xBD);
    outLeft -= 3;
    ++in;
    --inLeft;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  buffer.resize(buffer.size() - outLeft);
  return buffer;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

} // namespace

// 8-bit text spells characters outside its code page as \U+XXXX; writers put the same escapes in UTF-16 text
// too, and the DXF twin of such a drawing gives the character, so both are decoded.
std::string DecodeUnicodeEscapes(const std::string& s) {
  if (s.find("\\U+") == std::string::npos) return s;
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    if (s[i] == '\\' && i + 7 <= s.size() && s[i + 1] == 'U' && s[i + 2] == '+') {
      int v = 0;
      bool ok = true;
      for (std::size_t k = 3; k < 7; ++k) {
        const int h = HexValue(s[i + k]);
        if (h < 0) ok = false;
        v = v * 16 + h;
      }
      if (ok) {
        AppendUtf8(out, char32_t(v));
        i += 7;
        continue;
      }
    }
    out += s[i++];
  }
  return out;
}

std::string DecodeCodePageText(const std::uint8_t* bytes, std::size_t n, int codePage) {
  bool ascii = true;
  for (std::size_t i = 0; i < n && ascii; ++i) ascii = bytes[i] < 0x80;
  std::string s = ascii ? std::string(reinterpret_cast<const char*>(bytes), n) : ConvertWithIconv(bytes, n, codePage);
  return DecodeUnicodeEscapes(s);
}

std::string Utf16ToUtf8(const std::u16string& s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    char32_t c = s[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (char32_t(s[i + 1]) - 0xDC00);
      ++i;
    }
    AppendUtf8(out, c);
  }
  return out;
}

} // namespace Dwg
