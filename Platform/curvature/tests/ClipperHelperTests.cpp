#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Geometry/ClipperHelper.h"

using namespace Geometry;
using Kernel::Counted;
using Kernel::RectT;

namespace {

double Area(const CurveDbl& c) {
  const auto& n = c.Nodes();
  double a = 0;
  for (std::size_t i = 0; i < n.size(); ++i) {
    const auto& p = n[i];
    const auto& q = n[(i + 1) % n.size()];
    a += p.x * q.y - q.x * p.y;
  }
  return std::fabs(a) / 2;
}

double TotalArea(const PolyCurveDbl& p) {
  double a = 0;
  for (const auto& c : p) a += Area(*c);
  return a;
}

Counted<const PolyCurveDbl> Square(double x, double y, double size) {
  auto p = Kernel::MakeCounted<PolyCurveDbl>();
  p->AddRectangle(RectT<double>(x, y, x + size, y + size));
  return p;
}

} // namespace

// Two 10×10 squares overlapping in a 5×10 band.
TEST(ClipperHelper, FourOperations) {
  const struct {
    const char* name;
    ClipType op;
    double area;
  } cases[] = {{"intersection", ClipIntersection, 50},
               {"union", ClipUnion, 150},
               {"difference", ClipDifference, 50},
               {"xor", ClipXor, 100}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PolyCurveDbl result;
    ASSERT_TRUE(ClipperHelper::Clip(*Square(0, 0, 10), {Square(5, 0, 10)}, result, c.op, 0.001, FillEvenOdd));
    EXPECT_NEAR(TotalArea(result), c.area, 1e-6);
    for (const auto& curve : result) EXPECT_TRUE(curve->IsClosed());
  }
}

// A subject of two nested squares wound the same way: even-odd leaves a hole, non-zero fills it.
TEST(ClipperHelper, FillRules) {
  PolyCurveDbl nested;
  nested.AddRectangle(RectT<double>(0, 0, 10, 10));
  nested.AddRectangle(RectT<double>(2, 2, 8, 8));
  const std::vector<Counted<const PolyCurveDbl>> none;
  PolyCurveDbl evenOdd, nonZero;
  ASSERT_TRUE(ClipperHelper::Clip(nested, none, evenOdd, ClipUnion, 0.001, FillEvenOdd));
  ASSERT_TRUE(ClipperHelper::Clip(nested, none, nonZero, ClipUnion, 0.001, FillNonZero));
  EXPECT_EQ(evenOdd.GetCurveCount(), 2u);
  EXPECT_NEAR(TotalArea(evenOdd), 100 + 36, 1e-6); // outer and hole outlines
  EXPECT_EQ(nonZero.GetCurveCount(), 1u);
  EXPECT_NEAR(TotalArea(nonZero), 100, 1e-6);
}

TEST(ClipperHelper, CurvesAreFlattenedAtTheResolution) {
  auto circle = Kernel::MakeCounted<CurveDbl>();
  circle->AddEllipse(RectT<double>(-1, -1, 1, 1));
  PolyCurveDbl subject(circle);
  PolyCurveDbl result;
  ASSERT_TRUE(
      ClipperHelper::Clip(subject, std::vector<Counted<const PolyCurveDbl>>{}, result, ClipUnion, 0.0001, FillNonZero));
  EXPECT_NEAR(TotalArea(result), 3.14159, 1e-3);
}

TEST(ClipperHelper, EmptyResultIsStillASuccess) {
  PolyCurveDbl result;
  EXPECT_TRUE(ClipperHelper::Clip(*Square(0, 0, 1), {Square(5, 5, 1)}, result, ClipIntersection, 0.001, FillEvenOdd));
  EXPECT_EQ(result.GetCurveCount(), 0u);
}

TEST(ClipperHelper, RefusesWhatClipperCannotTake) {
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    const char* name;
    Counted<const PolyCurveDbl> subject;
    double resolution;
    int op;
    int fill;
  } cases[] = {
      {"beyond range on the grid", Square(0, 0, 1e17), 0.001, ClipUnion, FillEvenOdd},
      {"infinite coordinate", Square(inf, 0, 1), 0.001, ClipUnion, FillEvenOdd},
      {"nan coordinate", Square(std::nan(""), 0, 1), 0.001, ClipUnion, FillEvenOdd},
      {"zero resolution", Square(0, 0, 1), 0.0, ClipUnion, FillEvenOdd},
      {"negative resolution", Square(0, 0, 1), -1.0, ClipUnion, FillEvenOdd},
      {"unknown operation", Square(0, 0, 1), 0.001, 4, FillEvenOdd},
      {"unknown fill rule", Square(0, 0, 1), 0.001, ClipUnion, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PolyCurveDbl result;
    EXPECT_FALSE(ClipperHelper::Clip(*c.subject, std::vector<Counted<const PolyCurveDbl>>{Square(0, 0, 1)}, result,
                                     static_cast<ClipType>(c.op), c.resolution, static_cast<PolyFillType>(c.fill)));
    EXPECT_EQ(result.GetCurveCount(), 0u);
  }
  // A clip shape out of range fails the same way.
  PolyCurveDbl result;
  EXPECT_FALSE(ClipperHelper::Clip(*Square(0, 0, 1), {Square(0, 0, 1e30)}, result, ClipUnion, 0.001, FillEvenOdd));
}

// The cost of an operation before it runs: vertices, plus the crossings of a self-crossing star {n/k}, each pair
// of its edges crossing at most once; a limit stops the count with a figure above it.
TEST(ClipperHelper, CostCountsVerticesAndCrossingsBeforeTheOperation) {
  const auto star = [](int n, int k) {
    auto curve = Kernel::MakeCounted<CurveDbl>();
    for (int i = 0; i < n; ++i) {
      const double a = 2 * M_PI * double(i * k % n) / n;
      CurveDbl::CurveNode node;
      node.x = 100 * std::cos(a);
      node.y = 100 * std::sin(a);
      curve->AddNode(node);
    }
    curve->MakeClosed();
    return Kernel::MakeCounted<PolyCurveDbl>(curve);
  };
  const std::vector<Counted<const PolyCurveDbl>> none;
  const std::uint64_t unlimited = ~std::uint64_t(0) / 128;
  // Two squares side by side: 8 vertices, no crossing, a little counting.
  const std::uint64_t apart = ClipperHelper::Cost(*Square(0, 0, 10), {Square(20, 0, 10)}, 0.01, unlimited);
  EXPECT_GE(apart, 8u);
  EXPECT_LE(apart, 9u);
  // A pentagram: 5 crossings. A {101/50} star: every edge crosses all but its neighbours and itself.
  const std::uint64_t pentagram = ClipperHelper::Cost(*star(5, 2), none, 0.01, unlimited);
  EXPECT_GE(pentagram, 10u);
  EXPECT_LE(pentagram, 11u);
  const std::uint64_t big = ClipperHelper::Cost(*star(101, 50), none, 0.01, unlimited);
  EXPECT_GE(big, 101u + 101u * 98u / 2u);
  EXPECT_LE(big, 2 * (101u + 101u * 98u / 2u)) << "the counting itself costs a little";
  EXPECT_GT(ClipperHelper::Cost(*star(101, 50), none, 0.01, 1000), 1000u);
}
