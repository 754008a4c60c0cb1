// Hatches: gradient, boundary loops of edges or polyline vertices, pattern lines, seed points; and MPOLYGON, a
// hatch of polyline loops with a fill colour of its own.

#include <cmath>
#include <memory>
#include <vector>

#include "Convert.h"
#include "DatabaseReader.h"

namespace Dwg {
namespace {

// Arc edges keep DXF's convention: a clockwise edge stores the angles of its mirror image.
OdGeCurve2d* ArcEdge(const OdGePoint2d& center, double radius, double start, double end, bool ccw) {
  if (ccw) return new OdGeCircArc2d(center, radius, start, end, OdGeVector2d::kXAxis, false);
  return new OdGeCircArc2d(center, radius, Oda2PI - start, Oda2PI - end, OdGeVector2d::kXAxis, true);
}

} // namespace

// Gradient fill, R2004 on; false when its colour count is corrupt.
bool DatabaseReader::ReadHatchGradient(BitReader& d, OdDbHatch* hatch) {
  const bool gradient = d.BL() != 0;
  d.BL();
  const double angle = d.BD();
  const double shift = d.BD();
  const bool oneColor = d.BL() != 0;
  const double tint = d.BD();
  const std::int32_t colors = d.BL();
  if (!CountOk(d, colors, 4)) return false;
  OdCmColorArray colorArray;
  OdGeDoubleArray values;
  for (std::int32_t i = 0; i < colors; ++i) {
    values.append(d.BD());
    colorArray.append(Color(d.CMC()));
  }
  const std::string name = d.T();
  if (gradient) {
    hatch->setHatchObjectType(OdDbHatch::kGradientObject);
    hatch->setGradient(OdDbHatch::kPreDefinedGradient, ToString(name));
    hatch->setGradientAngle(angle);
    hatch->setGradientShift(float(shift));
    hatch->setGradientOneColorMode(oneColor);
    hatch->setShadeTintValue(float(tint));
    hatch->setGradientColors(colorArray, values);
  }
  return true;
}

// A spline edge; null when its counts are corrupt.
OdGeCurve2d* DatabaseReader::ReadHatchSplineEdge(BitReader& d) {
  const int degree = d.BL();
  const bool rational = d.B();
  const bool periodic = d.B();
  const std::int32_t nk = d.BL();
  const std::int32_t nc = d.BL();
  if (!CountOk(d, nk, 2) || !CountOk(d, nc, 4)) return nullptr;
  OdGeDoubleArray knots, weights;
  OdGePoint2dArray ctrl;
  for (std::int32_t i = 0; i < nk; ++i) knots.append(d.BD());
  for (std::int32_t i = 0; i < nc; ++i) {
    ctrl.append(ToPoint(d.RD2()));
    if (rational) weights.append(d.BD());
  }
  auto curve = std::make_unique<OdGeNurbCurve2d>(degree, OdGeKnotVector(knots), ctrl, weights, periodic);
  if (m_version >= Version::R2010) {
    const std::int32_t nf = d.BL();
    if (!CountOk(d, nf, 4)) return nullptr;
    if (nf > 0) {
      OdGePoint2dArray fit;
      for (std::int32_t i = 0; i < nf; ++i) fit.append(ToPoint(d.RD2()));
      const Point2 st = d.RD2();
      const Point2 et = d.RD2();
      curve->setFitData(fit, OdGeVector2d(st.x, st.y), OdGeVector2d(et.x, et.y));
    }
  }
  return curve.release();
}

namespace {

enum class EdgeType { kLine = 1, kArc = 2, kEllipse = 3, kSpline = 4 };

OdGeCurve2d* ReadEllipseEdge(BitReader& d) {
  const OdGePoint2d c = ToPoint(d.RD2());
  const Point2 major = d.RD2();
  const double ratio = d.BD();
  double s = d.BD();
  double en = d.BD();
  const bool ccw = d.B();
  const OdGeVector2d majorAxis(major.x, major.y);
  const double majorRadius = majorAxis.length();
  OdGeVector2d minorAxis(-major.y, major.x);
  if (!ccw) {
    s = Oda2PI - s;
    en = Oda2PI - en;
    minorAxis = OdGeVector2d(major.y, -major.x);
  }
  return new OdGeEllipArc2d(c, majorAxis, minorAxis, majorRadius, majorRadius * ratio, s, en);
}

} // namespace

// A loop of edges (lines, arcs, elliptic arcs, splines); false when it is corrupt.
bool DatabaseReader::ReadHatchEdgeLoop(BitReader& d, OdDbHatch* hatch, std::int32_t flags) {
  const std::int32_t edges = d.BL();
  if (!CountOk(d, edges, 8)) return false;
  std::vector<std::unique_ptr<OdGeCurve2d>> owner;
  for (std::int32_t e = 0; e < edges && d.Ok(); ++e) {
    switch (static_cast<EdgeType>(d.RC())) {
      case EdgeType::kLine: {
        const OdGePoint2d a = ToPoint(d.RD2());
        const OdGePoint2d b = ToPoint(d.RD2());
        owner.emplace_back(new OdGeLineSeg2d(a, b));
        break;
      }
      case EdgeType::kArc: {
        const OdGePoint2d c = ToPoint(d.RD2());
        const double r = d.BD();
        const double s = d.BD();
        const double en = d.BD();
        owner.emplace_back(ArcEdge(c, r, s, en, d.B()));
        break;
      }
      case EdgeType::kEllipse: owner.emplace_back(ReadEllipseEdge(d)); break;
      case EdgeType::kSpline: {
        OdGeCurve2d* curve = ReadHatchSplineEdge(d);
        if (!curve) return false;
        owner.emplace_back(curve);
        break;
      }
      default: d.Fail(); break;
    }
  }
  if (!d.Ok()) return false;
  OdDbHatch::EdgeArray edgeArray;
  for (auto& c : owner) edgeArray.append(c.release());
  hatch->appendLoop(flags, edgeArray);
  return true;
}

// The pattern's angle, scale, and definition lines; false when a count is corrupt.
// A polyline loop: whether it has bulges, whether it is closed (implied), its vertices and their bulges.
bool DatabaseReader::ReadHatchPolylineLoop(BitReader& d, OdDbHatch* hatch, std::int32_t flags) {
  const bool hasBulges = d.B();
  d.B();
  const std::int32_t n = d.BL();
  if (!CountOk(d, n, 128)) return false;
  OdGePoint2dArray vertices;
  OdGeDoubleArray bulges;
  for (std::int32_t i = 0; i < n; ++i) {
    vertices.append(ToPoint(d.RD2()));
    bulges.append(hasBulges ? d.BD() : 0.0);
  }
  hatch->appendLoop(flags, vertices, bulges);
  return true;
}

bool DatabaseReader::ReadHatchPatternLines(BitReader& d, OdDbHatch* hatch) {
  hatch->setPatternAngle(d.BD());
  const double scaleOrSpacing = d.BD();
  hatch->setPatternScale(scaleOrSpacing);
  hatch->setPatternSpace(scaleOrSpacing);
  hatch->setPatternDouble(d.B());
  const int lines = d.BS();
  if (!CountOk(d, lines, 10)) return false;
  OdHatchPattern pattern;
  for (int i = 0; i < lines && d.Ok(); ++i) {
    OdHatchPatternLine line;
    line.m_dLineAngle = d.BD();
    line.m_basePoint = ToPoint(d.BD2());
    const Point2 offset = d.BD2();
    line.m_PatternOffset = OdGeVector2d(offset.x, offset.y);
    const int dashes = d.BS();
    if (!CountOk(d, dashes, 2)) return false;
    for (int k = 0; k < dashes; ++k) line.m_dashes.append(d.BD());
    pattern.append(line);
  }
  hatch->setPatternLines(pattern);
  return true;
}

OdDbObjectPtr DatabaseReader::ReadHatch(ObjectRecord& rec) {
  BitReader& d = rec.Data();
  auto hatch = OdDbHatch::createObject();
  if (m_version >= Version::R2004 && !ReadHatchGradient(d, hatch.get())) return OdDbObjectPtr();
  hatch->setElevation(d.BD());
  hatch->setNormal(ToVector(d.BD3()));
  const std::string patternName = d.T();
  const bool solid = d.B();
  hatch->setAssociative(d.B());
  const std::int32_t paths = d.BL();
  if (!CountOk(d, paths, 34)) return OdDbObjectPtr();
  bool anyDerived = false;
  std::vector<std::int32_t> sourceCounts;
  for (std::int32_t p = 0; p < paths && d.Ok(); ++p) {
    const std::int32_t flags = d.BL();
    if (flags & 4) anyDerived = true;
    if (!(flags & 2)) {
      if (!ReadHatchEdgeLoop(d, hatch.get(), flags)) return OdDbObjectPtr();
    } else {
      if (!ReadHatchPolylineLoop(d, hatch.get(), flags)) return OdDbObjectPtr();
    }
    const std::int32_t sources = d.BL();
    if (!CountOk(rec.Handles(), sources, 8)) return OdDbObjectPtr();
    sourceCounts.push_back(sources);
  }
  const int style = d.BS();
  hatch->setHatchStyle(static_cast<OdDbHatch::HatchStyle>(style >= 0 && style <= 2 ? style : 0));
  const int patternType = d.BS();
  hatch->setPattern(static_cast<OdDbHatch::HatchPatternType>(patternType >= 0 && patternType <= 2 ? patternType : 1),
                    ToString(patternName));
  if (!solid && !ReadHatchPatternLines(d, hatch.get())) return OdDbObjectPtr();
  // A solid fill is pattern "SOLID" whatever name is stored (files carry variants such as "SOLID,_O").
  if (solid) hatch->setPattern(hatch->patternType(), OdString("SOLID"));
  if (anyDerived) d.BD();
  const std::int32_t seeds = d.BL();
  if (!CountOk(d, seeds, 128)) return OdDbObjectPtr();
  for (std::int32_t i = 0; i < seeds; ++i) hatch->appendSeedPoint(ToPoint(d.RD2()));
  for (std::size_t p = 0; p < sourceCounts.size(); ++p) {
    OdDbObjectIdArray ids;
    for (std::int32_t i = 0; i < sourceCounts[p]; ++i) ids.append(Id(rec.H()));
    hatch->appendLoopSourceIds(int(p), ids);
  }
  return hatch;
}

// MPOLYGON (class AcDbMPolygon): a version, the hatch's plane and pattern name, polyline loops (no loop flags and
// no source objects), the pattern, the fill colour, the offset the loops are stored relative to and the count of
// degenerate loops. From R2004 its gradient comes after the version, where a hatch keeps its own.
OdDbObjectPtr DatabaseReader::ReadMPolygon(ObjectRecord& rec) {
  BitReader& d = rec.Data();
  auto hatch = OdDbHatch::createObject();
  d.BS();
  if (m_version >= Version::R2004 && !ReadHatchGradient(d, hatch.get())) return OdDbObjectPtr();
  hatch->setElevation(d.BD());
  hatch->setNormal(ToVector(d.BD3()));
  const std::string patternName = d.T();
  const bool solid = d.B();
  const std::int32_t paths = d.BL();
  if (!CountOk(d, paths, 4)) return OdDbObjectPtr();
  for (std::int32_t p = 0; p < paths && d.Ok(); ++p) {
    if (!ReadHatchPolylineLoop(d, hatch.get(), OdDbHatch::kExternal | OdDbHatch::kPolyline)) return OdDbObjectPtr();
  }
  const int patternType = d.BS();
  hatch->setPattern(static_cast<OdDbHatch::HatchPatternType>(patternType >= 0 && patternType <= 2 ? patternType : 1),
                    ToString(patternName));
  if (!solid && !ReadHatchPatternLines(d, hatch.get())) return OdDbObjectPtr();
  if (solid) hatch->setPattern(hatch->patternType(), OdString("SOLID"));
  const OdCmColor fill = Color(d.CMC());
  const Point2 offset = d.RD2();
  d.BL();
  if (!d.Ok()) return OdDbObjectPtr();
  // The fill colour is the hatch's; the polygon's other properties reach it with the common entity data.
  hatch->setColor(fill);
  auto polygon = OdDbMPolygon::createObject();
  polygon->setHatch(hatch);
  polygon->applyStoredOffset(OdGeVector2d(offset.x, offset.y));
  return polygon;
}

} // namespace Dwg
