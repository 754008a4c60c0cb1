#pragma once
// Dimensions. A dimension keeps the anonymous block that draws it (made by the program that wrote the file);
// explodeGeometry gives that block's entities placed in world coordinates. Some programs write dimensions without
// a block: those are drawn from their definition points and dimension style.

#include "DbEntity.h"

class OdDbDimension : public OdDbEntity {
  ODRX_DECLARE_MEMBERS(OdDbDimension);

public:
  OdDbObjectId dimBlockId() const { return m_block; }
  void setDimBlockId(const OdDbObjectId& id) { m_block = id; }
  OdGePoint3d dimBlockPosition() const { return m_blockPosition; }
  void setDimBlockPosition(const OdGePoint3d& p) { m_blockPosition = p; }
  OdDbObjectId dimensionStyle() const { return m_style; }
  void setDimensionStyle(const OdDbObjectId& id) { m_style = id; }
  OdGePoint3d textPosition() const { return m_textPosition; }
  void setTextPosition(const OdGePoint3d& p) { m_textPosition = p; }
  const OdString& dimensionText() const { return m_text; }
  void setDimensionText(const OdString& t) { m_text = t; }
  double textRotation() const { return m_textRotation; }
  void setTextRotation(double r) { m_textRotation = r; }
  double measurement() const { return m_measurement; }
  void setMeasurement(double m) { m_measurement = m; }
  OdGeVector3d normal() const { return m_normal; }
  void setNormal(const OdGeVector3d& n) { m_normal = n; }
  // Dimension type as stored (group code 70).
  int dimTypeFlags() const { return m_flags; }
  void setDimTypeFlags(int f) { m_flags = f; }
  double horizontalRotation() const { return m_horizontalRotation; }
  void setHorizontalRotation(double r) { m_horizontalRotation = r; }
  // Definition points by role; which ones a class uses is the class's business (codes 10, 13, 14, 15, 16).
  OdGePoint3d defPoint(int i) const { return (i >= 0 && i < 5) ? m_points[i] : OdGePoint3d(); }
  void setDefPoint(int i, const OdGePoint3d& p) {
    if (i >= 0 && i < 5) m_points[i] = p;
  }
  double oblique() const { return m_oblique; }
  void setOblique(double o) { m_oblique = o; }
  double rotationAngle() const { return m_rotation; }
  void setRotationAngle(double r) { m_rotation = r; }
  OdResult getGeomExtents(OdGeExtents3d& e) const override;
  // The block's entities; a dimension without a block (or with an empty one) is drawn from its definition points
  // and dimension style instead.
  OdResult explodeGeometry(OdRxObjectPtrArray& pieces) const override;
  // What the dimension draws without its block: extension and dimension lines, arrowheads and the measurement
  // text, from the definition points and the dimension style (the overrides in its extended data first).
  OdResult drawFromDefinition(OdRxObjectPtrArray& pieces) const;
  // A copy moved by transformBy keeps the shared block and applies the transform when exploded.
  OdResult transformBy(const OdGeMatrix3d& xform) override;

private:
  OdGeMatrix3d m_extraTransform;
  OdDbObjectId m_block, m_style;
  OdGePoint3d m_blockPosition, m_textPosition;
  OdGePoint3d m_points[5];
  OdGeVector3d m_normal = OdGeVector3d::kZAxis;
  OdString m_text;
  double m_textRotation = 0.0, m_measurement = -1.0, m_horizontalRotation = 0.0, m_oblique = 0.0, m_rotation = 0.0;
  int m_flags = 0;
};
using OdDbDimensionPtr = OdSmartPtr<OdDbDimension>;

#define OD_DECLARE_DIMENSION(Name)    \
  class Name : public OdDbDimension { \
    ODRX_DECLARE_MEMBERS(Name);       \
  };                                  \
  using Name##Ptr = OdSmartPtr<Name>;

OD_DECLARE_DIMENSION(OdDbRotatedDimension)
OD_DECLARE_DIMENSION(OdDbAlignedDimension)
OD_DECLARE_DIMENSION(OdDb3PointAngularDimension)
OD_DECLARE_DIMENSION(OdDb2LineAngularDimension)
OD_DECLARE_DIMENSION(OdDbRadialDimension)
OD_DECLARE_DIMENSION(OdDbDiametricDimension)
OD_DECLARE_DIMENSION(OdDbOrdinateDimension)
OD_DECLARE_DIMENSION(OdDbArcDimension)
#undef OD_DECLARE_DIMENSION

// A jogged radius is a radial dimension drawn with a jog: everything that takes radial dimensions takes it.
class OdDbRadialDimensionLarge : public OdDbRadialDimension {
  ODRX_DECLARE_MEMBERS(OdDbRadialDimensionLarge);
};
using OdDbRadialDimensionLargePtr = OdSmartPtr<OdDbRadialDimensionLarge>;
