#include "pipeline/OdaSystemServices.h"

namespace DwgImport {

namespace {

const STATIC_MODULE_DESC kStaticModules[] = {
    {L"RecomputeDimBlock", &odrxCreateModuleObject_For_OdRecomputeDimBlockModule},
    {nullptr, nullptr},
};

// The kit's class for a DWG object type number; the class's own desc() where the kit maps no class to it.
OdRxClass* ClassOf(OdUInt16 dwgType, OdRxClass* fallback) {
  OdRxClass* cls = oddbDwgClassMapDesc(dwgType);
  return cls ? cls : fallback;
}

} // namespace

OdaSystemServices& OdaSystemServices::Instance() {
  static OdStaticRxObject<OdaSystemServices> instance;
  return instance;
}

OdaSystemServices::OdaSystemServices() {
  odrxInitStaticModuleMap(kStaticModules);
  odInitialize(this);
  try {
    // The loader class may survive an earlier start-up that failed after creating it; that class is ours and is
    // taken over rather than registered a second time.
    OdRxClass* existing = odrxGetClass(OdString("EntityLoader"));
    if (!existing || existing != EntityLoader::desc()) {
      EntityLoader::rxInit();
      m_createdLoaderClass = true;
    }
    AttachLoaders();
  } catch (...) {
    DetachLoaders();
    if (m_createdLoaderClass) {
      try {
        EntityLoader::rxUninit();
      } catch (...) {}
    }
    odUninitialize();
    throw;
  }
}

OdaSystemServices::~OdaSystemServices() {
  DetachLoaders();
  odUninitialize();
  odCleanUpStaticData();
}

void OdaSystemServices::AttachLoaders() {
  OdRxClass* protocol = EntityLoader::desc();
  const std::pair<OdRxClass*, EntityLoader*> table[] = {
      {OdDbEntity::desc(), &m_genericLoader},
      {ClassOf(27, OdDbPoint::desc()), &m_pointLoader},
      {ClassOf(17, OdDbArc::desc()), &m_arcLoader},
      {ClassOf(18, OdDbCircle::desc()), &m_circleLoader},
      {ClassOf(35, OdDbEllipse::desc()), &m_ellipseLoader},
      {ClassOf(19, OdDbLine::desc()), &m_lineLoader},
      {ClassOf(47, OdDbMline::desc()), &m_mlineLoader},
      {ClassOf(77, OdDbPolyline::desc()), &m_polylineLoader},
      {ClassOf(15, OdDb2dPolyline::desc()), &m_polyline2dLoader},
      {ClassOf(16, OdDb3dPolyline::desc()), &m_polyline3dLoader},
      {ClassOf(36, OdDbSpline::desc()), &m_splineLoader},
      {ClassOf(31, OdDbSolid::desc()), &m_solidLoader},
      {ClassOf(32, OdDbTrace::desc()), &m_traceLoader},
      {ClassOf(45, OdDbLeader::desc()), &m_leaderLoader},
      {OdDbMLeader::desc(), &m_mleaderLoader},
      {ClassOf(21, OdDbRotatedDimension::desc()), &m_rotatedDimensionLoader},
      {ClassOf(22, OdDbAlignedDimension::desc()), &m_alignedDimensionLoader},
      {ClassOf(26, OdDbDiametricDimension::desc()), &m_diametricDimensionLoader},
      {ClassOf(20, OdDbOrdinateDimension::desc()), &m_ordinateDimensionLoader},
      {ClassOf(25, OdDbRadialDimension::desc()), &m_radialDimensionLoader},
      {OdDbArcDimension::desc(), &m_arcDimensionLoader},
      {ClassOf(24, OdDb2LineAngularDimension::desc()), &m_angular2LineDimensionLoader},
      {ClassOf(23, OdDb3PointAngularDimension::desc()), &m_angular3PointDimensionLoader},
      {ClassOf(78, OdDbHatch::desc()), &m_hatchLoader},
      {ClassOf(1, OdDbText::desc()), &m_textLoader},
      {ClassOf(44, OdDbMText::desc()), &m_mtextLoader},
      {ClassOf(7, OdDbBlockReference::desc()), &m_blockReferenceLoader},
      {ClassOf(8, OdDbMInsertBlock::desc()), &m_minsertLoader},
      {ClassOf(2, OdDbAttribute::desc()), &m_attributeLoader},
      {ClassOf(34, OdDbViewport::desc()), &m_viewportLoader},
      {ClassOf(3, OdDbAttributeDefinition::desc()), &m_attributeDefinitionLoader},
      {OdDbRasterImage::desc(), &m_rasterImageLoader},
      {OdDbHelix::desc(), &m_helixLoader},
      {ClassOf(37, OdDbRegion::desc()), &m_regionLoader},
      {ClassOf(28, OdDbFace::desc()), &m_faceLoader},
      {OdDbMPolygon::desc(), &m_mpolygonLoader},
  };
  for (const auto& [cls, loader] : table) {
    cls->addX(protocol, loader);
    m_attached.push_back(cls);
  }
}

void OdaSystemServices::DetachLoaders() noexcept {
  OdRxClass* protocol = EntityLoader::desc();
  if (!protocol) return;
  for (OdRxClass* cls : m_attached) cls->delX(protocol);
  m_attached.clear();
}

} // namespace DwgImport
