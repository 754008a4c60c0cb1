#pragma once
// A plane given by an origin and two in-plane axes. The axes are kept as given (an entity's plane keeps the
// entity's own X axis); the normal is their cross product.

#include "Ge/GeMatrix3d.h"

class OdGePlane {
public:
  OdGePlane() = default;
  OdGePlane(const OdGePoint3d& origin, const OdGeVector3d& normal);
  OdGePlane(const OdGePoint3d& origin, const OdGeVector3d& uAxis, const OdGeVector3d& vAxis)
      : m_origin(origin), m_u(uAxis), m_v(vAxis) {}

  OdGePlane& set(const OdGePoint3d& origin, const OdGeVector3d& normal) { return *this = OdGePlane(origin, normal); }
  OdGePlane& set(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v) {
    return *this = OdGePlane(origin, u, v);
  }
  void get(OdGePoint3d& origin, OdGeVector3d& u, OdGeVector3d& v) const {
    origin = m_origin;
    u = m_u;
    v = m_v;
  }
  OdGePoint3d pointOnPlane() const { return m_origin; }
  OdGePoint3d origin() const { return m_origin; }
  OdGeVector3d normal() const { return m_u.crossProduct(m_v).normal(); }
  OdGeVector3d uAxis() const { return m_u; }
  OdGeVector3d vAxis() const { return m_v; }
  double signedDistanceTo(const OdGePoint3d& p) const { return normal().dotProduct(p - m_origin); }

  static const OdGePlane kXYPlane;

private:
  OdGePoint3d m_origin;
  OdGeVector3d m_u = OdGeVector3d::kXAxis, m_v = OdGeVector3d::kYAxis;
};
