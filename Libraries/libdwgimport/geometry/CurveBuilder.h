#pragma once
// Drawing geometry into the nodes of one curve of straight and cubic pieces. Every operation appends to the
// builder's curve and returns the builder, so calls chain to grow one figure. Nodes as written here:
//   kind 1, control 0: a corner reached by a straight piece;
//   kind 2, control 1 or 2: the first or second inner control point of a cubic piece;
//   kind 0, control 0: an on-curve point that begins a run of cubic pieces or ends one.
// Angles are radians; 3-D points mapped through a matrix lose their z.

#include <vector>

#include "DbCurves.h"
#include "DbEntities.h"
#include "Ge/GeCurve2d.h"
#include "Ge/GeMatrix3d.h"
#include "Geometry/CurveDbl.h"
#include "Kernel/Counted.h"
#include "geometry/RationalBezier.h"

namespace DwgImport {

class CurveBuilder {
public:
  CurveBuilder() : m_curve(Kernel::MakeCounted<Geometry::CurveDbl>()) {}
  explicit CurveBuilder(Kernel::Counted<Geometry::CurveDbl> curve) : m_curve(std::move(curve)) {}

  const Kernel::Counted<Geometry::CurveDbl>& GetCurve() const { return m_curve; }

  CurveBuilder& AddLine(Kernel::PointT<double> p, Kernel::PointT<double> q);
  // Cut into 2^k equal pieces of at most half a turn; only the first piece carries the flag.
  CurveBuilder& AddEllipticalArc(double start, double end, Kernel::PointT<double> radii, bool flag);
  CurveBuilder& AddEllipticalArc(double start, double end, Kernel::PointT<double> centre, Kernel::PointT<double> radii,
                                 bool flag);

  CurveBuilder& AddCurve(const OdGeLineSeg2d& line);
  CurveBuilder& AddCurve(const OdGeCircArc2d& arc);
  CurveBuilder& AddCurve(const OdGeEllipArc2d& arc);
  CurveBuilder& AddCurve(const OdGeNurbCurve2d& spline);
  // A polyline whose bulge i belongs to the piece from point i to point i + 1. Missing bulges count as 0 and an
  // empty point list appends nothing.
  CurveBuilder& AddCurve(const OdGePoint2dArray& points, const OdGeDoubleArray& bulges, bool closed);
  // Cubic pieces, their control points divided by their weights and mapped through m.
  CurveBuilder& AddCurve(const std::vector<RationalBezier>& pieces, bool closed, const OdGeMatrix3d& m);
  // One entity mapped through m (points, circles, arcs, ellipses, lines, polylines, splines, solids, traces,
  // faces); other entities append nothing.
  CurveBuilder& AddCurve(const OdSmartPtr<OdDbEntity>& entity, const OdGeMatrix3d& m);

  // Polyline outlines in their own plane.
  CurveBuilder& AddOcsCurve(const OdSmartPtr<OdDbPolyline>& polyline);
  CurveBuilder& AddOcsCurve(const OdSmartPtr<OdDb2dPolyline>& polyline);

  // Maps every node by the matrix's in-plane part (the z row and column play no part).
  CurveBuilder& TransformInPlace(const OdGeMatrix3d& m);

private:
  CurveBuilder& AppendCorner(const OdGePoint2d& p, bool flag1);
  void TransformFrom(std::size_t firstNode, const OdGeMatrix3d& m);

  Kernel::Counted<Geometry::CurveDbl> m_curve;
};

} // namespace DwgImport
