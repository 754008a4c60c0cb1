#pragma once
// Geometry converted from drawing entities, kept under each entity's handle for one import, so that an entity
// reached through several block references, viewports or layouts is converted once. Entries are in the entity's
// own coordinates (hatches, polylines) or in world coordinates (splines), never in page coordinates, and never
// change once stored; the page-geometry operations build new objects from them. Only entities resident in the
// database have a handle to key on: others are converted at every request. One translator, one thread.
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>
#include "DbCurves.h"
#include "DbHatch.h"
#include "Ge/GeMatrix3d.h"
#include "Geometry/CurveDbl.h"
#include "Geometry/PolyCurveDbl.h"
#include "Kernel/Counted.h"
#include "geometry/HatchWrapper.h"
#include "geometry/RationalBezier.h"

namespace DwgImport {

class CurveCache {
public:
  // Null when the hatch has no area to fill, or when the allowance (if any) cannot pay for combining its loops the
  // first time it is asked for; a null boundary is kept like any other.
  Kernel::Counted<const Geometry::PolyCurveDbl> GetOcsHatchBoundary(const OdSmartPtr<OdDbHatch>& hatch,
                                                                    Clip::Allowance* allowance = nullptr);
  Kernel::Counted<const HatchPattern> GetOcsHatchPattern(const OdSmartPtr<OdDbHatch>& hatch);
  // The pattern is made with at most maxSegments dashes the first time it is asked for; later requests get what
  // was made then (see HatchPattern::StoppedShortOfKitLimit).
  Kernel::Counted<const HatchPattern> GetOcsHatchPattern(const OdSmartPtr<OdDbHatch>& hatch, std::uint64_t maxSegments);
  // m must already include the hatch's plane-to-world matrix.
  Kernel::Counted<Geometry::PolyCurveDbl> GetHatchPattern(const OdSmartPtr<OdDbHatch>& hatch, const OdGeMatrix3d& m);
  // A polyline's outline is kept from the second request for it on (the first is converted and let go).
  Kernel::Counted<const Geometry::CurveDbl> GetOcsPolyline(const OdSmartPtr<OdDbPolyline>& polyline);
  Kernel::Counted<const Geometry::CurveDbl> GetOcsPolyline(const OdSmartPtr<OdDb2dPolyline>& polyline);
  Kernel::Counted<Geometry::CurveDbl> GetPolyline(const OdSmartPtr<OdDbPolyline>& polyline, const OdGeMatrix3d& m);
  Kernel::Counted<Geometry::CurveDbl> GetPolyline(const OdSmartPtr<OdDb2dPolyline>& polyline, const OdGeMatrix3d& m);
  // The closed flag is read from the spline at every call; only the pieces are cached.
  Kernel::Counted<Geometry::CurveDbl> GetSpline(const OdSmartPtr<OdDbSpline>& spline, const OdGeMatrix3d& m);

  void ClearHatchBoundaries() { m_hatchBoundaries.clear(); }
  void ClearPolylines() {
    m_polylines.clear();
    m_polylinesAsked.clear();
  }
  void ClearHatchPatterns() { m_hatchPatterns.clear(); }
  void ClearSplines() { m_splines.clear(); }
  void ClearAll();

private:
  std::unordered_map<std::uint64_t, Kernel::Counted<const Geometry::PolyCurveDbl>> m_hatchBoundaries;
  // Polylines are kept from their second request on; the handles of those asked for once.
  std::unordered_map<std::uint64_t, Kernel::Counted<const Geometry::CurveDbl>> m_polylines;
  std::unordered_set<std::uint64_t> m_polylinesAsked;
  std::unordered_map<std::uint64_t, Kernel::Counted<const HatchPattern>> m_hatchPatterns;
  std::unordered_map<std::uint64_t, std::vector<RationalBezier>> m_splines;
};

} // namespace DwgImport
