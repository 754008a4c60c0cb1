/*
 * Measures a dimension through its block's contents, moved to the block position and then put
 * through m_extraTransform, where transformBy accumulates matrices on the left.
 */
#include "DbDimension.h"

#include "DbDatabase.h"
#include "EntityGeometry.h"

using namespace DrawingKitDetail;

OdResult OdDbDimension::getGeomExtents(OdGeExtents3d& e) const {
  return blockContentsExtents(m_block, m_extraTransform * OdGeMatrix3d::translation(m_blockPosition.asVector()), e);
}

OdResult OdDbDimension::transformBy(const OdGeMatrix3d& m) {
  m_extraTransform = m * m_extraTransform;
  m_textPosition = m * m_textPosition;
  for (OdGePoint3d& p : m_points) p = m * p;
  return eOk;
}
