/*
 * Gives render targets the drawing that needs no target of its own kind: rectangles and text are
 * turned into curves and passed to the target's FillCurves and StrokeCurves, fill first so that
 * the stroke lies on top.
 */
#include "Renderer/RenderTarget.h"

#include "Renderer/FontFace.h"

namespace Renderer {

RenderTarget::~RenderTarget() = default;

// Several strokes can be painted as one only when overlaps cannot show: a centred stroke in one
// solid colour of alpha 255.
bool RenderTarget::CanRunStrokes(const LineStyleDescriptor& lineStyle, const FillDescriptor& pen) {
  Pixel p = 0;
  return !lineStyle.IsNone() && lineStyle.GetStrokeAlignment() == LineStyleDescriptor::StrokeCentre &&
         pen.GetSolidPixel(p) && PixelAlpha(p) == 255;
}

Geometry::PolyCurveDbl RenderTarget::PositivelyWound(
    const std::vector<Kernel::Counted<const Geometry::PolyCurveDbl>>& areas) {
  Geometry::PolyCurveDbl all;
  for (const auto& area : areas) {
    if (!area) continue;
    for (const auto& curve : *area) {
      const auto& nodes = curve->Nodes();
      double twiceArea = 0;
      for (std::size_t i = 0; i < nodes.size(); ++i) {
        const auto& p = nodes[i];
        const auto& q = nodes[(i + 1) % nodes.size()];
        // Shoelace sum over the closed polygon of the nodes: (0,0), (1,0), (1,1), (0,1) adds 0, 1,
        // 1, 0 and gives 2, twice the area. Its sign tells the winding.
        twiceArea += p.x * q.y - q.x * p.y;
      }
      if (twiceArea < 0) {
        // The curve is shared with the caller's area, so a copy is reversed.
        auto reversed = curve->Clone();
        reversed->Reverse();
        all.AddCurve(reversed);
      } else {
        all.AddCurve(curve);
      }
    }
  }
  return all;
}

void RenderTarget::DrawRectangle(const Kernel::RectT<double>& rect, const FillDescriptor& fill,
                                 const FillDescriptor& pen, const LineStyleDescriptor& lineStyle, double opacity) {
  Geometry::PolyCurveDbl curves;
  curves.AddRectangle(rect);
  FillCurves(curves, fill, opacity);
  StrokeCurves(curves, lineStyle, pen, opacity);
}

void RenderTarget::DrawText(Kernel::PointT<double> origin, const Kernel::StringUtf8& text, const Kernel::Font& font,
                            double size, const FillDescriptor& fill, const FillDescriptor& pen,
                            const LineStyleDescriptor& lineStyle, double opacity, bool) {
  if (!IsValid()) return;
  auto face = FontFace::ForFont(font);
  if (!face) return;
  Geometry::PolyCurveDbl outlines;
  double x = 0.0;
  char32_t previous = 0;
  for (char32_t ch : text.ToUtf32()) {
    // Kerning and advances count in units of the text size; the pen x is scaled only when a glyph
    // is placed. Character 0 stands for no predecessor.
    if (previous) x += face->GetKerning(previous, ch);
    const Glyph g = face->GetGlyph(ch);
    for (const auto& curve : *g.outline) {
      auto placed = curve->Clone();
      placed->Transform(Raster::AffineTransform::Params(size, 0, origin.x + x * size, 0, size, origin.y));
      outlines.AddCurve(placed);
    }
    x += g.advance;
    previous = ch;
  }
  FillCurves(outlines, fill, opacity);
  StrokeCurves(outlines, lineStyle, pen, opacity);
}

void RenderTarget::BeginGroup(const std::string&) {}
void RenderTarget::EndGroup() {}

} // namespace Renderer
