#pragma once
// Drawing surfaces. ImageRenderTarget (pixels, PNG) and SvgRenderTarget draw through cairo (CairoRenderTarget);
// PdfRenderTarget through our own PDF writer; each is a DrawingFront.
// Coordinates are y down. The current transform maps the caller's space to the surface; Transform composes a
// node's transform onto it, and Save/Restore bracket it together with the clip. A transform that is singular or
// not finite collapses what is drawn under it: nothing shows.

#include <string>
#include <vector>

#include "Geometry/PolyCurveDbl.h"
#include "Kernel/Font.h"
#include "Renderer/FillDescriptor.h"
#include "Renderer/GlyphRun.h"
#include "Renderer/ImagePixels.h"
#include "Renderer/LineStyle.h"

namespace Renderer {

enum class FillRule { NonZero, EvenOdd };

class RenderTarget {
public:
  RenderTarget(const RenderTarget&) = delete;
  RenderTarget& operator=(const RenderTarget&) = delete;
  virtual ~RenderTarget();

  // False when the surface could not be made (bad size, unwritable file); drawing then does nothing.
  virtual bool IsValid() const = 0;
  // Whether the surface or the drawing into it ran out of memory (the target is then no longer valid).
  virtual bool RanOutOfMemory() const = 0;

  virtual void Save() = 0;
  virtual void Restore() = 0;
  // Composes m onto the current transform: drawing afterwards is mapped by m, then by what was there before.
  virtual void Transform(const Raster::AffineTransform::Params& m) = 0;
  // Replaces the current transform (the surface's own space is the identity).
  virtual void SetTransform(const Raster::AffineTransform::Params& m) = 0;
  // The length of a vector of the current space in the space line widths are read in (the page of the last
  // SetTransform).
  virtual double GetPenLength(Kernel::PointT<double> v) const = 0;
  // Limits later drawing to the area of the curves (intersected with the current clip).
  virtual void ClipToCurves(const Geometry::PolyCurveDbl& curves, FillRule rule = FillRule::NonZero) = 0;
  // Limits later drawing to the union of several areas.
  virtual void ClipToUnion(const std::vector<Kernel::Counted<const Geometry::PolyCurveDbl>>& areas) = 0;

  virtual void FillCurves(const Geometry::PolyCurveDbl& curves, const FillDescriptor& fill, double opacity = 1.0,
                          FillRule rule = FillRule::NonZero) = 0;
  // Strokes open and closed curves; the alignment of the line style puts the stroke inside or outside closed
  // outlines. Width and dashes are read in the page of the last SetTransform (in the current space without one).
  virtual void StrokeCurves(const Geometry::PolyCurveDbl& curves, const LineStyleDescriptor& lineStyle,
                            const FillDescriptor& pen, double opacity = 1.0) = 0;
  // One part of a run of strokes: curves, and the transform that places them in the current space.
  struct StrokePart {
    const Geometry::PolyCurveDbl* curves = nullptr;
    Raster::AffineTransform::Params transform;
  };
  // Strokes the parts' curves, each placed by its transform, with one centred line style and one opaque solid pen.
  // Files (PDF, SVG) get them as a single path: the picture of StrokeCurves under each part's transform in turn,
  // but written once; only where parts overlap does it differ, their anti-aliased edges being covered once rather
  // than twice. Images, and strokes without a page transform (SetTransform) or of another kind, are drawn part by
  // part.
  virtual void StrokeCurvesRun(const std::vector<StrokePart>& parts, const LineStyleDescriptor& lineStyle,
                               const FillDescriptor& pen) = 0;
  // Whether StrokeCurvesRun draws strokes of this style and pen as one path.
  static bool CanRunStrokes(const LineStyleDescriptor& lineStyle, const FillDescriptor& pen);
  // Whether the target gains by drawing a run of strokes as one path (files do; images do not).
  virtual bool JoinsStrokeRuns() const { return false; }
  // Glyphs filled: as text of an embedded font (searchable) on surfaces that keep text, when the fill is solid;
  // as outlines otherwise.
  virtual void FillGlyphs(const GlyphRun& run, const FillDescriptor& fill, double opacity = 1.0) = 0;
  // Glyph outlines stroked, as StrokeCurves strokes curves. On surfaces that keep stroked text (PDF), the
  // characters of single-stroke glyphs are also written as text that shows nothing, over the strokes
  // (searchable, selectable).
  virtual void StrokeGlyphs(const GlyphRun& run, const LineStyleDescriptor& lineStyle, const FillDescriptor& pen,
                            double opacity = 1.0) = 0;
  // The picture fills (0, 0)-(width, height) of the current space.
  virtual void DrawImage(const ImagePixels& pixels, double opacity = 1.0) = 0;
  // The same for pixels drawn more than once: they are converted once for the target and shared by every drawing
  // of them, so that a document file holds a picture placed many times once.
  virtual void DrawImage(const Kernel::Counted<const ImagePixels>& pixels, double opacity = 1.0) = 0;

  void DrawRectangle(const Kernel::RectT<double>& rect, const FillDescriptor& fill, const FillDescriptor& pen,
                     const LineStyleDescriptor& lineStyle, double opacity = 1.0);
  // One line of text from the origin (the baseline's start) at the font size, in the font's installed face (the
  // default font's when it is not installed), drawn as outlines.
  void DrawText(Kernel::PointT<double> origin, const Kernel::StringUtf8& text, const Kernel::Font& font, double size,
                const FillDescriptor& fill, const FillDescriptor& pen, const LineStyleDescriptor& lineStyle,
                double opacity = 1.0, bool flag = false);

  // Fills the whole surface (under the current clip) with a pixel, ignoring the transform.
  virtual void Clear(Pixel pixel) = 0;
  // Fills a page's rectangle of the current space with its colour, under everything drawn on the page after it.
  virtual void FillBackground(const Kernel::RectT<double>& page, Pixel colour) = 0;

  // What is drawn from BeginGroup to its EndGroup forms a named group of its own in files that keep groups
  // (SVG); elsewhere they do nothing. Groups nest.
  virtual void BeginGroup(const std::string& name);
  virtual void EndGroup();

protected:
  RenderTarget() = default;
  // The areas' curves as one path for a union under the non-zero rule: areas wound in opposite directions would
  // cancel, so each curve is taken with positive winding.
  static Geometry::PolyCurveDbl PositivelyWound(
      const std::vector<Kernel::Counted<const Geometry::PolyCurveDbl>>& areas);
};

} // namespace Renderer
