#pragma once
// One visit per drawing-entity class that the import tells apart, plus a fallback for every other entity. An
// entity reaches its visit through its loader (EntityLoader), never through a switch on class names. Every visit
// does nothing by default, so a visitor overrides only the classes it handles. The order of the operations is
// part of the interface: the loaders call through it.

#include "DrawingKit.h"

namespace DwgImport {

class EntityVisitor {
public:
  // Asked before a walk of a record hands an entity on: false passes it over unvisited.
  virtual bool Admit(OdSmartPtr<OdDbEntity> const&) { return true; }
  virtual void OnVisit(OdSmartPtr<OdDbEntity> const&) {}
  virtual void OnVisit(OdSmartPtr<OdDbPoint> const&) {}
  virtual void OnVisit(OdSmartPtr<OdDbEllipse> const&) {}
  virtual void OnVisit(OdSmartPtr<OdDbCircle> const&) {}
  virtual void OnVisit(OdSmartPtr<OdDbArc> const&) {}
  virtual void OnVisit(OdSmartPtr<OdDbLine> const&) {}
  virtual void OnVisit(OdSmartPtr<OdDbMline> const&) {}
  virtual void OnVisit(OdSmartPtr<OdDbPolyline> const&) {}
  virtual void OnVisit(OdSmartPtr<OdDb2dPolyline> const&) {}
  virtual void OnVisit(OdSmartPtr<OdDb3dPolyline> const&) {}
  virtual void OnVisit(OdSmartPtr<OdDbSpline> const&) {}
  virtual void OnVisit(OdSmartPtr<OdDbSolid> const&) {}
  virtual void OnVisit(OdSmartPtr<OdDbTrace> const&) {}
  virtual void OnVisit(OdSmartPtr<OdDbHatch> const&) {}
  virtual void OnVisit(OdSmartPtr<OdDbLeader> const&) {}
  virtual void OnVisit(OdSmartPtr<OdDbMLeader> const&) {}
  virtual void OnVisit(OdSmartPtr<OdDbRotatedDimension> const&) {}
  virtual void OnVisit(OdSmartPtr<OdDbDiametricDimension> const&) {}
  virtual void OnVisit(OdSmartPtr<OdDbOrdinateDimension> const&) {}
  virtual void OnVisit(OdSmartPtr<OdDbRadialDimension> const&) {}
  virtual void OnVisit(OdSmartPtr<OdDbAlignedDimension> const&) {}
  virtual void OnVisit(OdSmartPtr<OdDb2LineAngularDimension> const&) {}
  virtual void OnVisit(OdSmartPtr<OdDb3PointAngularDimension> const&) {}
  virtual void OnVisit(OdSmartPtr<OdDbArcDimension> const&) {}
  virtual void OnVisit(OdSmartPtr<OdDbText> const&) {}
  virtual void OnVisit(OdSmartPtr<OdDbMText> const&) {}
  virtual void OnVisit(OdSmartPtr<OdDbBlockReference> const&) {}
  virtual void OnVisit(OdSmartPtr<OdDbMInsertBlock> const&) {}
  virtual void OnVisit(OdSmartPtr<OdDbAttribute> const&) {}
  virtual void OnVisit(OdSmartPtr<OdDbAttributeDefinition> const&) {}
  virtual void OnVisit(OdSmartPtr<OdDbViewport> const&) {}
  virtual void OnVisit(OdSmartPtr<OdDbRasterImage> const&) {}
  virtual void OnVisit(OdSmartPtr<OdDbHelix> const&) {}
  virtual void OnVisit(OdSmartPtr<OdDbRegion> const&) {}
  virtual void OnVisit(OdSmartPtr<OdDbFace> const&) {}
  virtual void OnVisit(OdSmartPtr<OdDbMPolygon> const&) {}
  virtual ~EntityVisitor() = default;
};

} // namespace DwgImport
