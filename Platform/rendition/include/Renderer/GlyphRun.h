#pragma once
// Glyphs placed by one shared linear map: the outlines stay the face's own (shared by every use of the glyph)
// and each glyph adds only its origin. Drawn as text of an embedded font where the surface keeps text, as
// outlines elsewhere.

#include <vector>

#include "Geometry/PolyCurveDbl.h"
#include "Kernel/Bounds.h"
#include "Raster/AffineTransform.h"

namespace Renderer {

class FontFace;

struct PlacedGlyph {
  Kernel::Counted<const Geometry::PolyCurveDbl> outline; // the face's outline at size 1, never null
  Kernel::RectT<double> bounds;                          // of the outline, at size 1; empty value when blank
  const FontFace* face = nullptr; // where the glyph comes from (faces live as long as the process)
  unsigned index = 0;             // its index in that face
  char32_t character = 0;         // the character it shows
  Kernel::PointT<double> origin;  // where the glyph's origin lands
};

struct GlyphRun {
  // The linear part (a, b, c, d) maps every outline; tx and ty stay 0.
  Raster::AffineTransform::Params matrix;
  std::vector<PlacedGlyph> glyphs;

  // The map of one glyph: the linear part, then its origin.
  Raster::AffineTransform::Params Placement(const PlacedGlyph& glyph) const {
    Raster::AffineTransform::Params p = matrix;
    p.tx = glyph.origin.x;
    p.ty = glyph.origin.y;
    return p;
  }
  // Placed copies of the outlines appended to `curves`.
  void AppendCurves(Geometry::PolyCurveDbl& curves) const;
  // A box holding every placed outline (the placed boxes of the glyphs' own bounds).
  Kernel::RectT<double> GetBounds() const;
  void Translate(double dx, double dy) {
    for (PlacedGlyph& g : glyphs) g.origin = {g.origin.x + dx, g.origin.y + dy};
  }
};

} // namespace Renderer
