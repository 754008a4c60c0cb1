#pragma once
// 2-D curves: the edges of hatch boundaries and the segments of polylines.
// Angles are radians. An arc's angles are measured from its reference vector, counter-clockwise for a
// counter-clockwise arc and clockwise for a clockwise one.

#include <memory>

#include "Ge/GeArrays.h"

namespace OdGe {
enum EntityId {
  kEntity2d = 0,
  kCurve2d = 1,
  kLineSeg2d = 2,
  kLine2d = 3,
  kCircArc2d = 4,
  kEllipArc2d = 5,
  kNurbCurve2d = 6,
  kPolyline2d = 7,
  kRay2d = 8
};
}

class OdGeCurve2d {
public:
  virtual ~OdGeCurve2d() = default;
  virtual OdGe::EntityId type() const = 0;
  virtual OdGeCurve2d* copy() const = 0;
  virtual OdGePoint2d startPoint() const = 0;
  virtual OdGePoint2d endPoint() const = 0;
  // Arc length, to the kit's default tolerance.
  virtual double length() const = 0;
  // Applies a 2-D transform (a similarity for arcs and ellipses: their radii take the mean scale).
  virtual OdGeCurve2d& transformBy(const OdGeMatrix2d& m) = 0;
  bool isKindOf(OdGe::EntityId id) const { return id == OdGe::kCurve2d || id == type(); }
};

class OdGeLinearEnt2d : public OdGeCurve2d {
public:
  OdGeLinearEnt2d() = default;
  OdGeLinearEnt2d(const OdGePoint2d& p, const OdGePoint2d& q) : m_p(p), m_q(q) {}
  OdGePoint2d pointOnLine() const { return m_p; }
  // Unit direction from the first point to the second.
  OdGeVector2d direction() const { return (m_q - m_p).normal(); }
  // Intersection of the infinite lines through both entities; false when they are parallel.
  bool intersectWith(const OdGeLinearEnt2d& other, OdGePoint2d& result, const OdGeTol& tol = OdGeContext::gTol) const;
  void getPerpLine(const OdGePoint2d& p, class OdGeLine2d& perp) const;
  bool isParallelTo(const OdGeLinearEnt2d& other, const OdGeTol& tol = OdGeContext::gTol) const;
  OdGeCurve2d& transformBy(const OdGeMatrix2d& m) override {
    m_p.transformBy(m);
    m_q.transformBy(m);
    return *this;
  }

protected:
  OdGePoint2d m_p, m_q{1.0, 0.0};
};

class OdGeLine2d : public OdGeLinearEnt2d {
public:
  OdGeLine2d() = default;
  OdGeLine2d(const OdGePoint2d& p, const OdGePoint2d& q) : OdGeLinearEnt2d(p, q) {}
  OdGeLine2d(const OdGePoint2d& p, const OdGeVector2d& dir) : OdGeLinearEnt2d(p, p + dir) {}
  OdGeLine2d& set(const OdGePoint2d& p, const OdGeVector2d& dir) {
    m_p = p;
    m_q = p + dir;
    return *this;
  }
  OdGe::EntityId type() const override { return OdGe::kLine2d; }
  OdGeCurve2d* copy() const override { return new OdGeLine2d(*this); }
  OdGePoint2d startPoint() const override { return m_p; }
  OdGePoint2d endPoint() const override { return m_q; }
  double length() const override { return 1e300; }
};

class OdGeLineSeg2d : public OdGeLinearEnt2d {
public:
  OdGeLineSeg2d() = default;
  OdGeLineSeg2d(const OdGePoint2d& p, const OdGePoint2d& q) : OdGeLinearEnt2d(p, q) {}
  OdGeLineSeg2d& set(const OdGePoint2d& p, const OdGePoint2d& q) {
    m_p = p;
    m_q = q;
    return *this;
  }
  OdGe::EntityId type() const override { return OdGe::kLineSeg2d; }
  OdGeCurve2d* copy() const override { return new OdGeLineSeg2d(*this); }
  OdGePoint2d startPoint() const override { return m_p; }
  OdGePoint2d endPoint() const override { return m_q; }
  OdGePoint2d midPoint() const { return OdGePoint2d((m_p.x + m_q.x) / 2, (m_p.y + m_q.y) / 2); }
  double length() const override { return m_p.distanceTo(m_q); }
};

class OdGeCircArc2d : public OdGeCurve2d {
public:
  OdGeCircArc2d() = default;
  OdGeCircArc2d(const OdGePoint2d& center, double radius, double startAng = 0.0, double endAng = Oda2PI,
                const OdGeVector2d& refVec = OdGeVector2d::kXAxis, bool isClockWise = false)
      : m_center(center), m_radius(radius), m_start(startAng), m_end(endAng), m_ref(refVec), m_cw(isClockWise) {}
  // The arc from `start` to `end` with bulge tan(included angle / 4), positive counter-clockwise; a bulge of 0
  // gives a degenerate arc of radius 0 centred on the chord's midpoint.
  OdGeCircArc2d(const OdGePoint2d& start, const OdGePoint2d& end, double bulge, bool bulgeFlag = false);
  OdGeCircArc2d& set(const OdGePoint2d& start, const OdGePoint2d& end, double bulge, bool bulgeFlag = false) {
    return *this = OdGeCircArc2d(start, end, bulge, bulgeFlag);
  }
  OdGeCircArc2d& set(const OdGePoint2d& center, double radius, double startAng, double endAng,
                     const OdGeVector2d& refVec = OdGeVector2d::kXAxis, bool isClockWise = false) {
    return *this = OdGeCircArc2d(center, radius, startAng, endAng, refVec, isClockWise);
  }

  OdGe::EntityId type() const override { return OdGe::kCircArc2d; }
  OdGeCurve2d* copy() const override { return new OdGeCircArc2d(*this); }
  OdGePoint2d center() const { return m_center; }
  double radius() const { return m_radius; }
  double startAng() const { return m_start; }
  double endAng() const { return m_end; }
  OdGeVector2d refVec() const { return m_ref; }
  bool isClockWise() const { return m_cw; }
  void setCenter(const OdGePoint2d& c) { m_center = c; }
  void setRadius(double r) { m_radius = r; }
  void setAngles(double s, double e) {
    m_start = s;
    m_end = e;
  }
  void setRefVec(const OdGeVector2d& v) { m_ref = v; }
  void setToComplement() { m_cw = !m_cw; }
  bool isClosed() const;
  OdGePoint2d pointAtAngle(double ang) const;
  OdGePoint2d startPoint() const override { return pointAtAngle(m_start); }
  OdGePoint2d endPoint() const override { return pointAtAngle(m_end); }
  double length() const override { return m_radius * (m_end - m_start); }
  // The tangent line at `point` (taken on the circle); false for a degenerate arc.
  bool tangent(const OdGePoint2d& point, OdGeLine2d& line, const OdGeTol& tol = OdGeContext::gTol) const;
  OdGeCurve2d& transformBy(const OdGeMatrix2d& m) override;

private:
  OdGePoint2d m_center;
  double m_radius = 0.0, m_start = 0.0, m_end = Oda2PI;
  OdGeVector2d m_ref{1.0, 0.0};
  bool m_cw = false;
};

class OdGeEllipArc2d : public OdGeCurve2d {
public:
  OdGeEllipArc2d() = default;
  OdGeEllipArc2d(const OdGePoint2d& center, const OdGeVector2d& majorAxis, const OdGeVector2d& minorAxis,
                 double majorRadius, double minorRadius, double startAng = 0.0, double endAng = Oda2PI)
      : m_center(center),
        m_major(majorAxis.normal()),
        m_minor(minorAxis.normal()),
        m_majorR(majorRadius),
        m_minorR(minorRadius),
        m_start(startAng),
        m_end(endAng) {}
  OdGe::EntityId type() const override { return OdGe::kEllipArc2d; }
  OdGeCurve2d* copy() const override { return new OdGeEllipArc2d(*this); }
  OdGePoint2d center() const { return m_center; }
  OdGeVector2d majorAxis() const { return m_major; }
  OdGeVector2d minorAxis() const { return m_minor; }
  double majorRadius() const { return m_majorR; }
  double minorRadius() const { return m_minorR; }
  double startAng() const { return m_start; }
  double endAng() const { return m_end; }
  // Clockwise when the minor axis is the major axis turned clockwise.
  bool isClockWise() const { return m_major.crossProduct(m_minor) < 0.0; }
  void setAngles(double s, double e) {
    m_start = s;
    m_end = e;
  }
  bool isClosed() const;
  OdGePoint2d pointAtParam(double t) const;
  OdGePoint2d startPoint() const override { return pointAtParam(m_start); }
  OdGePoint2d endPoint() const override { return pointAtParam(m_end); }
  double length() const override;
  OdGeCurve2d& transformBy(const OdGeMatrix2d& m) override;

private:
  OdGePoint2d m_center;
  OdGeVector2d m_major{1.0, 0.0}, m_minor{0.0, 1.0};
  double m_majorR = 1.0, m_minorR = 1.0, m_start = 0.0, m_end = Oda2PI;
};

class OdGeNurbCurve2d : public OdGeCurve2d {
public:
  OdGeNurbCurve2d() = default;
  OdGeNurbCurve2d(int degree, const OdGeKnotVector& knots, const OdGePoint2dArray& ctrlPts,
                  const OdGeDoubleArray& weights = OdGeDoubleArray(), bool isPeriodic = false)
      : m_degree(degree), m_knots(knots), m_ctrl(ctrlPts), m_weights(weights), m_periodic(isPeriodic) {
    if (isPeriodic) unwrapPeriodic();
  }
  void set(int degree, const OdGeKnotVector& knots, const OdGePoint2dArray& ctrlPts,
           const OdGeDoubleArray& weights = OdGeDoubleArray(), bool isPeriodic = false) {
    *this = OdGeNurbCurve2d(degree, knots, ctrlPts, weights, isPeriodic);
  }
  // A curve through fit points (kept as given; evaluation uses the control points when there are any). Without
  // control points the curve becomes the clamped cubic through the fit points, spaced by chord length.
  void setFitData(const OdGePoint2dArray& fitPoints, const OdGeVector2d& startTangent, const OdGeVector2d& endTangent);

  OdGe::EntityId type() const override { return OdGe::kNurbCurve2d; }
  OdGeCurve2d* copy() const override { return new OdGeNurbCurve2d(*this); }
  void getDefinitionData(int& degree, bool& rational, bool& periodic, OdGeKnotVector& knots, OdGePoint2dArray& ctrlPts,
                         OdGeDoubleArray& weights) const;
  int degree() const { return m_degree; }
  int numControlPoints() const { return static_cast<int>(m_ctrl.length()); }
  OdGePoint2d controlPointAt(int i) const { return m_ctrl[static_cast<unsigned>(i)]; }
  const OdGeKnotVector& knots() const { return m_knots; }
  bool isRational() const { return !m_weights.isEmpty(); }
  const OdGePoint2dArray& fitPoints() const { return m_fit; }
  bool isClosed(const OdGeTol& tol = OdGeContext::gTol) const;
  // Evaluates the curve (de Boor); a malformed definition gives the first control point or the origin.
  OdGePoint2d evalPoint(double param) const;
  OdGePoint2d startPoint() const override;
  OdGePoint2d endPoint() const override;
  double length() const override;
  OdGeCurve2d& transformBy(const OdGeMatrix2d& m) override;

private:
  // A periodic curve may come with one knot more than control points, one per span and the period: its control
  // points are repeated and its knots extended by the period, so that it evaluates as an ordinary curve over
  // the same span.
  void unwrapPeriodic();

  int m_degree = 3;
  OdGeKnotVector m_knots;
  OdGePoint2dArray m_ctrl, m_fit;
  OdGeDoubleArray m_weights;
  OdGeVector2d m_startTangent, m_endTangent;
  bool m_periodic = false;
};

// Whether a knot vector, degree and control point count make an evaluable curve.
bool odgeIsValidNurbsDefinition(int degree, int numCtrl, const OdGeKnotVector& knots, int numWeights);
