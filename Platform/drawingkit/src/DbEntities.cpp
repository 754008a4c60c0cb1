/*
 * Computes the extents of drawing entities and applies matrices to them. The extents methods
 * discard what the caller's box held and rebuild it from stored points. The transforms map
 * positions as points and directions as vectors, while lengths stored as plain numbers need a
 * scale factor of their own. Raster images work in three spaces, stored clip coordinates, pixels
 * and model, and their geometry depends on imageSize.
 */
#include "DbEntities.h"

#include <cmath>

#include "DbBlockReference.h"
#include "DbCurves.h"
#include "DbMlineStyle.h"
#include "DbRasterImageDef.h"
#include "DbSymbolTable.h"
#include "DbText.h"
#include "EntityGeometry.h"

using namespace DrawingKitDetail;

// ---- point -----------------------------------------------------------------------------------------------

OdResult OdDbPoint::getGeomExtents(OdGeExtents3d& e) const {
  e = OdGeExtents3d();
  e.addPoint(m_position);
  return eOk;
}

OdResult OdDbPoint::transformBy(const OdGeMatrix3d& m) {
  m_position = m * m_position;
  // transformNormal is used because a normal does not in general stay perpendicular to its plane
  // when mapped like an ordinary vector, for instance under unequal scaling.
  m_normal = transformNormal(m, m_normal);
  return eOk;
}

// ---- solids, traces, faces -------------------------------------------------------------------------------

OdResult OdDbQuadEntity::getPointAt(int i, OdGePoint3d& p) const {
  // A bad index throws instead of returning an error code, so the OdResult is eOk whenever the
  // call returns.
  if (i < 0 || i > 3) throw OdError_InvalidIndex();
  p = m_points[i];
  return eOk;
}

OdResult OdDbQuadEntity::setPointAt(int i, const OdGePoint3d& p) {
  if (i < 0 || i > 3) throw OdError_InvalidIndex();
  m_points[i] = p;
  return eOk;
}

OdResult OdDbQuadEntity::getGeomExtents(OdGeExtents3d& e) const {
  e = OdGeExtents3d();
  for (const OdGePoint3d& p : m_points) e.addPoint(p);
  return eOk;
}

OdResult OdDbQuadEntity::transformBy(const OdGeMatrix3d& m) {
  for (OdGePoint3d& p : m_points) p = m * p;
  m_normal = transformNormal(m, m_normal);
  return eOk;
}

OdResult OdDbFace::getVertexAt(int i, OdGePoint3d& p) const {
  if (i < 0 || i > 3) throw OdError_InvalidIndex();
  p = m_points[i];
  return eOk;
}

OdResult OdDbFace::setVertexAt(int i, const OdGePoint3d& p) {
  if (i < 0 || i > 3) throw OdError_InvalidIndex();
  m_points[i] = p;
  return eOk;
}

OdResult OdDbFace::getGeomExtents(OdGeExtents3d& e) const {
  e = OdGeExtents3d();
  for (const OdGePoint3d& p : m_points) e.addPoint(p);
  return eOk;
}

OdResult OdDbFace::transformBy(const OdGeMatrix3d& m) {
  for (OdGePoint3d& p : m_points) p = m * p;
  return eOk;
}

// ---- viewport --------------------------------------------------------------------------------------------

double OdDbViewport::customScale() const {
  // Written as a negated comparison so that NaN fails it too. Zero, NaN and infinite view heights
  // give scale 1; otherwise a height of 10 showing 200 units gives 0.05.
  if (!(std::fabs(m_viewHeight) > 1e-300) || !std::isfinite(m_viewHeight)) return 1.0;
  return m_height / m_viewHeight;
}

OdResult OdDbViewport::getGeomExtents(OdGeExtents3d& e) const {
  e = OdGeExtents3d();
  e.addPoint(m_center - OdGeVector3d(m_width / 2, m_height / 2, 0));
  e.addPoint(m_center + OdGeVector3d(m_width / 2, m_height / 2, 0));
  return eOk;
}

OdResult OdDbViewport::transformBy(const OdGeMatrix3d& m) {
  // The lengths of the mapped unit axes are the scale factors for width and height: doubling along
  // X turns a width of 10 into 20. A rotation leaves both sizes alone, so the frame stays aligned
  // with the axes. The view height is not touched, so customScale changes along with the height.
  OdGeVector3d x = m * OdGeVector3d::kXAxis, y = m * OdGeVector3d::kYAxis;
  m_center = m * m_center;
  m_width *= x.length();
  m_height *= y.length();
  return eOk;
}

// ---- raster images ---------------------------------------------------------------------------------------

OdGeVector2d OdDbRasterImage::imageSize(bool) const {
  // The image's own size wins only if both sides are positive; otherwise the definition is asked.
  // If that is not available either, the stored size is returned as it is, so callers can receive
  // zero.
  if (m_size.x > 0.0 && m_size.y > 0.0) return m_size;
  if (OdDbObjectPtr obj = m_def.openObject())
    if (obj->isKindOf(OdDbRasterImageDef::desc())) return static_cast<OdDbRasterImageDef*>(obj.get())->size();
  return m_size;
}

// m_u and m_v each span one pixel, so multiplying by the pixel counts gives the full edges: a
// pixel width of 0.5 and 200 pixels make an edge of 100.
void OdDbRasterImage::getOrientation(OdGePoint3d& origin, OdGeVector3d& u, OdGeVector3d& v) const {
  OdGeVector2d size = imageSize();
  origin = m_origin;
  u = m_u * size.x;
  v = m_v * size.y;
}

// Pixel space: the picture covers (0, 0)-(w, h) with y growing downwards from the outer corner of its top-left
// pixel, as an image file stores its rows. The insertion point is the outer corner of the bottom-left pixel.
void OdDbRasterImage::getPixelToModelTransform(OdGeMatrix3d& m) const {
  OdGeVector3d n = m_u.crossProduct(m_v);
  // Parallel or zero pixel vectors have no cross product to normalise, so Z stands in.
  if (n.isZeroLength()) n = OdGeVector3d::kZAxis;
  const OdGeVector2d size = imageSize();
  // The origin is moved up by the full height and Y reversed. Pixel (0, h) thus maps to m_origin +
  // m_v * h - m_v * h, which is the insertion point again.
  m.setCoordSystem(m_origin + m_v * size.y, m_u, -m_v, n.normal());
}

// Drawings store clip vertices with pixel centres at whole numbers (the picture's outer corner at (-0.5, -0.5));
// they are handed out in pixel space, half a pixel further on.
OdGePoint2dArray OdDbRasterImage::clipBoundary() const {
  OdGePoint2dArray r;
  // A rectangle is stored as two opposite corners and returned as a closed loop of five points.
  // Stored corners (-0.5, -0.5) and (99.5, 49.5) span (0, 0) to (100, 50).
  if (m_clipType == kRect && m_clip.length() >= 2) {
    const OdGePoint2d a(m_clip[0].x + 0.5, m_clip[0].y + 0.5);
    const OdGePoint2d b(m_clip[1].x + 0.5, m_clip[1].y + 0.5);
    r.append(OdGePoint2d(a.x, a.y));
    r.append(OdGePoint2d(b.x, a.y));
    r.append(OdGePoint2d(b.x, b.y));
    r.append(OdGePoint2d(a.x, b.y));
    r.append(OdGePoint2d(a.x, a.y));
    return r;
  }
  if (!m_clip.isEmpty()) {
    // Polygon vertices keep their stored order and number; no closing point is added here, unlike
    // in the two rectangular cases.
    for (unsigned i = 0; i < m_clip.length(); ++i) r.append(OdGePoint2d(m_clip[i].x + 0.5, m_clip[i].y + 0.5));
    return r;
  }
  // No stored boundary: the whole picture.
  const OdGeVector2d size = imageSize();
  r.append(OdGePoint2d(0.0, 0.0));
  r.append(OdGePoint2d(size.x, 0.0));
  r.append(OdGePoint2d(size.x, size.y));
  r.append(OdGePoint2d(0.0, size.y));
  r.append(OdGePoint2d(0.0, 0.0));
  return r;
}

OdResult OdDbRasterImage::getGeomExtents(OdGeExtents3d& e) const {
  e = OdGeExtents3d();
  OdGePoint3d o;
  OdGeVector3d u, v;
  getOrientation(o, u, v);
  // Uses the corners of the whole picture, whatever the clip boundary. All four are needed, since
  // a rotated image can reach its limits at any of them.
  e.addPoint(o).addPoint(o + u).addPoint(o + v).addPoint(o + u + v);
  return eOk;
}

OdResult OdDbRasterImage::transformBy(const OdGeMatrix3d& m) {
  m_origin = m * m_origin;
  // Scaling changes the size of a pixel, not the number of pixels, so m_size and the clip vertices
  // remain as they are.
  m_u = m * m_u;
  m_v = m * m_v;
  return eOk;
}

// ---- multilines ------------------------------------------------------------------------------------------

const OdDbMline::Vertex& OdDbMline::vertex(int i) const {
  // The sign is tested before the cast, which would turn a negative index into a huge unsigned
  // one.
  if (i < 0 || static_cast<size_t>(i) >= m_vertices.size()) throw OdError_InvalidIndex();
  return m_vertices[static_cast<size_t>(i)];
}

OdResult OdDbMline::getGeomExtents(OdGeExtents3d& e) const {
  e = OdGeExtents3d();
  for (const Vertex& v : m_vertices) e.addPoint(v.position);
  // Without vertices the box is left empty and the result says so, so callers must check it before
  // using the box.
  return m_vertices.empty() ? eInvalidExtents : eOk;
}

OdResult OdDbMline::transformBy(const OdGeMatrix3d& m) {
  // Taken before m_normal is replaced below, because the scale is wanted in the multiline's old
  // plane.
  double s = planeScale(m, m_normal);
  for (Vertex& v : m_vertices) {
    v.position = m * v.position;
    v.direction = (m * v.direction).normal();
    v.miter = (m * v.miter).normal();
    // Directions and miters are brought back to unit length, so the scaling has to go into these
    // parameters instead: with s = 2, a value of 1.5 becomes 3.
    for (auto& params : v.elementParams)
      for (double& p : params) p *= s;
  }
  m_normal = transformNormal(m, m_normal);
  return eOk;
}

// ---- multileaders ----------------------------------------------------------------------------------------

OdResult OdDbMLeader::getGeomExtents(OdGeExtents3d& e) const {
  e = OdGeExtents3d();
  for (const LeaderLine& l : m_lines) {
    for (const OdGePoint3d& p : l.points) e.addPoint(p);
    // The landing is stored apart from the line's points, so it is added separately; even a line
    // without points contributes it.
    e.addPoint(l.landing);
  }
  e.addPoint(m_textLocation);
  return eOk;
}

OdResult OdDbMLeader::transformBy(const OdGeMatrix3d& m) {
  // As with multilines, the scale must be computed from the old normal. Dogleg length, text
  // height, arrow size and landing gap are plain numbers that the matrix cannot reach, so each is
  // multiplied by it.
  double s = planeScale(m, m_normal);
  for (LeaderLine& l : m_lines) {
    for (OdGePoint3d& p : l.points) p = m * p;
    l.landing = m * l.landing;
    l.doglegDirection = (m * l.doglegDirection).normal();
    l.doglegLength *= s;
  }
  m_textLocation = m * m_textLocation;
  m_blockPosition = m * m_blockPosition;
  m_textDirection = (m * m_textDirection).normal();
  m_normal = transformNormal(m, m_normal);
  m_textHeight *= s;
  m_arrowSize *= s;
  m_landingGap *= s;
  return eOk;
}

// ---- regions -----------------------------------------------------------------------------------------------

// The modeller data is not interpreted: a region explodes to nothing drawable.
OdResult OdDbRegion::explodeGeometry(OdRxObjectPtrArray&) const { return eNotApplicable; }
