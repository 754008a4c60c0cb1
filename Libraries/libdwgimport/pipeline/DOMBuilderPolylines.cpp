// Lightweight polylines: stroked when thin, a filled outline cut by the linetype's dashes when wide. A 2-D polyline
// with widths takes the wide road too (DOMBuilderCurves.cpp), through a lightweight copy of itself.
#include "geometry/CalculatePlanarTransform.h"
#include "geometry/CurveBuilder.h"
#include "geometry/LinetypeWrapper.h"
#include "geometry/PolylineWrapper.h"
#include "geometry/WidePolylineBuilder.h"
#include "pipeline/DOMBuilder.h"

namespace DwgImport {

void DOMBuilder::AddWidePolyline(const OdSmartPtr<OdDbEntity>& entity, const OdSmartPtr<OdDbPolyline>& shape,
                                 const char* description) {
  // A linetype that does not resolve draws the outline continuous, as a thin polyline's stroke is drawn.
  DashPattern dashes;
  if (const auto linetype = m_resolver.ResolveLinetype(entity); !linetype.isNull())
    dashes = DashPattern(LinetypeWrapper(linetype).GetDashes(entity->linetypeScale()));
  const Kernel::Counted<Geometry::PolyCurveDbl> geometry = WidePolylineBuilder::Build(shape, dashes, m_matrix);
  if (!geometry || geometry->IsEmpty()) return;
  const bool deferred = dashes.HasDots() || PolylineWrapper(shape).HasThinSegments();

  auto node = Kernel::MakeCounted<PolyCurveNode>();
  node->SetPolyCurve(geometry);
  if (!ClipToViewport(node)) return;
  node->SetLineStyleDescriptor(Renderer::LineStyleDescriptor::CreateNone());
  node->SetBrushFillDescriptor(GetStrokeDescriptor(entity));
  node->SetPenFillDescriptor(Renderer::FillDescriptor::CreateNone());
  if (deferred) m_deferredWidePolylines.push_back({node, shape, dashes, m_matrix});
  SetNodeDescription(description, entity, node);
  SetNodeVisibility(entity, node);
  AddNode(entity, node);
}

void DOMBuilder::OnVisit(OdSmartPtr<OdDbPolyline> const& polyline) {
  if (ShouldRemoveInvisible(polyline)) return;
  if (!PolylineWrapper(polyline).IsThin()) return AddWidePolyline(OdSmartPtr<OdDbEntity>(polyline), polyline, "LWPOLYLINE");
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
