#pragma once
// The drawing into a cairo surface, common to the module's image and SVG targets (CairoImage, CairoSvg) that the
// public ImageRenderTarget and SvgRenderTarget hand their calls to.

#include <memory>
#include <unordered_map>

#include "Renderer/RenderTarget.h"

using cairo_t = struct _cairo;
using cairo_surface_t = struct _cairo_surface;
using cairo_font_face_t = struct _cairo_font_face;

namespace Renderer {

class CairoDrawing : public RenderTarget {
public:
  ~CairoDrawing() override;

  bool IsValid() const override;
  bool RanOutOfMemory() const override;

  void Save() override;
  void Restore() override;
  void Transform(const Raster::AffineTransform::Params& m) override;
  void SetTransform(const Raster::AffineTransform::Params& m) override;
  double GetPenLength(Kernel::PointT<double> v) const override;
  void ClipToCurves(const Geometry::PolyCurveDbl& curves, FillRule rule = FillRule::NonZero) override;
  void ClipToUnion(const std::vector<Kernel::Counted<const Geometry::PolyCurveDbl>>& areas) override;

  void FillCurves(const Geometry::PolyCurveDbl& curves, const FillDescriptor& fill, double opacity = 1.0,
                  FillRule rule = FillRule::NonZero) override;
  void StrokeCurves(const Geometry::PolyCurveDbl& curves, const LineStyleDescriptor& lineStyle,
                    const FillDescriptor& pen, double opacity = 1.0) override;
  // The run as one path: the front hands only runs that may be drawn so.
  void StrokeCurvesRun(const std::vector<StrokePart>& parts, const LineStyleDescriptor& lineStyle,
                       const FillDescriptor& pen) override;
  bool JoinsStrokeRuns() const override;
  void FillGlyphs(const GlyphRun& run, const FillDescriptor& fill, double opacity = 1.0) override;
  void StrokeGlyphs(const GlyphRun& run, const LineStyleDescriptor& lineStyle, const FillDescriptor& pen,
                    double opacity = 1.0) override;
  void DrawImage(const ImagePixels& pixels, double opacity = 1.0) override;
  void DrawImage(const Kernel::Counted<const ImagePixels>& pixels, double opacity = 1.0) override;
  void Clear(Pixel pixel) override;
  void FillBackground(const Kernel::RectT<double>& page, Pixel colour) override;

protected:
  explicit CairoDrawing(cairo_surface_t* surface);
  // True for surfaces that keep filled text as text of an embedded font.
  virtual bool KeepsText() const { return false; }
  // Called before each drawing operation, while nothing of it has reached the surface yet.
  virtual void BeforeDrawing() {}
  void Reset(cairo_surface_t* surface);
  cairo_surface_t* Surface() const { return m_surface; }
  cairo_t* Context() const { return m_cr; }
  // For a file a reader draws: the pixels a unit of the surface's space spans at the resolution the drawing was
  // made for (0 when unknown).
  virtual double FilePixelsPerUnit() const { return 0.0; }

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
  // wherever they recur (GlyphStamps); the glyphs not placed that way are left in `rest`. False when the pen or the
  // stroke does not allow it (translucent, not solid, not centred).
  bool StampGlyphs(const GlyphRun& run, const LineStyleDescriptor& lineStyle, const FillDescriptor& pen, double opacity,
                   GlyphRun& rest);
  class Stamps;
  std::unique_ptr<Stamps> m_stamps;
  void PaintImage(cairo_surface_t* image, int width, int height, double opacity);
  // Whether the surface is pixels (an image) rather than a file a reader draws (SVG).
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
};

} // namespace Renderer
