#pragma once
// A 2-D polyline (the old POLYLINE) whose vertices carry widths is drawn like a wide lightweight polyline: filled,
// in its own plane, whatever that plane's tilt or the polyline's thickness. This makes the lightweight polyline
// that the wide-polyline builder takes from it.

#include "DbCurves.h"

namespace DwgImport {

// A lightweight polyline in the same plane (elevation and normal) running through the same vertices with their
// bulges and widths: every vertex of a simple or curve-fit polyline, the fit vertices of a splined one (straight
// pieces, as its curve is drawn). Closure, thickness and linetype generation are carried over. Null when no vertex
// has a width: the polyline is then a thin stroke.
OdSmartPtr<OdDbPolyline> MakeWideLightweightCopy(const OdSmartPtr<OdDb2dPolyline>& polyline);

} // namespace DwgImport
