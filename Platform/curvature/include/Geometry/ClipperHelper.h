#pragma once
// Boolean operations on poly-curves through Clipper. Curves are flattened at the resolution, which is also the
// integer grid the operation runs on; the result holds closed polygonal curves.

#include <cstdint>
#include <vector>

#include "Geometry/PolyCurveDbl.h"

namespace Geometry {

// Numbered as Clipper numbers them.
enum ClipType : int { ClipIntersection = 0, ClipUnion = 1, ClipDifference = 2, ClipXor = 3 };
enum PolyFillType : int { FillEvenOdd = 0, FillNonZero = 1 };

class ClipperHelper {
public:
  // Combines subject with clips into result (appended). True when the operation ran, even if the areas cancel
  // and the result is empty. False, with result unchanged, when the resolution is not a positive finite number,
  // a coordinate is not finite or lies outside Clipper's range on the resolution's grid, the operation or fill
  // rule is unknown, or Clipper fails.
  static bool Clip(const PolyCurveDbl& subject, const std::vector<Kernel::Counted<const PolyCurveDbl>>& clips,
                   PolyCurveDbl& result, ClipType clipType, double resolution, PolyFillType fillType);
  static bool Clip(const PolyCurveDbl& subject, const std::vector<Kernel::Counted<PolyCurveDbl>>& clips,
                   PolyCurveDbl& result, ClipType clipType, double resolution, PolyFillType fillType);

  // What an operation on these curves costs before it runs: the vertices of the flattened input plus the points
  // where its edges cross (the sweep's work and the result's size grow with both; a self-crossing star of n
  // edges has about n*n/4). Counting takes time of its own near the figure it returns, and stops once the
  // figure passes `limit`: the result is then some number above it.
  static std::uint64_t Cost(const PolyCurveDbl& subject, const std::vector<Kernel::Counted<const PolyCurveDbl>>& clips,
                            double resolution, std::uint64_t limit);
};

} // namespace Geometry
