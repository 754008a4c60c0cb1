/*
 * Maps each glyph's outline or bounds through its Placement, appending the curves to the caller's
 * list or merging the boxes into one.
 */
#include "Renderer/GlyphRun.h"

namespace Renderer {

void GlyphRun::AppendCurves(Geometry::PolyCurveDbl& curves) const {
  for (const PlacedGlyph& g : glyphs) {
    const Raster::AffineTransform::Params place = Placement(g);
    for (const auto& curve : *g.glyph->outline) {
      // Repeated glyphs can share one outline, so only a copy is transformed.
      auto placed = curve->Clone();
      placed->Transform(place);
      curves.AddCurve(std::move(placed));
    }
  }
}

Kernel::RectT<double> GlyphRun::GetBounds() const {
  Kernel::RectT<double> box = Kernel::EmptyRectDbl();
  for (const PlacedGlyph& g : glyphs) {
    const Kernel::RectT<double>& bounds = g.glyph->bounds;
    // An empty box still has corners, which would stretch the result.
    if (Kernel::IsEmptyRectValue(bounds)) continue;
    const Raster::AffineTransform::Params p = Placement(g);
    // Rotation or shear can make any corner outermost: with a = d = 0, b = -1, c = 1 and no shift,
    // (2, 1) lands at (-1, 2).
    for (const Kernel::PointT<double>& c :
         {Kernel::PointT<double>{bounds.left, bounds.top}, Kernel::PointT<double>{bounds.right, bounds.top},
          Kernel::PointT<double>{bounds.left, bounds.bottom}, Kernel::PointT<double>{bounds.right, bounds.bottom}}) {
      const double x = p.a * c.x + p.b * c.y + p.tx, y = p.c * c.x + p.d * c.y + p.ty;
      Kernel::ExtendBounds(box, Kernel::RectT<double>(x, y, x, y));
    }
  }
  return box;
}

} // namespace Renderer
