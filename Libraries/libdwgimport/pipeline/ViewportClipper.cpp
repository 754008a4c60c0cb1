#include "pipeline/ViewportClipper.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Kernel/Bounds.h"
#include "Renderer/FillDescriptor.h"

namespace DwgImport {

namespace {

using Point = Kernel::PointT<double>;
using Rect = Kernel::RectT<double>;
using Polygon = Geometry::PolygonType<double>;

constexpr double kFlattenTolerance = 1.0;
constexpr double kOrientationTolerance = 1e-6;

Rect Normalised(const Rect& r) {
  return Rect(std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
              std::max(r.top, r.bottom));
}

bool IsEmptyBox(const Rect& r) { return Kernel::IsEmptyRectValue(r); }

// Overlap of both ranges; boxes that merely touch do not intersect.
bool RectIntersects(const Rect& a, const Rect& b) {
  const Rect p = Normalised(a), q = Normalised(b);
  return p.left < q.right && q.left < p.right && p.top < q.bottom && q.top < p.bottom;
}

bool RectContains(const Rect& outer, const Rect& inner) {
  const Rect o = Normalised(outer), i = Normalised(inner);
  return i.left >= o.left && i.right <= o.right && i.top >= o.top && i.bottom <= o.bottom;
}

int Orientation(double cross) {
  if (std::fabs(cross) <= kOrientationTolerance) return 0;
  return cross > 0 ? 1 : 2;
}

bool OnSegment(Point p, Point a, Point b) {
  return p.x >= std::min(a.x, b.x) && p.x <= std::max(a.x, b.x) && p.y >= std::min(a.y, b.y) &&
         p.y <= std::max(a.y, b.y);
}

} // namespace

bool PolyLinesCrossLine(const Polygon& polygon, Point p, Point q) {
  const auto& pts = polygon.points;
  for (std::size_t i = 1; i < pts.size(); ++i) {
    const Point a = pts[i - 1], b = pts[i];
    const double c1 = (p.x - a.x) * (a.y - b.y) - (p.y - a.y) * (a.x - b.x);
    const double c2 = (q.x - a.x) * (a.y - b.y) - (q.y - a.y) * (a.x - b.x);
    const double c3 = (a.x - q.x) * (q.y - p.y) - (a.y - q.y) * (q.x - p.x);
    const double c4 = (b.x - q.x) * (q.y - p.y) - (b.y - q.y) * (q.x - p.x);
    const int o1 = Orientation(c1), o2 = Orientation(c2), o3 = Orientation(c3), o4 = Orientation(c4);
    if (o1 != o2 && o4 != o3) return true;
    if (o1 == 0 && OnSegment(p, a, b)) return true;
    if (o2 == 0 && OnSegment(q, a, b)) return true;
    if (o4 == 0 && OnSegment(b, p, q)) return true;
    if (o3 == 0 && OnSegment(a, p, q)) return true;
  }
  return false;
}

bool PolyLinesCrossRect(const Polygon& polygon, const Rect& rect) {
  const Rect r = Normalised(rect);
  // y grows downwards on the page: "bottom" is the larger y.
  const Point lb{r.left, r.bottom}, rb{r.right, r.bottom}, rt{r.right, r.top}, lt{r.left, r.top};
  return PolyLinesCrossLine(polygon, lb, rb) || PolyLinesCrossLine(polygon, rb, rt) ||
         PolyLinesCrossLine(polygon, rt, lt) || PolyLinesCrossLine(polygon, lt, lb);
}

// Crossing-number test; an empty polygon contains nothing.
bool pnpoly(const Polygon& polygon, Point t) {
  const auto& pts = polygon.points;
  bool inside = false;
  for (std::size_t i = 0, j = pts.size() ? pts.size() - 1 : 0; i < pts.size(); j = i++) {
    const Point a = pts[i], b = pts[j];
    if ((a.y > t.y) != (b.y > t.y) && t.x < (b.x - a.x) * (t.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
  }
  return inside;
}

namespace {

// The single curve of a poly-curve node, flattened and taken into the node's parent space; empty when the node
// is not a one-curve poly-curve.
bool FlattenSingleCurve(Node& node, Polygon& out, bool* closed = nullptr) {
  auto* poly = node.As<PolyCurveNode>();
  if (!poly || poly->GetCurveCount() != 1) return false;
  const auto& curve = poly->GetPolyCurve()->GetCurve(0);
  const auto& m = node.GetTransform();
  for (const auto& p : curve->ExpandAdaptive(kFlattenTolerance)) out.AddPoint(m.Apply(p));
  if (curve->IsClosed()) out.Close();
  if (closed) *closed = curve->IsClosed();
  return true;
}

bool IsFilled(Node& node) {
  auto* brush = node.As<BrushFillInterface>();
  return brush && brush->GetBrushFillDescriptor() && !brush->GetBrushFillDescriptor()->IsNone();
}

Point Centre(const Rect& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// Step shared by the polygonal and curved clippers: the clip polygon against the node's box alone.
// Answers -1 when the edges cross and the caller must look closer.
int BoxAgainstPolygon(const Polygon& clip, const Rect& box) {
  if (!RectIntersects(clip.GetBoundingBox(), box)) return ViewportClipper::Outside;
  if (PolyLinesCrossRect(clip, box)) return -1;
  const Rect b = Normalised(box);
  if (!clip.points.empty()) {
    const Point first = clip.points.front();
    if (first.x >= b.left && first.x < b.right && first.y >= b.top && first.y < b.bottom)
      return ViewportClipper::Crossing;
  }
  return pnpoly(clip, Centre(b)) ? ViewportClipper::Inside : ViewportClipper::Outside;
}

class RectangularViewportClipper final : public ViewportClipper {
public:
  explicit RectangularViewportClipper(Kernel::Counted<Geometry::CurveDbl> curve)
      : ViewportClipper(std::move(curve)), m_rect(Normalised(m_curve->GetExactBBox())) {}

  int DetermineClipType(Kernel::NonCounted<Node> node) const override {
    const Rect box = node->GetBoundingBox(true);
    if (IsEmptyBox(box) || !RectIntersects(box, m_rect)) return Outside;
    if (RectContains(m_rect, box)) return Inside;
    Polygon flat;
    bool closed = false;
    if (!FlattenSingleCurve(*node, flat, &closed)) return Crossing;
    if (PolyLinesCrossRect(flat, m_rect)) return Crossing;
    // A filled closed shape that surrounds the whole viewport crosses no edge, yet covers it.
    if (closed && IsFilled(*node) && pnpoly(flat, Centre(m_rect))) return Crossing;
    return Outside;
  }

private:
  Rect m_rect;
};

class PolygonalViewportClipper final : public ViewportClipper {
public:
  explicit PolygonalViewportClipper(Kernel::Counted<Geometry::CurveDbl> curve) : ViewportClipper(std::move(curve)) {
    for (const auto& n : m_curve->Nodes())
      if (n.kind != Geometry::CurveDbl::Control) m_polygon.AddPoint(n.Point());
    m_polygon.Close();
  }

  int DetermineClipType(Kernel::NonCounted<Node> node) const override {
    const Rect box = node->GetBoundingBox(true);
    if (IsEmptyBox(box)) return Outside;
    const int byBox = BoxAgainstPolygon(m_polygon, box);
    if (byBox >= 0) return byBox;
    Polygon flat;
    bool closed = false;
    if (!FlattenSingleCurve(*node, flat, &closed)) return Crossing;
    for (std::size_t i = 1; i < flat.points.size(); ++i)
      if (PolyLinesCrossLine(m_polygon, flat.points[i - 1], flat.points[i])) return Crossing;
    if (flat.points.empty()) return Outside;
    if (pnpoly(m_polygon, flat.points.front())) return Inside;
    if (closed && IsFilled(*node) && pnpoly(flat, m_polygon.points.front())) return Crossing;
    return Outside;
  }

private:
  Polygon m_polygon;
};

class CurvedViewportClipper final : public ViewportClipper {
public:
  explicit CurvedViewportClipper(Kernel::Counted<Geometry::CurveDbl> curve) : ViewportClipper(std::move(curve)) {
    for (const auto& p : m_curve->ExpandAdaptive(kFlattenTolerance)) m_polygon.AddPoint(p);
    m_polygon.Close();
  }

  int DetermineClipType(Kernel::NonCounted<Node> node) const override {
    const Rect box = node->GetBoundingBox(true);
    if (IsEmptyBox(box)) return Outside;
    const int byBox = BoxAgainstPolygon(m_polygon, box);
    return byBox >= 0 ? byBox : Crossing;
  }

private:
  Polygon m_polygon;
};

} // namespace

Kernel::Counted<Node> ViewportClipper::MakeClipNode(Kernel::NonCounted<Node>) const {
  auto mask = Kernel::MakeCounted<PolyCurveNode>();
  mask->SetPolyCurve(Kernel::MakeCounted<Geometry::PolyCurveDbl>(m_curve));
  mask->SetBrushFillDescriptor(Renderer::FillDescriptor::CreateSolid(0xFFFFFFFFu));
  return mask;
}

Kernel::Counted<ViewportClipper> ViewportClipper::MakeClipper(const ViewportBoundary& boundary) {
  // A boundary with nothing in it (a clip entity the loader cannot read) clips nothing away rather than
  // emptying the viewport.
  if (!boundary.curve || boundary.curve->IsEmpty()) return nullptr;
  if (boundary.polygonal && boundary.curve->IsRectangle(1e-6))
    return Kernel::MakeCounted<RectangularViewportClipper>(boundary.curve);
  if (boundary.polygonal) return Kernel::MakeCounted<PolygonalViewportClipper>(boundary.curve);
  return Kernel::MakeCounted<CurvedViewportClipper>(boundary.curve);
}

bool ViewportClipper::ApplyClip(Kernel::NonCounted<Node> node) const {
  switch (DetermineClipType(node)) {
    case Inside: return true;
    case Outside: return false;
    default:
      node->AddChildBack(StructureInterface::ChildListClipMasks, MakeClipNode(node), nullptr, false, false);
      return true;
  }
}

} // namespace DwgImport
