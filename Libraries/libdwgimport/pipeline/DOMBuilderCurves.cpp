// Curve entities: each becomes one stroked, unfilled curve node.
#include "geometry/CalculatePlanarTransform.h"
#include "geometry/CurveBuilder.h"
#include "geometry/WidePolyline2d.h"
#include "pipeline/DOMBuilder.h"

namespace DwgImport {

template <typename E>
void DOMBuilder::AddStrokedCurve(const OdSmartPtr<E>& entity, Kernel::Counted<Geometry::CurveDbl> curve,
                                 const char* description, bool isCircle) {
  if (!curve || curve->IsEmpty()) return NoteDrewNothing(OdSmartPtr<OdDbEntity>(entity), description);
  AddStrokedCurves(entity, Kernel::MakeCounted<Geometry::PolyCurveDbl>(std::move(curve)), description, isCircle);
}

template <typename E>
void DOMBuilder::AddStrokedCurves(const OdSmartPtr<E>& entity, Kernel::Counted<Geometry::PolyCurveDbl> curves,
                                  const char* description, bool isCircle) {
  if (!curves || curves->IsEmpty()) return NoteDrewNothing(OdSmartPtr<OdDbEntity>(entity), description);
  auto node = Kernel::MakeCounted<PolyCurveNode>();
  node->SetPolyCurve(std::move(curves));
  if (!ClipToViewport(node)) return;
  if (isCircle) node->SetCompoundOperation(0);
  node->SetLineStyleDescriptor(CreateLineStyleDescriptor(entity, false, false));
  node->SetBrushFillDescriptor(Renderer::FillDescriptor::CreateNone());
  node->SetPenFillDescriptor(GetStrokeDescriptor(entity));
  SetNodeDescription(description, entity, node);
  SetNodeVisibility(entity, node);
  AddNode(entity, node);
}

template <typename E>
void DOMBuilder::VisitBuiltCurve(const OdSmartPtr<E>& entity, const char* description, bool isCircle) {
  if (ShouldRemoveInvisible(entity)) return;
  CurveBuilder builder;
  builder.AddCurve(OdSmartPtr<OdDbEntity>(entity), m_matrix);
  AddStrokedCurve(entity, builder.GetCurve(), description, isCircle);
}

// Shapes drawn as their outlines elsewhere (an MPOLYGON's loops) come through here too.
template void DOMBuilder::AddStrokedCurves(const OdSmartPtr<OdDbEntity>&, Kernel::Counted<Geometry::PolyCurveDbl>,
                                           const char*, bool);

void DOMBuilder::OnVisit(OdSmartPtr<OdDbPoint> const& entity) { VisitBuiltCurve(entity, "POINT"); }
void DOMBuilder::OnVisit(OdSmartPtr<OdDbEllipse> const& entity) { VisitBuiltCurve(entity, "ELLIPSE"); }
void DOMBuilder::OnVisit(OdSmartPtr<OdDbCircle> const& entity) { VisitBuiltCurve(entity, "CIRCLE", true); }
void DOMBuilder::OnVisit(OdSmartPtr<OdDbArc> const& entity) { VisitBuiltCurve(entity, "ARC"); }
void DOMBuilder::OnVisit(OdSmartPtr<OdDbLine> const& entity) { VisitBuiltCurve(entity, "LINE"); }
void DOMBuilder::OnVisit(OdSmartPtr<OdDb3dPolyline> const& entity) { VisitBuiltCurve(entity, "3DPOLYLINE"); }

void DOMBuilder::OnVisit(OdSmartPtr<OdDb2dPolyline> const& entity) {
  if (ShouldRemoveInvisible(entity)) return;
  if (const OdSmartPtr<OdDbPolyline> wide = MakeWideLightweightCopy(entity); !wide.isNull())
    return AddWidePolyline(OdSmartPtr<OdDbEntity>(entity), wide, "2DPOLYLINE");
  // The cached outline is shared: only a copy is moved onto the page.
  const auto outline = m_curveCache.GetOcsPolyline(entity);
  if (!outline || outline->IsEmpty()) return;
  CurveBuilder copy(outline->Clone());
  copy.TransformInPlace(m_matrix * CalculatePlanarTransform(entity));
  AddStrokedCurve(entity, copy.GetCurve(), "2DPOLYLINE");
}

void DOMBuilder::OnVisit(OdSmartPtr<OdDbSpline> const& entity) {
  if (ShouldRemoveInvisible(entity)) return;
  AddStrokedCurve(entity, m_curveCache.GetSpline(entity, m_matrix), "SPLINE");
}

void DOMBuilder::OnVisit(OdSmartPtr<OdDbHelix> const& entity) {
  if (ShouldRemoveInvisible(entity)) return;
  const OdSmartPtr<OdDbSpline> spline(entity);
  AddStrokedCurve(entity, m_curveCache.GetSpline(spline, m_matrix), "HELIX");
}

// A 3-D face shows in a plan or a plot as its visible edges, never filled: each run of consecutive visible edges
// is one open curve, four visible edges one closed curve, and a face whose edges are all invisible draws nothing.
void DOMBuilder::OnVisit(OdSmartPtr<OdDbFace> const& face) {
  if (ShouldRemoveInvisible(face)) return;
  // A face of four invisible edges draws nothing, as it asks: that is no fault to report.
  bool anyVisible = false;
  for (int i = 0; i < 4; ++i) anyVisible = anyVisible || face->isEdgeVisibleAt(i);
  if (!anyVisible) return;
  OdGePoint2dArray corners;
  for (int i = 0; i < 4; ++i) {
    OdGePoint3d p;
    face->getVertexAt(i, p);
    const OdGePoint3d q = m_matrix * p;
    corners.append(OdGePoint2d(q.x, q.y));
  }
  auto edges = Kernel::MakeCounted<Geometry::PolyCurveDbl>();
  int first = 0;
  while (first < 4 && face->isEdgeVisibleAt(first)) ++first;
  if (first == 4) {
    CurveBuilder builder;
    builder.AddCurve(corners, OdGeDoubleArray(), true);
    edges->AddCurve(builder.GetCurve());
  } else {
    // Runs start after the invisible edge `first`, so that none is cut in two at corner 0.
    OdGePoint2dArray run;
    const auto endRun = [&] {
      if (run.length() >= 2) {
        CurveBuilder builder;
        builder.AddCurve(run, OdGeDoubleArray(), false);
        if (!builder.GetCurve()->IsEmpty()) edges->AddCurve(builder.GetCurve());
      }
      run.clear();
    };
    for (int k = 1; k <= 4; ++k) {
      const int edge = (first + k) % 4;
      if (!face->isEdgeVisibleAt(edge)) {
        endRun();
        continue;
      }
      if (run.isEmpty()) run.append(corners[edge]);
      run.append(corners[(edge + 1) % 4]);
    }
    endRun();
  }
  AddStrokedCurves(face, edges, "FACE");
}

} // namespace DwgImport
