#include "Renderer/CairoRenderTarget.h"

#include <cmath>

#include "CairoModule.h"
#include "Kernel/PrivateModule.h"

namespace Renderer {
namespace {

struct Loaded {
  const CairoModule::Table* table = nullptr;
  std::string problem;
};

// The module beside this library, loaded once for the process: a module missing at the first target stays
// missing, and every target made after it says why.
const Loaded& Load() {
  static const Loaded loaded = [] {
    Loaded result;
    result.table = static_cast<const CairoModule::Table*>(Kernel::OpenPrivateModule(
        Kernel::FolderOfLibraryHolding(reinterpret_cast<const void*>(&Load)), CairoModule::kFile, CairoModule::kEntry,
        CairoModule::kVersion, sizeof(CairoModule::Table), result.problem));
    if (!result.table) result.problem = "the PNG and SVG drawing module cannot be loaded: " + result.problem;
    return result;
  }();
  return loaded;
}

} // namespace

CairoRenderTarget::CairoRenderTarget() = default;

CairoRenderTarget::~CairoRenderTarget() = default;

const CairoModule::Table* CairoRenderTarget::LoadModule() {
  if (m_module) return m_module;
  const Loaded& loaded = Load();
  m_module = loaded.table;
  m_loadProblem = loaded.problem;
  return m_module;
}

void CairoRenderTarget::Reset(RenderTarget* drawing) { m_drawing.reset(drawing); }

bool CairoRenderTarget::IsValid() const { return m_drawing && m_drawing->IsValid(); }

bool CairoRenderTarget::RanOutOfMemory() const { return m_drawing && m_drawing->RanOutOfMemory(); }

void CairoRenderTarget::Save() {
  if (m_drawing) m_drawing->Save();
}

void CairoRenderTarget::Restore() {
  if (m_drawing) m_drawing->Restore();
}

void CairoRenderTarget::Transform(const Raster::AffineTransform::Params& m) {
  if (m_drawing) m_drawing->Transform(m);
}

void CairoRenderTarget::SetTransform(const Raster::AffineTransform::Params& m) {
  if (m_drawing) m_drawing->SetTransform(m);
}

double CairoRenderTarget::GetPenLength(Kernel::PointT<double> v) const {
  return m_drawing ? m_drawing->GetPenLength(v) : std::hypot(v.x, v.y);
}

void CairoRenderTarget::ClipToCurves(const Geometry::PolyCurveDbl& curves, FillRule rule) {
  if (m_drawing) m_drawing->ClipToCurves(curves, rule);
}

void CairoRenderTarget::ClipToUnion(const std::vector<Kernel::Counted<const Geometry::PolyCurveDbl>>& areas) {
  if (m_drawing) m_drawing->ClipToUnion(areas);
}

void CairoRenderTarget::FillCurves(const Geometry::PolyCurveDbl& curves, const FillDescriptor& fill, double opacity,
                                   FillRule rule) {
  if (m_drawing) m_drawing->FillCurves(curves, fill, opacity, rule);
}

void CairoRenderTarget::StrokeCurves(const Geometry::PolyCurveDbl& curves, const LineStyleDescriptor& lineStyle,
                                     const FillDescriptor& pen, double opacity) {
  if (m_drawing) m_drawing->StrokeCurves(curves, lineStyle, pen, opacity);
}

void CairoRenderTarget::StrokeCurvesRun(const std::vector<StrokePart>& parts, const LineStyleDescriptor& lineStyle,
                                        const FillDescriptor& pen) {
  if (m_drawing) m_drawing->StrokeCurvesRun(parts, lineStyle, pen);
}

void CairoRenderTarget::FillGlyphs(const GlyphRun& run, const FillDescriptor& fill, double opacity) {
  if (m_drawing) m_drawing->FillGlyphs(run, fill, opacity);
}

void CairoRenderTarget::StrokeGlyphs(const GlyphRun& run, const LineStyleDescriptor& lineStyle,
                                     const FillDescriptor& pen, double opacity) {
  if (m_drawing) m_drawing->StrokeGlyphs(run, lineStyle, pen, opacity);
}

void CairoRenderTarget::DrawImage(const ImagePixels& pixels, double opacity) {
  if (m_drawing) m_drawing->DrawImage(pixels, opacity);
}

void CairoRenderTarget::DrawImage(const Kernel::Counted<const ImagePixels>& pixels, double opacity) {
  if (m_drawing) m_drawing->DrawImage(pixels, opacity);
}

void CairoRenderTarget::Clear(Pixel pixel) {
  if (m_drawing) m_drawing->Clear(pixel);
}

void CairoRenderTarget::FillBackground(const Kernel::RectT<double>& page, Pixel colour) {
  if (m_drawing) m_drawing->FillBackground(page, colour);
}

void CairoRenderTarget::BeginGroup(const std::string& name) {
  if (m_drawing) m_drawing->BeginGroup(name);
}

void CairoRenderTarget::EndGroup() {
  if (m_drawing) m_drawing->EndGroup();
}

} // namespace Renderer
