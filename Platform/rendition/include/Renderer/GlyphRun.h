#pragma once
// Glyphs placed by one shared linear map: the outlines stay the face's own (shared by every use of the glyph)
// and each glyph adds only its origin. Drawn as text of an embedded font where the surface keeps text, as
// outlines elsewhere.

#include <vector>

#include "Geometry/PolyCurveDbl.h"
#include "Kernel/Bounds.h"
#include "Raster/AffineTransform.h"
#include "Renderer/FontFace.h"

namespace Renderer {

// A drawing's texts keep their placed glyphs as long as they live: each refers to its face's record of the glyph
// (outline and bounds at size 1, the face and index it comes from) rather than holding a copy of it.
struct PlacedGlyph {
  const Glyph* glyph = nullptr;  // a found glyph, as FontFace::FindGlyph gives it; never null
  char32_t character = 0;        // the character it shows
  Kernel::PointT<double> origin; // where the glyph's origin lands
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
