#pragma once
// Drawing surfaces over cairo. The drawing itself is common to every surface; ImageRenderTarget (pixels, PNG),
// PdfRenderTarget and SvgRenderTarget make the surfaces.
// Coordinates are y down. The current transform maps the caller's space to the surface; Transform composes a
// node's transform onto it, and Save/Restore bracket it together with the clip.

#include <array>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>

#include "Geometry/PolyCurveDbl.h"
#include "Kernel/Font.h"
#include "Renderer/FillDescriptor.h"
#include "Renderer/GlyphRun.h"
#include "Renderer/ImagePixels.h"
#include "Renderer/LineStyle.h"

using cairo_t = struct _cairo;
using cairo_surface_t = struct _cairo_surface;
using cairo_font_face_t = struct _cairo_font_face;

namespace Renderer {

enum class FillRule { NonZero, EvenOdd };

class RenderTarget {
public:
  RenderTarget(const RenderTarget&) = delete;
  RenderTarget& operator=(const RenderTarget&) = delete;
  virtual ~RenderTarget();

  // False when the surface could not be made (bad size, unwritable file); drawing then does nothing.
  bool IsValid() const;
  // Whether the surface or the drawing into it ran out of memory (the target is then no longer valid).
  bool RanOutOfMemory() const;

  void Save();
  void Restore();
  // Composes m onto the current transform: drawing afterwards is mapped by m, then by what was there before.
  void Transform(const Raster::AffineTransform::Params& m);
  // Replaces the current transform (the surface's own space is the identity).
  void SetTransform(const Raster::AffineTransform::Params& m);
  // The length of a vector of the current space in the space line widths are read in (the page of the last
  // SetTransform).
  double GetPenLength(Kernel::PointT<double> v) const;
  // Limits later drawing to the area of the curves (intersected with the current clip).
  void ClipToCurves(const Geometry::PolyCurveDbl& curves, FillRule rule = FillRule::NonZero);
  // Limits later drawing to the union of several areas.
  void ClipToUnion(const std::vector<Kernel::Counted<const Geometry::PolyCurveDbl>>& areas);

  void FillCurves(const Geometry::PolyCurveDbl& curves, const FillDescriptor& fill, double opacity = 1.0,
                  FillRule rule = FillRule::NonZero);
  // Strokes open and closed curves; the alignment of the line style puts the stroke inside or outside closed
  // outlines.
  void StrokeCurves(const Geometry::PolyCurveDbl& curves, const LineStyleDescriptor& lineStyle,
                    const FillDescriptor& pen, double opacity = 1.0);
  // One part of a run of strokes: curves, and the transform that places them in the current space.
  struct StrokePart {
    const Geometry::PolyCurveDbl* curves = nullptr;
    Raster::AffineTransform::Params transform;
  };
  // Strokes the parts' curves, each placed by its transform, with one centred line style and one opaque solid pen.
  // Files (PDF, SVG) get them as a single path: the picture of StrokeCurves under each part's transform in turn,
  // but recorded and written once; only where parts overlap does it differ, their anti-aliased edges being
  // covered once rather than twice. Images, and strokes without a page transform (SetTransform) or of another
  // kind, are drawn part by part.
  void StrokeCurvesRun(const std::vector<StrokePart>& parts, const LineStyleDescriptor& lineStyle,
                       const FillDescriptor& pen);
  // Whether StrokeCurvesRun draws strokes of this style and pen as one path.
  static bool CanRunStrokes(const LineStyleDescriptor& lineStyle, const FillDescriptor& pen);
  // Glyphs filled: as text of an embedded font (searchable) on surfaces that keep text, when the fill is solid;
  // as outlines otherwise.
  void FillGlyphs(const GlyphRun& run, const FillDescriptor& fill, double opacity = 1.0);
  // Glyph outlines stroked, as StrokeCurves strokes curves. On surfaces that keep stroked text, the characters
  // of single-stroke glyphs are also written as text that shows nothing, over the strokes (searchable,
  // selectable).
  void StrokeGlyphs(const GlyphRun& run, const LineStyleDescriptor& lineStyle, const FillDescriptor& pen,
                    double opacity = 1.0);
  // The picture fills (0, 0)-(width, height) of the current space.
  void DrawImage(const ImagePixels& pixels, double opacity = 1.0);
  // The same for pixels drawn more than once: they are converted once for the target and shared by every drawing
  // of them, so that a document file holds a picture placed many times once.
  void DrawImage(const Kernel::Counted<const ImagePixels>& pixels, double opacity = 1.0);

  void DrawRectangle(const Kernel::RectT<double>& rect, const FillDescriptor& fill, const FillDescriptor& pen,
                     const LineStyleDescriptor& lineStyle, double opacity = 1.0);
  // One line of text from the origin (the baseline's start) at the font size, in the font's installed face (the
  // default font's when it is not installed).
  void DrawText(Kernel::PointT<double> origin, const Kernel::StringUtf8& text, const Kernel::Font& font, double size,
                const FillDescriptor& fill, const FillDescriptor& pen, const LineStyleDescriptor& lineStyle,
                double opacity = 1.0, bool flag = false);

  // Fills the whole surface (under the current clip) with a pixel, ignoring the transform.
  void Clear(Pixel pixel);
  // Fills a page's rectangle of the current space with its colour, under everything drawn on the page after it.
  void FillBackground(const Kernel::RectT<double>& page, Pixel colour);

  // What is drawn from BeginGroup to its EndGroup forms a named group of its own in files that keep groups
  // (SVG); elsewhere they do nothing. Groups nest.
  virtual void BeginGroup(const std::string& name);
  virtual void EndGroup();

protected:
  explicit RenderTarget(cairo_surface_t* surface);
  // True for surfaces that keep filled text as text of an embedded font.
  virtual bool KeepsText() const { return false; }
  // True for surfaces that keep the characters of stroked single-stroke text as invisible text.
  virtual bool KeepsStrokedText() const { return false; }
  void Reset(cairo_surface_t* surface);
  cairo_surface_t* Surface() const { return m_surface; }
  cairo_t* Context() const { return m_cr; }
  void SetFilePixelsPerUnit(double pixelsPerUnit) { m_filePixelsPerUnit = pixelsPerUnit; }

private:
  // Solid fills take the opacity; gradients are set opaque (FillCurves applies their opacity).
  bool SetSource(const FillDescriptor& fill, double opacity);
  // What a fill or stroke draws: curves, or the outlines of a glyph run.
  struct PathSource {
    const Geometry::PolyCurveDbl* curves = nullptr;
    const GlyphRun* glyphs = nullptr;
  };
  void AddPath(const Geometry::PolyCurveDbl& curves);
  void AddPath(const PathSource& source);
  void FillPath(const PathSource& source, const FillDescriptor& fill, double opacity, FillRule rule);
  void StrokePath(const PathSource& source, const LineStyleDescriptor& lineStyle, const FillDescriptor& pen,
                  double opacity);
  bool ShowGlyphs(const GlyphRun& run, const FillDescriptor& fill, double opacity);
  // The run as text in the cairo faces `faceOf` gives, filled with `fill` (black when null); false, with
  // nothing drawn, when a glyph's face has none.
  bool ShowText(const GlyphRun& run, const FillDescriptor* fill, double opacity,
                cairo_font_face_t* (*faceOf)(const FontFace&));
  // On vector surfaces: glyph outlines stroked alike many times are recorded once and placed by a translation
  // wherever they recur; the glyphs not placed that way are left in `rest`. False when the pen or the stroke
  // does not allow it (translucent, not solid, not centred).
  bool StampGlyphs(const GlyphRun& run, const LineStyleDescriptor& lineStyle, const FillDescriptor& pen, double opacity,
                   GlyphRun& rest);
  struct GlyphStamps;
  // The maps (the run's and the transform's linear parts) of the stroked text written as text so far.
  static constexpr std::size_t kMaxBlankTextSizes = 500;
  std::set<std::array<double, 8>> m_blankTextSizes;
  std::unique_ptr<GlyphStamps> m_stamps;
  void PaintImage(cairo_surface_t* image, int width, int height, double opacity);
  // Whether the surface is pixels (an image) rather than a file a reader draws (PDF, SVG).
  bool DrawsPixels() const;
  // How many pixels a unit of the surface's own space spans: 1 for an image; for a file a reader draws, pixels at
  // the resolution it was given (0 without one).
  double PixelsPerDeviceUnit() const;
  // How many device pixels a unit of the space strokes are drawn in spans; for a file a reader draws, pixels at
  // the resolution it was given (0 without one).
  double PixelsPerPenUnit() const;
  // The pixels drawn through the shared DrawImage by their source, kept alive while their surfaces are.
  struct SharedImage {
    Kernel::Counted<const ImagePixels> pixels;
    cairo_surface_t* surface = nullptr;
  };
  std::unordered_map<const void*, SharedImage> m_images;
  cairo_t* m_cr = nullptr;
  cairo_surface_t* m_surface = nullptr;
  // The page transform last set with SetTransform. Strokes are drawn in it: a line's width and dashes are page
  // lengths, which the transforms of the nodes above it move and scale the outline by, never the pen.
  double m_penMatrix[6] = {1, 0, 0, 1, 0, 0}; // xx, yx, xy, yy, x0, y0
  bool m_hasPenMatrix = false;
  double m_filePixelsPerUnit = 0.0; // pixels per unit of the surface's space, for files (see SetResolution)
};

} // namespace Renderer
