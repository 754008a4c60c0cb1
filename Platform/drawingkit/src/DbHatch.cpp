#include "DbHatch.h"

#include <algorithm>
#include <cmath>

#include "EntityGeometry.h"

using namespace DrawingKitDetail;

namespace {

// A pattern can ask for any number of lines; past these limits the rest is left out rather than exhausting
// memory or time on a hostile file.
constexpr long kMaxFamilyLines = 20000;
constexpr size_t kMaxHatchSegments = 2000000;

using Polygon = std::vector<OdGePoint2d>;

void appendArc(Polygon& out, const OdGePoint2d& a, const OdGePoint2d& b, double bulge) {
  OdGeCircArc2d arc(a, b, bulge);
  int n = std::clamp(static_cast<int>(std::fabs(arc.endAng() - arc.startAng()) / (OdaPI / 32.0)), 2, 256);
  for (int k = 1; k < n; ++k) out.push_back(arc.pointAtAngle(arc.startAng() + (arc.endAng() - arc.startAng()) * k / n));
}

void appendCurve(Polygon& out, const OdGeCurve2d* c) {
  if (!c) return;
  switch (c->type()) {
    case OdGe::kLineSeg2d: out.push_back(c->startPoint()); break;
    case OdGe::kCircArc2d: {
      auto* a = static_cast<const OdGeCircArc2d*>(c);
      double span = a->endAng() - a->startAng();
      int n = std::clamp(static_cast<int>(std::fabs(span) / (OdaPI / 32.0)), 2, 256);
      for (int k = 0; k < n; ++k) out.push_back(a->pointAtAngle(a->startAng() + span * k / n));
      break;
    }
    case OdGe::kEllipArc2d: {
      auto* e = static_cast<const OdGeEllipArc2d*>(c);
      double span = e->endAng() - e->startAng();
      int n = std::clamp(static_cast<int>(std::fabs(span) / (OdaPI / 32.0)), 2, 256);
      for (int k = 0; k < n; ++k) out.push_back(e->pointAtParam(e->startAng() + span * k / n));
      break;
    }
    case OdGe::kNurbCurve2d: {
      auto* s = static_cast<const OdGeNurbCurve2d*>(c);
      OdGeKnotVector knots = s->knots();
      int nc = s->numControlPoints();
      if (odgeIsValidNurbsDefinition(s->degree(), nc, knots, s->isRational() ? nc : 0)) {
        double a = knots[s->degree()], b = knots[nc];
        int n = std::clamp(nc * 8, 8, 1024);
        for (int k = 0; k < n; ++k) out.push_back(s->evalPoint(a + (b - a) * k / n));
      } else {
        for (const OdGePoint2d& p : s->fitPoints()) out.push_back(p);
      }
      break;
    }
    default: out.push_back(c->startPoint()); break;
  }
}

} // namespace

OdDbHatch::Loop::Loop(const Loop& o) : type(o.type), vertices(o.vertices), bulges(o.bulges), sources(o.sources) {
  for (const auto& e : o.edges) edges.emplace_back(e ? e->copy() : nullptr);
}

OdDbHatch::OdDbHatch() = default;
OdDbHatch::OdDbHatch(const OdDbHatch& other) = default;
OdDbHatch::~OdDbHatch() = default;

const OdDbHatch::Loop& OdDbHatch::loop(int i) const {
  if (i < 0 || static_cast<size_t>(i) >= m_loops.size()) throw OdError_InvalidIndex();
  return m_loops[static_cast<size_t>(i)];
}

OdInt32 OdDbHatch::loopTypeAt(int i) const { return loop(i).type; }

void OdDbHatch::getLoopAt(int i, OdGePoint2dArray& vertices, OdGeDoubleArray& bulges) const {
  const Loop& l = loop(i);
  vertices = l.vertices;
  bulges = l.bulges;
}

void OdDbHatch::getLoopAt(int i, EdgeArray& edges) const {
  const Loop& l = loop(i);
  edges.clear();
  for (const auto& e : l.edges) edges.append(e.get());
}

void OdDbHatch::appendLoop(OdInt32 loopType, const OdGePoint2dArray& vertices, const OdGeDoubleArray& bulges) {
  Loop l;
  l.type = loopType | kPolyline;
  l.vertices = vertices;
  bool anyBulge = std::any_of(bulges.begin(), bulges.end(), [](double b) { return b != 0.0; });
  if (anyBulge && bulges.length() == vertices.length()) l.bulges = bulges;
  m_loops.push_back(std::move(l));
}

void OdDbHatch::appendLoop(OdInt32 loopType, const EdgeArray& edges) {
  Loop l;
  l.type = loopType & ~kPolyline;
  for (OdGeCurve2d* e : edges) l.edges.emplace_back(e);
  m_loops.push_back(std::move(l));
}

void OdDbHatch::appendLoopSourceIds(int i, const OdDbObjectIdArray& ids) {
  if (i < 0 || static_cast<size_t>(i) >= m_loops.size()) throw OdError_InvalidIndex();
  m_loops[static_cast<size_t>(i)].sources.append(ids);
}

void OdDbHatch::setPattern(HatchPatternType type, const OdString& name) {
  m_patternType = type;
  m_patternName = name;
  m_solid = name.iCompare("SOLID") == 0;
}

void OdDbHatch::getPatternDefinitionAt(int i, double& angle, double& baseX, double& baseY, double& offsetX,
                                       double& offsetY, OdGeDoubleArray& dashes) const {
  if (i < 0 || i >= numPatternDefinitions()) throw OdError_InvalidIndex();
  const OdHatchPatternLine& l = m_pattern[static_cast<unsigned>(i)];
  angle = l.m_dLineAngle;
  baseX = l.m_basePoint.x;
  baseY = l.m_basePoint.y;
  offsetX = l.m_PatternOffset.x;
  offsetY = l.m_PatternOffset.y;
  dashes = l.m_dashes;
}

void OdDbHatch::getHatchLinesData(OdGePoint2dArray& startPoints, OdGePoint2dArray& endPoints) const {
  startPoints.clear();
  endPoints.clear();
  if (m_solid || isGradient() || m_pattern.isEmpty()) return;

  // The boundary as closed polygons; which loops count depends on the style.
  bool anyOuter = std::any_of(m_loops.begin(), m_loops.end(),
                              [](const Loop& l) { return (l.type & (kExternal | kOutermost)) != 0; });
  std::vector<Polygon> polys;
  for (const Loop& l : m_loops) {
    if (m_style != kNormal && anyOuter && (l.type & (kExternal | kOutermost)) == 0) continue;
    Polygon poly;
    if (l.type & kPolyline) {
      const unsigned n = l.vertices.length();
      for (unsigned k = 0; k < n; ++k) {
        poly.push_back(l.vertices[k]);
        double b = l.bulges.isEmpty() ? 0.0 : l.bulges[k];
        if (b != 0.0) appendArc(poly, l.vertices[k], l.vertices[(k + 1) % n], b);
      }
    } else {
      for (const auto& e : l.edges) appendCurve(poly, e.get());
    }
    if (poly.size() >= 3) polys.push_back(std::move(poly));
  }
  if (polys.empty()) return;

  size_t segments = 0;
  for (const OdHatchPatternLine& pl : m_pattern) {
    OdGeVector2d d(std::cos(pl.m_dLineAngle), std::sin(pl.m_dLineAngle));
    OdGeVector2d nrm = d.perpVector();
    double step = pl.m_PatternOffset.dotProduct(nrm);
    double shift = pl.m_PatternOffset.dotProduct(d);
    if (!(std::fabs(step) > 1e-9) || !std::isfinite(step)) continue;
    // The range of line indices that can meet the boundary.
    double lo = 1e300, hi = -1e300;
    for (const Polygon& poly : polys)
      for (const OdGePoint2d& p : poly) {
        double s = (p - pl.m_basePoint).dotProduct(nrm) / step;
        lo = std::fmin(lo, s);
        hi = std::fmax(hi, s);
      }
    if (!std::isfinite(lo) || !std::isfinite(hi) || hi - lo > kMaxFamilyLines) continue;
    double patternLength = 0.0;
    for (double dash : pl.m_dashes) patternLength += std::fabs(dash);
    const bool continuous = pl.m_dashes.isEmpty() || !(patternLength > 1e-12);
    for (long k = static_cast<long>(std::ceil(lo)); k <= static_cast<long>(std::floor(hi)); ++k) {
      OdGePoint2d origin = pl.m_basePoint + pl.m_PatternOffset * static_cast<double>(k);
      // Crossings of this line with every polygon edge, as parameters along d.
      std::vector<double> ts;
      for (const Polygon& poly : polys) {
        for (size_t a = 0; a < poly.size(); ++a) {
          const OdGePoint2d& p = poly[a];
          const OdGePoint2d& q = poly[(a + 1) % poly.size()];
          double sp = (p - origin).dotProduct(nrm), sq = (q - origin).dotProduct(nrm);
          if ((sp > 0) == (sq > 0)) continue;
          double f = sp / (sp - sq);
          OdGePoint2d x = p + (q - p) * f;
          ts.push_back((x - origin).dotProduct(d));
        }
      }
      std::sort(ts.begin(), ts.end());
      for (size_t a = 0; a + 1 < ts.size(); a += 2) {
        double t0 = ts[a], t1 = ts[a + 1];
        if (continuous) {
          startPoints.append(origin + d * t0);
          endPoints.append(origin + d * t1);
          if (++segments > kMaxHatchSegments) return;
          continue;
        }
        // Dashes repeat along the line from the line's origin, shifted by the offset's along-line part.
        (void)shift;
        double t = std::floor(t0 / patternLength) * patternLength;
        while (t < t1) {
          for (double dash : pl.m_dashes) {
            double len = std::fabs(dash);
            double s0 = t, s1 = t + len;
            t = s1;
            if (dash < 0.0) continue;
            double c0 = std::fmax(s0, t0), c1 = std::fmin(s1, t1);
            if (dash == 0.0) {
              if (s0 >= t0 && s0 <= t1) {
                startPoints.append(origin + d * s0);
                endPoints.append(origin + d * s0);
                ++segments;
              }
            } else if (c1 > c0) {
              startPoints.append(origin + d * c0);
              endPoints.append(origin + d * c1);
              ++segments;
            }
            if (segments > kMaxHatchSegments || t >= t1) break;
          }
          if (segments > kMaxHatchSegments) return;
        }
      }
    }
  }
}

int OdDbHatch::numHatchLines() const {
  OdGePoint2dArray s, e;
  getHatchLinesData(s, e);
  return static_cast<int>(s.length());
}

OdResult OdDbHatch::getPlane(OdGePlane& plane, OdDb::Planarity& planarity) const {
  plane = ocsPlane(ocsPointToWorld(m_normal, OdGePoint3d(0, 0, m_elevation)), m_normal);
  planarity = OdDb::kPlanar;
  return eOk;
}

OdResult OdDbHatch::getGeomExtents(OdGeExtents3d& e) const {
  e = OdGeExtents3d();
  OdGeMatrix3d toWorld = ocsToWorld(m_normal);
  for (const Loop& l : m_loops) {
    Polygon poly;
    if (l.type & kPolyline)
      poly.assign(l.vertices.begin(), l.vertices.end());
    else
      for (const auto& edge : l.edges) appendCurve(poly, edge.get());
    for (const OdGePoint2d& p : poly) e.addPoint(toWorld * OdGePoint3d(p.x, p.y, m_elevation));
  }
  return e.isValidExtents() ? eOk : eInvalidExtents;
}

OdResult OdDbHatch::transformBy(const OdGeMatrix3d& m) {
  if (!isSimilarityInPlane(m, m_normal)) return eNotApplicable;
  OdGeMatrix3d toWorld = ocsToWorld(m_normal);
  OdGeVector3d n = transformNormal(m, m_normal);
  OdGeMatrix3d full = OdGeMatrix3d::worldToPlane(n) * m * toWorld; // old OCS -> new OCS
  OdGeMatrix2d m2;
  m2.entry[0][0] = full.entry[0][0];
  m2.entry[0][1] = full.entry[0][1];
  m2.entry[0][2] = full.entry[0][3];
  m2.entry[1][0] = full.entry[1][0];
  m2.entry[1][1] = full.entry[1][1];
  m2.entry[1][2] = full.entry[1][3];
  double elevation = (full * OdGePoint3d(0, 0, m_elevation)).z;
  // Shift the 2-D translation so that the elevation's contribution is included.
  m2.entry[0][2] += full.entry[0][2] * m_elevation;
  m2.entry[1][2] += full.entry[1][2] * m_elevation;
  for (Loop& l : m_loops) {
    for (OdGePoint2d& p : l.vertices) p.transformBy(m2);
    for (auto& edge : l.edges)
      if (edge) edge->transformBy(m2);
  }
  double s = planeScale(m, m_normal);
  for (OdHatchPatternLine& pl : m_pattern) {
    pl.m_basePoint.transformBy(m2);
    OdGeVector2d dir(std::cos(pl.m_dLineAngle), std::sin(pl.m_dLineAngle));
    dir.transformBy(m2);
    pl.m_dLineAngle = dir.angle();
    pl.m_PatternOffset.transformBy(m2);
    for (double& dash : pl.m_dashes) dash *= s;
  }
  for (OdGePoint2d& p : m_seeds) p.transformBy(m2);
  m_normal = n;
  m_elevation = elevation;
  return eOk;
}

void OdDbHatch::setBackgroundColorFromXData(const OdResBufPtr& chain) {
  bool inApp = false;
  for (OdResBufPtr rb = chain; !rb.isNull(); rb = rb->next()) {
    if (rb->restype() == 1001) {
      inApp = rb->getString().iCompare("HATCHBACKGROUNDCOLOR") == 0;
      continue;
    }
    if (!inApp || rb->restype() != 1071) continue;
    const auto v = static_cast<OdUInt32>(rb->getInt64());
    const auto method = static_cast<OdUInt8>(v >> 24);
    OdCmColor colour;
    if (method == OdCmEntityColor::kByColor)
      colour.setRGB(static_cast<OdUInt8>(v >> 16), static_cast<OdUInt8>(v >> 8), static_cast<OdUInt8>(v));
    else if (method == OdCmEntityColor::kByACI && (v & 0xFFFF) >= 1 && (v & 0xFFFF) <= 255)
      colour.setColorIndex(static_cast<OdInt16>(v & 0xFFFF));
    else
      return; // none, or a colour this does not know: no background
    m_background = colour;
    return;
  }
}
