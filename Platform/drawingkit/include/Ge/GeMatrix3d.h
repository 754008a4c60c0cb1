#pragma once
// A 4x4 affine matrix acting on column vectors: entry[row][col], column 3 holds the translation, and A * B
// applies B first.

#include "Ge/GePoint3d.h"

class OdGePlane;

class OdGeMatrix3d {
public:
  double entry[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

  OdGeMatrix3d() = default;

  double* operator[](int row) { return entry[row]; }
  const double* operator[](int row) const { return entry[row]; }
  double operator()(int row, int col) const { return entry[row][col]; }

  OdGeMatrix3d& setToIdentity() {
    *this = OdGeMatrix3d();
    return *this;
  }
  bool isIdentity() const;
  OdGeMatrix3d operator*(const OdGeMatrix3d& m) const;
  OdGeMatrix3d& operator*=(const OdGeMatrix3d& m) {
    *this = *this * m;
    return *this;
  }
  OdGeMatrix3d& setToProduct(const OdGeMatrix3d& a, const OdGeMatrix3d& b) {
    *this = a * b;
    return *this;
  }
  OdGeMatrix3d& preMultBy(const OdGeMatrix3d& m) {
    *this = m * *this;
    return *this;
  }
  OdGeMatrix3d& postMultBy(const OdGeMatrix3d& m) {
    *this = *this * m;
    return *this;
  }

  // The inverse; a singular matrix (determinant 0 or not finite) has none, and the identity is returned.
  OdGeMatrix3d inverse() const;
  bool inverse(OdGeMatrix3d& result, double tol) const;
  OdGeMatrix3d& invert() {
    *this = inverse();
    return *this;
  }
  bool isSingular() const;
  double det() const;
  OdGeMatrix3d transpose() const;

  OdGePoint3d operator*(const OdGePoint3d& p) const;
  OdGeVector3d operator*(const OdGeVector3d& v) const;

  OdGeMatrix3d& setToTranslation(const OdGeVector3d& v);
  OdGeMatrix3d& setToScaling(double s, const OdGePoint3d& center = OdGePoint3d::kOrigin);
  OdGeMatrix3d& setToScaling(const OdGeScale3d& s, const OdGePoint3d& center = OdGePoint3d::kOrigin);
  OdGeMatrix3d& setToRotation(double angle, const OdGeVector3d& axis, const OdGePoint3d& center = OdGePoint3d::kOrigin);
  OdGeMatrix3d& setToMirroring(const OdGePlane& plane);
  OdGeMatrix3d& setCoordSystem(const OdGePoint3d& origin, const OdGeVector3d& x, const OdGeVector3d& y,
                               const OdGeVector3d& z);
  void getCoordSystem(OdGePoint3d& origin, OdGeVector3d& x, OdGeVector3d& y, OdGeVector3d& z) const;
  OdGeMatrix3d& setToAlignCoordSys(const OdGePoint3d& fromOrigin, const OdGeVector3d& fromX, const OdGeVector3d& fromY,
                                   const OdGeVector3d& fromZ, const OdGePoint3d& toOrigin, const OdGeVector3d& toX,
                                   const OdGeVector3d& toY, const OdGeVector3d& toZ);
  // Maps the object coordinate system of `normal` (the arbitrary-axis rule of drawing files) to world.
  OdGeMatrix3d& setToPlaneToWorld(const OdGeVector3d& normal);
  OdGeMatrix3d& setToPlaneToWorld(const OdGePlane& plane);
  OdGeMatrix3d& setToWorldToPlane(const OdGeVector3d& normal) {
    setToPlaneToWorld(normal);
    return invert();
  }

  OdGePoint3d getCsOrigin() const { return OdGePoint3d(entry[0][3], entry[1][3], entry[2][3]); }
  OdGeVector3d getCsXAxis() const { return OdGeVector3d(entry[0][0], entry[1][0], entry[2][0]); }
  OdGeVector3d getCsYAxis() const { return OdGeVector3d(entry[0][1], entry[1][1], entry[2][1]); }
  OdGeVector3d getCsZAxis() const { return OdGeVector3d(entry[0][2], entry[1][2], entry[2][2]); }
  OdGeVector3d translation() const { return getCsOrigin().asVector(); }
  double scale() const;
  bool isEqualTo(const OdGeMatrix3d& m, const OdGeTol& tol = OdGeContext::gTol) const;
  bool operator==(const OdGeMatrix3d& m) const { return isEqualTo(m); }

  static OdGeMatrix3d translation(const OdGeVector3d& v) { return OdGeMatrix3d().setToTranslation(v); }
  static OdGeMatrix3d scaling(double s, const OdGePoint3d& center = OdGePoint3d::kOrigin) {
    return OdGeMatrix3d().setToScaling(s, center);
  }
  static OdGeMatrix3d scaling(const OdGeScale3d& s, const OdGePoint3d& center = OdGePoint3d::kOrigin) {
    return OdGeMatrix3d().setToScaling(s, center);
  }
  static OdGeMatrix3d rotation(double angle, const OdGeVector3d& axis,
                               const OdGePoint3d& center = OdGePoint3d::kOrigin) {
    return OdGeMatrix3d().setToRotation(angle, axis, center);
  }
  static OdGeMatrix3d planeToWorld(const OdGeVector3d& normal) { return OdGeMatrix3d().setToPlaneToWorld(normal); }
  static OdGeMatrix3d planeToWorld(const OdGePlane& plane) { return OdGeMatrix3d().setToPlaneToWorld(plane); }
  static OdGeMatrix3d worldToPlane(const OdGeVector3d& normal) { return OdGeMatrix3d().setToWorldToPlane(normal); }
  static OdGeMatrix3d mirroring(const OdGePlane& plane) { return OdGeMatrix3d().setToMirroring(plane); }

  static const OdGeMatrix3d kIdentity;
};

// The X axis of the object coordinate system of `normal` (arbitrary-axis rule: world Y x N when |Nx| and |Ny| are
// both below 1/64, else world Z x N), normalised.
OdGeVector3d odgeOcsXAxis(const OdGeVector3d& normal);
