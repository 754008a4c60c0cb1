// A spline saved with fit points only is drawn as the clamped cubic through them.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "DrawingKit.h"

namespace {

// Receives everything getNurbsData writes through its reference parameters, so a test can inspect
// the curve as one value.
struct Nurbs {
  int degree = 0;
  bool rational = false, closed = false, periodic = false;
  OdGePoint3dArray ctrl;
  OdGeKnotVector knots;
  OdGeDoubleArray weights;
  double tol = 0.0;
};

Nurbs NurbsOf(const OdDbSpline& s) {
  Nurbs n;
  s.getNurbsData(n.degree, n.rational, n.closed, n.periodic, n.ctrl, n.knots, n.weights, n.tol);
  return n;
}

// Builds a spline that has fit data and no control points. A zero start or end vector means no
// tangent is given there; spacing 0 spaces the knots by chord length, 1 by its square root and 2
// uniformly.
OdSmartPtr<OdDbSpline> FitSpline(const OdGePoint3dArray& fit, const OdGeVector3d& start, const OdGeVector3d& end,
                                 int spacing) {
  auto s = OdDbSpline::createObject();
  s->setFitData(fit, 3, 1e-10, start, end);
  s->setFitKnotParameterization(spacing);
  return s;
}

OdGePoint3dArray Points(std::initializer_list<OdGePoint3d> list) {
  OdGePoint3dArray a;
  for (const OdGePoint3d& p : list) a.append(p);
  return a;
}

// First and second derivative at either end, from the control points of a clamped cubic.
OdGeVector3d FirstDerivative(const Nurbs& n, bool atEnd) {
  const int last = static_cast<int>(n.ctrl.length()) - 1;
  // With four equal knots at each end, the derivative there is 3 times the last control leg
  // divided by the adjoining knot span. A leg of (4, 11, 0) over a span of 1 gives (12, 33, 0).
  const double span = atEnd ? n.knots[last + 1] - n.knots[last] : n.knots[4] - n.knots[3];
  const OdGeVector3d d =
      atEnd ? n.ctrl[static_cast<unsigned>(last)] - n.ctrl[static_cast<unsigned>(last - 1)] : n.ctrl[1] - n.ctrl[0];
  return d * (3.0 / span);
}

OdGeVector3d SecondDerivative(const Nurbs& n, bool atEnd) {
  const auto& U = n.knots;
  // The first derivative of a cubic is a quadratic whose control points are q(i). Differentiating
  // once more brings in the factor 2 and the narrower knot differences below. At least three
  // control points are needed, since two neighbouring q values are subtracted.
  const auto q = [&](int i) {
    return (n.ctrl[static_cast<unsigned>(i + 1)] - n.ctrl[static_cast<unsigned>(i)]) * (3.0 / (U[i + 4] - U[i + 1]));
  };
  if (!atEnd) return (q(1) - q(0)) * (2.0 / (U[4] - U[2]));
  const int m = static_cast<int>(n.ctrl.length()) - 2; // last first-derivative point
  return (q(m) - q(m - 1)) * (2.0 / (U[m + 3] - U[m + 1]));
}

TEST(SplineFit, CurvePassesThroughEveryFitPointWithTheEndConditionsAsked) {
  const OdGePoint3dArray fit = Points({{0, 0, 0}, {10, 5, 0}, {12, 20, 0}, {30, 22, 0}, {31, 40, 0}, {50, 41, 0}});
  // The zero vector none doubles as the expected value: an end without a tangent must have zero
  // second derivative.
  const OdGeVector3d none, up(0, 2, 0), left(-1.5, 0.5, 0);
  struct Row {
    const char* name;
    int spacing;
    OdGeVector3d start, end;
  };
  const Row rows[] = {
      {"chord, both tangents", 0, up, left},
      {"square root of chord, no tangents", 1, none, none},
      {"uniform, start tangent only", 2, up, none},
      {"chord, end tangent only", 0, none, left},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Nurbs n = NurbsOf(*FitSpline(fit, row.start, row.end, row.spacing));
    ASSERT_EQ(n.degree, 3);
    EXPECT_FALSE(n.rational);
    // Six fit points give eight control points, two more for the end conditions, and twelve knots,
    // which is the control count plus degree plus one.
    ASSERT_EQ(n.ctrl.length(), fit.length() + 2);
    ASSERT_EQ(n.knots.length(), static_cast<int>(fit.length()) + 6);
    // The fit points sit at the knots, spaced as asked.
    for (unsigned k = 1; k < fit.length(); ++k) {
      const double chord = fit[k].distanceTo(fit[k - 1]);
      // Fit point k sits at knot k + 3, because the first three knots only repeat the start value.
      // For the first leg, (0,0) to (10,5), the step is about 11.18 by chord, 3.34 by square root
      // and 1 when uniform.
      const double step = row.spacing == 2 ? 1.0 : row.spacing == 1 ? std::sqrt(chord) : chord;
      EXPECT_NEAR(n.knots[static_cast<int>(k) + 3] - n.knots[static_cast<int>(k) + 2], step, 1e-9);
    }
    // The evaluator is two-dimensional, so z is dropped; nothing is lost because the fit points
    // all have z = 0.
    OdGePoint2dArray ctrl2d;
    for (const OdGePoint3d& p : n.ctrl) ctrl2d.append(OdGePoint2d(p.x, p.y));
    const OdGeNurbCurve2d curve(3, n.knots, ctrl2d);
    for (unsigned k = 0; k < fit.length(); ++k) {
      const OdGePoint2d p = curve.evalPoint(n.knots[static_cast<int>(k) + 3]);
      EXPECT_NEAR(p.x, fit[k].x, 1e-9) << "fit point " << k;
      EXPECT_NEAR(p.y, fit[k].y, 1e-9) << "fit point " << k;
    }
    for (bool atEnd : {false, true}) {
      const OdGeVector3d& tangent = atEnd ? row.end : row.start;
      // One comparison serves both cases: a given tangent is checked against the first derivative,
      // and a missing one, being zero, against the second.
      const OdGeVector3d got = tangent.isZeroLength() ? SecondDerivative(n, atEnd) : FirstDerivative(n, atEnd);
      EXPECT_TRUE(got.isEqualTo(tangent, OdGeTol(1e-9))) << (atEnd ? "end " : "start ") << got.x << "," << got.y;
    }
  }
}

// Two fit points with both tangents: the tangents are the derivatives, the curve one Bezier segment.
TEST(SplineFit, TwoPointsWithTangentsGiveOneBezierSegment) {
  const OdGeVector3d t0(12.0, 33.0, 0.0), t1(-0.5, 29.0, 0.0);
  const Nurbs n = NurbsOf(*FitSpline(Points({{250, 17, 0}, {259, 27, 0}}), t0, t1, 2));
  ASSERT_EQ(n.ctrl.length(), 4u);
  // Uniform spacing makes the only span 1, so each inner control point lies a third of the tangent
  // from its end: 250 + 12/3 = 254 and 17 + 33/3 = 28. At the far end the third is subtracted.
  EXPECT_TRUE(n.ctrl[1].isEqualTo(OdGePoint3d(254, 28, 0), OdGeTol(1e-12)));
  EXPECT_TRUE(n.ctrl[2].isEqualTo(OdGePoint3d(259 + 0.5 / 3, 27 - 29.0 / 3, 0), OdGeTol(1e-12)));
  const double expected[] = {0, 0, 0, 0, 1, 1, 1, 1};
  ASSERT_EQ(n.knots.length(), 8);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(n.knots[i], expected[i]);
}

TEST(SplineFit, DegenerateFitDataGivesNoCurve) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Row {
    const char* name;
    OdGePoint3dArray fit;
    // Expected number of control points; 0 means that no curve is produced.
    size_t ctrl;
  };
  const Row rows[] = {
      {"one point", Points({{1, 2, 3}}), 0},
      {"one point repeated", Points({{1, 2, 3}, {1, 2, 3}, {1, 2, 3}}), 0},
      {"not finite", Points({{0, 0, 0}, {nan, 1, 0}, {5, 5, 0}}), 0},
      {"repeats count once", Points({{0, 0, 0}, {0, 0, 0}, {4, 1, 0}, {9, 0, 0}, {9, 0, 0}}), 5},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Every row also passes a NaN end tangent. It matters in the last row, where a curve does
    // result and its coordinates must still be finite.
    const Nurbs n = NurbsOf(*FitSpline(row.fit, OdGeVector3d(), OdGeVector3d(nan, 0, 0), 0));
    EXPECT_EQ(n.ctrl.length(), row.ctrl);
    for (const OdGePoint3d& p : n.ctrl) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
  }
}

// A spline saved with both keeps its control points: the fit points only describe how it was made.
TEST(SplineFit, StoredControlPointsWin) {
  auto s = OdDbSpline::createObject();
  const OdGePoint3dArray ctrl = Points({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}});
  OdGeDoubleArray knots;
  for (double k : {0.0, 0.0, 0.0, 1.0, 1.0, 1.0}) knots.append(k);
  // Six knots suit three control points of degree 2, since 3 + 2 + 1 = 6. The fit data is set
  // afterwards, so the test also shows that a later call does not displace the stored curve.
  s->setNurbsData(2, false, false, false, ctrl, OdGeKnotVector(knots), OdGeDoubleArray(), 1e-10);
  s->setFitData(Points({{0, 0, 0}, {2, 0, 0}}), 2, 1e-10, OdGeVector3d(), OdGeVector3d());
  const Nurbs n = NurbsOf(*s);
  EXPECT_EQ(n.degree, 2);
  ASSERT_EQ(n.ctrl.length(), 3u);
  // The middle point is the telling one: both fit points lie on y = 0, so a curve rebuilt from
  // them would not keep (1, 1, 0).
  EXPECT_TRUE(n.ctrl[1].isEqualTo(OdGePoint3d(1, 1, 0)));
}

} // namespace
