#include <gtest/gtest.h>

#include <cmath>

#include "DbCurves.h"
#include "geometry/PolylineWrapper.h"
#include "TestShapes.h"

namespace {

namespace TestShapes = DwgImport::TestShapes;

using DwgImport::PolylineWrapper;
using DwgImport::WideArcSegment;
using DwgImport::WideLineSegment;

using TestShapes::Polyline;

void ExpectFinite(const Geometry::CurveDbl& curve) {
  ASSERT_FALSE(curve.IsEmpty());
  for (const auto& n : curve.Nodes()) {
    EXPECT_TRUE(std::isfinite(n.x));
    EXPECT_TRUE(std::isfinite(n.y));
  }
}

TEST(PolylineWrapper, WidthQuestions) {
  EXPECT_TRUE(PolylineWrapper(Polyline({{0, 0}, {1, 0}, {1, 1}})).IsThin());
  EXPECT_FALSE(PolylineWrapper(Polyline({{0, 0}, {1, 0, 0, 0, 0.5}, {1, 1}})).IsThin());
  EXPECT_FALSE(PolylineWrapper(Polyline({{0, 0}, {1, 0}}, 0.5)).IsThin());

  // Widths (1,1), (1,1), (2,1) on a closed triangle really vary.
  EXPECT_TRUE(
      PolylineWrapper(Polyline({{0, 0, 0, 1, 1}, {5, 0, 0, 1, 1}, {5, 5, 0, 2, 1}}, 0.0, true)).IsReallyVaryingWidth());
  EXPECT_FALSE(
      PolylineWrapper(Polyline({{0, 0, 0, 1, 1}, {5, 0, 0, 1, 1}, {5, 5, 0, 1, 1}}, 0.0, true)).IsReallyVaryingWidth());

  // A thin segment counts only from segment 1 on.
  EXPECT_TRUE(PolylineWrapper(Polyline({{0, 0, 0, 1, 1}, {5, 0, 0, 1, 1}, {5, 5}, {0, 5, 0, 1, 1}}, 0.0, true))
                  .HasThinSegments());
  EXPECT_FALSE(PolylineWrapper(Polyline({{0, 0}, {5, 0, 0, 1, 1}, {5, 5, 0, 1, 1}}, 0.0, true)).HasThinSegments());
  EXPECT_FALSE(PolylineWrapper(Polyline({{0, 0}, {5, 0}, {5, 5}}, 0.5, true)).HasThinSegments());

  const PolylineWrapper constant(Polyline({{0, 0, 0, 3, 4}, {5, 0, 0, 1, 2}}, 0.5));
  double w0 = 0, w1 = 0;
  constant.GetSegmentWidths(0, w0, w1);
  EXPECT_EQ(w0, 0.5);
  EXPECT_EQ(w1, 0.5);
}

TEST(PolylineWrapper, LengthsAndArcDashLength) {
  // An arc of radius 10 and length 5 with widths (2, 4): dashes run on the outer edge, (4/2/10 + 1) * 5.
  const double theta = 0.5;
  const PolylineWrapper pl(
      Polyline({{10, 0, std::tan(theta / 4), 2, 4}, {10 * std::cos(theta), 10 * std::sin(theta)}}));
  EXPECT_NEAR(pl.GetSegmentLength(0), 5.0, 1e-9);
  EXPECT_NEAR(pl.GetSegmentDashLength(0), 6.0, 1e-9);
  EXPECT_EQ(pl.GetSegmentLength(1), 0.0); // the open end is a point
  EXPECT_NEAR(pl.GetDashLength(), 6.0, 1e-9);

  const PolylineWrapper square(Polyline({{0, 0}, {3, 0}, {3, 4}}, 0.0, true));
  EXPECT_NEAR(square.GetLength(), 12.0, 1e-9);
  EXPECT_NEAR(square.GetSegmentStartDirection(1).y, 1.0, 1e-12);
  EXPECT_NEAR(PolylineWrapper(Polyline({{0, 0}})).GetSegmentStartDirection(0).x, 1.0, 0.0);
}

TEST(WideLineSegment, SubSegmentsAndPolygon) {
  const WideLineSegment seg(OdGeLineSeg2d(OdGePoint2d(0, 0), OdGePoint2d(10, 0)), 1.0, 3.0);
  const auto sub = seg.MakeSubSegment(-0.1, 0.1);
  EXPECT_NEAR(sub.GetBase().startPoint().x, -1.0, 1e-12);
  EXPECT_NEAR(sub.GetBase().endPoint().x, 1.0, 1e-12);
  EXPECT_NEAR(sub.GetStartWidth(), 0.8, 1e-12);
  EXPECT_NEAR(sub.GetEndWidth(), 1.2, 1e-12);

  const auto p = seg.GetPolygonPoints(); // right start, right end, left end, left start
  EXPECT_NEAR(p[0].y, -0.5, 1e-12);
  EXPECT_NEAR(p[1].y, -1.5, 1e-12);
  EXPECT_NEAR(p[2].y, 1.5, 1e-12);
  EXPECT_NEAR(p[3].y, 0.5, 1e-12);
  EXPECT_NEAR(seg.MakeLeftCurve()->Nodes().back().y, 1.5, 1e-12);
}

TEST(WideLineSegment, MitresBetweenLines) {
  const WideLineSegment first(OdGeLineSeg2d(OdGePoint2d(0, 0), OdGePoint2d(10, 0)), 1.0, 1.0);
  OdGePoint2d right, left;

  const WideLineSegment straightOn(OdGeLineSeg2d(OdGePoint2d(10, 0), OdGePoint2d(20, 0)), 1.0, 1.0);
  EXPECT_FALSE(first.TryMitreTo(straightOn, right, left));

  // A left turn of 90 degrees: the right corner lies outside, about 0.71 from the joint.
  const WideLineSegment up(OdGeLineSeg2d(OdGePoint2d(10, 0), OdGePoint2d(10, 10)), 1.0, 1.0);
  ASSERT_TRUE(first.TryMitreTo(up, right, left));
  EXPECT_NEAR(right.x, 10.5, 1e-12);
  EXPECT_NEAR(right.y, -0.5, 1e-12);
  EXPECT_NEAR(left.x, 9.5, 1e-12);
  EXPECT_NEAR(left.y, 0.5, 1e-12);
  ASSERT_TRUE(up.TryMitreFrom(first, right, left));
  EXPECT_NEAR(right.x, 10.5, 1e-12);

  // A spike of 170 degrees puts the corners some 5.7 widths away: refused.
  const double a = 170.0 * 3.141592653589793 / 180.0;
  const WideLineSegment back(OdGeLineSeg2d(OdGePoint2d(10, 0), OdGePoint2d(10 + 10 * std::cos(a), 10 * std::sin(a))),
                             1.0, 1.0);
  EXPECT_FALSE(first.TryMitreTo(back, right, left));

  const WideLineSegment thin(OdGeLineSeg2d(OdGePoint2d(10, 0), OdGePoint2d(10, 10)), 0.0, 1.0);
  EXPECT_FALSE(first.TryMitreTo(thin, right, left));
}

TEST(WideLineSegment, MitreOntoArcRadius) {
  // A line running into a counter-clockwise quarter circle about (10, 5) that starts at (10, 0).
  const WideLineSegment line(OdGeLineSeg2d(OdGePoint2d(0, 0), OdGePoint2d(10, 0)), 2.0, 2.0);
  const WideArcSegment arc(OdGeCircArc2d(OdGePoint2d(10, 5), 5.0, 1.5 * 3.141592653589793, 2 * 3.141592653589793), 2.0,
                           2.0);
  OdGePoint2d right, left;
  ASSERT_TRUE(line.TryMitreTo(arc, right, left));
  EXPECT_NEAR(right.x, 10.0, 1e-9);
  EXPECT_NEAR(right.y, -1.0, 1e-9);
  EXPECT_NEAR(left.y, 1.0, 1e-9);
}

TEST(WideArcSegment, BoundariesStayFinite) {
  const double pi = 3.141592653589793;
  const WideArcSegment arc(OdGeCircArc2d(OdGePoint2d(0, 0), 10.0, 0.0, pi / 2), 2.0, 4.0);
  // Left of a counter-clockwise arc is inside: offset from 9 at the start to 8 at the end.
  const auto left = arc.MakeLeftCurve();
  EXPECT_NEAR(std::hypot(left->Nodes().front().x, left->Nodes().front().y), 9.0, 1e-9);
  EXPECT_NEAR(std::hypot(left->Nodes().back().x, left->Nodes().back().y), 8.0, 1e-9);
  const auto right = arc.MakeRightCurve();
  EXPECT_NEAR(std::hypot(right->Nodes().back().x, right->Nodes().back().y), 12.0, 1e-9);
  EXPECT_NEAR(arc.GetEndTangent().x, -1.0, 1e-12);

  // Half the width beyond the radius, and an arc of radius 0, give no NaN.
  const WideArcSegment tight(OdGeCircArc2d(OdGePoint2d(0, 0), 1.0, 0.0, pi / 2), 4.0, 6.0);
  ExpectFinite(*tight.MakeLeftCurve());
  ExpectFinite(*tight.MakeRightCurve());
  const WideArcSegment point(OdGeCircArc2d(OdGePoint2d(3, 3), 0.0, 0.0, 1.0), 1.0, 1.0);
  EXPECT_EQ(point.GetStartTangent().x, 1.0);
  ExpectFinite(*point.MakeLeftCurve());
  ExpectFinite(*point.MakeRightCurve());

  const auto half = arc.MakeSubSegment(0.0, 0.5);
  EXPECT_NEAR(half.GetBase().endAng(), pi / 4, 1e-12);
  EXPECT_NEAR(half.GetEndWidth(), 3.0, 1e-12);
}

} // namespace
