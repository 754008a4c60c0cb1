// Lightweight polylines: stroked when thin, a filled outline cut by the linetype's dashes when wide. A 2-D polyline
// with widths takes the wide road too (DOMBuilderCurves.cpp), through a lightweight copy of itself.
#include "geometry/CalculatePlanarTransform.h"
#include "geometry/CurveBuilder.h"
#include "geometry/LinetypeWrapper.h"
#include "geometry/PolylineWrapper.h"
#include "geometry/WidePolylineBuilder.h"
#include "pipeline/DOMBuilder.h"

#include <cmath>

namespace DwgImport {

Kernel::Counted<Geometry::PolyCurveDbl> DOMBuilder::BuildWideOutline(const OdSmartPtr<OdDbPolyline>& shape,
                                                                     const DashPattern& dashes, const OdGeMatrix3d& m) {
  WidePolylineBuilder::UnionAllowance allowance;
  allowance.units = m_budget.Affordable(ImportBudget::Work::Segments);
  auto outline = WidePolylineBuilder::Build(shape, dashes, m, &allowance);
  m_budget.Pay(ImportBudget::Work::Segments, allowance.spent);
  if (allowance.refused != 0) m_budget.LeaveOut(ImportBudget::Cut::Unions, allowance.refused);
  return outline;
}

namespace {

// How many page units one unit of the polyline's plane covers (the mean of a non-uniform scale).
double PageUnitsPerUnit(const OdGeMatrix3d& planeToPage) {
  const double det = planeToPage[0][0] * planeToPage[1][1] - planeToPage[0][1] * planeToPage[1][0];
  if (std::isfinite(det) && std::fabs(det) > 0.0) return std::sqrt(std::fabs(det));
  // Seen edge-on: the plane's longer axis.
  return std::max(std::hypot(planeToPage[0][0], planeToPage[1][0]), std::hypot(planeToPage[0][1], planeToPage[1][1]));
}

} // namespace

// A wide polyline's dashes are cut in its own plane, but are as long on the page as those of a thin line of the
// same linetype: the entity's linetype scale times the layout's (the drawing's $LTSCALE, and a viewport's scale
// where paper-space scaling does not apply), read back into the plane's units.
DashPattern DOMBuilder::WidePolylineDashes(const OdSmartPtr<OdDbEntity>& entity,
                                           const OdSmartPtr<OdDbPolyline>& shape) const {
  // A linetype that does not resolve draws the outline continuous, as a thin polyline's stroke is drawn.
  const auto linetype = m_resolver.ResolveLinetype(entity);
  if (linetype.isNull()) return DashPattern();
  const double perUnit = PageUnitsPerUnit(m_matrix * CalculatePlanarTransform(shape));
  const double layout = m_sheet.linetypeScales.empty() ? 1.0 : m_sheet.linetypeScales.back();
  const double scale = entity->linetypeScale() * layout / perUnit;
  if (!std::isfinite(scale) || !(scale > 0.0)) return DashPattern();
  return DashPattern(LinetypeWrapper(linetype).GetDashes(scale));
}

void DOMBuilder::AddWidePolyline(const OdSmartPtr<OdDbEntity>& entity, const OdSmartPtr<OdDbPolyline>& shape,
                                 const char* description) {
  const DashPattern dashes = WidePolylineDashes(entity, shape);
  // Dots and zero-width segments are sized in output units, known only once the layout is fitted to its page:
  // such a polyline is outlined then, and stands meanwhile as its continuous outline (which bounds the dashed one).
  const bool deferred = dashes.HasDots() || PolylineWrapper(shape).HasThinSegments();
  const Kernel::Counted<Geometry::PolyCurveDbl> geometry =
      deferred ? WidePolylineBuilder::Build(shape, DashPattern(), m_matrix) : BuildWideOutline(shape, dashes, m_matrix);
  if (!geometry || geometry->IsEmpty()) return;

  auto node = Kernel::MakeCounted<PolyCurveNode>();
  node->SetPolyCurve(geometry);
  if (!ClipToViewport(node)) return;
  node->SetLineStyleDescriptor(Renderer::LineStyleDescriptor::CreateNone());
  node->SetBrushFillDescriptor(GetStrokeDescriptor(entity));
  node->SetPenFillDescriptor(Renderer::FillDescriptor::CreateNone());
  if (deferred) m_sheet.deferredWidePolylines.push_back({node, shape, dashes, m_matrix});
  SetNodeDescription(description, entity, node);
  SetNodeVisibility(entity, node);
  AddNode(entity, node);
}

void DOMBuilder::OnVisit(OdSmartPtr<OdDbPolyline> const& polyline) {
  if (ShouldRemoveInvisible(polyline)) return;
  if (!PolylineWrapper(polyline).IsThin())
    return AddWidePolyline(OdSmartPtr<OdDbEntity>(polyline), polyline, "LWPOLYLINE");
  const auto outline = m_curveCache.GetOcsPolyline(polyline);
  if (!outline || outline->IsEmpty()) return;
  CurveBuilder copy(outline->Clone());
  copy.TransformInPlace(m_matrix * CalculatePlanarTransform(polyline));
  auto node = Kernel::MakeCounted<PolyCurveNode>();
  node->SetPolyCurve(Kernel::MakeCounted<Geometry::PolyCurveDbl>(copy.GetCurve()));
  if (!ClipToViewport(node)) return;
  node->SetLineStyleDescriptor(CreateLineStyleDescriptor(polyline, false, false));
  node->SetBrushFillDescriptor(Renderer::FillDescriptor::CreateNone());
  node->SetPenFillDescriptor(GetStrokeDescriptor(polyline));
  SetNodeDescription("LWPOLYLINE", polyline, node);
  SetNodeVisibility(polyline, node);
  AddNode(polyline, node);
}

} // namespace DwgImport
