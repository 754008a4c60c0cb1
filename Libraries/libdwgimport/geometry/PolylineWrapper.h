#pragma once
// A lightweight polyline seen as segments with widths, and one wide straight or circular segment with the
// boundaries, sub-segments and mitre corners the wide outline is made of. Segment i runs from vertex i to vertex
// i + 1 (the last one of a closed polyline back to vertex 0) with the widths stored at vertex i; left and right
// are seen along the direction of travel. Widths are full widths: each boundary lies at half the width.
#include <array>
#include "DbCurves.h"
#include "Ge/GeCurve2d.h"
#include "Geometry/CurveDbl.h"
#include "Kernel/Counted.h"
#include "Kernel/Rect.h"

namespace DwgImport {

class WideArcSegment;

class WideLineSegment {
public:
  WideLineSegment(const OdGeLineSeg2d& base, double startWidth, double endWidth)
      : m_base(base), m_startWidth(startWidth), m_endWidth(endWidth) {}
  const OdGeLineSeg2d& GetBase() const { return m_base; }
  double GetStartWidth() const { return m_startWidth; }
  double GetEndWidth() const { return m_endWidth; }
  // a and b are fractions of the length and may lie outside 0..1, which extends the segment.
  WideLineSegment MakeSubSegment(double a, double b) const;
  static WideLineSegment MakeSubSegment(const OdGeLineSeg2d& base, double startWidth, double endWidth, double a,
                                        double b);
  OdGeLine2d GetLeftBoundaryLine() const;
  OdGeLine2d GetRightBoundaryLine() const;
  // Mitre corners at this segment's start (From) or end (To), returned as right then left.
  bool TryMitreFrom(const WideLineSegment& previous, OdGePoint2d& right, OdGePoint2d& left) const;
  bool TryMitreTo(const WideLineSegment& next, OdGePoint2d& right, OdGePoint2d& left) const;
  bool TryMitreFrom(const WideArcSegment& previous, OdGePoint2d& right, OdGePoint2d& left) const;
  bool TryMitreTo(const WideArcSegment& next, OdGePoint2d& right, OdGePoint2d& left) const;
  // Right start, right end, left end, left start.
  std::array<OdGePoint2d, 4> GetPolygonPoints() const;
  std::array<Kernel::PointT<double>, 4> GetPolygonKPoints() const;
  Kernel::Counted<Geometry::CurveDbl> MakeLeftCurve() const;
  Kernel::Counted<Geometry::CurveDbl> MakeRightCurve() const;

private:
  OdGeVector2d Normal() const { return m_base.direction().perpVector(); }
  bool TryMitre(const WideLineSegment& other, double widthHere, double widthThere, const OdGePoint2d& joint,
                OdGePoint2d& right, OdGePoint2d& left) const;
  OdGeLineSeg2d m_base;
  double m_startWidth;
  double m_endWidth;
};

class WideArcSegment {
public:
  WideArcSegment(const OdGeCircArc2d& base, double startWidth, double endWidth)
      : m_base(base), m_startWidth(startWidth), m_endWidth(endWidth) {}
  const OdGeCircArc2d& GetBase() const { return m_base; }
  double GetStartWidth() const { return m_startWidth; }
  double GetEndWidth() const { return m_endWidth; }
  WideArcSegment MakeSubSegment(double a, double b) const;
  static WideArcSegment MakeSubSegment(const OdGeCircArc2d& base, double startWidth, double endWidth, double a,
                                       double b);
  // Directions of travel; (1, 0) on an arc without extent, where no tangent exists.
  OdGeVector2d GetStartTangent() const;
  OdGeVector2d GetEndTangent() const;
  OdGeLine2d GetStartTangentLine() const;
  OdGeLine2d GetEndTangentLine() const;
  Kernel::Counted<Geometry::CurveDbl> MakeLeftCurve() const;
  Kernel::Counted<Geometry::CurveDbl> MakeRightCurve() const;

private:
  Kernel::Counted<Geometry::CurveDbl> MakeOffsetCurve(double side) const;
  OdGeCircArc2d m_base;
  double m_startWidth;
  double m_endWidth;
};

class PolylineWrapper {
public:
  explicit PolylineWrapper(OdSmartPtr<OdDbPolyline> polyline) : m_polyline(std::move(polyline)) {}
  bool IsValid() const { return !m_polyline.isNull(); }
  explicit operator bool() const { return IsValid(); }
  OdSmartPtr<OdDbPolyline> GetPolyline() const { return m_polyline; }
  bool IsThin() const;
  // The constant width wins over the vertex widths when it is not (nearly) 0.
  void GetSegmentWidths(unsigned index, double& startWidth, double& endWidth) const;
  double GetSegmentLength(unsigned index) const;
  double GetLength() const;
  // Dashes on an arc are laid along its outer edge at the larger half width.
  double GetSegmentDashLength(unsigned index) const;
  double GetDashLength() const;
  bool IsReallyVaryingWidth() const;
  // Segment 0 is not examined: a thin start is drawn by the outline itself.
  bool HasThinSegments() const;
  bool IsSegmentArcOrLine(unsigned index) const;
  OdGeVector2d GetSegmentStartDirection(unsigned index) const;
  OdGeVector2d GetSegmentEndDirection(unsigned index) const;
  WideLineSegment GetLineSegmentAt(unsigned index) const;
  WideArcSegment GetArcSegmentAt(unsigned index) const;

private:
  OdGeVector2d SegmentDirection(unsigned index, bool atEnd) const;
  double SumOverSegments(double (PolylineWrapper::*measure)(unsigned) const) const;
  OdSmartPtr<OdDbPolyline> m_polyline;
};

} // namespace DwgImport
