#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "DbCurves.h"
#include "geometry/WidePolylineBuilder.h"
#include "TestShapes.h"

namespace {

using DwgImport::DashPattern;
using DwgImport::WidePolylineBuilder;

using DwgImport::TestShapes::Polyline;

// The x ranges of the outlines, left to right.
std::vector<std::pair<double, double>> XRanges(const Geometry::PolyCurveDbl& shape) {
  std::vector<std::pair<double, double>> out;
  for (const auto& curve : shape) {
    const auto box = curve->GetExactBBox();
    out.emplace_back(box.left, box.right);
  }
  std::sort(out.begin(), out.end());
  return out;
}

TEST(WidePolylineBuilder, NothingForNullOrThinPolylines) {
  EXPECT_FALSE(WidePolylineBuilder::Build(OdSmartPtr<OdDbPolyline>(), DashPattern(), OdGeMatrix3d()));
  EXPECT_FALSE(WidePolylineBuilder::Build(Polyline({{0, 0}, {5, 0}}), DashPattern(), OdGeMatrix3d()));
  // A single vertex with width builds no outline.
  EXPECT_FALSE(WidePolylineBuilder::Build(Polyline({{0, 0, 0, 1, 1}}), DashPattern(), OdGeMatrix3d()));
}

TEST(WidePolylineBuilder, DashesCentredOnASegment) {
  // Pattern (1, -1) on length 10: phase (fmod(10, 2) + 1) / 2 = 0.5.
  const auto shape =
      WidePolylineBuilder::Build(Polyline({{0, 0}, {10, 0}}, 1.0), DashPattern({1.0, -1.0}), OdGeMatrix3d());
  ASSERT_TRUE(shape);
  const std::vector<std::pair<double, double>> expected{{0, 0.5},   {1.5, 2.5}, {3.5, 4.5},
                                                        {5.5, 6.5}, {7.5, 8.5}, {9.5, 10}};
  const auto ranges = XRanges(*shape);
  ASSERT_EQ(ranges.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_NEAR(ranges[i].first, expected[i].first, 1e-3);
    EXPECT_NEAR(ranges[i].second, expected[i].second, 1e-3);
  }
  EXPECT_NEAR(shape->GetExactBBox().top, -0.5, 1e-3);

  // A dash-dot pattern of period 1000 on a segment of 1881 begins and ends with a dash, the leftover shared by the
  // two: a dash of (881 + 500) / 2, the gap, the dot (two output units long), the gap and the closing dash. Not
  // three dashes and two dots, which would end in dashes of 190.5, shorter than half the pattern's dash.
  const auto dotted = WidePolylineBuilder::Build(Polyline({{0, 0}, {1881, 0}}, 35.0),
                                                 DashPattern({500.0, -250.0, 0.0, -250.0}), OdGeMatrix3d());
  ASSERT_TRUE(dotted);
  const std::vector<std::pair<double, double>> dashDotDash{{0, 690.5}, {939.5, 941.5}, {1190.5, 1881}};
  const auto pieces = XRanges(*dotted);
  ASSERT_EQ(pieces.size(), dashDotDash.size());
  for (std::size_t i = 0; i < dashDotDash.size(); ++i) {
    EXPECT_NEAR(pieces[i].first, dashDotDash[i].first, 1e-3);
    EXPECT_NEAR(pieces[i].second, dashDotDash[i].second, 1e-3);
  }

  // Shorter than the pattern: solid.
  const auto solid =
      WidePolylineBuilder::Build(Polyline({{0, 0}, {1.5, 0}}, 1.0), DashPattern({1.0, -1.0}), OdGeMatrix3d());
  ASSERT_TRUE(solid);
  ASSERT_EQ(XRanges(*solid).size(), 1u);
  EXPECT_NEAR(XRanges(*solid)[0].second, 1.5, 1e-3);
}

TEST(WidePolylineBuilder, ContinuousCornersAreMitred) {
  // Three segments turning left at right angles, width 2: one outline reaching out to the mitred corners.
  const auto shape =
      WidePolylineBuilder::Build(Polyline({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 2.0), DashPattern(), OdGeMatrix3d());
  ASSERT_TRUE(shape);
  EXPECT_EQ(shape->GetCurveCount(), 1u);
  const auto box = shape->GetExactBBox();
  EXPECT_NEAR(box.left, 0.0, 1e-3);
  EXPECT_NEAR(box.right, 11.0, 1e-3);
  EXPECT_NEAR(box.top, -1.0, 1e-3);
  EXPECT_NEAR(box.bottom, 11.0, 1e-3);
  // The page matrix applies at the end.
  OdGeMatrix3d scale;
  scale[0][0] = scale[1][1] = 2.0;
  scale[0][3] = 100.0;
  const auto scaled =
      WidePolylineBuilder::Build(Polyline({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 2.0), DashPattern(), scale);
  ASSERT_TRUE(scaled);
  EXPECT_NEAR(scaled->GetExactBBox().right, 122.0, 1e-2);
}

TEST(WidePolylineBuilder, PlinegenDashesRunAcrossVertices) {
  // Total 20 with pattern (3, -1): phase (0 + 3) / 2 = 1.5, dashes 0-1.5, 2.5-5.5, ..., 18.5-20; the dash over
  // the vertex at x = 12 is split there and merged again by the union.
  auto pl = Polyline({{0, 0}, {12, 0}, {20, 0}}, 1.0);
  pl->setPlinegen(true);
  const auto shape = WidePolylineBuilder::Build(pl, DashPattern({3.0, -1.0}), OdGeMatrix3d());
  ASSERT_TRUE(shape);
  const auto ranges = XRanges(*shape);
  ASSERT_EQ(ranges.size(), 6u);
  EXPECT_NEAR(ranges.front().second, 1.5, 1e-3);
  EXPECT_NEAR(ranges.back().first, 18.5, 1e-3);
  EXPECT_TRUE(std::any_of(ranges.begin(), ranges.end(), [](auto r) {
    return std::fabs(r.first - 10.5) < 1e-3 && std::fabs(r.second - 13.5) < 1e-3;
  }));
}

// Pieces that overlap are united, each group by itself, while the allowance pays for it; a group it cannot pay for
// keeps its pieces. Dashes that touch nothing stay as they are.
TEST(WidePolylineBuilder, OverlappingPiecesAreUnitedWhileTheAllowancePays) {
  // Two segments meeting at a right angle, dashed (4, -1) on each: the dashes at the corner overlap.
  const auto corner = [] { return Polyline({{0, 0}, {10, 0}, {10, 10}}, 2.0); };
  WidePolylineBuilder::UnionAllowance plenty;
  const auto united = WidePolylineBuilder::Build(corner(), DashPattern({4.0, -1.0}), OdGeMatrix3d(), &plenty);
  ASSERT_TRUE(united);
  EXPECT_EQ(plenty.refused, 0u);
  EXPECT_GT(plenty.spent, 0u);
  WidePolylineBuilder::UnionAllowance none;
  none.units = 0;
  const auto apart = WidePolylineBuilder::Build(corner(), DashPattern({4.0, -1.0}), OdGeMatrix3d(), &none);
  ASSERT_TRUE(apart);
  EXPECT_EQ(none.refused, 1u);
  EXPECT_EQ(none.spent, 0u);
  EXPECT_EQ(apart->GetCurveCount(), united->GetCurveCount() + 1) << "the two corner dashes stay two pieces";
}

TEST(WidePolylineBuilder, ZeroWidthSegmentsAreTwoOutputUnitsWide) {
  // Segment 0 is 0.5 wide, segment 1 has no width: at a page scale of 1 it is drawn 2 wide.
  const auto shape =
      WidePolylineBuilder::Build(Polyline({{0, 0, 0, 0.5, 0.5}, {10, 0}, {20, 0}}), DashPattern(), OdGeMatrix3d());
  ASSERT_TRUE(shape);
  EXPECT_NEAR(shape->GetExactBBox().top, -1.0, 1e-3);
  EXPECT_NEAR(shape->GetExactBBox().bottom, 1.0, 1e-3);
}

TEST(WidePolylineBuilder, ArcWiderThanItsRadiusMakesNoNaN) {
  const auto shape =
      WidePolylineBuilder::Build(Polyline({{0, 0, 1.0}, {2, 0}}, 5.0), DashPattern({1.0, -0.5}), OdGeMatrix3d());
  ASSERT_TRUE(shape);
  for (const auto& curve : *shape)
    for (const auto& n : curve->Nodes()) {
      EXPECT_TRUE(std::isfinite(n.x));
      EXPECT_TRUE(std::isfinite(n.y));
    }
}

TEST(WidePolylineBuilder, TooFineAPatternIsDrawnContinuous) {
  const auto shape =
      WidePolylineBuilder::Build(Polyline({{0, 0}, {1e9, 0}}, 1.0), DashPattern({1e-3, -1e-3}), OdGeMatrix3d());
  ASSERT_TRUE(shape);
  EXPECT_EQ(shape->GetCurveCount(), 1u);
}

} // namespace
