#pragma once
// The front every output is drawn through: the public targets (ImageRenderTarget, SvgRenderTarget,
// PdfRenderTarget) are fronts, each handing the drawing to its output's own drawing (the cairo module's, the PDF
// writer's), which only writes.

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
  void StrokeCurvesRun(const std::vector<StrokePart>& parts, const LineStyleDescriptor& lineStyle,
                       const FillDescriptor& pen) override;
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
};

} // namespace Renderer
