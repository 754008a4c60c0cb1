#pragma once
// What font files read from disk and the glyphs drawn from them may hold together. A drawing names the font files
// its texts are drawn with, and a hostile one may name many large files, or use many characters of a font whose
// shapes each draw thousands of points; both are held while the fonts are in use. The font readers take a file's
// bytes from this bound before they read it, and a face takes its glyphs' points before it keeps them; what does not
// fit is left out, and the import names it.

#include <cstdint>

namespace Kernel {

class FontBound {
public:
  static constexpr std::uint64_t kMaxBytes = 64ull << 20;
  // What a point of a glyph's strokes holds in its outline.
  static constexpr std::uint64_t kBytesPerPoint = 48;

  // Takes bytes from the bound: false, taking none, when they do not fit.
  static bool Take(std::uint64_t bytes);
  // Gives back bytes taken before.
  static void Give(std::uint64_t bytes);
  static std::uint64_t Held();
};

} // namespace Kernel
