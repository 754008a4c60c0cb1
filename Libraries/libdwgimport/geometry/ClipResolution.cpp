#include "geometry/ClipResolution.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "Geometry/ClipperHelper.h"
#include "Kernel/Bounds.h"

namespace DwgImport::Clip {

namespace {

constexpr double kCoarsest = 0.001;

// An extent too small to measure counts as unbounded, so that a straight line is judged by its length alone.
double Extent(double e) {
  e = std::fabs(e);
  return e <= 1e-128 ? DBL_MAX : std::min(e, DBL_MAX);
}

} // namespace

double CalculateResolution(Kernel::NonCounted<const Geometry::PolyCurveDbl> curve, double requested) {
  double own = kCoarsest;
  const Kernel::RectT<double> box = curve ? curve->GetExactBBox() : Kernel::EmptyRectDbl();
  if (!Kernel::IsEmptyRectValue(box)) {
    const double d = std::min(Extent(box.right - box.left), Extent(box.bottom - box.top));
    own = d < 100.0 ? d / 100.0 * kCoarsest : kCoarsest;
  }
  return std::max(requested, own);
}

double CalculateResolution(Kernel::NonCounted<const Geometry::PolyCurveDbl> subject,
                           const std::vector<Kernel::Counted<const Geometry::PolyCurveDbl>>& clips, double requested) {
  double result = CalculateResolution(subject, requested);
  for (const auto& clip : clips) result = std::min(result, CalculateResolution(clip, requested));
  return result;
}

bool Allowance::Pay(const Geometry::PolyCurveDbl& subject,
                    const std::vector<Kernel::Counted<const Geometry::PolyCurveDbl>>& clips, double resolution) {
  const std::uint64_t cost = Geometry::ClipperHelper::Cost(subject, clips, resolution, Rest());
  if (cost > Rest()) {
    ++refused;
    return false;
  }
  spent += cost;
  return true;
}

} // namespace DwgImport::Clip
