#include "SplineFit.h"

#include <array>
#include <cmath>
#include <utility>
#include <vector>

namespace DrawingKitDetail {
namespace {

constexpr int kDegree = 3;

bool Finite(const OdGePoint3d& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }
bool Finite(const OdGeVector3d& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

using Basis = std::array<std::array<double, kDegree + 1>, 3>;

// Values, first and second derivatives of the four cubic basis functions that do not vanish on knot span
// `span` (U[span] <= u <= U[span + 1], a span of non-zero length).
Basis BasisWithDerivatives(const std::vector<double>& U, int span, double u) {
  double ndu[kDegree + 1][kDegree + 1] = {}, left[kDegree + 1] = {}, right[kDegree + 1] = {};
  ndu[0][0] = 1.0;
  for (int j = 1; j <= kDegree; ++j) {
    left[j] = u - U[static_cast<size_t>(span + 1 - j)];
    right[j] = U[static_cast<size_t>(span + j)] - u;
    double saved = 0.0;
    for (int r = 0; r < j; ++r) {
      ndu[j][r] = right[r + 1] + left[j - r];
      const double temp = ndu[r][j - 1] / ndu[j][r];
      ndu[r][j] = saved + right[r + 1] * temp;
      saved = left[j - r] * temp;
    }
    ndu[j][j] = saved;
  }
  Basis out{};
  for (int j = 0; j <= kDegree; ++j) out[0][static_cast<size_t>(j)] = ndu[j][kDegree];
  double a[2][kDegree + 1] = {};
  for (int r = 0; r <= kDegree; ++r) {
    int s1 = 0, s2 = 1;
    a[0][0] = 1.0;
    for (int k = 1; k <= 2; ++k) {
      double d = 0.0;
      const int rk = r - k, pk = kDegree - k;
      if (r >= k) {
        a[s2][0] = a[s1][0] / ndu[pk + 1][rk];
        d = a[s2][0] * ndu[rk][pk];
      }
      const int j1 = rk >= -1 ? 1 : -rk;
      const int j2 = r - 1 <= pk ? k - 1 : kDegree - r;
      for (int j = j1; j <= j2; ++j) {
        a[s2][j] = (a[s1][j] - a[s1][j - 1]) / ndu[pk + 1][rk + j];
        d += a[s2][j] * ndu[rk + j][pk];
      }
      if (r <= pk) {
        a[s2][k] = -a[s1][k - 1] / ndu[pk + 1][r];
        d += a[s2][k] * ndu[r][pk];
      }
      out[static_cast<size_t>(k)][static_cast<size_t>(r)] = d;
      std::swap(s1, s2);
    }
  }
  for (size_t j = 0; j <= kDegree; ++j) {
    out[1][j] *= kDegree;
    out[2][j] *= kDegree * (kDegree - 1);
  }
  return out;
}

} // namespace

bool InterpolateCubicFit(const OdGePoint3dArray& fitPoints, const OdGeVector3d& startTangent,
                         const OdGeVector3d& endTangent, FitKnotSpacing spacing, OdGePoint3dArray& controlPoints,
                         OdGeDoubleArray& knots) {
  controlPoints.clear();
  knots.clear();
  std::vector<OdGePoint3d> q;
  for (const OdGePoint3d& p : fitPoints) {
    if (!Finite(p)) return false;
    if (q.empty() || !p.isEqualTo(q.back())) q.push_back(p);
  }
  if (q.size() < 2) return false;

  // Parameters of the fit points; the knots repeat the end ones four times and take the inner ones once.
  const size_t n = q.size() - 1;
  std::vector<double> t(n + 1, 0.0);
  for (size_t k = 1; k <= n; ++k) {
    const double chord = q[k].distanceTo(q[k - 1]);
    const double step = spacing == FitKnotSpacing::Uniform           ? 1.0
                        : spacing == FitKnotSpacing::SquareRootChord ? std::sqrt(chord)
                                                                     : chord;
    t[k] = t[k - 1] + step;
  }
  if (!std::isfinite(t[n])) return false;
  std::vector<double> U;
  U.reserve(n + 7);
  for (int i = 0; i < kDegree; ++i) U.push_back(t[0]);
  U.insert(U.end(), t.begin(), t.end());
  for (int i = 0; i < kDegree; ++i) U.push_back(t[n]);

  // One row per control point, each touching at most its two neighbours: the end points, the two end
  // conditions (a given derivative, or no curvature), and the curve passing through every inner fit point.
  const size_t count = n + 3;
  std::vector<double> sub(count, 0.0), diag(count, 0.0), super(count, 0.0);
  std::vector<OdGeVector3d> rhs(count);
  const auto asVector = [](const OdGePoint3d& p) { return OdGeVector3d(p.x, p.y, p.z); };
  diag[0] = 1.0;
  rhs[0] = asVector(q[0]);
  diag[count - 1] = 1.0;
  rhs[count - 1] = asVector(q[n]);

  const bool startGiven = Finite(startTangent) && !startTangent.isZeroLength();
  if (startGiven) {
    sub[1] = -1.0;
    diag[1] = 1.0;
    rhs[1] = startTangent * ((t[1] - t[0]) / kDegree);
  } else {
    const Basis b = BasisWithDerivatives(U, kDegree, t[0]);
    sub[1] = b[2][0];
    diag[1] = b[2][1];
    super[1] = b[2][2];
  }
  for (size_t k = 1; k < n; ++k) {
    const Basis b = BasisWithDerivatives(U, static_cast<int>(kDegree + k), t[k]);
    sub[k + 1] = b[0][0];
    diag[k + 1] = b[0][1];
    super[k + 1] = b[0][2];
    rhs[k + 1] = asVector(q[k]);
  }
  const bool endGiven = Finite(endTangent) && !endTangent.isZeroLength();
  if (endGiven) {
    diag[n + 1] = -1.0;
    super[n + 1] = 1.0;
    rhs[n + 1] = endTangent * ((t[n] - t[n - 1]) / kDegree);
  } else {
    const Basis b = BasisWithDerivatives(U, static_cast<int>(n + 2), t[n]);
    sub[n + 1] = b[2][1];
    diag[n + 1] = b[2][2];
    super[n + 1] = b[2][3];
  }

  // Tridiagonal elimination; the rows are diagonally dominant enough not to need pivoting.
  for (size_t i = 1; i < count; ++i) {
    if (std::fabs(diag[i - 1]) < 1e-300) return false;
    const double m = sub[i] / diag[i - 1];
    diag[i] -= m * super[i - 1];
    rhs[i] -= rhs[i - 1] * m;
  }
  std::vector<OdGeVector3d> x(count);
  for (size_t i = count; i-- > 0;) {
    if (std::fabs(diag[i]) < 1e-300) return false;
    x[i] = (rhs[i] - (i + 1 < count ? x[i + 1] * super[i] : OdGeVector3d())) / diag[i];
  }
  for (const OdGeVector3d& v : x) {
    const OdGePoint3d p(v.x, v.y, v.z);
    if (!Finite(p)) return false;
    controlPoints.append(p);
  }
  for (double u : U) knots.append(u);
  return true;
}

} // namespace DrawingKitDetail
