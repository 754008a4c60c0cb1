#include "DbHatch.h"

#include <algorithm>
#include <cmath>

#include "EntityGeometry.h"
#include "HatchBoundary.h"

using namespace DrawingKitDetail;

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
  vertices.clear();
  vertices.reserve(static_cast<unsigned>(l.vertices.size()));
  for (const OdGePoint2d& p : l.vertices) vertices.append(p);
  bulges.clear();
  bulges.reserve(static_cast<unsigned>(l.bulges.size()));
  for (double b : l.bulges) bulges.append(b);
}

void OdDbHatch::getLoopAt(int i, EdgeArray& edges) const {
  const Loop& l = loop(i);
  edges.clear();
  for (const auto& e : l.edges) edges.append(e.get());
}

void OdDbHatch::appendLoop(OdInt32 loopType, const OdGePoint2dArray& vertices, const OdGeDoubleArray& bulges) {
  Loop l;
  l.type = loopType | kPolyline;
  l.vertices.assign(vertices.begin(), vertices.end());
  bool anyBulge = std::any_of(bulges.begin(), bulges.end(), [](double b) { return b != 0.0; });
  if (anyBulge && bulges.length() == vertices.length()) l.bulges.assign(bulges.begin(), bulges.end());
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

OdResult OdDbHatch::getPlane(OdGePlane& plane, OdDb::Planarity& planarity) const {
  plane = ocsPlane(ocsPointToWorld(m_normal, OdGePoint3d(0, 0, m_elevation)), m_normal);
  planarity = OdDb::kPlanar;
  return eOk;
}

OdResult OdDbHatch::getGeomExtents(OdGeExtents3d& e) const {
  e = OdGeExtents3d();
  OdGeMatrix3d toWorld = ocsToWorld(m_normal);
  for (const Loop& l : m_loops) {
    HatchPolygon poly;
    if (l.type & kPolyline)
      poly.assign(l.vertices.begin(), l.vertices.end());
    else
      for (const auto& edge : l.edges) appendCurvePoints(poly, edge.get());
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

void OdDbMPolygon::applyStoredOffset(const OdGeVector2d& offset) {
  if (m_hatch.isNull() || (offset.x == 0.0 && offset.y == 0.0)) return;
  const OdGeVector3d inWorld = ocsToWorld(m_hatch->normal()) * OdGeVector3d(offset.x, offset.y, 0.0);
  m_hatch->transformBy(OdGeMatrix3d::translation(inWorld));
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
