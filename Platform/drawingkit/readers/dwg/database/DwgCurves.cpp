// Lines, points, circles, arcs, ellipses, rays, construction lines and splines.

#include "Convert.h"
#include "DatabaseReader.h"

namespace Dwg {

// Turns the stored fields of each simple curve into a database object. Every reader takes its
// fields in stream order, since leaving one out would shift all that follow. Apart from the counts
// in the spline, failed reads are not tested here: ReadEntity checks the record afterwards and
// drops the object. Circle and arc centres are converted from the plane of their normal to world
// coordinates, while the other points are stored as read.
OdDbObjectPtr DatabaseReader::ReadLine(ObjectRecord& rec) {
  BitReader& d = rec.Data();
  const bool r2000 = m_version >= Version::R2000;
  auto line = OdDbLine::createObject();
  Point3 s, e;
  if (!r2000) {
    s = d.BD3();
    e = d.BD3();
  } else {
    // From R2000 the coordinates are interleaved so that each end value can default to its start
    // value: a line from (2, 5) to (9, 5) needs no second full 5. When this flag is set, no z is
    // in the stream.
    const bool zZero = d.B();
    s.x = d.RD();
    e.x = d.DD(s.x);
    s.y = d.RD();
    e.y = d.DD(s.y);
    if (!zZero) {
      s.z = d.RD();
      e.z = d.DD(s.z);
    }
  }
  line->setStartPoint(ToPoint(s));
  line->setEndPoint(ToPoint(e));
  line->setThickness(d.BT());
  line->setNormal(Normal(d.BE()));
  return line;
}

OdDbObjectPtr DatabaseReader::ReadPoint(ObjectRecord& rec) {
  BitReader& d = rec.Data();
  auto point = OdDbPoint::createObject();
  point->setPosition(ToPoint(d.BD3()));
  point->setThickness(d.BT());
  point->setNormal(Normal(d.BE()));
  point->setEcsRotation(d.BD());
  return point;
}

OdDbObjectPtr DatabaseReader::ReadCircleOrArc(ObjectRecord& rec, CircleKind kind) {
  BitReader& d = rec.Data();
  const Point3 center = d.BD3();
  const double radius = d.BD();
  const double thickness = d.BT();
  // The normal follows the centre in the stream but is needed to place it, so the values wait in
  // locals until the shared fields are read.
  const OdGeVector3d normal = Normal(d.BE());
  if (kind == CircleKind::kCircle) {
    auto circle = OdDbCircle::createObject();
    circle->setCenter(OcsToWorld(ToPoint(center), normal));
    circle->setRadius(radius);
    circle->setThickness(thickness);
    circle->setNormal(normal);
    return circle;
  } else {
    auto arc = OdDbArc::createObject();
    arc->setCenter(OcsToWorld(ToPoint(center), normal));
    arc->setRadius(radius);
    arc->setThickness(thickness);
    arc->setNormal(normal);
    arc->setStartAngle(d.BD());
    arc->setEndAngle(d.BD());
    return arc;
  }
}

OdDbObjectPtr DatabaseReader::ReadEllipse(ObjectRecord& rec) {
  BitReader& d = rec.Data();
  auto ellipse = OdDbEllipse::createObject();
  const Point3 center = d.BD3();
  const Point3 major = d.BD3();
  const OdGeVector3d normal = Normal(d.BD3());
  const double ratio = d.BD();
  const double start = d.BD();
  const double end = d.BD();
  ellipse->set(ToPoint(center), normal, ToVector(major), ratio, start, end);
  return ellipse;
}

OdDbObjectPtr DatabaseReader::ReadRayOrXline(ObjectRecord& rec, RayKind kind) {
  BitReader& d = rec.Data();
  const Point3 p = d.BD3();
  const Point3 v = d.BD3();
  if (kind == RayKind::kRay) {
    auto ray = OdDbRay::createObject();
    ray->set(ToPoint(p), ToVector(v));
    return ray;
  } else {
    auto xline = OdDbXline::createObject();
    xline->set(ToPoint(p), ToVector(v));
    return xline;
  }
}

OdDbObjectPtr DatabaseReader::ReadSpline(ObjectRecord& rec) {
  BitReader& d = rec.Data();
  auto spline = OdDbSpline::createObject();
  int scenario = d.BL();
  std::int32_t knotParam = 0;
  if (m_version >= Version::R2013) {
    const std::int32_t flags1 = d.BL();
    knotParam = d.BL();
    // The stored scenario is not reliable from R2013: the newer flags decide.
    if (flags1 & 1) scenario = 2;
    // Tested last, so it wins: flags1 = 1 with knotParam = 15 ends as scenario 1, and 15 never
    // reaches the fit branch.
    if (knotParam == 15) scenario = 1;
  }
  const int degree = d.BL();
  if (scenario == 2) {
    const double fitTol = d.BD();
    const OdGeVector3d startTangent = ToVector(d.BD3());
    const OdGeVector3d endTangent = ToVector(d.BD3());
    const std::int32_t n = d.BL();
    if (!CountOk(d, n, 6)) return OdDbObjectPtr();
    OdGePoint3dArray fit;
    for (std::int32_t i = 0; i < n; ++i) fit.append(ToPoint(d.BD3()));
    spline->setFitData(fit, degree, fitTol, startTangent, endTangent);
    spline->setFitKnotParameterization(knotParam);
  } else {
    const bool rational = d.B();
    const bool closed = d.B();
    const bool periodic = d.B();
    // The value is dropped, but it must be read to keep the control tolerance in its place.
    d.BD();
    const double ctrlTol = d.BD();
    const std::int32_t nKnots = d.BL();
    const std::int32_t nCtrl = d.BL();
    const bool weighted = d.B();
    // Both counts are tested before either array grows. A knot takes at least 2 bits and a point
    // 6.
    if (!CountOk(d, nKnots, 2) || !CountOk(d, nCtrl, 6)) return OdDbObjectPtr();
    OdGeDoubleArray knots, weights;
    for (std::int32_t i = 0; i < nKnots; ++i) knots.append(d.BD());
    OdGePoint3dArray ctrl;
    for (std::int32_t i = 0; i < nCtrl; ++i) {
      ctrl.append(ToPoint(d.BD3()));
      // Each weight sits right after its point, so points and weights cannot be read in separate
      // loops.
      if (weighted) weights.append(d.BD());
    }
    // Stored weights make the spline rational even if the rational flag is off.
    spline->setNurbsData(degree, rational || weighted, closed, periodic, ctrl, OdGeKnotVector(knots), weights, ctrlTol);
  }
  return spline;
}

} // namespace Dwg
