// Lightweight polylines, and the old-style polylines and meshes with their vertices.

#include <algorithm>
#include <vector>

#include "DxfEntityParse.h"

namespace DxfIn {

namespace {

// Builds lightweight polylines from one record each, and old-style polylines and meshes from a
// POLYLINE record followed by VERTEX records. A vertex depends on the polyline the Reader holds
// open: its class decides which vertex class is created, and a 2D polyline also lends its default
// widths. The header must therefore be built before its vertices. Builders that depend on flags or
// totals walk the record twice, first for those and then for the values.
OdDbEntityPtr BuildLwPolyline(EntityParse& c) {
  OdSmartPtr<OdDbPolyline> e = OdDbPolyline::createObject();
  size_t i0 = c.ApplyCommon(e.get());
  const std::span<const Group> body = c.Body(i0);
  // The count (90) is a hint only: the vertices are what the record holds, counted first so that the entity
  // takes exactly that many and nothing is held twice. A constant width (43) fills the widths a vertex leaves
  // at zero, wherever the record gives it.
  size_t count = 0;
  double constWidth = 0.0;
  bool haveConst = false;
  for (const Group& g : body) {
    if (g.code == 10) ++count;
    if (g.code == 43) {
      constWidth = c.Num(g);
      haveConst = true;
    }
  }
  e->reserveVertices(count);
  OdGeVector3d n = OdGeVector3d::kZAxis;
  OdDbPolyline::Vertex v;
  bool pending = false;
  // Stores the vertex collected so far. The constant width is used only when both widths are zero:
  // with 43 = 2, a vertex without widths gets 2 and 2, while one with 0 and 3 keeps them.
  const auto append = [&] {
    if (!pending) return;
    if (constWidth != 0.0 && v.startWidth == 0.0 && v.endWidth == 0.0) v.startWidth = v.endWidth = constWidth;
    e->appendVertex(v);
  };
  for (const Group& g : body) {
    if (c.Normal(g, n)) continue;
    switch (g.code) {
      case 70: {
        std::int64_t f = c.Integer(g);
        // The flags are separate bits: 129 is 128 + 1, a closed polyline with continuous linetype
        // generation.
        e->setClosed((f & 1) != 0);
        e->setPlinegen((f & 128) != 0);
        break;
      }
      case 38: e->setElevation(c.Num(g)); break;
      case 39: e->setThickness(c.Num(g)); break;
      case 10:
        // A 10 starts the next vertex, so the previous one is stored first; the last one is stored
        // after the loop. Vertex values that come before any 10 are ignored.
        append();
        v = OdDbPolyline::Vertex();
        v.point.x = c.Num(g);
        pending = true;
        break;
      case 20:
        if (pending) v.point.y = c.Num(g);
        break;
      case 40:
        if (pending) v.startWidth = c.Num(g);
        break;
      case 41:
        if (pending) v.endWidth = c.Num(g);
        break;
      case 42:
        if (pending) v.bulge = c.Num(g);
        break;
      case 91:
        if (pending) v.id = static_cast<OdInt32>(c.Integer(g));
        break;
      default: break;
    }
  }
  append();
  if (haveConst) {
    // The constant width as stored; vertex widths stay as read.
    double w = 0.0;
    // The call is made for its status: when the vertices do not share one width, setConstantWidth
    // is left out. A polyline with no vertices takes the value as it stands.
    if (e->getConstantWidth(w) == eOk || count == 0) e->setConstantWidth(constWidth);
  }
  e->setNormal(SafeNormal(n));
  return e;
}

OdDbEntityPtr BuildPolyline(EntityParse& c) {
  int flags = 0;
  // The flags decide which class to create, and ApplyCommon needs the object, so they are looked
  // up in a pass of their own over the whole record.
  for (const Group& g : c.Groups())
    if (g.code == 70) flags = static_cast<int>(c.Integer(g));
  OdSmartPtr<OdDbPolylineBase> e;
  // The bits are tested in a fixed order and the first match wins; with none of 64, 16 and 8 set
  // the polyline is 2D.
  if (flags & 64)
    e = OdDbPolyFaceMesh::createObject();
  else if (flags & 16)
    e = OdDbPolygonMesh::createObject();
  else if (flags & 8)
    e = OdDb3dPolyline::createObject();
  else
    e = OdDb2dPolyline::createObject();
  size_t i0 = c.ApplyCommon(e.get());
  OdGePoint3d p[1];
  OdGeVector3d n = OdGeVector3d::kZAxis;
  double w0 = 0.0, w1 = 0.0, thickness = 0.0;
  int m = 0, nn = 0, curve = 0;
  for (const Group& g : c.Body(i0)) {
    if (c.Point(g, p, 0, 1) || c.Normal(g, n)) continue;
    switch (g.code) {
      case 40: w0 = c.Num(g); break;
      case 41: w1 = c.Num(g); break;
      case 39: thickness = c.Num(g); break;
      case 71: m = static_cast<int>(c.Integer(g)); break;
      case 72: nn = static_cast<int>(c.Integer(g)); break;
      case 75: curve = static_cast<int>(c.Integer(g)); break;
      default: break;
    }
  }
  e->setPolylineFlags(flags);
  if (auto* p2 = OdDb2dPolyline::cast(e.get()).get()) {
    // For a 2D polyline only the z of the header's point is used, as the elevation.
    p2->setElevation(p[0].z);
    p2->setNormal(SafeNormal(n));
    p2->setThickness(thickness);
    p2->setDefaultWidths(w0, w1);
    OdDb::Poly2dType t = OdDb::k2dSimplePoly;
    if (flags & 2) t = OdDb::k2dFitCurvePoly;
    // Tested after bit 2 and so overrides it: flags 6 with curve type 5 give a quadratic spline,
    // with any other curve type a cubic one.
    if (flags & 4) t = curve == 5 ? OdDb::k2dQuadSplinePoly : OdDb::k2dCubicSplinePoly;
    p2->setPolyType(t);
  } else if (auto* p3 = OdDb3dPolyline::cast(e.get()).get()) {
    p3->setPolyType((flags & 4) ? (curve == 5 ? OdDb::k3dQuadSplinePoly : OdDb::k3dCubicSplinePoly)
                                : OdDb::k3dSimplePoly);
  } else if (auto* mesh = OdDbPolygonMesh::cast(e.get()).get()) {
    // The counts are limited before they are narrowed to 16 bits; 40000 becomes 32767, where a
    // bare cast would give -25536.
    mesh->setSize(static_cast<OdInt16>(std::clamp(m, 0, 32767)), static_cast<OdInt16>(std::clamp(nn, 0, 32767)));
  } else if (auto* pf = OdDbPolyFaceMesh::cast(e.get()).get()) {
    pf->setCounts(static_cast<OdInt16>(std::clamp(m, 0, 32767)), static_cast<OdInt16>(std::clamp(nn, 0, 32767)));
  }
  return e;
}

// The Reader must still have the owning polyline open. If its class is none of the three tested
// below, a 2D vertex is made.
OdDbEntityPtr BuildVertex(EntityParse& c) {
  OdRxClass* owner = c.rd.OpenPolylineClass();
  int flags = 0;
  for (const Group& g : c.Groups())
    if (g.code == 70) flags = static_cast<int>(c.Integer(g));
  OdGePoint3d p[1];
  double w0 = 0.0, w1 = 0.0, bulge = 0.0, tangent = 0.0;
  bool hasTangent = false, hasStartWidth = false, hasEndWidth = false;
  OdInt16 face[4] = {0, 0, 0, 0};
  OdDbEntityPtr e;
  // In a polyface mesh bit 64 tells the two kinds of record apart: 192 (128 + 64) is a vertex, 128
  // alone a face record.
  if (owner == OdDbPolyFaceMesh::desc())
    e = (flags & 64) ? OdDbEntityPtr(OdDbPolyFaceMeshVertex::createObject())
                     : OdDbEntityPtr(OdDbFaceRecord::createObject());
  else if (owner == OdDbPolygonMesh::desc())
    e = OdDbPolygonMeshVertex::createObject();
  else if (owner == OdDb3dPolyline::desc())
    e = OdDb3dPolylineVertex::createObject();
  else
    e = OdDb2dVertex::createObject();
  size_t i0 = c.ApplyCommon(e.get());
  for (const Group& g : c.Body(i0)) {
    if (c.Point(g, p, 0, 1)) continue;
    switch (g.code) {
      case 40:
        w0 = c.Num(g);
        // The mark tells a stated width of 0 from a missing one. With a default of 2, a vertex
        // that gives only 40 = 0 starts at 0 and ends at 2.
        hasStartWidth = true;
        break;
      case 41:
        w1 = c.Num(g);
        hasEndWidth = true;
        break;
      case 42: bulge = c.Num(g); break;
      case 50:
        tangent = c.Num(g);
        hasTangent = true;
        break;
      case 71:
      case 72:
      case 73:
      // Codes 71 to 74 fill slots 0 to 3. The sign is kept, as a negative index marks an invisible
      // edge; 1, 2, -3 with no 74 gives {1, 2, -3, 0}, a triangle.
      case 74: face[g.code - 71] = static_cast<OdInt16>(std::clamp<std::int64_t>(c.Integer(g), -32767, 32767)); break;
      default: break;
    }
  }
  if (auto* v2 = OdDb2dVertex::cast(e.get()).get()) {
    // A vertex that states no width has its polyline's default width.
    if (const auto* polyline = dynamic_cast<const OdDb2dPolyline*>(c.rd.OpenPolyline())) {
      if (!hasStartWidth) w0 = polyline->defaultStartWidth();
      if (!hasEndWidth) w1 = polyline->defaultEndWidth();
    }
    v2->setPosition(p[0]);
    v2->setStartWidth(w0);
    v2->setEndWidth(w1);
    v2->setBulge(bulge);
    v2->setVertexFlags(flags);
    // Set only when the record gives one, so that a missing tangent is not stored as an angle of
    // 0.
    if (hasTangent) v2->setTangent(Radians(tangent));
    OdDb::Vertex2dType t = OdDb::k2dVertex;
    // The first match wins, so a vertex with both 16 and 1 set is a control point.
    if (flags & 16)
      t = OdDb::k2dSplineCtlVertex;
    else if (flags & 8)
      t = OdDb::k2dSplineFitVertex;
    else if (flags & 1)
      t = OdDb::k2dCurveFitVertex;
    v2->setVertexType(t);
  } else if (auto* v3 = OdDb3dPolylineVertex::cast(e.get()).get()) {
    v3->setPosition(p[0]);
    v3->setVertexType((flags & 16) ? OdDb::k3dControlVertex
                                   : ((flags & 8) ? OdDb::k3dFitVertex : OdDb::k3dSimpleVertex));
  } else if (auto* f = OdDbFaceRecord::cast(e.get()).get()) {
    for (int k = 0; k < 4; ++k) f->setVertexAt(k, face[k]);
  }
  return e;
}

} // namespace

std::span<const BuilderRow> PolylineBuilders() {
  static const BuilderRow rows[] = {
      {"LWPOLYLINE", BuildLwPolyline},
      {"POLYLINE", BuildPolyline},
      {"VERTEX", BuildVertex},
  };
  return rows;
}

} // namespace DxfIn
