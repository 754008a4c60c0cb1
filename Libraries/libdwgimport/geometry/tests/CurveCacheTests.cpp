/*
 * Checks what the curve cache keeps and what it builds anew, mostly by comparing object addresses
 * and reference counts. Entities added to a database are the ones it may remember, while loose
 * ones are built for each request. The order of requests matters: an outline is kept only from its
 * second request, and a hatch boundary from its first. The tests hold earlier results while asking
 * again, so a new object cannot land on an old address and look like a cached one.
 */
#include <gtest/gtest.h>

#include "DbDatabase.h"
#include "DbFill.h"
#include "DbHatch.h"
#include "geometry/CurveCache.h"
#include "geometry/HatchWrapper.h"
#include "TestShapes.h"

namespace {

using DwgImport::CurveCache;
using DwgImport::HatchWrapper;

struct Database {
  Database() : db(OdDbDatabase::createObject()), fill(db.get()) {}
  template <typename T>
  OdSmartPtr<T> Resident(OdSmartPtr<T> entity) {
    // Joining the database gives the entity a handle of its own, by which it can be told apart.
    fill.add(entity.get());
    return entity;
  }
  // Must stay before fill: members are initialised in the order of their declaration, and fill
  // takes this pointer.
  OdDbDatabasePtr db;
  OdDbDatabaseFiller fill;
};

OdSmartPtr<OdDbPolyline> Polyline() {
  OdSmartPtr<OdDbPolyline> pl = OdDbPolyline::createObject();
  pl->addVertexAt(0, OdGePoint2d(0, 0));
  // The bulge curves the second segment, so the outline has both straight and curved pieces to
  // compare.
  pl->addVertexAt(1, OdGePoint2d(4, 0), 0.5);
  pl->addVertexAt(2, OdGePoint2d(4, 4));
  return pl;
}

OdSmartPtr<OdDbSpline> Spline() {
  OdSmartPtr<OdDbSpline> s = OdDbSpline::createObject();
  OdGePoint3dArray points;
  for (double x : {0.0, 1.0, 2.0, 3.0}) points.append(OdGePoint3d(x, x * x, 0));
  // The curve starts at the first point and ends at the last, (3, 9).
  const double knots[] = {0, 0, 0, 0, 1, 1, 1, 1};
  s->setNurbsData(3, false, false, false, points, OdGeKnotVector(8, knots), OdGeDoubleArray(), 1e-9);
  return s;
}

OdSmartPtr<OdDbHatch> Hatch(const char* pattern) {
  OdSmartPtr<OdDbHatch> h = OdDbHatch::createObject();
  h->setPattern(OdDbHatch::kPreDefined, OdString(pattern));
  return h;
}

// A polyline drawn once is not kept; one asked for again is kept from then on, the same outline each time.
TEST(CurveCache, ResidentPolylinesAreKeptFromTheirSecondRequestOn) {
  Database d;
  CurveCache cache;
  const auto resident = d.Resident(Polyline());
  const auto once = cache.GetOcsPolyline(resident);
  ASSERT_TRUE(once);
  EXPECT_FALSE(once->IsEmpty());
  // The test holds the only reference, so the cache has kept nothing yet.
  EXPECT_EQ(once->RefCount(), 1);
  const auto kept = cache.GetOcsPolyline(resident);
  // The second request builds the outline again and stores it; the third must return that very
  // object.
  EXPECT_NE(kept.Get(), once.Get());
  EXPECT_EQ(kept->Nodes(), once->Nodes());
  EXPECT_EQ(cache.GetOcsPolyline(resident).Get(), kept.Get());

  // Exploded pieces share the null handle and must never meet in the cache.
  const auto loose = Polyline();
  // Both results live until the comparison is done, so equal addresses could only mean a shared
  // object. Three rounds go well past the second request, from which a resident would be kept.
  for (int i = 0; i < 3; ++i) EXPECT_NE(cache.GetOcsPolyline(loose).Get(), cache.GetOcsPolyline(loose).Get());

  OdGeMatrix3d shift;
  shift[0][3] = 10.0;
  const auto page = cache.GetPolyline(resident, shift);
  EXPECT_NE(page.Get(), kept.Get());
  // The matrix is applied to a separate curve; the kept outline has to stay unmoved for later
  // requests.
  EXPECT_NEAR(page->Nodes().front().x, kept->Nodes().front().x + 10.0, 1e-12);

  // Cleared, the cache starts again: the next request is the first.
  cache.ClearAll();
  const auto afresh = cache.GetOcsPolyline(resident);
  EXPECT_NE(afresh.Get(), kept.Get());
  // A count of 1 shows that clearing also forgot that the entity had been asked for before.
  EXPECT_EQ(afresh->RefCount(), 1);
}

TEST(CurveCache, SplinesServeEveryMatrixAndReadTheClosedFlagAnew) {
  Database d;
  CurveCache cache;
  const auto spline = d.Resident(Spline());
  OdGeMatrix3d twice;
  twice[0][0] = twice[1][1] = 2.0;
  const auto a = cache.GetSpline(spline, OdGeMatrix3d());
  const auto b = cache.GetSpline(spline, twice);
  ASSERT_FALSE(a->IsEmpty());
  EXPECT_NEAR(b->Nodes().back().x, 2 * a->Nodes().back().x, 1e-9);
  EXPECT_FALSE(a->IsClosed());
  int degree;
  bool rational, closed, periodic;
  OdGePoint3dArray points;
  OdGeKnotVector knots;
  OdGeDoubleArray weights;
  double tolerance;
  spline->getNurbsData(degree, rational, closed, periodic, points, knots, weights, tolerance);
  // Only the closed flag changes, after the spline has been served twice. A flag remembered from
  // those requests would still say open.
  spline->setNurbsData(degree, rational, true, periodic, points, knots, weights, tolerance);
  EXPECT_TRUE(cache.GetSpline(spline, OdGeMatrix3d())->IsClosed());
}

TEST(CurveCache, HatchBoundaries) {
  Database d;
  CurveCache cache;
  const auto square = DwgImport::TestShapes::Square;
  auto edgeLoop = [](bool withDegenerate) {
    OdDbHatch::EdgeArray edges;
    edges.append(new OdGeCircArc2d(OdGePoint2d(0, 0), 1.0));
    // The added line has no length, so it is left out when the loop is built.
    if (withDegenerate) edges.append(new OdGeLineSeg2d(OdGePoint2d(1, 0), OdGePoint2d(1, 0)));
    return edges;
  };

  // Solid: every loop degenerate gives null, stored and given again.
  auto degenerate = d.Resident(Hatch("SOLID"));
  degenerate->appendLoop(HatchWrapper::kPolylineLoop, OdGePoint2dArray(), OdGeDoubleArray());
  // Null is an answer worth storing too: the good loop added next does not change it, because the
  // hatch is not read again.
  EXPECT_FALSE(cache.GetOcsHatchBoundary(degenerate));
  degenerate->appendLoop(HatchWrapper::kPolylineLoop, square(1), OdGeDoubleArray());
  EXPECT_FALSE(cache.GetOcsHatchBoundary(degenerate)); // the first answer stands

  // One edge kept and one left out is not usable; one edge and none left out is.
  auto lost = Hatch("SOLID");
  lost->appendLoop(0, edgeLoop(true));
  EXPECT_FALSE(cache.GetOcsHatchBoundary(lost));
  auto circle = Hatch("SOLID");
  circle->appendLoop(0, edgeLoop(false));
  EXPECT_TRUE(cache.GetOcsHatchBoundary(circle));

  // An open loop spoils a pattern hatch's boundary.
  auto open = Hatch("ANSI31");
  // The square alone would be usable; the open loop beside it makes the whole boundary null.
  open->appendLoop(HatchWrapper::kPolylineLoop, square(2), OdGeDoubleArray());
  open->appendLoop(HatchWrapper::kNotClosedLoop, edgeLoop(false));
  EXPECT_FALSE(cache.GetOcsHatchBoundary(open));

  auto ring = d.Resident(Hatch("ANSI31"));
  ring->appendLoop(HatchWrapper::kPolylineLoop, square(2), OdGeDoubleArray());
  ring->appendLoop(HatchWrapper::kPolylineLoop, square(1), OdGeDoubleArray());
  const auto boundary = cache.GetOcsHatchBoundary(ring);
  ASSERT_TRUE(boundary);
  // Each loop becomes a curve of its own, the outer square and the inner one.
  EXPECT_EQ(boundary->GetCurveCount(), 2u);
  EXPECT_EQ(cache.GetOcsHatchBoundary(ring).Get(), boundary.Get());
  EXPECT_EQ(cache.GetOcsHatchPattern(ring).Get(), cache.GetOcsHatchPattern(ring).Get());
  EXPECT_TRUE(cache.GetHatchPattern(ring, OdGeMatrix3d()));
}

} // namespace
