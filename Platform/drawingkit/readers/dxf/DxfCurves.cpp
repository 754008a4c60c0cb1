// Lines, points, circles, arcs, ellipses, splines, helices, rays and construction lines.

#include <algorithm>

#include "DxfEntityParse.h"

namespace DxfIn {

namespace {

enum class CircleKind { kCircle, kArc };
enum class SplineKind { kSpline, kHelix };

// Serves both rays and construction lines, which differ only in class: T needs a set() taking a
// base point and a direction. The direction arrives in codes 11, 21 and 31 and is held in the
// second point slot. A zero one is replaced by the X axis, as it could not be normalised.
template <class T>
OdDbEntityPtr BuildRayLike(EntityParse& c) {
  OdSmartPtr<T> e = T::createObject();
  size_t i0 = c.ApplyCommon(e.get());
  OdGePoint3d p[2];
  for (const Group& g : c.Body(i0)) {
    c.Point(g, p, 0, 2);
  }
  e->set(p[0], SafeNormal(p[1].asVector().isZeroLength() ? OdGeVector3d::kXAxis : p[1].asVector()));
  return e;
}

// The end points go in as read, without OcsToWorld, because DXF gives lines in world coordinates;
// the normal does not move them. An unreadable number only sets c.bad, and BuildEntity drops the
// finished entity afterwards.
OdDbEntityPtr BuildLine(EntityParse& c) {
  OdSmartPtr<OdDbLine> e = OdDbLine::createObject();
  size_t i0 = c.ApplyCommon(e.get());
  OdGePoint3d pts[2];
  OdGeVector3d n = OdGeVector3d::kZAxis;
  for (const Group& g : c.Body(i0)) {
    if (c.Point(g, pts, 0, 2) || c.Normal(g, n)) continue;
    if (g.code == 39) e->setThickness(c.Num(g));
  }
  e->setStartPoint(pts[0]);
  e->setEndPoint(pts[1]);
  e->setNormal(SafeNormal(n));
  return e;
}

OdDbEntityPtr BuildPoint(EntityParse& c) {
  OdSmartPtr<OdDbPoint> e = OdDbPoint::createObject();
  size_t i0 = c.ApplyCommon(e.get());
  OdGePoint3d p[1];
  OdGeVector3d n = OdGeVector3d::kZAxis;
  for (const Group& g : c.Body(i0)) {
    if (c.Point(g, p, 0, 1) || c.Normal(g, n)) continue;
    if (g.code == 39) e->setThickness(c.Num(g));
    // The file holds degrees here, the kit takes radians.
    if (g.code == 50) e->setEcsRotation(Radians(c.Num(g)));
  }
  e->setPosition(p[0]);
  e->setNormal(SafeNormal(n));
  return e;
}

// Circles and arcs share one loop. The angles are read for both but applied only to an arc, where
// missing ones leave the full turn from 0 to 360 degrees.
OdDbEntityPtr BuildCircleOrArc(EntityParse& c, CircleKind kind) {
  OdGePoint3d p[1];
  OdGeVector3d n = OdGeVector3d::kZAxis;
  double r = 0.0, thickness = 0.0, a0 = 0.0, a1 = 360.0;
  const bool arc = kind == CircleKind::kArc;
  // Both branches are wrapped in the base pointer so that the conditional has one type.
  OdDbEntityPtr e = arc ? OdDbEntityPtr(OdDbArc::createObject()) : OdDbEntityPtr(OdDbCircle::createObject());
  size_t i0 = c.ApplyCommon(e.get());
  for (const Group& g : c.Body(i0)) {
    if (c.Point(g, p, 0, 1) || c.Normal(g, n)) continue;
    switch (g.code) {
      case 40: r = c.Num(g); break;
      case 39: thickness = c.Num(g); break;
      case 50: a0 = c.Num(g); break;
      case 51: a1 = c.Num(g); break;
      default: break;
    }
  }
  n = SafeNormal(n);
  // The centre is in the plane's own coordinates, and its normal may be written later, hence the
  // conversion after the loop. With normal (0, 0, -1) the plane's X axis is reversed, so (5, 2, 0)
  // becomes (-5, 2, 0).
  OdGePoint3d center = OcsToWorld(n, p[0]);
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

// The centre and the major axis are in world coordinates, and the axis is a vector from the
// centre, not a second point. The parameters in 41 and 42 are already radians, unlike the angles
// of an arc, so they are passed on unconverted. Without them the ellipse is whole.
OdDbEntityPtr BuildEllipse(EntityParse& c) {
  OdSmartPtr<OdDbEllipse> e = OdDbEllipse::createObject();
  size_t i0 = c.ApplyCommon(e.get());
  OdGePoint3d p[2];
  OdGeVector3d n = OdGeVector3d::kZAxis;
  double ratio = 1.0, t0 = 0.0, t1 = Oda2PI;
  for (const Group& g : c.Body(i0)) {
    if (c.Point(g, p, 0, 2) || c.Normal(g, n)) continue;
    if (g.code == 40) ratio = c.Num(g);
    if (g.code == 41) t0 = c.Num(g);
    if (g.code == 42) t1 = c.Num(g);
  }
  e->set(p[0], SafeNormal(n), p[1].asVector(), ratio, t0, t1);
  return e;
}

// A helix is built as a spline with extra data: the spline groups fill the shared part, and those
// after the AcDbHelix marker are kept apart and applied at the end.
OdDbEntityPtr BuildSpline(EntityParse& c, SplineKind kind) {
  const bool helix = kind == SplineKind::kHelix;
  OdSmartPtr<OdDbSpline> e = helix ? OdSmartPtr<OdDbSpline>(OdDbHelix::createObject()) : OdDbSpline::createObject();
  size_t i0 = c.ApplyCommon(e.get());
  // Left at zero rather than the Z axis, so that the check after the loop can tell whether the
  // record gave a normal.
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
  for (const Group& g : c.Body(i0)) {
    if (g.code == 100) {
      // The marker decides how a code is read: 40 is a knot in the spline part but the radius in
      // the helix part, and 10 a control point or the axis point.
      inHelix = SubclassOf(g) == "AcDbHelix";
      continue;
    }
    if (inHelix) {
      switch (g.code) {
        case 10: axisPt.x = c.Num(g); break;
        case 20: axisPt.y = c.Num(g); break;
        case 30: axisPt.z = c.Num(g); break;
        case 11: startPt.x = c.Num(g); break;
        case 21: startPt.y = c.Num(g); break;
        case 31: startPt.z = c.Num(g); break;
        case 12: axisVec.x = c.Num(g); break;
        case 22: axisVec.y = c.Num(g); break;
        case 32: axisVec.z = c.Num(g); break;
        case 40: radius = c.Num(g); break;
        case 41: turns = c.Num(g); break;
        case 42: turnHeight = c.Num(g); break;
        case 290: ccw = c.Integer(g) != 0; break;
        default: break;
      }
      continue;
    }
    if (c.Normal(g, n)) continue;
    switch (g.code) {
      case 70: flags = static_cast<int>(c.Integer(g)); break;
      case 71: degree = static_cast<int>(c.Integer(g)); break;
      case 42: ctrlTol = c.Num(g); break;
      case 44: fitTol = c.Num(g); break;
      case 40: knots.append(c.Num(g)); break;
      case 41: weights.append(c.Num(g)); break;
      // The x value opens a new point, and y and z complete the last one, so the order in the file
      // matters. The groups 10=1, 20=2, 30=3, 10=4, 20=5 give (1, 2, 3) and (4, 5, 0). A y or z
      // before the first x is dropped.
      case 10: ctrl.append(OdGePoint3d(c.Num(g), 0, 0)); break;
      case 20:
        if (!ctrl.isEmpty()) ctrl.last().y = c.Num(g);
        break;
      case 30:
        if (!ctrl.isEmpty()) ctrl.last().z = c.Num(g);
        break;
      case 11: fit.append(OdGePoint3d(c.Num(g), 0, 0)); break;
      case 21:
        if (!fit.isEmpty()) fit.last().y = c.Num(g);
        break;
      case 31:
        if (!fit.isEmpty()) fit.last().z = c.Num(g);
        break;
      case 12:
      // The subtraction picks the slot: 12 gives 0, the start tangent, and 13 gives 1, the end
      // tangent.
      case 13: tangents[g.code - 12].x = c.Num(g); break;
      case 22:
      case 23: tangents[g.code - 22].y = c.Num(g); break;
      case 32:
      case 33: tangents[g.code - 32].z = c.Num(g); break;
      default: break;
    }
  }
  e->setSplineFlags(flags);
  if (!n.isZeroLength()) e->setNormal(SafeNormal(n));
  // The flag alone is not enough: there must be one weight per control point. Flags of 4 with four
  // points and three weights give a non-rational spline, and the weights are left out.
  bool rational = (flags & 4) != 0 && weights.length() == ctrl.length();
  e->setNurbsData(std::clamp(degree, 1, 64), rational, (flags & 1) != 0, (flags & 2) != 0, ctrl,
                  OdGeKnotVector(knots, OdGeContext::gKnotTol), rational ? weights : OdGeDoubleArray(), ctrlTol);
  // Tangents the record does not give are passed as zero vectors. The degree is held to 1 to 64,
  // as for the control data.
  if (!fit.isEmpty())
    e->setFitData(fit, std::clamp(degree, 1, 64), fitTol, tangents[0].asVector(), tangents[1].asVector());
  if (helix) {
    // The cast holds because the same flag chose OdDbHelix when the object was created.
    auto* h = static_cast<OdDbHelix*>(e.get());
    h->setAxis(axisPt, axisVec);
    h->setHelixData(startPt, radius, turns, turnHeight, ccw);
  }
  return e;
}

} // namespace

std::span<const BuilderRow> CurveBuilders() {
  // The table in BuildEntity's file is filled with emplace, so if a type name were listed twice,
  // the first row met would win.
  static const BuilderRow rows[] = {
      {"LINE", BuildLine},
      // R10 wrote lines with a z at either end under a name of their own.
      {"3DLINE", BuildLine},
      {"POINT", BuildPoint},
      {"CIRCLE", [](EntityParse& c) { return BuildCircleOrArc(c, CircleKind::kCircle); }},
      {"ARC", [](EntityParse& c) { return BuildCircleOrArc(c, CircleKind::kArc); }},
      {"ELLIPSE", BuildEllipse},
      {"SPLINE", [](EntityParse& c) { return BuildSpline(c, SplineKind::kSpline); }},
      {"HELIX", [](EntityParse& c) { return BuildSpline(c, SplineKind::kHelix); }},
      {"RAY", BuildRayLike<OdDbRay>},
      {"XLINE", BuildRayLike<OdDbXline>},
  };
  return rows;
}

} // namespace DxfIn
