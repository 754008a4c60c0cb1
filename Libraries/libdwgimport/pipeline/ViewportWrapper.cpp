#include "pipeline/ViewportWrapper.h"

#include <cmath>

#include "geometry/CurveBuilder.h"
#include "pipeline/DrawOrderWalk.h"
#include "pipeline/EntityVisitor.h"

namespace DwgImport {

namespace {

constexpr double kStraightBulge = 1e-6;

// Builds a clip entity's outline through the matrix and notes whether it has only straight pieces.
class ViewportBoundaryLoader : public EntityVisitor {
public:
  explicit ViewportBoundaryLoader(const OdGeMatrix3d& m) : m_matrix(m) {}

  void OnVisit(OdSmartPtr<OdDbEllipse> const& e) override { Add(e, false); }
  void OnVisit(OdSmartPtr<OdDbCircle> const& e) override { Add(e, false); }
  void OnVisit(OdSmartPtr<OdDbArc> const& e) override { Add(e, false); }
  void OnVisit(OdSmartPtr<OdDbLine> const& e) override { Add(e, true); }
  void OnVisit(OdSmartPtr<OdDbSpline> const& e) override { Add(e, false); }
  void OnVisit(OdSmartPtr<OdDb3dPolyline> const& e) override { Add(e, true); }
  void OnVisit(OdSmartPtr<OdDbPolyline> const& e) override { Add(e, !e->hasBulges()); }
  void OnVisit(OdSmartPtr<OdDb2dPolyline> const& e) override {
    bool straight = true;
    for (auto it = e->vertexIterator(); straight && !it->done(); it->step()) {
      auto vertex = it->entity();
      if (auto* v = dynamic_cast<const OdDb2dVertex*>(vertex.get()); v && std::fabs(v->bulge()) > kStraightBulge)
        straight = false;
    }
    Add(e, straight);
  }

  ViewportBoundary Take() {
    m_builder.GetCurve()->MakeClosed();
    return {m_builder.GetCurve(), m_polygonal};
  }

private:
  template <typename T>
  void Add(const OdSmartPtr<T>& entity, bool polygonal) {
    m_builder.AddCurve(OdSmartPtr<OdDbEntity>(entity), m_matrix);
    m_polygonal = polygonal;
  }

  CurveBuilder m_builder;
  bool m_polygonal = false;
  OdGeMatrix3d m_matrix;
};

} // namespace

bool ViewportWrapper::IsDegenerate() const {
  const double scale = m_viewport->customScale();
  const OdGeVector3d dir = m_viewport->viewDirection();
  return !std::isfinite(scale) || std::fabs(scale) <= 1e-12 || !(dir.length() > 1e-12) || !std::isfinite(dir.length());
}

OdGeMatrix3d ViewportWrapper::DcsToPaperSpace() const {
  const OdGePoint3d c = m_viewport->centerPoint();
  const OdGePoint2d vc = m_viewport->viewCenter();
  return OdGeMatrix3d::scaling(m_viewport->customScale(), c) * OdGeMatrix3d::translation(c.asVector()) *
         OdGeMatrix3d::translation(OdGeVector3d(-vc.x, -vc.y, 0.0));
}

OdGeMatrix3d ViewportWrapper::PaperSpaceToDcs() const { return DcsToPaperSpace().inverse(); }

OdGeMatrix3d ViewportWrapper::DcsToWcs() const {
  const OdGeVector3d dir = m_viewport->viewDirection().normal();
  const OdGePoint3d target = m_viewport->viewTarget();
  return OdGeMatrix3d::rotation(-m_viewport->twistAngle(), dir, target) * OdGeMatrix3d::translation(target.asVector()) *
         OdGeMatrix3d::planeToWorld(dir);
}

OdGeMatrix3d ViewportWrapper::WcsToDcs() const { return DcsToWcs().inverse(); }

ViewportBoundary ViewportWrapper::LoadClipCurve(const OdGeMatrix3d& m) const {
  // A clip entity that is missing or does not open leaves the viewport's own rectangle as its outline.
  OdSmartPtr<OdDbEntity> clip;
  if (m_viewport->isNonRectClipOn()) {
    OdDbObjectPtr object = m_viewport->nonRectClipEntityId().openObject(OdDb::kForRead);
    if (auto* entity = dynamic_cast<OdDbEntity*>(object.get())) clip = OdSmartPtr<OdDbEntity>(entity);
  }
  if (clip.isNull()) {
    const OdGePoint3d c = m_viewport->centerPoint();
    const double w = m_viewport->width() / 2, h = m_viewport->height() / 2;
    const OdGePoint3d ll = m * OdGePoint3d(c.x - w, c.y - h, c.z);
    const OdGePoint3d lr = m * OdGePoint3d(c.x + w, c.y - h, c.z);
    const OdGePoint3d ul = m * OdGePoint3d(c.x - w, c.y + h, c.z);
    const Kernel::RectT<double> rect(std::min(ll.x, lr.x), std::min(ll.y, ul.y), std::max(ll.x, lr.x),
                                     std::max(ll.y, ul.y));
    return {Geometry::CurveDbl::CreateRectangle(rect), true};
  }
  ViewportBoundaryLoader loader(m);
  DrawOrderWalk::Visit(clip, loader);
  return loader.Take();
}

} // namespace DwgImport
