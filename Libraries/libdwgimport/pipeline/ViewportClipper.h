#pragma once
// Sorts the nodes made inside a viewport into inside (kept), outside (dropped) and crossing (kept with a mask of
// the viewport's outline in child list 1). The tests are conservative only where a mask is cheap: a node that might
// cross is masked, a node is dropped only when it is certainly outside.

#include "Aspecta/Nodes.h"
#include "Geometry/PolygonType.h"
#include "Kernel/Counted.h"
#include "pipeline/ViewportBoundary.h"

namespace DwgImport {

class ViewportClipper : public Kernel::Countable {
public:
  enum ClipType { Inside = 0, Outside = 1, Crossing = 2 };

  ~ViewportClipper() override = default;
  virtual int DetermineClipType(Kernel::NonCounted<Node> node) const = 0;
  virtual Kernel::Counted<Node> MakeClipNode(Kernel::NonCounted<Node> node) const;

  // Rectangular, polygonal or curved clipper for the boundary. An empty boundary clips nothing away.
  static Kernel::Counted<ViewportClipper> MakeClipper(const ViewportBoundary& boundary);
  // False when the node lies outside; a crossing node receives its mask.
  bool ApplyClip(Kernel::NonCounted<Node> node) const;
  // The boundary in page coordinates.
  const Kernel::Counted<Geometry::CurveDbl>& GetBoundary() const { return m_curve; }

protected:
  explicit ViewportClipper(Kernel::Counted<Geometry::CurveDbl> curve) : m_curve(std::move(curve)) {}
  Kernel::Counted<Geometry::CurveDbl> m_curve;
};

// The geometric tests behind the clippers. Orientations within 1e-6 count as collinear, and touching counts as
// crossing, so a node that grazes the boundary is masked rather than dropped.
bool PolyLinesCrossLine(const Geometry::PolygonType<double>& polyline, Kernel::PointT<double> p,
                        Kernel::PointT<double> q);
bool PolyLinesCrossRect(const Geometry::PolygonType<double>& polyline, const Kernel::RectT<double>& rect);
bool pnpoly(const Geometry::PolygonType<double>& polygon, Kernel::PointT<double> point);

} // namespace DwgImport
