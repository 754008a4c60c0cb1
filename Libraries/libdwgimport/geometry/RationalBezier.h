#pragma once
// One Bezier piece of any degree with homogeneous control points. Evaluation, blossoms, subdivision and
// elevation work on all four components; weights are divided out only where points are compared or used.

#include <cstddef>
#include <functional>
#include <vector>

#include "geometry/AcceptableBezierError.h"
#include "geometry/WeightedPoint.h"

namespace DwgImport {

class RationalBezier {
public:
  using Fit = std::function<RationalBezier(const RationalBezier&)>;

  // Bounds of SplitFit's refinement: a piece that still fails the test at the depth limit, or once the output
  // holds the piece limit, is taken as it is. Without them coordinates far from the origin (where rounding alone
  // exceeds the absolute tolerance) or garbage control points would split without end.
  static constexpr int kMaxSplitDepth = 12;
  static constexpr std::size_t kMaxSplitPieces = 100000;

  RationalBezier() = default;
  explicit RationalBezier(std::vector<WeightedPoint> points) : m_points(std::move(points)) {}

  const std::vector<WeightedPoint>& Points() const { return m_points; }
  std::size_t Degree() const { return m_points.empty() ? 0 : m_points.size() - 1; }
  bool IsValid() const { return m_points.size() >= 2; }
  bool IsRational() const;

  RationalBezier AsNonRational() const;
  WeightedPoint DeCasteljau(double t) const;
  WeightedPoint DeCasteljauBlossom(const std::vector<double>& u) const;
  RationalBezier SubCurve(double a, double b) const;
  RationalBezier Elevated() const;
  void Elevate();
  // One degree lower by least squares; the end points stay, so neighbouring pieces stay joined.
  RationalBezier Reduced() const;
  void Reduce();

  // Appends to out approximations by fit that pass the test, splitting this piece where the test fails.
  void SplitFit(const Fit& fit, const AcceptableBezierError& acceptable, std::vector<RationalBezier>& out) const;

private:
  void SplitFit(const Fit& fit, const AcceptableBezierError& acceptable, std::vector<RationalBezier>& out,
                int depth) const;

  std::vector<WeightedPoint> m_points;
};

} // namespace DwgImport
