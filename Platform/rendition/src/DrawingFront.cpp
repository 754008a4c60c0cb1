#include "Renderer/DrawingFront.h"

#include <cmath>

namespace Renderer {

DrawingFront::DrawingFront() = default;

DrawingFront::~DrawingFront() = default;

void DrawingFront::Reset(RenderTarget* drawing) {
  m_drawing.reset(drawing);
  m_hasPen = false;
}

bool DrawingFront::IsValid() const { return m_drawing && m_drawing->IsValid(); }

bool DrawingFront::RanOutOfMemory() const { return m_drawing && m_drawing->RanOutOfMemory(); }

void DrawingFront::Save() {
  if (m_drawing) m_drawing->Save();
}

void DrawingFront::Restore() {
  if (m_drawing) m_drawing->Restore();
}

void DrawingFront::Transform(const Raster::AffineTransform::Params& m) {
  if (m_drawing) m_drawing->Transform(m);
}

void DrawingFront::SetTransform(const Raster::AffineTransform::Params& m) {
  if (!m_drawing) return;
  m_drawing->SetTransform(m);
  m_hasPen = true;
}

double DrawingFront::GetPenLength(Kernel::PointT<double> v) const {
  return m_drawing ? m_drawing->GetPenLength(v) : std::hypot(v.x, v.y);
}

void DrawingFront::ClipToCurves(const Geometry::PolyCurveDbl& curves, FillRule rule) {
  if (m_drawing) m_drawing->ClipToCurves(curves, rule);
}

void DrawingFront::ClipToUnion(const std::vector<Kernel::Counted<const Geometry::PolyCurveDbl>>& areas) {
  if (m_drawing) m_drawing->ClipToUnion(areas);
}

void DrawingFront::FillCurves(const Geometry::PolyCurveDbl& curves, const FillDescriptor& fill, double opacity,
                              FillRule rule) {
  if (m_drawing) m_drawing->FillCurves(curves, fill, opacity, rule);
}

void DrawingFront::StrokeCurves(const Geometry::PolyCurveDbl& curves, const LineStyleDescriptor& lineStyle,
                                const FillDescriptor& pen, double opacity) {
  if (m_drawing) m_drawing->StrokeCurves(curves, lineStyle, pen, opacity);
}

void DrawingFront::StrokeCurvesRun(const std::vector<StrokePart>& parts, const LineStyleDescriptor& lineStyle,
                                   const FillDescriptor& pen) {
  if (!m_drawing) return;
  if (!parts.empty() && !(m_hasPen && CanRunStrokes(lineStyle, pen) && m_drawing->JoinsStrokeRuns())) {
    for (const StrokePart& part : parts) {
      m_drawing->Save();
      m_drawing->Transform(part.transform);
      m_drawing->StrokeCurves(*part.curves, lineStyle, pen);
      m_drawing->Restore();
    }
    return;
  }
  m_drawing->StrokeCurvesRun(parts, lineStyle, pen);
}

bool DrawingFront::JoinsStrokeRuns() const { return m_drawing && m_drawing->JoinsStrokeRuns(); }

void DrawingFront::FillGlyphs(const GlyphRun& run, const FillDescriptor& fill, double opacity) {
  if (m_drawing) m_drawing->FillGlyphs(run, fill, opacity);
}

void DrawingFront::StrokeGlyphs(const GlyphRun& run, const LineStyleDescriptor& lineStyle, const FillDescriptor& pen,
                                double opacity) {
  if (m_drawing) m_drawing->StrokeGlyphs(run, lineStyle, pen, opacity);
}

void DrawingFront::DrawImage(const ImagePixels& pixels, double opacity) {
  if (m_drawing) m_drawing->DrawImage(pixels, opacity);
}

void DrawingFront::DrawImage(const Kernel::Counted<const ImagePixels>& pixels, double opacity) {
  if (m_drawing) m_drawing->DrawImage(pixels, opacity);
}

void DrawingFront::Clear(Pixel pixel) {
  if (m_drawing) m_drawing->Clear(pixel);
}

void DrawingFront::FillBackground(const Kernel::RectT<double>& page, Pixel colour) {
  if (m_drawing) m_drawing->FillBackground(page, colour);
}

void DrawingFront::BeginGroup(const std::string& name) {
  if (m_drawing) m_drawing->BeginGroup(name);
}

void DrawingFront::EndGroup() {
  if (m_drawing) m_drawing->EndGroup();
}

} // namespace Renderer
