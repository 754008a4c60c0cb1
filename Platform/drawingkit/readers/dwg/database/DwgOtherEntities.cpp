// Solids, traces, faces and shapes.

#include "Convert.h"
#include "DatabaseReader.h"

namespace Dwg {

// The corners are 2D points in the entity's own plane and share one elevation. The normal that
// defines the plane is stored after them, so they are held until it is known and then converted to
// world coordinates.
OdDbObjectPtr DatabaseReader::ReadQuad(ObjectRecord& rec, QuadKind kind) {
  BitReader& d = rec.Data();
  OdSmartPtr<OdDbQuadEntity> quad;
  if (kind == QuadKind::kSolid)
    quad = OdDbSolid::createObject();
  else
    quad = OdDbTrace::createObject();
  quad->setThickness(d.BT());
  const double elevation = d.BD();
  Point2 corners[4];
  for (auto& c : corners) c = d.RD2();
  const OdGeVector3d normal = Normal(d.BE());
  quad->setNormal(normal);
  for (int i = 0; i < 4; ++i)
    quad->setPointAt(i, OcsToWorld(OdGePoint3d(corners[i].x, corners[i].y, elevation), normal));
  return quad;
}

OdDbObjectPtr DatabaseReader::ReadFace(ObjectRecord& rec) {
  BitReader& d = rec.Data();
  const bool r2000 = m_version >= Version::R2000;
  auto face = OdDbFace::createObject();
  Point3 c[4];
  int flags = 0;
  if (!r2000) {
    for (auto& p : c) p = d.BD3();
    flags = d.BS();
  } else {
    // From R2000 two leading bits tell what is left out: the edge flags, which then stay 0, and
    // the first corner's z.
    const bool noFlags = d.B();
    const bool zZero = d.B();
    c[0].x = d.RD();
    c[0].y = d.RD();
    if (!zZero) c[0].z = d.RD();
    // Each corner is decoded against the one before it, so they must be read in order.
    for (int i = 1; i < 4; ++i) c[i] = d.DD3(c[i - 1]);
    if (!noFlags) flags = d.BS();
  }
  for (int i = 0; i < 4; ++i) face->setVertexAt(i, ToPoint(c[i]));
  face->setInvisibleEdgeFlags(flags);
  return face;
}

OdDbObjectPtr DatabaseReader::ReadShape(ObjectRecord& rec) {
  BitReader& d = rec.Data();
  auto shape = OdDbShape::createObject();
  // Held until the normal at the end of the record is read, as the conversion needs it.
  const Point3 p = d.BD3();
  shape->setSize(d.BD());
  shape->setRotation(d.BD());
  d.BD();
  d.BD();
  d.BD();
  d.BS();
  const OdGeVector3d normal = Normal(d.BD3());
  shape->setPosition(OcsToWorld(ToPoint(p), normal));
  return shape;
}

} // namespace Dwg
