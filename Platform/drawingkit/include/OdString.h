#pragma once
// The kit's string: UTF-32 code points held in a std::wstring (wchar_t is 32 bits here). Text enters and leaves
// the kit as UTF-8; invalid UTF-8 bytes become U+FFFD so that a damaged drawing never yields a broken string.

#include <string>
#include <string_view>

#include "OdaCommon.h"

class OdString {
public:
  OdString() = default;
  OdString(const wchar_t* s) : m_s(s ? s : L"") {}
  OdString(const std::wstring& s) : m_s(s) {}
  OdString(std::wstring&& s) : m_s(std::move(s)) {}
  OdString(wchar_t ch, int count) : m_s(count > 0 ? static_cast<size_t>(count) : 0, ch) {}
  // UTF-8 text.
  OdString(const char* utf8) : m_s(fromUtf8(utf8 ? std::string_view(utf8) : std::string_view())) {}
  OdString(const std::string& utf8) : m_s(fromUtf8(utf8)) {}
  static OdString fromUtf8(std::string_view utf8, int) { return OdString(fromUtf8(utf8)); }

  static std::wstring fromUtf8(std::string_view utf8);
  std::string toUtf8() const;

  // A file name, kept byte for byte whatever its encoding: a byte that is not part of UTF-8 (a name in Latin-1)
  // becomes U+DC80..U+DCFF, which toPath gives back as that byte (toUtf8 as U+FFFD). toUtf8Escaped is toUtf8 with
  // such bytes written as \xHH, for messages that name the file.
  static OdString fromPath(std::string_view bytes);
  std::string toPath() const;
  std::string toUtf8Escaped() const;

  const wchar_t* c_str() const { return m_s.c_str(); }
  operator const wchar_t*() const { return m_s.c_str(); }
  const std::wstring& str() const { return m_s; }

  int getLength() const { return static_cast<int>(m_s.size()); }
  bool isEmpty() const { return m_s.empty(); }
  void empty() { m_s.clear(); }
  wchar_t getAt(int i) const { return m_s.at(static_cast<size_t>(i)); }
  wchar_t operator[](int i) const { return getAt(i); }

  // Code-point order, case-sensitive.
  int compare(const OdString& other) const { return m_s.compare(other.m_s) < 0 ? -1 : (m_s == other.m_s ? 0 : 1); }
  // Case-insensitive: both sides folded to lower case (ASCII and Latin-1 letters).
  int iCompare(const OdString& other) const;

  int find(wchar_t ch, int start = 0) const;
  int find(const OdString& sub, int start = 0) const;
  int reverseFind(wchar_t ch) const;
  OdString mid(int start, int count = -1) const;
  OdString left(int count) const { return mid(0, count); }
  OdString right(int count) const;
  OdString& trimLeft();
  OdString& trimRight();
  OdString& trimLeft(wchar_t ch);
  OdString& trimRight(wchar_t ch);
  OdString& makeUpper();
  OdString& makeLower();
  int replace(const OdString& from, const OdString& to);

  OdString& operator+=(const OdString& s) {
    m_s += s.m_s;
    return *this;
  }
  OdString& operator+=(wchar_t c) {
    m_s += c;
    return *this;
  }
  friend OdString operator+(const OdString& a, const OdString& b) { return OdString(a.m_s + b.m_s); }
  friend bool operator==(const OdString& a, const OdString& b) { return a.m_s == b.m_s; }
  friend bool operator!=(const OdString& a, const OdString& b) { return a.m_s != b.m_s; }
  friend bool operator<(const OdString& a, const OdString& b) { return a.m_s < b.m_s; }
  friend bool operator==(const OdString& a, const wchar_t* b) { return a.m_s == (b ? b : L""); }

  static const OdString kEmpty;

private:
  std::wstring m_s;
};

struct OdStringHash {
  size_t operator()(const OdString& s) const { return std::hash<std::wstring>()(s.str()); }
};
