#pragma once
// NURBS curves into cubic Bezier pieces: one piece per knot span (spans of 1e-6 or less skipped), rational
// pieces replaced by non-rational ones within the fit tolerance, higher degrees reduced and lower ones elevated
// to 3. The result is in parameter order, every piece cubic with all weights 1.
//
// A curve that cannot be evaluated safely (degree outside 1..kMaxDegree, more knots than its control points
// carry, decreasing or non-finite knots, non-finite control points, weights that are not positive and finite or
// not one per point) gives no pieces: the entity is skipped instead of failing the whole drawing.

#include <array>
#include <cstddef>
#include <vector>

#include "DbCurves.h"
#include "Ge/GeCurve2d.h"
#include "geometry/RationalBezier.h"

namespace DwgImport {

struct SplineData {
  int Degree = 3;
  std::vector<double> Knots;
  std::vector<std::array<double, 3>> ControlPoints;
  // Empty, or one per control point.
  std::vector<double> Weights;
  bool Rational = false;
};

class Splines {
public:
  static constexpr int kMaxDegree = 25;

  static std::vector<RationalBezier> LoadSplineData(const SplineData& spline);
  // The entity's NURBS data (world coordinates); its closed and periodic flags play no part here.
  static std::vector<RationalBezier> LoadSplineData(const OdSmartPtr<OdDbSpline>& spline);
  // A kit 2-D curve, its control points at z = 0.
  static std::vector<RationalBezier> LoadSplineData(const OdGeNurbCurve2d& spline);
  static std::vector<RationalBezier> LoadSplineData(int degree, const std::vector<double>& knots,
                                                    const std::vector<std::array<double, 3>>& controlPoints,
                                                    const std::vector<double>& weights, bool rational);

  static bool IsUsable(const SplineData& spline);

  // Clears values, then knots[span] (degree - j) times and knots[span + 1] j times: the blossom arguments of the
  // j-th Bezier control point of the span.
  static void LoadBlossomValuesForBezier(const std::vector<double>& knots, std::size_t span, std::size_t degree,
                                         std::size_t j, std::vector<double>& values);
  static WeightedPoint DeBoor(const std::vector<double>& knots, const std::vector<std::array<double, 3>>& controlPoints,
                              const std::vector<double>& weights, std::size_t span, const std::vector<double>& values);
};

} // namespace DwgImport
