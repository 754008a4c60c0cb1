/*
 * Holds where and how a block definition is placed, and derives from that the matrix taking block
 * coordinates to the owner's. Setters store what they are given without checking or recomputing
 * anything; the matrix is worked out on request. The grid insert and the table add their own data
 * and declare no geometry methods, so extents, explosion and transformation come from the base
 * class.
 */
#pragma once
// Block references (INSERT), multiple inserts (an INSERT with rows and columns) and tables, which are block
// references to their anonymous block.

#include "DbEntity.h"

class OdDbBlockReference : public OdDbEntity {
  ODRX_DECLARE_MEMBERS(OdDbBlockReference);

public:
  OdDbObjectId blockTableRecord() const { return m_block; }
  void setBlockTableRecord(const OdDbObjectId& id) { m_block = id; }
  // World coordinates.
  OdGePoint3d position() const { return m_position; }
  void setPosition(const OdGePoint3d& p) { m_position = p; }
  OdGeScale3d scaleFactors() const { return m_scale; }
  void setScaleFactors(const OdGeScale3d& s) { m_scale = s; }
  double rotation() const { return m_rotation; }
  void setRotation(double r) { m_rotation = r; }
  OdGeVector3d normal() const { return m_normal; }
  void setNormal(const OdGeVector3d& n) { m_normal = n; }
  // Block definition coordinates to the owner's: translation(position) x planeToWorld(normal) x rotation x
  // scaling x translation(-block origin).
  OdGeMatrix3d blockTransform() const;
  OdDbObjectIteratorPtr attributeIterator() const;
  // A null id (an object the database refused) is not kept.
  void appendAttributeId(const OdDbObjectId& id) {
    if (!id.isNull()) m_attributes.append(id);
  }
  const OdDbObjectIdArray& attributeIds() const { return m_attributes; }
  OdDbObjectId seqendId() const { return m_seqend; }
  void setSeqendId(const OdDbObjectId& id) { m_seqend = id; }
  OdResult getGeomExtents(OdGeExtents3d& e) const override;
  OdResult explodeGeometry(OdRxObjectPtrArray& pieces) const override;
  OdResult transformBy(const OdGeMatrix3d& xform) override;

private:
  OdDbObjectId m_block, m_seqend;
  // With a Z normal and no rotation, block origin (1, 0, 0), scale 2 and position (10, 0, 0) send
  // block point (3, 0, 0) to (14, 0, 0): the origin comes off before scaling, giving 2 x 2 + 10.
  OdGePoint3d m_position;
  OdGeScale3d m_scale;
  OdGeVector3d m_normal = OdGeVector3d::kZAxis;
  double m_rotation = 0.0;
  OdDbObjectIdArray m_attributes;
};
using OdDbBlockReferencePtr = OdSmartPtr<OdDbBlockReference>;

class OdDbMInsertBlock : public OdDbBlockReference {
  ODRX_DECLARE_MEMBERS(OdDbMInsertBlock);

public:
  OdUInt16 rows() const { return m_rows; }
  OdUInt16 columns() const { return m_columns; }
  double rowSpacing() const { return m_rowSpacing; }
  double columnSpacing() const { return m_columnSpacing; }
  // Counts are 16-bit and unclamped: 0 is stored as 0, and a wider value wraps, 65537 becoming 1.
  void setRows(OdUInt16 r) { m_rows = r; }
  void setColumns(OdUInt16 c) { m_columns = c; }
  void setRowSpacing(double s) { m_rowSpacing = s; }
  void setColumnSpacing(double s) { m_columnSpacing = s; }

private:
  OdUInt16 m_rows = 1, m_columns = 1;
  double m_rowSpacing = 0.0, m_columnSpacing = 0.0;
};
using OdDbMInsertBlockPtr = OdSmartPtr<OdDbMInsertBlock>;

class OdDbTable : public OdDbBlockReference {
  ODRX_DECLARE_MEMBERS(OdDbTable);

public:
  OdUInt32 numRows() const { return m_rows; }
  OdUInt32 numColumns() const { return m_columns; }
  // Records the counts only; the anonymous block behind the table is not touched.
  void setSize(OdUInt32 rows, OdUInt32 columns) {
    m_rows = rows;
    m_columns = columns;
  }
  OdDbObjectId tableStyle() const { return m_style; }
  void setTableStyle(const OdDbObjectId& id) { m_style = id; }
  OdGeVector3d direction() const { return m_direction; }
  // Kept apart from the inherited rotation: setting either leaves the other unchanged, and the
  // vector is stored at the length given.
  void setDirection(const OdGeVector3d& d) { m_direction = d; }

private:
  OdUInt32 m_rows = 0, m_columns = 0;
  OdDbObjectId m_style;
  OdGeVector3d m_direction = OdGeVector3d::kXAxis;
};
