#include <gtest/gtest.h>

#include "pipeline/ViewportClipper.h"

namespace DwgImport {
namespace {

using Point = Kernel::PointT<double>;

Geometry::PolygonType<double> Polyline(std::initializer_list<Point> points) {
  Geometry::PolygonType<double> p;
  for (Point q : points) p.AddPoint(q);
  return p;
}

Kernel::Counted<Geometry::CurveDbl> PolygonCurve(std::initializer_list<Point> points) {
  auto curve = Kernel::MakeCounted<Geometry::CurveDbl>();
  for (Point p : points) curve->AddNode({p.x, p.y, Geometry::CurveDbl::Corner, 0});
  curve->MakeClosed();
  return curve;
}

Kernel::Counted<Geometry::CurveDbl> Circle(double cx, double cy, double r) {
  auto curve = Kernel::MakeCounted<Geometry::CurveDbl>();
  curve->AddEllipse({cx - r, cy - r, cx + r, cy + r});
  return curve;
}

Kernel::Counted<PolyCurveNode> NodeOf(Kernel::Counted<Geometry::CurveDbl> curve, bool filled = false) {
  auto node = Kernel::MakeCounted<PolyCurveNode>();
  node->SetPolyCurve(Kernel::MakeCounted<Geometry::PolyCurveDbl>(std::move(curve)));
  if (filled) node->SetBrushFillDescriptor(Renderer::FillDescriptor::CreateSolid(0xFF0000FFu));
  return node;
}

Kernel::Counted<PolyCurveNode> Line(Point p, Point q) {
  auto curve = Kernel::MakeCounted<Geometry::CurveDbl>();
  curve->AddLine(p, q);
  return NodeOf(curve);
}

TEST(ViewportGeometry, SegmentCrossingTouchingAndMissing) {
  const auto square = Polyline({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
  struct Case {
    Point p, q;
    bool crosses;
  } cases[] = {
      {{-5, 5}, {5, 5}, true},   // through an edge
      {{2, 2}, {8, 8}, false},   // wholly inside
      {{20, 0}, {30, 0}, false}, // collinear with an edge but beyond it
      {{10, 5}, {20, 5}, true},  // starts on an edge
      {{5, -5}, {5, 0}, true},   // ends on an edge
      {{-5, -5}, {-1, 20}, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PolyLinesCrossLine(square, c.p, c.q), c.crosses) << c.p.x << "," << c.p.y << " " << c.q.x << "," << c.q.y;
  EXPECT_TRUE(PolyLinesCrossRect(Polyline({{-5, 5}, {5, 5}}), {0, 0, 10, 10}));
  EXPECT_FALSE(PolyLinesCrossRect(Polyline({{2, 5}, {8, 5}}), {0, 0, 10, 10}));
}

TEST(ViewportGeometry, PointInPolygon) {
  const auto ell = Polyline({{0, 0}, {100, 0}, {100, 40}, {40, 40}, {40, 100}, {0, 100}});
  EXPECT_TRUE(pnpoly(ell, {20, 20}));
  EXPECT_TRUE(pnpoly(ell, {90, 20}));
  EXPECT_FALSE(pnpoly(ell, {70, 70}));
  EXPECT_FALSE(pnpoly(ell, {120, 20}));
  EXPECT_FALSE(pnpoly({}, {0, 0}));
}

class RectangularClip : public ::testing::Test {
protected:
  Kernel::Counted<ViewportClipper> clipper =
      ViewportClipper::MakeClipper({Geometry::CurveDbl::CreateRectangle({0, 0, 100, 100}), true});
};

TEST_F(RectangularClip, InsideKeptOutsideDroppedCrossingMasked) {
  auto inside = Line({10, 10}, {90, 90});
  EXPECT_TRUE(clipper->ApplyClip(inside));
  EXPECT_EQ(inside->GetChildCount(StructureInterface::ChildListClipMasks), 0u);

  EXPECT_FALSE(clipper->ApplyClip(Line({110, 10}, {190, 90})));

  auto crossing = Line({50, 50}, {150, 50});
  EXPECT_TRUE(clipper->ApplyClip(crossing));
  ASSERT_EQ(crossing->GetChildCount(StructureInterface::ChildListClipMasks), 1u);
  auto* mask = crossing->GetChildren(StructureInterface::ChildListClipMasks)[0]->As<PolyCurveNode>();
  ASSERT_NE(mask, nullptr);
  Renderer::Pixel pixel = 0;
  ASSERT_TRUE(mask->GetBrushFillDescriptor()->GetSolidPixel(pixel));
  EXPECT_EQ(pixel, 0xFFFFFFFFu);
  EXPECT_EQ(mask->GetBoundingBox(), Kernel::RectT<double>(0, 0, 100, 100));
}

TEST_F(RectangularClip, CircleWhoseBoxStraddlesACornerButStaysOutsideIsDropped) {
  EXPECT_EQ(clipper->DetermineClipType(NodeOf(Circle(110, 110, 14))), ViewportClipper::Outside);
  EXPECT_EQ(clipper->DetermineClipType(NodeOf(Circle(105, 105, 14))), ViewportClipper::Crossing);
}

TEST_F(RectangularClip, FilledShapeAroundTheViewportIsMaskedNotDropped) {
  auto around = [] { return PolygonCurve({{-50, -50}, {150, -50}, {150, 150}, {-50, 150}}); };
  EXPECT_EQ(clipper->DetermineClipType(NodeOf(around(), true)), ViewportClipper::Crossing);
  // Only its outline would show, and that lies outside.
  EXPECT_EQ(clipper->DetermineClipType(NodeOf(around(), false)), ViewportClipper::Outside);
}

TEST(PolygonalClip, LShapedViewport) {
  auto clipper =
      ViewportClipper::MakeClipper({PolygonCurve({{0, 0}, {100, 0}, {100, 40}, {40, 40}, {40, 100}, {0, 100}}), true});
  // Inside the L, its box poking out across the inner corner.
  EXPECT_EQ(clipper->DetermineClipType(NodeOf(Circle(30, 30, 12))), ViewportClipper::Inside);
  // Outside the L, its box overlapping the L's outer corner.
  EXPECT_EQ(clipper->DetermineClipType(NodeOf(Circle(112, 50, 14))), ViewportClipper::Outside);
  EXPECT_EQ(clipper->DetermineClipType(Line({20, 20}, {70, 70})), ViewportClipper::Crossing);
  // A box inside the notch, touching nothing of the L.
  EXPECT_EQ(clipper->DetermineClipType(Line({60, 60}, {90, 90})), ViewportClipper::Outside);
  // A group is judged by its box alone: crossing boxes are masked.
  auto group = Kernel::MakeCounted<GroupNode>();
  group->AddChildBack(0, Line({20, 20}, {70, 70}));
  EXPECT_TRUE(clipper->ApplyClip(group));
  EXPECT_EQ(group->GetChildCount(StructureInterface::ChildListClipMasks), 1u);
}

TEST(CurvedClip, CircularViewport) {
  auto clipper = ViewportClipper::MakeClipper({Circle(0, 0, 50), false});
  EXPECT_EQ(clipper->DetermineClipType(Line({-10, 1}, {10, 2})), ViewportClipper::Inside);
  EXPECT_EQ(clipper->DetermineClipType(Line({100, 100}, {110, 120})), ViewportClipper::Outside);
  EXPECT_EQ(clipper->DetermineClipType(Line({0, 1}, {100, 2})), ViewportClipper::Crossing);
}

TEST(ViewportClipperChoice, EmptyBoundaryClipsNothingAway) {
  EXPECT_FALSE(ViewportClipper::MakeClipper({Kernel::MakeCounted<Geometry::CurveDbl>(), true}));
  EXPECT_FALSE(ViewportClipper::MakeClipper({nullptr, false}));
}

} // namespace
} // namespace DwgImport
