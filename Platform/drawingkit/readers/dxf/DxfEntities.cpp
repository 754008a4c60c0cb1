// Entities of the BLOCKS and ENTITIES sections.

#include <algorithm>
#include <cmath>
#include <functional>
#include <span>
#include <unordered_map>

#include "DxfReader.h"

namespace DxfIn {

namespace {

// The groups of one entity record and what has been read of its common part.
class EntityParse {
public:
  EntityParse(Reader& rd, const Record& r) : rd(rd), r(r) {}

  Reader& rd;
  const Record& r;
  bool bad = false;
  BuiltEntity out;

  const std::vector<Group>& groups() const { return r.groups; }
  // The groups from `first` up to the extended data (codes 1000 and up close every record).
  std::span<const Group> body(size_t first) const {
    size_t end = first;
    while (end < r.groups.size() && r.groups[end].code < 1000) ++end;
    return std::span<const Group>(r.groups.data() + first, end - first);
  }
  OdString text(const Group& g) { return rd.text(g); }
  double num(const Group& g) {
    double v = 0.0;
    ReadDouble(g, v, bad);
    return v;
  }
  std::int64_t integer(const Group& g) { return ReadInt(g, bad); }
  // Sets coordinate `axis` of `p` from a group.
  void coord(OdGePoint3d& p, int axis, const Group& g) { p[axis] = num(g); }

  // Points by slot: group codes 10..18 (x), 20..28 (y), 30..38 (z).
  bool point(const Group& g, OdGePoint3d* slots, int first, int count) {
    int c = g.code;
    for (int axis = 0; axis < 3; ++axis) {
      int base = 10 + 10 * axis + first;
      if (c >= base && c < base + count) {
        slots[c - base][axis] = num(g);
        return true;
      }
    }
    return false;
  }
  bool normal(const Group& g, OdGeVector3d& n) {
    if (g.code == 210)
      n.x = num(g);
    else if (g.code == 220)
      n.y = num(g);
    else if (g.code == 230)
      n.z = num(g);
    else
      return false;
    return true;
  }

  // Reads the AcDbEntity part into `e`; returns the index of the first group after it.
  size_t applyCommon(OdDbEntity* e);
};

size_t EntityParse::applyCommon(OdDbEntity* e) {
  const auto& gs = r.groups;
  size_t i = 0;
  bool entityPartEnded = false;
  for (; i < gs.size(); ++i) {
    const Group& g = gs[i];
    if (g.code == 100) {
      if (SubclassOf(g) == "AcDbEntity") continue;
      entityPartEnded = true;
      break;
    }
    if (g.code >= 1000) break;
    switch (g.code) {
      case 5: out.handle = g.toHandle(); break;
      case 330:
        if (out.owner == 0) out.owner = g.toHandle();
        break;
      case 8: e->setLayer(rd.layerByRaw(g)); break;
      case 6: e->setLinetype(rd.linetypeByName(text(g))); break;
      case 62: {
        std::int64_t v = integer(g);
        if (v >= 0 && v <= 257)
          e->setColorIndex(static_cast<OdInt16>(v));
        else if (v < 0 && v >= -255)
          e->setColorIndex(static_cast<OdInt16>(-v));
        break;
      }
      case 420: {
        std::int64_t v = integer(g);
        e->setColor(
            OdCmEntityColor(static_cast<OdUInt8>(v >> 16), static_cast<OdUInt8>(v >> 8), static_cast<OdUInt8>(v)));
        break;
      }
      case 440: {
        OdCmTransparency t;
        t.serializeIn(static_cast<OdUInt32>(integer(g)));
        if (!t.isInvalid()) e->setTransparency(t);
        break;
      }
      case 370: {
        std::int64_t v = integer(g);
        if (v >= -3 && v <= 211) e->setLineWeight(static_cast<OdDb::LineWeight>(v));
        break;
      }
      case 48: {
        double s = num(g);
        if (s > 0.0) e->setLinetypeScale(s);
        break;
      }
      case 60: e->setVisibility(integer(g) ? OdDb::kInvisible : OdDb::kVisible); break;
      case 67: out.paperSpace = integer(g) != 0; break;
      case 347: e->setMaterial(rd.idFor(g.toHandle())); break;
      case 390: e->setPlotStyleName(rd.idFor(g.toHandle())); break;
      case 102: {
        // Application groups "{ACAD_REACTORS ... }", "{ACAD_XDICTIONARY 360 ... }".
        bool xdict = text(g).find("ACAD_XDICTIONARY") >= 0;
        for (++i; i < gs.size() && !(gs[i].code == 102); ++i)
          if (xdict && gs[i].code == 360) e->setExtensionDictionary(rd.idFor(gs[i].toHandle()));
        break;
      }
      default: break;
    }
  }
  // R12 records have no subclass markers: their entity groups come mixed with the common ones.
  return entityPartEnded ? i : 0;
}

OdGePoint3d ocsToWorld(const OdGeVector3d& n, const OdGePoint3d& p) { return OdGeMatrix3d::planeToWorld(n) * p; }

// ---- builders ----------------------------------------------------------------------------------------------

OdDbEntityPtr buildLine(EntityParse& c) {
  OdSmartPtr<OdDbLine> e = OdDbLine::createObject();
  size_t i0 = c.applyCommon(e.get());
  OdGePoint3d pts[2];
  OdGeVector3d n = OdGeVector3d::kZAxis;
  for (const Group& g : c.body(i0)) {
    if (c.point(g, pts, 0, 2) || c.normal(g, n)) continue;
    if (g.code == 39) e->setThickness(c.num(g));
  }
  e->setStartPoint(pts[0]);
  e->setEndPoint(pts[1]);
  e->setNormal(SafeNormal(n));
  return e;
}

OdDbEntityPtr buildPoint(EntityParse& c) {
  OdSmartPtr<OdDbPoint> e = OdDbPoint::createObject();
  size_t i0 = c.applyCommon(e.get());
  OdGePoint3d p[1];
  OdGeVector3d n = OdGeVector3d::kZAxis;
  for (const Group& g : c.body(i0)) {
    if (c.point(g, p, 0, 1) || c.normal(g, n)) continue;
    if (g.code == 39) e->setThickness(c.num(g));
    if (g.code == 50) e->setEcsRotation(Radians(c.num(g)));
  }
  e->setPosition(p[0]);
  e->setNormal(SafeNormal(n));
  return e;
}

OdDbEntityPtr buildCircleOrArc(EntityParse& c, bool arc) {
  OdGePoint3d p[1];
  OdGeVector3d n = OdGeVector3d::kZAxis;
  double r = 0.0, thickness = 0.0, a0 = 0.0, a1 = 360.0;
  OdDbEntityPtr e = arc ? OdDbEntityPtr(OdDbArc::createObject()) : OdDbEntityPtr(OdDbCircle::createObject());
  size_t i0 = c.applyCommon(e.get());
  for (const Group& g : c.body(i0)) {
    if (c.point(g, p, 0, 1) || c.normal(g, n)) continue;
    switch (g.code) {
      case 40: r = c.num(g); break;
      case 39: thickness = c.num(g); break;
      case 50: a0 = c.num(g); break;
      case 51: a1 = c.num(g); break;
      default: break;
    }
  }
  n = SafeNormal(n);
  OdGePoint3d center = ocsToWorld(n, p[0]);
  if (arc) {
    auto* a = static_cast<OdDbArc*>(e.get());
    a->setCenter(center);
    a->setNormal(n);
    a->setRadius(r);
    a->setThickness(thickness);
    a->setStartAngle(Radians(a0));
    a->setEndAngle(Radians(a1));
  } else {
    auto* ci = static_cast<OdDbCircle*>(e.get());
    ci->setCenter(center);
    ci->setNormal(n);
    ci->setRadius(r);
    ci->setThickness(thickness);
  }
  return e;
}

OdDbEntityPtr buildEllipse(EntityParse& c) {
  OdSmartPtr<OdDbEllipse> e = OdDbEllipse::createObject();
  size_t i0 = c.applyCommon(e.get());
  OdGePoint3d p[2];
  OdGeVector3d n = OdGeVector3d::kZAxis;
  double ratio = 1.0, t0 = 0.0, t1 = Oda2PI;
  for (const Group& g : c.body(i0)) {
    if (c.point(g, p, 0, 2) || c.normal(g, n)) continue;
    if (g.code == 40) ratio = c.num(g);
    if (g.code == 41) t0 = c.num(g);
    if (g.code == 42) t1 = c.num(g);
  }
  e->set(p[0], SafeNormal(n), p[1].asVector(), ratio, t0, t1);
  return e;
}

OdDbEntityPtr buildLwPolyline(EntityParse& c) {
  OdSmartPtr<OdDbPolyline> e = OdDbPolyline::createObject();
  size_t i0 = c.applyCommon(e.get());
  OdGeVector3d n = OdGeVector3d::kZAxis;
  // Reused between records: the entity then takes exactly the vertices it has.
  thread_local std::vector<OdDbPolyline::Vertex> verts;
  verts.clear();
  double constWidth = 0.0;
  bool haveConst = false;
  for (const Group& g : c.body(i0)) {
    if (c.normal(g, n)) continue;
    switch (g.code) {
      case 90: {
        // The count is a hint only; the vertices are what the record holds.
        std::int64_t count = c.integer(g);
        if (count > 0) verts.reserve(static_cast<size_t>(std::min<std::int64_t>(count, c.groups().size() / 2 + 1)));
        break;
      }
      case 70: {
        std::int64_t f = c.integer(g);
        e->setClosed((f & 1) != 0);
        e->setPlinegen((f & 128) != 0);
        break;
      }
      case 43:
        constWidth = c.num(g);
        haveConst = true;
        break;
      case 38: e->setElevation(c.num(g)); break;
      case 39: e->setThickness(c.num(g)); break;
      case 10:
        verts.emplace_back();
        verts.back().point.x = c.num(g);
        break;
      case 20:
        if (!verts.empty()) verts.back().point.y = c.num(g);
        break;
      case 40:
        if (!verts.empty()) verts.back().startWidth = c.num(g);
        break;
      case 41:
        if (!verts.empty()) verts.back().endWidth = c.num(g);
        break;
      case 42:
        if (!verts.empty()) verts.back().bulge = c.num(g);
        break;
      case 91:
        if (!verts.empty()) verts.back().id = static_cast<OdInt32>(c.integer(g));
        break;
      default: break;
    }
  }
  if (haveConst && constWidth != 0.0)
    for (auto& v : verts)
      if (v.startWidth == 0.0 && v.endWidth == 0.0) v.startWidth = v.endWidth = constWidth;
  e->reserveVertices(verts.size());
  for (const auto& v : verts) e->appendVertex(v);
  if (haveConst) {
    // The constant width as stored; vertex widths stay as read.
    double w = 0.0;
    if (e->getConstantWidth(w) == eOk || verts.empty()) e->setConstantWidth(constWidth);
  }
  e->setNormal(SafeNormal(n));
  return e;
}

OdDbEntityPtr buildPolyline(EntityParse& c) {
  int flags = 0;
  for (const Group& g : c.groups())
    if (g.code == 70) flags = static_cast<int>(c.integer(g));
  OdSmartPtr<OdDbPolylineBase> e;
  if (flags & 64)
    e = OdDbPolyFaceMesh::createObject();
  else if (flags & 16)
    e = OdDbPolygonMesh::createObject();
  else if (flags & 8)
    e = OdDb3dPolyline::createObject();
  else
    e = OdDb2dPolyline::createObject();
  size_t i0 = c.applyCommon(e.get());
  OdGePoint3d p[1];
  OdGeVector3d n = OdGeVector3d::kZAxis;
  double w0 = 0.0, w1 = 0.0, thickness = 0.0;
  int m = 0, nn = 0, curve = 0;
  for (const Group& g : c.body(i0)) {
    if (c.point(g, p, 0, 1) || c.normal(g, n)) continue;
    switch (g.code) {
      case 40: w0 = c.num(g); break;
      case 41: w1 = c.num(g); break;
      case 39: thickness = c.num(g); break;
      case 71: m = static_cast<int>(c.integer(g)); break;
      case 72: nn = static_cast<int>(c.integer(g)); break;
      case 75: curve = static_cast<int>(c.integer(g)); break;
      default: break;
    }
  }
  e->setPolylineFlags(flags);
  if (auto* p2 = OdDb2dPolyline::cast(e.get()).get()) {
    p2->setElevation(p[0].z);
    p2->setNormal(SafeNormal(n));
    p2->setThickness(thickness);
    p2->setDefaultWidths(w0, w1);
    OdDb::Poly2dType t = OdDb::k2dSimplePoly;
    if (flags & 2) t = OdDb::k2dFitCurvePoly;
    if (flags & 4) t = curve == 5 ? OdDb::k2dQuadSplinePoly : OdDb::k2dCubicSplinePoly;
    p2->setPolyType(t);
  } else if (auto* p3 = OdDb3dPolyline::cast(e.get()).get()) {
    p3->setPolyType((flags & 4) ? (curve == 5 ? OdDb::k3dQuadSplinePoly : OdDb::k3dCubicSplinePoly)
                                : OdDb::k3dSimplePoly);
  } else if (auto* mesh = OdDbPolygonMesh::cast(e.get()).get()) {
    mesh->setSize(static_cast<OdInt16>(std::clamp(m, 0, 32767)), static_cast<OdInt16>(std::clamp(nn, 0, 32767)));
  } else if (auto* pf = OdDbPolyFaceMesh::cast(e.get()).get()) {
    pf->setCounts(static_cast<OdInt16>(std::clamp(m, 0, 32767)), static_cast<OdInt16>(std::clamp(nn, 0, 32767)));
  }
  return e;
}

OdDbEntityPtr buildVertex(EntityParse& c) {
  OdRxClass* owner = c.rd.openPolylineClass();
  int flags = 0;
  for (const Group& g : c.groups())
    if (g.code == 70) flags = static_cast<int>(c.integer(g));
  OdGePoint3d p[1];
  double w0 = 0.0, w1 = 0.0, bulge = 0.0, tangent = 0.0;
  bool hasTangent = false;
  OdInt16 face[4] = {0, 0, 0, 0};
  OdDbEntityPtr e;
  if (owner == OdDbPolyFaceMesh::desc())
    e = (flags & 64) ? OdDbEntityPtr(OdDbPolyFaceMeshVertex::createObject())
                     : OdDbEntityPtr(OdDbFaceRecord::createObject());
  else if (owner == OdDbPolygonMesh::desc())
    e = OdDbPolygonMeshVertex::createObject();
  else if (owner == OdDb3dPolyline::desc())
    e = OdDb3dPolylineVertex::createObject();
  else
    e = OdDb2dVertex::createObject();
  size_t i0 = c.applyCommon(e.get());
  for (const Group& g : c.body(i0)) {
    if (c.point(g, p, 0, 1)) continue;
    switch (g.code) {
      case 40: w0 = c.num(g); break;
      case 41: w1 = c.num(g); break;
      case 42: bulge = c.num(g); break;
      case 50:
        tangent = c.num(g);
        hasTangent = true;
        break;
      case 71:
      case 72:
      case 73:
      case 74: face[g.code - 71] = static_cast<OdInt16>(std::clamp<std::int64_t>(c.integer(g), -32767, 32767)); break;
      default: break;
    }
  }
  if (auto* v2 = OdDb2dVertex::cast(e.get()).get()) {
    v2->setPosition(p[0]);
    v2->setStartWidth(w0);
    v2->setEndWidth(w1);
    v2->setBulge(bulge);
    v2->setVertexFlags(flags);
    if (hasTangent) v2->setTangent(Radians(tangent));
    OdDb::Vertex2dType t = OdDb::k2dVertex;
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

OdDbEntityPtr buildSpline(EntityParse& c, bool helix) {
  OdSmartPtr<OdDbSpline> e = helix ? OdSmartPtr<OdDbSpline>(OdDbHelix::createObject()) : OdDbSpline::createObject();
  size_t i0 = c.applyCommon(e.get());
  OdGeVector3d n;
  int flags = 0, degree = 3;
  double ctrlTol = 1e-10, fitTol = 1e-10;
  OdGeDoubleArray knots, weights;
  OdGePoint3dArray ctrl, fit;
  OdGePoint3d tangents[2];
  OdGePoint3d axisPt, startPt;
  OdGeVector3d axisVec = OdGeVector3d::kZAxis;
  double radius = 0.0, turns = 0.0, turnHeight = 0.0;
  bool ccw = true, inHelix = false;
  for (const Group& g : c.body(i0)) {
    if (g.code == 100) {
      inHelix = SubclassOf(g) == "AcDbHelix";
      continue;
    }
    if (inHelix) {
      switch (g.code) {
        case 10: axisPt.x = c.num(g); break;
        case 20: axisPt.y = c.num(g); break;
        case 30: axisPt.z = c.num(g); break;
        case 11: startPt.x = c.num(g); break;
        case 21: startPt.y = c.num(g); break;
        case 31: startPt.z = c.num(g); break;
        case 12: axisVec.x = c.num(g); break;
        case 22: axisVec.y = c.num(g); break;
        case 32: axisVec.z = c.num(g); break;
        case 40: radius = c.num(g); break;
        case 41: turns = c.num(g); break;
        case 42: turnHeight = c.num(g); break;
        case 290: ccw = c.integer(g) != 0; break;
        default: break;
      }
      continue;
    }
    if (c.normal(g, n)) continue;
    switch (g.code) {
      case 70: flags = static_cast<int>(c.integer(g)); break;
      case 71: degree = static_cast<int>(c.integer(g)); break;
      case 42: ctrlTol = c.num(g); break;
      case 44: fitTol = c.num(g); break;
      case 40: knots.append(c.num(g)); break;
      case 41: weights.append(c.num(g)); break;
      case 10: ctrl.append(OdGePoint3d(c.num(g), 0, 0)); break;
      case 20:
        if (!ctrl.isEmpty()) ctrl.last().y = c.num(g);
        break;
      case 30:
        if (!ctrl.isEmpty()) ctrl.last().z = c.num(g);
        break;
      case 11: fit.append(OdGePoint3d(c.num(g), 0, 0)); break;
      case 21:
        if (!fit.isEmpty()) fit.last().y = c.num(g);
        break;
      case 31:
        if (!fit.isEmpty()) fit.last().z = c.num(g);
        break;
      case 12:
      case 13: tangents[g.code - 12].x = c.num(g); break;
      case 22:
      case 23: tangents[g.code - 22].y = c.num(g); break;
      case 32:
      case 33: tangents[g.code - 32].z = c.num(g); break;
      default: break;
    }
  }
  e->setSplineFlags(flags);
  if (!n.isZeroLength()) e->setNormal(SafeNormal(n));
  bool rational = (flags & 4) != 0 && weights.length() == ctrl.length();
  e->setNurbsData(std::clamp(degree, 1, 64), rational, (flags & 1) != 0, (flags & 2) != 0, ctrl,
                  OdGeKnotVector(knots, OdGeContext::gKnotTol), rational ? weights : OdGeDoubleArray(), ctrlTol);
  if (!fit.isEmpty())
    e->setFitData(fit, std::clamp(degree, 1, 64), fitTol, tangents[0].asVector(), tangents[1].asVector());
  if (helix) {
    auto* h = static_cast<OdDbHelix*>(e.get());
    h->setAxis(axisPt, axisVec);
    h->setHelixData(startPt, radius, turns, turnHeight, ccw);
  }
  return e;
}

// TEXT, ATTRIB and ATTDEF share the text part; attributes keep their vertical mode in group 74.
OdDbEntityPtr buildText(EntityParse& c, int kind /*0 text, 1 attrib, 2 attdef*/) {
  OdSmartPtr<OdDbText> e;
  if (kind == 1)
    e = OdDbAttribute::createObject();
  else if (kind == 2)
    e = OdDbAttributeDefinition::createObject();
  else
    e = OdDbText::createObject();
  size_t i0 = c.applyCommon(e.get());
  OdGePoint3d p[2];
  bool haveAlign = false;
  OdGeVector3d n = OdGeVector3d::kZAxis;
  OdString tag, prompt;
  int attFlags = 0;
  std::string_view subclass;
  for (size_t i = i0; i < c.groups().size(); ++i) {
    const Group& g = c.groups()[i];
    if (g.code >= 1000 || g.code == 101) break; // extended data; an embedded multi-line text follows 101
    if (g.code == 100) {
      subclass = SubclassOf(g);
      continue;
    }
    if (g.code == 11 || g.code == 21 || g.code == 31) haveAlign = true;
    if (c.point(g, p, 0, 2) || c.normal(g, n)) continue;
    switch (g.code) {
      case 1: e->setTextString(c.text(g)); break;
      case 40: e->setHeight(c.num(g)); break;
      case 50: e->setRotation(Radians(c.num(g))); break;
      case 41: {
        double w = c.num(g);
        if (w > 0.0) e->setWidthFactor(w);
        break;
      }
      case 51: e->setOblique(Radians(c.num(g))); break;
      case 7: e->setTextStyle(c.rd.textStyleByName(c.text(g))); break;
      case 39: e->setThickness(c.num(g)); break;
      case 71: {
        std::int64_t f = c.integer(g);
        e->mirrorInX((f & 2) != 0);
        e->mirrorInY((f & 4) != 0);
        break;
      }
      case 72: {
        std::int64_t h = c.integer(g);
        if (h >= 0 && h <= 5) e->setHorizontalMode(static_cast<OdDb::TextHorzMode>(h));
        break;
      }
      case 73:
      case 74: {
        // TEXT: 73 is the vertical mode. Attributes: 73 is a field length, 74 the vertical mode.
        bool vertical = kind == 0 ? g.code == 73 : g.code == 74;
        std::int64_t v = c.integer(g);
        if (vertical && v >= 0 && v <= 3) e->setVerticalMode(static_cast<OdDb::TextVertMode>(v));
        break;
      }
      case 2: tag = c.text(g); break;
      case 3: prompt = c.text(g); break;
      case 70: attFlags = static_cast<int>(c.integer(g)); break;
      default: break;
    }
  }
  (void)subclass;
  n = SafeNormal(n);
  e->setNormal(n);
  e->setPosition(ocsToWorld(n, p[0]));
  e->setAlignmentPoint(ocsToWorld(n, haveAlign ? p[1] : p[0]));
  if (kind == 1) {
    auto* a = static_cast<OdDbAttribute*>(e.get());
    a->setTag(tag);
    a->setAttributeFlags(attFlags);
  } else if (kind == 2) {
    auto* a = static_cast<OdDbAttributeDefinition*>(e.get());
    a->setTag(tag);
    a->setPrompt(prompt);
    a->setAttributeFlags(attFlags);
  }
  return e;
}

OdDbEntityPtr buildMText(EntityParse& c) {
  OdSmartPtr<OdDbMText> e = OdDbMText::createObject();
  size_t i0 = c.applyCommon(e.get());
  OdGePoint3d p[2];
  bool haveDir = false;
  OdGeVector3d n = OdGeVector3d::kZAxis;
  OdString contents;
  double rotation = 0.0;
  for (size_t i = i0; i < c.groups().size(); ++i) {
    const Group& g = c.groups()[i];
    if (g.code >= 1000 || g.code == 101) break;
    if (g.code == 11 || g.code == 21 || g.code == 31) haveDir = true;
    if (c.point(g, p, 0, 2) || c.normal(g, n)) continue;
    switch (g.code) {
      case 3: contents += c.text(g); break;
      case 1: contents += c.text(g); break;
      case 40: e->setTextHeight(c.num(g)); break;
      case 41: e->setWidth(c.num(g)); break;
      case 42: e->setActualWidth(c.num(g)); break;
      case 43: e->setActualHeight(c.num(g)); break;
      case 44: {
        double f = c.num(g);
        if (f > 0.0) e->setLineSpacingFactor(f);
        break;
      }
      case 73: e->setLineSpacingStyle(static_cast<int>(c.integer(g))); break;
      case 71: {
        std::int64_t a = c.integer(g);
        if (a >= 1 && a <= 9) e->setAttachment(static_cast<OdDbMText::AttachmentPoint>(a));
        break;
      }
      case 72: {
        std::int64_t d = c.integer(g);
        if (d >= 1 && d <= 5) e->setFlowDirection(static_cast<OdDbMText::FlowDirection>(d));
        break;
      }
      case 7: e->setTextStyle(c.rd.textStyleByName(c.text(g))); break;
      case 50: rotation = c.num(g); break; // radians
      case 90: e->setBackgroundFlags(static_cast<int>(c.integer(g))); break;
      case 63: {
        OdCmColor col;
        std::int64_t v = c.integer(g);
        if (v >= 0 && v <= 257) col.setColorIndex(static_cast<OdInt16>(v));
        e->setBackgroundFillColor(col);
        break;
      }
      case 421: {
        std::int64_t v = c.integer(g);
        OdCmColor col;
        col.setRGB(static_cast<OdUInt8>(v >> 16), static_cast<OdUInt8>(v >> 8), static_cast<OdUInt8>(v));
        e->setBackgroundFillColor(col);
        break;
      }
      case 45: e->setBackgroundScaleFactor(c.num(g)); break;
      default: break;
    }
  }
  // Extended data of application ACAD may list the entities holding the further columns.
  bool inColumns = false;
  for (const Group& g : c.groups()) {
    if (g.code == 1000) {
      OdString v = c.text(g);
      if (v == OdString("ACAD_MTEXT_COLUMNS_BEGIN"))
        inColumns = true;
      else if (v == OdString("ACAD_MTEXT_COLUMNS_END"))
        inColumns = false;
    } else if (g.code == 1005 && inColumns) {
      if (std::uint64_t h = g.toHandle()) c.out.linkedColumns.push_back(h);
    }
  }
  n = SafeNormal(n);
  e->setNormal(n);
  e->setLocation(p[0]);
  e->setContents(contents);
  if (haveDir && !p[1].asVector().isZeroLength())
    e->setDirection(p[1].asVector());
  else
    e->setRotation(std::isfinite(rotation) ? rotation : 0.0);
  return e;
}

OdDbEntityPtr buildInsert(EntityParse& c, bool table) {
  std::int64_t cols = 1, rows = 1;
  for (const Group& g : c.groups()) {
    if (g.code == 70 && !table) cols = c.integer(g);
    if (g.code == 71 && !table) rows = c.integer(g);
  }
  OdSmartPtr<OdDbBlockReference> e;
  if (table)
    e = OdDbTable::createObject();
  else if (cols > 1 || rows > 1)
    e = OdDbMInsertBlock::createObject();
  else
    e = OdDbBlockReference::createObject();
  size_t i0 = c.applyCommon(e.get());
  OdGePoint3d p[2];
  OdGeVector3d n = OdGeVector3d::kZAxis;
  OdGeScale3d scale(1.0, 1.0, 1.0);
  double rotation = 0.0, colSpacing = 0.0, rowSpacing = 0.0;
  OdString blockName;
  std::uint64_t blockHandle = 0, styleHandle = 0;
  std::int64_t tableRows = 0, tableCols = 0;
  bool inTablePart = false;
  for (const Group& g : c.body(i0)) {
    if (g.code == 100) {
      inTablePart = SubclassOf(g) == "AcDbTable";
      continue;
    }
    if (inTablePart) {
      switch (g.code) {
        case 11: p[1].x = c.num(g); break;
        case 21: p[1].y = c.num(g); break;
        case 31: p[1].z = c.num(g); break;
        case 342: styleHandle = g.toHandle(); break;
        case 343: blockHandle = g.toHandle(); break;
        case 91: tableRows = c.integer(g); break;
        case 92: tableCols = c.integer(g); break;
        default: break;
      }
      continue;
    }
    if (c.point(g, p, 0, 1) || c.normal(g, n)) continue;
    switch (g.code) {
      case 66: c.out.attributesFollow = c.integer(g) != 0; break;
      case 2: blockName = c.text(g); break;
      case 41: scale.sx = c.num(g); break;
      case 42: scale.sy = c.num(g); break;
      case 43: scale.sz = c.num(g); break;
      case 50: rotation = Radians(c.num(g)); break;
      case 44: colSpacing = c.num(g); break;
      case 45: rowSpacing = c.num(g); break;
      default: break;
    }
  }
  n = SafeNormal(n);
  e->setNormal(n);
  e->setPosition(ocsToWorld(n, p[0]));
  e->setScaleFactors(scale);
  e->setRotation(rotation);
  OdDbObjectId block;
  if (blockHandle) {
    OdDbObjectPtr obj = c.rd.idFor(blockHandle).openObject();
    if (!obj.isNull() && obj->isKindOf(OdDbBlockTableRecord::desc())) block = obj->objectId();
  }
  if (block.isNull()) block = c.rd.blockByName(blockName);
  if (block.isNull()) {
    c.rd.reject(c.r, std::string("no block name ") + blockName.toUtf8());
    return OdDbEntityPtr();
  }
  e->setBlockTableRecord(block);
  if (auto* m = OdDbMInsertBlock::cast(e.get()).get()) {
    m->setColumns(static_cast<OdUInt16>(std::clamp<std::int64_t>(cols, 1, 32767)));
    m->setRows(static_cast<OdUInt16>(std::clamp<std::int64_t>(rows, 1, 32767)));
    m->setColumnSpacing(colSpacing);
    m->setRowSpacing(rowSpacing);
  }
  if (table) {
    auto* t = static_cast<OdDbTable*>(e.get());
    t->setSize(static_cast<OdUInt32>(std::clamp<std::int64_t>(tableRows, 0, 1 << 20)),
               static_cast<OdUInt32>(std::clamp<std::int64_t>(tableCols, 0, 1 << 20)));
    t->setTableStyle(c.rd.idFor(styleHandle));
    if (!p[1].asVector().isZeroLength()) t->setDirection(p[1].asVector());
  }
  return e;
}

OdDbEntityPtr buildDimension(EntityParse& c, std::string_view type) {
  int dimType = 0;
  for (const Group& g : c.groups())
    if (g.code == 70) {
      dimType = static_cast<int>(c.integer(g));
      break;
    }
  OdSmartPtr<OdDbDimension> e;
  if (type == "ARC_DIMENSION")
    e = OdDbArcDimension::createObject();
  else if (type == "LARGE_RADIAL_DIMENSION")
    e = OdDbRadialDimensionLarge::createObject();
  else {
    switch (dimType & 7) {
      case 1: e = OdDbAlignedDimension::createObject(); break;
      case 2: e = OdDb2LineAngularDimension::createObject(); break;
      case 3: e = OdDbDiametricDimension::createObject(); break;
      case 4: e = OdDbRadialDimension::createObject(); break;
      case 5: e = OdDb3PointAngularDimension::createObject(); break;
      case 6: e = OdDbOrdinateDimension::createObject(); break;
      default: e = OdDbRotatedDimension::createObject(); break;
    }
  }
  size_t i0 = c.applyCommon(e.get());
  OdGePoint3d p[7];
  OdGeVector3d n = OdGeVector3d::kZAxis;
  OdString blockName;
  for (const Group& g : c.body(i0)) {
    if (c.point(g, p, 0, 7) || c.normal(g, n)) continue;
    switch (g.code) {
      case 2: blockName = c.text(g); break;
      case 3: e->setDimensionStyle(c.rd.dimStyleByName(c.text(g))); break;
      case 1: e->setDimensionText(c.text(g)); break;
      case 42: e->setMeasurement(c.num(g)); break;
      case 53: e->setTextRotation(Radians(c.num(g))); break;
      case 51: e->setHorizontalRotation(Radians(c.num(g))); break;
      case 50: e->setRotationAngle(Radians(c.num(g))); break;
      case 52: e->setOblique(Radians(c.num(g))); break;
      default: break;
    }
  }
  n = SafeNormal(n);
  e->setNormal(n);
  e->setDimTypeFlags(dimType);
  e->setTextPosition(ocsToWorld(n, p[1]));
  e->setDefPoint(0, p[0]);
  for (int k = 3; k <= 6; ++k) e->setDefPoint(k - 2, p[k]);
  if (!blockName.isEmpty()) e->setDimBlockId(c.rd.blockByName(blockName));
  return e;
}

OdDbEntityPtr buildLeader(EntityParse& c) {
  OdSmartPtr<OdDbLeader> e = OdDbLeader::createObject();
  size_t i0 = c.applyCommon(e.get());
  OdGeVector3d n = OdGeVector3d::kZAxis;
  OdGePoint3dArray pts;
  for (const Group& g : c.body(i0)) {
    if (c.normal(g, n)) continue;
    switch (g.code) {
      case 10: pts.append(OdGePoint3d(c.num(g), 0, 0)); break;
      case 20:
        if (!pts.isEmpty()) pts.last().y = c.num(g);
        break;
      case 30:
        if (!pts.isEmpty()) pts.last().z = c.num(g);
        break;
      case 3: e->setDimensionStyle(c.rd.dimStyleByName(c.text(g))); break;
      case 71: e->setHasArrowHead(c.integer(g) != 0); break;
      case 72: e->setSplined(c.integer(g) == 1); break;
      case 340: e->setAnnotationObjId(c.rd.idFor(g.toHandle())); break;
      default: break;
    }
  }
  for (const OdGePoint3d& p : pts) e->appendVertex(p);
  e->setNormal(SafeNormal(n));
  OdDbObjectPtr style = e->dimensionStyle().openObject();
  if (!style.isNull() && style->isKindOf(OdDbDimStyleTableRecord::desc())) {
    auto* ds = static_cast<OdDbDimStyleTableRecord*>(style.get());
    e->setDimasz(ds->dimasz() * ds->dimscale());
  }
  return e;
}

// SOLID and TRACE store their corners in the OCS; 3DFACE in world coordinates.
OdDbEntityPtr buildQuad(EntityParse& c, int kind /*0 solid, 1 trace, 2 face*/) {
  OdDbEntityPtr e;
  if (kind == 0)
    e = OdDbSolid::createObject();
  else if (kind == 1)
    e = OdDbTrace::createObject();
  else
    e = OdDbFace::createObject();
  size_t i0 = c.applyCommon(e.get());
  OdGePoint3d p[4];
  bool have4 = false;
  OdGeVector3d n = OdGeVector3d::kZAxis;
  double thickness = 0.0;
  int invisible = 0;
  for (const Group& g : c.body(i0)) {
    if (g.code == 13 || g.code == 23) have4 = true;
    if (c.point(g, p, 0, 4) || c.normal(g, n)) continue;
    if (g.code == 39) thickness = c.num(g);
    if (g.code == 70) invisible = static_cast<int>(c.integer(g));
  }
  if (!have4) p[3] = p[2]; // three corners given: the fourth is the third
  n = SafeNormal(n);
  if (kind == 2) {
    auto* f = static_cast<OdDbFace*>(e.get());
    for (int k = 0; k < 4; ++k) f->setVertexAt(k, p[k]);
    f->setInvisibleEdgeFlags(invisible);
  } else {
    auto* q = static_cast<OdDbQuadEntity*>(e.get());
    for (int k = 0; k < 4; ++k) q->setPointAt(k, ocsToWorld(n, p[k]));
    q->setNormal(n);
    q->setThickness(thickness);
  }
  return e;
}

OdDbEntityPtr buildViewport(EntityParse& c) {
  OdSmartPtr<OdDbViewport> e = OdDbViewport::createObject();
  size_t i0 = c.applyCommon(e.get());
  OdGePoint3d p[8];
  OdDbObjectIdArray frozen;
  bool haveStatusFlags = false;
  size_t xdataStart = c.groups().size();
  for (size_t i = i0; i < c.groups().size(); ++i) {
    const Group& g = c.groups()[i];
    if (g.code >= 1000) {
      xdataStart = i;
      break;
    }
    if (c.point(g, p, 0, 8)) continue;
    switch (g.code) {
      case 40: e->setWidth(c.num(g)); break;
      case 41: e->setHeight(c.num(g)); break;
      case 68: {
        std::int64_t s = c.integer(g);
        e->setOn(s != 0);
        break;
      }
      case 69: e->setNumber(static_cast<OdInt16>(std::clamp<std::int64_t>(c.integer(g), -32768, 32767))); break;
      case 42: e->setLensLength(c.num(g)); break;
      case 45: e->setViewHeight(c.num(g)); break;
      case 51: e->setTwistAngle(Radians(c.num(g))); break;
      case 90:
        e->setStatusFlags(static_cast<OdInt32>(c.integer(g)));
        haveStatusFlags = true;
        break;
      case 340: e->setNonRectClipEntityId(c.rd.idFor(g.toHandle())); break;
      case 331: frozen.append(c.rd.idFor(g.toHandle())); break;
      default: break;
    }
  }
  e->setCenterPoint(p[0]);
  e->setViewCenter(p[2].convert2d());
  e->setViewDirection(SafeNormal(p[6].asVector().isZeroLength() ? OdGeVector3d::kZAxis : p[6].asVector()));
  e->setViewTarget(p[7]);
  // R12 keeps the view in extended data of application ACAD ("MVIEW"): target, direction, twist, view height,
  // view centre, lens, clip distances, then the frozen layers by name.
  if (!haveStatusFlags && xdataStart < c.groups().size()) {
    std::vector<OdGePoint3d> points;
    std::vector<double> reals;
    bool inFrozen = false;
    int braces = 0;
    for (size_t i = xdataStart; i < c.groups().size(); ++i) {
      const Group& g = c.groups()[i];
      if (g.code == 1002) {
        braces += (c.text(g) == OdString("{")) ? 1 : -1;
        inFrozen = braces >= 2;
        continue;
      }
      if (g.code == 1003 && inFrozen) frozen.append(c.rd.layerByName(c.text(g)));
      if (g.code == 1010) points.push_back(OdGePoint3d(c.num(g), 0, 0));
      if (g.code == 1020 && !points.empty()) points.back().y = c.num(g);
      if (g.code == 1030 && !points.empty()) points.back().z = c.num(g);
      if (g.code == 1040) reals.push_back(c.num(g));
    }
    if (points.size() >= 2) {
      e->setViewTarget(points[0]);
      e->setViewDirection(SafeNormal(points[1].asVector()));
    }
    if (reals.size() >= 4) {
      e->setTwistAngle(reals[0]);
      e->setViewHeight(reals[1]);
      e->setViewCenter(OdGePoint2d(reals[2], reals[3]));
    }
    if (reals.size() >= 5) e->setLensLength(reals[4]);
  }
  e->freezeLayersInViewport(frozen);
  return e;
}

OdDbEntityPtr buildImage(EntityParse& c, bool wipeout) {
  OdSmartPtr<OdDbRasterImage> e =
      wipeout ? OdSmartPtr<OdDbRasterImage>(OdDbWipeout::createObject()) : OdDbRasterImage::createObject();
  size_t i0 = c.applyCommon(e.get());
  OdGePoint3d p[4];
  OdGePoint2dArray clip;
  int clipType = 0;
  std::int64_t b = 50, ct = 50, f = 0;
  for (const Group& g : c.body(i0)) {
    if (g.code == 14) {
      clip.append(OdGePoint2d(c.num(g), 0));
      continue;
    }
    if (g.code == 24) {
      if (!clip.isEmpty()) clip.last().y = c.num(g);
      continue;
    }
    if (c.point(g, p, 0, 4)) continue;
    switch (g.code) {
      case 340: e->setImageDefId(c.rd.idFor(g.toHandle())); break;
      case 360: e->setReactorId(c.rd.idFor(g.toHandle())); break;
      case 70: e->setDisplayOptions(static_cast<int>(c.integer(g))); break;
      case 280: e->setClipped(c.integer(g) != 0); break;
      case 281: b = c.integer(g); break;
      case 282: ct = c.integer(g); break;
      case 283: f = c.integer(g); break;
      case 71: clipType = static_cast<int>(c.integer(g)); break;
      case 290: e->setClipInverted(c.integer(g) != 0); break;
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

OdDbEntityPtr buildMline(EntityParse& c) {
  OdSmartPtr<OdDbMline> e = OdDbMline::createObject();
  size_t i0 = c.applyCommon(e.get());
  OdGeVector3d n = OdGeVector3d::kZAxis;
  std::vector<OdDbMline::Vertex> verts;
  OdString styleName;
  std::uint64_t styleHandle = 0;
  OdGeDoubleArray* params = nullptr;
  for (const Group& g : c.body(i0)) {
    if (c.normal(g, n)) continue;
    switch (g.code) {
      case 2: styleName = c.text(g); break;
      case 340: styleHandle = g.toHandle(); break;
      case 40: e->setScale(c.num(g)); break;
      case 70: {
        std::int64_t j = c.integer(g);
        if (j >= 0 && j <= 2) e->setJustification(static_cast<OdDbMline::MlineJustification>(j));
        break;
      }
      case 71: e->setMlineFlags(static_cast<int>(c.integer(g))); break;
      case 11:
        verts.emplace_back();
        verts.back().position.x = c.num(g);
        params = nullptr;
        break;
      case 21:
        if (!verts.empty()) verts.back().position.y = c.num(g);
        break;
      case 31:
        if (!verts.empty()) verts.back().position.z = c.num(g);
        break;
      case 12:
        if (!verts.empty()) verts.back().direction.x = c.num(g);
        break;
      case 22:
        if (!verts.empty()) verts.back().direction.y = c.num(g);
        break;
      case 32:
        if (!verts.empty()) verts.back().direction.z = c.num(g);
        break;
      case 13:
        if (!verts.empty()) verts.back().miter.x = c.num(g);
        break;
      case 23:
        if (!verts.empty()) verts.back().miter.y = c.num(g);
        break;
      case 33:
        if (!verts.empty()) verts.back().miter.z = c.num(g);
        break;
      case 74:
        if (!verts.empty()) {
          verts.back().elementParams.emplace_back();
          params = &verts.back().elementParams.back();
        }
        break;
      case 41:
        if (params) params->append(c.num(g));
        break;
      case 75:
        if (!verts.empty()) verts.back().fillParams.emplace_back();
        break;
      case 42:
        if (!verts.empty() && !verts.back().fillParams.empty()) verts.back().fillParams.back().append(c.num(g));
        break;
      default: break;
    }
  }
  for (const auto& v : verts) e->appendVertex(v);
  e->setNormal(SafeNormal(n));
  OdDbObjectId style;
  if (styleHandle) style = c.rd.idFor(styleHandle);
  if (style.isNull() || !style.isValid()) style = c.rd.mlineStyleByName(styleName);
  e->setStyle(style);
  return e;
}

// MULTILEADER keeps its geometry in a context block ("CONTEXT_DATA{" ... "}") with leaders ("LEADER{") and their
// lines ("LEADER_LINE{").
OdDbEntityPtr buildMLeader(EntityParse& c) {
  OdSmartPtr<OdDbMLeader> e = OdDbMLeader::createObject();
  size_t i0 = c.applyCommon(e.get());
  int depth = 0; // 1 context, 2 leader, 3 leader line
  OdDbMLeader::LeaderLine leader;
  bool haveLeader = false;
  std::vector<OdDbMLeader::LeaderLine> lines;
  OdGePoint3d textLoc, textDir(1, 0, 0), blockPos;
  OdGeVector3d dogleg(1, 0, 0), planeNormal = OdGeVector3d::kZAxis;
  OdGeScale3d blockScale;
  bool hasText = false, hasBlock = false;
  auto flushLeader = [&]() {
    if (haveLeader) lines.push_back(leader);
    leader = OdDbMLeader::LeaderLine();
    haveLeader = false;
  };
  for (const Group& g : c.body(i0)) {
    if (g.code == 300) {
      depth = 1;
      continue;
    }
    if (g.code == 302) {
      flushLeader();
      haveLeader = true;
      depth = 2;
      continue;
    }
    if (g.code == 304 && depth >= 2) {
      // "LEADER_LINE{" opens a line; in the context part 304 is the text.
      OdString v = c.text(g);
      if (v.find("LEADER_LINE") == 0) {
        depth = 3;
        continue;
      }
    }
    if (g.code == 305) {
      depth = 2;
      continue;
    }
    if (g.code == 303) {
      flushLeader();
      depth = 1;
      continue;
    }
    if (g.code == 301) {
      flushLeader();
      depth = 0;
      continue;
    }
    if (depth == 3) {
      switch (g.code) {
        case 10: leader.points.append(OdGePoint3d(c.num(g), 0, 0)); break;
        case 20:
          if (!leader.points.isEmpty()) leader.points.last().y = c.num(g);
          break;
        case 30:
          if (!leader.points.isEmpty()) leader.points.last().z = c.num(g);
          break;
        default: break;
      }
      continue;
    }
    if (depth == 2) {
      switch (g.code) {
        case 10: leader.landing.x = c.num(g); break;
        case 20: leader.landing.y = c.num(g); break;
        case 30: leader.landing.z = c.num(g); break;
        case 11: dogleg.x = c.num(g); break;
        case 21: dogleg.y = c.num(g); break;
        case 31:
          dogleg.z = c.num(g);
          leader.doglegDirection = dogleg;
          break;
        case 291: leader.hasDogleg = c.integer(g) != 0; break;
        case 40: leader.doglegLength = c.num(g); break;
        default: break;
      }
      continue;
    }
    if (depth == 1) {
      switch (g.code) {
        case 40: e->setScale(c.num(g)); break;
        case 41: e->setTextHeight(c.num(g)); break;
        case 140: e->setArrowSize(c.num(g)); break;
        case 290: hasText = c.integer(g) != 0; break;
        case 296: hasBlock = c.integer(g) != 0; break;
        case 304: e->setTextContents(c.text(g)); break;
        case 340: e->setTextStyleId(c.rd.idFor(g.toHandle())); break;
        case 12: textLoc.x = c.num(g); break;
        case 22: textLoc.y = c.num(g); break;
        case 32: textLoc.z = c.num(g); break;
        case 13: textDir.x = c.num(g); break;
        case 23: textDir.y = c.num(g); break;
        case 33: textDir.z = c.num(g); break;
        case 43: e->setTextWidth(c.num(g)); break;
        case 171: e->setTextAttachment(static_cast<int>(c.integer(g))); break;
        case 90: {
          OdCmEntityColor col;
          col.setColor(static_cast<OdUInt32>(c.integer(g)));
          e->setTextColor(col);
          break;
        }
        case 341: e->setBlockContentId(c.rd.idFor(g.toHandle())); break;
        case 15: blockPos.x = c.num(g); break;
        case 25: blockPos.y = c.num(g); break;
        case 35: blockPos.z = c.num(g); break;
        case 16: blockScale.sx = c.num(g); break;
        case 26: blockScale.sy = c.num(g); break;
        case 36: blockScale.sz = c.num(g); break;
        case 46: e->setBlockRotation(c.num(g)); break;
        case 111:
        case 112: break;
        case 211: planeNormal.x = c.num(g); break;
        default: break;
      }
      continue;
    }
    switch (g.code) {
      case 340: e->setMLeaderStyle(c.rd.idFor(g.toHandle())); break;
      case 170: e->setLeaderLineType(static_cast<int>(c.integer(g))); break;
      case 91: {
        OdCmEntityColor col;
        col.setColor(static_cast<OdUInt32>(c.integer(g)));
        e->setLeaderLineColor(col);
        break;
      }
      case 342: e->setArrowSymbolId(c.rd.idFor(g.toHandle())); break;
      case 172: {
        std::int64_t t = c.integer(g);
        if (t >= 0 && t <= 3) e->setContentType(static_cast<OdDbMLeader::ContentType>(t));
        break;
      }
      case 343:
        if (e->textStyleId().isNull()) e->setTextStyleId(c.rd.idFor(g.toHandle()));
        break;
      case 344:
        if (e->blockContentId().isNull()) e->setBlockContentId(c.rd.idFor(g.toHandle()));
        break;
      default: break;
    }
  }
  flushLeader();
  for (const auto& l : lines) e->appendLeaderLine(l);
  e->setTextLocation(textLoc);
  if (!textDir.asVector().isZeroLength()) e->setTextDirection(textDir.asVector().normal());
  e->setBlockPosition(blockPos);
  e->setBlockScale(blockScale);
  if (hasText && !hasBlock) e->setContentType(OdDbMLeader::kMTextContent);
  if (hasBlock && !hasText) e->setContentType(OdDbMLeader::kBlockContent);
  (void)planeNormal;
  return e;
}

// Boundary loops of HATCH and MPOLYGON, pattern definition lines, gradient; `i` is advanced past what is read.
// MPOLYGON gives three codes other meanings: 70 is its version, 71 its solid-fill flag and 63, ahead of any
// gradient data, the colour of its fill.
void readHatchBody(EntityParse& c, OdDbHatch* h, size_t i0, bool mpolygon = false) {
  const auto& gs = c.groups();
  OdGeVector3d n = OdGeVector3d::kZAxis;
  OdGePoint3d elevationPoint;
  OdHatchPattern pattern;
  OdCmColorArray colors;
  OdGeDoubleArray values;
  bool gradient = false;
  size_t i = i0;
  auto cur = [&]() -> const Group& { return gs[i]; };
  // Reads 2-D point groups (x code, x code + 10) at i.
  auto read2d = [&](int xcode, OdGePoint2d& p) {
    if (i < gs.size() && gs[i].code == xcode) {
      p.x = c.num(gs[i]);
      ++i;
    }
    if (i < gs.size() && gs[i].code == xcode + 10) {
      p.y = c.num(gs[i]);
      ++i;
    }
  };
  while (i < gs.size()) {
    const Group& g = cur();
    if (g.code >= 1000) break;
    if (c.normal(g, n)) {
      ++i;
      continue;
    }
    switch (g.code) {
      case 10: elevationPoint.x = c.num(g); break;
      case 20: elevationPoint.y = c.num(g); break;
      case 30: elevationPoint.z = c.num(g); break;
      case 2: h->setPattern(h->patternType(), c.text(g)); break;
      case 70:
        if (!mpolygon && c.integer(g) == 1) h->setPattern(h->patternType(), "SOLID");
        break;
      case 71:
        if (!mpolygon)
          h->setAssociative(c.integer(g) != 0);
        else if (c.integer(g) == 1)
          h->setPattern(h->patternType(), "SOLID");
        break;
      case 75: {
        std::int64_t s = c.integer(g);
        if (s >= 0 && s <= 2) h->setHatchStyle(static_cast<OdDbHatch::HatchStyle>(s));
        break;
      }
      case 76: {
        std::int64_t t = c.integer(g);
        if (t >= 0 && t <= 2) h->setPattern(static_cast<OdDbHatch::HatchPatternType>(t), h->patternName());
        break;
      }
      case 52: h->setPatternAngle(Radians(c.num(g))); break;
      case 41: h->setPatternScale(c.num(g)); break;
      case 77: h->setPatternDouble(c.integer(g) != 0); break;
      case 450: gradient = c.integer(g) != 0; break;
      case 452: h->setGradientOneColorMode(c.integer(g) != 0); break;
      case 460: h->setGradientAngle(c.num(g)); break;
      case 461: h->setGradientShift(static_cast<float>(c.num(g))); break;
      case 462: h->setShadeTintValue(static_cast<float>(c.num(g))); break;
      case 470: h->setGradient(h->gradientType(), c.text(g)); break;
      case 63:
        if (mpolygon && !gradient) {
          std::int64_t v = c.integer(g);
          if (v >= 0 && v <= 256) h->setColorIndex(static_cast<OdInt16>(v));
          break;
        }
        {
          OdCmColor col;
          std::int64_t v = c.integer(g);
          if (v >= 0 && v <= 257) col.setColorIndex(static_cast<OdInt16>(v));
          colors.append(col);
          break;
        }
      case 421: {
        std::int64_t v = c.integer(g);
        if (!colors.isEmpty())
          colors.last().setRGB(static_cast<OdUInt8>(v >> 16), static_cast<OdUInt8>(v >> 8), static_cast<OdUInt8>(v));
        break;
      }
      case 463: values.append(c.num(g)); break;
      case 98: {
        // Seed points follow.
        std::int64_t count = c.integer(g);
        ++i;
        for (std::int64_t k = 0; k < count && i < gs.size() && gs[i].code == 10; ++k) {
          OdGePoint2d p;
          read2d(10, p);
          h->appendSeedPoint(p);
        }
        continue;
      }
      case 78: {
        std::int64_t count = c.integer(g);
        ++i;
        for (std::int64_t k = 0; k < count && i < gs.size() && gs[i].code == 53; ++k) {
          OdHatchPatternLine line;
          line.m_dLineAngle = Radians(c.num(gs[i]));
          ++i;
          if (i < gs.size() && gs[i].code == 43) {
            line.m_basePoint.x = c.num(gs[i]);
            ++i;
          }
          if (i < gs.size() && gs[i].code == 44) {
            line.m_basePoint.y = c.num(gs[i]);
            ++i;
          }
          if (i < gs.size() && gs[i].code == 45) {
            line.m_PatternOffset.x = c.num(gs[i]);
            ++i;
          }
          if (i < gs.size() && gs[i].code == 46) {
            line.m_PatternOffset.y = c.num(gs[i]);
            ++i;
          }
          std::int64_t dashes = 0;
          if (i < gs.size() && gs[i].code == 79) {
            dashes = c.integer(gs[i]);
            ++i;
          }
          for (std::int64_t d = 0; d < dashes && i < gs.size() && gs[i].code == 49; ++d, ++i)
            line.m_dashes.append(c.num(gs[i]));
          pattern.append(line);
        }
        continue;
      }
      case 91: {
        std::int64_t loops = c.integer(g);
        ++i;
        for (std::int64_t L = 0; L < loops && i < gs.size() && gs[i].code == 92; ++L) {
          OdInt32 type = static_cast<OdInt32>(c.integer(gs[i]));
          ++i;
          if (type & OdDbHatch::kPolyline) {
            bool hasBulge = false;
            if (i < gs.size() && gs[i].code == 72) {
              hasBulge = c.integer(gs[i]) != 0;
              ++i;
            }
            if (i < gs.size() && gs[i].code == 73) ++i; // closed flag: a hatch loop is closed anyway
            std::int64_t count = 0;
            if (i < gs.size() && gs[i].code == 93) {
              count = c.integer(gs[i]);
              ++i;
            }
            OdGePoint2dArray verts;
            OdGeDoubleArray bulges;
            for (std::int64_t k = 0; k < count && i < gs.size() && gs[i].code == 10; ++k) {
              OdGePoint2d p;
              read2d(10, p);
              double b = 0.0;
              if (hasBulge && i < gs.size() && gs[i].code == 42) {
                b = c.num(gs[i]);
                ++i;
              }
              verts.append(p);
              bulges.append(b);
            }
            h->appendLoop(type, verts, bulges);
          } else {
            std::int64_t edges = 0;
            if (i < gs.size() && gs[i].code == 93) {
              edges = c.integer(gs[i]);
              ++i;
            }
            OdDbHatch::EdgeArray list;
            for (std::int64_t k = 0; k < edges && i < gs.size() && gs[i].code == 72; ++k) {
              std::int64_t kind = c.integer(gs[i]);
              ++i;
              if (kind == 1) {
                OdGePoint2d a, b;
                read2d(10, a);
                read2d(11, b);
                list.append(new OdGeLineSeg2d(a, b));
              } else if (kind == 2) {
                OdGePoint2d ctr;
                read2d(10, ctr);
                double r = 0.0, s = 0.0, e = 360.0;
                bool ccw = true;
                if (i < gs.size() && gs[i].code == 40) {
                  r = c.num(gs[i]);
                  ++i;
                }
                if (i < gs.size() && gs[i].code == 50) {
                  s = c.num(gs[i]);
                  ++i;
                }
                if (i < gs.size() && gs[i].code == 51) {
                  e = c.num(gs[i]);
                  ++i;
                }
                if (i < gs.size() && gs[i].code == 73) {
                  ccw = c.integer(gs[i]) != 0;
                  ++i;
                }
                // A clockwise edge keeps its angles as stored, measured clockwise.
                double s0 = Radians(s), e0 = Radians(e);
                if (e0 < s0 || (e0 == s0 && e != s)) e0 += Oda2PI;
                list.append(new OdGeCircArc2d(ctr, r, s0, e0, OdGeVector2d::kXAxis, !ccw));
              } else if (kind == 3) {
                OdGePoint2d ctr, major;
                read2d(10, ctr);
                read2d(11, major);
                double ratio = 1.0, s = 0.0, e = 360.0;
                bool ccw = true;
                if (i < gs.size() && gs[i].code == 40) {
                  ratio = c.num(gs[i]);
                  ++i;
                }
                if (i < gs.size() && gs[i].code == 50) {
                  s = c.num(gs[i]);
                  ++i;
                }
                if (i < gs.size() && gs[i].code == 51) {
                  e = c.num(gs[i]);
                  ++i;
                }
                if (i < gs.size() && gs[i].code == 73) {
                  ccw = c.integer(gs[i]) != 0;
                  ++i;
                }
                OdGeVector2d majorAxis = major.asVector();
                double majorR = majorAxis.length();
                OdGeVector2d minorAxis = majorAxis.perpVector();
                if (!ccw) minorAxis = -minorAxis;
                double s0 = Radians(s), e0 = Radians(e);
                if (e0 < s0 || (e0 == s0 && e != s)) e0 += Oda2PI;
                list.append(new OdGeEllipArc2d(ctr, majorAxis, minorAxis, majorR, majorR * ratio, s0, e0));
              } else if (kind == 4) {
                std::int64_t degree = 3, nknots = 0, nctrl = 0;
                bool rational = false, periodic = false;
                if (i < gs.size() && gs[i].code == 94) {
                  degree = c.integer(gs[i]);
                  ++i;
                }
                if (i < gs.size() && gs[i].code == 73) {
                  rational = c.integer(gs[i]) != 0;
                  ++i;
                }
                if (i < gs.size() && gs[i].code == 74) {
                  periodic = c.integer(gs[i]) != 0;
                  ++i;
                }
                if (i < gs.size() && gs[i].code == 95) {
                  nknots = c.integer(gs[i]);
                  ++i;
                }
                if (i < gs.size() && gs[i].code == 96) {
                  nctrl = c.integer(gs[i]);
                  ++i;
                }
                OdGeDoubleArray knots, weights;
                OdGePoint2dArray ctrl, fit;
                for (std::int64_t q = 0; q < nknots && i < gs.size() && gs[i].code == 40; ++q, ++i)
                  knots.append(c.num(gs[i]));
                for (std::int64_t q = 0; q < nctrl && i < gs.size() && gs[i].code == 10; ++q) {
                  OdGePoint2d p;
                  read2d(10, p);
                  ctrl.append(p);
                  if (i < gs.size() && gs[i].code == 42) {
                    weights.append(c.num(gs[i]));
                    ++i;
                  }
                }
                OdGeVector2d t0, t1;
                if (i < gs.size() && gs[i].code == 97) {
                  std::int64_t nfit = c.integer(gs[i]);
                  ++i;
                  for (std::int64_t q = 0; q < nfit && i < gs.size() && gs[i].code == 11; ++q) {
                    OdGePoint2d p;
                    read2d(11, p);
                    fit.append(p);
                  }
                  OdGePoint2d a, b;
                  read2d(12, a);
                  read2d(13, b);
                  t0 = a.asVector();
                  t1 = b.asVector();
                }
                auto* nurb = new OdGeNurbCurve2d(
                    static_cast<int>(std::clamp<std::int64_t>(degree, 1, 64)),
                    OdGeKnotVector(knots, OdGeContext::gKnotTol), ctrl,
                    rational && weights.length() == ctrl.length() ? weights : OdGeDoubleArray(), periodic);
                if (!fit.isEmpty()) nurb->setFitData(fit, t0, t1);
                list.append(nurb);
              } else {
                break; // unknown edge type: the rest of the loop cannot be followed
              }
            }
            h->appendLoop(type, list);
          }
          // Source boundary objects.
          if (i < gs.size() && gs[i].code == 97) {
            std::int64_t count = c.integer(gs[i]);
            ++i;
            OdDbObjectIdArray ids;
            for (std::int64_t k = 0; k < count && i < gs.size() && gs[i].code == 330; ++k, ++i)
              ids.append(c.rd.idFor(gs[i].toHandle()));
            if (!ids.isEmpty()) h->appendLoopSourceIds(h->numLoops() - 1, ids);
          }
        }
        continue;
      }
      default: break;
    }
    ++i;
  }
  n = SafeNormal(n);
  h->setNormal(n);
  h->setElevation(elevationPoint.z);
  h->setPatternLines(pattern);
  if (gradient) {
    h->setHatchObjectType(OdDbHatch::kGradientObject);
    h->setGradientColors(colors, values);
  }
}

OdDbEntityPtr buildHatch(EntityParse& c) {
  OdSmartPtr<OdDbHatch> e = OdDbHatch::createObject();
  size_t i0 = c.applyCommon(e.get());
  readHatchBody(c, e.get(), i0);
  return e;
}

OdDbEntityPtr buildMPolygon(EntityParse& c) {
  OdSmartPtr<OdDbMPolygon> e = OdDbMPolygon::createObject();
  size_t i0 = c.applyCommon(e.get());
  OdSmartPtr<OdDbHatch> h = OdDbHatch::createObject();
  h->setPropertiesFrom(e.get());
  readHatchBody(c, h.get(), i0, true);
  e->setHatch(h);
  return e;
}

OdDbEntityPtr buildModeler(EntityParse& c, OdDbEntityPtr e) {
  size_t i0 = c.applyCommon(e.get());
  std::string data;
  for (const Group& g : c.body(i0)) {
    if (g.code == 1 || g.code == 3 || g.code == 310) {
      data.append(g.raw);
      if (g.code == 1) data.push_back('\n');
    }
  }
  static_cast<OdDbModelerGeometry*>(e.get())->setModelerData(std::move(data));
  return e;
}

OdDbEntityPtr buildTolerance(EntityParse& c) {
  OdSmartPtr<OdDbFcf> e = OdDbFcf::createObject();
  size_t i0 = c.applyCommon(e.get());
  OdGePoint3d p[2];
  OdGeVector3d n = OdGeVector3d::kZAxis;
  bool haveDir = false;
  for (const Group& g : c.body(i0)) {
    if (g.code == 11) haveDir = true;
    if (c.point(g, p, 0, 2) || c.normal(g, n)) continue;
    if (g.code == 1) e->setText(c.text(g));
    if (g.code == 3) e->setDimensionStyle(c.rd.dimStyleByName(c.text(g)));
  }
  e->setLocation(p[0]);
  e->setNormal(SafeNormal(n));
  if (haveDir && !p[1].asVector().isZeroLength()) e->setDirection(p[1].asVector().normal());
  return e;
}

OdDbEntityPtr buildShape(EntityParse& c) {
  OdSmartPtr<OdDbShape> e = OdDbShape::createObject();
  size_t i0 = c.applyCommon(e.get());
  OdGePoint3d p[1];
  OdGeVector3d n = OdGeVector3d::kZAxis;
  for (const Group& g : c.body(i0)) {
    if (c.point(g, p, 0, 1) || c.normal(g, n)) continue;
    if (g.code == 40) e->setSize(c.num(g));
    if (g.code == 2) e->setName(c.text(g));
    if (g.code == 50) e->setRotation(Radians(c.num(g)));
  }
  e->setPosition(p[0]);
  return e;
}

template <class T>
OdDbEntityPtr buildRayLike(EntityParse& c) {
  OdSmartPtr<T> e = T::createObject();
  size_t i0 = c.applyCommon(e.get());
  OdGePoint3d p[2];
  for (const Group& g : c.body(i0)) {
    c.point(g, p, 0, 2);
  }
  e->set(p[0], SafeNormal(p[1].asVector().isZeroLength() ? OdGeVector3d::kXAxis : p[1].asVector()));
  return e;
}

OdDbEntityPtr buildOle2(EntityParse& c) {
  OdSmartPtr<OdDbOle2Frame> e = OdDbOle2Frame::createObject();
  size_t i0 = c.applyCommon(e.get());
  OdGePoint3d p[2];
  for (const Group& g : c.body(i0)) {
    c.point(g, p, 0, 2);
  }
  e->setCorners(p[0], p[1]);
  return e;
}

OdDbEntityPtr buildSeqend(EntityParse& c) {
  OdSmartPtr<OdDbSequenceEnd> e = OdDbSequenceEnd::createObject();
  c.applyCommon(e.get());
  return e;
}

OdDbEntityPtr buildProxy(EntityParse& c) {
  OdSmartPtr<OdDbProxyEntity> e = OdDbProxyEntity::createObject();
  c.applyCommon(e.get());
  e->setOriginalDxfName(OdString(std::string(c.r.type)));
  return e;
}

using Builder = std::function<OdDbEntityPtr(EntityParse&)>;

const std::unordered_map<std::string_view, Builder>& builders() {
  static const std::unordered_map<std::string_view, Builder> table = {
      {"LINE", buildLine},
      {"POINT", buildPoint},
      {"CIRCLE", [](EntityParse& c) { return buildCircleOrArc(c, false); }},
      {"ARC", [](EntityParse& c) { return buildCircleOrArc(c, true); }},
      {"ELLIPSE", buildEllipse},
      {"LWPOLYLINE", buildLwPolyline},
      {"POLYLINE", buildPolyline},
      {"VERTEX", buildVertex},
      {"SEQEND", buildSeqend},
      {"SPLINE", [](EntityParse& c) { return buildSpline(c, false); }},
      {"HELIX", [](EntityParse& c) { return buildSpline(c, true); }},
      {"TEXT", [](EntityParse& c) { return buildText(c, 0); }},
      {"ATTRIB", [](EntityParse& c) { return buildText(c, 1); }},
      {"ATTDEF", [](EntityParse& c) { return buildText(c, 2); }},
      {"MTEXT", buildMText},
      {"INSERT", [](EntityParse& c) { return buildInsert(c, false); }},
      {"ACAD_TABLE", [](EntityParse& c) { return buildInsert(c, true); }},
      {"DIMENSION", [](EntityParse& c) { return buildDimension(c, "DIMENSION"); }},
      {"ARC_DIMENSION", [](EntityParse& c) { return buildDimension(c, "ARC_DIMENSION"); }},
      {"LARGE_RADIAL_DIMENSION", [](EntityParse& c) { return buildDimension(c, "LARGE_RADIAL_DIMENSION"); }},
      {"LEADER", buildLeader},
      {"MULTILEADER", buildMLeader},
      {"MLEADER", buildMLeader},
      {"MLINE", buildMline},
      {"HATCH", buildHatch},
      {"MPOLYGON", buildMPolygon},
      {"SOLID", [](EntityParse& c) { return buildQuad(c, 0); }},
      {"TRACE", [](EntityParse& c) { return buildQuad(c, 1); }},
      {"3DFACE", [](EntityParse& c) { return buildQuad(c, 2); }},
      {"VIEWPORT", buildViewport},
      {"IMAGE", [](EntityParse& c) { return buildImage(c, false); }},
      {"WIPEOUT", [](EntityParse& c) { return buildImage(c, true); }},
      {"REGION", [](EntityParse& c) { return buildModeler(c, OdDbRegion::createObject()); }},
      {"3DSOLID", [](EntityParse& c) { return buildModeler(c, OdDb3dSolid::createObject()); }},
      {"BODY", [](EntityParse& c) { return buildModeler(c, OdDbBody::createObject()); }},
      {"SURFACE", [](EntityParse& c) { return buildModeler(c, OdDbSurface::createObject()); }},
      {"TOLERANCE", buildTolerance},
      {"SHAPE", buildShape},
      {"RAY", buildRayLike<OdDbRay>},
      {"XLINE", buildRayLike<OdDbXline>},
      {"OLE2FRAME", buildOle2},
  };
  return table;
}

} // namespace

BuiltEntity BuildEntity(Reader& reader, const Record& r) {
  EntityParse c(reader, r);
  auto it = builders().find(r.type);
  OdDbEntityPtr e = it == builders().end() ? buildProxy(c) : it->second(c);
  if (e.isNull()) return BuiltEntity();
  if (c.bad) {
    reader.reject(r, "a value is not a number");
    return BuiltEntity();
  }
  c.out.entity = e;
  return c.out;
}

} // namespace DxfIn
