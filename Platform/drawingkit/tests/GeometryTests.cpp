/*
 * Checks the geometry and colour primitives of DrawingKit against values that can be worked out by
 * hand. The geometry cases cover plane matrices, transform order, bulge arcs, line intersection
 * and NURBS evaluation; the rest cover palette lookup and the colour and transparency encodings.
 * Each test builds its own values, so they share no state and can run in any order. Several also
 * pin what degenerate input yields: a fallback value in some cases, an exception in others.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "DrawingKit.h"

namespace {

void expectNear(const OdGeVector3d& a, const OdGeVector3d& b) {
  EXPECT_NEAR(a.x, b.x, 1e-12);
  EXPECT_NEAR(a.y, b.y, 1e-12);
  EXPECT_NEAR(a.z, b.z, 1e-12);
}

// When a normal's x and y are both below 1/64 in size, the plane's x axis is world Y cross the
// normal, otherwise world Z cross the normal. The 0.01 row falls just inside that limit; its
// normal is not of unit length, hence the normalising in the checks.
TEST(MatrixTest, PlaneToWorldFollowsTheArbitraryAxisRule) {
  struct Row {
    const char* name;
    OdGeVector3d normal, x;
  };
  const Row rows[] = {
      {"world Z", {0, 0, 1}, {1, 0, 0}},
      {"flipped Z", {0, 0, -1}, {-1, 0, 0}},
      {"world X", {1, 0, 0}, {0, 1, 0}},
      {"near Z uses world Y",
       {0.01, 0, 1},
       OdGeVector3d(0, 1, 0).crossProduct(OdGeVector3d(0.01, 0, 1).normal()).normal()},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    OdGeMatrix3d m = OdGeMatrix3d::planeToWorld(r.normal);
    expectNear(m.getCsXAxis(), r.x);
    expectNear(m.getCsZAxis(), r.normal.normal());
    expectNear(m.getCsYAxis(), r.normal.normal().crossProduct(r.x));
  }
}

TEST(MatrixTest, ProductAppliesRightFactorFirstAndInverseUndoes) {
  OdGeMatrix3d t = OdGeMatrix3d::translation(OdGeVector3d(10, 0, 0));
  OdGeMatrix3d r = OdGeMatrix3d::rotation(OdaPI / 2, OdGeVector3d::kZAxis);
  // The rotation takes (1,0,0) to (0,1,0), then the translation gives (10,1,0). The opposite order
  // would end at (0,11,0).
  OdGePoint3d p = (t * r) * OdGePoint3d(1, 0, 0);
  EXPECT_NEAR(p.x, 10, 1e-12);
  EXPECT_NEAR(p.y, 1, 1e-12);
  OdGePoint3d back = (t * r).inverse() * p;
  EXPECT_NEAR(back.x, 1, 1e-12);
  EXPECT_NEAR(back.y, 0, 1e-12);
  // A singular matrix has no inverse: the identity comes back.
  OdGeMatrix3d flat = OdGeMatrix3d::scaling(OdGeScale3d(1, 0, 1));
  EXPECT_TRUE(flat.isSingular());
  EXPECT_TRUE(flat.inverse().isIdentity());
}

TEST(CircArcTest, BulgeGivesCentreRadiusAndDirection) {
  // A half circle from (0,0) to (2,0): bulge 1 runs counter-clockwise below the chord.
  OdGeCircArc2d ccw(OdGePoint2d(0, 0), OdGePoint2d(2, 0), 1.0);
  // Bulge is the tangent of a quarter of the swept angle, so 1 means 180 degrees and the chord of
  // 2 is the diameter.
  EXPECT_NEAR(ccw.radius(), 1.0, 1e-12);
  EXPECT_NEAR(ccw.center().x, 1.0, 1e-12);
  EXPECT_NEAR(ccw.center().y, 0.0, 1e-12);
  EXPECT_FALSE(ccw.isClockWise());
  // The mirrored arc has the same centre and radius; only the point halfway along tells them
  // apart.
  EXPECT_NEAR(ccw.pointAtAngle((ccw.startAng() + ccw.endAng()) / 2).y, -1.0, 1e-12);
  EXPECT_TRUE(ccw.startPoint().isEqualTo(OdGePoint2d(0, 0), 1e-12));
  EXPECT_TRUE(ccw.endPoint().isEqualTo(OdGePoint2d(2, 0), 1e-12));

  OdGeCircArc2d cw(OdGePoint2d(0, 0), OdGePoint2d(2, 0), -1.0);
  EXPECT_TRUE(cw.isClockWise());
  EXPECT_NEAR(cw.pointAtAngle((cw.startAng() + cw.endAng()) / 2).y, 1.0, 1e-12);
  EXPECT_TRUE(cw.startPoint().isEqualTo(OdGePoint2d(0, 0), 1e-12));
  EXPECT_TRUE(cw.endPoint().isEqualTo(OdGePoint2d(2, 0), 1e-12));

  OdGeCircArc2d flat(OdGePoint2d(0, 0), OdGePoint2d(2, 0), 0.0);
  EXPECT_EQ(flat.radius(), 0.0);
}

TEST(LineTest, IntersectionAndParallels) {
  OdGeLine2d a(OdGePoint2d(0, 0), OdGeVector2d(1, 0)), b(OdGePoint2d(1, -1), OdGeVector2d(0, 1));
  OdGePoint2d x;
  ASSERT_TRUE(a.intersectWith(b, x));
  EXPECT_TRUE(x.isEqualTo(OdGePoint2d(1, 0)));
  // Parallelism must not depend on the length of the direction vectors, here 1 and 2.
  EXPECT_FALSE(a.intersectWith(OdGeLine2d(OdGePoint2d(0, 1), OdGeVector2d(2, 0)), x));
}

TEST(NurbsTest, EvaluatesAndRejectsMalformedDefinitions) {
  OdGePoint2dArray ctrl{OdGePoint2d(0, 0), OdGePoint2d(1, 1), OdGePoint2d(2, 0)};
  // Three control points at degree 2 need 3 + 2 + 1 = 6 knots.
  double k[] = {0, 0, 0, 1, 1, 1};
  OdGeNurbCurve2d c(2, OdGeKnotVector(6, k), ctrl);
  // The weights at 0.5 are 1/4, 1/2 and 1/4, giving (1, 0.5).
  EXPECT_TRUE(c.evalPoint(0.5).isEqualTo(OdGePoint2d(1, 0.5), 1e-12));
  EXPECT_FALSE(c.isClosed());
  double bad[] = {0, 1, 0, 1}; // too short and decreasing
  OdGeNurbCurve2d broken(2, OdGeKnotVector(4, bad), ctrl);
  EXPECT_TRUE(broken.evalPoint(0.5).isEqualTo(OdGePoint2d(0, 0)));
  EXPECT_GT(broken.length(), 0.0);
}

TEST(PaletteTest, DarkAndLightDifferOnlyWhereTheBackgroundMatters) {
  EXPECT_EQ(odcmLookupRGB(7, odcmAcadDarkPalette()), ODRGB(255, 255, 255));
  EXPECT_EQ(odcmLookupRGB(7, odcmAcadLightPalette()), ODRGB(0, 0, 0));
  EXPECT_EQ(odcmLookupRGB(1, odcmAcadLightPalette()), ODRGB(255, 0, 0));
  EXPECT_EQ(odcmLookupRGB(10, odcmAcadDarkPalette()), ODRGB(255, 0, 0));
  EXPECT_EQ(odcmLookupRGB(11, odcmAcadDarkPalette()), ODRGB(255, 127, 127));
  EXPECT_EQ(odcmLookupRGB(30, odcmAcadDarkPalette()), ODRGB(255, 127, 0));
  EXPECT_EQ(odcmLookupRGB(250, odcmAcadDarkPalette()), ODRGB(51, 51, 51));
  EXPECT_EQ(odcmAcadPalette(ODRGB(0, 0, 0)), odcmAcadDarkPalette());
  EXPECT_EQ(odcmAcadPalette(ODRGB(255, 255, 255)), odcmAcadLightPalette());
  // Indices 0 and 256 mean by block and by layer, so they have no palette entry.
  for (int bad : {0, 256, -1}) EXPECT_THROW(odcmLookupRGB(bad, odcmAcadDarkPalette()), OdError_InvalidIndex);
}

TEST(ColorTest, IndexMethodsAndTransparency) {
  OdCmEntityColor c;
  EXPECT_TRUE(c.isByLayer());
  c.setColorIndex(0);
  EXPECT_TRUE(c.isByBlock());
  c.setColorIndex(257);
  EXPECT_TRUE(c.isNone());
  c.setColorIndex(3);
  EXPECT_TRUE(c.isByACI());
  EXPECT_EQ(c.colorIndex(), 3);
  c.setRGB(1, 2, 3);
  EXPECT_TRUE(c.isByColor());
  EXPECT_EQ(c.blue(), 3);
  OdCmTransparency t;
  EXPECT_TRUE(t.isByLayer());
  // The top byte, 2, selects the by-alpha method and the low byte, 0xFF, is the alpha.
  t.serializeIn(0x020000FF);
  EXPECT_TRUE(t.isByAlpha());
  EXPECT_EQ(t.alpha(), 255);
}

} // namespace
