#pragma once
// Curve entities: lines, arcs, circles, ellipses, polylines (light-weight, 2-D, 3-D and meshes) with their
// vertices, splines and helices, rays and construction lines, leaders.

#include "DbEntity.h"
#include "DbObjectHeap.h"
#include "Ge/GeCurve2d.h"

class OdDbLine : public OdDbCurve {
  ODRX_DECLARE_MEMBERS(OdDbLine);

public:
  OdGePoint3d startPoint() const { return m_start; }
  OdGePoint3d endPoint() const { return m_end; }
  void setStartPoint(const OdGePoint3d& p) { m_start = p; }
  void setEndPoint(const OdGePoint3d& p) { m_end = p; }
  double thickness() const { return m_thickness; }
  void setThickness(double t) { m_thickness = t; }
  OdGeVector3d normal() const { return m_normal; }
  void setNormal(const OdGeVector3d& n) { m_normal = n; }
  OdResult getStartPoint(OdGePoint3d& p) const override {
    p = m_start;
    return eOk;
  }
  OdResult getEndPoint(OdGePoint3d& p) const override {
    p = m_end;
    return eOk;
  }
  OdResult getPlane(OdGePlane& plane, OdDb::Planarity& planarity) const override;
  OdResult getGeomExtents(OdGeExtents3d& e) const override;
  OdResult transformBy(const OdGeMatrix3d& xform) override;

private:
  OdGePoint3d m_start, m_end;
  OdGeVector3d m_normal = OdGeVector3d::kZAxis;
  double m_thickness = 0.0;
};

// Circles and arcs: the centre is stored in world coordinates, angles from the X axis of the normal's OCS.
class OdDbCircle : public OdDbCurve {
  ODRX_DECLARE_MEMBERS(OdDbCircle);

public:
  OdGePoint3d center() const { return m_center; }
  void setCenter(const OdGePoint3d& c) { m_center = c; }
  double radius() const { return m_radius; }
  void setRadius(double r) { m_radius = r; }
  OdGeVector3d normal() const { return m_normal; }
  void setNormal(const OdGeVector3d& n) { m_normal = n; }
  double thickness() const { return m_thickness; }
  void setThickness(double t) { m_thickness = t; }
  bool isClosed() const override { return true; }
  OdResult getPlane(OdGePlane& plane, OdDb::Planarity& planarity) const override;
  OdResult getGeomExtents(OdGeExtents3d& e) const override;
  OdResult transformBy(const OdGeMatrix3d& xform) override;

protected:
  OdGePoint3d m_center;
  OdGeVector3d m_normal = OdGeVector3d::kZAxis;
  double m_radius = 0.0, m_thickness = 0.0;
};

class OdDbArc : public OdDbCurve {
  ODRX_DECLARE_MEMBERS(OdDbArc);

public:
  OdGePoint3d center() const { return m_center; }
  void setCenter(const OdGePoint3d& c) { m_center = c; }
  double radius() const { return m_radius; }
  void setRadius(double r) { m_radius = r; }
  OdGeVector3d normal() const { return m_normal; }
  void setNormal(const OdGeVector3d& n) { m_normal = n; }
  double thickness() const { return m_thickness; }
  void setThickness(double t) { m_thickness = t; }
  // Radians, counter-clockwise from the OCS X axis.
  double startAngle() const { return m_start; }
  double endAngle() const { return m_end; }
  void setStartAngle(double a) { m_start = a; }
  void setEndAngle(double a) { m_end = a; }
  OdResult getStartPoint(OdGePoint3d& p) const override;
  OdResult getEndPoint(OdGePoint3d& p) const override;
  OdResult getPlane(OdGePlane& plane, OdDb::Planarity& planarity) const override;
  OdResult getGeomExtents(OdGeExtents3d& e) const override;
  OdResult transformBy(const OdGeMatrix3d& xform) override;

private:
  OdGePoint3d m_center;
  OdGeVector3d m_normal = OdGeVector3d::kZAxis;
  double m_radius = 0.0, m_thickness = 0.0, m_start = 0.0, m_end = 0.0;
};

// Ellipses: centre and major axis in world coordinates; start/end are the parametric angles as files store them.
class OdDbEllipse : public OdDbCurve {
  ODRX_DECLARE_MEMBERS(OdDbEllipse);

public:
  OdGePoint3d center() const { return m_center; }
  OdGeVector3d normal() const { return m_normal; }
  OdGeVector3d majorAxis() const { return m_major; }
  OdGeVector3d minorAxis() const { return m_normal.crossProduct(m_major).normal() * (m_major.length() * m_ratio); }
  double radiusRatio() const { return m_ratio; }
  double startAngle() const { return m_start; }
  double endAngle() const { return m_end; }
  void set(const OdGePoint3d& center, const OdGeVector3d& normal, const OdGeVector3d& majorAxis, double radiusRatio,
           double startAngle = 0.0, double endAngle = Oda2PI) {
    m_center = center;
    m_normal = normal;
    m_major = majorAxis;
    m_ratio = radiusRatio;
    m_start = startAngle;
    m_end = endAngle;
  }
  // A whole ellipse: the parameters span 2pi.
  bool isClosed() const override;
  OdGePoint3d pointAtParam(double t) const;
  OdResult getStartPoint(OdGePoint3d& p) const override {
    p = pointAtParam(m_start);
    return eOk;
  }
  OdResult getEndPoint(OdGePoint3d& p) const override {
    p = pointAtParam(m_end);
    return eOk;
  }
  OdResult getPlane(OdGePlane& plane, OdDb::Planarity& planarity) const override;
  OdResult getGeomExtents(OdGeExtents3d& e) const override;
  OdResult transformBy(const OdGeMatrix3d& xform) override;

private:
  OdGePoint3d m_center;
  OdGeVector3d m_normal = OdGeVector3d::kZAxis, m_major = OdGeVector3d::kXAxis;
  double m_ratio = 1.0, m_start = 0.0, m_end = Oda2PI;
};

// The light-weight polyline: 2-D vertices in its OCS at one elevation, with bulges and widths.
class OdDbPolyline : public OdDbCurve {
  ODRX_DECLARE_MEMBERS(OdDbPolyline);

public:
  enum SegType { kLine = 0, kArc = 1, kCoincident = 2, kPoint = 3, kEmpty = 4 };
  struct Vertex {
    OdGePoint2d point;
    double bulge = 0.0, startWidth = 0.0, endWidth = 0.0;
    OdInt32 id = 0;
  };

  unsigned int numVerts() const { return static_cast<unsigned>(m_points.size()); }
  // Index access throws OdError_InvalidIndex outside 0..numVerts()-1.
  void getPointAt(unsigned int i, OdGePoint2d& p) const { p = vertex(i).point; }
  // The vertex in world coordinates.
  void getPointAt(unsigned int i, OdGePoint3d& p) const;
  double getBulgeAt(unsigned int i) const { return vertex(i).bulge; }
  void getWidthsAt(unsigned int i, double& startWidth, double& endWidth) const {
    startWidth = vertex(i).startWidth;
    endWidth = vertex(i).endWidth;
  }
  SegType segType(unsigned int i) const;
  void getLineSegAt(unsigned int i, OdGeLineSeg2d& seg) const;
  void getArcSegAt(unsigned int i, OdGeCircArc2d& arc) const;
  bool hasBulges() const;
  // True when any vertex has a start or end width other than 0.
  bool hasWidth() const;
  OdResult getConstantWidth(double& width) const;
  double getConstantWidth() const { return m_constantWidth; }
  void setConstantWidth(double w);
  bool isClosed() const override { return m_closed; }
  void setClosed(bool c) { m_closed = c; }
  bool hasPlinegen() const { return m_plinegen; }
  void setPlinegen(bool p) { m_plinegen = p; }
  double elevation() const { return m_elevation; }
  void setElevation(double e) { m_elevation = e; }
  double thickness() const { return m_thickness; }
  void setThickness(double t) { m_thickness = t; }
  OdGeVector3d normal() const { return m_normal; }
  void setNormal(const OdGeVector3d& n) { m_normal = n; }
  void addVertexAt(unsigned int index, const OdGePoint2d& p, double bulge = 0.0, double startWidth = -1.0,
                   double endWidth = -1.0, OdInt32 vertexId = 0);
  void appendVertex(const Vertex& v);
  void reserveVertices(size_t n) { m_points.reserve(n); }
  OdResult getPlane(OdGePlane& plane, OdDb::Planarity& planarity) const override;
  OdResult getGeomExtents(OdGeExtents3d& e) const override;
  OdResult transformBy(const OdGeMatrix3d& xform) override;
  OdResult getStartPoint(OdGePoint3d& p) const override;
  OdResult getEndPoint(OdGePoint3d& p) const override;

private:
  // What a vertex holds besides its point.
  struct Extra {
    double bulge = 0.0, startWidth = 0.0, endWidth = 0.0;
    OdInt32 id = 0;
    bool isPlain() const { return bulge == 0.0 && startWidth == 0.0 && endWidth == 0.0 && id == 0; }
  };
  Vertex vertex(unsigned int i) const;
  double bulge(unsigned int i) const { return m_extras.empty() ? 0.0 : m_extras[i].bulge; }
  // Gives every vertex its Extra (a plain one) from now on.
  void keepExtras();
  // The points alone while no vertex has a bulge, a width or an id (most polylines of real drawings): a vertex
  // then costs its point; else one Extra for each point.
  std::vector<OdGePoint2d, OdDbObjectHeap::Allocator<OdGePoint2d>> m_points;
  std::vector<Extra, OdDbObjectHeap::Allocator<Extra>> m_extras;
  OdGeVector3d m_normal = OdGeVector3d::kZAxis;
  double m_elevation = 0.0, m_thickness = 0.0, m_constantWidth = 0.0;
  bool m_closed = false, m_plinegen = false;
};
using OdDbPolylinePtr = OdSmartPtr<OdDbPolyline>;

class OdDbVertex : public OdDbEntity {
  ODRX_DECLARE_MEMBERS(OdDbVertex);
};

// A vertex of a 2-D polyline: position in the polyline's OCS (z is the polyline's elevation).
class OdDb2dVertex : public OdDbVertex {
  ODRX_DECLARE_MEMBERS(OdDb2dVertex);

public:
  OdGePoint3d position() const { return m_position; }
  void setPosition(const OdGePoint3d& p) { m_position = p; }
  double bulge() const { return m_bulge; }
  void setBulge(double b) { m_bulge = b; }
  double startWidth() const { return m_startWidth; }
  double endWidth() const { return m_endWidth; }
  void setStartWidth(double w) { m_startWidth = w; }
  void setEndWidth(double w) { m_endWidth = w; }
  double tangent() const { return m_tangent; }
  void setTangent(double t) {
    m_tangent = t;
    m_tangentUsed = true;
  }
  bool isTangentUsed() const { return m_tangentUsed; }
  OdDb::Vertex2dType vertexType() const { return m_type; }
  void setVertexType(OdDb::Vertex2dType t) { m_type = t; }
  // Vertex flags as stored (group code 70).
  int vertexFlags() const { return m_flags; }
  void setVertexFlags(int f) { m_flags = f; }

private:
  OdGePoint3d m_position;
  double m_bulge = 0.0, m_startWidth = 0.0, m_endWidth = 0.0, m_tangent = 0.0;
  OdDb::Vertex2dType m_type = OdDb::k2dVertex;
  int m_flags = 0;
  bool m_tangentUsed = false;
};
using OdDb2dVertexPtr = OdSmartPtr<OdDb2dVertex>;

// A vertex of a 3-D polyline or mesh: position in world coordinates.
class OdDb3dPolylineVertex : public OdDbVertex {
  ODRX_DECLARE_MEMBERS(OdDb3dPolylineVertex);

public:
  OdGePoint3d position() const { return m_position; }
  void setPosition(const OdGePoint3d& p) { m_position = p; }
  OdDb::Vertex3dType vertexType() const { return m_type; }
  void setVertexType(OdDb::Vertex3dType t) { m_type = t; }

private:
  OdGePoint3d m_position;
  OdDb::Vertex3dType m_type = OdDb::k3dSimpleVertex;
};
using OdDb3dPolylineVertexPtr = OdSmartPtr<OdDb3dPolylineVertex>;

class OdDbPolygonMeshVertex : public OdDb3dPolylineVertex {
  ODRX_DECLARE_MEMBERS(OdDbPolygonMeshVertex);
};

class OdDbPolyFaceMeshVertex : public OdDb3dPolylineVertex {
  ODRX_DECLARE_MEMBERS(OdDbPolyFaceMeshVertex);
};

// A face of a polyface mesh: up to four 1-based vertex indices, negative for an invisible edge.
class OdDbFaceRecord : public OdDbVertex {
  ODRX_DECLARE_MEMBERS(OdDbFaceRecord);

public:
  OdInt16 getVertexAt(int i) const { return (i >= 0 && i < 4) ? m_index[i] : OdInt16(0); }
  void setVertexAt(int i, OdInt16 v) {
    if (i >= 0 && i < 4) m_index[i] = v;
  }

private:
  OdInt16 m_index[4] = {0, 0, 0, 0};
};

class OdDbSequenceEnd : public OdDbEntity {
  ODRX_DECLARE_MEMBERS(OdDbSequenceEnd);
};

// Shared by the old-style polylines: the vertices are entities of their own, in order.
class OdDbPolylineBase : public OdDbCurve {
  ODRX_DECLARE_MEMBERS(OdDbPolylineBase);

public:
  OdDbObjectIteratorPtr vertexIterator() const;
  // A null id (an object the database refused) is not kept.
  void appendVertexId(const OdDbObjectId& id) {
    if (!id.isNull()) m_vertices.append(id);
  }
  const OdDbObjectIdArray& vertexIds() const { return m_vertices; }
  OdDbObjectId seqendId() const { return m_seqend; }
  void setSeqendId(const OdDbObjectId& id) { m_seqend = id; }
  // Polyline flags as stored (group code 70): 1 closed, 2 curve-fit, 4 spline-fit, 8 3-D, 16 mesh, 32 mesh
  // closed in N, 64 polyface, 128 linetype generation.
  int polylineFlags() const { return m_flags; }
  void setPolylineFlags(int f) { m_flags = f; }
  bool isClosed() const override { return (m_flags & 1) != 0; }
  void setClosed(bool c) { m_flags = c ? (m_flags | 1) : (m_flags & ~1); }

protected:
  OdDbObjectIdArray m_vertices;
  OdDbObjectId m_seqend;
  int m_flags = 0;
};

class OdDb2dPolyline : public OdDbPolylineBase {
  ODRX_DECLARE_MEMBERS(OdDb2dPolyline);

public:
  OdDb::Poly2dType polyType() const { return m_type; }
  void setPolyType(OdDb::Poly2dType t) { m_type = t; }
  double elevation() const { return m_elevation; }
  void setElevation(double e) { m_elevation = e; }
  OdGeVector3d normal() const { return m_normal; }
  void setNormal(const OdGeVector3d& n) { m_normal = n; }
  double thickness() const { return m_thickness; }
  void setThickness(double t) { m_thickness = t; }
  double defaultStartWidth() const { return m_startWidth; }
  double defaultEndWidth() const { return m_endWidth; }
  void setDefaultWidths(double s, double e) {
    m_startWidth = s;
    m_endWidth = e;
  }
  bool isLinetypeGenerationOn() const { return (m_flags & 128) != 0; }
  // A vertex position (OCS) mapped to world.
  OdGePoint3d vertexPosition(const OdDb2dVertex& v) const;
  OdResult getPlane(OdGePlane& plane, OdDb::Planarity& planarity) const override;
  OdResult getGeomExtents(OdGeExtents3d& e) const override;

private:
  OdDb::Poly2dType m_type = OdDb::k2dSimplePoly;
  double m_elevation = 0.0, m_thickness = 0.0, m_startWidth = 0.0, m_endWidth = 0.0;
  OdGeVector3d m_normal = OdGeVector3d::kZAxis;
};
using OdDb2dPolylinePtr = OdSmartPtr<OdDb2dPolyline>;

class OdDb3dPolyline : public OdDbPolylineBase {
  ODRX_DECLARE_MEMBERS(OdDb3dPolyline);

public:
  OdDb::Poly3dType polyType() const { return m_type; }
  void setPolyType(OdDb::Poly3dType t) { m_type = t; }
  OdResult getGeomExtents(OdGeExtents3d& e) const override;

private:
  OdDb::Poly3dType m_type = OdDb::k3dSimplePoly;
};
using OdDb3dPolylinePtr = OdSmartPtr<OdDb3dPolyline>;

class OdDbPolygonMesh : public OdDbPolylineBase {
  ODRX_DECLARE_MEMBERS(OdDbPolygonMesh);

public:
  OdInt16 mSize() const { return m_m; }
  OdInt16 nSize() const { return m_n; }
  void setSize(OdInt16 m, OdInt16 n) {
    m_m = m;
    m_n = n;
  }

private:
  OdInt16 m_m = 0, m_n = 0;
};

class OdDbPolyFaceMesh : public OdDbPolylineBase {
  ODRX_DECLARE_MEMBERS(OdDbPolyFaceMesh);

public:
  OdInt16 numVertices() const { return m_numVertices; }
  OdInt16 numFaces() const { return m_numFaces; }
  void setCounts(OdInt16 v, OdInt16 f) {
    m_numVertices = v;
    m_numFaces = f;
  }

private:
  OdInt16 m_numVertices = 0, m_numFaces = 0;
};

// A NURBS curve in world coordinates, given by control points (with optional weights) and knots, or by fit
// points only: the NURBS data of such a spline is then the cubic through its fit points.
class OdDbSpline : public OdDbCurve {
  ODRX_DECLARE_MEMBERS(OdDbSpline);

public:
  void getNurbsData(int& degree, bool& rational, bool& closed, bool& periodic, OdGePoint3dArray& controlPoints,
                    OdGeKnotVector& knots, OdGeDoubleArray& weights, double& controlPtTol) const;
  void setNurbsData(int degree, bool rational, bool closed, bool periodic, const OdGePoint3dArray& controlPoints,
                    const OdGeKnotVector& knots, const OdGeDoubleArray& weights, double controlPtTol);
  void getFitData(OdGePoint3dArray& fitPoints, int& degree, double& fitTol, bool& tangentsExist,
                  OdGeVector3d& startTangent, OdGeVector3d& endTangent) const;
  void setFitData(const OdGePoint3dArray& fitPoints, int degree, double fitTol, const OdGeVector3d& startTangent,
                  const OdGeVector3d& endTangent);
  // How the fit points are spaced in the curve's parameter: 0 chord length (the default), 1 its square root,
  // 2 uniform.
  int fitKnotParameterization() const { return m_fitKnotParam; }
  void setFitKnotParameterization(int kind) { m_fitKnotParam = kind >= 0 && kind <= 2 ? kind : 0; }
  int degree() const { return m_degree; }
  int numControlPoints() const { return static_cast<int>(m_ctrl.length()); }
  int numFitPoints() const { return static_cast<int>(m_fit.length()); }
  bool hasFitData() const { return !m_fit.isEmpty(); }
  bool isRational() const { return m_rational; }
  bool isClosed() const override { return m_closed; }
  bool isPeriodic() const override { return m_periodic; }
  OdGeVector3d normal() const { return m_normal; }
  void setNormal(const OdGeVector3d& n) { m_normal = n; }
  // Spline flags as stored (group code 70).
  int splineFlags() const { return m_flags; }
  void setSplineFlags(int f) { m_flags = f; }
  OdResult getGeomExtents(OdGeExtents3d& e) const override;
  OdResult transformBy(const OdGeMatrix3d& xform) override;
  OdResult getStartPoint(OdGePoint3d& p) const override;
  OdResult getEndPoint(OdGePoint3d& p) const override;

private:
  int m_degree = 3, m_flags = 0, m_fitKnotParam = 0;
  bool m_rational = false, m_closed = false, m_periodic = false;
  OdGePoint3dArray m_ctrl, m_fit;
  OdGeKnotVector m_knots;
  OdGeDoubleArray m_weights;
  double m_ctrlTol = 1e-10, m_fitTol = 1e-10;
  OdGeVector3d m_startTangent, m_endTangent, m_normal;
};
using OdDbSplinePtr = OdSmartPtr<OdDbSpline>;

// A helix is a spline (its spline data approximates the helix) with its own axis description.
class OdDbHelix : public OdDbSpline {
  ODRX_DECLARE_MEMBERS(OdDbHelix);

public:
  OdGePoint3d axisPoint() const { return m_axisPoint; }
  OdGeVector3d axisVector() const { return m_axisVector; }
  OdGePoint3d startPoint() const { return m_startPoint; }
  double baseRadius() const { return m_radius; }
  double turns() const { return m_turns; }
  double turnHeight() const { return m_turnHeight; }
  bool twist() const { return m_ccw; }
  void setAxis(const OdGePoint3d& p, const OdGeVector3d& v) {
    m_axisPoint = p;
    m_axisVector = v;
  }
  void setHelixData(const OdGePoint3d& start, double radius, double turns, double turnHeight, bool ccw) {
    m_startPoint = start;
    m_radius = radius;
    m_turns = turns;
    m_turnHeight = turnHeight;
    m_ccw = ccw;
  }

private:
  OdGePoint3d m_axisPoint, m_startPoint;
  OdGeVector3d m_axisVector = OdGeVector3d::kZAxis;
  double m_radius = 0.0, m_turns = 0.0, m_turnHeight = 0.0;
  bool m_ccw = true;
};

class OdDbRay : public OdDbCurve {
  ODRX_DECLARE_MEMBERS(OdDbRay);

public:
  OdGePoint3d basePoint() const { return m_base; }
  OdGeVector3d unitDir() const { return m_dir; }
  void set(const OdGePoint3d& p, const OdGeVector3d& d) {
    m_base = p;
    m_dir = d;
  }

private:
  OdGePoint3d m_base;
  OdGeVector3d m_dir = OdGeVector3d::kXAxis;
};

class OdDbXline : public OdDbCurve {
  ODRX_DECLARE_MEMBERS(OdDbXline);

public:
  OdGePoint3d basePoint() const { return m_base; }
  OdGeVector3d unitDir() const { return m_dir; }
  void set(const OdGePoint3d& p, const OdGeVector3d& d) {
    m_base = p;
    m_dir = d;
  }

private:
  OdGePoint3d m_base;
  OdGeVector3d m_dir = OdGeVector3d::kXAxis;
};

// A leader: vertices in world coordinates, with or without an arrowhead, straight or splined.
class OdDbLeader : public OdDbCurve {
  ODRX_DECLARE_MEMBERS(OdDbLeader);

public:
  int numVertices() const { return static_cast<int>(m_vertices.length()); }
  OdGePoint3d vertexAt(int i) const { return m_vertices[static_cast<unsigned>(i)]; }
  void appendVertex(const OdGePoint3d& p) { m_vertices.append(p); }
  bool hasArrowHead() const { return m_arrow; }
  void setHasArrowHead(bool a) { m_arrow = a; }
  bool isSplined() const { return m_splined; }
  void setSplined(bool s) { m_splined = s; }
  OdDbObjectId dimensionStyle() const { return m_dimStyle; }
  void setDimensionStyle(const OdDbObjectId& id) { m_dimStyle = id; }
  OdDbObjectId annotationObjId() const { return m_annotation; }
  void setAnnotationObjId(const OdDbObjectId& id) { m_annotation = id; }
  OdGeVector3d normal() const { return m_normal; }
  void setNormal(const OdGeVector3d& n) { m_normal = n; }
  // The arrowhead size: the overridden size (times the overridden or the style's scale), else as set, else the
  // dimension style's (its size times its scale), else 0.18. A scale of 0 counts as 1.
  double dimasz() const;
  void setDimasz(double s) { m_arrowSize = s; }
  // Dimension style values the leader overrides, kept in its extended data (application "ACAD": "DSTYLE", then
  // between "{" and "}" pairs of a 1070 variable code and its value). Read are the arrowhead size (41), scale (40),
  // arrowhead block (341), line colour (176) and gap (147); a value of the wrong kind is ignored.
  void setDimStyleOverridesFromXData(const OdResBufPtr& chain);
  // The overridden arrowhead block (null: the solid arrowhead), line colour (none: the leader's own) and gap
  // (negative: none).
  OdDbObjectId dimldrblk() const;
  const OdCmColor& dimclrd() const { return m_lineColor; }
  bool hasDimclrd() const { return m_hasLineColor; }
  double dimgap() const { return m_gap; }
  // What a DWG leader keeps of its hook line instead of a vertex: its horizontal direction and the file's hook
  // direction flag. The hook, an arrowhead size long, ends the leader towards the side its text lies on (the flag
  // decides only when the text cannot be found; 0 means the hook runs along the horizontal direction), unless the
  // last segment already runs that way.
  void setHookLine(const OdGeVector3d& horizontal, bool directionFlag) {
    m_horizontal = horizontal;
    m_hookFlag = directionFlag;
    m_deriveHook = true;
  }
  // The vertices with the hook line, where it is derived, before the last one.
  OdGePoint3dArray drawnVertices() const;
  OdResult getGeomExtents(OdGeExtents3d& e) const override;
  OdResult transformBy(const OdGeMatrix3d& xform) override;
  OdResult explodeGeometry(OdRxObjectPtrArray& pieces) const override;

private:
  OdGePoint3dArray m_vertices;
  OdGeVector3d m_normal = OdGeVector3d::kZAxis;
  OdDbObjectId m_dimStyle, m_annotation;
  OdGeVector3d m_horizontal = OdGeVector3d::kXAxis;
  double m_arrowSize = -1.0; // not set
  bool m_arrow = true, m_splined = false, m_deriveHook = false, m_hookFlag = false;
  // Overrides; negative: not overridden.
  double m_dimasz = -1.0, m_dimscale = -1.0, m_gap = -1.0;
  OdUInt64 m_arrowBlock = 0;
  OdCmColor m_lineColor;
  bool m_hasLineColor = false;
};
