#pragma once
// A 2-D affine transform held as six coefficients row by row (a, b, tx, c, d, ty): (x, y) maps to
// (a·x + b·y + tx, c·x + d·y + ty).

#include <cmath>

#include "Kernel/Rect.h"

namespace Raster::AffineTransform {

struct Params {
  double a = 1.0, b = 0.0, tx = 0.0;
  double c = 0.0, d = 1.0, ty = 0.0;

  constexpr Params() = default;
  constexpr Params(double a_, double b_, double tx_, double c_, double d_, double ty_)
      : a(a_), b(b_), tx(tx_), c(c_), d(d_), ty(ty_) {}
  explicit Params(const double m[6]) : a(m[0]), b(m[1]), tx(m[2]), c(m[3]), d(m[4]), ty(m[5]) {}

  static constexpr Params Identity() { return Params(); }
  static constexpr Params Translation(double x, double y) { return Params(1, 0, x, 0, 1, y); }
  static constexpr Params Scale(double sx, double sy) { return Params(sx, 0, 0, 0, sy, 0); }

  bool IsIdentity() const { return *this == Params(); }

  // Composes m after this transform: the result maps p to m(this(p)).
  Params& AddMatrix(const Params& m) {
    *this = Params(m.a * a + m.b * c, m.a * b + m.b * d, m.a * tx + m.b * ty + m.tx, m.c * a + m.d * c,
                   m.c * b + m.d * d, m.c * tx + m.d * ty + m.ty);
    return *this;
  }
  Params& AddMatrix(const double m[6]) { return AddMatrix(Params(m)); }

  double Determinant() const { return a * d - b * c; }

  // The inverse; a singular transform gives the identity (check Determinant() first where that matters).
  Params GetInverse() const {
    const double det = Determinant();
    if (det == 0.0 || !std::isfinite(det)) return Params();
    const double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    return Params(ia, ib, -(ia * tx + ib * ty), ic, id, -(ic * tx + id * ty));
  }

  Kernel::PointT<double> Apply(Kernel::PointT<double> p) const {
    return {a * p.x + b * p.y + tx, c * p.x + d * p.y + ty};
  }

  // Translation, scale (signed: a reflection shows as a negative y scale), shear and rotation (radians) such
  // that the transform is translate · rotate · shear · scale.
  void Decompose(Kernel::PointT<double>* translation, Kernel::PointT<double>* scale, double* shear = nullptr,
                 double* rotation = nullptr) const {
    const double sx = std::hypot(a, c);
    const double rot = std::atan2(c, a);
    const double det = Determinant();
    const double sy = sx != 0.0 ? det / sx : std::hypot(b, d);
    const double sh = (sx != 0.0 && sy != 0.0) ? (a * b + c * d) / (sx * sy) : 0.0;
    if (translation) *translation = {tx, ty};
    if (scale) *scale = {sx, sy};
    if (shear) *shear = sh;
    if (rotation) *rotation = rot;
  }

  friend bool operator==(const Params&, const Params&) = default;
};

} // namespace Raster::AffineTransform
