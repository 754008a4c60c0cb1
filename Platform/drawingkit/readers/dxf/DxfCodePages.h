#pragma once
// Text of a DXF file into the kit's strings. Files from R2007 on are UTF-8; older ones are in the code page of
// their $DWGCODEPAGE header variable, with characters outside it written as \U+XXXX (a Unicode code point) or
// \M+NXXXX (a double-byte character of Asian code page N).

#include <iconv.h>

#include <map>
#include <string>
#include <string_view>

#include "OdString.h"

namespace DxfIn {

class TextDecoder {
public:
  TextDecoder() = default;
  TextDecoder(const TextDecoder&) = delete;
  TextDecoder& operator=(const TextDecoder&) = delete;
  ~TextDecoder();

  // "ANSI_1252", "ANSI_932", "DOS850" ...; unknown names leave the current page.
  void SetCodePage(std::string_view dwgCodePage);
  void SetUtf8(bool utf8) { m_utf8 = utf8; }
  // ASCII files from R2000 on write a control character as a caret and the letter 64 above it ("^J" for a line
  // feed, "^I" for a tab) and a caret itself as "^ "; binary files keep the characters as they are.
  void SetCaretEscapes(bool on) { m_carets = on; }
  // Decodes as `other` does (its code page, UTF-8 and caret settings).
  void SetLike(const TextDecoder& other) {
    m_utf8 = other.m_utf8;
    m_carets = other.m_carets;
    m_charset = other.m_charset;
    m_named = other.m_named;
  }

  OdString Decode(std::string_view raw);

private:
  OdString DecodeEscapes(std::string_view raw);
  std::wstring Convert(std::string_view bytes, const char* charset);
  std::wstring DecodeBytes(std::string_view bytes);
  iconv_t Converter(const char* charset);
  const std::string& Charset();

  bool m_utf8 = false;
  bool m_carets = false;
  std::string m_charset = "CP1252";
  // The charset the file named and that is not yet known to be convertible: it becomes the page at the first text
  // outside ASCII, if the system can convert it. Opening a converter loads the system's conversion modules, which
  // costs more than reading a small drawing; a drawing in ASCII never needs one.
  std::string m_named;
  std::map<std::string, iconv_t> m_converters;
};

} // namespace DxfIn
