#include "Geometry/ClipperHelper.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>

#include <polyclipping/clipper.hpp>

namespace Geometry {
namespace {

// Clipper refuses coordinates beyond its high range by throwing; we check first so that such input is a plain
// failure. The margin keeps products inside Clipper's 128-bit arithmetic comfortably.
constexpr double kMaxGridCoordinate = static_cast<double>(ClipperLib::hiRange) / 4.0;

std::optional<ClipperLib::Paths> ToPaths(const PolyCurveDbl& poly, double resolution) {
  ClipperLib::Paths paths;
  for (const auto& curve : poly) {
    ClipperLib::Path path;
    for (const auto& p : curve->ExpandAdaptive(resolution)) {
      const double gx = std::round(p.x / resolution), gy = std::round(p.y / resolution);
      if (!std::isfinite(gx) || !std::isfinite(gy) || std::fabs(gx) > kMaxGridCoordinate ||
          std::fabs(gy) > kMaxGridCoordinate)
        return std::nullopt;
      path.emplace_back(static_cast<ClipperLib::cInt>(gx), static_cast<ClipperLib::cInt>(gy));
    }
    if (path.size() >= 3) paths.push_back(std::move(path));
  }
  return paths;
}

template <typename ClipList>
bool ClipImpl(const PolyCurveDbl& subject, const ClipList& clips, PolyCurveDbl& result, ClipType clipType,
              double resolution, PolyFillType fillType) {
  if (!(resolution > 0.0) || !std::isfinite(resolution)) return false;
  if (clipType < ClipIntersection || clipType > ClipXor) return false;
  if (fillType != FillEvenOdd && fillType != FillNonZero) return false;

  ClipperLib::Clipper clipper;
  try {
    auto subjectPaths = ToPaths(subject, resolution);
    if (!subjectPaths) return false;
    clipper.AddPaths(*subjectPaths, ClipperLib::ptSubject, true);
    for (const auto& clip : clips) {
      if (!clip) continue;
      auto clipPaths = ToPaths(*clip, resolution);
      if (!clipPaths) return false;
      clipper.AddPaths(*clipPaths, ClipperLib::ptClip, true);
    }
    ClipperLib::Paths solution;
    const auto pft = static_cast<ClipperLib::PolyFillType>(fillType);
    if (!clipper.Execute(static_cast<ClipperLib::ClipType>(clipType), solution, pft, pft)) return false;

    std::vector<Kernel::Counted<CurveDbl>> curves;
    for (const ClipperLib::Path& path : solution) {
      if (path.size() < 3) continue;
      auto curve = Kernel::MakeCounted<CurveDbl>();
      for (const ClipperLib::IntPoint& ip : path) {
        CurveDbl::CurveNode node;
        node.x = static_cast<double>(ip.X) * resolution;
        node.y = static_cast<double>(ip.Y) * resolution;
        node.kind = CurveDbl::Corner;
        curve->AddNode(node);
      }
      curve->MakeClosed();
      curves.push_back(std::move(curve));
    }
    for (auto& curve : curves) result.AddCurve(std::move(curve));
  } catch (const std::exception&) {
    // Clipper's own range check or an allocation failure: the operation did not run.
    return false;
  }
  return true;
}

struct Edge {
  Kernel::PointT<double> a, b;
};

void AddEdges(const PolyCurveDbl& poly, double resolution, std::vector<Edge>& edges) {
  for (const auto& curve : poly) {
    const std::vector<Kernel::PointT<double>> points = curve->ExpandAdaptive(resolution);
    if (points.size() < 2) continue;
    // Clipper closes every path.
    for (std::size_t i = 0; i < points.size(); ++i) edges.push_back({points[i], points[(i + 1) % points.size()]});
  }
}

double Orientation(Kernel::PointT<double> p, Kernel::PointT<double> q, Kernel::PointT<double> r) {
  return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
}

// Edges that cross where neither ends: edges meeting at a shared vertex, as consecutive ones do, are no crossing.
bool Cross(const Edge& e, const Edge& f) {
  const double d1 = Orientation(e.a, e.b, f.a), d2 = Orientation(e.a, e.b, f.b);
  const double d3 = Orientation(f.a, f.b, e.a), d4 = Orientation(f.a, f.b, e.b);
  return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

// A test of two edges or a listing of an edge in a cell costs a small part of what a crossing costs the clipping.
constexpr std::uint64_t kTestsPerCrossing = 64;

// The crossings of the edges, counted on a grid of square cells, about one per edge: each edge is listed in the
// cells its box covers, and two edges are tested in the first cell their boxes share. Edges of real outlines are
// short beside the whole, so each meets a handful of others; where many edges share cells the tests grow with
// them, and so does the count. The listing and the tests are counted too, at 1/kTestsPerCrossing of a crossing:
// stops once the figure passes `limit`.
std::uint64_t CountCrossings(const std::vector<Edge>& edges, std::uint64_t limit) {
  if (edges.size() < 2) return 0;
  Kernel::RectT<double> box(edges[0].a.x, edges[0].a.y, edges[0].a.x, edges[0].a.y);
  for (const Edge& e : edges)
    for (const auto& p : {e.a, e.b}) {
      box.left = std::min(box.left, p.x);
      box.right = std::max(box.right, p.x);
      box.top = std::min(box.top, p.y);
      box.bottom = std::max(box.bottom, p.y);
    }
  constexpr double kMaxSide = 4096;
  const double n = double(edges.size());
  double size = std::sqrt(box.Width() * box.Height() / n);
  size = std::max({size, box.Width() / kMaxSide, box.Height() / kMaxSide});
  if (!(size > 0.0) || !std::isfinite(size)) size = std::max(box.Width(), box.Height()) / std::min(n, kMaxSide);
  if (!(size > 0.0) || !std::isfinite(size)) return 0; // every edge on one point: nothing crosses
  const std::size_t columns = std::size_t(std::min(kMaxSide, std::floor(box.Width() / size) + 1));
  const std::size_t rows = std::size_t(std::min(kMaxSide, std::floor(box.Height() / size) + 1));
  const auto cell = [&](double v, double origin, std::size_t count) {
    return std::min(count - 1, static_cast<std::size_t>(std::max(0.0, (v - origin) / size)));
  };
  struct Span {
    std::size_t x0, x1, y0, y1;
  };
  std::vector<Span> spans(edges.size());
  const std::uint64_t maxWork =
      limit > ~std::uint64_t(0) / kTestsPerCrossing ? ~std::uint64_t(0) : limit * kTestsPerCrossing;
  std::uint64_t listed = 0;
  for (std::size_t i = 0; i < edges.size(); ++i) {
    const Edge& e = edges[i];
    spans[i] = {cell(std::min(e.a.x, e.b.x), box.left, columns), cell(std::max(e.a.x, e.b.x), box.left, columns),
                cell(std::min(e.a.y, e.b.y), box.top, rows), cell(std::max(e.a.y, e.b.y), box.top, rows)};
    listed += std::uint64_t(spans[i].x1 - spans[i].x0 + 1) * (spans[i].y1 - spans[i].y0 + 1);
    if (listed > maxWork) return limit + 1;
  }
  // The cells' lists, one after another in one array.
  std::vector<std::uint64_t> start(columns * rows + 1, 0);
  for (const Span& s : spans)
    for (std::size_t y = s.y0; y <= s.y1; ++y)
      for (std::size_t x = s.x0; x <= s.x1; ++x) ++start[y * columns + x + 1];
  for (std::size_t c = 0; c < columns * rows; ++c) start[c + 1] += start[c];
  std::vector<std::uint64_t> fill(start.begin(), start.end() - 1);
  std::vector<std::uint32_t> members(listed);
  for (std::size_t i = 0; i < spans.size(); ++i)
    for (std::size_t y = spans[i].y0; y <= spans[i].y1; ++y)
      for (std::size_t x = spans[i].x0; x <= spans[i].x1; ++x) members[fill[y * columns + x]++] = std::uint32_t(i);
  std::uint64_t work = listed, crossings = 0;
  for (std::size_t y = 0; y < rows; ++y)
    for (std::size_t x = 0; x < columns; ++x) {
      const std::uint32_t* first = members.data() + start[y * columns + x];
      const std::uint32_t* last = members.data() + start[y * columns + x + 1];
      const std::uint64_t count = std::uint64_t(last - first);
      work += count * (count - (count > 0)) / 2;
      if (work / kTestsPerCrossing + crossings > limit) return limit + 1;
      for (const std::uint32_t* i = first; i != last; ++i)
        for (const std::uint32_t* j = i + 1; j != last; ++j) {
          const Span &s = spans[*i], &t = spans[*j];
          // Tested once, in the first cell the two boxes share.
          if (std::max(s.x0, t.x0) != x || std::max(s.y0, t.y0) != y) continue;
          if (Cross(edges[*i], edges[*j])) ++crossings;
        }
    }
  return crossings + work / kTestsPerCrossing;
}

} // namespace

std::uint64_t ClipperHelper::Cost(const PolyCurveDbl& subject,
                                  const std::vector<Kernel::Counted<const PolyCurveDbl>>& clips, double resolution,
                                  std::uint64_t limit) {
  if (!(resolution > 0.0) || !std::isfinite(resolution)) return 0;
  std::vector<Edge> edges;
  AddEdges(subject, resolution, edges);
  for (const auto& clip : clips)
    if (clip) AddEdges(*clip, resolution, edges);
  const std::uint64_t vertices = edges.size();
  if (vertices > limit) return limit + 1;
  return vertices + CountCrossings(edges, limit - vertices);
}

bool ClipperHelper::Clip(const PolyCurveDbl& subject, const std::vector<Kernel::Counted<const PolyCurveDbl>>& clips,
                         PolyCurveDbl& result, ClipType clipType, double resolution, PolyFillType fillType) {
  return ClipImpl(subject, clips, result, clipType, resolution, fillType);
}

bool ClipperHelper::Clip(const PolyCurveDbl& subject, const std::vector<Kernel::Counted<PolyCurveDbl>>& clips,
                         PolyCurveDbl& result, ClipType clipType, double resolution, PolyFillType fillType) {
  return ClipImpl(subject, clips, result, clipType, resolution, fillType);
}

} // namespace Geometry
