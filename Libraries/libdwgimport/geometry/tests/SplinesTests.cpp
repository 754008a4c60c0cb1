#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "geometry/Splines.h"

namespace {

using DwgImport::RationalBezier;
using DwgImport::SplineData;
using DwgImport::Splines;
using DwgImport::WeightedPoint;
using Point3 = std::array<double, 3>;

// Textbook evaluation of a (rational) B-spline by Cox-de Boor basis functions, independent of the code under test.
Point3 EvaluateSpline(const SplineData& s, double u) {
  const int p = s.Degree;
  const auto& U = s.Knots;
  const int n = static_cast<int>(s.ControlPoints.size());
  std::vector<double> N(U.size() - 1, 0.0);
  for (std::size_t i = 0; i + 1 < U.size(); ++i) {
    const bool last = u == U.back() && U[i] < U[i + 1] && U[i + 1] == U.back();
    N[i] = (U[i] <= u && u < U[i + 1]) || last ? 1.0 : 0.0;
  }
  for (int k = 1; k <= p; ++k)
    for (std::size_t i = 0; i + k + 1 < U.size(); ++i) {
      double a = 0, b = 0;
      if (U[i + k] > U[i]) a = (u - U[i]) / (U[i + k] - U[i]) * N[i];
      if (U[i + k + 1] > U[i + 1]) b = (U[i + k + 1] - u) / (U[i + k + 1] - U[i + 1]) * N[i + 1];
      N[i] = a + b;
    }
  double x = 0, y = 0, z = 0, w = 0;
  for (int i = 0; i < n; ++i) {
    const double wi = s.Weights.empty() ? 1.0 : s.Weights[i];
    x += N[i] * wi * s.ControlPoints[i][0];
    y += N[i] * wi * s.ControlPoints[i][1];
    z += N[i] * wi * s.ControlPoints[i][2];
    w += N[i] * wi;
  }
  return {x / w, y / w, z / w};
}

double Distance(const WeightedPoint& a, const Point3& b) {
  return std::hypot(a.CartesianX() - b[0], a.CartesianY() - b[1], a.CartesianZ() - b[2]);
}

// The pieces, taken over the non-empty knot spans in order, must trace the spline.
void ExpectTraces(const SplineData& s, const std::vector<RationalBezier>& pieces, double tolerance) {
  std::vector<std::pair<double, double>> spans;
  for (std::size_t i = s.Degree; i + s.Degree + 1 < s.Knots.size(); ++i)
    if (s.Knots[i + 1] - s.Knots[i] > 1e-6) spans.emplace_back(s.Knots[i], s.Knots[i + 1]);
  ASSERT_EQ(pieces.size(), spans.size());
  for (std::size_t k = 0; k < pieces.size(); ++k)
    for (double t : {0.0, 0.1, 0.25, 0.5, 0.7, 0.9, 1.0}) {
      SCOPED_TRACE(testing::Message() << "piece " << k << " t " << t);
      const double u = spans[k].first + t * (spans[k].second - spans[k].first);
      EXPECT_LT(Distance(pieces[k].DeCasteljau(t), EvaluateSpline(s, u)), tolerance);
    }
}

void ExpectCubicAndJoined(const std::vector<RationalBezier>& pieces) {
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    EXPECT_EQ(pieces[k].Degree(), 3u);
    for (const WeightedPoint& p : pieces[k].Points()) EXPECT_EQ(p.w, 1.0);
    if (k > 0) {
      const WeightedPoint& a = pieces[k - 1].Points().back();
      const WeightedPoint& b = pieces[k].Points().front();
      EXPECT_NEAR(a.x, b.x, 1e-9);
      EXPECT_NEAR(a.y, b.y, 1e-9);
    }
  }
}

TEST(Splines, CubicGivesOnePiecePerSpan) {
  SplineData s{3, {0, 0, 0, 0, 1, 2, 2, 2, 2}, {{0, 0, 0}, {1, 2, 0}, {3, 3, 0}, {5, 1, 0}, {6, 0, 0}}, {}, false};
  auto pieces = Splines::LoadSplineData(s);
  ASSERT_EQ(pieces.size(), 2u);
  ExpectCubicAndJoined(pieces);
  ExpectTraces(s, pieces, 1e-12);
}

TEST(Splines, QuadraticIsElevatedWithItsEnds) {
  SplineData s{2, {0, 0, 0, 1, 1, 1}, {{0, 0, 0}, {2, 4, 0}, {4, 0, 0}}, {}, false};
  auto pieces = Splines::LoadSplineData(s);
  ASSERT_EQ(pieces.size(), 1u);
  ASSERT_EQ(pieces[0].Points().size(), 4u);
  EXPECT_EQ(pieces[0].Points().front(), (WeightedPoint{0, 0, 0, 1}));
  EXPECT_EQ(pieces[0].Points().back(), (WeightedPoint{4, 0, 0, 1}));
  ExpectTraces(s, pieces, 1e-12);
}

TEST(Splines, RationalQuarterCircleStaysWithinTheFitTolerance) {
  const double h = std::sqrt(0.5);
  SplineData s{2, {0, 0, 0, 1, 1, 1}, {{10, 0, 0}, {10, 10, 0}, {0, 10, 0}}, {1, h, 1}, true};
  auto pieces = Splines::LoadSplineData(s);
  ASSERT_GE(pieces.size(), 1u);
  ExpectCubicAndJoined(pieces);
  for (const RationalBezier& piece : pieces)
    for (int i = 1; i <= 10; ++i) {
      const WeightedPoint p = piece.DeCasteljau(1.0 / i);
      EXPECT_NEAR(std::hypot(p.CartesianX(), p.CartesianY()), 10.0, 0.01);
    }
}

TEST(Splines, QuinticIsReducedToJoinedCubics) {
  SplineData s{5,
               {0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1},
               {{0, 0, 0}, {1, 3, 0}, {2, -2, 0}, {3, 4, 0}, {4, -1, 0}, {5, 0, 0}},
               {},
               false};
  auto pieces = Splines::LoadSplineData(s);
  ASSERT_GE(pieces.size(), 2u);
  ExpectCubicAndJoined(pieces);
  EXPECT_EQ(pieces.front().Points().front(), (WeightedPoint{0, 0, 0, 1}));
  EXPECT_EQ(pieces.back().Points().back(), (WeightedPoint{5, 0, 0, 1}));
}

TEST(Splines, RepeatedInteriorKnotsGiveNoPiece) {
  SplineData s{3,
               {0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 2},
               {{0, 0, 0}, {1, 1, 0}, {2, 1, 0}, {3, 0, 0}, {4, 1, 0}, {5, 1, 0}, {6, 0, 0}},
               {},
               false};
  auto pieces = Splines::LoadSplineData(s);
  EXPECT_EQ(pieces.size(), 2u);
  ExpectTraces(s, pieces, 1e-12);
  EXPECT_TRUE(
      Splines::LoadSplineData(SplineData{3, {0, 0, 0, 0}, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}}, {}, false})
          .empty());
}

// Regression: these came straight from the file into the de Boor recursion and failed or never ended.
TEST(Splines, UnusableSplinesGiveNoPieces) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<Point3> four{{0, 0, 0}, {1, 1, 0}, {2, 1, 0}, {3, 0, 0}};
  const std::vector<double> knots{0, 0, 0, 0, 1, 1, 1, 1};
  struct Case {
    const char* name;
    SplineData data;
  } cases[] = {
      {"NanControlPoint", {3, knots, {{0, 0, 0}, {nan, 1, 0}, {2, 1, 0}, {3, 0, 0}}, {}, false}},
      {"ZeroWeight", {3, knots, four, {1, 0, 1, 1}, true}},
      {"NegativeWeight", {3, knots, four, {1, -2, 1, 1}, true}},
      {"WeightCountDiffers", {3, knots, four, {1, 1}, true}},
      {"DecreasingKnots", {3, {0, 0, 0, 0, 1, 0.5, 1, 1}, four, {}, false}},
      {"TooManyKnots", {3, {0, 0, 0, 0, 1, 2, 3, 3, 3, 3}, four, {}, false}},
      {"InfiniteKnot", {3, {0, 0, 0, 0, INFINITY, 1, 1, 1}, four, {}, false}},
      {"DegreeZero", {0, {0, 1, 2, 3, 4}, four, {}, false}},
      {"TooFewPoints", {3, {0, 0, 0, 1, 1, 1}, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}, {}, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(Splines::LoadSplineData(c.data).empty());
  }
}

// Regression: far from the origin rounding alone exceeds the absolute fit tolerance, and refinement recursed
// without end.
TEST(Splines, RefinementEndsFarFromTheOrigin) {
  const double far = 1e14;
  SplineData s{2, {0, 0, 0, 1, 1, 1}, {{far, 0, 0}, {far + 7, far * 0.5, 0}, {-far, far, 0}}, {1, 0.3, 2}, true};
  auto pieces = Splines::LoadSplineData(s);
  EXPECT_FALSE(pieces.empty());
  EXPECT_LE(pieces.size(), std::size_t(1) << RationalBezier::kMaxSplitDepth);
}

TEST(RationalBezier, SubCurveAndElevation) {
  RationalBezier b({{0, 0, 0, 1}, {2, 4, 0, 2}, {4, 0, 0, 1}});
  EXPECT_TRUE(b.IsRational());
  EXPECT_FALSE(RationalBezier({{0, 0, 0, 2}, {2, 2, 0, 2}}).IsRational());
  EXPECT_EQ(b.SubCurve(0, 1).Points(), b.Points());
  const RationalBezier point = b.SubCurve(0.25, 0.25);
  for (const WeightedPoint& p : point.Points()) EXPECT_EQ(p, b.DeCasteljau(0.25));

  const RationalBezier elevated = b.Elevated();
  ASSERT_EQ(elevated.Degree(), 3u);
  for (double t : {0.0, 0.3, 0.6, 1.0}) {
    const WeightedPoint p = b.DeCasteljau(t), q = elevated.DeCasteljau(t);
    EXPECT_NEAR(p.CartesianX(), q.CartesianX(), 1e-12);
    EXPECT_NEAR(p.CartesianY(), q.CartesianY(), 1e-12);
  }
  // Reducing an elevated piece gives the original back.
  RationalBezier cubic({{0, 0, 0, 1}, {1, 3, 0, 1}, {3, 3, 0, 1}, {4, 0, 0, 1}});
  RationalBezier back = cubic.Elevated();
  back.Reduce();
  ASSERT_EQ(back.Points().size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(back.Points()[i].x, cubic.Points()[i].x, 1e-9);
    EXPECT_NEAR(back.Points()[i].y, cubic.Points()[i].y, 1e-9);
  }
}

} // namespace
