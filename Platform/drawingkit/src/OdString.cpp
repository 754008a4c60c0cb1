#include "OdString.h"

#include <cwctype>

const OdString OdString::kEmpty;

namespace {

// A byte of a file name that is not part of UTF-8, kept as an unpaired surrogate that no text holds.
constexpr char32_t kRawByte = 0xDC00;

bool IsRawByte(char32_t c) { return c >= kRawByte + 0x80 && c <= kRawByte + 0xFF; }

// The UTF-8 text with each sequence that is not a character replaced by what `invalid` makes of its first byte.
template <class Invalid>
std::wstring Decode(std::string_view s, Invalid invalid) {
  std::wstring out;
  out.reserve(s.size());
  size_t i = 0;
  const size_t n = s.size();
  while (i < n) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      out.push_back(c);
      ++i;
      continue;
    }
    int len = (c >= 0xF0 && c < 0xF5) ? 4 : (c >= 0xE0) && c < 0xF0 ? 3 : (c >= 0xC2 && c < 0xE0) ? 2 : 0;
    char32_t cp = len == 4 ? (c & 0x07) : len == 3 ? (c & 0x0F) : (c & 0x1F);
    bool ok = len != 0 && i + len <= n;
    for (int k = 1; ok && k < len; ++k) {
      unsigned char d = static_cast<unsigned char>(s[i + k]);
      if ((d & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (d & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not characters.
    if (ok &&
        ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF)))
      ok = false;
    if (ok) {
      out.push_back(static_cast<wchar_t>(cp));
      i += len;
    } else {
      out.push_back(static_cast<wchar_t>(invalid(c)));
      ++i;
    }
  }
  return out;
}

// The code points as UTF-8, each that is not a character given to `other`, which appends what stands for it.
template <class Other>
std::string Encode(const std::wstring& text, Other other) {
  std::string out;
  out.reserve(text.size());
  for (wchar_t wc : text) {
    const char32_t c = static_cast<char32_t>(wc);
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
      other(c, out);
      continue;
    }
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

void AppendReplacement(std::string& out) { out += "\xEF\xBF\xBD"; }

} // namespace

std::wstring OdString::fromUtf8(std::string_view s) {
  return Decode(s, [](unsigned char) { return char32_t(0xFFFD); });
}

std::string OdString::toUtf8() const {
  return Encode(m_s, [](char32_t, std::string& out) { AppendReplacement(out); });
}

OdString OdString::fromPath(std::string_view bytes) {
  return OdString(Decode(bytes, [](unsigned char byte) { return kRawByte + byte; }));
}

std::string OdString::toPath() const {
  return Encode(m_s, [](char32_t c, std::string& out) {
    if (IsRawByte(c))
      out.push_back(static_cast<char>(c - kRawByte));
    else
      AppendReplacement(out);
  });
}

std::string OdString::toUtf8Escaped() const {
  return Encode(m_s, [](char32_t c, std::string& out) {
    static const char digits[] = "0123456789ABCDEF";
    if (!IsRawByte(c)) return AppendReplacement(out);
    out += "\\x";
    out += digits[(c >> 4) & 0xF];
    out += digits[c & 0xF];
  });
}

namespace {
wchar_t foldCase(wchar_t c) { return static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c))); }
bool isSpace(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n' || c == L'\v' || c == L'\f'; }
} // namespace

int OdString::iCompare(const OdString& other) const {
  const size_t n = std::min(m_s.size(), other.m_s.size());
  for (size_t i = 0; i < n; ++i) {
    wchar_t a = foldCase(m_s[i]), b = foldCase(other.m_s[i]);
    if (a != b) return a < b ? -1 : 1;
  }
  if (m_s.size() == other.m_s.size()) return 0;
  return m_s.size() < other.m_s.size() ? -1 : 1;
}

int OdString::find(wchar_t ch, int start) const {
  if (start < 0) start = 0;
  size_t p = m_s.find(ch, static_cast<size_t>(start));
  return p == std::wstring::npos ? -1 : static_cast<int>(p);
}

int OdString::find(const OdString& sub, int start) const {
  if (start < 0) start = 0;
  if (static_cast<size_t>(start) > m_s.size()) return -1;
  size_t p = m_s.find(sub.m_s, static_cast<size_t>(start));
  return p == std::wstring::npos ? -1 : static_cast<int>(p);
}

int OdString::reverseFind(wchar_t ch) const {
  size_t p = m_s.rfind(ch);
  return p == std::wstring::npos ? -1 : static_cast<int>(p);
}

OdString OdString::mid(int start, int count) const {
  if (start < 0) start = 0;
  if (static_cast<size_t>(start) >= m_s.size()) return OdString();
  size_t n = count < 0 ? std::wstring::npos : static_cast<size_t>(count);
  return OdString(m_s.substr(static_cast<size_t>(start), n));
}

OdString OdString::right(int count) const {
  if (count <= 0) return OdString();
  size_t n = std::min(m_s.size(), static_cast<size_t>(count));
  return OdString(m_s.substr(m_s.size() - n));
}

OdString& OdString::trimLeft() {
  size_t i = 0;
  while (i < m_s.size() && isSpace(m_s[i])) ++i;
  m_s.erase(0, i);
  return *this;
}

OdString& OdString::trimRight() {
  size_t n = m_s.size();
  while (n > 0 && isSpace(m_s[n - 1])) --n;
  m_s.resize(n);
  return *this;
}

OdString& OdString::trimLeft(wchar_t ch) {
  size_t i = 0;
  while (i < m_s.size() && m_s[i] == ch) ++i;
  m_s.erase(0, i);
  return *this;
}

OdString& OdString::trimRight(wchar_t ch) {
  size_t n = m_s.size();
  while (n > 0 && m_s[n - 1] == ch) --n;
  m_s.resize(n);
  return *this;
}

OdString& OdString::makeUpper() {
  for (auto& c : m_s) c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
  return *this;
}

OdString& OdString::makeLower() {
  for (auto& c : m_s) c = foldCase(c);
  return *this;
}

int OdString::replace(const OdString& from, const OdString& to) {
  if (from.isEmpty()) return 0;
  int count = 0;
  size_t pos = 0;
  while ((pos = m_s.find(from.m_s, pos)) != std::wstring::npos) {
    m_s.replace(pos, from.m_s.size(), to.m_s);
    pos += to.m_s.size();
    ++count;
  }
  return count;
}
