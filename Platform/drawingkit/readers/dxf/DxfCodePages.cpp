/*
 * Turns the raw bytes of DXF texts into wide strings. Decode first has the code escapes resolved
 * and the bytes between them converted, then replaces caret pairs in the wide result. Plain byte
 * runs take one of three ways: ASCII is widened directly, UTF-8 goes to OdString, and the rest
 * goes through iconv with the current page. A page name is only noted when set and is tried at the
 * first text that needs it. Converters stay open in the decoder until it is destroyed, so their
 * state is reset before each use.
 */
#include "DxfCodePages.h"

#include <cerrno>
#include <cstring>
#include <vector>

namespace DxfIn {

namespace {

bool IsAscii(std::string_view s) {
  // No early exit: the loop then runs many bytes a step, and texts are short.
  unsigned char any = 0;
  // One byte of 0x80 or more leaves the high bit set in the result. An empty text counts as ASCII.
  for (unsigned char c : s) any |= c;
  return any < 0x80;
}

// Whether the text holds a "\U+", "\u+" or "\M+" escape, in one pass over its backslashes.
bool HasCodeEscape(std::string_view s) {
  for (size_t i = s.find('\\'); i != std::string_view::npos; i = s.find('\\', i + 1))
    if (i + 2 < s.size() && s[i + 2] == '+' && (s[i + 1] == 'U' || s[i + 1] == 'u' || s[i + 1] == 'M')) return true;
  return false;
}

int HexValue(char c) {
  // The result is 0 to 15, or -1 for any other character, which callers must test before trusting
  // the sum they build.
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The \M+N index of the Asian code pages.
const char* MbcsCharset(char n) {
  switch (n) {
    case '1': return "CP932";
    case '2': return "CP950";
    case '3': return "CP949";
    case '4': return "JOHAB";
    case '5': return "CP936";
    default: return nullptr;
  }
}

} // namespace

TextDecoder::~TextDecoder() {
  // Failed openings are kept in the map as well, and iconv_close must not get them.
  for (auto& [name, cd] : m_converters)
    if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
}

void TextDecoder::SetCodePage(std::string_view page) {
  std::string p(page);
  // The cast to unsigned char is needed because toupper is undefined for negative values other
  // than EOF.
  for (char& c : p) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  std::string charset;
  if (p.rfind("ANSI_", 0) == 0)
    charset = "CP" + p.substr(5);
  else if (p.rfind("DOS", 0) == 0)
    charset = "CP" + p.substr(3);
  else if (p == "UTF8" || p == "UTF-8")
    charset = "UTF-8";
  else if (p.rfind("ISO8859-", 0) == 0)
    charset = "ISO-8859-" + p.substr(8);
  else if (p == "BIG5")
    charset = "CP950";
  else if (p == "GB2312")
    charset = "CP936";
  else if (p == "KSC5601")
    charset = "CP949";
  else if (p == "JOHAB")
    charset = "JOHAB";
  else if (p == "MACINTOSH")
    charset = "MACINTOSH";
  // An unknown name ends here, before the pending name or the current page is touched.
  if (charset.empty()) return;
  Charset(); // a page named earlier still counts where this one cannot be converted
  m_named = charset;
}

const std::string& TextDecoder::Charset() {
  // The pending name is cleared whether or not it converts, so a failing page is tried once and
  // the previous one, CP1252 at the start, stays in force.
  if (!m_named.empty() && Converter(m_named.c_str()) != reinterpret_cast<iconv_t>(-1)) m_charset = m_named;
  m_named.clear();
  return m_charset;
}

iconv_t TextDecoder::Converter(const char* charset) {
  auto it = m_converters.find(charset);
  if (it != m_converters.end()) return it->second;
  iconv_t cd = iconv_open("UTF-32LE", charset);
  // A failed opening is stored too, so a charset the system lacks costs a single iconv_open.
  m_converters.emplace(charset, cd);
  return cd;
}

std::wstring TextDecoder::Convert(std::string_view bytes, const char* charset) {
  iconv_t cd = Converter(charset);
  if (cd == reinterpret_cast<iconv_t>(-1)) return OdString::fromUtf8(bytes);
  // The converter is shared between calls. This returns it to its initial shift state, so nothing
  // carries over from the text before.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  std::wstring out;
  // Leaves room for one four-byte UTF-32 character per input byte. Should a call still fill it,
  // E2BIG leads to another round with the buffer emptied.
  std::vector<char> buf(bytes.size() * 4 + 16);
  char* in = const_cast<char*>(bytes.data());
  size_t inLeft = bytes.size();
  while (inLeft > 0) {
    char* o = buf.data();
    size_t outLeft = buf.size();
    // iconv moves in and inLeft forward itself, so the next round resumes where this one stopped.
    // What it produced before an error is copied out before the error is handled.
    size_t r = iconv(cd, &in, &inLeft, &o, &outLeft);
    size_t produced = buf.size() - outLeft;
    for (size_t i = 0; i + 3 < produced; i += 4) {
      std::uint32_t c;
      std::memcpy(&c, buf.data() + i, 4);
      out.push_back(static_cast<wchar_t>(c));
    }
    if (r == static_cast<size_t>(-1)) {
      if (errno == E2BIG) continue;
      // An invalid or incomplete byte: replace it and go on.
      out.push_back(L'\xFFFD');
      // Only one byte is skipped, so the bytes after it get a fresh chance. A lone lead byte at
      // the end gives U+FFFD, brings inLeft to 0 and ends the loop.
      ++in;
      --inLeft;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  return out;
}

std::wstring TextDecoder::DecodeBytes(std::string_view bytes) {
  // Testing for ASCII first keeps Charset() from being called, and so no converter is opened for
  // such text.
  if (IsAscii(bytes)) return std::wstring(bytes.begin(), bytes.end());
  if (m_utf8) return OdString::fromUtf8(bytes);
  return Convert(bytes, Charset().c_str());
}

OdString TextDecoder::Decode(std::string_view raw) {
  OdString text = DecodeEscapes(raw);
  if (!m_carets || raw.find('^') == std::string_view::npos) return text;
  // After the code page: a trail byte of a double-byte character may be a caret.
  const std::wstring& in = text.str();
  std::wstring out;
  out.reserve(in.size());
  for (size_t i = 0; i < in.size(); ++i) {
    // Zero after the last character matches neither case, so a caret at the end is kept. For "^M",
    // 77 - 64 gives 13, a carriage return.
    const wchar_t next = i + 1 < in.size() ? in[i + 1] : 0;
    if (in[i] == L'^' && next == L' ') {
      out.push_back(L'^');
      ++i;
    } else if (in[i] == L'^' && next > L'@' && next <= L'_') {
      // "^@" would be a NUL inside the string: kept as written.
      out.push_back(static_cast<wchar_t>(next - L'@'));
      ++i;
    } else {
      out.push_back(in[i]);
    }
  }
  return OdString(std::move(out));
}

// The bytes from start to i are a run not yet converted. A valid escape flushes that run, adds its
// own character and starts a new run behind itself; a malformed one simply stays in the run as
// ordinary text.
OdString TextDecoder::DecodeEscapes(std::string_view raw) {
  // Fast path: plain ASCII without escapes.
  if (IsAscii(raw) && !HasCodeEscape(raw)) return OdString(std::wstring(raw.begin(), raw.end()));
  std::wstring out;
  size_t start = 0, i = 0;
  while (i < raw.size()) {
    if (raw[i] == '\\' && i + 6 < raw.size() + 0 && i + 2 < raw.size() && raw[i + 2] == '+' &&
        (raw[i + 1] == 'U' || raw[i + 1] == 'u') && i + 7 <= raw.size()) {
      int v = 0;
      bool ok = true;
      for (size_t k = 3; k < 7; ++k) {
        int h = HexValue(raw[i + k]);
        if (h < 0) {
          ok = false;
          break;
        }
        // For "\U+00B0" the four digits add up to 176, the degree sign, and the seven bytes of the
        // escape are skipped.
        v = v * 16 + h;
      }
      if (ok) {
        out += DecodeBytes(raw.substr(start, i - start));
        out.push_back(static_cast<wchar_t>(v));
        i += 7;
        start = i;
        continue;
      }
    }
    if (raw[i] == '\\' && i + 8 <= raw.size() && (raw[i + 1] == 'M' || raw[i + 1] == 'm') && raw[i + 2] == '+') {
      const char* cs = MbcsCharset(raw[i + 3]);
      int v = 0;
      bool ok = cs != nullptr;
      for (size_t k = 4; ok && k < 8; ++k) {
        int h = HexValue(raw[i + k]);
        if (h < 0) ok = false;
        v = v * 16 + h;
      }
      if (ok) {
        out += DecodeBytes(raw.substr(start, i - start));
        // "\M+182A0" selects CP932 and gives v = 0x82A0, split into lead byte 0x82 and trail byte
        // 0xA0, which convert to U+3042.
        char pair[2] = {static_cast<char>(v >> 8), static_cast<char>(v & 0xFF)};
        out += Convert(std::string_view(pair, 2), cs);
        i += 8;
        start = i;
        continue;
      }
    }
    ++i;
  }
  // The run after the last escape; it is empty when the text ends with one.
  out += DecodeBytes(raw.substr(start));
  return OdString(std::move(out));
}

} // namespace DxfIn
