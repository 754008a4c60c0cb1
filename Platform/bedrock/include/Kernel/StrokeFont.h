#pragma once
// Single-stroke fonts: every glyph is a few centre lines drawn with a pen, as the drawing program's own vector
// fonts are, not the outline of an area. The glyph sets are the Hershey vector fonts (Debian's
// hershey-fonts-data), compiled into the library from the package's .jhf files when they are there at build
// time; without them no set is built in and no single-stroke family is installed.
//
// Families of single-stroke look-alikes are listed among the installed fonts (FontCache) under the names that
// the vector fonts' look-alikes carry ("Txt", "RomanS", ...), each backed by one set.

#include <cstdint>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

namespace Kernel {

// A glyph in the set's own units: x from the glyph's centre, y down. The advance runs from `left` to `right`.
struct StrokeGlyph {
  struct Point {
    std::int16_t x = 0;
    std::int16_t y = 0;
    friend bool operator==(const Point&, const Point&) = default;
  };
  int left = 0;
  int right = 0;
  std::vector<std::vector<Point>> strokes; // polylines of two points or more
};

class StrokeGlyphSet {
public:
  // Reads text in the .jhf format. Each record is a glyph: five columns of glyph number, three of point count,
  // then that many pairs of characters, each character a value offset by 'R'; the first pair is the glyph's left
  // and right edge, the others its points, " R" lifting the pen. A record may go on over following lines. The
  // records are the characters from `first` on, in order; a record that cannot be read leaves its character
  // out. At most `maxRecords` records are read.
  static StrokeGlyphSet Parse(std::string_view text, char32_t first = U' ', std::size_t maxRecords = 256);

  const StrokeGlyph* Find(char32_t ch) const;
  std::size_t GetSize() const { return m_glyphs.size(); }
  // Sets the glyph of a character, replacing any it had.
  void Add(char32_t ch, StrokeGlyph glyph) { m_glyphs[ch] = std::move(glyph); }

private:
  std::map<char32_t, StrokeGlyph> m_glyphs;
};

// A set built into the library, parsed on first use and kept for the process; null when it is not built in.
const StrokeGlyphSet* FindStrokeGlyphSet(std::string_view setName);

struct StrokeFamily {
  std::string_view family; // the family name it is installed under
  std::string_view set;    // the glyph set that draws it
  bool monospaced = false; // every character advances by the same width
};

// The single-stroke families whose sets are built in.
std::vector<StrokeFamily> GetStrokeFamilies();

} // namespace Kernel
