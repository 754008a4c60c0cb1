#include "Renderer/DrawingRules.h"

#include <cmath>
#include <numeric>

namespace Renderer {

std::vector<double> DrawnDashes(const LineStyle& style, double pixelsPerUnit) {
  if (style.GetDashKind() != DashKindDashed || style.GetDashes().empty()) return {};
  std::vector<double> dashes;
  for (double d : style.GetDashes()) {
    if (!std::isfinite(d) || d < 0.0) return {};
    dashes.push_back(d * style.GetWidth());
  }
  const double period = std::accumulate(dashes.begin(), dashes.end(), 0.0);
  if (!(period > 0.0) || !std::isfinite(period) || (pixelsPerUnit > 0.0 && period * pixelsPerUnit < 1.0)) return {};
  return dashes;
}

} // namespace Renderer
