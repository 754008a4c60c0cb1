#include "geometry/CurveBuilder.h"

#include <cmath>

#include "geometry/CalculatePlanarTransform.h"
#include "geometry/Splines.h"

namespace DwgImport {

namespace {

using Node = Geometry::CurveDbl::CurveNode;

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kJoinTolerance = 1e-6;
constexpr double kNeighbourTolerance = 1e-10;
constexpr double kZeroBulge = 1e-6;
constexpr double kPointSize = 0.001;
// A sweep beyond this many turns only redraws the same ellipse; without the bound a sweep read from a file
// (1e300 radians) would be cut into an astronomical number of pieces.
constexpr double kMaxSweep = kTwoPi * 64.0;

Node MakeNode(double x, double y, std::int32_t kind, std::int32_t ctrl = 0) { return Node{x, y, kind, ctrl}; }

Kernel::PointT<double> Map2d(const OdGeMatrix3d& m, const OdGePoint3d& p) {
  const OdGePoint3d q = m * p;
  return {q.x, q.y};
}

bool WithinBoth(const OdGePoint2d& a, const OdGePoint2d& b, double tolerance) {
  return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance;
}

} // namespace

CurveBuilder& CurveBuilder::AddLine(Kernel::PointT<double> p, Kernel::PointT<double> q) {
  m_curve->AddLine(p, q);
  return *this;
}

CurveBuilder& CurveBuilder::AddEllipticalArc(double start, double end, Kernel::PointT<double> radii, bool flag) {
  return AddEllipticalArc(start, end, {0.0, 0.0}, radii, flag);
}

CurveBuilder& CurveBuilder::AddEllipticalArc(double start, double end, Kernel::PointT<double> centre,
                                             Kernel::PointT<double> radii, bool flag) {
  if (!std::isfinite(start) || !std::isfinite(end)) return *this;
  if (std::fabs(end - start) > kMaxSweep) end = start + std::copysign(kMaxSweep, end - start);
  while (std::fabs(end - start) > kPi) {
    const double middle = start + (end - start) * 0.5;
    AddEllipticalArc(start, middle, centre, radii, flag);
    flag = false;
    start = middle;
  }
  m_curve->AddArcAsCurves(start, end, centre, radii, flag);
  return *this;
}

CurveBuilder& CurveBuilder::AppendCorner(const OdGePoint2d& p, bool flag1) {
  m_curve->AddNode(MakeNode(p.x, p.y, Geometry::CurveDbl::Corner), flag1, true);
  return *this;
}

CurveBuilder& CurveBuilder::AddCurve(const OdGeLineSeg2d& line) {
  const OdGePoint2d s = line.startPoint(), e = line.endPoint();
  if (m_curve->IsEmpty()) return AddLine({s.x, s.y}, {e.x, e.y});
  const Node& last = m_curve->Nodes().back();
  // A straight piece continues from the current end only when that end is a corner at the same place; an
  // on-curve point that ends a cubic piece still gets its own corner.
  const bool joined = last.kind == Geometry::CurveDbl::Corner && std::fabs(last.x - s.x) <= kJoinTolerance &&
                      std::fabs(last.y - s.y) <= kJoinTolerance;
  if (!joined) AppendCorner(s, true);
  return AppendCorner(e, true);
}

CurveBuilder& CurveBuilder::AddCurve(const OdGeCircArc2d& arc) {
  const double r = arc.radius();
  const double rho = arc.refVec().angle();
  double start, end;
  if (!arc.isClockWise()) {
    start = rho + arc.startAng();
    end = rho + arc.endAng();
    if (start > end) start -= kTwoPi;
  } else {
    start = rho - arc.startAng();
    end = rho - arc.endAng();
    if (start < end) start += kTwoPi;
  }
  const OdGePoint2d c = arc.center();
  return AddEllipticalArc(start, end, {c.x, c.y}, {r, r}, false);
}

CurveBuilder& CurveBuilder::AddCurve(const OdGeEllipArc2d& arc) {
  double s = arc.startAng(), e = arc.endAng();
  if (!arc.isClockWise()) {
    if (e < s) s -= kTwoPi;
  } else {
    s = kTwoPi - s;
    e = kTwoPi - e;
    if (s < e) s += kTwoPi;
  }
  CurveBuilder temporary;
  temporary.AddEllipticalArc(s, e, {0.0, 0.0}, {arc.majorRadius(), arc.minorRadius()}, true);

  const double phi = arc.majorAxis().angle();
  const double cosPhi = std::cos(phi), sinPhi = std::sin(phi);
  const OdGePoint2d c = arc.center();
  std::vector<Node>& built = temporary.m_curve->Nodes();
  for (Node& n : built) {
    const double x = n.x * cosPhi - n.y * sinPhi + c.x;
    const double y = n.x * sinPhi + n.y * cosPhi + c.y;
    n.x = x;
    n.y = y;
  }
  std::vector<Node>& nodes = m_curve->Nodes();
  if (nodes.empty())
    nodes = built;
  else if (!built.empty())
    // The arc's first node is taken to coincide with the current end.
    nodes.insert(nodes.end(), built.begin() + 1, built.end());
  return *this;
}

CurveBuilder& CurveBuilder::AddCurve(const OdGeNurbCurve2d& spline) {
  return AddCurve(Splines::LoadSplineData(spline), spline.isClosed(OdGeContext::gTol), OdGeMatrix3d::kIdentity);
}

CurveBuilder& CurveBuilder::AddCurve(const OdGePoint2dArray& points, const OdGeDoubleArray& bulges, bool closed) {
  const unsigned n = points.length();
  if (n == 0) return *this;
  auto bulgeAt = [&](unsigned i) { return i < bulges.length() ? bulges[i] : 0.0; };
  auto addPiece = [&](const OdGePoint2d& p, const OdGePoint2d& q, double bulge) {
    if (std::fabs(bulge) <= kZeroBulge)
      AddCurve(OdGeLineSeg2d(p, q));
    else
      AddCurve(OdGeCircArc2d(p, q, bulge, false));
  };

  for (unsigned i = 0; i + 1 < n; ++i) {
    if (WithinBoth(points[i], points[i + 1], kNeighbourTolerance)) continue;
    addPiece(points[i], points[i + 1], bulgeAt(i));
  }
  if (closed) {
    const double bulge = bulges.isEmpty() ? 0.0 : bulges[bulges.length() - 1];
    if (!WithinBoth(points[n - 1], points[0], kJoinTolerance)) addPiece(points[n - 1], points[0], bulge);
    m_curve->MakeClosed();
  }
  return *this;
}

CurveBuilder& CurveBuilder::AddCurve(const std::vector<RationalBezier>& pieces, bool closed, const OdGeMatrix3d& m) {
  std::vector<Node>& nodes = m_curve->Nodes();
  for (const RationalBezier& piece : pieces) {
    const std::vector<WeightedPoint>& p = piece.Points();
    if (p.size() != 4) continue;
    auto mapped = [&](const WeightedPoint& w) {
      return Map2d(m, OdGePoint3d(w.CartesianX(), w.CartesianY(), w.CartesianZ()));
    };
    if (nodes.empty()) {
      const auto first = mapped(p[0]);
      nodes.push_back(MakeNode(first.x, first.y, Geometry::CurveDbl::OnCurve));
    }
    const auto c1 = mapped(p[1]), c2 = mapped(p[2]), end = mapped(p[3]);
    nodes.push_back(MakeNode(c1.x, c1.y, Geometry::CurveDbl::Control, 1));
    nodes.push_back(MakeNode(c2.x, c2.y, Geometry::CurveDbl::Control, 2));
    nodes.push_back(MakeNode(end.x, end.y, Geometry::CurveDbl::OnCurve));
  }
  if (closed) m_curve->MakeClosed();
  return *this;
}

CurveBuilder& CurveBuilder::AddOcsCurve(const OdSmartPtr<OdDbPolyline>& polyline) {
  const OdGeMatrix3d toPlane = CalculatePlanarTransform(polyline).inverse();
  OdGePoint2dArray points;
  OdGeDoubleArray bulges;
  for (unsigned i = 0; i < polyline->numVerts(); ++i) {
    OdGePoint3d p;
    polyline->getPointAt(i, p);
    const OdGePoint3d q = toPlane * p;
    points.append(OdGePoint2d(q.x, q.y));
    bulges.append(polyline->getBulgeAt(i));
  }
  return AddCurve(points, bulges, polyline->isClosed());
}

CurveBuilder& CurveBuilder::AddOcsCurve(const OdSmartPtr<OdDb2dPolyline>& polyline) {
  const OdDb::Poly2dType type = polyline->polyType();
  if (type == OdDb::k2dSimplePoly || type == OdDb::k2dFitCurvePoly) {
    OdGePoint2dArray points;
    OdGeDoubleArray bulges;
    for (OdDbObjectIteratorPtr it = polyline->vertexIterator(); !it->done(); it->step()) {
      OdSmartPtr<OdDb2dVertex> vertex = OdDb2dVertex::cast(it->entity().get());
      if (vertex.isNull()) continue;
      points.append(OdGePoint2d(vertex->position().x, vertex->position().y));
      bulges.append(vertex->bulge());
    }
    return AddCurve(points, bulges, polyline->isClosed());
  }
  if (type == OdDb::k2dQuadSplinePoly || type == OdDb::k2dCubicSplinePoly) {
    bool first = true;
    OdGePoint2d previous;
    for (OdDbObjectIteratorPtr it = polyline->vertexIterator(); !it->done(); it->step()) {
      OdSmartPtr<OdDb2dVertex> vertex = OdDb2dVertex::cast(it->entity().get());
      if (vertex.isNull() || vertex->vertexType() != OdDb::k2dSplineFitVertex) continue;
      const OdGePoint2d p(vertex->position().x, vertex->position().y);
      if (!first) AddCurve(OdGeLineSeg2d(previous, p));
      previous = p;
      first = false;
    }
    if (polyline->isClosed()) m_curve->MakeClosed();
  }
  return *this;
}

void CurveBuilder::TransformFrom(std::size_t firstNode, const OdGeMatrix3d& m) {
  std::vector<Node>& nodes = m_curve->Nodes();
  for (std::size_t i = firstNode; i < nodes.size(); ++i) {
    Node& n = nodes[i];
    const double x = m[0][0] * n.x + m[0][1] * n.y + m[0][3];
    const double y = m[1][0] * n.x + m[1][1] * n.y + m[1][3];
    n.x = x;
    n.y = y;
  }
}

CurveBuilder& CurveBuilder::TransformInPlace(const OdGeMatrix3d& m) {
  TransformFrom(0, m);
  return *this;
}

CurveBuilder& CurveBuilder::AddCurve(const OdSmartPtr<OdDbEntity>& entity, const OdGeMatrix3d& m) {
  if (entity.isNull()) return *this;
  const OdDbEntity* e = entity.get();
  const std::size_t before = m_curve->GetNodeCount();

  if (auto point = OdDbPoint::cast(e); !point.isNull()) {
    const auto q = Map2d(m, point->position());
    return AddLine(q, {q.x + kPointSize, q.y + kPointSize});
  }
  if (auto circle = OdDbCircle::cast(e); !circle.isNull()) {
    const double r = circle->radius();
    m_curve->AddEllipse(Kernel::RectT<double>(-r, -r, r, r));
    return TransformInPlace(m * CalculatePlanarTransform(circle));
  }
  if (auto arc = OdDbArc::cast(e); !arc.isNull()) {
    double start = arc->startAngle();
    const double end = arc->endAngle();
    if (end < start) start -= kTwoPi;
    const double r = arc->radius();
    AddEllipticalArc(start, end, {0.0, 0.0}, {r, r}, false);
    TransformFrom(before, m * CalculatePlanarTransform(arc));
    return *this;
  }
  if (auto ellipse = OdDbEllipse::cast(e); !ellipse.isNull()) {
    const double a = ellipse->majorAxis().length();
    const double b = a * ellipse->radiusRatio();
    if (ellipse->isClosed()) {
      m_curve->AddEllipse(Kernel::RectT<double>(-a, b, a, -b));
      return TransformInPlace(m * CalculatePlanarTransform(ellipse));
    }
    double start = ellipse->startAngle();
    const double end = ellipse->endAngle();
    if (end < start) start -= kTwoPi;
    AddEllipticalArc(start, end, {0.0, 0.0}, {a, b}, true);
    TransformFrom(before, m * CalculatePlanarTransform(ellipse));
    return *this;
  }
  if (auto line = OdDbLine::cast(e); !line.isNull()) {
    const auto s = Map2d(m, line->startPoint()), t = Map2d(m, line->endPoint());
    m_curve->AddNode(MakeNode(s.x, s.y, Geometry::CurveDbl::Corner), false, true);
    m_curve->AddNode(MakeNode(t.x, t.y, Geometry::CurveDbl::Corner), false, true);
    return *this;
  }
  if (auto lw = OdDbPolyline::cast(e); !lw.isNull()) {
    AddOcsCurve(lw);
    TransformFrom(before, m * CalculatePlanarTransform(lw));
    return *this;
  }
  if (auto poly2d = OdDb2dPolyline::cast(e); !poly2d.isNull()) {
    AddOcsCurve(poly2d);
    TransformFrom(before, m * CalculatePlanarTransform(poly2d));
    return *this;
  }
  if (auto poly3d = OdDb3dPolyline::cast(e); !poly3d.isNull()) {
    for (OdDbObjectIteratorPtr it = poly3d->vertexIterator(); !it->done(); it->step()) {
      OdSmartPtr<OdDb3dPolylineVertex> vertex = OdDb3dPolylineVertex::cast(it->entity().get());
      if (vertex.isNull()) continue;
      const auto q = Map2d(m, vertex->position());
      m_curve->AddNode(MakeNode(q.x, q.y, Geometry::CurveDbl::Corner), true, true);
    }
    if (poly3d->isClosed()) m_curve->MakeClosed();
    return *this;
  }
  if (auto spline = OdDbSpline::cast(e); !spline.isNull())
    return AddCurve(Splines::LoadSplineData(spline), spline->isClosed(), m);

  auto addCorners = [&](const OdGePoint3d* corners, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      const auto q = Map2d(m, corners[i]);
      m_curve->AddNode(MakeNode(q.x, q.y, Geometry::CurveDbl::Corner), true, true);
    }
    m_curve->MakeClosed();
  };
  const bool isTrace = !OdDbTrace::cast(e).isNull();
  if (isTrace || !OdDbSolid::cast(e).isNull()) {
    const auto quad = OdDbQuadEntity::cast(e);
    OdGePoint3d p[4];
    for (int i = 0; i < 4; ++i) quad->getPointAt(i, p[i]);
    const OdGeVector3d d = p[3] - p[2];
    // A trace whose last two corners meet is a triangle; a solid keeps its four corners. Files store the corners
    // in zig-zag order, so the outline takes the fourth before the third.
    if (isTrace && d.x * d.x + d.y * d.y + d.z * d.z <= 1e-6) {
      addCorners(p, 3);
    } else {
      const OdGePoint3d order[4] = {p[0], p[1], p[3], p[2]};
      addCorners(order, 4);
    }
    return *this;
  }
  if (auto face = OdDbFace::cast(e); !face.isNull()) {
    OdGePoint3d p[4];
    for (int i = 0; i < 4; ++i) face->getVertexAt(i, p[i]);
    addCorners(p, 4);
  }
  return *this;
}

} // namespace DwgImport
