#pragma once
// The clipping boundary of a block reference (XCLIP): kept in the reference's extension dictionary, under
// ACAD_FILTER, entry SPATIAL. The boundary lies in a plane of its own; two matrices, stored when the boundary was
// drawn, take it into the block's coordinates, so that it moves, turns and scales with the reference afterwards.
// An inverted clip (what lies inside the boundary hidden) is stored as its complement: one polygon running round
// the block's extents and, through a slit, round the hidden area.

#include "DbObject.h"
#include "Ge/GeArrays.h"
#include "Ge/GeMatrix3d.h"

class OdDbBlockReference;

class OdDbSpatialFilter : public OdDbObject {
  ODRX_DECLARE_MEMBERS(OdDbSpatialFilter);

public:
  // Two points are opposite corners of a rectangle; more are the corners of a closed polygon.
  const OdGePoint2dArray& boundary() const { return m_boundary; }
  void setBoundary(const OdGePoint2dArray& points) { m_boundary = points; }
  // Whether the reference is clipped at all (XCLIP OFF keeps the boundary but draws the block whole).
  bool isEnabled() const { return m_enabled; }
  void setEnabled(bool enabled) { m_enabled = enabled; }
  // The reference's transform at the time of clipping, inverted: world to block coordinates.
  const OdGeMatrix3d& originalInverseBlockXform() const { return m_inverseBlock; }
  void setOriginalInverseBlockXform(const OdGeMatrix3d& m) { m_inverseBlock = m; }
  // World coordinates to the boundary's own.
  const OdGeMatrix3d& wcsToClipSpace() const { return m_wcsToClip; }
  void setWcsToClipSpace(const OdGeMatrix3d& m) { m_wcsToClip = m; }

  // For an inverted clip, the area it hides, in the boundary's plane (two points: a rectangle's corners), as CAD
  // keeps it beside the boundary in the filter's extension dictionary (ACAD_XREC_ROUNDTRIP); empty otherwise.
  OdGePoint2dArray invertedBoundary() const;
  // The area the reference shows, in block coordinates: the corners of the boundary in order (a rectangle's four)
  // or, for an inverted clip, one figure running round the boundary's extent and, through a slit, round the
  // area hidden. Empty when the boundary has fewer than two points or its matrices cannot be undone.
  OdGePoint3dArray cornersInBlock() const;

private:
  OdGePoint2dArray m_boundary;
  OdGeMatrix3d m_inverseBlock, m_wcsToClip;
  bool m_enabled = true;
};
using OdDbSpatialFilterPtr = OdSmartPtr<OdDbSpatialFilter>;

namespace OdDbIndexFilterManager {
// The spatial filter a block reference keeps in its extension dictionary; null when it has none.
OdDbSpatialFilterPtr getSpatialFilter(const OdDbBlockReference& reference);
} // namespace OdDbIndexFilterManager
