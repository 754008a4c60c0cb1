#pragma once
// A lightweight polyline with width as one filled shape in page space: closed outlines along the segments'
// boundaries, cut into dashes by the linetype (centred on each segment, or on the whole polyline when it asks
// for continuous linetype generation), mitred at joints. Pieces whose boxes overlap are united, each such group
// on its own; a piece that overlaps none is kept as it is. Zero-width segments and dots are drawn a fixed number
// of output units wide so that they stay visible at any scale.
#include <cstdint>
#include <functional>
#include <optional>
#include "DbCurves.h"
#include "Ge/GeMatrix3d.h"
#include "Geometry/PolyCurveDbl.h"
#include "Kernel/Counted.h"
#include "geometry/ClipResolution.h"
#include "geometry/DashPattern.h"
#include "geometry/PolylineWrapper.h"

namespace DwgImport {

class WidePolylineBuilder {
public:
  // Uniting overlapping pieces is paid from the allowance before each union runs. A group it cannot pay for is
  // not united (counted as refused): its pieces are kept as they are, which fills the same area (every piece winds
  // the same way, and a fill takes the area of any non-zero winding) but keeps their overlaps in the outline.
  using UnionAllowance = Clip::Allowance;

  // Null for a null or thin polyline, or when nothing was built.
  static Kernel::Counted<Geometry::PolyCurveDbl> Build(OdSmartPtr<OdDbPolyline> polyline, const DashPattern& dashes,
                                                       const OdGeMatrix3d& m, UnionAllowance* allowance = nullptr);
  WidePolylineBuilder(OdSmartPtr<OdDbPolyline> polyline, const DashPattern& dashes, const OdGeMatrix3d& m);
  Kernel::Counted<Geometry::PolyCurveDbl> Build(UnionAllowance* allowance = nullptr);

  // Length of the first and last dash of a pattern centred on the length; false when it is not dashed there.
  bool CalculatePhasing(double length, double& phase) const;
  // The length, in the polyline's own units along the unit direction, of one output unit.
  bool LengthForSinglePixel(const OdGeVector2d& direction, double& length) const;

private:
  void ProcessSegment(unsigned index, bool join);
  void ProcessSegment(unsigned index, DashPattern& pattern, std::optional<double> start, std::optional<double> end);
  void ProcessLineSegment(unsigned index, bool join);
  void ProcessArcSegment(unsigned index);
  void ProcessLineSegment(unsigned index, DashPattern& pattern, std::optional<double> start, std::optional<double> end);
  void ProcessArcSegment(unsigned index, DashPattern& pattern, std::optional<double> start, std::optional<double> end);
  void WalkDashedSegment(double len, DashPattern& pattern, std::optional<double> start, std::optional<double> end,
                         const std::function<OdGeVector2d(double)>& dotDirection,
                         const std::function<void(double, double)>& addPiece);
  void AddSegment(const WideLineSegment& segment);
  void AddSegment(const WideArcSegment& segment);
  void AppendBoundaries(const Kernel::Counted<Geometry::CurveDbl>& left,
                        const Kernel::Counted<Geometry::CurveDbl>& right);
  void FinishCurrentCurve();
  void UniteOverlappingPieces(UnionAllowance& allowance);

  PolylineWrapper m_polyline;
  DashPattern m_pattern;
  Kernel::Counted<Geometry::PolyCurveDbl> m_outlines;
  Kernel::Counted<Geometry::CurveDbl> m_left;
  Kernel::Counted<Geometry::CurveDbl> m_right;
  unsigned m_vertexCount = 0;
  bool m_wholePolylineDashing = false;
  OdGeMatrix3d m_transform;
  double m_pixelFactor = 2.0;
};

} // namespace DwgImport
