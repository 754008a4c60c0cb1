// Entity fields after the common entity data: a table from type name to the reader of that type, whose family
// file (DwgCurves.cpp, DwgPolylines.cpp, ...) reads the fields; handles come from the handle stream in the order
// the format lists them.

#include <string_view>
#include <unordered_map>

#include "Convert.h"
#include "DatabaseReader.h"

namespace Dwg {

// Dispatches one entity record to the reader for its type name and decides what becomes of the
// result. A known type yields the reader's object, or null if the reader gave up or the record ran
// into a read error. An unknown type yields a proxy that carries only its names, except for
// unknown dimensions, which yield null. ReadChildList serves the readers of entities that own
// others: it only collects handles, which the caller keeps in a list under the owner's handle, as
// ReadInsert does.
OdDbObjectPtr DatabaseReader::ReadEntity(ObjectRecord& rec, const std::string& type, EntityCommon&) {
  using Reader = OdDbObjectPtr (*)(DatabaseReader&, ObjectRecord&);
  // Built once, on the first call. The string_view keys are sound because they point at string
  // literals, which live as long as the program; a key made from a temporary string would dangle.
  // The lambdas capture nothing, which is what lets them convert to plain function pointers, so a
  // new entry must take all it needs from its two parameters.
  static const std::unordered_map<std::string_view, Reader> readers = {
      {"LINE", [](DatabaseReader& r, ObjectRecord& rec) { return r.ReadLine(rec); }},
      {"POINT", [](DatabaseReader& r, ObjectRecord& rec) { return r.ReadPoint(rec); }},
      {"CIRCLE", [](DatabaseReader& r, ObjectRecord& rec) { return r.ReadCircleOrArc(rec, CircleKind::kCircle); }},
      {"ARC", [](DatabaseReader& r, ObjectRecord& rec) { return r.ReadCircleOrArc(rec, CircleKind::kArc); }},
      {"ELLIPSE", [](DatabaseReader& r, ObjectRecord& rec) { return r.ReadEllipse(rec); }},
      {"RAY", [](DatabaseReader& r, ObjectRecord& rec) { return r.ReadRayOrXline(rec, RayKind::kRay); }},
      {"XLINE", [](DatabaseReader& r, ObjectRecord& rec) { return r.ReadRayOrXline(rec, RayKind::kXline); }},
      {"SPLINE", [](DatabaseReader& r, ObjectRecord& rec) { return r.ReadSpline(rec); }},
      {"POLYLINE_2D", [](DatabaseReader& r, ObjectRecord& rec) { return r.ReadPolyline(rec, PolylineKind::k2d); }},
      {"POLYLINE_3D", [](DatabaseReader& r, ObjectRecord& rec) { return r.ReadPolyline(rec, PolylineKind::k3d); }},
      {"POLYLINE_PFACE",
       [](DatabaseReader& r, ObjectRecord& rec) { return r.ReadPolyline(rec, PolylineKind::kPolyFaceMesh); }},
      {"POLYLINE_MESH",
       [](DatabaseReader& r, ObjectRecord& rec) { return r.ReadPolyline(rec, PolylineKind::kPolygonMesh); }},
      {"VERTEX_2D", [](DatabaseReader& r, ObjectRecord& rec) { return r.ReadVertex(rec, VertexKind::k2d); }},
      {"VERTEX_3D", [](DatabaseReader& r, ObjectRecord& rec) { return r.ReadVertex(rec, VertexKind::k3d); }},
      {"VERTEX_MESH", [](DatabaseReader& r, ObjectRecord& rec) { return r.ReadVertex(rec, VertexKind::kPolygonMesh); }},
      {"VERTEX_PFACE",
       [](DatabaseReader& r, ObjectRecord& rec) { return r.ReadVertex(rec, VertexKind::kPolyFaceMesh); }},
      {"VERTEX_PFACE_FACE",
       [](DatabaseReader& r, ObjectRecord& rec) { return r.ReadVertex(rec, VertexKind::kFaceRecord); }},
      {"SEQEND", [](DatabaseReader&, ObjectRecord&) { return OdDbObjectPtr(OdDbSequenceEnd::createObject()); }},
      {"LWPOLYLINE", [](DatabaseReader& r, ObjectRecord& rec) { return r.ReadLwPolyline(rec); }},
      {"TEXT", [](DatabaseReader& r, ObjectRecord& rec) { return r.ReadText(rec, TextKind::kText); }},
      {"ATTRIB", [](DatabaseReader& r, ObjectRecord& rec) { return r.ReadText(rec, TextKind::kAttribute); }},
      {"ATTDEF", [](DatabaseReader& r, ObjectRecord& rec) { return r.ReadText(rec, TextKind::kAttributeDefinition); }},
      {"MTEXT", [](DatabaseReader& r, ObjectRecord& rec) { return r.ReadMText(rec); }},
      {"INSERT", [](DatabaseReader& r, ObjectRecord& rec) { return r.ReadInsert(rec, InsertKind::kInsert); }},
      {"MINSERT", [](DatabaseReader& r, ObjectRecord& rec) { return r.ReadInsert(rec, InsertKind::kMInsert); }},
      {"ACAD_TABLE", [](DatabaseReader& r, ObjectRecord& rec) { return r.ReadInsert(rec, InsertKind::kInsert); }},
      {"DIMENSION_ORDINATE",
       [](DatabaseReader& r, ObjectRecord& rec) { return r.ReadDimension(rec, DimensionKind::kOrdinate); }},
      {"DIMENSION_LINEAR",
       [](DatabaseReader& r, ObjectRecord& rec) { return r.ReadDimension(rec, DimensionKind::kLinear); }},
      {"DIMENSION_ALIGNED",
       [](DatabaseReader& r, ObjectRecord& rec) { return r.ReadDimension(rec, DimensionKind::kAligned); }},
      {"DIMENSION_ANG3PT",
       [](DatabaseReader& r, ObjectRecord& rec) { return r.ReadDimension(rec, DimensionKind::kAngular3Point); }},
      {"DIMENSION_ANG2LN",
       [](DatabaseReader& r, ObjectRecord& rec) { return r.ReadDimension(rec, DimensionKind::kAngular2Line); }},
      {"DIMENSION_RADIUS",
       [](DatabaseReader& r, ObjectRecord& rec) { return r.ReadDimension(rec, DimensionKind::kRadius); }},
      {"DIMENSION_DIAMETER",
       [](DatabaseReader& r, ObjectRecord& rec) { return r.ReadDimension(rec, DimensionKind::kDiameter); }},
      {"ARC_DIMENSION", [](DatabaseReader& r, ObjectRecord& rec) { return r.ReadDimension(rec, DimensionKind::kArc); }},
      {"LARGE_RADIAL_DIMENSION",
       [](DatabaseReader& r, ObjectRecord& rec) { return r.ReadDimension(rec, DimensionKind::kLargeRadial); }},
      {"LEADER", [](DatabaseReader& r, ObjectRecord& rec) { return r.ReadLeader(rec); }},
      {"MULTILEADER", [](DatabaseReader& r, ObjectRecord& rec) { return r.ReadMLeader(rec); }},
      {"MLINE", [](DatabaseReader& r, ObjectRecord& rec) { return r.ReadMline(rec); }},
      {"TOLERANCE", [](DatabaseReader& r, ObjectRecord& rec) { return r.ReadTolerance(rec); }},
      {"HATCH", [](DatabaseReader& r, ObjectRecord& rec) { return r.ReadHatch(rec); }},
      {"MPOLYGON", [](DatabaseReader& r, ObjectRecord& rec) { return r.ReadMPolygon(rec); }},
      {"VIEWPORT", [](DatabaseReader& r, ObjectRecord& rec) { return r.ReadViewport(rec); }},
      {"SOLID", [](DatabaseReader& r, ObjectRecord& rec) { return r.ReadQuad(rec, QuadKind::kSolid); }},
      {"TRACE", [](DatabaseReader& r, ObjectRecord& rec) { return r.ReadQuad(rec, QuadKind::kTrace); }},
      {"3DFACE", [](DatabaseReader& r, ObjectRecord& rec) { return r.ReadFace(rec); }},
      {"SHAPE", [](DatabaseReader& r, ObjectRecord& rec) { return r.ReadShape(rec); }},
      {"IMAGE", [](DatabaseReader& r, ObjectRecord& rec) { return r.ReadImage(rec, ImageKind::kImage); }},
      {"WIPEOUT", [](DatabaseReader& r, ObjectRecord& rec) { return r.ReadImage(rec, ImageKind::kWipeout); }},
      {"REGION", [](DatabaseReader&, ObjectRecord&) { return OdDbObjectPtr(OdDbRegion::createObject()); }},
      {"3DSOLID", [](DatabaseReader&, ObjectRecord&) { return OdDbObjectPtr(OdDb3dSolid::createObject()); }},
      {"BODY", [](DatabaseReader&, ObjectRecord&) { return OdDbObjectPtr(OdDbBody::createObject()); }},
      {"OLE2FRAME", [](DatabaseReader&, ObjectRecord&) { return OdDbObjectPtr(OdDbOle2Frame::createObject()); }},
      {"OLEFRAME", [](DatabaseReader&, ObjectRecord&) { return OdDbObjectPtr(OdDbOle2Frame::createObject()); }},
      // Block begin and end records are not entities of the block; the block header carries the block.
      {"BLOCK", [](DatabaseReader&, ObjectRecord&) { return OdDbObjectPtr(); }},
      {"ENDBLK", [](DatabaseReader&, ObjectRecord&) { return OdDbObjectPtr(); }},
  };
  // The match is exact and case-sensitive, so a name such as "DIMENSION_LINEAR" must be spelled
  // just as the type lookup gives it.
  auto it = readers.find(type);
  // The dimension test has to come before the proxy: "DIMENSION_" plus an unlisted suffix ends as
  // null, while any other unlisted name ends as a proxy. "ARC_DIMENSION" does not start with the
  // prefix and depends on its table entry alone.
  if (it == readers.end()) {
    // Dimension types the table does not name have no reader.
    if (type.rfind("DIMENSION_", 0) == 0) return OdDbObjectPtr();
    // Classes the kit does not model stay entities of their class, so that the import can name them.
    auto proxy = OdDbProxyEntity::createObject();
    // Type numbers from 500 up refer to the classes the file itself declares, and lower ones are
    // built in. A type below 500, or one with no class entry, leaves cls null and takes the
    // general class name below.
    const ClassInfo* cls = rec.type >= 500 ? m_file.Classes().Find(rec.type) : nullptr;
    // An empty type name still gives the proxy a usable DXF name, so the import has something to
    // report.
    proxy->setOriginalDxfName(ToString(type.empty() ? "ACAD_PROXY_ENTITY" : type));
    proxy->setOriginalClassName(ToString(cls ? cls->cppName : "AcDbProxyEntity"));
    // Returned without the check below, since nothing of the entity's body has been read here. The
    // body's fields stay unread, and only the names survive.
    return proxy;
  }
  // The reader receives this object as a parameter, because a captureless lambda has no access to
  // it.
  OdDbObjectPtr result = it->second(*this, rec);
  // Null covers BLOCK, ENDBLK and counts that failed their check. Readers such as ReadLine do not
  // test the stream themselves, so the record's state is what keeps a half-filled object out of
  // the drawing. ReadMLeader works on its own copies of the streams, so a layout it cannot follow
  // does not show here and the partial multileader is kept.
  if (result.isNull() || !rec.Ok()) return OdDbObjectPtr();
  return result;
}

// Attributes of an insert and vertices of a polyline: first and last before R2004, an explicit list after; then
// the closing SEQEND.
void DatabaseReader::ReadChildList(ObjectRecord& rec, std::int32_t owned, ChildList& list) {
  // The handle stream must already stand past the owner's own handles: ReadInsert takes the block
  // handle first. In this branch owned is ignored, and ReadInsert leaves it at 0 for these
  // versions.
  if (m_version <= Version::R2000) {
    list.first = rec.H();
    list.last = rec.H();
  } else {
    // The count is not checked again here, so the caller must have tested it against the handle
    // stream, as ReadInsert does. A count of 0 leaves the list empty.
    for (std::int32_t i = 0; i < owned; ++i) list.owned.push_back(rec.H());
  }
  // Read last in both layouts: with owned = 3, the fourth handle is the SEQEND.
  list.seqend = rec.H();
}

} // namespace Dwg
