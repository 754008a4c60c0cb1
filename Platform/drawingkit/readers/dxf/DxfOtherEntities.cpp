// Solids, traces, faces, images, wipeouts, modeler bodies, shapes, OLE frames and sequence ends.

#include <algorithm>
#include <string>

#include "DxfEntityParse.h"

namespace DxfIn {

namespace {

enum class QuadKind { kSolid, kTrace, kFace };
enum class ImageKind { kImage, kWipeout };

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
    for (int k = 0; k < 4; ++k) q->setPointAt(k, OcsToWorld(n, p[k]));
    q->setNormal(n);
    q->setThickness(thickness);
  }
  return e;
}

OdDbEntityPtr BuildImage(EntityParse& c, ImageKind kind) {
  OdSmartPtr<OdDbRasterImage> e = kind == ImageKind::kWipeout ? OdSmartPtr<OdDbRasterImage>(OdDbWipeout::createObject())
                                                              : OdDbRasterImage::createObject();
  size_t i0 = c.ApplyCommon(e.get());
  OdGePoint3d p[4];
  OdGePoint2dArray clip;
  int clipType = 0;
  std::int64_t b = 50, ct = 50, f = 0;
  for (const Group& g : c.Body(i0)) {
    if (g.code == 14) {
      clip.append(OdGePoint2d(c.Num(g), 0));
      continue;
    }
    if (g.code == 24) {
      if (!clip.isEmpty()) clip.last().y = c.Num(g);
      continue;
    }
    if (c.Point(g, p, 0, 4)) continue;
    switch (g.code) {
      case 340: e->setImageDefId(c.rd.IdFor(g.ToHandle())); break;
      case 360: e->setReactorId(c.rd.IdFor(g.ToHandle())); break;
      case 70: e->setDisplayOptions(static_cast<int>(c.Integer(g))); break;
      case 280: e->setClipped(c.Integer(g) != 0); break;
      case 281: b = c.Integer(g); break;
      case 282: ct = c.Integer(g); break;
      case 283: f = c.Integer(g); break;
      case 71: clipType = static_cast<int>(c.Integer(g)); break;
      case 290: e->setClipInverted(c.Integer(g) != 0); break;
      default: break;
    }
  }
  e->setOrientation(p[0], p[1].asVector(), p[2].asVector());
  e->setImageSize(OdGeVector2d(p[3].x, p[3].y));
  e->setBrightnessContrastFade(static_cast<OdUInt8>(std::clamp<std::int64_t>(b, 0, 100)),
                               static_cast<OdUInt8>(std::clamp<std::int64_t>(ct, 0, 100)),
                               static_cast<OdUInt8>(std::clamp<std::int64_t>(f, 0, 100)));
  if (!clip.isEmpty())
    e->setClipBoundary(
        clipType == 1 || (clipType != 2 && clip.length() == 2) ? OdDbRasterImage::kRect : OdDbRasterImage::kPoly, clip);
  return e;
}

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
    if (g.code == 50) e->setRotation(Radians(c.Num(g)));
  }
  e->setPosition(p[0]);
  return e;
}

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

OdDbEntityPtr BuildSeqend(EntityParse& c) {
  OdSmartPtr<OdDbSequenceEnd> e = OdDbSequenceEnd::createObject();
  c.ApplyCommon(e.get());
  return e;
}

} // namespace

std::span<const BuilderRow> OtherEntityBuilders() {
  static const BuilderRow rows[] = {
      {"SEQEND", BuildSeqend},
      {"SOLID", [](EntityParse& c) { return BuildQuad(c, QuadKind::kSolid); }},
      {"TRACE", [](EntityParse& c) { return BuildQuad(c, QuadKind::kTrace); }},
      {"3DFACE", [](EntityParse& c) { return BuildQuad(c, QuadKind::kFace); }},
      {"IMAGE", [](EntityParse& c) { return BuildImage(c, ImageKind::kImage); }},
      {"WIPEOUT", [](EntityParse& c) { return BuildImage(c, ImageKind::kWipeout); }},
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
