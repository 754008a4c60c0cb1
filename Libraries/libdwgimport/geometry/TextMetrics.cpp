#include "geometry/TextMetrics.h"

#include <cmath>

#include "geometry/TextHelper.h"

namespace DwgImport {

namespace {

int Hex(wchar_t c) {
  if (c >= L'0' && c <= L'9') return c - L'0';
  if (c >= L'a' && c <= L'f') return c - L'a' + 10;
  if (c >= L'A' && c <= L'F') return c - L'A' + 10;
  return -1;
}

// The number of characters of the code at `s` that the story resolves, and the character it draws (0 for
// none); 1 and the character itself for anything else.
size_t CodeLength(const wchar_t* s, size_t n, char32_t& ch) {
  if (n >= 3 && s[0] == L'%' && s[1] == L'%') {
    switch (s[2]) {
      case L'%': ch = U'%'; return 3;
      case L'c':
      case L'C': ch = 0x2205; return 3;
      case L'd':
      case L'D': ch = 0x00B0; return 3;
      case L'p':
      case L'P': ch = 0x00B1; return 3;
      case L'o':
      case L'O':
      case L'u':
      case L'U': ch = 0; return 3;
      default: break;
    }
    if (n >= 5 && s[2] >= L'0' && s[2] <= L'9' && s[3] >= L'0' && s[3] <= L'9' && s[4] >= L'0' && s[4] <= L'9') {
      const int v = (s[2] - L'0') * 100 + (s[3] - L'0') * 10 + (s[4] - L'0');
      ch = v >= 32 && v <= 126 ? static_cast<char32_t>(v) : U'?';
      return 5;
    }
  }
  if (n >= 7 && s[0] == L'\\' && s[1] == L'U' && s[2] == L'+') {
    char32_t cp = 0;
    for (size_t k = 3; k < 7; ++k) {
      const int v = Hex(s[k]);
      if (v < 0) return 1;
      cp = cp * 16 + static_cast<char32_t>(v);
    }
    ch = cp;
    return 7;
  }
  return 1;
}

} // namespace

const TextMetrics::Face& TextMetrics::FaceFor(const OdString& typeface, const OdString& shxFont, bool bold,
                                              bool italic) {
  bool found = false;
  const Kernel::Font font = m_fonts.ChooseFont(typeface, shxFont, bold, italic, found, false);
  auto it = m_faces.find(font);
  if (it != m_faces.end()) return it->second;
  Face face;
  face.face = Renderer::FontFace::ForFont(font);
  if (face.face && face.face->GetCapHeight() > 0.0) face.capHeight = face.face->GetCapHeight();
  face.xScale = TextHelper::AdditionalXScale(font.GetFamilyName());
  return m_faces.emplace(font, face).first->second;
}

void TextMetrics::advances(const OdString& typeface, const OdString& shxFont, bool bold, bool italic,
                           double widthFactor, double trackingFactor, const wchar_t* chars, size_t count, double* out) {
  const Face& face = FaceFor(typeface, shxFont, bold, italic);
  // As the story lays its glyphs out: size = capital height / the face's, advances and kerning scaled by the
  // horizontal scale, the tracking added after every glyph.
  const double hs = TextHelper::HorizontalScale(widthFactor, face.xScale);
  const double tracking = TextHelper::TrackingEms(trackingFactor, hs);
  const double size = 1.0 / face.capHeight;
  char32_t previous = 0;
  for (size_t i = 0; i < count; ++i) {
    // A code the story turns into one character ("%%d") or none ("%%u") is measured as that: its first
    // character carries the advance, the others none.
    char32_t ch = static_cast<char32_t>(chars[i]);
    const size_t length = CodeLength(chars + i, count - i, ch);
    for (size_t k = 1; k < length; ++k) out[i + k] = 0.0;
    if (length == 0 || ch == 0) {
      out[i] = 0.0;
      i += length ? length - 1 : 0;
      continue;
    }
    const size_t first = i;
    i += length - 1;
    if (!face.face) {
      out[first] = 0.6 * hs;
      continue;
    }
    double advance = (face.face->GetGlyph(ch).advance * hs + tracking) * size;
    if (previous) advance += face.face->GetKerning(previous, ch) * size * hs;
    out[first] = advance;
    previous = ch;
  }
}

} // namespace DwgImport
