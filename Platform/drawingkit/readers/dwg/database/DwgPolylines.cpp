// Old-style polylines and meshes with their vertices, and lightweight polylines.

#include <vector>

#include "Convert.h"
#include "DatabaseReader.h"

namespace Dwg {

// Each kind has its own leading fields, but all end with the same list of children. The vertices
// are separate records, so only their handles are gathered here, in m_polylineVertices under the
// polyline's handle.
OdDbObjectPtr DatabaseReader::ReadPolyline(ObjectRecord& rec, PolylineKind kind) {
  BitReader& d = rec.Data();
  OdSmartPtr<OdDbPolylineBase> pl;
  if (kind == PolylineKind::k2d) {
    auto p2 = OdDb2dPolyline::createObject();
    const int flags = d.BS();
    const int curve = d.BS();
    const double sw = d.BD();
    const double ew = d.BD();
    p2->setPolylineFlags(flags);
    // The curve type is tested before the fit flag: curve 5 with flag 2 set is a quadratic spline,
    // and the flag decides only when curve is neither 5 nor 6.
    p2->setPolyType(curve == 5    ? OdDb::k2dQuadSplinePoly
                    : curve == 6  ? OdDb::k2dCubicSplinePoly
                    : (flags & 2) ? OdDb::k2dFitCurvePoly
                                  : OdDb::k2dSimplePoly);
    p2->setDefaultWidths(sw, ew);
    p2->setThickness(d.BT());
    p2->setElevation(d.BD());
    p2->setNormal(Normal(d.BE()));
    pl = p2;
  } else if (kind == PolylineKind::k3d) {
    auto p3 = OdDb3dPolyline::createObject();
    const int splineFlags = d.RC();
    const int closedFlags = d.RC();
    // No combined flags are stored for this kind, so they are built from two bytes. 8 marks a 3D
    // polyline, 1 a closed one and 4 a spline: closed with spline bit 1 gives 13.
    int flags = 8;
    if (closedFlags & 1) flags |= 1;
    if (splineFlags & 3) flags |= 4;
    p3->setPolylineFlags(flags);
    p3->setPolyType((splineFlags & 1)   ? OdDb::k3dQuadSplinePoly
                    : (splineFlags & 2) ? OdDb::k3dCubicSplinePoly
                                        : OdDb::k3dSimplePoly);
    pl = p3;
  } else if (kind == PolylineKind::kPolyFaceMesh) {
    auto pf = OdDbPolyFaceMesh::createObject();
    const OdInt16 vertices = d.BS();
    const OdInt16 faces = d.BS();
    pf->setCounts(vertices, faces);
    // The record stores no flags for this kind, so the one that marks a polyface mesh is set
    // outright. A polygon mesh below has its mark, 16, added to the stored flags.
    pf->setPolylineFlags(64);
    pl = pf;
  } else {
    auto mesh = OdDbPolygonMesh::createObject();
    const int flags = d.BS();
    d.BS();
    const OdInt16 m = d.BS();
    const OdInt16 n = d.BS();
    d.BS();
    d.BS();
    mesh->setPolylineFlags(flags | 16);
    mesh->setSize(m, n);
    pl = mesh;
  }
  // Stays 0 before R2004, where the record has no count of its children.
  std::int32_t owned = 0;
  if (m_version >= Version::R2004) {
    owned = d.BL();
    if (!CountOk(rec.Handles(), owned, 8)) return OdDbObjectPtr();
  }
  ReadChildList(rec, owned, m_polylineVertices[rec.handle]);
  return pl;
}

OdDbObjectPtr DatabaseReader::ReadVertex(ObjectRecord& rec, VertexKind kind) {
  BitReader& d = rec.Data();
  // A face record holds just four vertex indices, with no flags or position, so it must return
  // before those are read.
  if (kind == VertexKind::kFaceRecord) {
    auto face = OdDbFaceRecord::createObject();
    for (int i = 0; i < 4; ++i) face->setVertexAt(i, d.BS());
    return face;
  }
  const int flags = d.RC();
  const Point3 p = d.BD3();
  if (kind == VertexKind::k2d) {
    auto v = OdDb2dVertex::createObject();
    v->setVertexFlags(flags);
    v->setPosition(ToPoint(p));
    // A stored -0.5 gives 0.5 for both widths, and the next value in the stream is then the bulge.
    double start = d.BD();
    double end = start;
    // A negative start width stands for equal start and end widths, and the end width is not stored.
    if (start < 0)
      start = end = -start;
    else
      end = d.BD();
    v->setStartWidth(start);
    v->setEndWidth(end);
    v->setBulge(d.BD());
    if (m_version >= Version::R2010) d.BL();
    // The tangent is stored whether or not it applies, so it is read first and used only when flag
    // 2 is set.
    const double tangent = d.BD();
    if (flags & 2) v->setTangent(tangent);
    // The first match wins, so flags 17 (16 and 1) make a spline control vertex, not a curve fit
    // one.
    v->setVertexType((flags & 16)  ? OdDb::k2dSplineCtlVertex
                     : (flags & 8) ? OdDb::k2dSplineFitVertex
                     : (flags & 1) ? OdDb::k2dCurveFitVertex
                                   : OdDb::k2dVertex);
    return v;
  }
  // The three remaining kinds store the same fields and differ only in the class created.
  OdSmartPtr<OdDb3dPolylineVertex> v;
  if (kind == VertexKind::k3d)
    v = OdDb3dPolylineVertex::createObject();
  else if (kind == VertexKind::kPolygonMesh)
    v = OdDbPolygonMeshVertex::createObject();
  else
    v = OdDbPolyFaceMeshVertex::createObject();
  v->setPosition(ToPoint(p));
  v->setVertexType((flags & 16) ? OdDb::k3dControlVertex : (flags & 8) ? OdDb::k3dFitVertex : OdDb::k3dSimpleVertex);
  return v;
}

OdDbObjectPtr DatabaseReader::ReadLwPolyline(ObjectRecord& rec) {
  BitReader& d = rec.Data();
  auto pl = OdDbPolyline::createObject();
  // The cast keeps the value between 0 and 65535, so a set top bit does not make it negative.
  const int flags = std::uint16_t(d.BS());
  // The optional fields follow in file order, which is not the order of their bits, so these lines
  // cannot be rearranged.
  if (flags & 4) pl->setConstantWidth(d.BD());
  if (flags & 8) pl->setElevation(d.BD());
  if (flags & 2) pl->setThickness(d.BD());
  if (flags & 1) pl->setNormal(Normal(d.BD3()));
  pl->setClosed((flags & 512) != 0);
  pl->setPlinegen((flags & 256) != 0);
  // All the counts come before any of the lists. A list whose flag is clear has no stored count
  // and is taken as empty.
  const std::int32_t points = d.BL();
  const std::int32_t bulges = (flags & 16) ? d.BL() : 0;
  const std::int32_t ids = (m_version >= Version::R2010 && (flags & 1024)) ? d.BL() : 0;
  const std::int32_t widths = (flags & 32) ? d.BL() : 0;
  // Every count is checked before the vertices are allocated or a list is read.
  if (!CountOk(d, points, 4) || !CountOk(d, bulges, 2) || !CountOk(d, ids, 2) || !CountOk(d, widths, 4))
    return OdDbObjectPtr();
  std::vector<OdDbPolyline::Vertex> vertices(static_cast<std::size_t>(points));
  Point2 previous;
  for (std::int32_t i = 0; i < points; ++i) {
    // From R2000 every point after the first is stored against the one before it.
    previous = (m_version <= Version::R14 || i == 0) ? d.RD2() : d.DD2(previous);
    vertices[std::size_t(i)].point = ToPoint(previous);
  }
  // A list may differ in length from the points. With 4 points and 5 bulges the fifth is read and
  // dropped, so that the next list starts in the right place; a shorter list leaves the remaining
  // vertices at their defaults.
  for (std::int32_t i = 0; i < bulges; ++i) {
    const double b = d.BD();
    if (i < points) vertices[std::size_t(i)].bulge = b;
  }
  for (std::int32_t i = 0; i < ids; ++i) {
    const std::int32_t id = d.BL();
    if (i < points) vertices[std::size_t(i)].id = id;
  }
  // Each item is a pair, start then end, and both are read even when there is no vertex to take
  // them.
  for (std::int32_t i = 0; i < widths; ++i) {
    const double s = d.BD();
    const double e = d.BD();
    if (i < points) {
      vertices[std::size_t(i)].startWidth = s;
      vertices[std::size_t(i)].endWidth = e;
    }
  }
  // Vertices are added only now because their parts were spread over four separate lists.
  pl->reserveVertices(vertices.size());
  for (const auto& v : vertices) pl->appendVertex(v);
  return pl;
}

} // namespace Dwg
