#pragma once
// Entities: the drawable objects of a block. Common properties are ids of layer and linetype, a colour, a line
// weight, a transparency, a linetype scale and a visibility. Coordinates accessors return world coordinates
// unless they say otherwise; readers store what the file gives and the entity converts (OCS data uses the
// arbitrary-axis rule of its normal).

#include "Cm/CmColor.h"
#include "DbObject.h"
#include "Ge/GeArrays.h"
#include "Ge/GeExtents3d.h"
#include "Ge/GePlane.h"

class OdDbEntity;
using OdDbEntityPtr = OdSmartPtr<OdDbEntity>;
using OdRxObjectPtrArray = OdArray<OdRxObjectPtr>;

class OdDbEntity : public OdDbObject {
  ODRX_DECLARE_MEMBERS(OdDbEntity);

public:
  OdDbObjectId blockId() const { return ownerId(); }
  OdDbObjectId layerId() const { return m_layer; }
  void setLayer(const OdDbObjectId& id) { m_layer = id; }
  // The layer's name; empty when the layer cannot be opened.
  OdString layer() const;
  OdDbObjectId linetypeId() const { return m_linetype; }
  void setLinetype(const OdDbObjectId& id) { m_linetype = id; }
  OdString linetype() const;
  OdCmEntityColor entityColor() const { return m_color; }
  OdCmColor color() const { return OdCmColor(m_color); }
  OdInt16 colorIndex() const { return m_color.colorIndex(); }
  void setColor(const OdCmEntityColor& c) { m_color = c; }
  void setColor(const OdCmColor& c) { m_color = c.entityColor(); }
  void setColorIndex(OdInt16 i) { m_color.setColorIndex(i); }
  OdDb::LineWeight lineWeight() const { return m_lineWeight; }
  void setLineWeight(OdDb::LineWeight w) { m_lineWeight = w; }
  OdCmTransparency transparency() const { return m_transparency; }
  void setTransparency(const OdCmTransparency& t) { m_transparency = t; }
  double linetypeScale() const { return m_linetypeScale; }
  void setLinetypeScale(double s) { m_linetypeScale = s; }
  OdDb::Visibility visibility() const { return m_visibility; }
  void setVisibility(OdDb::Visibility v) { m_visibility = v; }
  OdDbObjectId materialId() const { return m_material; }
  void setMaterial(const OdDbObjectId& id) { m_material = id; }
  OdDbObjectId plotStyleNameId() const { return m_plotStyle; }
  void setPlotStyleName(const OdDbObjectId& id) { m_plotStyle = id; }

  // The plane the entity lies in (origin and axes as the entity defines them) and whether it is planar.
  virtual OdResult getPlane(OdGePlane& plane, OdDb::Planarity& planarity) const;
  bool isPlanar() const;
  virtual OdResult getGeomExtents(OdGeExtents3d& extents) const;
  // Simpler entities that together draw this one, in world coordinates, appended to `pieces` as new entities that
  // are not in the database. eNotApplicable when the entity is not made of simpler ones.
  virtual OdResult explodeGeometry(OdRxObjectPtrArray& pieces) const;
  OdResult explode(OdRxObjectPtrArray& pieces) const { return explodeGeometry(pieces); }
  // Moves the entity by an affine transform (points, vectors, normals and sizes); eNotApplicable for classes that
  // cannot follow the transform.
  virtual OdResult transformBy(const OdGeMatrix3d& xform);
  // A copy of this entity that is not in any database.
  OdDbEntityPtr cloneEntity() const;

  // Copies the common properties (layer, linetype, colour, weight, transparency, scale, visibility).
  void setPropertiesFrom(const OdDbEntity* other);

private:
  OdDbObjectId m_layer, m_linetype, m_material, m_plotStyle;
  OdCmEntityColor m_color;
  OdCmTransparency m_transparency;
  double m_linetypeScale = 1.0;
  OdDb::LineWeight m_lineWeight = OdDb::kLnWtByLayer;
  OdDb::Visibility m_visibility = OdDb::kVisible;
};

// An entity with a normal and a thickness (2-D entities extruded along the normal).
class OdDbCurve : public OdDbEntity {
  ODRX_DECLARE_MEMBERS(OdDbCurve);

public:
  virtual bool isClosed() const { return false; }
  virtual bool isPeriodic() const { return false; }
  virtual OdResult getStartPoint(OdGePoint3d& p) const {
    (void)p;
    return eNotImplementedYet;
  }
  virtual OdResult getEndPoint(OdGePoint3d& p) const {
    (void)p;
    return eNotImplementedYet;
  }
};
using OdDbCurvePtr = OdSmartPtr<OdDbCurve>;
