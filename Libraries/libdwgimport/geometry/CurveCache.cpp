#include "geometry/CurveCache.h"

#include <algorithm>

#include "geometry/CurveBuilder.h"
#include "geometry/Splines.h"

namespace DwgImport {
namespace {

Kernel::Counted<const Geometry::PolyCurveDbl> ReadOcsHatchBoundary(const OdSmartPtr<OdDbHatch>& hatch,
                                                                   Clip::Allowance* allowance) {
  const HatchWrapper wrapper(hatch);
  const auto loops = wrapper.LoadOcsHatchLoops();
  if (!wrapper.IsPattern()) {
    if (loops.empty()) return nullptr;
    // A loop that lost an edge as degenerate needs two real ones left to enclose anything.
    const bool usable = std::any_of(loops.begin(), loops.end(), [](const Kernel::Counted<HatchLoop>& loop) {
      return loop->skippedEdgeCount > 0 ? loop->keptEdgeCount > 1 : loop->keptEdgeCount > 0;
    });
    if (!usable) return nullptr;
  }
  for (const auto& loop : loops)
    if (loop->loopType & HatchWrapper::kNotClosedLoop) return nullptr;
  return HatchWrapper::CreateFilledHatchBoundary(loops, allowance);
}

template <typename Polyline>
Kernel::Counted<const Geometry::CurveDbl> ReadOcsPolyline(const OdSmartPtr<Polyline>& polyline) {
  CurveBuilder builder;
  builder.AddOcsCurve(polyline);
  // Kept for the whole import: no room left over from building it.
  auto curve = builder.GetCurve();
  curve->Nodes().shrink_to_fit();
  return curve;
}

// The handle is a key only for an entity resident in the database: exploded pieces all have the null handle.
template <typename Map, typename Entity, typename Convert>
typename Map::mapped_type Lookup(Map& map, const OdSmartPtr<Entity>& entity, Convert convert) {
  if (!entity->isDBRO()) return convert(entity);
  const std::uint64_t key = entity->getDbHandle();
  if (auto found = map.find(key); found != map.end()) return found->second;
  // A kit error leaves before anything is stored, so a later request tries again.
  auto value = convert(entity);
  return map.emplace(key, std::move(value)).first->second;
}

// As Lookup, but what is converted is kept from the second request for the entity on. Most entities are drawn
// once, and keeping each one's conversion would hold a second copy of its outline for the whole import beside the
// one on the page; those drawn again (in a block, through several viewports) are converted once more, then kept.
template <typename Map, typename Entity, typename Convert>
typename Map::mapped_type LookupOnceAsked(Map& map, std::unordered_set<std::uint64_t>& asked,
                                          const OdSmartPtr<Entity>& entity, Convert convert) {
  if (!entity->isDBRO()) return convert(entity);
  const std::uint64_t key = entity->getDbHandle();
  if (auto found = map.find(key); found != map.end()) return found->second;
  auto value = convert(entity);
  if (asked.insert(key).second) return value;
  return map.emplace(key, std::move(value)).first->second;
}

} // namespace

Kernel::Counted<const Geometry::PolyCurveDbl> CurveCache::GetOcsHatchBoundary(const OdSmartPtr<OdDbHatch>& hatch,
                                                                              Clip::Allowance* allowance) {
  return Lookup(m_hatchBoundaries, hatch,
                [allowance](const OdSmartPtr<OdDbHatch>& h) { return ReadOcsHatchBoundary(h, allowance); });
}

Kernel::Counted<const HatchPattern> CurveCache::GetOcsHatchPattern(const OdSmartPtr<OdDbHatch>& hatch) {
  return GetOcsHatchPattern(hatch, OdDbHatch::kMaxHatchSegments);
}

Kernel::Counted<const HatchPattern> CurveCache::GetOcsHatchPattern(const OdSmartPtr<OdDbHatch>& hatch,
                                                                   std::uint64_t maxSegments) {
  return Lookup(m_hatchPatterns, hatch, [maxSegments](const OdSmartPtr<OdDbHatch>& h) {
    auto pattern = Kernel::MakeCounted<HatchPattern>();
    pattern->Load(h, maxSegments);
    return Kernel::Counted<const HatchPattern>(std::move(pattern));
  });
}

Kernel::Counted<Geometry::PolyCurveDbl> CurveCache::GetHatchPattern(const OdSmartPtr<OdDbHatch>& hatch,
                                                                    const OdGeMatrix3d& m) {
  return GetOcsHatchPattern(hatch)->Transformed(m);
}

Kernel::Counted<const Geometry::CurveDbl> CurveCache::GetOcsPolyline(const OdSmartPtr<OdDbPolyline>& polyline) {
  return LookupOnceAsked(m_polylines, m_polylinesAsked, polyline, ReadOcsPolyline<OdDbPolyline>);
}

Kernel::Counted<const Geometry::CurveDbl> CurveCache::GetOcsPolyline(const OdSmartPtr<OdDb2dPolyline>& polyline) {
  return LookupOnceAsked(m_polylines, m_polylinesAsked, polyline, ReadOcsPolyline<OdDb2dPolyline>);
}

Kernel::Counted<Geometry::CurveDbl> CurveCache::GetPolyline(const OdSmartPtr<OdDbPolyline>& polyline,
                                                            const OdGeMatrix3d& m) {
  CurveBuilder copy(GetOcsPolyline(polyline)->Clone());
  copy.TransformInPlace(m);
  return copy.GetCurve();
}

Kernel::Counted<Geometry::CurveDbl> CurveCache::GetPolyline(const OdSmartPtr<OdDb2dPolyline>& polyline,
                                                            const OdGeMatrix3d& m) {
  CurveBuilder copy(GetOcsPolyline(polyline)->Clone());
  copy.TransformInPlace(m);
  return copy.GetCurve();
}

Kernel::Counted<Geometry::CurveDbl> CurveCache::GetSpline(const OdSmartPtr<OdDbSpline>& spline, const OdGeMatrix3d& m) {
  const auto& pieces =
      Lookup(m_splines, spline, [](const OdSmartPtr<OdDbSpline>& s) { return Splines::LoadSplineData(s); });
  CurveBuilder builder;
  builder.AddCurve(pieces, spline->isClosed(), m);
  return builder.GetCurve();
}

void CurveCache::ClearAll() {
  m_hatchBoundaries.clear();
  m_hatchPatterns.clear();
  m_splines.clear();
  m_polylines.clear();
  m_polylinesAsked.clear();
}

} // namespace DwgImport
