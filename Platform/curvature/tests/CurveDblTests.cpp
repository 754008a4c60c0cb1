/*
 * Pins down how curves are built from lines, arcs and ellipses, and how a set of curves owns and
 * orders them. Tests build a small shape whose node count, extent or length is known by hand, then
 * read it back through Nodes() or a measuring call. A cubic adds two Control nodes and an end
 * node, so k joined cubics make 1 + 3k nodes. The PolyCurveDbl tests cover copying, refused nulls
 * and lookup.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <vector>

#include "Geometry/PolyCurveDbl.h"

using Geometry::CurveDbl;
using Kernel::PointT;
using Kernel::RectT;

namespace {

int CountKind(const CurveDbl& c, int kind) {
  int n = 0;
  for (const auto& node : c.Nodes()) n += node.kind == kind;
  return n;
}

} // namespace

TEST(CurveDbl, ArcPieceCountDependsOnSweepOnly) {
  const struct {
    double sweep;
    int pieces;
  } cases[] = {{std::numbers::pi / 2, 1}, {std::numbers::pi, 2}, {1.5 * std::numbers::pi, 3}, {-0.3, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sweep);
    for (double radius : {0.001, 1.0, 5000.0}) {
      CurveDbl curve;
      // Adding 0.2 and taking it away again can leave the sweep a rounding error above a quarter
      // turn, which must not cost an extra piece. A sweep of 1.5 pi gives 3 pieces: 10 nodes, 6 of
      // them Control.
      curve.AddArcAsCurves(0.2, 0.2 + c.sweep, {1, 2}, {radius, radius});
      EXPECT_EQ(curve.GetNodeCount(), std::size_t(1 + 3 * c.pieces));
      EXPECT_EQ(CountKind(curve, CurveDbl::Control), 2 * c.pieces);
    }
  }
}

TEST(CurveDbl, ArcEndsOnTheCircleAndStaysNearIt) {
  CurveDbl curve;
  curve.AddArcAsCurves(0, std::numbers::pi, {0, 0}, {10, 10});
  const auto& n = curve.Nodes();
  EXPECT_NEAR(n.front().x, 10, 1e-12);
  EXPECT_NEAR(n.back().x, -10, 1e-12);
  EXPECT_NEAR(n.back().y, 0, 1e-12);
  // Two errors add up: the cubics stray from the circle by roughly 0.003 at radius 10 with the
  // usual handle length, and flattening adds its own, so 0.01 leaves room for both.
  for (const auto& p : curve.ExpandAdaptive(1e-4)) EXPECT_NEAR(std::hypot(p.x, p.y), 10, 0.01);
}

TEST(CurveDbl, AddNodeNeverMergesCoincidentNodes) {
  CurveDbl curve;
  CurveDbl::CurveNode node;
  node.x = 3;
  node.y = 4;
  curve.AddNode(node, false, true);
  curve.AddNode(node, false, true);
  EXPECT_EQ(curve.GetNodeCount(), 2u);
}

TEST(CurveDbl, EllipseIsClosedWithExactBounds) {
  CurveDbl curve;
  curve.AddEllipse(RectT<double>(-2, 1, 2, -1));
  EXPECT_TRUE(curve.IsClosed());
  EXPECT_EQ(curve.GetNodeCount(), 13u);
  const RectT<double> box = curve.GetExactBBox();
  EXPECT_NEAR(box.left, -2, 1e-9);
  EXPECT_NEAR(box.right, 2, 1e-9);
  EXPECT_NEAR(box.top, -1, 1e-9);
  EXPECT_NEAR(box.bottom, 1, 1e-9);
  EXPECT_NEAR(curve.GetLength(), 9.6884482205, 5e-3); // true perimeter; the cubics are close to it
}

TEST(CurveDbl, BBoxOfEmptyCurveIsTheEmptyValue) {
  EXPECT_EQ(CurveDbl().GetExactBBox(), Kernel::EmptyRectDbl());
  EXPECT_EQ(Geometry::PolyCurveDbl().GetExactBBox(), Kernel::EmptyRectDbl());
}

TEST(CurveDbl, ReverseSwapsControlIndicesAndKeepsPieceKinds) {
  // A line to (10, 0) then a quarter-turn cubic to (15, 5).
  CurveDbl curve;
  curve.AddLine({0, 0}, {10, 0});
  // The arc starts at (10, 0), where the line ends, so the two share that node: 2 + 3 gives the 5
  // nodes asserted below.
  curve.AddArcAsCurves(std::numbers::pi, std::numbers::pi / 2, {15, 0}, {5, 5});
  const CurveDbl original = curve;
  curve.Reverse();
  const auto& n = curve.Nodes();
  ASSERT_EQ(n.size(), 5u);
  EXPECT_NEAR(n[0].x, 15, 1e-12);
  EXPECT_EQ(n[1].kind, CurveDbl::Control);
  EXPECT_EQ(n[1].ctrl, 1);
  EXPECT_EQ(n[2].ctrl, 2);
  // A kind describes the piece arriving at its node, so it cannot simply travel with its point:
  // (10, 0) was a Corner and becomes OnCurve.
  EXPECT_EQ(n[3].kind, CurveDbl::OnCurve); // ends the cubic
  EXPECT_EQ(n[4].kind, CurveDbl::Corner);  // reached by the straight piece
  EXPECT_NEAR(curve.GetLength(), original.GetLength(), 1e-9);
  curve.Reverse();
  for (std::size_t i = 0; i < n.size(); ++i) {
    // Exact comparison: two reversals must bring back the same doubles, so coordinates may be
    // moved but not recomputed.
    EXPECT_EQ(curve.Nodes()[i].x, original.Nodes()[i].x);
    EXPECT_EQ(curve.Nodes()[i].ctrl, original.Nodes()[i].ctrl);
  }
}

TEST(CurveDbl, IsRectangle) {
  EXPECT_TRUE(CurveDbl::CreateRectangle(RectT<double>(0, 0, 5, 3))->IsRectangle(1e-6));
  CurveDbl repeated; // closing point repeated and a doubled corner
  for (PointT<double> p : {PointT<double>{0, 0}, {5, 0}, {5, 0}, {5, 3}, {0, 3}, {0, 0}}) {
    CurveDbl::CurveNode node;
    node.x = p.x;
    node.y = p.y;
    repeated.AddNode(node);
  }
  EXPECT_TRUE(repeated.IsRectangle(1e-6));
  CurveDbl skewed;
  // The four corners close up like a rectangle's; only the 0.1 rise along the first side rules it
  // out.
  skewed.AddLine({0, 0}, {5, 0.1});
  skewed.AddLine({5, 0.1}, {5, 3});
  skewed.AddLine({5, 3}, {0, 3});
  EXPECT_FALSE(skewed.IsRectangle(1e-6));
  CurveDbl ellipse;
  ellipse.AddEllipse(RectT<double>(0, 0, 4, 4));
  EXPECT_FALSE(ellipse.IsRectangle(1e-6));
}

TEST(CurveDbl, LengthCountsClosingPiece) {
  auto rect = CurveDbl::CreateRectangle(RectT<double>(0, 0, 2, 1));
  EXPECT_DOUBLE_EQ(rect->GetLength(), 6.0);
}

TEST(CurveDbl, FlatteningOfHugeTinyToleranceIsBounded) {
  CurveDbl curve;
  curve.AddArcAsCurves(0, std::numbers::pi, {0, 0}, {1e12, 1e12});
  // Near 1e12 neighbouring doubles lie about 1e-4 apart, so splitting may never meet a tolerance
  // of 1e-12. The limit is 65536 segments for each of the two cubics plus the start point: 131073.
  EXPECT_LE(curve.ExpandAdaptive(1e-12).size(), 2u * (1u << 16) + 1u);
}

TEST(PolyCurveDbl, CloneIsDeepAndNullCurvesAreRefused) {
  Geometry::PolyCurveDbl poly;
  poly.AddCurve(nullptr);
  poly.AddLine({0, 0}, {1, 1});
  EXPECT_EQ(poly.GetCurveCount(), 1u);
  auto copy = poly.Clone();
  copy->Transform(Raster::AffineTransform::Params::Translation(5, 0));
  EXPECT_EQ(poly.GetCurve(0)->Nodes()[0].x, 0);
  EXPECT_EQ(copy->GetCurve(0)->Nodes()[0].x, 5);
}

// The first curve is held differently from the rest: order, count and lookup must not change as a set grows
// past one curve, and a null refused after that leaves it as it was.
TEST(PolyCurveDbl, CurvesKeepTheirOrderAsTheSetGrows) {
  Geometry::PolyCurveDbl poly;
  EXPECT_TRUE(poly.IsEmpty());
  EXPECT_EQ(poly.begin(), poly.end());
  EXPECT_THROW(poly.GetCurve(0), std::out_of_range);
  std::vector<const Geometry::CurveDbl*> added;
  for (int i = 0; i < 5; ++i) {
    poly.AddLine({double(i), 0}, {double(i), 1});
    // Raw pointers record identity, so the comparison below fails if growth replaces a curve
    // object by a copy.
    added.push_back(poly.GetCurve(poly.GetCurveCount() - 1).Get());
    poly.AddCurve(nullptr);
    ASSERT_EQ(poly.GetCurveCount(), added.size());
    EXPECT_FALSE(poly.IsEmpty());
    std::vector<const Geometry::CurveDbl*> seen;
    for (const auto& c : poly.Curves()) seen.push_back(c.Get());
    EXPECT_EQ(seen, added);
    for (std::size_t k = 0; k < added.size(); ++k) EXPECT_EQ(poly.GetCurve(k)->Nodes()[0].x, double(k));
    EXPECT_THROW(poly.GetCurve(added.size()), std::out_of_range);
  }
}
