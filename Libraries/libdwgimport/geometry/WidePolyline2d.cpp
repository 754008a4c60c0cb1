#include "geometry/WidePolyline2d.h"

namespace DwgImport {

OdSmartPtr<OdDbPolyline> MakeWideLightweightCopy(const OdSmartPtr<OdDb2dPolyline>& polyline) {
  if (polyline.isNull()) return OdSmartPtr<OdDbPolyline>();
  const OdDb::Poly2dType type = polyline->polyType();
  const bool splined = type == OdDb::k2dQuadSplinePoly || type == OdDb::k2dCubicSplinePoly;
  auto copy = OdDbPolyline::createObject();
  bool wide = false;
  for (OdDbObjectIteratorPtr it = polyline->vertexIterator(); !it->done(); it->step()) {
    OdSmartPtr<OdDb2dVertex> vertex = OdDb2dVertex::cast(it->entity().get());
    if (vertex.isNull() || (splined && vertex->vertexType() != OdDb::k2dSplineFitVertex)) continue;
    OdDbPolyline::Vertex v;
    v.point = OdGePoint2d(vertex->position().x, vertex->position().y);
    v.bulge = splined ? 0.0 : vertex->bulge();
    v.startWidth = vertex->startWidth();
    v.endWidth = vertex->endWidth();
    wide = wide || v.startWidth != 0.0 || v.endWidth != 0.0;
    copy->appendVertex(v);
  }
  if (!wide) return OdSmartPtr<OdDbPolyline>();
  copy->setClosed(polyline->isClosed());
  copy->setPlinegen(polyline->isLinetypeGenerationOn());
  copy->setElevation(polyline->elevation());
  copy->setNormal(polyline->normal());
  copy->setThickness(polyline->thickness());
  return copy;
}

} // namespace DwgImport
