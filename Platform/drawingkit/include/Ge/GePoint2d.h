#pragma once
// 2-D points and vectors.

#include <cmath>

#include "Ge/GeTol.h"

class OdGeMatrix2d;

class OdGeVector2d {
public:
  double x = 0.0, y = 0.0;

  OdGeVector2d() = default;
  OdGeVector2d(double xx, double yy) : x(xx), y(yy) {}

  double length() const { return std::hypot(x, y); }
  double lengthSqrd() const { return x * x + y * y; }
  double dotProduct(const OdGeVector2d& v) const { return x * v.x + y * v.y; }
  double crossProduct(const OdGeVector2d& v) const { return x * v.y - y * v.x; }
  // Angle from the X axis, in [0, 2pi).
  double angle() const {
    double a = std::atan2(y, x);
    return a < 0.0 ? a + Oda2PI : a;
  }
  // Unsigned angle between the vectors, in [0, pi].
  double angleTo(const OdGeVector2d& v) const;
  OdGeVector2d normal(const OdGeTol& tol = OdGeContext::gTol) const {
    OdGeVector2d r(*this);
    r.normalize(tol);
    return r;
  }
  OdGeVector2d& normalize(const OdGeTol& tol = OdGeContext::gTol) {
    double l = length();
    if (l > tol.equalVector()) {
      x /= l;
      y /= l;
    }
    return *this;
  }
  // Normalises in place and returns the former length; a vector shorter than `tol` is left alone.
  double normalizeGetLength(double tol = 1e-300) {
    double l = length();
    if (l > tol) {
      x /= l;
      y /= l;
    }
    return l;
  }
  OdGeVector2d& rotateBy(double angle) {
    double c = std::cos(angle), s = std::sin(angle);
    double nx = c * x - s * y;
    y = s * x + c * y;
    x = nx;
    return *this;
  }
  OdGeVector2d perpVector() const { return OdGeVector2d(-y, x); }
  bool isZeroLength(const OdGeTol& tol = OdGeContext::gTol) const { return length() <= tol.equalVector(); }
  bool isEqualTo(const OdGeVector2d& v, const OdGeTol& tol = OdGeContext::gTol) const {
    return (*this - v).length() <= tol.equalVector();
  }
  OdGeVector2d& set(double xx, double yy) {
    x = xx;
    y = yy;
    return *this;
  }
  OdGeVector2d& transformBy(const OdGeMatrix2d& m);

  OdGeVector2d operator-() const { return OdGeVector2d(-x, -y); }
  OdGeVector2d operator+(const OdGeVector2d& v) const { return OdGeVector2d(x + v.x, y + v.y); }
  OdGeVector2d operator-(const OdGeVector2d& v) const { return OdGeVector2d(x - v.x, y - v.y); }
  OdGeVector2d operator*(double s) const { return OdGeVector2d(x * s, y * s); }
  OdGeVector2d operator/(double s) const { return OdGeVector2d(x / s, y / s); }
  OdGeVector2d& operator+=(const OdGeVector2d& v) {
    x += v.x;
    y += v.y;
    return *this;
  }
  OdGeVector2d& operator-=(const OdGeVector2d& v) {
    x -= v.x;
    y -= v.y;
    return *this;
  }
  OdGeVector2d& operator*=(double s) {
    x *= s;
    y *= s;
    return *this;
  }
  bool operator==(const OdGeVector2d& v) const { return isEqualTo(v); }
  double operator[](int i) const { return i == 0 ? x : y; }
  double& operator[](int i) { return i == 0 ? x : y; }

  static const OdGeVector2d kIdentity, kXAxis, kYAxis;
};
inline OdGeVector2d operator*(double s, const OdGeVector2d& v) { return v * s; }

class OdGePoint2d {
public:
  double x = 0.0, y = 0.0;

  OdGePoint2d() = default;
  OdGePoint2d(double xx, double yy) : x(xx), y(yy) {}

  double distanceTo(const OdGePoint2d& p) const { return std::hypot(x - p.x, y - p.y); }
  bool isEqualTo(const OdGePoint2d& p, const OdGeTol& tol = OdGeContext::gTol) const {
    return distanceTo(p) <= tol.equalPoint();
  }
  OdGeVector2d asVector() const { return OdGeVector2d(x, y); }
  OdGePoint2d& set(double xx, double yy) {
    x = xx;
    y = yy;
    return *this;
  }
  OdGePoint2d& transformBy(const OdGeMatrix2d& m);

  OdGePoint2d operator+(const OdGeVector2d& v) const { return OdGePoint2d(x + v.x, y + v.y); }
  OdGePoint2d operator-(const OdGeVector2d& v) const { return OdGePoint2d(x - v.x, y - v.y); }
  OdGeVector2d operator-(const OdGePoint2d& p) const { return OdGeVector2d(x - p.x, y - p.y); }
  OdGePoint2d& operator+=(const OdGeVector2d& v) {
    x += v.x;
    y += v.y;
    return *this;
  }
  OdGePoint2d& operator-=(const OdGeVector2d& v) {
    x -= v.x;
    y -= v.y;
    return *this;
  }
  OdGePoint2d operator*(double s) const { return OdGePoint2d(x * s, y * s); }
  bool operator==(const OdGePoint2d& p) const { return isEqualTo(p); }
  bool operator!=(const OdGePoint2d& p) const { return !isEqualTo(p); }
  double operator[](int i) const { return i == 0 ? x : y; }
  double& operator[](int i) { return i == 0 ? x : y; }

  static const OdGePoint2d kOrigin;
};

// 2-D affine matrix, 3x3, column vectors.
class OdGeMatrix2d {
public:
  double entry[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  static OdGeMatrix2d translation(const OdGeVector2d& v) {
    OdGeMatrix2d m;
    m.entry[0][2] = v.x;
    m.entry[1][2] = v.y;
    return m;
  }
  static OdGeMatrix2d rotation(double angle, const OdGePoint2d& center = OdGePoint2d::kOrigin);
  static OdGeMatrix2d scaling(double s, const OdGePoint2d& center = OdGePoint2d::kOrigin);
  OdGeMatrix2d operator*(const OdGeMatrix2d& m) const;
  static const OdGeMatrix2d kIdentity;
};
