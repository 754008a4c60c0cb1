#include "pipeline/DrawingCost.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>
#include <vector>

#include "Kernel/Bounds.h"
#include "Renderer/DrawingRules.h"

namespace DwgImport {
namespace {

using Params = Raster::AffineTransform::Params;

// A gradient is worked out pixel by pixel: it costs a few solid fills.
constexpr double kGradientFactor = 4.0;
// The deepest tree walked: nodes nest no deeper than the blocks that made them, which are bounded far below this.
constexpr int kMaxDepth = 512;

double Area(const Kernel::RectT<double>& box, const Kernel::RectT<double>& page) {
  if (Kernel::IsEmptyRectValue(box)) return 0.0;
  const double w = std::min(box.right, page.right) - std::max(box.left, page.left);
  const double h = std::min(box.bottom, page.bottom) - std::max(box.top, page.top);
  if (!(w > 0.0) || !(h > 0.0)) return 0.0;
  // A box of no height or width still covers a row of pixels.
  return std::max(w, 1.0) * std::max(h, 1.0);
}

struct PageExtent {
  double length = 0.0;       // of every curve on the page, their control points taken as corners (an upper bound)
  double crossings = 0.0;    // an estimate of how often each curve's edges cross each other
  double allCrossings = 0.0; // an estimate of how often the edges of all the curves cross each other
};

// Edges of length L within a box of area A cross each other about L^2 / (pi A) times when they run every way (the
// count for lines thrown at random); never more than every pair of them.
double Crossings(double length, double area, double edges) {
  if (edges < 3.0) return 0.0;
  const double crossings = std::min(length * length / (M_PI * std::max(area, 1.0)), edges * (edges - 1.0) / 2.0);
  return std::isfinite(crossings) ? crossings : 0.0;
}

// The crossings of each curve with itself, and of all the curves' edges together: the parallel lines of a hatch
// pattern, each a curve of its own, meet none of the others' edges when stroked one by one, while a fill runs over
// every edge of the path at once.
PageExtent MeasureOnPage(const Geometry::PolyCurveDbl& curves, const Params& toPage) {
  PageExtent extent;
  double allEdges = 0.0;
  Kernel::RectT<double> all;
  bool any = false;
  for (const auto& curve : curves) {
    const auto& nodes = curve->Nodes();
    if (nodes.empty()) continue;
    double length = 0.0;
    auto last = toPage.Apply(nodes.front().Point());
    double left = last.x, right = last.x, top = last.y, bottom = last.y;
    const auto add = [&](const Kernel::PointT<double>& p) {
      length += std::hypot(p.x - last.x, p.y - last.y);
      left = std::min(left, p.x), right = std::max(right, p.x), top = std::min(top, p.y),
      bottom = std::max(bottom, p.y);
      last = p;
    };
    for (std::size_t i = 1; i < nodes.size(); ++i) add(toPage.Apply(nodes[i].Point()));
    if (curve->IsClosed() && nodes.size() > 1) add(toPage.Apply(nodes.front().Point()));
    if (!std::isfinite(length)) continue;
    extent.length += length;
    const double edges = double(nodes.size()) - (curve->IsClosed() ? 0.0 : 1.0);
    extent.crossings += Crossings(length, (right - left) * (bottom - top), edges);
    allEdges += edges;
    all = any ? Kernel::RectT<double>(std::min(all.left, left), std::min(all.top, top), std::max(all.right, right),
                                      std::max(all.bottom, bottom))
              : Kernel::RectT<double>(left, top, right, bottom);
    any = true;
  }
  extent.allCrossings =
      std::max(extent.crossings, Crossings(extent.length, (all.right - all.left) * (all.bottom - all.top), allEdges));
  return extent;
}

std::uint64_t Count(double v) {
  if (!(v > 0.0)) return 0;
  return v >= 1.8e19 ? ~std::uint64_t(0) : static_cast<std::uint64_t>(std::ceil(v));
}

// The whole pieces a cost adds to a sum already paid for: the sum's rounding, not each cost's, is paid.
std::uint64_t Added(double paid, double cost) { return cost > 0.0 ? Count(paid + cost) - Count(paid) : 0; }

// The dashes a stroke of this length makes; none for a stroke drawn solid, a pixel being a unit of the page.
double Dashes(const Renderer::LineStyle& style, double length) {
  const std::vector<double> dashes = Renderer::DrawnDashes(style, 1.0);
  if (dashes.empty()) return 0.0;
  const double period = std::accumulate(dashes.begin(), dashes.end(), 0.0);
  return length / period * std::ceil(double(dashes.size()) / 2.0);
}

const Geometry::PolyCurveDbl* CurvesOf(const Node& node, Kernel::Counted<Geometry::PolyCurveDbl>& holder) {
  if (const auto* poly = dynamic_cast<const PolyCurveNode*>(&node)) return poly->GetPolyCurve().Get();
  if (const auto* shape = dynamic_cast<const ShapeNode*>(&node)) {
    holder = shape->GetShapeCurves();
    return holder.Get();
  }
  return nullptr;
}

Kernel::Counted<const Renderer::LineStyleDescriptor> Solid(const Renderer::LineStyleDescriptor& dashed) {
  auto style = dashed.GetLineStyle()->CloneMutable();
  style->SetDashKind(Renderer::DashKindSolid);
  style->SetDashes({});
  auto solid = Kernel::MakeCounted<Renderer::LineStyleDescriptor>(Kernel::ConsolidateObjectSacrifice(std::move(style)));
  solid->SetStrokeAlignment(dashed.GetStrokeAlignment());
  return solid;
}

class Payer {
public:
  Payer(const Kernel::RectT<double>& page, ImportBudget& budget) : m_page(page), m_budget(budget) {}

  void Visit(Node& node, const Params& above, int depth) {
    if (depth > kMaxDepth || !node.IsVisible()) return;
    Params toPage = node.GetTransform();
    toPage.AddMatrix(above);
    const DrawingCost::Cost cost = DrawingCost::Of(node, toPage, m_page);
    if (!Pay(cost)) {
      auto* styled = dynamic_cast<LineStyleInterface*>(&node);
      if (cost.dashes > 0.0 && styled && Pay({cost.kilopixels, cost.strokedKilopixels, 0.0, cost.crossings})) {
        styled->SetLineStyleDescriptor(Solid(*styled->GetLineStyleDescriptor()));
        m_budget.LeaveOut(ImportBudget::Cut::Linetypes);
      } else {
        m_budget.LeaveOut(ImportBudget::Cut::Drawn);
        if (auto* parent = node.GetParent()) m_removed.emplace_back(parent, &node);
        return;
      }
    }
    for (const auto& child : node.GetChildren(StructureInterface::ChildListChildren)) Visit(*child, toPage, depth + 1);
  }

  // The nodes left out, removed from each parent in one pass: a block's copy may lose thousands.
  void RemoveLeftOut() {
    std::sort(m_removed.begin(), m_removed.end());
    for (auto first = m_removed.begin(); first != m_removed.end();) {
      const auto last = std::find_if(first, m_removed.end(), [&](const auto& r) { return r.first != first->first; });
      std::vector<Node*> children;
      for (auto it = first; it != last; ++it) children.push_back(it->second);
      first->first->RemoveChildren(StructureInterface::ChildListChildren, std::move(children));
      first = last;
    }
  }

private:
  bool Pay(const DrawingCost::Cost& cost) {
    if (!m_budget.Pay({{ImportBudget::Work::CoveredKilopixels, Added(m_paid.kilopixels, cost.kilopixels)},
                       {ImportBudget::Work::StrokedKilopixels, Added(m_paid.strokedKilopixels, cost.strokedKilopixels)},
                       {ImportBudget::Work::Dashes, Added(m_paid.dashes, cost.dashes)},
                       {ImportBudget::Work::Crossings, Added(m_paid.crossings, cost.crossings)}}))
      return false;
    if (cost.kilopixels > 0.0) m_paid.kilopixels += cost.kilopixels;
    if (cost.strokedKilopixels > 0.0) m_paid.strokedKilopixels += cost.strokedKilopixels;
    if (cost.dashes > 0.0) m_paid.dashes += cost.dashes;
    if (cost.crossings > 0.0) m_paid.crossings += cost.crossings;
    return true;
  }

  Kernel::RectT<double> m_page;
  ImportBudget& m_budget;
  // The unrounded sum of what the nodes drawn so far cost.
  DrawingCost::Cost m_paid;
  std::vector<std::pair<Node*, Node*>> m_removed;
};

} // namespace

DrawingCost::Cost DrawingCost::Of(const Node& node, const Params& toPage, const Kernel::RectT<double>& page) {
  const Kernel::RectT<double> box = TransformRect(node.GetLocalGeometryBounds(), toPage);
  double pixels = 0.0, stroked = 0.0, dashes = 0.0, crossings = 0.0;
  if (dynamic_cast<const ArtTextNode*>(&node) || dynamic_cast<const ImageNode*>(&node)) {
    pixels = Area(box, page);
  } else {
    Kernel::Counted<Geometry::PolyCurveDbl> holder;
    const Geometry::PolyCurveDbl* curves = CurvesOf(node, holder);
    if (curves) {
      const auto* styled = dynamic_cast<const LineStyleInterface*>(&node);
      const bool strokes = styled && styled->GetLineStyleDescriptor() && !styled->GetLineStyleDescriptor()->IsNone();
      const auto* filling = dynamic_cast<const BrushFillInterface*>(&node);
      const bool fills = filling && filling->GetBrushFillDescriptor() && !filling->GetBrushFillDescriptor()->IsNone();
      const PageExtent extent = strokes || fills ? MeasureOnPage(*curves, toPage) : PageExtent();
      // A fill runs the rasteriser over all the path's edges at once; a stroke over each curve's outline.
      crossings = (strokes ? extent.crossings : 0.0) + (fills ? extent.allCrossings : 0.0);
      if (const auto* brush = dynamic_cast<const BrushFillInterface*>(&node);
          brush && brush->GetBrushFillDescriptor() && !brush->GetBrushFillDescriptor()->IsNone()) {
        Renderer::Pixel solid = 0;
        pixels += Area(box, page) * (brush->GetBrushFillDescriptor()->GetSolidPixel(solid) ? 1.0 : kGradientFactor);
      }
      if (strokes) {
        const Renderer::LineStyle& style = *styled->GetLineStyleDescriptor()->GetLineStyle();
        const double width = std::max(style.GetWidth(), 1.0);
        const double length = extent.length;
        // A stroke covers its length times its width, and never much more than its box widened by the width.
        const Kernel::RectT<double> reach(box.left - width, box.top - width, box.right + width, box.bottom + width);
        pixels += std::min(length * width, Area(reach, page));
        // The stroker's own work follows the length of a stroke that reaches the page.
        if (Area(reach, page) > 0.0) stroked = length;
        dashes = Dashes(style, length);
      }
    }
  }
  return {pixels / 1024.0, stroked / 1024.0, dashes, crossings};
}

void DrawingCost::PayForLayout(Node& root, const Kernel::RectT<double>& page, ImportBudget& budget) {
  Payer payer(page, budget);
  for (const auto& child : root.GetChildren(StructureInterface::ChildListChildren)) payer.Visit(*child, Params(), 1);
  payer.RemoveLeftOut();
}

} // namespace DwgImport
