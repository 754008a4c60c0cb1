// Solids, traces, faces, modeler bodies, shapes, OLE frames and sequence ends.

#include <string>
#include <utility>

#include "DxfEntityParse.h"

namespace DxfIn {

namespace {

// Builds the simpler entities: four-cornered faces, modeler bodies, shapes, OLE frames and
// sequence ends. Each builder creates its entity, lets ApplyCommon take the shared properties, and
// walks the rest of the record from the index that call returns. Corners and normals are kept in
// locals until the walk ends, because their order in the record is not relied on. The table at the
// end maps type names to builders, several of which share one function.
enum class QuadKind { kSolid, kTrace, kFace };

// SOLID and TRACE store their corners in the OCS; 3DFACE in world coordinates.
OdDbEntityPtr BuildQuad(EntityParse& c, QuadKind kind) {
  OdDbEntityPtr e;
  if (kind == QuadKind::kSolid)
    e = OdDbSolid::createObject();
  else if (kind == QuadKind::kTrace)
    e = OdDbTrace::createObject();
  else
    e = OdDbFace::createObject();
  size_t i0 = c.ApplyCommon(e.get());
  OdGePoint3d p[4];
  bool have4 = false;
  OdGeVector3d n = OdGeVector3d::kZAxis;
  double thickness = 0.0;
  int invisible = 0;
  for (const Group& g : c.Body(i0)) {
    // This has to come before Point, which takes the corner groups and skips the rest of the loop
    // body.
    if (g.code == 13 || g.code == 23) have4 = true;
    if (c.Point(g, p, 0, 4) || c.Normal(g, n)) continue;
    if (g.code == 39) thickness = c.Num(g);
    if (g.code == 70) invisible = static_cast<int>(c.Integer(g));
  }
  if (!have4) p[3] = p[2]; // three corners given: the fourth is the third
  n = SafeNormal(n);
  if (kind == QuadKind::kFace) {
    auto* f = static_cast<OdDbFace*>(e.get());
    for (int k = 0; k < 4; ++k) f->setVertexAt(k, p[k]);
    f->setInvisibleEdgeFlags(invisible);
  } else {
    auto* q = static_cast<OdDbQuadEntity*>(e.get());
    // The conversion waits until the whole record is read, since the normal may come after the
    // corners. With the default normal, the Z axis, OCS and world coordinates are the same.
    for (int k = 0; k < 4; ++k) q->setPointAt(k, OcsToWorld(n, p[k]));
    q->setNormal(n);
    q->setThickness(thickness);
  }
  return e;
}

// The caller passes in the new object, which must derive from OdDbModelerGeometry: the static_cast
// below does not check it. The data is gathered as raw bytes, without text decoding, and moved
// into the entity.
OdDbEntityPtr BuildModeler(EntityParse& c, OdDbEntityPtr e) {
  size_t i0 = c.ApplyCommon(e.get());
  std::string data;
  for (const Group& g : c.Body(i0)) {
    if (g.code == 1 || g.code == 3 || g.code == 310) {
      data.append(g.raw);
      if (g.code == 1) data.push_back('\n');
    }
  }
  static_cast<OdDbModelerGeometry*>(e.get())->setModelerData(std::move(data));
  return e;
}

OdDbEntityPtr BuildShape(EntityParse& c) {
  OdSmartPtr<OdDbShape> e = OdDbShape::createObject();
  size_t i0 = c.ApplyCommon(e.get());
  OdGePoint3d p[1];
  OdGeVector3d n = OdGeVector3d::kZAxis;
  for (const Group& g : c.Body(i0)) {
    if (c.Point(g, p, 0, 1) || c.Normal(g, n)) continue;
    if (g.code == 40) e->setSize(c.Num(g));
    if (g.code == 2) e->setName(c.Text(g));
    // The file gives degrees and the entity takes radians, so 90 is stored as about 1.5708.
    if (g.code == 50) e->setRotation(Radians(c.Num(g)));
  }
  e->setPosition(p[0]);
  return e;
}

// Only the two corners are taken; groups that Point does not accept are passed over.
OdDbEntityPtr BuildOle2(EntityParse& c) {
  OdSmartPtr<OdDbOle2Frame> e = OdDbOle2Frame::createObject();
  size_t i0 = c.ApplyCommon(e.get());
  OdGePoint3d p[2];
  for (const Group& g : c.Body(i0)) {
    c.Point(g, p, 0, 2);
  }
  e->setCorners(p[0], p[1]);
  return e;
}

// Nothing beyond the common properties is read.
OdDbEntityPtr BuildSeqend(EntityParse& c) {
  OdSmartPtr<OdDbSequenceEnd> e = OdDbSequenceEnd::createObject();
  c.ApplyCommon(e.get());
  return e;
}

} // namespace

std::span<const BuilderRow> OtherEntityBuilders() {
  // The rows are static because the returned span only points at them.
  static const BuilderRow rows[] = {
      {"SEQEND", BuildSeqend},
      {"SOLID", [](EntityParse& c) { return BuildQuad(c, QuadKind::kSolid); }},
      {"TRACE", [](EntityParse& c) { return BuildQuad(c, QuadKind::kTrace); }},
      {"3DFACE", [](EntityParse& c) { return BuildQuad(c, QuadKind::kFace); }},
      {"REGION", [](EntityParse& c) { return BuildModeler(c, OdDbRegion::createObject()); }},
      {"3DSOLID", [](EntityParse& c) { return BuildModeler(c, OdDb3dSolid::createObject()); }},
      {"BODY", [](EntityParse& c) { return BuildModeler(c, OdDbBody::createObject()); }},
      {"SURFACE", [](EntityParse& c) { return BuildModeler(c, OdDbSurface::createObject()); }},
      {"SHAPE", BuildShape},
      {"OLE2FRAME", BuildOle2},
  };
  return rows;
}

} // namespace DxfIn
