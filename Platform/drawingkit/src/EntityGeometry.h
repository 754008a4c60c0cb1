#pragma once
// Helpers shared by the entity classes' geometry: object coordinate systems and how a transform carries one.

#include "DbEntity.h"
#include "Ge/GeMatrix3d.h"
#include "Ge/GePlane.h"

namespace DrawingKitDetail {

inline OdGeMatrix3d ocsToWorld(const OdGeVector3d& normal) { return OdGeMatrix3d::planeToWorld(normal); }

inline OdGePoint3d ocsPointToWorld(const OdGeVector3d& normal, const OdGePoint3d& p) { return ocsToWorld(normal) * p; }

inline OdGePoint3d worldPointToOcs(const OdGeVector3d& normal, const OdGePoint3d& p) {
  return OdGeMatrix3d::worldToPlane(normal) * p;
}

// The plane of an OCS through `origin`: axes of the arbitrary-axis rule.
inline OdGePlane ocsPlane(const OdGePoint3d& origin, const OdGeVector3d& normal) {
  OdGeVector3d n = normal.normal();
  if (n.isZeroLength()) n = OdGeVector3d::kZAxis;
  OdGeVector3d x = odgeOcsXAxis(n);
  return OdGePlane(origin, x, n.crossProduct(x).normal());
}

// The normal after a transform, keeping the OCS orientation: (M x) cross (M y) of the old axes.
inline OdGeVector3d transformNormal(const OdGeMatrix3d& m, const OdGeVector3d& normal) {
  OdGePlane p = ocsPlane(OdGePoint3d::kOrigin, normal);
  OdGeVector3d n = (m * p.uAxis()).crossProduct(m * p.vAxis());
  return n.isZeroLength() ? normal : n.normal();
}

// How a transform scales lengths in a plane (the mean of the scaled in-plane axes).
inline double planeScale(const OdGeMatrix3d& m, const OdGeVector3d& normal) {
  OdGePlane p = ocsPlane(OdGePoint3d::kOrigin, normal);
  return 0.5 * ((m * p.uAxis()).length() + (m * p.vAxis()).length());
}

// Whether a transform keeps shapes in the plane of `normal` (no shear, equal scales).
inline bool isSimilarityInPlane(const OdGeMatrix3d& m, const OdGeVector3d& normal) {
  OdGePlane p = ocsPlane(OdGePoint3d::kOrigin, normal);
  OdGeVector3d u = m * p.uAxis(), v = m * p.vAxis();
  double lu = u.length(), lv = v.length();
  if (lu <= 1e-300 || lv <= 1e-300) return false;
  return std::fabs(lu - lv) <= 1e-9 * std::fmax(lu, lv) && std::fabs(u.dotProduct(v)) <= 1e-9 * lu * lv;
}

// The angle of a world direction in the OCS of `normal`.
inline double ocsAngle(const OdGeVector3d& normal, const OdGeVector3d& dir) {
  OdGeVector3d d = OdGeMatrix3d::worldToPlane(normal) * dir;
  return OdGeVector2d(d.x, d.y).angle();
}

// Bounds the nesting of blocks walked by explode and extents (a block may contain itself through others).
struct BlockDepthGuard {
  bool ok;
  BlockDepthGuard();
  ~BlockDepthGuard();
};

// Copies of a block's entities (attribute definitions left out) moved by `xform`; eNotApplicable when some
// entity could not follow the transform (it is left out), eInvalidInput when the block is missing or too deep.
OdResult explodeBlockContents(const OdDbObjectId& blockId, const OdGeMatrix3d& xform, OdRxObjectPtrArray& pieces);
OdResult blockContentsExtents(const OdDbObjectId& blockId, const OdGeMatrix3d& xform, OdGeExtents3d& extents);

} // namespace DrawingKitDetail
