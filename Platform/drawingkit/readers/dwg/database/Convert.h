#pragma once
// Conversions from the format layer's values to the kit's.

#include "../BitReader.h"
#include "DrawingKit.h"

namespace Dwg {

inline OdGePoint3d ToPoint(const Point3& p) { return OdGePoint3d(p.x, p.y, p.z); }
inline OdGePoint2d ToPoint(const Point2& p) { return OdGePoint2d(p.x, p.y); }
inline OdGeVector3d ToVector(const Point3& p) { return OdGeVector3d(p.x, p.y, p.z); }
inline OdString ToString(const std::string& utf8) { return OdString(utf8); }
// An extrusion direction; the Z axis when it has no length.
inline OdGeVector3d Normal(const Point3& p) {
  OdGeVector3d n = ToVector(p);
  return n.length() > 0 ? n.normal() : OdGeVector3d::kZAxis;
}

// A point stored in the object coordinate system of normal, in world coordinates.
inline OdGePoint3d OcsToWorld(const OdGePoint3d& p, const OdGeVector3d& normal) {
  if (normal == OdGeVector3d::kZAxis) return p;
  OdGePoint3d w = p;
  return w.transformBy(OdGeMatrix3d::planeToWorld(normal));
}

// Counts read from a file are bounded by a sane maximum and by what the stream can still hold, before anything is
// allocated for them.
inline constexpr std::int64_t kMaxItems = 1'000'000;
inline bool CountOk(BitReader& d, std::int64_t n, std::uint64_t minBits, std::int64_t max = kMaxItems) {
  if (n < 0 || n > max) {
    d.Fail();
    return false;
  }
  return d.CanHold(std::uint64_t(n), minBits);
}

// The lighting of a view, R2007 on (default lighting on and its type, brightness, contrast, ambient colour): not
// drawn.
inline void SkipViewLighting(BitReader& d) {
  d.B();
  d.RC();
  d.BD();
  d.BD();
  d.CMC();
}

inline OdDb::LineWeight ToLineWeight(int dxfValue) { return static_cast<OdDb::LineWeight>(dxfValue); }

} // namespace Dwg
