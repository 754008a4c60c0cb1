/*
 * Checks the two parts of drawing import that fix scale. The matrix tests pass known six-number
 * transforms through a kit matrix and back, then do the same with collapsed axes. The fit tests
 * push the content's centre through the returned transform and expect it on the centre of the
 * bounds. The resolution tests build one-line curves of known width and height, since only the
 * size of the extents matters there.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "geometry/ClipResolution.h"
#include "geometry/ContentTransforms.h"

namespace {

using Params = Raster::AffineTransform::Params;

// The translation goes into column 3; column 2 is the z axis and keeps its identity value.
OdGeMatrix3d Matrix(double a, double b, double tx, double c, double d, double ty) {
  OdGeMatrix3d m;
  m[0][0] = a;
  m[0][1] = b;
  m[0][3] = tx;
  m[1][0] = c;
  m[1][1] = d;
  m[1][3] = ty;
  return m;
}

void ExpectParams(const Params& p, const Params& expected) {
  EXPECT_NEAR(p.a, expected.a, 1e-12);
  EXPECT_NEAR(p.b, expected.b, 1e-12);
  EXPECT_NEAR(p.tx, expected.tx, 1e-12);
  EXPECT_NEAR(p.c, expected.c, 1e-12);
  EXPECT_NEAR(p.d, expected.d, 1e-12);
  EXPECT_NEAR(p.ty, expected.ty, 1e-12);
}

TEST(MakeAffineTransform, ReproducesTheInPlanePart) {
  struct Case {
    const char* name;
    Params m;
  } cases[] = {
      {"Identity", {1, 0, 0, 0, 1, 0}},
      {"ScaleAndMirror", {2, 0, 5, 0, -3, 7}},
      {"Rotation90", {0, -1, 0, 1, 0, 0}},
      {"Shear", {1, 0.5, 0, 0, 1, 0}},
      {"MirroredShearRotated", {0.6, 1.1, -4, 0.8, -0.9, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectParams(DwgImport::MakeAffineTransform(Matrix(c.m.a, c.m.b, c.m.tx, c.m.c, c.m.d, c.m.ty)), c.m);
  }
}

TEST(MakeAffineTransform, DegenerateAxes) {
  // An x axis shorter than 1e-6: only its length survives.
  ExpectParams(DwgImport::MakeAffineTransform(Matrix(1e-7, 2, 3, 0, 5, 4)), Params(1e-7, 0, 3, 0, 0, 4));
  // A y axis along the x axis: no shear, the unsigned small length as y scale.
  const Params p = DwgImport::MakeAffineTransform(Matrix(2, 4, 0, 0, 0, 0));
  // The columns are the axes: x is (2, 0) and y is (4, 0), so nothing of y is left across x and d
  // is 0.
  EXPECT_NEAR(p.a, 2, 1e-12);
  EXPECT_NEAR(p.b, 0, 1e-12);
  EXPECT_NEAR(p.d, 0, 1e-12);
}

TEST(FitContentToBounds, ScalesToTheTighterAxisAndCentres) {
  struct Case {
    const char* name;
    Kernel::RectT<double> bounds, content;
    double scale;
  } cases[] = {
      {"Shrink", {0, 0, 100, 100}, {0, 0, 200, 100}, 0.5},
      {"Enlarge", {0, 0, 100, 200}, {10, 10, 60, 60}, 2.0},
      {"ZeroSizeOnlyCentred", {0, 0, 100, 100}, {5, 5, 5, 5}, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Params p = DwgImport::FitContentToBounds(c.bounds, c.content);
    EXPECT_NEAR(p.a, c.scale, 1e-12);
    EXPECT_NEAR(p.d, c.scale, 1e-12);
    // Enlarge: 50 by 50 into 100 by 200 allows 2 or 4, so 2 is taken, and the centre (35, 35) must
    // land on (50, 100).
    const Kernel::PointT<double> centre =
        p.Apply({(c.content.left + c.content.right) / 2, (c.content.top + c.content.bottom) / 2});
    EXPECT_NEAR(centre.x, (c.bounds.left + c.bounds.right) / 2, 1e-9);
    EXPECT_NEAR(centre.y, (c.bounds.top + c.bounds.bottom) / 2, 1e-9);
  }
  // Aligning only moves: centre (2, 2) goes to (5, 5), a shift of 3 on both axes.
  ExpectParams(DwgImport::AlignContentToBounds({0, 0, 10, 10}, {1, 1, 3, 3}), Params(1, 0, 3, 0, 1, 3));
}

TEST(ClipResolution, FollowsTheSmallerExtent) {
  auto poly = [](double w, double h) {
    auto p = Kernel::MakeCounted<Geometry::PolyCurveDbl>();
    p->AddLine({0, 0}, {w, h});
    return p;
  };
  // The expected values are 1e-5 of the smaller extent, at most 0.001: 10 gives 0.0001, while 300
  // would give 0.003 and is capped. A zero extent is passed over, so 50 by 0 gives 0.0005.
  EXPECT_NEAR(DwgImport::Clip::CalculateResolution(poly(10, 1000), 0), 0.0001, 1e-15);
  EXPECT_NEAR(DwgImport::Clip::CalculateResolution(poly(500, 300), 0), 0.001, 1e-15);
  EXPECT_NEAR(DwgImport::Clip::CalculateResolution(poly(50, 0), 0), 0.0005, 1e-15);
  EXPECT_EQ(DwgImport::Clip::CalculateResolution(poly(10, 1000), 0.01), 0.01);
  EXPECT_EQ(DwgImport::Clip::CalculateResolution(Kernel::MakeCounted<Geometry::PolyCurveDbl>(), 0), 0.001);

  // The finest clip decides: the 1 by 1 curve brings the result down to 0.00001.
  std::vector<Kernel::Counted<const Geometry::PolyCurveDbl>> clips{poly(1, 1), poly(500, 500)};
  EXPECT_NEAR(DwgImport::Clip::CalculateResolution(poly(500, 300), clips, 0), 0.00001, 1e-15);
  EXPECT_NEAR(DwgImport::Clip::CalculateResolution(poly(500, 300), {}, 0), 0.001, 1e-15);
}

} // namespace
