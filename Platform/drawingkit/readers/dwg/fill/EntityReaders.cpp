// Entity fields after the common entity data, one reader per kind; handles come from the handle stream in the
// order the format lists them.

#include <cmath>

#include "Convert.h"
#include "DatabaseReader.h"

namespace Dwg {
namespace {

// Reads the type-specific fields of DWG entities once their common data has been consumed.
// ReadEntity chooses by type name: short layouts are read in place, longer ones go to a method of
// their own, and unknown types become proxies. Data fields come from the bit reader and references
// from the handle stream; both advance strictly in stored order, so even unused values must be
// read. Inserts and polylines do not build their children but leave the handles in
// m_insertAttributes and m_polylineVertices, keyed by their own handle. ReadEntity finally rejects
// an entity if its record ran out of data.
OdGeVector3d Normal(const Point3& p) {
  OdGeVector3d n = ToVector(p);
  return n.length() > 0 ? n.normal() : OdGeVector3d::kZAxis;
}

} // namespace

OdDbObjectPtr DatabaseReader::ReadEntity(ObjectRecord& rec, const std::string& type, EntityCommon&) {
  // A reference into the record: the readers called below continue from the same position.
  BitReader& d = rec.Data();
  const bool r2000 = m_version >= Version::R2000;
  OdDbObjectPtr result;
  if (type == "LINE") {
    auto line = OdDbLine::createObject();
    Point3 s, e;
    if (!r2000) {
      s = d.BD3();
      e = d.BD3();
    } else {
      // From R2000 the coordinates are stored by axis, start then end, with the end value coded
      // against the start. An end equal to its start takes just the two code bits.
      const bool zZero = d.B();
      s.x = d.RD();
      e.x = d.DD(s.x);
      s.y = d.RD();
      e.y = d.DD(s.y);
      // With the bit set, neither Z is stored, and both keep the initial value of Point3.
      if (!zZero) {
        s.z = d.RD();
        e.z = d.DD(s.z);
      }
    }
    line->setStartPoint(ToPoint(s));
    line->setEndPoint(ToPoint(e));
    // Thickness comes before the normal here, and likewise for points, circles and arcs.
    line->setThickness(d.BT());
    line->setNormal(Normal(d.BE()));
    result = line;
  } else if (type == "POINT") {
    auto point = OdDbPoint::createObject();
    point->setPosition(ToPoint(d.BD3()));
    point->setThickness(d.BT());
    point->setNormal(Normal(d.BE()));
    point->setEcsRotation(d.BD());
    result = point;
  } else if (type == "CIRCLE" || type == "ARC") {
    // Both types share these four fields, and an arc adds its two angles after them. The centre is
    // kept until the normal is known, because it is stored in the entity's own plane.
    const Point3 center = d.BD3();
    const double radius = d.BD();
    const double thickness = d.BT();
    const OdGeVector3d normal = Normal(d.BE());
    if (type == "CIRCLE") {
      auto circle = OdDbCircle::createObject();
      circle->setCenter(OcsToWorld(ToPoint(center), normal));
      circle->setRadius(radius);
      circle->setThickness(thickness);
      circle->setNormal(normal);
      result = circle;
    } else {
      auto arc = OdDbArc::createObject();
      arc->setCenter(OcsToWorld(ToPoint(center), normal));
      arc->setRadius(radius);
      arc->setThickness(thickness);
      arc->setNormal(normal);
      arc->setStartAngle(d.BD());
      arc->setEndAngle(d.BD());
      result = arc;
    }
  } else if (type == "ELLIPSE") {
    auto ellipse = OdDbEllipse::createObject();
    const Point3 center = d.BD3();
    const Point3 major = d.BD3();
    // An ellipse stores its normal as three full reals, and its centre is used without conversion
    // from the entity's plane.
    const OdGeVector3d normal = Normal(d.BD3());
    const double ratio = d.BD();
    const double start = d.BD();
    const double end = d.BD();
    ellipse->set(ToPoint(center), normal, ToVector(major), ratio, start, end);
    result = ellipse;
  } else if (type == "RAY" || type == "XLINE") {
    // Rays and construction lines have the same layout: a base point, then a direction.
    const Point3 p = d.BD3();
    const Point3 v = d.BD3();
    if (type == "RAY") {
      auto ray = OdDbRay::createObject();
      ray->set(ToPoint(p), ToVector(v));
      result = ray;
    } else {
      auto xline = OdDbXline::createObject();
      xline->set(ToPoint(p), ToVector(v));
      result = xline;
    }
  } else if (type == "SOLID" || type == "TRACE") {
    OdSmartPtr<OdDbQuadEntity> quad;
    if (type == "SOLID")
      quad = OdDbSolid::createObject();
    else
      quad = OdDbTrace::createObject();
    quad->setThickness(d.BT());
    // One elevation serves the four 2D corners. The normal comes after them, so the conversion to
    // world points waits until everything is read.
    const double elevation = d.BD();
    Point2 corners[4];
    for (auto& c : corners) c = d.RD2();
    const OdGeVector3d normal = Normal(d.BE());
    quad->setNormal(normal);
    for (int i = 0; i < 4; ++i)
      quad->setPointAt(i, OcsToWorld(OdGePoint3d(corners[i].x, corners[i].y, elevation), normal));
    result = quad;
  } else if (type == "3DFACE") {
    auto face = OdDbFace::createObject();
    Point3 c[4];
    int flags = 0;
    if (!r2000) {
      for (auto& p : c) p = d.BD3();
      flags = d.BS();
    } else {
      // Two bits come first: whether the edge flags are missing, and whether the first corner has
      // no Z.
      const bool noFlags = d.B();
      const bool zZero = d.B();
      c[0].x = d.RD();
      c[0].y = d.RD();
      if (!zZero) c[0].z = d.RD();
      // Each further corner is coded against the one before it, so the third depends on the
      // second. The Z bit concerns the first corner; the others can still store a Z that differs.
      for (int i = 1; i < 4; ++i) c[i] = d.DD3(c[i - 1]);
      if (!noFlags) flags = d.BS();
    }
    for (int i = 0; i < 4; ++i) face->setVertexAt(i, ToPoint(c[i]));
    face->setInvisibleEdgeFlags(flags);
    result = face;
  } else if (type == "SHAPE") {
    auto shape = OdDbShape::createObject();
    const Point3 p = d.BD3();
    shape->setSize(d.BD());
    shape->setRotation(d.BD());
    // Three reals and a short are passed over to reach the normal, without which the position
    // cannot be converted.
    d.BD();
    d.BD();
    d.BD();
    d.BS();
    const OdGeVector3d normal = Normal(d.BD3());
    shape->setPosition(OcsToWorld(ToPoint(p), normal));
    result = shape;
  } else if (type == "TEXT") {
    // The second argument selects the class: 0 for text, 1 for an attribute, 2 for an attribute
    // definition.
    result = ReadText(rec, 0);
  } else if (type == "ATTRIB") {
    result = ReadText(rec, 1);
  } else if (type == "ATTDEF") {
    result = ReadText(rec, 2);
  } else if (type == "MTEXT") {
    result = ReadMText(rec);
  } else if (type == "INSERT") {
    result = ReadInsert(rec, false);
  } else if (type == "MINSERT") {
    result = ReadInsert(rec, true);
  } else if (type == "POLYLINE_2D") {
    // Kinds 0 to 3 select the 2D polyline, 3D polyline, polyface mesh and polygon mesh layouts.
    result = ReadPolyline(rec, 0);
  } else if (type == "POLYLINE_3D") {
    result = ReadPolyline(rec, 1);
  } else if (type == "POLYLINE_PFACE") {
    result = ReadPolyline(rec, 2);
  } else if (type == "POLYLINE_MESH") {
    result = ReadPolyline(rec, 3);
  } else if (type == "VERTEX_2D") {
    // Vertex kinds run from 0 to 4; the last is a face of a polyface mesh, which has no position.
    result = ReadVertex(rec, 0);
  } else if (type == "VERTEX_3D") {
    result = ReadVertex(rec, 1);
  } else if (type == "VERTEX_MESH") {
    result = ReadVertex(rec, 2);
  } else if (type == "VERTEX_PFACE") {
    result = ReadVertex(rec, 3);
  } else if (type == "VERTEX_PFACE_FACE") {
    result = ReadVertex(rec, 4);
  } else if (type == "SEQEND") {
    result = OdDbSequenceEnd::createObject();
  } else if (type == "LWPOLYLINE") {
    result = ReadLwPolyline(rec);
  } else if (type.rfind("DIMENSION_", 0) == 0 || type == "ARC_DIMENSION") {
    // The prefix lets any dimension name through. ReadDimension returns null for one it does not
    // know, and the test at the end passes that on.
    result = ReadDimension(rec, type);
  } else if (type == "HATCH") {
    result = ReadHatch(rec);
  } else if (type == "SPLINE") {
    result = ReadSpline(rec);
  } else if (type == "VIEWPORT") {
    result = ReadViewport(rec);
  } else if (type == "IMAGE") {
    result = ReadImage(rec, false);
  } else if (type == "WIPEOUT") {
    result = ReadImage(rec, true);
  } else if (type == "LEADER") {
    result = ReadLeader(rec);
  } else if (type == "MLINE") {
    result = ReadMline(rec);
  } else if (type == "MULTILEADER") {
    result = ReadMLeader(rec);
  } else if (type == "TOLERANCE") {
    auto fcf = OdDbFcf::createObject();
    // Before R2000 three extra values precede the location.
    if (!r2000) {
      d.BS();
      d.BD();
      d.BD();
    }
    fcf->setLocation(ToPoint(d.BD3()));
    fcf->setDirection(ToVector(d.BD3()));
    fcf->setNormal(Normal(d.BD3()));
    fcf->setText(ToString(d.T()));
    fcf->setDimensionStyle(Id(rec.H()));
    result = fcf;
  } else if (type == "REGION") {
    // For this and the next few types only the object is created; none of their own data is read.
    result = OdDbRegion::createObject();
  } else if (type == "3DSOLID") {
    result = OdDb3dSolid::createObject();
  } else if (type == "BODY") {
    result = OdDbBody::createObject();
  } else if (type == "OLE2FRAME" || type == "OLEFRAME") {
    result = OdDbOle2Frame::createObject();
  } else if (type == "ACAD_TABLE") {
    // A table is read with the layout of an insert. ReadInsert looks the type name up again to
    // create the right class.
    result = ReadInsert(rec, false);
  } else if (type == "BLOCK" || type == "ENDBLK") {
    // These yield no entity; the null result is returned on purpose.
    return OdDbObjectPtr();
  } else {
    // Classes the kit does not model stay entities of their class, so that the import can name them.
    auto proxy = OdDbProxyEntity::createObject();
    // Type numbers from 500 on refer to the class section of the file, where the C++ class name
    // can be found. Lower numbers have no entry there.
    const ClassInfo* cls = rec.type >= 500 ? m_file.Classes().Find(rec.type) : nullptr;
    // An empty type name is replaced, so the proxy has a DXF name in either case.
    proxy->setOriginalDxfName(ToString(type.empty() ? "ACAD_PROXY_ENTITY" : type));
    proxy->setOriginalClassName(ToString(cls ? cls->cppName : "AcDbProxyEntity"));
    return proxy;
  }
  // One check for the branches above: a reader that gave up returns null, and a stream that ran
  // out shows in Ok().
  if (result.isNull() || !rec.Ok()) return OdDbObjectPtr();
  return result;
}

// Attributes of an insert and vertices of a polyline: first and last before R2004, an explicit list after; then
// the closing SEQEND.
void DatabaseReader::ReadChildList(ObjectRecord& rec, std::int32_t owned, ChildList& list) {
  // Callers have already validated owned against the handle stream. It has no effect up to R2000,
  // where two handles are read whatever its value.
  if (m_version <= Version::R2000) {
    list.first = rec.H();
    list.last = rec.H();
  } else {
    for (std::int32_t i = 0; i < owned; ++i) list.owned.push_back(rec.H());
  }
  // Follows the children in both layouts, so it can be read only after they have been consumed.
  list.seqend = rec.H();
}

// Kind 0 stops after the style handle, while 1 and 2 continue with the attribute fields.
OdDbObjectPtr DatabaseReader::ReadText(ObjectRecord& rec, int kind) {
  BitReader& d = rec.Data();
  OdSmartPtr<OdDbText> text;
  if (kind == 0)
    text = OdDbText::createObject();
  else if (kind == 1)
    text = OdDbAttribute::createObject();
  else
    text = OdDbAttributeDefinition::createObject();
  double elevation = 0, oblique = 0, rotation = 0, height = 0, widthFactor = 1;
  Point2 insertion, alignment;
  bool hasAlignment = true;
  Point3 extrusion{0, 0, 1};
  double thickness = 0;
  std::string value;
  int generation = 0, horizontal = 0, vertical = 0;
  // R13 and R14 store the complete set of fields; later versions leave out those that have their
  // default value.
  if (m_version <= Version::R14) {
    elevation = d.BD();
    insertion = d.RD2();
    alignment = d.RD2();
    extrusion = d.BD3();
    thickness = d.BD();
    oblique = d.BD();
    rotation = d.BD();
    height = d.BD();
    widthFactor = d.BD();
    value = d.T();
    generation = d.BS();
    horizontal = d.BS();
    vertical = d.BS();
  } else {
    // The bits name the fields left out: 0xE0 skips generation and both modes, which stay 0, and
    // leaves the others in the data.
    const std::uint8_t flags = d.RC();
    if (!(flags & 0x01)) elevation = d.RD();
    insertion = d.RD2();
    if (!(flags & 0x02))
      alignment = d.DD2(insertion);
    else
      hasAlignment = false;
    extrusion = d.BE();
    thickness = d.BT();
    if (!(flags & 0x04)) oblique = d.RD();
    if (!(flags & 0x08)) rotation = d.RD();
    height = d.RD();
    if (!(flags & 0x10)) widthFactor = d.RD();
    value = d.T();
    if (!(flags & 0x20)) generation = d.BS();
    if (!(flags & 0x40)) horizontal = d.BS();
    if (!(flags & 0x80)) vertical = d.BS();
  }
  // Needed by both conversions below.
  const OdGeVector3d normal = Normal(extrusion);
  text->setNormal(normal);
  text->setPosition(OcsToWorld(OdGePoint3d(insertion.x, insertion.y, elevation), normal));
  const Point2& a = hasAlignment ? alignment : insertion;
  text->setAlignmentPoint(OcsToWorld(OdGePoint3d(a.x, a.y, elevation), normal));
  text->setThickness(thickness);
  text->setOblique(oblique);
  text->setRotation(rotation);
  text->setHeight(height);
  text->setWidthFactor(widthFactor);
  text->setTextString(ToString(value));
  text->mirrorInX((generation & 2) != 0);
  text->mirrorInY((generation & 4) != 0);
  // An unknown mode is replaced by 0 before the cast.
  text->setHorizontalMode(static_cast<OdDb::TextHorzMode>(horizontal >= 0 && horizontal <= 5 ? horizontal : 0));
  text->setVerticalMode(static_cast<OdDb::TextVertMode>(vertical >= 0 && vertical <= 3 ? vertical : 0));
  text->setTextStyle(Id(rec.H()));
  if (kind == 0) return text;

  // Passed over from R2010 on; the attribute type follows from R2018.
  if (m_version >= Version::R2010) d.RC();
  if (m_version >= Version::R2018) {
    const std::uint8_t attributeType = d.RC();
    // Multi-line attributes embed an MTEXT whose layout is not pinned down; the single-line value stands.
    if (attributeType == 2 || attributeType == 4) return text;
  }
  const std::string tag = d.T();
  d.BS();
  const int flags = d.RC();
  // In older files the bit does not exist, so the conditional must not read it.
  const bool lockPosition = m_version >= Version::R2007 ? d.B() : false;
  if (kind == 1) {
    auto* attribute = static_cast<OdDbAttribute*>(text.get());
    attribute->setTag(ToString(tag));
    attribute->setAttributeFlags(flags);
    attribute->setLockPositionInBlock(lockPosition);
  } else {
    auto* definition = static_cast<OdDbAttributeDefinition*>(text.get());
    definition->setTag(ToString(tag));
    definition->setAttributeFlags(flags);
    // Stands between the flags and the prompt from R2010.
    if (m_version >= Version::R2010) d.RC();
    definition->setPrompt(ToString(d.T()));
  }
  return text;
}

OdDbObjectPtr DatabaseReader::ReadMText(ObjectRecord& rec) {
  BitReader& d = rec.Data();
  auto mtext = OdDbMText::createObject();
  mtext->setLocation(ToPoint(d.BD3()));
  mtext->setNormal(Normal(d.BD3()));
  mtext->setDirection(ToVector(d.BD3()));
  mtext->setWidth(d.BD());
  // From R2007 a further real lies between the width and the text height. Leaving it unread would
  // make it the text height.
  if (m_version >= Version::R2007) d.BD();
  mtext->setTextHeight(d.BD());
  const int attachment = d.BS();
  // Out-of-range attachment and flow values both become 1.
  mtext->setAttachment(static_cast<OdDbMText::AttachmentPoint>(attachment >= 1 && attachment <= 9 ? attachment : 1));
  const int flow = d.BS();
  mtext->setFlowDirection(static_cast<OdDbMText::FlowDirection>(flow >= 1 && flow <= 5 ? flow : 1));
  mtext->setActualHeight(d.BD());
  mtext->setActualWidth(d.BD());
  mtext->setContents(ToString(d.T()));
  mtext->setTextStyle(Id(rec.H()));
  if (m_version >= Version::R2000) {
    mtext->setLineSpacingStyle(d.BS());
    mtext->setLineSpacingFactor(d.BD());
    d.B();
  }
  if (m_version >= Version::R2004) {
    const std::int32_t flags = d.BL();
    mtext->setBackgroundFlags(flags);
    // Decides whether three more values follow, which is why the version is part of the test: 0x10
    // counts from R2018 only.
    if ((flags & 1) || (m_version >= Version::R2018 && (flags & 0x10))) {
      mtext->setBackgroundScaleFactor(d.BD());
      mtext->setBackgroundFillColor(Color(d.CMC()));
      d.BL();
    }
  }
  return mtext;
}

OdDbObjectPtr DatabaseReader::ReadInsert(ObjectRecord& rec, bool minsert) {
  BitReader& d = rec.Data();
  OdSmartPtr<OdDbBlockReference> ref;
  if (minsert)
    ref = OdDbMInsertBlock::createObject();
  else if (m_file.TypeName(rec.type) == "ACAD_TABLE")
    ref = OdDbTable::createObject();
  else
    ref = OdDbBlockReference::createObject();
  const Point3 insertion = d.BD3();
  OdGeScale3d scale;
  if (m_version <= Version::R14) {
    const Point3 s = d.BD3();
    scale = OdGeScale3d(s.x, s.y, s.z);
  } else {
    // Two bits tell how the scale is stored. Code 0 gives X in full with Y and Z coded against it,
    // 1 fixes X at 1 and codes the others against 1, 2 gives one factor for the three axes, and 3
    // stores nothing and leaves the default scale.
    switch (d.BB()) {
      case 0: {
        // With X = 2 and both others equal to their default, the scale is 2, 2, 2. Y goes through
        // a local so that it is read before Z.
        const double x = d.RD();
        const double y = d.DD(x);
        scale = OdGeScale3d(x, y, d.DD(x));
        break;
      }
      case 1: {
        const double y = d.DD(1.0);
        scale = OdGeScale3d(1.0, y, d.DD(1.0));
        break;
      }
      case 2: scale = OdGeScale3d(d.RD()); break;
      default: break;
    }
  }
  ref->setScaleFactors(scale);
  ref->setRotation(d.BD());
  // The insertion point is converted only after this, since it lies in the plane the normal
  // defines.
  const OdGeVector3d normal = Normal(d.BD3());
  ref->setNormal(normal);
  ref->setPosition(OcsToWorld(ToPoint(insertion), normal));
  const bool hasAttributes = d.B();
  std::int32_t owned = 0;
  // Versions before R2004 have no count; ReadChildList then takes a first and last handle.
  if (m_version >= Version::R2004 && hasAttributes) {
    owned = d.BL();
    if (!CountOk(rec.Handles(), owned, 8)) return OdDbObjectPtr();
  }
  // The array fields lie between the attribute data and the end of the data read here, columns
  // before rows.
  if (minsert) {
    auto* m = static_cast<OdDbMInsertBlock*>(ref.get());
    m->setColumns(OdUInt16(d.BS()));
    m->setRows(OdUInt16(d.BS()));
    m->setColumnSpacing(d.BD());
    m->setRowSpacing(d.BD());
  }
  // The block's handle comes ahead of those of the attributes.
  ref->setBlockTableRecord(Id(rec.H()));
  if (hasAttributes) {
    // Indexing creates the list, so only inserts with attributes get an entry.
    ReadChildList(rec, owned, m_insertAttributes[rec.handle]);
  }
  return ref;
}

OdDbObjectPtr DatabaseReader::ReadPolyline(ObjectRecord& rec, int kind) {
  BitReader& d = rec.Data();
  OdSmartPtr<OdDbPolylineBase> pl;
  // Each branch must consume its own fields completely, because the owned count read after the
  // branches is common to them.
  if (kind == 0) {
    auto p2 = OdDb2dPolyline::createObject();
    const int flags = d.BS();
    const int curve = d.BS();
    const double sw = d.BD();
    const double ew = d.BD();
    p2->setPolylineFlags(flags);
    // The curve type is tested first and the fit flag second: curve 0 with flags 3 gives a
    // fit-curve polyline, while curve 6 gives a cubic one whatever the flags.
    p2->setPolyType(curve == 5    ? OdDb::k2dQuadSplinePoly
                    : curve == 6  ? OdDb::k2dCubicSplinePoly
                    : (flags & 2) ? OdDb::k2dFitCurvePoly
                                  : OdDb::k2dSimplePoly);
    p2->setDefaultWidths(sw, ew);
    p2->setThickness(d.BT());
    p2->setElevation(d.BD());
    p2->setNormal(Normal(d.BE()));
    pl = p2;
  } else if (kind == 1) {
    auto p3 = OdDb3dPolyline::createObject();
    const int splineFlags = d.RC();
    const int closedFlags = d.RC();
    // The stored bytes are translated to DXF polyline flags, where 8 means 3D, 1 closed and 4
    // spline-fit. Spline flags of 2 on a closed polyline give 8 + 1 + 4 = 13 and the cubic type.
    int flags = 8;
    if (closedFlags & 1) flags |= 1;
    if (splineFlags & 3) flags |= 4;
    p3->setPolylineFlags(flags);
    p3->setPolyType((splineFlags & 1)   ? OdDb::k3dQuadSplinePoly
                    : (splineFlags & 2) ? OdDb::k3dCubicSplinePoly
                                        : OdDb::k3dSimplePoly);
    pl = p3;
  } else if (kind == 2) {
    auto pf = OdDbPolyFaceMesh::createObject();
    const OdInt16 vertices = d.BS();
    const OdInt16 faces = d.BS();
    pf->setCounts(vertices, faces);
    // Flag 64 marks a polyface mesh; it is not stored but implied by the type.
    pf->setPolylineFlags(64);
    pl = pf;
  } else {
    auto mesh = OdDbPolygonMesh::createObject();
    const int flags = d.BS();
    // Not kept. The two sizes follow, then two more shorts that are passed over as well.
    d.BS();
    const OdInt16 m = d.BS();
    const OdInt16 n = d.BS();
    d.BS();
    d.BS();
    // Flag 16 marks a polygon mesh and is added to the stored flags.
    mesh->setPolylineFlags(flags | 16);
    mesh->setSize(m, n);
    pl = mesh;
  }
  std::int32_t owned = 0;
  // Unlike an insert, a polyline stores this count from R2004 on without a bit before it.
  if (m_version >= Version::R2004) {
    owned = d.BL();
    if (!CountOk(rec.Handles(), owned, 8)) return OdDbObjectPtr();
  }
  ReadChildList(rec, owned, m_polylineVertices[rec.handle]);
  return pl;
}

OdDbObjectPtr DatabaseReader::ReadVertex(ObjectRecord& rec, int kind) {
  BitReader& d = rec.Data();
  // A face record has four vertex numbers and nothing else, so it must leave before the flags and
  // position are read.
  if (kind == 4) {
    auto face = OdDbFaceRecord::createObject();
    for (int i = 0; i < 4; ++i) face->setVertexAt(i, d.BS());
    return face;
  }
  const int flags = d.RC();
  const Point3 p = d.BD3();
  if (kind == 0) {
    auto v = OdDb2dVertex::createObject();
    v->setVertexFlags(flags);
    v->setPosition(ToPoint(p));
    // A stored -0.5 makes both widths 0.5 and takes one real; a stored 0.5 is followed by a
    // separate end width.
    double start = d.BD();
    double end = start;
    // A negative start width stands for equal start and end widths, and the end width is not stored.
    if (start < 0)
      start = end = -start;
    else
      end = d.BD();
    v->setStartWidth(start);
    v->setEndWidth(end);
    v->setBulge(d.BD());
    // From R2010 an extra long lies between the bulge and the tangent.
    if (m_version >= Version::R2010) d.BL();
    // The tangent is in the data whether or not bit 2 is set; the bit decides only if it is
    // applied.
    const double tangent = d.BD();
    if (flags & 2) v->setTangent(tangent);
    // The highest bit wins: flags 17 give a spline control vertex, not a curve-fit one.
    v->setVertexType((flags & 16)  ? OdDb::k2dSplineCtlVertex
                     : (flags & 8) ? OdDb::k2dSplineFitVertex
                     : (flags & 1) ? OdDb::k2dCurveFitVertex
                                   : OdDb::k2dVertex);
    return v;
  }
  // The three remaining kinds share position and type, so one pointer to their common class serves
  // them.
  OdSmartPtr<OdDb3dPolylineVertex> v;
  if (kind == 1)
    v = OdDb3dPolylineVertex::createObject();
  else if (kind == 2)
    v = OdDbPolygonMeshVertex::createObject();
  else
    v = OdDbPolyFaceMeshVertex::createObject();
  v->setPosition(ToPoint(p));
  v->setVertexType((flags & 16) ? OdDb::k3dControlVertex : (flags & 8) ? OdDb::k3dFitVertex : OdDb::k3dSimpleVertex);
  return v;
}

OdDbObjectPtr DatabaseReader::ReadLwPolyline(ObjectRecord& rec) {
  BitReader& d = rec.Data();
  auto pl = OdDbPolyline::createObject();
  const int flags = std::uint16_t(d.BS());
  // Bits say which optional fields are stored. The order of the tests, 4, 8, 2, 1, is that of the
  // fields and must stay. Flags 516, which is 512 + 4, mean a closed polyline with a constant
  // width and no other optional field.
  if (flags & 4) pl->setConstantWidth(d.BD());
  if (flags & 8) pl->setElevation(d.BD());
  if (flags & 2) pl->setThickness(d.BD());
  if (flags & 1) pl->setNormal(Normal(d.BD3()));
  pl->setClosed((flags & 512) != 0);
  pl->setPlinegen((flags & 256) != 0);
  // The counts stand together ahead of the lists they describe, so they can be checked before
  // anything is allocated.
  const std::int32_t points = d.BL();
  const std::int32_t bulges = (flags & 16) ? d.BL() : 0;
  const std::int32_t ids = (m_version >= Version::R2010 && (flags & 1024)) ? d.BL() : 0;
  const std::int32_t widths = (flags & 32) ? d.BL() : 0;
  // The last argument is the smallest size of an item in bits: a point coded against the previous
  // one needs at least 4, a bulge 2, and a pair of widths 4.
  if (!CountOk(d, points, 4) || !CountOk(d, bulges, 2) || !CountOk(d, ids, 2) || !CountOk(d, widths, 4))
    return OdDbObjectPtr();
  std::vector<OdDbPolyline::Vertex> vertices(static_cast<std::size_t>(points));
  // Holds the last point read, which is the base for the next one.
  Point2 previous;
  for (std::int32_t i = 0; i < points; ++i) {
    // From R2000 every point after the first is stored against the one before it.
    previous = (m_version <= Version::R14 || i == 0) ? d.RD2() : d.DD2(previous);
    vertices[std::size_t(i)].point = ToPoint(previous);
  }
  for (std::int32_t i = 0; i < bulges; ++i) {
    const double b = d.BD();
    // Surplus items are read but ignored, so that the next list starts in the right place. The ids
    // and widths work the same way; with fewer items than points the remaining vertices keep their
    // defaults.
    if (i < points) vertices[std::size_t(i)].bulge = b;
  }
  for (std::int32_t i = 0; i < ids; ++i) {
    const std::int32_t id = d.BL();
    if (i < points) vertices[std::size_t(i)].id = id;
  }
  for (std::int32_t i = 0; i < widths; ++i) {
    const double s = d.BD();
    const double e = d.BD();
    if (i < points) {
      vertices[std::size_t(i)].startWidth = s;
      vertices[std::size_t(i)].endWidth = e;
    }
  }
  pl->reserveVertices(vertices.size());
  for (const auto& v : vertices) pl->appendVertex(v);
  return pl;
}

OdDbObjectPtr DatabaseReader::ReadDimension(ObjectRecord& rec, const std::string& type) {
  BitReader& d = rec.Data();
  OdDbDimensionPtr dim;
  // The base value of the DXF dimension type. It also selects the definition points further down
  // and gains flag bits on the way.
  int dxfType = 0;
  if (type == "DIMENSION_ORDINATE")
    dim = OdDbOrdinateDimension::createObject(), dxfType = 6;
  else if (type == "DIMENSION_LINEAR")
    dim = OdDbRotatedDimension::createObject(), dxfType = 0;
  else if (type == "DIMENSION_ALIGNED")
    dim = OdDbAlignedDimension::createObject(), dxfType = 1;
  else if (type == "DIMENSION_ANG3PT")
    dim = OdDb3PointAngularDimension::createObject(), dxfType = 5;
  else if (type == "DIMENSION_ANG2LN")
    dim = OdDb2LineAngularDimension::createObject(), dxfType = 2;
  else if (type == "DIMENSION_RADIUS")
    dim = OdDbRadialDimension::createObject(), dxfType = 4;
  else if (type == "DIMENSION_DIAMETER")
    dim = OdDbDiametricDimension::createObject(), dxfType = 3;
  else if (type == "ARC_DIMENSION")
    dim = OdDbArcDimension::createObject(), dxfType = 8;
  else
    return OdDbObjectPtr();
  if (m_version >= Version::R2010) d.RC();
  // Read early because the text position, and for the two-line angular type a definition point,
  // are stored in the dimension's plane.
  const OdGeVector3d normal = Normal(d.BD3());
  dim->setNormal(normal);
  const Point2 textMid = d.RD2();
  const double elevation = d.BD();
  dim->setTextPosition(OcsToWorld(OdGePoint3d(textMid.x, textMid.y, elevation), normal));
  const int flags1 = d.RC();
  int flags = dxfType;
  // The first stored bit is inverted: clear means 128. A linear dimension with flags1 = 2 thus
  // gets 0 + 128 + 32 = 160.
  if (!(flags1 & 1)) flags |= 128;
  if (flags1 & 2) flags |= 32;
  dim->setDimensionText(ToString(d.T()));
  dim->setTextRotation(d.BD());
  dim->setHorizontalRotation(d.BD());
  // This point and the real after it are not kept.
  d.BD3();
  d.BD();
  if (m_version >= Version::R2000) {
    d.BS();
    d.BS();
    d.BD();
    // The measurement is the last of the fields added in R2000; the three before it are dropped.
    dim->setMeasurement(d.BD());
  }
  if (m_version >= Version::R2007) {
    d.B();
    d.B();
    d.B();
  }
  // A 2D point that takes its Z from the elevation read above.
  const Point2 clone = d.RD2();
  dim->setDimBlockPosition(OdGePoint3d(clone.x, clone.y, elevation));
  // Definition points by DXF code: 0 = 10, 1 = 13, 2 = 14, 3 = 15, 4 = 16.
  if (dxfType == 6) {
    dim->setDefPoint(0, ToPoint(d.BD3()));
    dim->setDefPoint(1, ToPoint(d.BD3()));
    dim->setDefPoint(2, ToPoint(d.BD3()));
    // The lowest bit becomes flag 64, which marks an ordinate of the X type.
    if (d.RC() & 1) flags |= 64;
  } else if (dxfType == 0 || dxfType == 1) {
    // The stored order is codes 13, 14, 10, hence the indices 1, 2, 0.
    dim->setDefPoint(1, ToPoint(d.BD3()));
    dim->setDefPoint(2, ToPoint(d.BD3()));
    dim->setDefPoint(0, ToPoint(d.BD3()));
    dim->setOblique(d.BD());
    // A linear dimension has one field more than an aligned one, its rotation.
    if (dxfType == 0) dim->setRotationAngle(d.BD());
  } else if (dxfType == 5) {
    for (int i : {0, 1, 2, 3}) dim->setDefPoint(i, ToPoint(d.BD3()));
  } else if (dxfType == 2) {
    // This point alone is stored in 2D, so it takes the elevation and is converted; the four after
    // it are full 3D points.
    const Point2 p16 = d.RD2();
    dim->setDefPoint(4, OcsToWorld(OdGePoint3d(p16.x, p16.y, elevation), normal));
    for (int i : {1, 2, 3, 0}) dim->setDefPoint(i, ToPoint(d.BD3()));
  } else if (dxfType == 4) {
    // Radial and diametric dimensions store the same two points in opposite order: 10 then 15
    // here, 15 then 10 below.
    dim->setDefPoint(0, ToPoint(d.BD3()));
    dim->setDefPoint(3, ToPoint(d.BD3()));
    d.BD();
  } else if (dxfType == 3) {
    dim->setDefPoint(3, ToPoint(d.BD3()));
    dim->setDefPoint(0, ToPoint(d.BD3()));
    d.BD();
  } else {
    // The remaining type is the arc dimension; the values after its four points are not kept.
    for (int i : {0, 1, 2, 3}) dim->setDefPoint(i, ToPoint(d.BD3()));
    d.B();
    d.BD();
    d.BD();
    d.B();
    d.BD3();
    d.BD3();
  }
  // Set after the branches, because the ordinate branch can still add a bit.
  dim->setDimTypeFlags(flags);
  // The style handle comes first, then that of the block holding the drawn dimension.
  dim->setDimensionStyle(Id(rec.H()));
  dim->setDimBlockId(Id(rec.H()));
  return dim;
}

OdDbObjectPtr DatabaseReader::ReadSpline(ObjectRecord& rec) {
  BitReader& d = rec.Data();
  auto spline = OdDbSpline::createObject();
  // Scenario 2 means the spline is given by fit points; other values lead to control points and
  // knots.
  int scenario = d.BL();
  std::int32_t knotParam = 0;
  if (m_version >= Version::R2013) {
    const std::int32_t flags1 = d.BL();
    knotParam = d.BL();
    // The stored scenario is not reliable from R2013: the newer flags decide.
    if (flags1 & 1) scenario = 2;
    // Tested last, so it wins: flags1 = 1 sets 2, but a knot parameter of 15 turns that back to 1.
    if (knotParam == 15) scenario = 1;
  }
  const int degree = d.BL();
  if (scenario == 2) {
    const double fitTol = d.BD();
    const OdGeVector3d startTangent = ToVector(d.BD3());
    const OdGeVector3d endTangent = ToVector(d.BD3());
    const std::int32_t n = d.BL();
    // A 3D point takes at least 6 bits, 2 for each coordinate, which limits how many the remaining
    // data can hold.
    if (!CountOk(d, n, 6)) return OdDbObjectPtr();
    OdGePoint3dArray fit;
    for (std::int32_t i = 0; i < n; ++i) fit.append(ToPoint(d.BD3()));
    spline->setFitData(fit, degree, fitTol, startTangent, endTangent);
    // Stays 0 before R2013, where the value is not stored.
    spline->setFitKnotParameterization(knotParam);
  } else {
    const bool rational = d.B();
    const bool closed = d.B();
    const bool periodic = d.B();
    // Dropped; the tolerance that is kept comes after it.
    d.BD();
    const double ctrlTol = d.BD();
    const std::int32_t nKnots = d.BL();
    const std::int32_t nCtrl = d.BL();
    const bool weighted = d.B();
    // Both counts are checked before either list is read. A knot needs at least 2 bits, a control
    // point 6.
    if (!CountOk(d, nKnots, 2) || !CountOk(d, nCtrl, 6)) return OdDbObjectPtr();
    OdGeDoubleArray knots, weights;
    for (std::int32_t i = 0; i < nKnots; ++i) knots.append(d.BD());
    OdGePoint3dArray ctrl;
    for (std::int32_t i = 0; i < nCtrl; ++i) {
      ctrl.append(ToPoint(d.BD3()));
      // Weights are interleaved with the points, one after each, and the list stays empty without
      // them.
      if (weighted) weights.append(d.BD());
    }
    // Stored weights make the spline rational even if its own bit is clear.
    spline->setNurbsData(degree, rational || weighted, closed, periodic, ctrl, OdGeKnotVector(knots), weights, ctrlTol);
  }
  return spline;
}

OdDbObjectPtr DatabaseReader::ReadViewport(ObjectRecord& rec) {
  BitReader& d = rec.Data();
  auto vp = OdDbViewport::createObject();
  vp->setCenterPoint(ToPoint(d.BD3()));
  vp->setWidth(d.BD());
  vp->setHeight(d.BD());
  // Older versions store just the frame of the viewport in these fields, so the result ends here.
  if (m_version < Version::R2000) return vp;
  vp->setViewTarget(ToPoint(d.BD3()));
  vp->setViewDirection(ToVector(d.BD3()));
  vp->setTwistAngle(d.BD());
  vp->setViewHeight(d.BD());
  vp->setLensLength(d.BD());
  d.BD();
  d.BD();
  d.BD();
  vp->setViewCenter(ToPoint(d.RD2()));
  d.RD2();
  d.RD2();
  d.RD2();
  d.BS();
  if (m_version >= Version::R2007) d.BS();
  // The number of frozen layers stands in the middle of the data, while their handles are read at
  // the end. The check is therefore against the handle stream.
  const std::int32_t frozen = d.BL();
  if (!CountOk(rec.Handles(), frozen, 8)) return OdDbObjectPtr();
  const std::int32_t status = d.BL();
  vp->setStatusFlags(status);
  // The bit has the reverse sense: a status with 0x20000 set means the viewport is off.
  vp->setOn((status & 0x20000) == 0);
  // From here to the handles the values are consumed without being kept; two parts of the run
  // depend on the version.
  d.T();
  d.RC();
  d.B();
  d.B();
  d.BD3();
  d.BD3();
  d.BD3();
  d.BD();
  d.BS();
  if (m_version >= Version::R2004) d.BS();
  if (m_version >= Version::R2007) {
    d.B();
    d.RC();
    d.BD();
    d.BD();
    d.CMC();
  }
  OdDbObjectIdArray frozenLayers;
  for (std::int32_t i = 0; i < frozen; ++i) frozenLayers.append(Id(rec.H()));
  vp->freezeLayersInViewport(frozenLayers);
  // The clip entity's handle lies behind the frozen layers, so the loop must take exactly as many
  // as were counted.
  vp->setNonRectClipEntityId(Id(rec.H()));
  return vp;
}

OdDbObjectPtr DatabaseReader::ReadImage(ObjectRecord& rec, bool wipeout) {
  BitReader& d = rec.Data();
  OdDbRasterImagePtr image;
  if (wipeout)
    image = OdDbWipeout::createObject();
  else
    image = OdDbRasterImage::createObject();
  d.BL();
  // Origin and the two pixel vectors are read into locals to fix their order before the call.
  const Point3 origin = d.BD3();
  const Point3 u = d.BD3();
  const Point3 v = d.BD3();
  image->setOrientation(ToPoint(origin), ToVector(u), ToVector(v));
  const Point2 size = d.RD2();
  image->setImageSize(OdGeVector2d(size.x, size.y));
  image->setDisplayOptions(d.BS());
  image->setClipped(d.B());
  // Three consecutive bytes, read one by one because the order of reads inside a call's arguments
  // is not fixed.
  const std::uint8_t brightness = d.RC();
  const std::uint8_t contrast = d.RC();
  const std::uint8_t fade = d.RC();
  image->setBrightnessContrastFade(brightness, contrast, fade);
  if (m_version >= Version::R2010) image->setClipInverted(d.B());
  // Type 1 is a rectangle given by two opposite corners, type 2 a polygon with its own count.
  // Other values store no points here, and no boundary is set.
  const int clipType = d.BS();
  OdGePoint2dArray clip;
  if (clipType == 1) {
    clip.append(ToPoint(d.RD2()));
    clip.append(ToPoint(d.RD2()));
  } else if (clipType == 2) {
    const std::int32_t n = d.BL();
    // A 2D point of raw doubles takes exactly 2 x 64 = 128 bits.
    if (!CountOk(d, n, 128)) return OdDbObjectPtr();
    for (std::int32_t i = 0; i < n; ++i) clip.append(ToPoint(d.RD2()));
  }
  if (clipType == 1 || clipType == 2)
    image->setClipBoundary(static_cast<OdDbRasterImage::ClipBoundaryType>(clipType), clip);
  image->setImageDefId(Id(rec.H()));
  image->setReactorId(Id(rec.H()));
  return image;
}

OdDbObjectPtr DatabaseReader::ReadLeader(ObjectRecord& rec) {
  BitReader& d = rec.Data();
  auto leader = OdDbLeader::createObject();
  d.B();
  d.BS();
  // The path type: 1 is a spline, other values give straight segments.
  leader->setSplined(d.BS() == 1);
  const std::int32_t n = d.BL();
  if (!CountOk(d, n, 6)) return OdDbObjectPtr();
  for (std::int32_t i = 0; i < n; ++i) leader->appendVertex(ToPoint(d.BD3()));
  // The points and reals around the normal are not kept, and how many there are depends on the
  // version.
  d.BD3();
  leader->setNormal(Normal(d.BD3()));
  d.BD3();
  d.BD3();
  // One more point in R14 up to R2007, but not in R13; the two tests that follow have different
  // ranges again.
  if (m_version >= Version::R14 && m_version <= Version::R2007) d.BD3();
  if (m_version <= Version::R14) d.BD();
  if (m_version <= Version::R2007) {
    d.BD();
    d.BD();
  }
  d.B();
  leader->setHasArrowHead(d.B());
  d.BS();
  // Up to R14 the arrow size is stored in the leader itself, followed by six dropped values; later
  // versions have two bits in their place.
  if (m_version <= Version::R14) {
    leader->setDimasz(d.BD());
    d.B();
    d.B();
    d.BS();
    d.BS();
    d.B();
    d.B();
  } else {
    d.B();
    d.B();
  }
  // The annotation handle precedes the dimension style.
  leader->setAnnotationObjId(Id(rec.H()));
  leader->setDimensionStyle(Id(rec.H()));
  return leader;
}

OdDbObjectPtr DatabaseReader::ReadMline(ObjectRecord& rec) {
  BitReader& d = rec.Data();
  auto mline = OdDbMline::createObject();
  mline->setScale(d.BD());
  const int justification = d.RC();
  // Values above 2 are replaced by 1.
  mline->setJustification(static_cast<OdDbMline::MlineJustification>(justification <= 2 ? justification : 1));
  d.BD3();
  mline->setNormal(Normal(d.BD3()));
  const int openClosed = d.BS();
  // A stored 3 means closed and becomes flag 2; anything else gives an open multiline.
  mline->setMlineFlags(openClosed == 3 ? 2 : 0);
  // The number of parallel lines is given once and applies to each vertex.
  const int lines = d.RC();
  const int vertices = d.BS();
  // Each vertex has three 3D values of at least 6 bits, so 18 bits is the least it can take.
  if (!CountOk(d, vertices, 18)) return OdDbObjectPtr();
  for (int i = 0; i < vertices && d.Ok(); ++i) {
    OdDbMline::Vertex v;
    v.position = ToPoint(d.BD3());
    v.direction = ToVector(d.BD3());
    v.miter = ToVector(d.BD3());
    // For each line there are two counted lists, segment parameters and then fill parameters,
    // either of which may be empty. They are appended in step, so the same index in both belongs
    // to the same line.
    for (int l = 0; l < lines && d.Ok(); ++l) {
      OdGeDoubleArray segment, fill;
      const int ns = d.BS();
      // The counts are nested in the data, so they are checked as they appear; a bad one discards
      // the whole multiline.
      if (!CountOk(d, ns, 2)) return OdDbObjectPtr();
      for (int k = 0; k < ns; ++k) segment.append(d.BD());
      const int nf = d.BS();
      if (!CountOk(d, nf, 2)) return OdDbObjectPtr();
      for (int k = 0; k < nf; ++k) fill.append(d.BD());
      v.elementParams.push_back(segment);
      v.fillParams.push_back(fill);
    }
    mline->appendVertex(v);
  }
  mline->setStyle(Id(rec.H()));
  return mline;
}

} // namespace Dwg
