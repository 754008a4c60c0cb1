/*
 * Appends sampled points of hatch boundary pieces to the caller's polygon. Sampled edge curves
 * leave their end to the next edge, and bulged segments leave both ends to the caller, so joined
 * pieces do not repeat their corners.
 */
#include "HatchBoundary.h"

#include <algorithm>
#include <cmath>

#include "Ge/GeCurve2d.h"

namespace DrawingKitDetail {

void appendBulgeArcPoints(HatchPolygon& out, const OdGePoint2d& a, const OdGePoint2d& b, double bulge) {
  OdGeCircArc2d arc(a, b, bulge);
  // One piece per pi/32 of sweep: a sweep of 1 radian gives 10 pieces and so 9 inner points. The
  // lower limit of 2 ensures at least one.
  int n = std::clamp(static_cast<int>(std::fabs(arc.endAng() - arc.startAng()) / (OdaPI / 32.0)), 2, 256);
  for (int k = 1; k < n; ++k) out.push_back(arc.pointAtAngle(arc.startAng() + (arc.endAng() - arc.startAng()) * k / n));
}

void appendCurvePoints(HatchPolygon& out, const OdGeCurve2d* c) {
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
      // The weight count is passed as nc or 0, the two values the check accepts.
      if (odgeIsValidNurbsDefinition(s->degree(), nc, knots, s->isRational() ? nc : 0)) {
        double a = knots[s->degree()], b = knots[nc];
        // Four control points give 32 samples.
        int n = std::clamp(nc * 8, 8, 1024);
        for (int k = 0; k < n; ++k) out.push_back(s->evalPoint(a + (b - a) * k / n));
      } else {
        // Without a usable definition the fit points stand in, the last one included.
        for (const OdGePoint2d& p : s->fitPoints()) out.push_back(p);
      }
      break;
    }
    default: out.push_back(c->startPoint()); break;
  }
}

} // namespace DrawingKitDetail
