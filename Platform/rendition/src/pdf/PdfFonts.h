#pragma once
// The fonts of a PDF's text: Type 3 fonts built from the glyph outlines of our faces, one set per face, holding
// only the glyphs used. A font of a face's filled text draws each glyph's outline filled, uncoloured (the text
// takes the fill colour set outside); a blank font, for the characters of stroked single-stroke text, draws
// nothing but gives each glyph its advance and box, so that a reader finds and selects the text. Codes are one
// byte: a face whose text uses more than 256 glyph-character pairs gets further fonts. Each pair has its own
// code, mapped to its character by the font's ToUnicode table, so a glyph shown for two characters copies as
// each.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Renderer/FontFace.h"

namespace Renderer {

class PdfFile;

class PdfFonts {
public:
  struct Code {
    int font = 0; // index into Fonts()
    std::uint8_t code = 0;
  };
  // The font and code that show a glyph for a character; the object number of a new font is reserved in file.
  Code Find(const Glyph& glyph, char32_t character, bool blank, PdfFile& file);
  // The object numbers of the fonts, by index (the resource name of font i is /Fi).
  std::vector<int> Objects() const;
  // Writes every font.
  void Write(PdfFile& file) const;

private:
  struct Entry {
    Kernel::Counted<const Geometry::PolyCurveDbl> outline;
    double advance = 0.0;
    Kernel::RectT<double> bounds;
    char32_t character = 0;
  };
  struct Font {
    int object = 0;
    bool blank = false;
    std::vector<Entry> entries; // by code
  };
  void WriteFont(PdfFile& file, const Font& font) const;
  std::vector<Font> m_fonts;
  // By face and blankness: the fonts of that face, and the code of each glyph-character pair.
  struct Family {
    std::vector<int> fonts;
    std::map<std::pair<const Glyph*, char32_t>, Code> codes;
  };
  std::map<std::pair<const FontFace*, bool>, Family> m_families;
};

} // namespace Renderer
