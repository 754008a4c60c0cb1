#pragma once
// The front every output is drawn through: the public targets (ImageRenderTarget, SvgRenderTarget,
// PdfRenderTarget) are fronts, each handing the drawing to its output's own drawing (the cairo module's, the PDF
// writer's). What is decided alike for every output is decided here (whether a run of strokes is drawn as one
// path) or by the rules the drawings share (DrawingRules.h, GlyphStamps).

#include <memory>
#include <string>

#include "Renderer/RenderTarget.h"

namespace Renderer {

class DrawingFront : public RenderTarget {
public:
  ~DrawingFront() override;

  // False, too, while there is no drawing to hand the calls to.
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
  // Hands the run to the drawing as one path where the strokes allow it and the output gains by it; strokes them
  // part by part otherwise.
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
  void BeginGroup(const std::string& name) override;
  void EndGroup() override;

protected:
  DrawingFront();
  // Hands the drawing to `drawing` (null: none, the target is invalid).
  void Reset(RenderTarget* drawing);
  RenderTarget* Drawing() const { return m_drawing.get(); }

private:
  std::unique_ptr<RenderTarget> m_drawing;
  bool m_hasPen = false; // SetTransform has set the page strokes are read in
};

} // namespace Renderer
