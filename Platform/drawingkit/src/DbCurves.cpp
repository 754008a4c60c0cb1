/*
 * Geometry of the curve entities: planes, extents, end points and transforms, plus the vertex
 * storage of polylines and the NURBS and fit data of splines. Flat curves keep their shape in a
 * coordinate system derived from the normal, so their transforms carry points out to world space,
 * apply the matrix and measure them again under the new normal. Circles, arcs, ellipses and
 * light-weight polylines refuse a matrix that is not a similarity in their plane. Extents of
 * curved pieces come from sampled points, while splines and leaders use their defining points.
 */
#include "DbCurves.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "DbDatabase.h"
#include "DbSymbolTable.h"
#include "DbText.h"
#include "EntityGeometry.h"
#include "SplineFit.h"

using namespace DrawingKitDetail;

namespace {

// Takes the first point that differs from pts[0] as a direction, then the first point off that
// line to get a normal, and finally tests the rest against the plane. Success does not mean a
// plane was found: for kNonPlanar the function returns eOk and leaves plane untouched, so callers
// must look at planarity too.
OdResult planeFromPoints(const OdGePoint3d* pts, size_t n, OdGePlane& plane, OdDb::Planarity& planarity) {
  if (n == 0) {
    planarity = OdDb::kNonPlanar;
    return eDegenerateGeometry;
  }
  OdGeVector3d dir;
  for (size_t i = 1; i < n && dir.isZeroLength(); ++i) dir = pts[i] - pts[0];
  // All points coincide, or there is just one: any plane through it will do, and the result counts
  // as linear.
  if (dir.isZeroLength()) {
    plane = OdGePlane(pts[0], OdGeVector3d::kXAxis, OdGeVector3d::kYAxis);
    planarity = OdDb::kLinear;
    return eOk;
  }
  OdGeVector3d normal;
  for (size_t i = 1; i < n && normal.isZeroLength(); ++i) normal = dir.crossProduct(pts[i] - pts[0]);
  if (normal.isZeroLength()) {
    OdGeVector3d x = dir.normal();
    plane = OdGePlane(
        pts[0], x,
        x.perpVector().crossProduct(x).isZeroLength() ? OdGeVector3d::kYAxis : odgeOcsXAxis(x).crossProduct(x));
    planarity = OdDb::kLinear;
    return eOk;
  }
  normal.normalize();
  // The tolerance grows with distance from pts[0], about 1e-6 at 1000 units, because rounding
  // error in the coordinates grows likewise.
  for (size_t i = 1; i < n; ++i)
    if (std::fabs(normal.dotProduct(pts[i] - pts[0])) > 1e-9 * (1.0 + (pts[i] - pts[0]).length())) {
      planarity = OdDb::kNonPlanar;
      return eOk;
    }
  plane = ocsPlane(pts[0], normal);
  planarity = OdDb::kPlanar;
  return eOk;
}

OdGeExtents3d arcExtents(const OdGePlane& plane, double r, double start, double end) {
  OdGeExtents3d e;
  // An arc through angle zero is stored with end below start: 270 to 90 degrees becomes 270 to
  // 450. Equal angles stay equal and give a single point.
  if (end < start) end += Oda2PI;
  OdGePoint3d c = plane.origin();
  auto at = [&](double a) { return c + plane.uAxis() * (r * std::cos(a)) + plane.vAxis() * (r * std::sin(a)); };
  e.addPoint(at(start));
  e.addPoint(at(end));
  // Axis extremes of the circle in world space lie where the derivative vanishes; sample densely instead of
  // solving per axis, with the end points exact.
  const int n = 64;
  // For a full circle from 0 the step is 5.625 degrees, so i = 16, 32 and 48 land exactly on the
  // plane's axes.
  for (int i = 1; i < n; ++i) e.addPoint(at(start + (end - start) * i / n));
  return e;
}

} // namespace

// ---- line ------------------------------------------------------------------------------------------------

OdResult OdDbLine::getPlane(OdGePlane& plane, OdDb::Planarity& planarity) const {
  OdGePoint3d pts[2] = {m_start, m_end};
  OdResult r = planeFromPoints(pts, 2, plane, planarity);
  // Two points can only be linear, and a line lies in many planes, so the one chosen by
  // planeFromPoints is replaced by the plane of the line's own normal.
  if (r == eOk && planarity == OdDb::kLinear) plane = ocsPlane(m_start, m_normal);
  return r;
}

OdResult OdDbLine::getGeomExtents(OdGeExtents3d& e) const {
  e = OdGeExtents3d();
  e.addPoint(m_start).addPoint(m_end);
  return eOk;
}

OdResult OdDbLine::transformBy(const OdGeMatrix3d& m) {
  m_start = m * m_start;
  m_end = m * m_end;
  m_normal = transformNormal(m, m_normal);
  return eOk;
}

// ---- circle and arc --------------------------------------------------------------------------------------

OdResult OdDbCircle::getPlane(OdGePlane& plane, OdDb::Planarity& planarity) const {
  plane = ocsPlane(m_center, m_normal);
  planarity = OdDb::kPlanar;
  return eOk;
}

OdResult OdDbCircle::getGeomExtents(OdGeExtents3d& e) const {
  e = arcExtents(ocsPlane(m_center, m_normal), m_radius, 0.0, Oda2PI);
  return eOk;
}

OdResult OdDbCircle::transformBy(const OdGeMatrix3d& m) {
  // Tested before any field changes, so a refused circle stays as it was. The scale must also be
  // taken before m_normal is replaced, since it is measured in the old plane.
  if (!isSimilarityInPlane(m, m_normal)) return eNotApplicable;
  m_radius *= planeScale(m, m_normal);
  m_center = m * m_center;
  m_normal = transformNormal(m, m_normal);
  return eOk;
}

OdResult OdDbArc::getStartPoint(OdGePoint3d& p) const {
  // Angles run from the u axis of the plane derived from the normal, not from world X.
  OdGePlane pl = ocsPlane(m_center, m_normal);
  p = m_center + pl.uAxis() * (m_radius * std::cos(m_start)) + pl.vAxis() * (m_radius * std::sin(m_start));
  return eOk;
}

OdResult OdDbArc::getEndPoint(OdGePoint3d& p) const {
  OdGePlane pl = ocsPlane(m_center, m_normal);
  p = m_center + pl.uAxis() * (m_radius * std::cos(m_end)) + pl.vAxis() * (m_radius * std::sin(m_end));
  return eOk;
}

OdResult OdDbArc::getPlane(OdGePlane& plane, OdDb::Planarity& planarity) const {
  plane = ocsPlane(m_center, m_normal);
  planarity = OdDb::kPlanar;
  return eOk;
}

OdResult OdDbArc::getGeomExtents(OdGeExtents3d& e) const {
  e = arcExtents(ocsPlane(m_center, m_normal), m_radius, m_start, m_end);
  return eOk;
}

OdResult OdDbArc::transformBy(const OdGeMatrix3d& m) {
  if (!isSimilarityInPlane(m, m_normal)) return eNotApplicable;
  // The end points are saved in world space while the old centre, radius and normal still hold.
  // The angles cannot simply be kept, as the u axis may change with the normal. With normal Z, a
  // quarter turn about Z takes an arc from 0 to 90 degrees to one from 90 to 180.
  OdGePoint3d s, e;
  getStartPoint(s);
  getEndPoint(e);
  m_radius *= planeScale(m, m_normal);
  m_center = m * m_center;
  m_normal = transformNormal(m, m_normal);
  // Needs the new centre and normal, so it must come after both assignments.
  m_start = ocsAngle(m_normal, m * s - m_center);
  m_end = ocsAngle(m_normal, m * e - m_center);
  return eOk;
}

// ---- ellipse ---------------------------------------------------------------------------------------------

bool OdDbEllipse::isClosed() const { return std::fabs(m_end - m_start) >= Oda2PI - 1e-10; }

// The parameter is not the angle seen from the centre: with half axes 4 and 2, t = 45 degrees
// gives about (2.83, 1.41), which lies at 26.6 degrees.
OdGePoint3d OdDbEllipse::pointAtParam(double t) const {
  return m_center + m_major * std::cos(t) + minorAxis() * std::sin(t);
}

OdResult OdDbEllipse::getPlane(OdGePlane& plane, OdDb::Planarity& planarity) const {
  OdGeVector3d x = m_major.normal();
  plane = OdGePlane(m_center, x, m_normal.normal().crossProduct(x).normal());
  planarity = OdDb::kPlanar;
  return eOk;
}

OdResult OdDbEllipse::getGeomExtents(OdGeExtents3d& e) const {
  e = OdGeExtents3d();
  // Same wrap as in arcExtents, so that sampling runs forward from start to end; the loop takes
  // both ends, 65 points in all.
  double end = m_end < m_start ? m_end + Oda2PI : m_end;
  const int n = 64;
  for (int i = 0; i <= n; ++i) e.addPoint(pointAtParam(m_start + (end - m_start) * i / n));
  return eOk;
}

OdResult OdDbEllipse::transformBy(const OdGeMatrix3d& m) {
  if (!isSimilarityInPlane(m, m_normal)) return eNotApplicable;
  // Read before the major axis and normal are overwritten.
  OdGeVector3d minor = minorAxis();
  m_center = m * m_center;
  OdGeVector3d major = m * m_major, mn = m * minor;
  // Rebuilding the normal from the mapped axes makes it follow a mirror: X and Y mirrored in X
  // become -X and Y, whose cross product is -Z.
  OdGeVector3d n = major.crossProduct(mn);
  if (n.isZeroLength()) return eDegenerateGeometry;
  m_major = major;
  m_normal = n.normal();
  return eOk;
}

// ---- light-weight polyline -------------------------------------------------------------------------------

OdDbPolyline::Vertex OdDbPolyline::vertex(unsigned int i) const {
  if (i >= m_points.size()) throw OdError_InvalidIndex();
  Vertex v;
  v.point = m_points[i];
  // An empty m_extras means that no vertex has a bulge, width or id of its own, so the defaults of
  // Vertex stand.
  if (!m_extras.empty()) {
    const Extra& x = m_extras[i];
    v.bulge = x.bulge;
    v.startWidth = x.startWidth;
    v.endWidth = x.endWidth;
    v.id = x.id;
  }
  return v;
}

// Keeps the storage rule of the polyline: m_extras is either empty or as long as m_points. Plain
// polylines carry no extras; the first vertex that needs them calls this to fill in default ones
// for the vertices already present. It must run before the new point is added, or the lists would
// end up with different lengths.
void OdDbPolyline::keepExtras() {
  if (!m_extras.empty()) return;
  m_extras.reserve(m_points.capacity());
  m_extras.resize(m_points.size());
}

void OdDbPolyline::appendVertex(const Vertex& v) {
  const Extra x{v.bulge, v.startWidth, v.endWidth, v.id};
  if (!x.isPlain()) keepExtras();
  // On an empty polyline keepExtras resizes to zero and m_extras still looks empty, so the vertex
  // itself must be asked as well. Three plain vertices followed by one with a bulge give three
  // default extras plus this one, four in each list.
  const bool extras = !m_extras.empty() || !x.isPlain();
  m_points.push_back(v.point);
  if (extras) m_extras.push_back(x);
}

void OdDbPolyline::getPointAt(unsigned int i, OdGePoint3d& p) const {
  if (i >= m_points.size()) throw OdError_InvalidIndex();
  const OdGePoint2d& q = m_points[i];
  p = ocsPointToWorld(m_normal, OdGePoint3d(q.x, q.y, m_elevation));
}

// The last vertex of an open polyline starts no segment and counts as a point, while in a closed
// one it joins back to vertex 0. Coincident ends win over a bulge, so kArc implies two distinct
// end points. An empty polyline answers kEmpty for any index instead of throwing.
OdDbPolyline::SegType OdDbPolyline::segType(unsigned int i) const {
  const unsigned n = numVerts();
  if (n == 0) return kEmpty;
  if (i >= n) throw OdError_InvalidIndex();
  if (n == 1) return kPoint;
  if (i == n - 1 && !m_closed) return kPoint;
  if (m_points[i].isEqualTo(m_points[(i + 1) % n])) return kCoincident;
  return bulge(i) != 0.0 ? kArc : kLine;
}

void OdDbPolyline::getLineSegAt(unsigned int i, OdGeLineSeg2d& seg) const {
  const unsigned n = numVerts();
  if (i >= n) throw OdError_InvalidIndex();
  // The modulo wraps the last vertex to the first whether or not the polyline is closed; segType
  // tells whether that segment exists.
  seg.set(m_points[i], m_points[(i + 1) % n]);
}

void OdDbPolyline::getArcSegAt(unsigned int i, OdGeCircArc2d& arc) const {
  const unsigned n = numVerts();
  if (i >= n) throw OdError_InvalidIndex();
  arc.set(m_points[i], m_points[(i + 1) % n], bulge(i));
}

bool OdDbPolyline::hasBulges() const {
  for (const Extra& x : m_extras)
    if (x.bulge != 0.0) return true;
  return false;
}

bool OdDbPolyline::hasWidth() const {
  for (const Extra& x : m_extras)
    if (x.startWidth != 0.0 || x.endWidth != 0.0) return true;
  return false;
}

OdResult OdDbPolyline::getConstantWidth(double& width) const {
  // Written even when the call fails, so the result code decides whether the width applies to the
  // whole polyline.
  width = m_constantWidth;
  // Without extras the vertices count as zero wide, which agrees with a constant width of zero or
  // with having no vertices.
  if (m_extras.empty()) return m_points.empty() || m_constantWidth == 0.0 ? eOk : eNotApplicable;
  for (const Extra& x : m_extras)
    if (x.startWidth != m_constantWidth || x.endWidth != m_constantWidth) return eNotApplicable;
  return eOk;
}

void OdDbPolyline::setConstantWidth(double w) {
  m_constantWidth = w;
  // A nonzero width has to be stored per vertex, so extras are created; zero needs none, but
  // existing ones are still reset below.
  if (w != 0.0) keepExtras();
  for (Extra& x : m_extras) x.startWidth = x.endWidth = w;
}

void OdDbPolyline::addVertexAt(unsigned int index, const OdGePoint2d& p, double bulge, double startWidth,
                               double endWidth, OdInt32 vertexId) {
  // A negative width asks for the constant width. Substitution comes before the isPlain test, so a
  // nonzero constant width is seen there too.
  const Extra x{bulge, startWidth < 0.0 ? m_constantWidth : startWidth, endWidth < 0.0 ? m_constantWidth : endWidth,
                vertexId};
  if (!x.isPlain()) keepExtras();
  const bool extras = !m_extras.empty() || !x.isPlain();
  // An index at or past the end appends instead of failing.
  if (index >= m_points.size()) {
    m_points.push_back(p);
    if (extras) m_extras.push_back(x);
  } else {
    m_points.insert(m_points.begin() + index, p);
    if (extras) m_extras.insert(m_extras.begin() + index, x);
  }
}

OdResult OdDbPolyline::getPlane(OdGePlane& plane, OdDb::Planarity& planarity) const {
  plane = ocsPlane(ocsPointToWorld(m_normal, OdGePoint3d(0, 0, m_elevation)), m_normal);
  planarity = OdDb::kPlanar;
  return eOk;
}

OdResult OdDbPolyline::getGeomExtents(OdGeExtents3d& e) const {
  e = OdGeExtents3d();
  if (m_points.empty()) return eInvalidExtents;
  OdGeMatrix3d toWorld = ocsToWorld(m_normal);
  for (unsigned i = 0; i < numVerts(); ++i) {
    const OdGePoint2d& p = m_points[i];
    e.addPoint(toWorld * OdGePoint3d(p.x, p.y, m_elevation));
    if (segType(i) == kArc) {
      OdGeCircArc2d arc;
      getArcSegAt(i, arc);
      // The arc's ends enter as vertices, leaving 15 inner points to sample; on a half circle k =
      // 8 hits the crown.
      for (int k = 1; k < 16; ++k) {
        double a = arc.startAng() + (arc.endAng() - arc.startAng()) * k / 16;
        OdGePoint2d q = arc.pointAtAngle(a);
        e.addPoint(toWorld * OdGePoint3d(q.x, q.y, m_elevation));
      }
    }
  }
  return eOk;
}

OdResult OdDbPolyline::getStartPoint(OdGePoint3d& p) const {
  if (m_points.empty()) return eDegenerateGeometry;
  getPointAt(0, p);
  return eOk;
}

OdResult OdDbPolyline::getEndPoint(OdGePoint3d& p) const {
  if (m_points.empty()) return eDegenerateGeometry;
  // A closed polyline ends where it starts.
  getPointAt(m_closed ? 0 : numVerts() - 1, p);
  return eOk;
}

OdResult OdDbPolyline::transformBy(const OdGeMatrix3d& m) {
  if (!isSimilarityInPlane(m, m_normal)) return eNotApplicable;
  const double s = planeScale(m, m_normal);
  // Built from the old normal, while toOcs uses the new one. Each point goes old plane, world,
  // matrix, new plane, which is why m_normal and m_elevation are assigned last: the loop still
  // reads the old elevation.
  OdGeMatrix3d toWorld = ocsToWorld(m_normal);
  OdGeVector3d n = transformNormal(m, m_normal);
  OdGeMatrix3d toOcs = OdGeMatrix3d::worldToPlane(n);
  double elevation = (toOcs * (m * (toWorld * OdGePoint3d(0, 0, m_elevation)))).z;
  for (OdGePoint2d& p : m_points) {
    OdGePoint3d q = toOcs * (m * (toWorld * OdGePoint3d(p.x, p.y, m_elevation)));
    p.set(q.x, q.y);
  }
  // Widths are lengths and scale with the plane. A bulge is a ratio, which scaling does not
  // change.
  for (Extra& x : m_extras) {
    x.startWidth *= s;
    x.endWidth *= s;
  }
  m_constantWidth *= s;
  m_elevation = elevation;
  m_normal = n;
  return eOk;
}

// ---- old-style polylines ---------------------------------------------------------------------------------

OdDbObjectIteratorPtr OdDbPolylineBase::vertexIterator() const {
  return OdDbObjectIteratorPtr(new OdDbObjectIterator(m_vertices), kOdRxObjAttach);
}

// The vertex's own z is ignored; the polyline's elevation applies to all vertices.
OdGePoint3d OdDb2dPolyline::vertexPosition(const OdDb2dVertex& v) const {
  OdGePoint3d p = v.position();
  return ocsPointToWorld(m_normal, OdGePoint3d(p.x, p.y, m_elevation));
}

OdResult OdDb2dPolyline::getPlane(OdGePlane& plane, OdDb::Planarity& planarity) const {
  plane = ocsPlane(ocsPointToWorld(m_normal, OdGePoint3d(0, 0, m_elevation)), m_normal);
  planarity = OdDb::kPlanar;
  return eOk;
}

OdResult OdDb2dPolyline::getGeomExtents(OdGeExtents3d& e) const {
  e = OdGeExtents3d();
  bool any = false;
  for (const OdDbObjectId& id : m_vertices) {
    OdDbObjectPtr obj = id.openObject();
    // Ids that do not open or are not 2D vertices are skipped, so a nonempty list can still yield
    // eInvalidExtents.
    if (obj.isNull() || !obj->isKindOf(OdDb2dVertex::desc())) continue;
    e.addPoint(vertexPosition(*static_cast<OdDb2dVertex*>(obj.get())));
    any = true;
  }
  return any ? eOk : eInvalidExtents;
}

OdResult OdDb3dPolyline::getGeomExtents(OdGeExtents3d& e) const {
  e = OdGeExtents3d();
  bool any = false;
  for (const OdDbObjectId& id : m_vertices) {
    OdDbObjectPtr obj = id.openObject();
    if (obj.isNull() || !obj->isKindOf(OdDb3dPolylineVertex::desc())) continue;
    // These positions are already in world space and need no mapping through a normal.
    e.addPoint(static_cast<OdDb3dPolylineVertex*>(obj.get())->position());
    any = true;
  }
  return any ? eOk : eInvalidExtents;
}

// ---- spline ----------------------------------------------------------------------------------------------

void OdDbSpline::getNurbsData(int& degree, bool& rational, bool& closed, bool& periodic,
                              OdGePoint3dArray& controlPoints, OdGeKnotVector& knots, OdGeDoubleArray& weights,
                              double& controlPtTol) const {
  // A spline defined by fit points alone has no control points to return, so a cubic is
  // interpolated on each call and not stored. With fewer than two fit points the stored data is
  // returned, even if empty.
  if (m_ctrl.isEmpty() && m_fit.length() >= 2) {
    OdGeDoubleArray fitKnots;
    degree = 3;
    rational = false;
    closed = m_closed;
    periodic = false;
    weights.clear();
    controlPtTol = m_ctrlTol;
    InterpolateCubicFit(m_fit, m_startTangent, m_endTangent, static_cast<FitKnotSpacing>(m_fitKnotParam), controlPoints,
                        fitKnots);
    knots = OdGeKnotVector(fitKnots, OdGeContext::gKnotTol);
    return;
  }
  degree = m_degree;
  rational = m_rational;
  closed = m_closed;
  periodic = m_periodic;
  controlPoints = m_ctrl;
  knots = m_knots;
  knots.setTolerance(OdGeContext::gKnotTol);
  weights = m_rational ? m_weights : OdGeDoubleArray();
  controlPtTol = m_ctrlTol;
}

void OdDbSpline::setNurbsData(int degree, bool rational, bool closed, bool periodic,
                              const OdGePoint3dArray& controlPoints, const OdGeKnotVector& knots,
                              const OdGeDoubleArray& weights, double controlPtTol) {
  m_degree = degree;
  // The rational flag is honoured only with one weight per control point: five points with four
  // weights are stored as non-rational and the weights dropped.
  m_rational = rational && weights.length() == controlPoints.length() && !weights.isEmpty();
  m_closed = closed;
  m_periodic = periodic;
  m_ctrl = controlPoints;
  m_knots = knots;
  m_weights = m_rational ? weights : OdGeDoubleArray();
  m_ctrlTol = controlPtTol;
}

void OdDbSpline::getFitData(OdGePoint3dArray& fitPoints, int& degree, double& fitTol, bool& tangentsExist,
                            OdGeVector3d& startTangent, OdGeVector3d& endTangent) const {
  fitPoints = m_fit;
  degree = m_degree;
  fitTol = m_fitTol;
  // A zero vector stands for an unset tangent; one set end is enough to report true.
  tangentsExist = !m_startTangent.isZeroLength() || !m_endTangent.isZeroLength();
  startTangent = m_startTangent;
  endTangent = m_endTangent;
}

void OdDbSpline::setFitData(const OdGePoint3dArray& fitPoints, int degree, double fitTol,
                            const OdGeVector3d& startTangent, const OdGeVector3d& endTangent) {
  m_fit = fitPoints;
  // Once control points exist, the degree belongs to them and their knots, so fit data must not
  // change it.
  if (m_ctrl.isEmpty()) m_degree = degree;
  m_fitTol = fitTol;
  m_startTangent = startTangent;
  m_endTangent = endTangent;
}

OdResult OdDbSpline::getGeomExtents(OdGeExtents3d& e) const {
  e = OdGeExtents3d();
  // With positive weights the curve stays within the hull of its control points, so their box
  // encloses it, though it may be larger than the curve.
  const OdGePoint3dArray& pts = m_ctrl.isEmpty() ? m_fit : m_ctrl;
  for (const OdGePoint3d& p : pts) e.addPoint(p);
  return pts.isEmpty() ? eInvalidExtents : eOk;
}

OdResult OdDbSpline::getStartPoint(OdGePoint3d& p) const {
  // The reverse of the preference in getGeomExtents: fit points are points the curve is meant to
  // pass through, whereas control points may lie off it.
  const OdGePoint3dArray& pts = m_fit.isEmpty() ? m_ctrl : m_fit;
  if (pts.isEmpty()) return eDegenerateGeometry;
  p = pts.first();
  return eOk;
}

OdResult OdDbSpline::getEndPoint(OdGePoint3d& p) const {
  const OdGePoint3dArray& pts = m_fit.isEmpty() ? m_ctrl : m_fit;
  if (pts.isEmpty()) return eDegenerateGeometry;
  p = m_closed ? pts.first() : pts.last();
  return eOk;
}

OdResult OdDbSpline::transformBy(const OdGeMatrix3d& m) {
  for (OdGePoint3d& p : m_ctrl) p = m * p;
  for (OdGePoint3d& p : m_fit) p = m * p;
  // Tangents are vectors, so translation does not affect them, and an unset zero tangent stays
  // zero.
  m_startTangent = m * m_startTangent;
  m_endTangent = m * m_endTangent;
  // A zero normal means that none is set and is left so.
  if (!m_normal.isZeroLength()) m_normal = transformNormal(m, m_normal);
  return eOk;
}

// ---- leader ----------------------------------------------------------------------------------------------

OdResult OdDbLeader::getGeomExtents(OdGeExtents3d& e) const {
  e = OdGeExtents3d();
  for (const OdGePoint3d& p : m_vertices) e.addPoint(p);
  return m_vertices.isEmpty() ? eInvalidExtents : eOk;
}

OdResult OdDbLeader::transformBy(const OdGeMatrix3d& m) {
  for (OdGePoint3d& p : m_vertices) p = m * p;
  m_normal = transformNormal(m, m_normal);
  // A direction, so it turns and scales with the matrix but does not move.
  m_horizontal = m * m_horizontal;
  return eOk;
}
