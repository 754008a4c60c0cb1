#include "pipeline/NodeRange.h"

#include <cmath>
#include <optional>

#include "Geometry/PathSink.h"
#include "Kernel/Bounds.h"

namespace DwgImport {

namespace {

bool InRange(double v) { return std::fabs(v) <= NodeRange::kMaxCoordinate; } // false for NaN too

bool InRange(const Kernel::RectT<double>& box) {
  return InRange(box.left) && InRange(box.top) && InRange(box.right) && InRange(box.bottom);
}

// Bounds may pass over a NaN point (a comparison with NaN is false), so curves are checked point by point.
class RangeSink : public Geometry::PathSink {
public:
  void MoveTo(Kernel::PointT<double> p) override { Check(p); }
  void LineTo(Kernel::PointT<double> p) override { Check(p); }
  void CurveTo(Kernel::PointT<double> c1, Kernel::PointT<double> c2, Kernel::PointT<double> p) override {
    Check(c1);
    Check(c2);
    Check(p);
  }
  void ClosePath() override {}
  bool ok = true;

private:
  void Check(Kernel::PointT<double> p) { ok = ok && InRange(p.x) && InRange(p.y); }
};

bool CurvesInRange(const Node& node) {
  const auto* curveNode = dynamic_cast<const PolyCurveNode*>(&node);
  if (!curveNode || !curveNode->GetPolyCurve()) return true;
  RangeSink sink;
  curveNode->GetPolyCurve()->Walk(sink);
  return sink.ok;
}

// The node's box in its parent's space once the unusable nodes below it are gone; none when the node itself is
// unusable. Each box is worked out once, from the boxes of the children.
std::optional<Kernel::RectT<double>> PruneNode(Node& node, std::size_t& dropped) {
  if (!NodeRange::IsUsable(node.GetTransform()) || !CurvesInRange(node)) return std::nullopt;
  Kernel::RectT<double> box = node.GetLocalGeometryBounds();
  if (!Kernel::IsEmptyRectValue(box) && !InRange(box)) return std::nullopt;
  std::vector<Node*> unusable;
  for (const auto& child : node.GetChildren(StructureInterface::ChildListChildren)) {
    const auto childBox = PruneNode(*child, dropped);
    if (!childBox)
      unusable.push_back(child.Get());
    else
      Kernel::ExtendBounds(box, *childBox);
  }
  dropped += unusable.size();
  node.RemoveChildren(StructureInterface::ChildListChildren, std::move(unusable));
  if (Kernel::IsEmptyRectValue(box)) return box;
  box = TransformRect(box, node.GetTransform());
  if (!InRange(box)) return std::nullopt;
  return box;
}

} // namespace

bool NodeRange::IsUsable(const Raster::AffineTransform::Params& m) {
  for (double v : {m.a, m.b, m.c, m.d}) // the linear part: a scale of 1e300 makes any content overflow
    if (!(std::fabs(v) <= 1e12)) return false;
  return InRange(m.tx) && InRange(m.ty);
}

std::vector<Kernel::Counted<Node>> NodeRange::Prune(const std::vector<Kernel::Counted<Node>>& roots,
                                                    std::size_t& dropped) {
  std::vector<Kernel::Counted<Node>> kept;
  for (const auto& root : roots) {
    if (PruneNode(*root, dropped))
      kept.push_back(root);
    else
      ++dropped;
  }
  return kept;
}

} // namespace DwgImport
