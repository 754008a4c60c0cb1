#pragma once
// One figure of straight and cubic pieces in double precision, held as a node sequence that callers may read and
// write in place. Node kinds:
//   0 on-curve point that starts a run of cubic pieces or ends a cubic piece,
//   1 corner reached by a straight piece,
//   2 inner control point of a cubic piece (control index 1 or 2).
// The first node starts the figure whatever its kind. An on-curve node preceded by no control point is reached by
// a straight piece too; a closed figure ends with a straight piece back to its first node. Malformed runs of
// control points (one alone, more than two, or trailing ones) are drawn as if the points were corners, except that
// a single control point forms a quadratic piece.

#include <cstdint>
#include <vector>

#include "Geometry/PathSink.h"
#include "Kernel/Counted.h"
#include "Kernel/Rect.h"
#include "Raster/AffineTransform.h"

namespace Geometry {

class CurveDbl : public Kernel::Countable {
public:
  enum NodeKind : std::int32_t { OnCurve = 0, Corner = 1, Control = 2 };

  struct CurveNode {
    double x = 0.0;
    double y = 0.0;
    std::int32_t kind = Corner;
    std::int32_t ctrl = 0;

    Kernel::PointT<double> Point() const { return {x, y}; }
    friend bool operator==(const CurveNode&, const CurveNode&) = default;
  };

  CurveDbl() = default;

  std::vector<CurveNode>& Nodes() noexcept { return m_nodes; }
  const std::vector<CurveNode>& Nodes() const noexcept { return m_nodes; }
  std::size_t GetNodeCount() const noexcept { return m_nodes.size(); }
  bool IsEmpty() const noexcept { return m_nodes.empty(); }
  bool IsClosed() const noexcept { return m_closed; }
  void MakeClosed() noexcept { m_closed = true; }
  void SetClosed(bool closed) noexcept { m_closed = closed; }
  // True when no node is a control point.
  bool IsPolygonal() const;

  // A straight piece from p to q. On an empty curve the figure starts at p; otherwise p is joined to the current
  // end by a straight piece unless it coincides with it.
  CurveDbl& AddLine(Kernel::PointT<double> p, Kernel::PointT<double> q);
  // Appends the node exactly as given (no merging of coincident nodes). The flags are accepted for callers'
  // sake and change nothing.
  CurveDbl& AddNode(const CurveNode& node, bool flag1 = true, bool flag2 = true);
  // Cubic pieces of the elliptical arc c + (rx·cos t, ry·sin t), t from start to end (radians, signed sweep).
  // The number of pieces depends on the sweep only (one per quarter turn or part of it). On an empty curve the
  // arc's start point starts the figure; otherwise it is joined to the current end by a straight piece unless it
  // coincides with it. The flag is accepted and changes nothing.
  CurveDbl& AddArcAsCurves(double start, double end, Kernel::PointT<double> centre, Kernel::PointT<double> radii,
                           bool flag = false);
  // A closed ellipse of four cubic pieces inscribed in the rectangle, starting at the (right, centre-y) point of
  // the rectangle as given: from (left, top) to (right, bottom) it runs towards bottom first.
  CurveDbl& AddEllipse(const Kernel::RectT<double>& rect);
  // A closed rectangle of four corners: (left, top), (right, top), (right, bottom), (left, bottom).
  CurveDbl& AddRectangle(const Kernel::RectT<double>& rect);
  static Kernel::Counted<CurveDbl> CreateRectangle(const Kernel::RectT<double>& rect);
  // Appends the other curve's nodes after the current end (joined straight when they do not meet). The flag is
  // accepted and changes nothing.
  CurveDbl& AppendCurve(const CurveDbl& other, bool flag = false);

  // Runs the figure backwards: node order reversed, each on-curve node's kind taken from the piece that now
  // reaches it, control indices 1 and 2 exchanged.
  void Reverse();
  Kernel::Counted<CurveDbl> Clone() const;
  void Transform(const Raster::AffineTransform::Params& m);

  // Length of all pieces, the closing piece of a closed figure included.
  double GetLength() const;
  // Tight bounds (cubic extrema included); EmptyRectDbl() when there are no nodes.
  Kernel::RectT<double> GetExactBBox() const;
  // True for a polygonal figure with exactly four distinct corners forming an axis-aligned rectangle, within tol.
  bool IsRectangle(double tolerance) const;
  // The figure flattened into points: cubic pieces are split until they deviate from their chord by at most
  // tolerance. The closing piece is not repeated as a point.
  std::vector<Kernel::PointT<double>> ExpandAdaptive(double tolerance) const;

  void Walk(PathSink& sink) const;

private:
  // The flag first: it fits beside the reference count, and the curve fits a smaller block.
  bool m_closed = false;
  std::vector<CurveNode> m_nodes;
};

} // namespace Geometry
