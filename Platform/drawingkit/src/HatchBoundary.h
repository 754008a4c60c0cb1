#pragma once
// A hatch boundary loop as a polygon: arcs, ellipses and splines followed by points close enough to fill and clip
// with at drawing scale.

#include <vector>

#include "Ge/GeArrays.h"

class OdGeCurve2d;

namespace DrawingKitDetail {

using HatchPolygon = std::vector<OdGePoint2d>;

// The points of the bulged segment from `a` to `b` between its ends (neither end included).
void appendBulgeArcPoints(HatchPolygon& out, const OdGePoint2d& a, const OdGePoint2d& b, double bulge);

// The points of an edge curve from its start, its end left to the next edge. A null edge adds nothing.
void appendCurvePoints(HatchPolygon& out, const OdGeCurve2d* curve);

} // namespace DrawingKitDetail
