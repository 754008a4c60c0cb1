#include "geometry/RationalBezier.h"

#include <cmath>

#include "Kernel/Matrix.h"

namespace DwgImport {

namespace {

std::vector<WeightedPoint> ElevatePoints(const std::vector<WeightedPoint>& p) {
  const std::size_t n = p.size();
  if (n == 0) return {};
  std::vector<WeightedPoint> q;
  q.reserve(n + 1);
  q.push_back(p.front());
  for (std::size_t i = 1; i < n; ++i) {
    const double f = static_cast<double>(i) / static_cast<double>(n);
    // f·P[i-1] + (1 - f)·P[i]
    q.push_back(Lerp(p[i], p[i - 1], f));
  }
  q.push_back(p.back());
  return q;
}

std::vector<WeightedPoint> ReducePoints(const std::vector<WeightedPoint>& q) {
  const std::size_t n = q.size();
  if (n < 3) return q;
  const std::size_t m = n - 1;

  // The elevation matrix from m points of one degree lower to the n given ones.
  Kernel::Matrix e(n, m);
  e(0, 0) = 1.0;
  for (std::size_t i = 1; i + 1 < n; ++i) {
    const double f = static_cast<double>(i) / static_cast<double>(m);
    e(i, i - 1) = f;
    e(i, i) = 1.0 - f;
  }
  e(m, m - 1) = 1.0;
  const Kernel::Matrix et = e.Transposed();
  const Kernel::Matrix normal = et * e;

  std::vector<double> solved[3];
  for (int axis = 0; axis < 3; ++axis) {
    Kernel::Matrix rhs(n, 1);
    for (std::size_t i = 0; i < n; ++i) rhs(i, 0) = axis == 0 ? q[i].x : axis == 1 ? q[i].y : q[i].z;
    const Kernel::Matrix projected = et * rhs;
    std::vector<double> b(m);
    for (std::size_t i = 0; i < m; ++i) b[i] = projected(i, 0);
    if (!normal.Solve(b, solved[axis])) return q;
  }

  std::vector<WeightedPoint> r;
  r.reserve(m);
  r.push_back(q.front());
  for (std::size_t i = 1; i + 1 < m; ++i) r.push_back({solved[0][i], solved[1][i], solved[2][i], q.front().w});
  r.push_back(q.back());
  return r;
}

} // namespace

bool RationalBezier::IsRational() const {
  if (m_points.empty()) return false;
  const double w0 = m_points.front().w;
  for (const WeightedPoint& p : m_points)
    if (std::fabs(p.w - w0) > 1e-6) return true;
  return false;
}

RationalBezier RationalBezier::AsNonRational() const {
  std::vector<WeightedPoint> points;
  points.reserve(m_points.size());
  for (const WeightedPoint& p : m_points) points.push_back({p.CartesianX(), p.CartesianY(), p.CartesianZ(), 1.0});
  return RationalBezier(std::move(points));
}

WeightedPoint RationalBezier::DeCasteljau(double t) const {
  return DeCasteljauBlossom(std::vector<double>(Degree(), t));
}

WeightedPoint RationalBezier::DeCasteljauBlossom(const std::vector<double>& u) const {
  if (m_points.empty()) return {};
  std::vector<WeightedPoint> p = m_points;
  const std::size_t d = Degree();
  for (std::size_t i = 0; i < d; ++i)
    for (std::size_t m = 0; m + i < d; ++m) p[m] = Lerp(p[m], p[m + 1], u[i]);
  return p.front();
}

RationalBezier RationalBezier::SubCurve(double a, double b) const {
  const std::size_t d = Degree();
  std::vector<WeightedPoint> points;
  points.reserve(m_points.size());
  std::vector<double> u(d);
  for (std::size_t k = 0; k <= d && !m_points.empty(); ++k) {
    for (std::size_t i = 0; i < d; ++i) u[i] = i < d - k ? a : b;
    points.push_back(DeCasteljauBlossom(u));
  }
  return RationalBezier(std::move(points));
}

RationalBezier RationalBezier::Elevated() const { return RationalBezier(ElevatePoints(m_points)); }
void RationalBezier::Elevate() { m_points = ElevatePoints(m_points); }
RationalBezier RationalBezier::Reduced() const { return RationalBezier(ReducePoints(m_points)); }
void RationalBezier::Reduce() { m_points = ReducePoints(m_points); }

void RationalBezier::SplitFit(const Fit& fit, const AcceptableBezierError& acceptable,
                              std::vector<RationalBezier>& out) const {
  SplitFit(fit, acceptable, out, 0);
}

void RationalBezier::SplitFit(const Fit& fit, const AcceptableBezierError& acceptable, std::vector<RationalBezier>& out,
                              int depth) const {
  RationalBezier approximation = fit(*this);
  double t = 0.5;
  if (acceptable(*this, approximation, t) || depth >= kMaxSplitDepth || out.size() >= kMaxSplitPieces) {
    out.push_back(std::move(approximation));
    return;
  }
  SubCurve(0.0, t).SplitFit(fit, acceptable, out, depth + 1);
  SubCurve(t, 1.0).SplitFit(fit, acceptable, out, depth + 1);
}

} // namespace DwgImport
