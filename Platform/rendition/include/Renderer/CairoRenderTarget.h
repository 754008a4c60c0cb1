#pragma once
// The targets cairo draws (ImageRenderTarget, SvgRenderTarget). cairo lives in a module of this library's own,
// loaded when the first such target is made, so that a run that makes none (a PDF's) never loads it and the
// libraries it brings. The module makes the target that draws; this one hands it every call.

#include <memory>
#include <string>

#include "Renderer/RenderTarget.h"

namespace Renderer {

namespace CairoModule {
struct Table;
}

class CairoRenderTarget : public RenderTarget {
public:
  ~CairoRenderTarget() override;

  // False, too, when the module could not be loaded (GetLoadProblem says why).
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

  // Why the module could not be loaded (its path and the loader's reason); empty when it was, or was not needed.
  const std::string& GetLoadProblem() const { return m_loadProblem; }

protected:
  CairoRenderTarget();
  // The module, loaded at the first call in the process; null, with the reason kept for GetLoadProblem, when it
  // cannot be.
  const CairoModule::Table* LoadModule();
  const CairoModule::Table* Module() const { return m_module; }
  // Hands the drawing to `drawing`, a target the module made (null: none, the target is invalid).
  void Reset(RenderTarget* drawing);
  RenderTarget* Drawing() const { return m_drawing.get(); }

private:
  std::unique_ptr<RenderTarget> m_drawing;
  const CairoModule::Table* m_module = nullptr;
  std::string m_loadProblem;
};

} // namespace Renderer
