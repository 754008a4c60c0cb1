// Viewport entities, with the view R12 keeps in extended data.

#include <algorithm>
#include <vector>

#include "DxfEntityParse.h"

namespace DxfIn {

namespace {

OdDbEntityPtr BuildViewport(EntityParse& c) {
  OdSmartPtr<OdDbViewport> e = OdDbViewport::createObject();
  size_t i0 = c.ApplyCommon(e.get());
  OdGePoint3d p[8];
  OdDbObjectIdArray frozen;
  bool haveStatusFlags = false;
  size_t xdataStart = c.Groups().size();
  for (size_t i = i0; i < c.Groups().size(); ++i) {
    const Group& g = c.Groups()[i];
    if (g.code >= 1000) {
      xdataStart = i;
      break;
    }
    if (c.Point(g, p, 0, 8)) continue;
    switch (g.code) {
      case 40: e->setWidth(c.Num(g)); break;
      case 41: e->setHeight(c.Num(g)); break;
      case 68: {
        std::int64_t s = c.Integer(g);
        e->setOn(s != 0);
        break;
      }
      case 69: e->setNumber(static_cast<OdInt16>(std::clamp<std::int64_t>(c.Integer(g), -32768, 32767))); break;
      case 42: e->setLensLength(c.Num(g)); break;
      case 45: e->setViewHeight(c.Num(g)); break;
      case 51: e->setTwistAngle(Radians(c.Num(g))); break;
      case 90:
        e->setStatusFlags(static_cast<OdInt32>(c.Integer(g)));
        haveStatusFlags = true;
        break;
      case 340: e->setNonRectClipEntityId(c.rd.IdFor(g.ToHandle())); break;
      case 331: frozen.append(c.rd.IdFor(g.ToHandle())); break;
      default: break;
    }
  }
  e->setCenterPoint(p[0]);
  e->setViewCenter(p[2].convert2d());
  e->setViewDirection(SafeNormal(p[6].asVector().isZeroLength() ? OdGeVector3d::kZAxis : p[6].asVector()));
  e->setViewTarget(p[7]);
  // R12 keeps the view in extended data of application ACAD ("MVIEW"): target, direction, twist, view height,
  // view centre, lens, clip distances, then the frozen layers by name.
  if (!haveStatusFlags && xdataStart < c.Groups().size()) {
    std::vector<OdGePoint3d> points;
    std::vector<double> reals;
    bool inFrozen = false;
    int braces = 0;
    for (size_t i = xdataStart; i < c.Groups().size(); ++i) {
      const Group& g = c.Groups()[i];
      if (g.code == 1002) {
        braces += (c.Text(g) == OdString("{")) ? 1 : -1;
        inFrozen = braces >= 2;
        continue;
      }
      if (g.code == 1003 && inFrozen) frozen.append(c.rd.LayerByName(c.Text(g)));
      if (g.code == 1010) points.push_back(OdGePoint3d(c.Num(g), 0, 0));
      if (g.code == 1020 && !points.empty()) points.back().y = c.Num(g);
      if (g.code == 1030 && !points.empty()) points.back().z = c.Num(g);
      if (g.code == 1040) reals.push_back(c.Num(g));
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

} // namespace

std::span<const BuilderRow> ViewportBuilders() {
  static const BuilderRow rows[] = {
      {"VIEWPORT", BuildViewport},
  };
  return rows;
}

} // namespace DxfIn
