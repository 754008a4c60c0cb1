/*
 * Feeds small hand-made shapes to the curve builder and checks the nodes it produces: how many
 * there are, of which kind, where they lie and whether the curve is closed. Round shapes are
 * judged by their distance from the circle or ellipse, straight ones by node counts, which show
 * where neighbouring pieces were joined. Most expected positions follow from the input by simple
 * arithmetic. Successive calls on one builder extend the same curve, so the order of calls is part
 * of what the joining tests check.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "DbCurves.h"
#include "DbEntities.h"
#include "geometry/CurveBuilder.h"
#include "geometry/PolyCurveBuilder.h"

namespace {

using DwgImport::CurveBuilder;
using Node = Geometry::CurveDbl::CurveNode;
constexpr double kPi = 3.141592653589793;

// The nodes keep their order, so front and back are the ends of the curve.
std::vector<Node> OnCurveNodes(const CurveBuilder& b) {
  std::vector<Node> out;
  for (const Node& n : b.GetCurve()->Nodes())
    if (n.kind != Geometry::CurveDbl::Control) out.push_back(n);
  return out;
}

// Every on-curve node, and every point of the flattened cubic pieces within the approximation error of one
// cubic per quarter turn, lies on the circle.
void ExpectOnCircle(const CurveBuilder& b, double cx, double cy, double r) {
  for (const Node& n : OnCurveNodes(b)) EXPECT_NEAR(std::hypot(n.x - cx, n.y - cy), r, 1e-9 * r);
  // A cubic over a quarter turn strays from its circle by at most about 2.7e-4 of the radius, just
  // inside the 3e-4 allowed. The nodes themselves carry no such error, hence their much tighter
  // bound.
  for (const auto& p : b.GetCurve()->ExpandAdaptive(1e-3 * r)) EXPECT_NEAR(std::hypot(p.x - cx, p.y - cy), r, 3e-4 * r);
}

void ExpectPoint(const Node& n, double x, double y) {
  EXPECT_NEAR(n.x, x, 1e-9);
  EXPECT_NEAR(n.y, y, 1e-9);
}

TEST(CurveBuilder, EllipticalArcsOfAnySweep) {
  // The list covers less than a turn, exactly one, more than one and a clockwise sweep. The ends
  // are checked as well because the circle test alone would accept a wrong sweep.
  for (double sweep : {0.5 * kPi, kPi, 1.5 * kPi, 2 * kPi, 3 * kPi, -1.5 * kPi}) {
    SCOPED_TRACE(sweep);
    CurveBuilder b;
    b.AddEllipticalArc(0.25, 0.25 + sweep, {1, 2}, {3, 3}, false);
    ExpectOnCircle(b, 1, 2, 3);
    const auto nodes = OnCurveNodes(b);
    ExpectPoint(nodes.front(), 1 + 3 * std::cos(0.25), 2 + 3 * std::sin(0.25));
    ExpectPoint(nodes.back(), 1 + 3 * std::cos(0.25 + sweep), 2 + 3 * std::sin(0.25 + sweep));
  }
  // A sweep read from a file cannot make the builder cut an astronomical number of pieces.
  CurveBuilder huge;
  huge.AddEllipticalArc(0, 1e300, {1, 1}, false);
  // At three nodes a piece this allows at most 666 pieces, or about 166 turns when cut by
  // quarters.
  EXPECT_LT(huge.GetCurve()->GetNodeCount(), 2000u);
  CurveBuilder notANumber;
  notANumber.AddEllipticalArc(0, NAN, {1, 1}, false);
  // Comparisons with NaN are false, so a plain upper limit on the sweep need not stop it; not even
  // a start node may be added.
  EXPECT_TRUE(notANumber.GetCurve()->IsEmpty());
}

TEST(CurveBuilder, ArcEntityEndingBelowItsStartRunsThroughZero) {
  OdSmartPtr<OdDbArc> arc = OdDbArc::createObject();
  arc->setCenter(OdGePoint3d(10, 20, 0));
  arc->setRadius(5);
  // The raw sweep from 270 to 90 degrees is -180; a full turn added makes it +180.
  arc->setStartAngle(1.5 * kPi);
  arc->setEndAngle(0.5 * kPi);
  CurveBuilder b;
  b.AddCurve(OdSmartPtr<OdDbEntity>(arc), OdGeMatrix3d::kIdentity);
  ExpectOnCircle(b, 10, 20, 5);
  const auto nodes = OnCurveNodes(b);
  ExpectPoint(nodes.front(), 10, 15);
  ExpectPoint(nodes.back(), 10, 25);
  // Counter-clockwise through angle 0: the arc reaches x = 15.
  double maxX = -1e9;
  // The two ends would be the same for a clockwise arc, which reaches x = 5 instead. The half turn
  // is cut into quarters, so one node falls exactly on angle 0.
  for (const Node& n : nodes) maxX = std::max(maxX, n.x);
  EXPECT_NEAR(maxX, 15, 1e-9);
}

TEST(CurveBuilder, PointBecomesAShortDiagonal) {
  OdSmartPtr<OdDbPoint> point = OdDbPoint::createObject();
  point->setPosition(OdGePoint3d(1, 2, 3));
  OdGeMatrix3d m = OdGeMatrix3d::scaling(10.0);
  CurveBuilder b;
  b.AddCurve(OdSmartPtr<OdDbEntity>(point), m);
  ASSERT_EQ(b.GetCurve()->GetNodeCount(), 2u);
  ExpectPoint(b.GetCurve()->Nodes()[0], 10, 20);
  // The offset of 0.001 is added after the matrix: added before, the scale of 10 would have made
  // it 0.01.
  ExpectPoint(b.GetCurve()->Nodes()[1], 10.001, 20.001);
}

OdGePoint2dArray Points(std::initializer_list<OdGePoint2d> list) {
  OdGePoint2dArray a;
  for (const auto& p : list) a.append(p);
  return a;
}
OdGeDoubleArray Doubles(std::initializer_list<double> list) {
  OdGeDoubleArray a;
  for (double v : list) a.append(v);
  return a;
}

TEST(CurveBuilder, BulgePolylines) {
  struct Case {
    const char* name;
    OdGePoint2dArray points;
    OdGeDoubleArray bulges;
    bool closed;
    // The closing node is counted too: the closed triangle gives 4, its three corners and the
    // return to the first. The case that ends at 5e-7 also gives 4, because its last point already
    // stands for that return.
    std::size_t nodes;
  } cases[] = {
      {"NeighboursWithin1e-10AddNothing", Points({{0, 0}, {1e-11, 0}, {1, 0}}), {}, false, 2},
      {"LastWithin1e-6OfFirstGetsNoClosingPiece", Points({{0, 0}, {1, 0}, {1, 1}, {5e-7, 0}}), {}, true, 4},
      {"EmptyBulgesCloseStraight", Points({{0, 0}, {1, 0}, {1, 1}}), {}, true, 4},
      // Regression: these raised the kit's index error and lost the whole drawing.
      {"EmptyPointList", Points({}), Doubles({1}), true, 0},
      {"ShortBulgeListReadsZero", Points({{0, 0}, {1, 0}, {1, 1}}), Doubles({0}), false, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CurveBuilder b;
    b.AddCurve(c.points, c.bulges, c.closed);
    EXPECT_EQ(b.GetCurve()->GetNodeCount(), c.nodes);
    // An empty curve stays open even when closing was asked for.
    EXPECT_EQ(b.GetCurve()->IsClosed(), c.closed && c.nodes > 0);
    for (const Node& n : b.GetCurve()->Nodes()) EXPECT_EQ(n.kind, Geometry::CurveDbl::Corner);
  }

  // Bulge 1 is a half circle, counter-clockwise; -1 clockwise.
  for (double bulge : {1.0, -1.0, 0.4142135623730951}) {
    SCOPED_TRACE(bulge);
    CurveBuilder b;
    b.AddCurve(Points({{0, 0}, {2, 0}}), Doubles({bulge, 0}), false);
    const double included = 4 * std::atan(std::fabs(bulge));
    // Half the chord is 1. Bulge 0.4142 has an included angle of 90 degrees, so r is 1.414 and the
    // centre lies 1 above the chord; for bulge 1 the centre is on the chord and r is 1.
    const double r = 1.0 / std::sin(included / 2);
    const double cy = (bulge > 0 ? 1 : -1) * std::cos(included / 2) * r;
    ExpectOnCircle(b, 1, cy, r);
    ExpectPoint(OnCurveNodes(b).front(), 0, 0);
    ExpectPoint(OnCurveNodes(b).back(), 2, 0);
    // Going from left to right, a counter-clockwise arc runs below its chord and a clockwise one
    // above.
    for (const Node& n : OnCurveNodes(b)) EXPECT_TRUE(bulge > 0 ? n.y <= 1e-9 : n.y >= -1e-9);
  }
}

TEST(CurveBuilder, LineSegmentsJoinOnlyCorners) {
  CurveBuilder b;
  // The gap of 5e-7 counts as touching, so the second line reuses the node at (1, 0) and adds only
  // its end.
  b.AddCurve(OdGeLineSeg2d({0, 0}, {1, 0})).AddCurve(OdGeLineSeg2d({1, 5e-7}, {1, 1}));
  EXPECT_EQ(b.GetCurve()->GetNodeCount(), 3u);
  b.AddEllipticalArc(0, kPi / 2, {1, 2}, {1, 1}, false);
  const std::size_t before = b.GetCurve()->GetNodeCount();
  b.AddCurve(OdGeLineSeg2d({1, 3}, {0, 3})); // the arc ends in an on-curve node at (1, 3)
  // The line starts exactly where the arc ends, yet it adds both of its nodes, because the last
  // node is not a corner.
  EXPECT_EQ(b.GetCurve()->GetNodeCount(), before + 2);
}

TEST(CurveBuilder, KitEllipticalArcJoinsOrStarts) {
  const OdGeEllipArc2d arc({0, 0}, {0, 1}, {-1, 0}, 4, 2, 0, kPi);
  CurveBuilder alone;
  alone.AddCurve(arc);
  // The major axis points up with radius 4, so parameter 0 is (0, 4) and half a turn later is (0,
  // -4).
  ExpectPoint(OnCurveNodes(alone).front(), 0, 4);
  ExpectPoint(OnCurveNodes(alone).back(), 0, -4);
  for (const Node& n : OnCurveNodes(alone)) EXPECT_NEAR(n.x * n.x / 4 + n.y * n.y / 16, 1.0, 1e-9);

  CurveBuilder joined;
  joined.AddCurve(OdGeLineSeg2d({5, 4}, {0, 4})).AddCurve(arc);
  // The line brings 2 nodes and ends in a corner at (0, 4), where the arc's first node is not
  // added again.
  EXPECT_EQ(joined.GetCurve()->GetNodeCount(), 2 + alone.GetCurve()->GetNodeCount() - 1);

  // Clockwise: the minor axis is the major axis turned clockwise.
  const OdGeEllipArc2d clockwise({0, 0}, {1, 0}, {0, -1}, 4, 2, 0, kPi / 2);
  CurveBuilder cw;
  cw.AddCurve(clockwise);
  ExpectPoint(OnCurveNodes(cw).front(), 4, 0);
  ExpectPoint(OnCurveNodes(cw).back(), 0, -2);
}

TEST(CurveBuilder, QuadEntitiesAndFaces) {
  auto corners = [](auto entity, std::initializer_list<OdGePoint3d> pts) {
    int i = 0;
    for (const auto& p : pts) entity->setPointAt(i++, p);
    return entity;
  };
  // The fourth corner repeats the third: the trace drops the repeat, the solid keeps it.
  OdSmartPtr<OdDbTrace> trace = corners(OdDbTrace::createObject(), {{0, 0, 0}, {4, 0, 0}, {2, 3, 0}, {2, 3, 0}});
  OdSmartPtr<OdDbSolid> solid = corners(OdDbSolid::createObject(), {{0, 0, 0}, {4, 0, 0}, {2, 3, 0}, {2, 3, 0}});
  CurveBuilder t, s;
  t.AddCurve(OdSmartPtr<OdDbEntity>(trace), OdGeMatrix3d::kIdentity);
  s.AddCurve(OdSmartPtr<OdDbEntity>(solid), OdGeMatrix3d::kIdentity);
  EXPECT_EQ(t.GetCurve()->GetNodeCount(), 3u);
  EXPECT_EQ(s.GetCurve()->GetNodeCount(), 4u);
  EXPECT_TRUE(t.GetCurve()->IsClosed());

  // A solid lists its corners in zigzag order; joined as stored, they would make a bow tie instead
  // of a rectangle.
  OdSmartPtr<OdDbSolid> quad = corners(OdDbSolid::createObject(), {{0, 0, 0}, {4, 0, 0}, {0, 3, 0}, {4, 3, 0}});
  CurveBuilder q;
  q.AddCurve(OdSmartPtr<OdDbEntity>(quad), OdGeMatrix3d::kIdentity);
  ASSERT_EQ(q.GetCurve()->GetNodeCount(), 4u);
  ExpectPoint(q.GetCurve()->Nodes()[2], 4, 3); // third and fourth corners exchanged
}

TEST(CurveBuilder, SplineEntityAndInPlaceTransform) {
  OdSmartPtr<OdDbSpline> spline = OdDbSpline::createObject();
  OdGePoint3dArray pts;
  for (const auto& p : {OdGePoint3d(0, 0, 0), OdGePoint3d(1, 2, 0), OdGePoint3d(3, 2, 0), OdGePoint3d(4, 0, 0)})
    pts.append(p);
  // With these knots, four points form a single cubic piece, so the control points come out as the
  // nodes, only shifted: (1, 2) becomes (11, 2). The shift of 5 in z has no effect.
  const double k[] = {0, 0, 0, 0, 1, 1, 1, 1};
  spline->setNurbsData(3, false, false, false, pts, OdGeKnotVector(8, k), OdGeDoubleArray(), 0.0);
  CurveBuilder b;
  b.AddCurve(OdSmartPtr<OdDbEntity>(spline), OdGeMatrix3d::translation(OdGeVector3d(10, 0, 5)));
  ASSERT_EQ(b.GetCurve()->GetNodeCount(), 4u);
  ExpectPoint(b.GetCurve()->Nodes()[1], 11, 2);
  EXPECT_EQ(b.GetCurve()->Nodes()[1].kind, Geometry::CurveDbl::Control);
  EXPECT_EQ(b.GetCurve()->Nodes()[2].ctrl, 2);

  OdGeMatrix3d m;
  // The last node (14, 0) becomes (2 * 14, 0 + 1) = (28, 1).
  m[0][0] = 2;
  m[0][2] = 100; // the z column plays no part
  m[1][3] = 1;
  b.TransformInPlace(m);
  ExpectPoint(b.GetCurve()->Nodes()[3], 28, 1);

  // The poly curve shares the builder's curve rather than copying it, so moving it by -28 shows
  // through b as well.
  auto poly = Kernel::MakeCounted<Geometry::PolyCurveDbl>(b.GetCurve());
  DwgImport::PolyCurveBuilder(poly).TransformInPlace(OdGeMatrix3d::translation(OdGeVector3d(-28, 0, 0)));
  ExpectPoint(b.GetCurve()->Nodes()[3], 0, 1);
}

TEST(CurveBuilder, SplinePolylineWithTooFewFitVerticesOnlyCloses) {
  CurveBuilder b;
  OdSmartPtr<OdDb2dPolyline> poly = OdDb2dPolyline::createObject();
  // This type draws only from the fit vertices, and there are none here; the closed flag is still
  // carried over.
  poly->setPolyType(OdDb::k2dCubicSplinePoly);
  poly->setClosed(true);
  b.AddOcsCurve(poly);
  EXPECT_EQ(b.GetCurve()->GetNodeCount(), 0u);
  EXPECT_TRUE(b.GetCurve()->IsClosed());
}

} // namespace
