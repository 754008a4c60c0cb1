#pragma once
// 3-D points, vectors and scales.

#include <cmath>

#include "Ge/GePoint2d.h"

class OdGeMatrix3d;
class OdGePlane;

class OdGeVector3d {
public:
  double x = 0.0, y = 0.0, z = 0.0;

  OdGeVector3d() = default;
  OdGeVector3d(double xx, double yy, double zz) : x(xx), y(yy), z(zz) {}

  double length() const { return std::sqrt(x * x + y * y + z * z); }
  double lengthSqrd() const { return x * x + y * y + z * z; }
  double dotProduct(const OdGeVector3d& v) const { return x * v.x + y * v.y + z * v.z; }
  OdGeVector3d crossProduct(const OdGeVector3d& v) const {
    return OdGeVector3d(y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x);
  }
  OdGeVector3d normal(const OdGeTol& tol = OdGeContext::gTol) const {
    OdGeVector3d r(*this);
    r.normalize(tol);
    return r;
  }
  OdGeVector3d& normalize(const OdGeTol& tol = OdGeContext::gTol) {
    double l = length();
    if (l > tol.equalVector()) {
      x /= l;
      y /= l;
      z /= l;
    }
    return *this;
  }
  double normalizeGetLength(double tol = 1e-300) {
    double l = length();
    if (l > tol) {
      x /= l;
      y /= l;
      z /= l;
    }
    return l;
  }
  double angleTo(const OdGeVector3d& v) const;
  OdGeVector3d perpVector() const;
  OdGeVector2d convert2d() const { return OdGeVector2d(x, y); }
  bool isZeroLength(const OdGeTol& tol = OdGeContext::gTol) const { return length() <= tol.equalVector(); }
  bool isEqualTo(const OdGeVector3d& v, const OdGeTol& tol = OdGeContext::gTol) const {
    return (*this - v).length() <= tol.equalVector();
  }
  bool isParallelTo(const OdGeVector3d& v, const OdGeTol& tol = OdGeContext::gTol) const {
    return crossProduct(v).length() <= tol.equalVector() * length() * v.length();
  }
  OdGeVector3d& set(double xx, double yy, double zz) {
    x = xx;
    y = yy;
    z = zz;
    return *this;
  }
  OdGeVector3d& transformBy(const OdGeMatrix3d& m);
  OdGeVector3d& rotateBy(double angle, const OdGeVector3d& axis);

  OdGeVector3d operator-() const { return OdGeVector3d(-x, -y, -z); }
  OdGeVector3d operator+(const OdGeVector3d& v) const { return OdGeVector3d(x + v.x, y + v.y, z + v.z); }
  OdGeVector3d operator-(const OdGeVector3d& v) const { return OdGeVector3d(x - v.x, y - v.y, z - v.z); }
  OdGeVector3d operator*(double s) const { return OdGeVector3d(x * s, y * s, z * s); }
  OdGeVector3d operator/(double s) const { return OdGeVector3d(x / s, y / s, z / s); }
  OdGeVector3d& operator+=(const OdGeVector3d& v) {
    x += v.x;
    y += v.y;
    z += v.z;
    return *this;
  }
  OdGeVector3d& operator-=(const OdGeVector3d& v) {
    x -= v.x;
    y -= v.y;
    z -= v.z;
    return *this;
  }
  OdGeVector3d& operator*=(double s) {
    x *= s;
    y *= s;
    z *= s;
    return *this;
  }
  bool operator==(const OdGeVector3d& v) const { return isEqualTo(v); }
  bool operator!=(const OdGeVector3d& v) const { return !isEqualTo(v); }
  double operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
  double& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }

  static const OdGeVector3d kIdentity, kXAxis, kYAxis, kZAxis;
};
inline OdGeVector3d operator*(double s, const OdGeVector3d& v) { return v * s; }

class OdGePoint3d {
public:
  double x = 0.0, y = 0.0, z = 0.0;

  OdGePoint3d() = default;
  OdGePoint3d(double xx, double yy, double zz) : x(xx), y(yy), z(zz) {}
  // A 2-D point placed on a plane (plane origin + x * X axis + y * Y axis).
  OdGePoint3d(const OdGePlane& plane, const OdGePoint2d& p);

  double distanceTo(const OdGePoint3d& p) const { return (*this - p).length(); }
  bool isEqualTo(const OdGePoint3d& p, const OdGeTol& tol = OdGeContext::gTol) const {
    return distanceTo(p) <= tol.equalPoint();
  }
  OdGeVector3d asVector() const { return OdGeVector3d(x, y, z); }
  OdGePoint2d convert2d() const { return OdGePoint2d(x, y); }
  OdGePoint3d& set(double xx, double yy, double zz) {
    x = xx;
    y = yy;
    z = zz;
    return *this;
  }
  OdGePoint3d& transformBy(const OdGeMatrix3d& m);

  OdGePoint3d operator+(const OdGeVector3d& v) const { return OdGePoint3d(x + v.x, y + v.y, z + v.z); }
  OdGePoint3d operator-(const OdGeVector3d& v) const { return OdGePoint3d(x - v.x, y - v.y, z - v.z); }
  OdGeVector3d operator-(const OdGePoint3d& p) const { return OdGeVector3d(x - p.x, y - p.y, z - p.z); }
  OdGePoint3d& operator+=(const OdGeVector3d& v) {
    x += v.x;
    y += v.y;
    z += v.z;
    return *this;
  }
  OdGePoint3d& operator-=(const OdGeVector3d& v) {
    x -= v.x;
    y -= v.y;
    z -= v.z;
    return *this;
  }
  OdGePoint3d operator*(double s) const { return OdGePoint3d(x * s, y * s, z * s); }
  bool operator==(const OdGePoint3d& p) const { return isEqualTo(p); }
  bool operator!=(const OdGePoint3d& p) const { return !isEqualTo(p); }
  double operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
  double& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }

  static const OdGePoint3d kOrigin;
};

class OdGeScale3d {
public:
  double sx = 1.0, sy = 1.0, sz = 1.0;
  OdGeScale3d() = default;
  explicit OdGeScale3d(double s) : sx(s), sy(s), sz(s) {}
  OdGeScale3d(double x, double y, double z) : sx(x), sy(y), sz(z) {}
  double operator[](int i) const { return i == 0 ? sx : (i == 1 ? sy : sz); }
  static const OdGeScale3d kIdentity;
};
