#include "geometry/PolylineWrapper.h"

#include <algorithm>
#include <cmath>

#include "geometry/CurveBuilder.h"

namespace DwgImport {
namespace {

constexpr double kTolerance = 1e-6;
constexpr double kParallelAngle = 0.001;
constexpr double kMitreLimit = 2.0;
constexpr double kMinimumArcMitreCosine = 0.25;

Kernel::PointT<double> K(const OdGePoint2d& p) { return {p.x, p.y}; }

Kernel::Counted<Geometry::CurveDbl> MakeLine(const OdGePoint2d& p, const OdGePoint2d& q) {
  auto curve = Kernel::MakeCounted<Geometry::CurveDbl>();
  curve->AddLine(K(p), K(q));
  return curve;
}

// Both curves come from arcs of the same angles, so their nodes pair up by index; the blend runs from the first
// curve at the start to the second at the end, control points included.
Kernel::Counted<Geometry::CurveDbl> InterpolateArcs(const Geometry::CurveDbl& from, const Geometry::CurveDbl& to) {
  Kernel::Counted<Geometry::CurveDbl> result = from.Clone();
  auto& nodes = result->Nodes();
  const auto& target = to.Nodes();
  const std::size_t n = nodes.size();
  if (n < 2 || target.size() != n) return result;
  for (std::size_t j = 0; j < n; ++j) {
    const double f = static_cast<double>(j) / static_cast<double>(n - 1);
    nodes[j].x += f * (target[j].x - nodes[j].x);
    nodes[j].y += f * (target[j].y - nodes[j].y);
  }
  return result;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------

WideLineSegment WideLineSegment::MakeSubSegment(const OdGeLineSeg2d& base, double startWidth, double endWidth, double a,
                                                double b) {
  return WideLineSegment(base, startWidth, endWidth).MakeSubSegment(a, b);
}

WideLineSegment WideLineSegment::MakeSubSegment(double a, double b) const {
  const OdGePoint2d s = m_base.startPoint();
  const OdGeVector2d d = m_base.direction();
  const double length = m_base.length();
  const double dw = m_endWidth - m_startWidth;
  return WideLineSegment(OdGeLineSeg2d(s + d * (length * a), s + d * (length * b)), m_startWidth + a * dw,
                         m_startWidth + b * dw);
}

OdGeLine2d WideLineSegment::GetLeftBoundaryLine() const {
  const OdGeVector2d n = Normal();
  return OdGeLine2d(m_base.startPoint() + n * (m_startWidth / 2), m_base.endPoint() + n * (m_endWidth / 2));
}

OdGeLine2d WideLineSegment::GetRightBoundaryLine() const {
  const OdGeVector2d n = Normal();
  return OdGeLine2d(m_base.startPoint() - n * (m_startWidth / 2), m_base.endPoint() - n * (m_endWidth / 2));
}

bool WideLineSegment::TryMitre(const WideLineSegment& other, double widthHere, double widthThere,
                               const OdGePoint2d& joint, OdGePoint2d& right, OdGePoint2d& left) const {
  if (!(std::fabs(widthHere) > kTolerance) || !(std::fabs(widthThere) > kTolerance)) return false;
  const double theta = m_base.direction().angleTo(other.m_base.direction());
  if (theta <= kParallelAngle || std::fabs(theta - OdaPI) <= kParallelAngle) return false;
  OdGePoint2d r, l;
  if (!GetRightBoundaryLine().intersectWith(other.GetRightBoundaryLine(), r)) return false;
  if (!GetLeftBoundaryLine().intersectWith(other.GetLeftBoundaryLine(), l)) return false;
  const double reach = std::max(r.distanceTo(joint), l.distanceTo(joint));
  const double width = std::max(std::fabs(widthHere), std::fabs(widthThere));
  if (!(reach / width < kMitreLimit)) return false;
  right = r;
  left = l;
  return true;
}

bool WideLineSegment::TryMitreFrom(const WideLineSegment& previous, OdGePoint2d& right, OdGePoint2d& left) const {
  return TryMitre(previous, m_startWidth, previous.m_endWidth, m_base.startPoint(), right, left);
}

bool WideLineSegment::TryMitreTo(const WideLineSegment& next, OdGePoint2d& right, OdGePoint2d& left) const {
  return TryMitre(next, m_endWidth, next.m_startWidth, m_base.endPoint(), right, left);
}

bool WideLineSegment::TryMitreFrom(const WideArcSegment& previous, OdGePoint2d& right, OdGePoint2d& left) const {
  const OdGeLine2d tangent = previous.GetEndTangentLine();
  if (std::fabs(tangent.direction().dotProduct(m_base.direction())) < kMinimumArcMitreCosine) return false;
  OdGeLine2d radial;
  tangent.getPerpLine(previous.GetBase().endPoint(), radial);
  OdGePoint2d r, l;
  if (!radial.intersectWith(GetRightBoundaryLine(), r) || !radial.intersectWith(GetLeftBoundaryLine(), l)) return false;
  right = r;
  left = l;
  return true;
}

bool WideLineSegment::TryMitreTo(const WideArcSegment& next, OdGePoint2d& right, OdGePoint2d& left) const {
  const OdGeLine2d tangent = next.GetStartTangentLine();
  if (std::fabs(tangent.direction().dotProduct(m_base.direction())) < kMinimumArcMitreCosine) return false;
  OdGeLine2d radial;
  tangent.getPerpLine(m_base.endPoint(), radial);
  OdGePoint2d r, l;
  if (!radial.intersectWith(GetRightBoundaryLine(), r) || !radial.intersectWith(GetLeftBoundaryLine(), l)) return false;
  right = r;
  left = l;
  return true;
}

std::array<OdGePoint2d, 4> WideLineSegment::GetPolygonPoints() const {
  const OdGeVector2d n = Normal();
  const OdGePoint2d s = m_base.startPoint(), e = m_base.endPoint();
  return {s - n * (m_startWidth / 2), e - n * (m_endWidth / 2), e + n * (m_endWidth / 2), s + n * (m_startWidth / 2)};
}

std::array<Kernel::PointT<double>, 4> WideLineSegment::GetPolygonKPoints() const {
  const auto p = GetPolygonPoints();
  return {K(p[0]), K(p[1]), K(p[2]), K(p[3])};
}

Kernel::Counted<Geometry::CurveDbl> WideLineSegment::MakeLeftCurve() const {
  const auto p = GetPolygonPoints();
  return MakeLine(p[3], p[2]);
}

Kernel::Counted<Geometry::CurveDbl> WideLineSegment::MakeRightCurve() const {
  const auto p = GetPolygonPoints();
  return MakeLine(p[0], p[1]);
}

// ---------------------------------------------------------------------------------------------------------------

WideArcSegment WideArcSegment::MakeSubSegment(const OdGeCircArc2d& base, double startWidth, double endWidth, double a,
                                              double b) {
  return WideArcSegment(base, startWidth, endWidth).MakeSubSegment(a, b);
}

WideArcSegment WideArcSegment::MakeSubSegment(double a, double b) const {
  OdGeCircArc2d arc = m_base;
  const double s = m_base.startAng(), sweep = m_base.endAng() - m_base.startAng();
  arc.setAngles(s + sweep * a, s + sweep * b);
  const double dw = m_endWidth - m_startWidth;
  return WideArcSegment(arc, m_startWidth + a * dw, m_startWidth + b * dw);
}

namespace {
OdGeVector2d TravelDirection(const OdGeCircArc2d& arc, const OdGePoint2d& p) {
  const OdGePoint2d c = arc.center();
  OdGeVector2d t(-(p.y - c.y), p.x - c.x);
  const double length = t.length();
  // An arc of radius 0 (a bulge on coincident points) has no tangent; fall back as the directions do.
  if (!(length > 1e-300) || !std::isfinite(length)) return OdGeVector2d(1.0, 0.0);
  t = t / length;
  return arc.isClockWise() ? -t : t;
}
} // namespace

OdGeVector2d WideArcSegment::GetStartTangent() const { return TravelDirection(m_base, m_base.startPoint()); }
OdGeVector2d WideArcSegment::GetEndTangent() const { return TravelDirection(m_base, m_base.endPoint()); }
OdGeLine2d WideArcSegment::GetStartTangentLine() const { return OdGeLine2d(m_base.startPoint(), GetStartTangent()); }
OdGeLine2d WideArcSegment::GetEndTangentLine() const { return OdGeLine2d(m_base.endPoint(), GetEndTangent()); }

// side is -1 for the left boundary of a counter-clockwise arc (inside), +1 for its right one; a clockwise arc
// swaps them. An offset that would pass the centre stops at it: a negative radius would turn the arc over.
Kernel::Counted<Geometry::CurveDbl> WideArcSegment::MakeOffsetCurve(double side) const {
  const double sign = m_base.isClockWise() ? -side : side;
  auto offsetArc = [&](double width) {
    OdGeCircArc2d arc = m_base;
    const double r = m_base.radius() + sign * width / 2;
    arc.setRadius(std::isfinite(r) ? std::max(0.0, r) : 0.0);
    CurveBuilder builder;
    builder.AddCurve(arc);
    return builder.GetCurve();
  };
  if (std::fabs(m_startWidth - m_endWidth) <= kTolerance) return offsetArc(m_startWidth);
  return InterpolateArcs(*offsetArc(m_startWidth), *offsetArc(m_endWidth));
}

Kernel::Counted<Geometry::CurveDbl> WideArcSegment::MakeLeftCurve() const { return MakeOffsetCurve(-1.0); }
Kernel::Counted<Geometry::CurveDbl> WideArcSegment::MakeRightCurve() const { return MakeOffsetCurve(1.0); }

// ---------------------------------------------------------------------------------------------------------------

bool PolylineWrapper::IsThin() const { return m_polyline->getConstantWidth() == 0.0 && !m_polyline->hasWidth(); }

void PolylineWrapper::GetSegmentWidths(unsigned index, double& startWidth, double& endWidth) const {
  const double constant = m_polyline->getConstantWidth();
  if (std::fabs(constant) <= kTolerance) {
    m_polyline->getWidthsAt(index, startWidth, endWidth);
  } else {
    startWidth = endWidth = constant;
  }
}

double PolylineWrapper::GetSegmentLength(unsigned index) const {
  switch (m_polyline->segType(index)) {
    case OdDbPolyline::kLine: {
      OdGeLineSeg2d seg;
      m_polyline->getLineSegAt(index, seg);
      return seg.length();
    }
    case OdDbPolyline::kArc: {
      OdGeCircArc2d arc;
      m_polyline->getArcSegAt(index, arc);
      return std::fabs(arc.length());
    }
    default: return 0.0;
  }
}

double PolylineWrapper::SumOverSegments(double (PolylineWrapper::*measure)(unsigned) const) const {
  double total = 0.0;
  for (unsigned i = 0, n = m_polyline->numVerts(); i < n; ++i) total += (this->*measure)(i);
  return total;
}

double PolylineWrapper::GetLength() const { return SumOverSegments(&PolylineWrapper::GetSegmentLength); }

double PolylineWrapper::GetSegmentDashLength(unsigned index) const {
  switch (m_polyline->segType(index)) {
    case OdDbPolyline::kLine: return GetSegmentLength(index);
    case OdDbPolyline::kArc: {
      OdGeCircArc2d arc;
      m_polyline->getArcSegAt(index, arc);
      double w0, w1;
      GetSegmentWidths(index, w0, w1);
      const double length = std::fabs(arc.length());
      const double r = arc.radius();
      if (!(r > 0.0)) return length;
      return (std::max(w0, w1) * 0.5 / r + 1.0) * length;
    }
    default: return 0.0;
  }
}

double PolylineWrapper::GetDashLength() const { return SumOverSegments(&PolylineWrapper::GetSegmentDashLength); }

bool PolylineWrapper::IsReallyVaryingWidth() const {
  const unsigned n = m_polyline->numVerts();
  if (n < 2) return false;
  double w0s, w0e;
  m_polyline->getWidthsAt(0, w0s, w0e);
  for (unsigned i = 1; i < n; ++i) {
    if (!IsSegmentArcOrLine(i)) continue;
    double ws, we;
    m_polyline->getWidthsAt(i, ws, we);
    if (std::fabs(w0s - ws) > kTolerance || std::fabs(w0e - we) > kTolerance) return true;
  }
  return false;
}

bool PolylineWrapper::HasThinSegments() const {
  const unsigned n = m_polyline->numVerts();
  if (m_polyline->getConstantWidth() > 0.0 || n < 2) return false;
  for (unsigned i = 1; i < n; ++i) {
    if (!IsSegmentArcOrLine(i)) continue;
    double ws, we;
    m_polyline->getWidthsAt(i, ws, we);
    if (std::fabs(ws) <= kTolerance && std::fabs(we) <= kTolerance) return true;
  }
  return false;
}

bool PolylineWrapper::IsSegmentArcOrLine(unsigned index) const {
  const auto type = m_polyline->segType(index);
  return type == OdDbPolyline::kLine || type == OdDbPolyline::kArc;
}

OdGeVector2d PolylineWrapper::SegmentDirection(unsigned index, bool atEnd) const {
  switch (m_polyline->segType(index)) {
    case OdDbPolyline::kLine: {
      OdGeLineSeg2d seg;
      m_polyline->getLineSegAt(index, seg);
      return seg.direction();
    }
    case OdDbPolyline::kArc: {
      OdGeCircArc2d arc;
      m_polyline->getArcSegAt(index, arc);
      OdGeLine2d line;
      if (arc.tangent(atEnd ? arc.endPoint() : arc.startPoint(), line)) return line.direction();
      return OdGeVector2d(1.0, 0.0);
    }
    default: return OdGeVector2d(1.0, 0.0);
  }
}

OdGeVector2d PolylineWrapper::GetSegmentStartDirection(unsigned index) const { return SegmentDirection(index, false); }
OdGeVector2d PolylineWrapper::GetSegmentEndDirection(unsigned index) const { return SegmentDirection(index, true); }

WideLineSegment PolylineWrapper::GetLineSegmentAt(unsigned index) const {
  OdGeLineSeg2d seg;
  m_polyline->getLineSegAt(index, seg);
  double w0, w1;
  GetSegmentWidths(index, w0, w1);
  return WideLineSegment(seg, w0, w1);
}

WideArcSegment PolylineWrapper::GetArcSegmentAt(unsigned index) const {
  OdGeCircArc2d arc;
  m_polyline->getArcSegAt(index, arc);
  double w0, w1;
  GetSegmentWidths(index, w0, w1);
  return WideArcSegment(arc, w0, w1);
}

} // namespace DwgImport
