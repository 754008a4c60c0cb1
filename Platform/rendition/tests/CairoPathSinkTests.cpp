// The path sink leaves out what no one can see at the target's pixel size, and nothing else: the picture moves by
// no more than half a pixel, figures keep their ends, a path that turns back keeps its turn, and large curves stay
// curves.

#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <vector>

#include "CairoPathSink.h"

namespace {

using Point = Kernel::PointT<double>;
using Renderer::CairoPathSink;

struct Element {
  cairo_path_data_type_t type;
  Point point; // the element's last point
};

// The path the points make through the sink, in a context scaled by `scale` pixels a unit.
std::vector<Element> Walked(const std::vector<Point>& points, double scale, double pixelsPerDeviceUnit) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
  cairo_t* cr = cairo_create(surface);
  cairo_scale(cr, scale, scale);
  {
    CairoPathSink sink(cr, pixelsPerDeviceUnit);
    sink.MoveTo(points.front());
    for (std::size_t i = 1; i < points.size(); ++i) sink.LineTo(points[i]);
  }
  std::vector<Element> elements;
  cairo_path_t* path = cairo_copy_path(cr);
  for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
    const cairo_path_data_t& last = path->data[i + path->data[i].header.length - 1];
    elements.push_back({path->data[i].header.type, {last.point.x, last.point.y}});
  }
  cairo_path_destroy(path);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return elements;
}

// The elements of the path cairo makes of the points by itself (it joins collinear lines).
std::size_t Direct(const std::vector<Point>& points, double scale) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
  cairo_t* cr = cairo_create(surface);
  cairo_scale(cr, scale, scale);
  cairo_move_to(cr, points.front().x, points.front().y);
  for (std::size_t i = 1; i < points.size(); ++i) cairo_line_to(cr, points[i].x, points[i].y);
  cairo_path_t* path = cairo_copy_path(cr);
  std::size_t elements = 0;
  for (int i = 0; i < path->num_data; i += path->data[i].header.length) ++elements;
  cairo_path_destroy(path);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return elements;
}

double DistanceToSegment(Point p, Point a, Point b) {
  const double dx = b.x - a.x, dy = b.y - a.y, length2 = dx * dx + dy * dy;
  const double t = length2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2, 0.0, 1.0) : 0.0;
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// The farthest any input point lies from the path (both in units of the context).
double Deviation(const std::vector<Point>& points, const std::vector<Element>& path) {
  double worst = 0;
  for (const Point& p : points) {
    double best = HUGE_VAL;
    for (std::size_t i = 1; i < path.size(); ++i)
      best = std::min(best, DistanceToSegment(p, path[i - 1].point, path[i].point));
    worst = std::max(worst, best);
  }
  return worst;
}

TEST(CairoPathSink, MergesWhatAPixelHidesAndKeepsWhatShows) {
  struct Case {
    const char* name;
    std::vector<Point> points;
    std::size_t mostElements; // move included
  };
  std::vector<Case> cases;
  // A zigzag of 0.4 pixels across 300 points a pixel, 10 pixels long: one line.
  Case zigzag{"dense zigzag", {}, 2};
  for (int i = 0; i <= 3000; ++i) zigzag.points.push_back({i / 300.0, (i % 2) * 0.4});
  cases.push_back(zigzag);
  // Out 20 pixels and back along the same line: the turn stays.
  Case back{"out and back", {}, 3};
  for (int i = 0; i <= 200; ++i) back.points.push_back({i / 10.0, 0});
  for (int i = 199; i >= 0; --i) back.points.push_back({i / 10.0, 0});
  cases.push_back(back);
  // A wave of 3 pixels across 40, sampled 100 times a pixel: a few points a wave, never more than half a pixel off.
  Case wave{"wave", {}, 400};
  for (int i = 0; i <= 16000; ++i) wave.points.push_back({i / 100.0, 3 * std::sin(i / 100.0 * 2 * M_PI / 40)});
  cases.push_back(wave);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (double scale : {1.0, 4.0}) { // a unit of one pixel, and of four (points at a quarter of the distances)
      std::vector<Point> points = c.points;
      for (Point& p : points) p = {p.x / scale, p.y / scale};
      const std::vector<Element> merged = Walked(points, scale, 1.0);
      EXPECT_LE(merged.size(), c.mostElements);
      EXPECT_GE(merged.size(), 2u);
      EXPECT_NEAR(merged.back().point.x, points.back().x, 0.01) << "the figure ends where it ended";
      EXPECT_NEAR(merged.back().point.y, points.back().y, 0.01) << "the figure ends where it ended";
      // cairo keeps its coordinates in 256ths of a pixel.
      EXPECT_LE(Deviation(points, merged) * scale, CairoPathSink::kMergedPixels + 1.0 / 128);
      EXPECT_EQ(Walked(points, scale, 0.0).size(), Direct(points, scale)) << "without a pixel size nothing is merged";
    }
  }
  const std::vector<Element> turn = Walked(cases[1].points, 1.0, 1.0);
  ASSERT_EQ(turn.size(), 3u);
  EXPECT_NEAR(turn[1].point.x, 20.0, CairoPathSink::kMergedPixels) << "the far end of the way out";
}

// Curve pieces smaller than two pixels are walked as points and merged; larger ones reach cairo as curves.
TEST(CairoPathSink, SmallCurvePiecesBecomeLinesAndLargeOnesStayCurves) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
  cairo_t* cr = cairo_create(surface);
  {
    CairoPathSink sink(cr, 1.0);
    sink.MoveTo({0, 0});
    for (int i = 0; i < 1000; ++i) // a thousand pieces along 10 pixels
      sink.CurveTo({i * 0.01 + 0.003, 0.2}, {i * 0.01 + 0.006, -0.2}, {(i + 1) * 0.01, 0});
    sink.CurveTo({20, 30}, {40, 30}, {60, 0});
  }
  cairo_path_t* path = cairo_copy_path(cr);
  std::vector<cairo_path_data_type_t> types;
  for (int i = 0; i < path->num_data; i += path->data[i].header.length) types.push_back(path->data[i].header.type);
  cairo_path_destroy(path);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  EXPECT_EQ(types, (std::vector<cairo_path_data_type_t>{CAIRO_PATH_MOVE_TO, CAIRO_PATH_LINE_TO, CAIRO_PATH_CURVE_TO}));
}

} // namespace
