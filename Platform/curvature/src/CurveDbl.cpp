#include "Geometry/CurveDbl.h"

#include "Kernel/Bounds.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Geometry {
namespace {

using Point = Kernel::PointT<double>;

constexpr double kCoincident = 1e-9;
// Subdivision of a cubic stops here whatever the tolerance: 2^16 pieces is far below any visible error.
constexpr int kMaxFlattenDepth = 16;

bool Near(Point a, Point b, double tol) { return std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol; }

Point Lerp(Point a, Point b, double t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

double Dist(Point a, Point b) { return std::hypot(b.x - a.x, b.y - a.y); }

CurveDbl::CurveNode MakeNode(Point p, std::int32_t kind, std::int32_t ctrl = 0) {
  CurveDbl::CurveNode n;
  n.x = p.x;
  n.y = p.y;
  n.kind = kind;
  n.ctrl = ctrl;
  return n;
}

// Distance of p from the line through a and b (or from a when a == b).
double DistanceToChord(Point p, Point a, Point b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double len = std::hypot(dx, dy);
  if (len == 0.0) return Dist(p, a);
  return std::fabs((p.x - a.x) * dy - (p.y - a.y) * dx) / len;
}

void FlattenCubic(Point p0, Point c1, Point c2, Point p3, double tol, int depth, std::vector<Point>& out) {
  const double flat = std::max(DistanceToChord(c1, p0, p3), DistanceToChord(c2, p0, p3));
  if (depth >= kMaxFlattenDepth || !(flat > tol)) {
    out.push_back(p3);
    return;
  }
  const Point p01 = Lerp(p0, c1, 0.5), p12 = Lerp(c1, c2, 0.5), p23 = Lerp(c2, p3, 0.5);
  const Point p012 = Lerp(p01, p12, 0.5), p123 = Lerp(p12, p23, 0.5);
  const Point mid = Lerp(p012, p123, 0.5);
  FlattenCubic(p0, p01, p012, mid, tol, depth + 1, out);
  FlattenCubic(mid, p123, p23, p3, tol, depth + 1, out);
}

// Collects the walk as points, cubic pieces flattened.
class FlattenSink : public PathSink {
public:
  explicit FlattenSink(double tol) : m_tol(tol) {}
  void MoveTo(Point p) override { points.push_back(p); }
  void LineTo(Point p) override { points.push_back(p); }
  void CurveTo(Point c1, Point c2, Point p) override { FlattenCubic(points.back(), c1, c2, p, m_tol, 0, points); }
  void ClosePath() override {}
  std::vector<Point> points;

private:
  double m_tol;
};

class LengthSink : public PathSink {
public:
  void MoveTo(Point p) override { m_start = m_last = p; }
  void LineTo(Point p) override {
    length += Dist(m_last, p);
    m_last = p;
  }
  void CurveTo(Point c1, Point c2, Point p) override {
    std::vector<Point> pts;
    // Relative to the piece's size so that the measure does not depend on the units.
    const double size = Dist(m_last, c1) + Dist(c1, c2) + Dist(c2, p);
    FlattenCubic(m_last, c1, c2, p, size * 1e-6, 0, pts);
    Point prev = m_last;
    for (Point q : pts) {
      length += Dist(prev, q);
      prev = q;
    }
    m_last = p;
  }
  void ClosePath() override { LineTo(m_start); }
  double length = 0.0;

private:
  Point m_start{}, m_last{};
};

class BoundsSink : public PathSink {
public:
  void MoveTo(Point p) override { Add(p); }
  void LineTo(Point p) override { Add(p); }
  void CurveTo(Point c1, Point c2, Point p) override {
    const Point p0 = m_last;
    Add(p);
    AddExtrema(p0.x, c1.x, c2.x, p.x, p0, c1, c2, p);
    AddExtrema(p0.y, c1.y, c2.y, p.y, p0, c1, c2, p);
  }
  void ClosePath() override {}

  Kernel::RectT<double> rect = Kernel::EmptyRectDbl();

private:
  void Add(Point p) {
    m_last = p;
    Kernel::ExtendBounds(rect, p);
  }
  static Point Eval(Point p0, Point c1, Point c2, Point p3, double t) {
    const double u = 1.0 - t;
    const double b0 = u * u * u, b1 = 3 * u * u * t, b2 = 3 * u * t * t, b3 = t * t * t;
    return {b0 * p0.x + b1 * c1.x + b2 * c2.x + b3 * p3.x, b0 * p0.y + b1 * c1.y + b2 * c2.y + b3 * p3.y};
  }
  // Roots in (0, 1) of the derivative of one coordinate of the cubic.
  void AddExtrema(double v0, double v1, double v2, double v3, Point p0, Point c1, Point c2, Point p3) {
    const double a = -v0 + 3 * v1 - 3 * v2 + v3;
    const double b = 2 * (v0 - 2 * v1 + v2);
    const double c = v1 - v0;
    const Point keep = m_last;
    auto consider = [&](double t) {
      if (t > 0.0 && t < 1.0) Add(Eval(p0, c1, c2, p3, t));
    };
    if (std::fabs(a) < 1e-12) {
      if (std::fabs(b) > 1e-12) consider(-c / b);
    } else {
      const double disc = b * b - 4 * a * c;
      if (disc >= 0.0) {
        const double s = std::sqrt(disc);
        consider((-b + s) / (2 * a));
        consider((-b - s) / (2 * a));
      }
    }
    m_last = keep;
  }
  Point m_last{};
};

} // namespace

bool CurveDbl::IsPolygonal() const {
  return std::none_of(m_nodes.begin(), m_nodes.end(), [](const CurveNode& n) { return n.kind == Control; });
}

CurveDbl& CurveDbl::AddLine(Point p, Point q) {
  if (m_nodes.empty() || !Near(m_nodes.back().Point(), p, 0.0)) m_nodes.push_back(MakeNode(p, Corner));
  m_nodes.push_back(MakeNode(q, Corner));
  return *this;
}

CurveDbl& CurveDbl::AddNode(const CurveNode& node, bool, bool) {
  m_nodes.push_back(node);
  return *this;
}

CurveDbl& CurveDbl::AddArcAsCurves(double start, double end, Point centre, Point radii, bool) {
  const double sweep = end - start;
  const double quarter = std::numbers::pi / 2.0;
  // The small allowance keeps an exact quarter turn in one piece despite rounding of the caller's angles.
  int pieces = static_cast<int>(std::ceil(std::fabs(sweep) / quarter - 1e-9));
  if (!std::isfinite(sweep)) pieces = 1;
  pieces = std::clamp(pieces, 1, 64);
  // A curve of one arc holds its start point, then two control points and an end point per piece, and no more.
  if (m_nodes.empty()) m_nodes.reserve(1 + 3 * static_cast<std::size_t>(pieces));
  const double step = sweep / pieces;
  const double k = 4.0 / 3.0 * std::tan(step / 4.0);
  auto at = [&](double t) { return Point{centre.x + radii.x * std::cos(t), centre.y + radii.y * std::sin(t)}; };
  auto tangent = [&](double t) { return Point{-radii.x * std::sin(t), radii.y * std::cos(t)}; };

  const Point first = at(start);
  if (m_nodes.empty())
    m_nodes.push_back(MakeNode(first, OnCurve));
  else if (!Near(m_nodes.back().Point(), first, kCoincident))
    m_nodes.push_back(MakeNode(first, Corner));
  for (int i = 0; i < pieces; ++i) {
    const double t0 = start + step * i;
    const double t1 = (i + 1 == pieces) ? end : start + step * (i + 1);
    const Point p0 = at(t0), p3 = at(t1), d0 = tangent(t0), d1 = tangent(t1);
    m_nodes.push_back(MakeNode({p0.x + k * d0.x, p0.y + k * d0.y}, Control, 1));
    m_nodes.push_back(MakeNode({p3.x - k * d1.x, p3.y - k * d1.y}, Control, 2));
    m_nodes.push_back(MakeNode(p3, OnCurve));
  }
  return *this;
}

CurveDbl& CurveDbl::AddEllipse(const Kernel::RectT<double>& rect) {
  const Point centre{(rect.left + rect.right) * 0.5, (rect.top + rect.bottom) * 0.5};
  const Point radii{(rect.right - rect.left) * 0.5, (rect.bottom - rect.top) * 0.5};
  CurveDbl ellipse;
  ellipse.AddArcAsCurves(0.0, 2.0 * std::numbers::pi, centre, radii);
  ellipse.m_nodes.back() = ellipse.m_nodes.front();
  AppendCurve(ellipse);
  MakeClosed();
  return *this;
}

CurveDbl& CurveDbl::AddRectangle(const Kernel::RectT<double>& rect) {
  m_nodes.push_back(MakeNode({rect.left, rect.top}, Corner));
  m_nodes.push_back(MakeNode({rect.right, rect.top}, Corner));
  m_nodes.push_back(MakeNode({rect.right, rect.bottom}, Corner));
  m_nodes.push_back(MakeNode({rect.left, rect.bottom}, Corner));
  MakeClosed();
  return *this;
}

Kernel::Counted<CurveDbl> CurveDbl::CreateRectangle(const Kernel::RectT<double>& rect) {
  auto curve = Kernel::MakeCounted<CurveDbl>();
  curve->AddRectangle(rect);
  return curve;
}

CurveDbl& CurveDbl::AppendCurve(const CurveDbl& other, bool) {
  if (&other == this) {
    const std::vector<CurveNode> copy = m_nodes;
    m_nodes.insert(m_nodes.end(), copy.begin(), copy.end());
    return *this;
  }
  m_nodes.insert(m_nodes.end(), other.m_nodes.begin(), other.m_nodes.end());
  return *this;
}

void CurveDbl::Reverse() {
  const std::size_t n = m_nodes.size();
  if (n < 2) return;
  // The kind an on-curve node gets is the kind of the piece that reached its successor in the old order.
  std::vector<CurveNode> out;
  out.reserve(n);
  const std::int32_t firstKind = m_nodes.front().kind == Control ? OnCurve : m_nodes.front().kind;
  for (std::size_t i = n; i-- > 0;) {
    CurveNode node = m_nodes[i];
    if (node.kind == Control) {
      node.ctrl = node.ctrl == 1 ? 2 : (node.ctrl == 2 ? 1 : node.ctrl);
    } else if (i + 1 < n) {
      node.kind = m_nodes[i + 1].kind == Control ? OnCurve : Corner;
    }
    out.push_back(node);
  }
  // The old last node now starts the figure; it takes the old first node's role.
  if (out.front().kind != Control) out.front().kind = firstKind;
  m_nodes = std::move(out);
}

Kernel::Counted<CurveDbl> CurveDbl::Clone() const { return Kernel::MakeCounted<CurveDbl>(*this); }

void CurveDbl::Transform(const Raster::AffineTransform::Params& m) {
  for (CurveNode& n : m_nodes) {
    const Point p = m.Apply(n.Point());
    n.x = p.x;
    n.y = p.y;
  }
}

double CurveDbl::GetLength() const {
  LengthSink sink;
  Walk(sink);
  return sink.length;
}

Kernel::RectT<double> CurveDbl::GetExactBBox() const {
  BoundsSink sink;
  Walk(sink);
  return sink.rect;
}

bool CurveDbl::IsRectangle(double tolerance) const {
  if (!IsPolygonal()) return false;
  std::vector<Point> pts;
  for (const CurveNode& n : m_nodes)
    if (pts.empty() || !Near(pts.back(), n.Point(), tolerance)) pts.push_back(n.Point());
  if (pts.size() > 1 && Near(pts.back(), pts.front(), tolerance)) pts.pop_back();
  if (pts.size() != 4) return false;
  // Either every even edge is horizontal and every odd one vertical, or the other way round.
  auto horizontal = [&](int i) { return std::fabs(pts[i].y - pts[(i + 1) % 4].y) <= tolerance; };
  auto vertical = [&](int i) { return std::fabs(pts[i].x - pts[(i + 1) % 4].x) <= tolerance; };
  const bool a = horizontal(0) && vertical(1) && horizontal(2) && vertical(3);
  const bool b = vertical(0) && horizontal(1) && vertical(2) && horizontal(3);
  return a || b;
}

std::vector<Point> CurveDbl::ExpandAdaptive(double tolerance) const {
  FlattenSink sink(tolerance > 0.0 ? tolerance : 0.0);
  Walk(sink);
  return std::move(sink.points);
}

void CurveDbl::Walk(PathSink& sink) const {
  if (m_nodes.empty()) return;
  Point current = m_nodes.front().Point();
  sink.MoveTo(current);
  std::vector<Point> controls;
  auto flushControlsAsCorners = [&] {
    for (Point c : controls) sink.LineTo(c);
    if (!controls.empty()) current = controls.back();
    controls.clear();
  };
  for (std::size_t i = 1; i < m_nodes.size(); ++i) {
    const CurveNode& node = m_nodes[i];
    if (node.kind == Control) {
      controls.push_back(node.Point());
      continue;
    }
    const Point p = node.Point();
    if (controls.size() == 2) {
      sink.CurveTo(controls[0], controls[1], p);
    } else if (controls.size() == 1) {
      const Point q = controls[0];
      sink.CurveTo(Lerp(current, q, 2.0 / 3.0), Lerp(p, q, 2.0 / 3.0), p);
    } else {
      flushControlsAsCorners();
      sink.LineTo(p);
    }
    controls.clear();
    current = p;
  }
  flushControlsAsCorners();
  if (m_closed) sink.ClosePath();
}

} // namespace Geometry
