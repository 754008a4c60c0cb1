// What a multiline is drawn as: a line for each element along each segment, or its dashes.
#include <algorithm>

#include "DbCurves.h"
#include "DbEntities.h"

// Each element is drawn along the vertices at its offset along the miter (the first segment parameter), split
// into dashes by the remaining parameters (pairs of start/end distances along the segment).
OdResult OdDbMline::explodeGeometry(OdRxObjectPtrArray& pieces) const {
  if (m_vertices.size() < 2) return eOk;
  size_t elements = 0;
  for (const Vertex& v : m_vertices) elements = std::max(elements, v.elementParams.size());
  const size_t segCount = closedMline() ? m_vertices.size() : m_vertices.size() - 1;
  for (size_t el = 0; el < elements; ++el) {
    for (size_t s = 0; s < segCount; ++s) {
      const Vertex& a = m_vertices[s];
      const Vertex& b = m_vertices[(s + 1) % m_vertices.size()];
      if (el >= a.elementParams.size() || el >= b.elementParams.size()) continue;
      const OdGeDoubleArray& pa = a.elementParams[el];
      const OdGeDoubleArray& pb = b.elementParams[el];
      if (pa.isEmpty() || pb.isEmpty()) continue;
      OdGePoint3d start = a.position + a.miter * pa[0];
      OdGePoint3d end = b.position + b.miter * pb[0];
      OdGeVector3d dir = end - start;
      double len = dir.length();
      auto addLine = [&](double t0, double t1) {
        OdSmartPtr<OdDbLine> line = OdDbLine::createObject();
        line->setPropertiesFrom(this);
        OdGeVector3d u = len > 0.0 ? dir / len : OdGeVector3d();
        line->setStartPoint(start + u * t0);
        line->setEndPoint(start + u * t1);
        line->setNormal(m_normal);
        pieces.append(OdRxObjectPtr(line.get()));
      };
      if (pa.length() < 3) {
        addLine(0.0, len);
      } else {
        for (unsigned k = 1; k + 1 < pa.length(); k += 2) addLine(pa[k], std::fmin(pa[k + 1], len));
      }
    }
  }
  return eOk;
}
