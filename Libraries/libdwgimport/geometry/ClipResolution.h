#pragma once
// The resolution (tolerance) at which curves are clipped: 0.001 for curves of 100 units and more in their
// smaller extent, proportionally finer for smaller ones, never finer than requested.

#include <cstdint>
#include <vector>

#include "Geometry/PolyCurveDbl.h"
#include "Kernel/Counted.h"

namespace DwgImport::Clip {

// What polygon clipping may cost, in the units of Geometry::ClipperHelper::Cost (vertices and crossings), paid
// before each operation runs; an operation the rest cannot pay for is refused and counted.
struct Allowance {
  std::uint64_t units = ~std::uint64_t(0);
  std::uint64_t spent = 0;
  std::uint64_t refused = 0;

  std::uint64_t Rest() const { return units - spent; }
  // Pays for an operation on these curves at this resolution; false (counted as refused) when it cannot.
  bool Pay(const Geometry::PolyCurveDbl& subject,
           const std::vector<Kernel::Counted<const Geometry::PolyCurveDbl>>& clips, double resolution);
};

double CalculateResolution(Kernel::NonCounted<const Geometry::PolyCurveDbl> curve, double requested);
// The finest of the subject's and each clip curve's resolution.
double CalculateResolution(Kernel::NonCounted<const Geometry::PolyCurveDbl> subject,
                           const std::vector<Kernel::Counted<const Geometry::PolyCurveDbl>>& clips, double requested);

} // namespace DwgImport::Clip
