/*
 * Loads boundary loops and pattern lines from hatches built in memory and checks the curves that
 * come out. Loops are appended as polylines or edge lists and read back through the wrapper, which
 * filters them by style and closing flag and counts kept and skipped edges. The loaded loops are
 * then combined into one filled area, whose size is measured with a shoelace sum. Spline edges are
 * compared with the kit's own evaluation of the stored edge, and pattern lines are checked before
 * and after a transform.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "DbHatch.h"
#include "geometry/HatchWrapper.h"
#include "TestShapes.h"

namespace {

using DwgImport::HatchLoop;
using DwgImport::HatchPattern;
using DwgImport::HatchWrapper;

using DwgImport::TestShapes::Square;

// The default gives a pattern hatch; tests pass "SOLID" where a solid one is needed, because the
// two treat open loops differently.
OdSmartPtr<OdDbHatch> Hatch(const char* pattern = "ANSI31") {
  OdSmartPtr<OdDbHatch> h = OdDbHatch::createObject();
  h->setPattern(OdDbHatch::kPreDefined, OdString(pattern));
  return h;
}

double Area(const Geometry::PolyCurveDbl& shape) {
  // Signed shoelace over the flattened curves; the clip output is polygonal.
  double total = 0.0;
  for (const auto& curve : shape) {
    const auto pts = curve->ExpandAdaptive(1e-4);
    double a = 0.0;
    for (std::size_t i = 0; i < pts.size(); ++i) {
      const auto& p = pts[i];
      // The modulo closes the outline. If the last point already repeats the first, the extra term
      // is zero.
      const auto& q = pts[(i + 1) % pts.size()];
      a += p.x * q.y - q.x * p.y;
    }
    total += a / 2;
  }
  // The sign is dropped only after summing, so holes wound against their outer curve are
  // subtracted and the overall orientation does not matter.
  return std::fabs(total);
}

TEST(HatchPattern, DotsBecomeShortLines) {
  HatchPattern pattern;
  pattern.startPoints.append(OdGePoint2d(1, 1));
  pattern.endPoints.append(OdGePoint2d(3, 1));
  pattern.startPoints.append(OdGePoint2d(5, 5));
  pattern.endPoints.append(OdGePoint2d(5, 5));
  pattern.startPoints.append(OdGePoint2d(7, 7)); // no end: not a dash
  OdGeMatrix3d m;
  m[0][0] = m[1][1] = 10.0;
  m[0][3] = 1.0;
  const auto lines = pattern.Transformed(m);
  ASSERT_EQ(lines->GetCurveCount(), 2u);
  const auto& dot = lines->GetCurve(1)->Nodes();
  // The dot at (5, 5) maps to (51, 50). Its end lies 0.001 further in x and y on the page, so the
  // added length is not scaled by the matrix's factor of 10.
  EXPECT_NEAR(dot.front().x, 51.0, 1e-12);
  EXPECT_NEAR(dot.back().x, 51.001, 1e-12);
  EXPECT_NEAR(dot.back().y, 50.001, 1e-12);
  EXPECT_NEAR(lines->GetCurve(0)->Nodes().back().x, 31.0, 1e-12);
}

TEST(HatchWrapper, StylesChooseLoops) {
  struct Case {
    OdDbHatch::HatchStyle style;
    std::size_t loops;
  };
  // The three nested squares are flagged external, outermost and neither, and the styles keep 3, 2
  // and 1 of them. A style value outside the three named ones loads no loop at all.
  for (const Case c : {Case{OdDbHatch::kNormal, 3}, Case{OdDbHatch::kOuter, 2}, Case{OdDbHatch::kIgnore, 1},
                       Case{static_cast<OdDbHatch::HatchStyle>(3), 0}}) {
    auto h = Hatch();
    h->appendLoop(HatchWrapper::kPolylineLoop | HatchWrapper::kExternalLoop, Square(4), OdGeDoubleArray());
    h->appendLoop(HatchWrapper::kPolylineLoop | HatchWrapper::kOutermostLoop, Square(3), OdGeDoubleArray());
    h->appendLoop(HatchWrapper::kPolylineLoop, Square(2), OdGeDoubleArray());
    h->setHatchStyle(c.style);
    EXPECT_EQ(HatchWrapper(h).LoadOcsHatchLoops().size(), c.loops) << c.style;
  }
}

// The distance from p to the nearest point of the flattened curve.
double DistanceToCurve(const std::vector<Kernel::PointT<double>>& polyline, const OdGePoint2d& p) {
  // Returned unchanged when the polyline has fewer than two points, so an empty boundary fails the
  // tolerance check instead of passing it.
  double best = 1e300;
  for (std::size_t i = 0; i + 1 < polyline.size(); ++i) {
    const auto& a = polyline[i];
    const auto& b = polyline[i + 1];
    const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
    // A zero-length segment would divide by zero, so t = 0 measures to its start point instead.
    double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0.0;
    // Keeps the nearest point on the segment; without it the distance would be to the infinite
    // line through a and b.
    t = std::clamp(t, 0.0, 1.0);
    best = std::min(best, std::hypot(a.x + t * dx - p.x, a.y + t * dy - p.y));
  }
  return best;
}

// A spline edge bounds the fill along the curve its own knots, weights and fit points define, the same curve the
// kit evaluates: knots that do not start at 0, rational and periodic edges, and edges given by fit points alone.
TEST(HatchWrapper, SplineEdgesFollowTheirOwnCurve) {
  struct Case {
    const char* name;
    OdGeNurbCurve2d* edge;
    double tolerance;
    std::vector<OdGePoint2d> through; // points the boundary must pass through
  };
  const auto points = [](std::initializer_list<OdGePoint2d> list) { return OdGePoint2dArray(list); };
  const auto knots = [](std::initializer_list<double> list) { return OdGeKnotVector(OdGeDoubleArray(list)); };
  // The cosine of 45 degrees. As the weight of the corner point (10, 10) it makes the quadratic an
  // exact quarter circle of radius 10, whose middle is (10w, 10w), the point listed in that case.
  const double w = std::sqrt(0.5);
  auto* fitted = new OdGeNurbCurve2d();
  fitted->setFitData(points({{0, 0}, {10, 8}, {25, -4}, {40, 3}}), OdGeVector2d(), OdGeVector2d());
  const Case cases[] = {
      {"knots from 2.8 to 59.6",
       new OdGeNurbCurve2d(3, knots({2.8, 2.8, 2.8, 2.8, 11.0, 37.5, 59.6, 59.6, 59.6, 59.6}),
                           points({{0, 0}, {5, 20}, {15, -10}, {25, 25}, {35, -5}, {40, 0}})),
       1e-6,
       {}},
      {"rational quarter circle",
       new OdGeNurbCurve2d(2, knots({0, 0, 0, 1, 1, 1}), points({{10, 0}, {10, 10}, {0, 10}}),
                           OdGeDoubleArray({1.0, w, 1.0})),
       2e-4 * 10, // rational pieces are replaced by plain cubics within the spline conversion's tolerance
       {{10 * w, 10 * w}}},
      {"periodic",
       new OdGeNurbCurve2d(3, knots({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}),
                           points({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}, {10, 0}, {10, 10}}), OdGeDoubleArray(),
                           true),
       1e-6,
       {}},
      {"periodic, one knot per control point and the period",
       new OdGeNurbCurve2d(3, knots({0, 1, 2.5, 3, 4}), points({{0, 0}, {10, 0}, {10, 10}, {0, 10}}), OdGeDoubleArray(),
                           true),
       1e-6,
       {}},
      {"fit points only", fitted, 1e-6, {{0, 0}, {10, 8}, {25, -4}, {40, 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto h = Hatch("SOLID");
    OdDbHatch::EdgeArray edges;
    edges.append(c.edge);
    // A straight segment from the spline's end back to its start completes the loop.
    edges.append(new OdGeLineSeg2d(c.edge->endPoint(), c.edge->startPoint()));
    h->appendLoop(0, edges);
    const auto loops = HatchWrapper(h).LoadOcsHatchLoops();
    ASSERT_EQ(loops.size(), 1u);
    ASSERT_FALSE(loops[0]->curve->IsEmpty());
    // Flattened ten times finer than the tightest tolerance of 1e-6, so that the flattening error
    // does not decide the result.
    const auto boundary = loops[0]->curve->ExpandAdaptive(1e-7);
    OdDbHatch::EdgeArray stored;
    h->getLoopAt(0, stored);
    // The reference is the edge as the hatch holds it, not the one passed in. An edge given by fit
    // points alone must have control points by now, or the knot lookup below has no range to read.
    const auto& spline = static_cast<const OdGeNurbCurve2d&>(*stored[0]);
    ASSERT_GT(spline.numControlPoints(), 0);
    const OdGeKnotVector& k = spline.knots();
    // The valid parameter range of a B-spline runs from knot[degree] to knot[control point count].
    // In the first case that is knot 3 to knot 6, 2.8 to 59.6.
    const double a = k[spline.degree()], b = k[spline.numControlPoints()];
    double worst = 0.0;
    // Takes 201 samples, both ends included. The distance is measured from the spline to the
    // boundary only, because the boundary also holds the closing segment, which is not on the
    // spline.
    for (int i = 0; i <= 200; ++i)
      worst = std::max(worst, DistanceToCurve(boundary, spline.evalPoint(a + (b - a) * i / 200)));
    EXPECT_LT(worst, c.tolerance);
    for (const OdGePoint2d& p : c.through) EXPECT_LT(DistanceToCurve(boundary, p), c.tolerance) << p.x << "," << p.y;
  }
}

TEST(HatchWrapper, EdgeAndPolylineLoops) {
  auto h = Hatch();
  OdDbHatch::EdgeArray edges;
  edges.append(new OdGeLineSeg2d(OdGePoint2d(0, 0), OdGePoint2d(4, 0)));
  edges.append(new OdGeLineSeg2d(OdGePoint2d(4, 0), OdGePoint2d(4, 0))); // degenerate
  edges.append(new OdGeLineSeg2d(OdGePoint2d(4, 0), OdGePoint2d(4, 3)));
  // The half circle around (2, 3) runs from (4, 3) to (0, 3), so the edges stop 3 short of the
  // start at (0, 0). The loop is still expected to be closed.
  edges.append(new OdGeCircArc2d(OdGePoint2d(2, 3), 2.0, 0.0, 3.141592653589793));
  h->appendLoop(0, edges);
  OdDbHatch::EdgeArray open;
  open.append(new OdGeLineSeg2d(OdGePoint2d(0, 0), OdGePoint2d(1, 1)));
  h->appendLoop(HatchWrapper::kNotClosedLoop, open);
  h->appendLoop(HatchWrapper::kPolylineLoop, OdGePoint2dArray(), OdGeDoubleArray());
  h->appendLoop(0, OdDbHatch::EdgeArray());

  const auto loops = HatchWrapper(h).LoadOcsHatchLoops();
  ASSERT_EQ(loops.size(), 4u);
  EXPECT_EQ(loops[0]->keptEdgeCount, 3u);
  EXPECT_EQ(loops[0]->skippedEdgeCount, 1u);
  EXPECT_TRUE(loops[0]->curve->IsClosed());
  EXPECT_FALSE(loops[1]->curve->IsClosed()); // a pattern hatch keeps open loops open
  // A polyline loop without points counts as one skipped edge, while an empty edge list counts as
  // neither kept nor skipped.
  EXPECT_TRUE(loops[2]->curve->IsEmpty());
  EXPECT_EQ(loops[2]->keptEdgeCount, 0u);
  EXPECT_EQ(loops[2]->skippedEdgeCount, 1u);
  EXPECT_EQ(loops[3]->keptEdgeCount + loops[3]->skippedEdgeCount, 0u);

  auto solid = Hatch("SOLID");
  solid->appendLoop(HatchWrapper::kNotClosedLoop | HatchWrapper::kPolylineLoop, Square(1), OdGeDoubleArray());
  solid->appendLoop(HatchWrapper::kPolylineLoop, Square(1), OdGeDoubleArray());
  const auto solidLoops = HatchWrapper(solid).LoadOcsHatchLoops();
  // A solid hatch drops the loop flagged as not closed, although its points are the same square,
  // and keeps the other.
  ASSERT_EQ(solidLoops.size(), 1u);
  EXPECT_TRUE(solidLoops[0]->curve->IsClosed());
  EXPECT_FALSE(HatchWrapper(solid).IsPattern());
}

TEST(HatchWrapper, FilledAreaAlternatesAndCutsTextBoxes) {
  // Takes pairs of half side length and type bits. The result is null when there is no area to
  // fill, so the tests check it before use.
  auto loopsOf = [](std::initializer_list<std::pair<double, std::uint32_t>> squares) {
    auto h = Hatch();
    for (auto [half, type] : squares)
      h->appendLoop(type | HatchWrapper::kPolylineLoop, Square(half), OdGeDoubleArray());
    return HatchWrapper::CreateFilledHatchBoundary(HatchWrapper(h).LoadOcsHatchLoops());
  };
  const auto ring = loopsOf({{4, 1}, {2, 0}});
  ASSERT_TRUE(ring);
  // Squares of half side 4 and 2 have areas 64 and 16; the inner one is cut out, which leaves 48.
  EXPECT_NEAR(Area(*ring), 64 - 16, 0.05);
  const auto centre = loopsOf({{4, 1}, {2, 0}, {1, 0}});
  ASSERT_TRUE(centre);
  // Three nested squares alternate between filled, empty and filled, so all three outlines remain.
  EXPECT_EQ(centre->GetCurveCount(), 3u);
  const auto text = loopsOf({{4, 1}, {1, HatchWrapper::kTextBoxLoop}});
  ASSERT_TRUE(text);
  EXPECT_EQ(text->GetCurveCount(), 2u);
  // A text box only cuts from an area, so alone it gives no boundary, just like an empty list.
  EXPECT_FALSE(loopsOf({{1, HatchWrapper::kTextBoxLoop}}));
  EXPECT_FALSE(loopsOf({}));
}

TEST(HatchWrapper, PatternLinesFromTheKit) {
  auto h = Hatch("USER");
  h->appendLoop(HatchWrapper::kPolylineLoop | HatchWrapper::kExternalLoop, Square(5), OdGeDoubleArray());
  OdHatchPattern lines;
  OdHatchPatternLine line;
  // Steps the line by 1 across a square with sides of 10. The check for more than 5 curves leaves
  // room for how lines on the border are counted.
  line.m_PatternOffset = OdGeVector2d(0, 1);
  lines.append(line);
  h->setPatternLines(lines);
  const HatchWrapper wrapper(h);
  const auto ocs = wrapper.LoadOcsHatchPatternLines();
  ASSERT_GT(ocs->GetCurveCount(), 5u);
  OdGeMatrix3d shift;
  shift[0][3] = 100.0;
  const auto page = wrapper.LoadHatchPatternLines(shift);
  ASSERT_EQ(page->GetCurveCount(), ocs->GetCurveCount());
  // The transform may only move the lines: the count stays the same and the first node shifts by
  // 100 in x.
  EXPECT_NEAR(page->GetCurve(0)->Nodes().front().x, ocs->GetCurve(0)->Nodes().front().x + 100.0, 1e-9);
  HatchPattern pattern;
  pattern.Load(h);
  EXPECT_EQ(pattern.startPoints.length(), ocs->GetCurveCount());
}

} // namespace
