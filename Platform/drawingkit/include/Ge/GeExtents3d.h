#pragma once
// Axis-aligned extents. A new extents is empty: minimum 1e20 and maximum -1e20 on every axis.

#include <algorithm>

#include "Ge/GeMatrix3d.h"

class OdGeExtents3d {
public:
  OdGeExtents3d() = default;
  OdGeExtents3d(const OdGePoint3d& mn, const OdGePoint3d& mx) : m_min(mn), m_max(mx) {}
  const OdGePoint3d& minPoint() const { return m_min; }
  const OdGePoint3d& maxPoint() const { return m_max; }
  void set(const OdGePoint3d& mn, const OdGePoint3d& mx) {
    m_min = mn;
    m_max = mx;
  }
  bool isValidExtents() const { return m_min.x <= m_max.x && m_min.y <= m_max.y && m_min.z <= m_max.z; }
  OdGeExtents3d& addPoint(const OdGePoint3d& p) {
    m_min.set(std::min(m_min.x, p.x), std::min(m_min.y, p.y), std::min(m_min.z, p.z));
    m_max.set(std::max(m_max.x, p.x), std::max(m_max.y, p.y), std::max(m_max.z, p.z));
    return *this;
  }
  OdGeExtents3d& addExt(const OdGeExtents3d& e) {
    if (e.isValidExtents()) {
      addPoint(e.m_min);
      addPoint(e.m_max);
    }
    return *this;
  }
  // The extents of the eight transformed corners.
  OdGeExtents3d& transformBy(const OdGeMatrix3d& m);
  bool contains(const OdGePoint3d& p) const {
    return p.x >= m_min.x && p.x <= m_max.x && p.y >= m_min.y && p.y <= m_max.y && p.z >= m_min.z && p.z <= m_max.z;
  }
  static const OdGeExtents3d kInvalid;

private:
  OdGePoint3d m_min{1e20, 1e20, 1e20};
  OdGePoint3d m_max{-1e20, -1e20, -1e20};
};

class OdGeExtents2d {
public:
  OdGeExtents2d() = default;
  OdGeExtents2d(const OdGePoint2d& mn, const OdGePoint2d& mx) : m_min(mn), m_max(mx) {}
  const OdGePoint2d& minPoint() const { return m_min; }
  const OdGePoint2d& maxPoint() const { return m_max; }
  bool isValidExtents() const { return m_min.x <= m_max.x && m_min.y <= m_max.y; }
  OdGeExtents2d& addPoint(const OdGePoint2d& p) {
    m_min.set(std::min(m_min.x, p.x), std::min(m_min.y, p.y));
    m_max.set(std::max(m_max.x, p.x), std::max(m_max.y, p.y));
    return *this;
  }

private:
  OdGePoint2d m_min{1e20, 1e20};
  OdGePoint2d m_max{-1e20, -1e20};
};
