#pragma once
// An installed font face read through FreeType, or a single-stroke face built into the library. Glyphs are given
// at font size 1 in text space: x to the right, y down, the baseline at y = 0 (so the part above the baseline has
// negative y). Faces are shared per font file (per glyph set) and safe to use from several threads.
//
// The glyphs of an outline face are closed outlines of areas; those of a single-stroke face are open centre
// lines, drawn with a pen. A single-stroke face is scaled so that its capital height is 3/4 of its size, near
// what outline faces have, so that the glyphs it lacks, taken from outline faces, come at a matching size.

#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "Geometry/PolyCurveDbl.h"
#include "Kernel/Bounds.h"
#include "Kernel/Font.h"
#include "Kernel/ShxFont.h"
#include "Kernel/StrokeFont.h"

namespace Renderer {

class FontFace;

struct Glyph {
  bool found = false;                                    // the face (or a fallback face) has a glyph for it
  unsigned index = 0;                                    // the glyph's index in `face`
  const FontFace* face = nullptr;                        // the face the glyph comes from; null when not found
  double advance = 0.0;                                  // horizontal advance at size 1
  Kernel::Counted<const Geometry::PolyCurveDbl> outline; // never null; empty for blank glyphs; open centre
                                                         // lines for a single-stroke face
  Kernel::RectT<double> bounds = Kernel::EmptyRectDbl(); // exact bounds of the outline; empty value when none
};

class FontFace : public Kernel::Countable {
public:
  // The face of the installed font; the default font's face when that font is not installed; null when no face
  // can be opened at all.
  static Kernel::Counted<const FontFace> ForFont(const Kernel::Font& font);
  // A face read from a file (null when FreeType cannot open it).
  static Kernel::Counted<const FontFace> FromFile(const Kernel::StringUtf8& path, int faceIndex = 0);
  // A face of a single-stroke glyph set built into the library (null when it is not built in); a monospaced
  // face advances every character by the width of its widest letter or digit, each glyph centred.
  static Kernel::Counted<const FontFace> FromStrokeSet(const Kernel::StringUtf8& setName, bool monospaced = false);
  // A single-stroke face drawing the shapes of SHX font files, its capitals at 3/4 of its size as above; null
  // without a font.
  static Kernel::Counted<const FontFace> FromShx(std::shared_ptr<const Kernel::ShxFontFiles> files);

  ~FontFace() override;

  // The glyphs drawn from SHX and LibreCAD font files take their points from the font bound (Kernel::FontBound),
  // which they share with the bytes of the font files read, each stroke counting as kShxPointsPerStroke points
  // more for its own keeping. Glyphs are kept as long as their face, for the process's life, and a font file's
  // shape may draw thousands of points: without a bound, a drawing using many characters of a hostile font would
  // hold them all. Real fonts draw a few dozen points a character, so only a font that draws far more meets it.
  static constexpr std::size_t kShxPointsPerStroke = 4;
  // The points that SHX glyphs hold now, in all faces together.
  static std::size_t GetShxPointsHeld();
  // Characters of an SHX face not drawn from its shapes because the bound was reached: they are drawn as
  // characters the face lacks are.
  std::size_t GetShxCharactersRefused() const;

  // Capital height, ascent (positive, above the baseline) and descent (positive, below) at size 1.
  double GetCapHeight() const { return m_capHeight; }
  double GetAscent() const { return m_ascent; }
  double GetDescent() const { return m_descent; }
  // The glyph of a character; when this face lacks it, the glyph of the first face fontconfig sorts after this
  // one that has it (the fallback faces live as long as the process).
  Glyph GetGlyph(char32_t ch) const;
  // The face's own record of the glyph GetGlyph gives, when one is found; null otherwise. A found record never
  // changes and lives as long as the face.
  const Glyph* FindGlyph(char32_t ch) const;
  // True for a face whose glyphs are centre lines to be drawn with a pen.
  bool IsSingleStroke() const { return m_strokes != nullptr || m_shx != nullptr; }
  // The face's family name as the font names it.
  const Kernel::StringUtf8& GetFamilyName() const { return m_family; }
  // The file the face was read from and its index there (empty for a single-stroke face).
  const Kernel::StringUtf8& GetFilePath() const { return m_path; }
  int GetFaceIndex() const { return m_faceIndex; }
  // Kerning adjustment between two characters at size 1 (0 when the face has none).
  double GetKerning(char32_t left, char32_t right) const;

private:
  FontFace() = default;
  Glyph LoadGlyph(char32_t ch) const;
  Glyph LoadStrokeGlyph(char32_t ch) const;
  Glyph LoadShxGlyph(char32_t ch) const;
  // Counts a character refused for the font bound; the glyph stays not found (under m_mutex).
  Glyph RefusedGlyph(Glyph& glyph) const;
  // The font (the main one or the big font) and shape that draw a character; false when neither has it.
  bool FindShxShape(char32_t ch, const Kernel::ShxFont*& font, unsigned& shape) const;
  Glyph OwnGlyph(char32_t ch) const;
  // The face's own record of the character, made on first need; called with m_mutex held.
  const Glyph& Record(char32_t ch) const;
  bool HasChar(char32_t ch) const;
  Glyph FallbackGlyph(char32_t ch) const;

  struct Impl;
  std::unique_ptr<Impl> m_impl;
  double m_capHeight = 0.7;
  double m_ascent = 0.8;
  double m_descent = 0.2;
  mutable std::mutex m_mutex;
  mutable std::map<char32_t, Glyph> m_glyphs;
  Kernel::StringUtf8 m_path;
  Kernel::StringUtf8 m_family;
  int m_faceIndex = 0;
  const Kernel::StrokeGlyphSet* m_strokes = nullptr; // set for a single-stroke face
  double m_strokeUnit = 1.0;                         // size 1 in the set's units
  int m_monospacedWidth = 0;                         // in the set's units; 0 unless monospaced
  std::shared_ptr<const Kernel::ShxFontFiles> m_shx; // set for a face of SHX files
  mutable std::size_t m_shxPoints = 0;               // what its glyphs hold of the font bound; under m_mutex
  mutable std::size_t m_shxRefused = 0;              // under m_mutex
  struct Fallback;
  mutable std::mutex m_fallbackMutex;
  mutable std::unique_ptr<std::vector<Fallback>> m_fallbacks; // listed on the first missing character
};

// Metrics of a font at size 1.
class FontMetrics : public Kernel::Countable {
public:
  // Metrics of the face that ForFont picks; a font without any face gives fallback metrics (capital height 0.7)
  // and no glyphs.
  static Kernel::Counted<const FontMetrics> Make(const Kernel::Font& font);

  double GetCapHeight() const { return m_face ? m_face->GetCapHeight() : 0.7; }
  double GetAscent() const { return m_face ? m_face->GetAscent() : 0.8; }
  double GetDescent() const { return m_face ? m_face->GetDescent() : 0.2; }
  // The glyph's bounds at size 1 (y down); EmptyRectDbl() when the face has no glyph or it is blank.
  Kernel::RectT<double> GetGlyphMetrics(char32_t ch) const;
  const Kernel::Counted<const FontFace>& GetFace() const { return m_face; }

private:
  explicit FontMetrics(Kernel::Counted<const FontFace> face) : m_face(std::move(face)) {}
  Kernel::Counted<const FontFace> m_face;
};

} // namespace Renderer
