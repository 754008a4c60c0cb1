/*
 * Converts single entities out of sample drawings and measures the resulting nodes against
 * geometry worked out separately from the entity's own data. A test reads a drawing, fetches its
 * entity by a fixed handle, derives a tolerance from the drawing's size, converts under the
 * identity matrix and compares. The spline and polyline tests run once for each of two file
 * formats, while the ellipse test has a drawing of its own. A drawing that is absent or fails to
 * read skips the test, but an entity that is not found or has another type fails it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "DbCurves.h"
#include "DbDatabase.h"
#include "DbHostAppServices.h"
#include "DbSymbolTable.h"
#include "Ge/GeCurve2d.h"
#include "geometry/CurveBuilder.h"

// Curves converted from entities of real drawings must lie on the entities' exact geometry: every on-curve and
// corner node, and for splines every point of the cubic pieces, within 1e-6 of the drawing's extent.

namespace {

using DwgImport::CurveBuilder;
using Node = Geometry::CurveDbl::CurveNode;

// The environment variable wins over the path compiled in, so a built test can be pointed at
// another folder. A variable that is set but empty still counts and makes the drawing paths
// relative to the working directory.
std::filesystem::path CorpusDir() {
  if (const char* env = std::getenv("CAD_CORPUS_DIR")) return env;
  return CAD_CORPUS_DIR;
}

// The drawing, or null after GTEST_SKIP when it is absent or no reader can read it yet.
OdDbDatabasePtr ReadDrawing(const char* relative, std::string& skip) {
  const std::filesystem::path path = CorpusDir() / relative;
  if (!std::filesystem::exists(path)) {
    skip = "corpus drawing " + path.string() + " is not present";
    return OdDbDatabasePtr();
  }
  OdStaticRxObject<OdDbHostAppServices> host;
  // A kit error is turned into the skip text and a null drawing; exceptions of other types pass
  // through and fail the test.
  try {
    return host.readFile(OdString(path.string()));
  } catch (const OdError& e) {
    skip = "the drawing cannot be read here: " + e.description().toUtf8();
  }
  return OdDbDatabasePtr();
}

// An object that is not an entity gives null. The tests cast again to the type they need and
// assert on that result.
OdDbEntityPtr Entity(const OdDbDatabasePtr& db, OdUInt64 handle) {
  return OdDbEntity::cast(db->getOdDbObjectId(OdDbHandle(handle)).openObject().get());
}

// 1e-6 of the larger side of the model's extents, or of the entity's own when the model has none.
double Tolerance(const OdDbDatabasePtr& db, const OdDbEntityPtr& entity) {
  OdGeExtents3d e;
  auto model = OdDbBlockTableRecord::cast(db->getModelSpaceId().openObject().get());
  // The comparison is negated so that extents holding NaN also fall back to the entity, as do
  // extents whose minimum lies beyond their maximum. A model 2000 wide and 500 high gives a
  // tolerance of 0.002.
  if (model.isNull() || model->getGeomExtents(e) != eOk || !(e.maxPoint().x >= e.minPoint().x))
    entity->getGeomExtents(e);
  const double size = std::max(e.maxPoint().x - e.minPoint().x, e.maxPoint().y - e.minPoint().y);
  return 1e-6 * size;
}

// The identity matrix leaves the nodes in the drawing's own coordinates, where the exact geometry
// is computed.
CurveBuilder Convert(const OdDbEntityPtr& entity) {
  CurveBuilder b;
  b.AddCurve(entity, OdGeMatrix3d::kIdentity);
  return b;
}

// The same drawing as DXF and as DWG: both readers must give the same entities.
class CorpusTwins : public testing::TestWithParam<const char*> {};

INSTANTIATE_TEST_SUITE_P(Sample, CorpusTwins,
                         testing::Values("acadsharp/samples/sample_AC1015_ascii.dxf",
                                         "acadsharp/samples/sample_AC1015.dwg"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           // Test names must be unique within a suite, so a third drawing would
                           // need a name of its own here.
                           return std::string(info.index == 0 ? "Dxf" : "Dwg");
                         });

TEST_P(CorpusTwins, SplineLiesOnItsNurbsCurve) {
  std::string skip;
  OdDbDatabasePtr db = ReadDrawing(GetParam(), skip);
  if (db.isNull()) GTEST_SKIP() << skip;
  auto spline = OdDbSpline::cast(Entity(db, 0x433).get());
  ASSERT_FALSE(spline.isNull());
  const double tol = Tolerance(db, spline);

  int degree;
  bool rational, closed, periodic;
  OdGePoint3dArray points;
  OdGeKnotVector knots;
  OdGeDoubleArray weights;
  double ctrlTol;
  spline->getNurbsData(degree, rational, closed, periodic, points, knots, weights, ctrlTol);
  // The weights are not handed to the exact curve below, and a plain cubic cannot in general
  // follow a rational one.
  ASSERT_FALSE(rational);
  OdGePoint2dArray flat;
  for (unsigned i = 0; i < points.length(); ++i) flat.append(OdGePoint2d(points[i].x, points[i].y));
  const OdGeNurbCurve2d exact(degree, knots, flat);

  std::vector<std::pair<double, double>> spans;
  // The curve is defined from knot number degree to the one degree + 1 before the end of the list:
  // with degree 3 and 10 knots, from knots[3] to knots[6]. Repeated knots make spans of no length,
  // which yield no piece.
  for (int i = degree; i + degree + 1 < knots.length(); ++i)
    if (knots[i + 1] - knots[i] > 1e-6) spans.emplace_back(knots[i], knots[i + 1]);

  const CurveBuilder b = Convert(spline);
  const std::vector<Node>& nodes = b.GetCurve()->Nodes();
  // One start node, then two controls and an end for each span: two spans make 7 nodes. It must
  // hold before the loop, which indexes the nodes by 3 * k.
  ASSERT_EQ(nodes.size(), 1 + 3 * spans.size());
  for (std::size_t k = 0; k < spans.size(); ++k)
    for (int s = 0; s <= 8; ++s) {
      // Both ends of a piece are sampled, so an inner joint is checked from either side.
      const double t = s / 8.0, u = 1 - t;
      const Node* p = &nodes[3 * k];
      const double x = u * u * u * p[0].x + 3 * u * u * t * p[1].x + 3 * u * t * t * p[2].x + t * t * t * p[3].x;
      const double y = u * u * u * p[0].y + 3 * u * u * t * p[1].y + 3 * u * t * t * p[2].y + t * t * t * p[3].y;
      // A span's cubic runs evenly with the knot parameter, so the same fraction of the span must
      // give the same point, not merely one somewhere on the curve.
      const OdGePoint2d q = exact.evalPoint(spans[k].first + t * (spans[k].second - spans[k].first));
      EXPECT_LE(std::hypot(x - q.x, y - q.y), tol) << "span " << k << " t " << t;
    }
}

TEST(CorpusCurves, EllipticalArcNodesLieOnTheEllipse) {
  std::string skip;
  OdDbDatabasePtr db = ReadDrawing("ezdxf/duplicate_handles.dxf", skip);
  if (db.isNull()) GTEST_SKIP() << skip;
  // Start 3π/2, end 0: the arc runs through the start of the parameter range.
  auto ellipse = OdDbEllipse::cast(Entity(db, 0x111).get());
  ASSERT_FALSE(ellipse.isNull());
  ASSERT_FALSE(ellipse->isClosed());
  const double tol = Tolerance(db, ellipse);

  const OdGePoint3d c = ellipse->center();
  const OdGeVector3d major = ellipse->majorAxis();
  const double a = major.length(), b = a * ellipse->radiusRatio();
  // The minor direction is the major one turned a quarter counter-clockwise, which holds for an
  // ellipse whose normal points along +z.
  const OdGeVector2d u(major.x / a, major.y / a), v(-u.y, u.x);
  auto pointAt = [&](double t) {
    return OdGePoint2d(c.x + a * std::cos(t) * u.x + b * std::sin(t) * v.x,
                       c.y + a * std::cos(t) * u.y + b * std::sin(t) * v.y);
  };

  const CurveBuilder built = Convert(ellipse);
  // Control nodes normally lie off the curve, so they are left out.
  std::vector<Node> onCurve;
  for (const Node& n : built.GetCurve()->Nodes())
    if (n.kind != Geometry::CurveDbl::Control) onCurve.push_back(n);
  ASSERT_GE(onCurve.size(), 2u);
  for (const Node& n : onCurve) {
    // Distance to the ellipse through the point's parameter (exact for points on it, first order otherwise).
    const double px = (n.x - c.x) * u.x + (n.y - c.y) * u.y, py = (n.x - c.x) * v.x + (n.y - c.y) * v.y;
    // Dividing by the half axes first turns the position into the ellipse parameter. With a = 4
    // and b = 2, the point at parameter 45 degrees is (2.83, 1.41), whose plain polar angle would
    // be only about 27 degrees.
    const OdGePoint2d q = pointAt(std::atan2(py / b, px / a));
    EXPECT_LE(std::hypot(n.x - q.x, n.y - q.y), tol);
  }
  // An arc converted backwards would pass the loop above; only the order of its ends shows the
  // direction.
  const OdGePoint2d start = pointAt(ellipse->startAngle()), end = pointAt(ellipse->endAngle());
  EXPECT_LE(std::hypot(onCurve.front().x - start.x, onCurve.front().y - start.y), tol);
  EXPECT_LE(std::hypot(onCurve.back().x - end.x, onCurve.back().y - end.y), tol);
}

TEST_P(CorpusTwins, BulgePolylineNodesLieOnItsSegments) {
  std::string skip;
  OdDbDatabasePtr db = ReadDrawing(GetParam(), skip);
  if (db.isNull()) GTEST_SKIP() << skip;
  auto polyline = OdDbPolyline::cast(Entity(db, 0x782).get());
  ASSERT_FALSE(polyline.isNull());
  const double tol = Tolerance(db, polyline);

  // The exact pieces, from the vertices and bulges: a bulge is tan(included angle / 4), positive counter-clockwise.
  struct Piece {
    OdGePoint2d p, q;
    // The centre and radius are filled in only when this is set.
    bool arc;
    OdGePoint2d centre;
    double radius;
  };
  std::vector<Piece> pieces;
  const unsigned n = polyline->numVerts();
  for (unsigned i = 0; i < n; ++i) {
    // The last vertex starts a segment only when the polyline is closed; the modulo below then
    // leads back to vertex 0.
    if (i + 1 == n && !polyline->isClosed()) break;
    OdGePoint2d p, q;
    polyline->getPointAt(i, p);
    polyline->getPointAt((i + 1) % n, q);
    const double bulge = polyline->getBulgeAt(i);
    Piece piece{p, q, std::fabs(bulge) > 1e-6, {}, 0};
    if (piece.arc) {
      // Bulge 0.4142 over a chord from (0, 0) to (2, 0) gives theta 90 degrees, radius 1.414 and h
      // = 1, so the centre is (1, 1). The negative bulge flips the sign of h and puts it at (1,
      // -1), while the radius stays positive.
      const double chord = p.distanceTo(q), theta = 4 * std::atan(bulge);
      piece.radius = chord / (2 * std::sin(std::fabs(theta) / 2));
      const double h = chord / 2 / std::tan(theta / 2); // signed distance of the centre left of the chord
      const OdGeVector2d d = (q - p) * (1.0 / chord);
      piece.centre = OdGePoint2d((p.x + q.x) / 2 - d.y * h, (p.y + q.y) / 2 + d.x * h);
    }
    pieces.push_back(piece);
  }
  auto distance = [&](const Node& node) {
    double best = 1e300;
    const OdGePoint2d x(node.x, node.y);
    for (const Piece& piece : pieces) {
      if (piece.arc) {
        best = std::min(best, std::fabs(x.distanceTo(piece.centre) - piece.radius));
      } else {
        const OdGeVector2d d = piece.q - piece.p;
        // Without the clamp a node on the extension of a segment, beyond its ends, would measure
        // as lying on it.
        const double t = std::clamp((x - piece.p).dotProduct(d) / d.dotProduct(d), 0.0, 1.0);
        best = std::min(best, x.distanceTo(piece.p + d * t));
      }
    }
    return best;
  };

  const CurveBuilder built = Convert(polyline);
  std::size_t checked = 0;
  for (const Node& node : built.GetCurve()->Nodes())
    if (node.kind != Geometry::CurveDbl::Control) {
      EXPECT_LE(distance(node), tol) << node.x << ", " << node.y;
      ++checked;
    }
  // Arcs may add nodes between the vertices, so this is a lower bound. It also keeps an empty
  // curve from passing unnoticed.
  EXPECT_GE(checked, n);
  EXPECT_EQ(built.GetCurve()->IsClosed(), polyline->isClosed());
}

} // namespace
