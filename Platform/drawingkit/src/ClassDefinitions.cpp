// The run-time classes of the kit: names as drawings carry them (subclass markers), parents as the class tree of
// the kit, DXF names of the entities and objects.

#include "DrawingKit.h"

// Gives the kit its run-time type information: a descriptor for each class with its parent, its
// drawing-level name and, for many, a DXF name. Drawing data reaches these descriptors in two
// ways. A lookup by name needs the classes registered, and odDbRegisterBuiltinClasses does that
// once per process by calling desc() on its list of classes. A lookup by DWG type number goes
// through odDbDwgTypeClass, which calls desc() itself and returns null for numbers it does not
// map. The database class differs from the rest in being defined with its own creation function,
// and its clone() throws.
ODRX_DEFINE_MEMBERS(OdResBuf, OdRxObject, "OdResBuf", "")
ODRX_DEFINE_MEMBERS(OdHatchPatternManager, OdRxObject, "OdHatchPatternManager", "")

ODRX_DEFINE_RTTI_MEMBERS(OdDbDatabase, OdRxObject, "AcDbDatabase", "",
                         []() -> OdRxObjectPtr { return OdRxObjectPtr(OdDbDatabase::createObject()); })
OdRxObjectPtr OdDbDatabase::clone() const { throw OdError(eNotApplicable); }
// The creation function in the class definition above goes through here, so a database made from
// its run-time class and one made directly are built the same way. The returned smart pointer
// holds the reference to the new database, so a caller who drops it without storing it gives the
// database up at once.
OdSmartPtr<OdDbDatabase> OdDbDatabase::createObject() {
  // kOdRxObjAttach makes the smart pointer take over the reference the new object already has,
  // instead of adding one. Wrapping the raw pointer in the adding way would leave the count one
  // too high, and the database would never be freed.
  return OdSmartPtr<OdDbDatabase>(new OdDbDatabase(), kOdRxObjAttach);
}

// Root of the classes that live in a database; tables, records, objects and entities all derive
// from it. An empty last argument means the class has no DXF name of its own, as here and for
// bases such as OdDbCurve. A DXF name need not pick out one class: "DIMENSION" is given to eight
// classes, "VERTEX" to five, "POLYLINE" to four and "INSERT" to two, so a reader has to look at
// the subclass name as well. The parent argument matters too: a kind check against OdDbSpline also
// accepts OdDbHelix, and one against OdDbBlockReference accepts OdDbTable.
ODRX_DEFINE_MEMBERS(OdDbObject, OdRxObject, "AcDbObject", "")

// Symbol tables and records.
ODRX_DEFINE_MEMBERS(OdDbSymbolTable, OdDbObject, "AcDbSymbolTable", "")
ODRX_DEFINE_MEMBERS(OdDbBlockTable, OdDbSymbolTable, "AcDbBlockTable", "")
ODRX_DEFINE_MEMBERS(OdDbLayerTable, OdDbSymbolTable, "AcDbLayerTable", "")
ODRX_DEFINE_MEMBERS(OdDbLinetypeTable, OdDbSymbolTable, "AcDbLinetypeTable", "")
ODRX_DEFINE_MEMBERS(OdDbTextStyleTable, OdDbSymbolTable, "AcDbTextStyleTable", "")
ODRX_DEFINE_MEMBERS(OdDbViewTable, OdDbSymbolTable, "AcDbViewTable", "")
ODRX_DEFINE_MEMBERS(OdDbViewportTable, OdDbSymbolTable, "AcDbViewportTable", "")
ODRX_DEFINE_MEMBERS(OdDbDimStyleTable, OdDbSymbolTable, "AcDbDimStyleTable", "")
ODRX_DEFINE_MEMBERS(OdDbRegAppTable, OdDbSymbolTable, "AcDbRegAppTable", "")
ODRX_DEFINE_MEMBERS(OdDbUCSTable, OdDbSymbolTable, "AcDbUCSTable", "")
ODRX_DEFINE_MEMBERS(OdDbSymbolTableRecord, OdDbObject, "AcDbSymbolTableRecord", "")
ODRX_DEFINE_MEMBERS(OdDbBlockTableRecord, OdDbSymbolTableRecord, "AcDbBlockTableRecord", "BLOCK_RECORD")
ODRX_DEFINE_MEMBERS(OdDbLayerTableRecord, OdDbSymbolTableRecord, "AcDbLayerTableRecord", "LAYER")
ODRX_DEFINE_MEMBERS(OdDbLinetypeTableRecord, OdDbSymbolTableRecord, "AcDbLinetypeTableRecord", "LTYPE")
ODRX_DEFINE_MEMBERS(OdDbTextStyleTableRecord, OdDbSymbolTableRecord, "AcDbTextStyleTableRecord", "STYLE")
ODRX_DEFINE_MEMBERS(OdDbAbstractViewTableRecord, OdDbSymbolTableRecord, "AcDbAbstractViewTableRecord", "")
ODRX_DEFINE_MEMBERS(OdDbViewTableRecord, OdDbAbstractViewTableRecord, "AcDbViewTableRecord", "VIEW")
ODRX_DEFINE_MEMBERS(OdDbViewportTableRecord, OdDbAbstractViewTableRecord, "AcDbViewportTableRecord", "VPORT")
ODRX_DEFINE_MEMBERS(OdDbDimStyleTableRecord, OdDbSymbolTableRecord, "AcDbDimStyleTableRecord", "DIMSTYLE")
ODRX_DEFINE_MEMBERS(OdDbRegAppTableRecord, OdDbSymbolTableRecord, "AcDbRegAppTableRecord", "APPID")
ODRX_DEFINE_MEMBERS(OdDbUCSTableRecord, OdDbSymbolTableRecord, "AcDbUCSTableRecord", "UCS")

// Objects.
ODRX_DEFINE_MEMBERS(OdDbDictionary, OdDbObject, "AcDbDictionary", "DICTIONARY")
ODRX_DEFINE_MEMBERS(OdDbDictionaryWithDefault, OdDbDictionary, "AcDbDictionaryWithDefault", "ACDBDICTIONARYWDFLT")
ODRX_DEFINE_MEMBERS(OdDbXrecord, OdDbObject, "AcDbXrecord", "XRECORD")
ODRX_DEFINE_MEMBERS(OdDbProxyObject, OdDbObject, "AcDbProxyObject", "ACAD_PROXY_OBJECT")
ODRX_DEFINE_MEMBERS(OdDbPlotSettings, OdDbObject, "AcDbPlotSettings", "PLOTSETTINGS")
ODRX_DEFINE_MEMBERS(OdDbLayout, OdDbPlotSettings, "AcDbLayout", "LAYOUT")
ODRX_DEFINE_MEMBERS(OdDbSortentsTable, OdDbObject, "AcDbSortentsTable", "SORTENTSTABLE")
ODRX_DEFINE_MEMBERS(OdDbRasterImageDef, OdDbObject, "AcDbRasterImageDef", "IMAGEDEF")
ODRX_DEFINE_MEMBERS(OdDbRasterImageDefReactor, OdDbObject, "AcDbRasterImageDefReactor", "IMAGEDEF_REACTOR")
ODRX_DEFINE_MEMBERS(OdDbRasterVariables, OdDbObject, "AcDbRasterVariables", "RASTERVARIABLES")
ODRX_DEFINE_MEMBERS(OdDbMlineStyle, OdDbObject, "AcDbMlineStyle", "MLINESTYLE")
ODRX_DEFINE_MEMBERS(OdDbGroup, OdDbObject, "AcDbGroup", "GROUP")
ODRX_DEFINE_MEMBERS(OdDbSpatialFilter, OdDbObject, "AcDbSpatialFilter", "SPATIAL_FILTER")

// Entities.
ODRX_DEFINE_MEMBERS(OdDbEntity, OdDbObject, "AcDbEntity", "")
ODRX_DEFINE_MEMBERS(OdDbCurve, OdDbEntity, "AcDbCurve", "")
ODRX_DEFINE_MEMBERS(OdDbLine, OdDbCurve, "AcDbLine", "LINE")
ODRX_DEFINE_MEMBERS(OdDbCircle, OdDbCurve, "AcDbCircle", "CIRCLE")
ODRX_DEFINE_MEMBERS(OdDbArc, OdDbCurve, "AcDbArc", "ARC")
ODRX_DEFINE_MEMBERS(OdDbEllipse, OdDbCurve, "AcDbEllipse", "ELLIPSE")
ODRX_DEFINE_MEMBERS(OdDbPolyline, OdDbCurve, "AcDbPolyline", "LWPOLYLINE")
ODRX_DEFINE_MEMBERS(OdDbVertex, OdDbEntity, "AcDbVertex", "")
ODRX_DEFINE_MEMBERS(OdDb2dVertex, OdDbVertex, "AcDb2dVertex", "VERTEX")
ODRX_DEFINE_MEMBERS(OdDb3dPolylineVertex, OdDbVertex, "AcDb3dPolylineVertex", "VERTEX")
ODRX_DEFINE_MEMBERS(OdDbPolygonMeshVertex, OdDb3dPolylineVertex, "AcDbPolygonMeshVertex", "VERTEX")
ODRX_DEFINE_MEMBERS(OdDbPolyFaceMeshVertex, OdDb3dPolylineVertex, "AcDbPolyFaceMeshVertex", "VERTEX")
ODRX_DEFINE_MEMBERS(OdDbFaceRecord, OdDbVertex, "AcDbFaceRecord", "VERTEX")
ODRX_DEFINE_MEMBERS(OdDbSequenceEnd, OdDbEntity, "AcDbSequenceEnd", "SEQEND")
ODRX_DEFINE_MEMBERS(OdDbPolylineBase, OdDbCurve, "AcDbPolylineBase", "")
ODRX_DEFINE_MEMBERS(OdDb2dPolyline, OdDbPolylineBase, "AcDb2dPolyline", "POLYLINE")
ODRX_DEFINE_MEMBERS(OdDb3dPolyline, OdDbPolylineBase, "AcDb3dPolyline", "POLYLINE")
ODRX_DEFINE_MEMBERS(OdDbPolygonMesh, OdDbPolylineBase, "AcDbPolygonMesh", "POLYLINE")
ODRX_DEFINE_MEMBERS(OdDbPolyFaceMesh, OdDbPolylineBase, "AcDbPolyFaceMesh", "POLYLINE")
ODRX_DEFINE_MEMBERS(OdDbSpline, OdDbCurve, "AcDbSpline", "SPLINE")
ODRX_DEFINE_MEMBERS(OdDbHelix, OdDbSpline, "AcDbHelix", "HELIX")
ODRX_DEFINE_MEMBERS(OdDbRay, OdDbCurve, "AcDbRay", "RAY")
ODRX_DEFINE_MEMBERS(OdDbXline, OdDbCurve, "AcDbXline", "XLINE")
ODRX_DEFINE_MEMBERS(OdDbLeader, OdDbCurve, "AcDbLeader", "LEADER")
ODRX_DEFINE_MEMBERS(OdDbText, OdDbEntity, "AcDbText", "TEXT")
ODRX_DEFINE_MEMBERS(OdDbAttribute, OdDbText, "AcDbAttribute", "ATTRIB")
ODRX_DEFINE_MEMBERS(OdDbAttributeDefinition, OdDbText, "AcDbAttributeDefinition", "ATTDEF")
ODRX_DEFINE_MEMBERS(OdDbMText, OdDbEntity, "AcDbMText", "MTEXT")
ODRX_DEFINE_MEMBERS(OdDbBlockReference, OdDbEntity, "AcDbBlockReference", "INSERT")
ODRX_DEFINE_MEMBERS(OdDbMInsertBlock, OdDbBlockReference, "AcDbMInsertBlock", "INSERT")
ODRX_DEFINE_MEMBERS(OdDbTable, OdDbBlockReference, "AcDbTable", "ACAD_TABLE")
ODRX_DEFINE_MEMBERS(OdDbDimension, OdDbEntity, "AcDbDimension", "DIMENSION")
ODRX_DEFINE_MEMBERS(OdDbRotatedDimension, OdDbDimension, "AcDbRotatedDimension", "DIMENSION")
ODRX_DEFINE_MEMBERS(OdDbAlignedDimension, OdDbDimension, "AcDbAlignedDimension", "DIMENSION")
ODRX_DEFINE_MEMBERS(OdDb3PointAngularDimension, OdDbDimension, "AcDb3PointAngularDimension", "DIMENSION")
ODRX_DEFINE_MEMBERS(OdDb2LineAngularDimension, OdDbDimension, "AcDb2LineAngularDimension", "DIMENSION")
ODRX_DEFINE_MEMBERS(OdDbRadialDimension, OdDbDimension, "AcDbRadialDimension", "DIMENSION")
ODRX_DEFINE_MEMBERS(OdDbDiametricDimension, OdDbDimension, "AcDbDiametricDimension", "DIMENSION")
ODRX_DEFINE_MEMBERS(OdDbOrdinateDimension, OdDbDimension, "AcDbOrdinateDimension", "DIMENSION")
ODRX_DEFINE_MEMBERS(OdDbArcDimension, OdDbDimension, "AcDbArcDimension", "ARC_DIMENSION")
ODRX_DEFINE_MEMBERS(OdDbRadialDimensionLarge, OdDbRadialDimension, "AcDbRadialDimensionLarge", "LARGE_RADIAL_DIMENSION")
ODRX_DEFINE_MEMBERS(OdDbHatch, OdDbEntity, "AcDbHatch", "HATCH")
ODRX_DEFINE_MEMBERS(OdDbMPolygon, OdDbEntity, "AcDbMPolygon", "MPOLYGON")
ODRX_DEFINE_MEMBERS(OdDbPoint, OdDbEntity, "AcDbPoint", "POINT")
ODRX_DEFINE_MEMBERS(OdDbQuadEntity, OdDbEntity, "AcDbQuadEntity", "")
ODRX_DEFINE_MEMBERS(OdDbSolid, OdDbQuadEntity, "AcDbSolid", "SOLID")
ODRX_DEFINE_MEMBERS(OdDbTrace, OdDbQuadEntity, "AcDbTrace", "TRACE")
ODRX_DEFINE_MEMBERS(OdDbFace, OdDbEntity, "AcDbFace", "3DFACE")
ODRX_DEFINE_MEMBERS(OdDbShape, OdDbEntity, "AcDbShape", "SHAPE")
ODRX_DEFINE_MEMBERS(OdDbViewport, OdDbEntity, "AcDbViewport", "VIEWPORT")
ODRX_DEFINE_MEMBERS(OdDbRasterImage, OdDbEntity, "AcDbRasterImage", "IMAGE")
ODRX_DEFINE_MEMBERS(OdDbWipeout, OdDbRasterImage, "AcDbWipeout", "WIPEOUT")
ODRX_DEFINE_MEMBERS(OdDbMline, OdDbEntity, "AcDbMline", "MLINE")
ODRX_DEFINE_MEMBERS(OdDbMLeader, OdDbEntity, "AcDbMLeader", "MULTILEADER")
ODRX_DEFINE_MEMBERS(OdDbModelerGeometry, OdDbEntity, "AcDbModelerGeometry", "")
ODRX_DEFINE_MEMBERS(OdDbRegion, OdDbModelerGeometry, "AcDbRegion", "REGION")
ODRX_DEFINE_MEMBERS(OdDb3dSolid, OdDbModelerGeometry, "AcDb3dSolid", "3DSOLID")
ODRX_DEFINE_MEMBERS(OdDbBody, OdDbModelerGeometry, "AcDbBody", "BODY")
ODRX_DEFINE_MEMBERS(OdDbSurface, OdDbModelerGeometry, "AcDbSurface", "SURFACE")
ODRX_DEFINE_MEMBERS(OdDbProxyEntity, OdDbEntity, "AcDbProxyEntity", "ACAD_PROXY_ENTITY")
ODRX_DEFINE_MEMBERS(OdDbFcf, OdDbEntity, "AcDbFcf", "TOLERANCE")
ODRX_DEFINE_MEMBERS(OdDbOleFrame, OdDbEntity, "AcDbOleFrame", "OLEFRAME")
ODRX_DEFINE_MEMBERS(OdDbOle2Frame, OdDbOleFrame, "AcDbOle2Frame", "OLE2FRAME")

void odDbRegisterBuiltinClasses() {
  // Touching desc() registers a class; once done, every class is found by name.
  static const bool done = [] {
    // An array of plain pointers to the static desc() functions, its length taken from the
    // initialiser. Nothing ties it to the definitions above, so a new class has to be added in
    // both places; otherwise it stays unknown by name until some other code happens to call its
    // desc(). Bases stand before the classes derived from them, for example OdDbText before
    // OdDbAttribute, and new entries should keep that order.
    OdRxClass* (*const all[])() = {&OdRxObject::desc,
                                   &OdRxClass::desc,
                                   &OdResBuf::desc,
                                   &OdHatchPatternManager::desc,
                                   &OdDbDatabase::desc,
                                   &OdDbObject::desc,
                                   &OdDbSymbolTable::desc,
                                   &OdDbBlockTable::desc,
                                   &OdDbLayerTable::desc,
                                   &OdDbLinetypeTable::desc,
                                   &OdDbTextStyleTable::desc,
                                   &OdDbViewTable::desc,
                                   &OdDbViewportTable::desc,
                                   &OdDbDimStyleTable::desc,
                                   &OdDbRegAppTable::desc,
                                   &OdDbUCSTable::desc,
                                   &OdDbSymbolTableRecord::desc,
                                   &OdDbBlockTableRecord::desc,
                                   &OdDbLayerTableRecord::desc,
                                   &OdDbLinetypeTableRecord::desc,
                                   &OdDbTextStyleTableRecord::desc,
                                   &OdDbAbstractViewTableRecord::desc,
                                   &OdDbViewTableRecord::desc,
                                   &OdDbViewportTableRecord::desc,
                                   &OdDbDimStyleTableRecord::desc,
                                   &OdDbRegAppTableRecord::desc,
                                   &OdDbUCSTableRecord::desc,
                                   &OdDbDictionary::desc,
                                   &OdDbDictionaryWithDefault::desc,
                                   &OdDbXrecord::desc,
                                   &OdDbProxyObject::desc,
                                   &OdDbPlotSettings::desc,
                                   &OdDbLayout::desc,
                                   &OdDbSortentsTable::desc,
                                   &OdDbRasterImageDef::desc,
                                   &OdDbRasterImageDefReactor::desc,
                                   &OdDbRasterVariables::desc,
                                   &OdDbMlineStyle::desc,
                                   &OdDbGroup::desc,
                                   &OdDbSpatialFilter::desc,
                                   &OdDbEntity::desc,
                                   &OdDbCurve::desc,
                                   &OdDbLine::desc,
                                   &OdDbCircle::desc,
                                   &OdDbArc::desc,
                                   &OdDbEllipse::desc,
                                   &OdDbPolyline::desc,
                                   &OdDbVertex::desc,
                                   &OdDb2dVertex::desc,
                                   &OdDb3dPolylineVertex::desc,
                                   &OdDbPolygonMeshVertex::desc,
                                   &OdDbPolyFaceMeshVertex::desc,
                                   &OdDbFaceRecord::desc,
                                   &OdDbSequenceEnd::desc,
                                   &OdDbPolylineBase::desc,
                                   &OdDb2dPolyline::desc,
                                   &OdDb3dPolyline::desc,
                                   &OdDbPolygonMesh::desc,
                                   &OdDbPolyFaceMesh::desc,
                                   &OdDbSpline::desc,
                                   &OdDbHelix::desc,
                                   &OdDbRay::desc,
                                   &OdDbXline::desc,
                                   &OdDbLeader::desc,
                                   &OdDbText::desc,
                                   &OdDbAttribute::desc,
                                   &OdDbAttributeDefinition::desc,
                                   &OdDbMText::desc,
                                   &OdDbBlockReference::desc,
                                   &OdDbMInsertBlock::desc,
                                   &OdDbTable::desc,
                                   &OdDbDimension::desc,
                                   &OdDbRotatedDimension::desc,
                                   &OdDbAlignedDimension::desc,
                                   &OdDb3PointAngularDimension::desc,
                                   &OdDb2LineAngularDimension::desc,
                                   &OdDbRadialDimension::desc,
                                   &OdDbDiametricDimension::desc,
                                   &OdDbOrdinateDimension::desc,
                                   &OdDbArcDimension::desc,
                                   &OdDbRadialDimensionLarge::desc,
                                   &OdDbHatch::desc,
                                   &OdDbMPolygon::desc,
                                   &OdDbPoint::desc,
                                   &OdDbQuadEntity::desc,
                                   &OdDbSolid::desc,
                                   &OdDbTrace::desc,
                                   &OdDbFace::desc,
                                   &OdDbShape::desc,
                                   &OdDbViewport::desc,
                                   &OdDbRasterImage::desc,
                                   &OdDbWipeout::desc,
                                   &OdDbMline::desc,
                                   &OdDbMLeader::desc,
                                   &OdDbModelerGeometry::desc,
                                   &OdDbRegion::desc,
                                   &OdDb3dSolid::desc,
                                   &OdDbBody::desc,
                                   &OdDbSurface::desc,
                                   &OdDbProxyEntity::desc,
                                   &OdDbFcf::desc,
                                   &OdDbOleFrame::desc,
                                   &OdDbOle2Frame::desc};
    // The returned descriptors are dropped because only the registering side effect is wanted. If
    // a call throws, the static above stays uninitialised, and the next call of the function
    // starts the whole list again from the top.
    for (auto fn : all) fn();
    // The value itself means nothing; it gives the static an initialiser. The language runs that
    // initialiser once and makes other threads arriving meanwhile wait for it, so repeated calls
    // cost almost nothing and need no lock of their own.
    return true;
  }();
  (void)done;
}

// DWG object type numbers with a fixed class.
OdRxClass* odDbDwgTypeClass(OdUInt16 dwgType) {
  // Turns the type number of a DWG object into its class descriptor; no object is created. The
  // numbers are fixed by the file format and must not be renumbered or reused. Each case calls
  // desc(), so this works even before odDbRegisterBuiltinClasses has run. For example, 19 gives
  // the descriptor of OdDbLine, whose name is "AcDbLine" and DXF name "LINE".
  switch (dwgType) {
    case 1: return OdDbText::desc();
    case 2: return OdDbAttribute::desc();
    case 3: return OdDbAttributeDefinition::desc();
    // 4 and 49 both lead to OdDbBlockTableRecord, so the mapping cannot be reversed: code that
    // must tell the begin marker from the record itself has to keep the number. 5 has no case and
    // gives null.
    case 4: return OdDbBlockTableRecord::desc(); // BLOCK begin marker
    case 6: return OdDbSequenceEnd::desc();
    // 7 and 8 separate two classes that share the DXF name "INSERT", so here the number says more
    // than the DXF name does.
    case 7: return OdDbBlockReference::desc();
    case 8: return OdDbMInsertBlock::desc();
    // 10 to 14 tell apart the five classes that share the DXF name "VERTEX". 12 and 13 derive from
    // the class of 11, but 14, the face record, derives straight from OdDbVertex, so a check for
    // OdDb3dPolylineVertex accepts 11 to 13 and not 14.
    case 10: return OdDb2dVertex::desc();
    case 11: return OdDb3dPolylineVertex::desc();
    case 12: return OdDbPolygonMeshVertex::desc();
    case 13: return OdDbPolyFaceMeshVertex::desc();
    case 14: return OdDbFaceRecord::desc();
    case 15: return OdDb2dPolyline::desc();
    case 16: return OdDb3dPolyline::desc();
    case 17: return OdDbArc::desc();
    case 18: return OdDbCircle::desc();
    case 19: return OdDbLine::desc();
    // 20 to 26 each give a concrete dimension class, never the common base OdDbDimension.
    // OdDbArcDimension and OdDbRadialDimensionLarge have no number here and cannot come out of
    // this switch.
    case 20: return OdDbOrdinateDimension::desc();
    case 21: return OdDbRotatedDimension::desc();
    case 22: return OdDbAlignedDimension::desc();
    case 23: return OdDb3PointAngularDimension::desc();
    case 24: return OdDb2LineAngularDimension::desc();
    case 25: return OdDbRadialDimension::desc();
    case 26: return OdDbDiametricDimension::desc();
    case 27: return OdDbPoint::desc();
    // This is the standalone "3DFACE" entity, not the face record of a polyface mesh, which is 14.
    case 28: return OdDbFace::desc();
    // The two meshes run in the opposite order to their vertices: 29 is the polyface mesh with
    // vertices of type 13, while 30 is the polygon mesh with vertices of type 12. Sorting these
    // cases to match would swap the classes.
    case 29: return OdDbPolyFaceMesh::desc();
    case 30: return OdDbPolygonMesh::desc();
    // 31 is the flat four-cornered "SOLID", a sibling of the trace under OdDbQuadEntity. The
    // modelled "3DSOLID" is 38 and belongs to OdDbModelerGeometry, next to the region and the
    // body.
    case 31: return OdDbSolid::desc();
    case 32: return OdDbTrace::desc();
    case 33: return OdDbShape::desc();
    case 34: return OdDbViewport::desc();
    case 35: return OdDbEllipse::desc();
    case 36: return OdDbSpline::desc();
    case 37: return OdDbRegion::desc();
    case 38: return OdDb3dSolid::desc();
    case 39: return OdDbBody::desc();
    case 40: return OdDbRay::desc();
    case 41: return OdDbXline::desc();
    // Only the plain dictionary has a number; OdDbDictionaryWithDefault derives from it but is not
    // returned for 42.
    case 42: return OdDbDictionary::desc();
    case 44: return OdDbMText::desc();
    case 45: return OdDbLeader::desc();
    case 46: return OdDbFcf::desc();
    case 47: return OdDbMline::desc();
    // From 48 to 69 the symbol tables come in pairs: the even number is the table and the next odd
    // number its record, as in 50 for the layer table and 51 for a layer. 54, 55, 58 and 59 fall
    // in the gaps between pairs and give null.
    case 48: return OdDbBlockTable::desc();
    case 49: return OdDbBlockTableRecord::desc();
    case 50: return OdDbLayerTable::desc();
    case 51: return OdDbLayerTableRecord::desc();
    case 52: return OdDbTextStyleTable::desc();
    case 53: return OdDbTextStyleTableRecord::desc();
    case 56: return OdDbLinetypeTable::desc();
    case 57: return OdDbLinetypeTableRecord::desc();
    case 60: return OdDbViewTable::desc();
    case 61: return OdDbViewTableRecord::desc();
    case 62: return OdDbUCSTable::desc();
    case 63: return OdDbUCSTableRecord::desc();
    // 64 and 65 are the viewport table and its "VPORT" records; the "VIEWPORT" entity placed in a
    // drawing is 34. The two classes are unrelated below OdDbObject.
    case 64: return OdDbViewportTable::desc();
    case 65: return OdDbViewportTableRecord::desc();
    case 66: return OdDbRegAppTable::desc();
    case 67: return OdDbRegAppTableRecord::desc();
    case 68: return OdDbDimStyleTable::desc();
    case 69: return OdDbDimStyleTableRecord::desc();
    case 72: return OdDbGroup::desc();
    case 73: return OdDbMlineStyle::desc();
    case 74: return OdDbOle2Frame::desc();
    // The lightweight polyline derives directly from OdDbCurve, not from OdDbPolylineBase, so code
    // that handles 15, 16, 29 and 30 through that base does not catch 77.
    case 77: return OdDbPolyline::desc();
    case 78: return OdDbHatch::desc();
    case 79: return OdDbXrecord::desc();
    // A layout is also an OdDbPlotSettings by descent, though plot settings on their own have no
    // number here.
    case 82: return OdDbLayout::desc();
    // Proxies stand in for objects whose own class is not available: 498 for those that are
    // entities, 499 for the rest. Keeping them apart matters because only the first descends from
    // OdDbEntity.
    case 498: return OdDbProxyEntity::desc();
    case 499: return OdDbProxyObject::desc();
    // Reached by 0, by the gaps in the numbering and by everything above 499. DWG numbers from 500
    // up are assigned by each drawing's own class list, so no fixed table can resolve them.
    // Callers must test for null before using the result.
    default: return nullptr;
  }
}
