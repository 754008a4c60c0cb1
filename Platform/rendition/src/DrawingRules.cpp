#include "Renderer/DrawingRules.h"

#include <algorithm>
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

StrokeShape DrawnStrokeShape(const LineStyle& style) {
  StrokeShape out;
  const auto cap = style.GetCap(), join = style.GetJoin();
  if (cap == LineCapSquare || cap == LineCapRound) out.cap = static_cast<LineCap>(cap);
  if (join == LineJoinBevel || join == LineJoinRound) out.join = static_cast<LineJoin>(join);
  const double limit = style.GetMiterLimit();
  if (std::isfinite(limit)) out.miterLimit = std::max(1.0, limit);
  return out;
}

StrokePlacement PlaceStroke(LineStyleDescriptor::StrokeAlignment alignment) {
  switch (alignment) {
    case LineStyleDescriptor::StrokeInside: return {StrokePlacement::ClipInside, 2.0};
    case LineStyleDescriptor::StrokeOutside: return {StrokePlacement::ClipOutside, 2.0};
    default: return {};
  }
}

} // namespace Renderer
