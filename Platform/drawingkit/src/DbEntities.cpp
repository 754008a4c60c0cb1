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
  m_normal = transformNormal(m, m_normal);
  return eOk;
}

// ---- solids, traces, faces -------------------------------------------------------------------------------

OdResult OdDbQuadEntity::getPointAt(int i, OdGePoint3d& p) const {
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
  OdGeVector3d x = m * OdGeVector3d::kXAxis, y = m * OdGeVector3d::kYAxis;
  m_center = m * m_center;
  m_width *= x.length();
  m_height *= y.length();
  return eOk;
}

// ---- raster images ---------------------------------------------------------------------------------------

OdGeVector2d OdDbRasterImage::imageSize(bool) const {
  if (m_size.x > 0.0 && m_size.y > 0.0) return m_size;
  if (OdDbObjectPtr obj = m_def.openObject())
    if (obj->isKindOf(OdDbRasterImageDef::desc())) return static_cast<OdDbRasterImageDef*>(obj.get())->size();
  return m_size;
}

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
  if (n.isZeroLength()) n = OdGeVector3d::kZAxis;
  const OdGeVector2d size = imageSize();
  m.setCoordSystem(m_origin + m_v * size.y, m_u, -m_v, n.normal());
}

// Drawings store clip vertices with pixel centres at whole numbers (the picture's outer corner at (-0.5, -0.5));
// they are handed out in pixel space, half a pixel further on.
OdGePoint2dArray OdDbRasterImage::clipBoundary() const {
  OdGePoint2dArray r;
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
  e.addPoint(o).addPoint(o + u).addPoint(o + v).addPoint(o + u + v);
  return eOk;
}

OdResult OdDbRasterImage::transformBy(const OdGeMatrix3d& m) {
  m_origin = m * m_origin;
  m_u = m * m_u;
  m_v = m * m_v;
  return eOk;
}

// ---- multilines ------------------------------------------------------------------------------------------

const OdDbMline::Vertex& OdDbMline::vertex(int i) const {
  if (i < 0 || static_cast<size_t>(i) >= m_vertices.size()) throw OdError_InvalidIndex();
  return m_vertices[static_cast<size_t>(i)];
}

OdResult OdDbMline::getGeomExtents(OdGeExtents3d& e) const {
  e = OdGeExtents3d();
  for (const Vertex& v : m_vertices) e.addPoint(v.position);
  return m_vertices.empty() ? eInvalidExtents : eOk;
}

OdResult OdDbMline::transformBy(const OdGeMatrix3d& m) {
  double s = planeScale(m, m_normal);
  for (Vertex& v : m_vertices) {
    v.position = m * v.position;
    v.direction = (m * v.direction).normal();
    v.miter = (m * v.miter).normal();
    for (auto& params : v.elementParams)
      for (double& p : params) p *= s;
  }
  m_normal = transformNormal(m, m_normal);
  return eOk;
}

// Each element is drawn along the vertices at its offset along the miter (the first segment parameter), split
// into dashes by the remaining parameters (pairs of start/end distances along the segment).
OdResult OdDbMline::explodeGeometry(OdRxObjectPtrArray& pieces) const {
  if (m_vertices.size() < 2) return eOk;
  size_t elements = 0;
  for (const Vertex& v : m_vertices) elements = std::max(elements, v.elementParams.size());
  const size_t segCount = closedMline() ? m_vertices.size() : m_vertices.size() - 1;
  for (size_t el = 0; el < elements; ++el) {
    for (size_t s = 0; s < segCount; ++s) {
      const Vertex& a = m_vertices[s];
      const Vertex& b = m_vertices[(s + 1) % m_vertices.size()];
      if (el >= a.elementParams.size() || el >= b.elementParams.size()) continue;
      const OdGeDoubleArray& pa = a.elementParams[el];
      const OdGeDoubleArray& pb = b.elementParams[el];
      if (pa.isEmpty() || pb.isEmpty()) continue;
      OdGePoint3d start = a.position + a.miter * pa[0];
      OdGePoint3d end = b.position + b.miter * pb[0];
      OdGeVector3d dir = end - start;
      double len = dir.length();
      auto addLine = [&](double t0, double t1) {
        OdSmartPtr<OdDbLine> line = OdDbLine::createObject();
        line->setPropertiesFrom(this);
        OdGeVector3d u = len > 0.0 ? dir / len : OdGeVector3d();
        line->setStartPoint(start + u * t0);
        line->setEndPoint(start + u * t1);
        line->setNormal(m_normal);
        pieces.append(OdRxObjectPtr(line.get()));
      };
      if (pa.length() < 3) {
        addLine(0.0, len);
      } else {
        for (unsigned k = 1; k + 1 < pa.length(); k += 2) addLine(pa[k], std::fmin(pa[k + 1], len));
      }
    }
  }
  return eOk;
}

// ---- multileaders ----------------------------------------------------------------------------------------

OdResult OdDbMLeader::getGeomExtents(OdGeExtents3d& e) const {
  e = OdGeExtents3d();
  for (const LeaderLine& l : m_lines) {
    for (const OdGePoint3d& p : l.points) e.addPoint(p);
    e.addPoint(l.landing);
  }
  e.addPoint(m_textLocation);
  return eOk;
}

OdResult OdDbMLeader::transformBy(const OdGeMatrix3d& m) {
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

// Lines from each leader's points to its landing, the dog-leg, an arrowhead as a solid, and the content as
// MTEXT or a block reference.
OdResult OdDbMLeader::explodeGeometry(OdRxObjectPtrArray& pieces) const {
  auto line = [&](const OdGePoint3d& a, const OdGePoint3d& b, const OdCmColor& color) {
    OdSmartPtr<OdDbLine> l = OdDbLine::createObject();
    l->setPropertiesFrom(this);
    if (!color.isByBlock()) l->setColor(color);
    l->setStartPoint(a);
    l->setEndPoint(b);
    l->setNormal(m_normal);
    pieces.append(OdRxObjectPtr(l.get()));
  };
  if (m_lineType != 0) {
    for (const LeaderLine& ll : m_lines) {
      OdGePoint3dArray pts = ll.points;
      pts.append(ll.landing);
      for (unsigned i = 1; i < pts.length(); ++i) line(pts[i - 1], pts[i], m_lineColor);
      if (ll.hasDogleg && ll.doglegLength > 0.0)
        line(ll.landing, ll.landing + ll.doglegDirection * ll.doglegLength, m_lineColor);
      if (pts.length() >= 2 && m_arrowSize > 0.0) {
        OdGeVector3d d = pts[1] - pts[0];
        if (!d.isZeroLength()) {
          d.normalize();
          OdGeVector3d side = m_normal.normal().crossProduct(d) * (m_arrowSize / 6.0);
          OdGePoint3d tip = pts[0], back = pts[0] + d * m_arrowSize;
          OdSmartPtr<OdDbSolid> arrow = OdDbSolid::createObject();
          arrow->setPropertiesFrom(this);
          if (!m_lineColor.isByBlock()) arrow->setColor(m_lineColor);
          arrow->setPointAt(0, tip);
          arrow->setPointAt(1, back + side);
          arrow->setPointAt(2, back - side);
          arrow->setPointAt(3, back - side);
          arrow->setNormal(m_normal);
          pieces.append(OdRxObjectPtr(arrow.get()));
        }
      }
    }
  }
  if (m_contentType == kMTextContent && !m_text.isEmpty()) {
    OdSmartPtr<OdDbMText> text = OdDbMText::createObject();
    text->setPropertiesFrom(this);
    if (!m_textColor.isByBlock()) text->setColor(m_textColor);
    text->setLocation(m_textLocation);
    text->setNormal(m_normal);
    text->setDirection(m_textDirection);
    text->setContents(m_text);
    text->setTextHeight(m_textHeight);
    text->setWidth(m_textWidth);
    text->setTextStyle(m_textStyle);
    text->setAttachment(
        static_cast<OdDbMText::AttachmentPoint>(m_textAttachment >= 1 && m_textAttachment <= 9 ? m_textAttachment : 1));
    pieces.append(OdRxObjectPtr(text.get()));
  } else if (m_contentType == kBlockContent && !m_block.isNull()) {
    OdSmartPtr<OdDbBlockReference> ref = OdDbBlockReference::createObject();
    ref->setPropertiesFrom(this);
    ref->setBlockTableRecord(m_block);
    ref->setPosition(m_blockPosition);
    ref->setScaleFactors(m_blockScale);
    ref->setRotation(m_blockRotation);
    ref->setNormal(m_normal);
    pieces.append(OdRxObjectPtr(ref.get()));
  }
  return eOk;
}

// ---- leaders (curve entity, exploded here with the other annotation) ----------------------------------------

// A spline leader is the curve through its vertices, fitted as a spline saved with fit points alone is. The
// arrowhead is the overridden arrowhead block when there is one (its tip at the block's origin, pointing along +x,
// scaled by the arrowhead size), else a solid arrowhead. An overridden line colour colours lines and arrowhead.
OdResult OdDbLeader::explodeGeometry(OdRxObjectPtrArray& pieces) const {
  auto add = [&](OdDbEntity* piece) {
    piece->setPropertiesFrom(this);
    if (m_hasLineColor && !m_lineColor.isByBlock()) piece->setColor(m_lineColor);
    pieces.append(OdRxObjectPtr(piece));
  };
  const OdGePoint3dArray vertices = drawnVertices();
  if (m_splined && vertices.length() >= 3) {
    OdSmartPtr<OdDbSpline> curve = OdDbSpline::createObject();
    add(curve.get());
    curve->setFitData(vertices, 3, 0.0, OdGeVector3d(), OdGeVector3d());
  } else {
    for (unsigned i = 1; i < vertices.length(); ++i) {
      OdSmartPtr<OdDbLine> l = OdDbLine::createObject();
      add(l.get());
      l->setStartPoint(vertices[i - 1]);
      l->setEndPoint(vertices[i]);
      l->setNormal(m_normal);
    }
  }
  const double size = dimasz();
  if (!m_arrow || vertices.length() < 2 || !(size > 0.0)) return eOk;
  OdGeVector3d d = vertices[1] - vertices[0];
  if (d.isZeroLength()) return eOk;
  d.normalize();
  const OdDbObjectId block = dimldrblk();
  if (!block.isNull() && block.isValid()) {
    // The block points its tip along +x: turned to point at the first vertex, from the second.
    OdSmartPtr<OdDbBlockReference> ref = OdDbBlockReference::createObject();
    add(ref.get());
    ref->setBlockTableRecord(block);
    ref->setNormal(m_normal);
    const OdGeMatrix3d toPlane = OdGeMatrix3d::worldToPlane(m_normal.normal());
    const OdGeVector3d back = toPlane * -d;
    ref->setPosition(vertices[0]);
    ref->setRotation(std::atan2(back.y, back.x));
    ref->setScaleFactors(OdGeScale3d(size, size, size));
    return eOk;
  }
  OdGeVector3d side = m_normal.normal().crossProduct(d) * (size / 6.0);
  OdGePoint3d back = vertices[0] + d * size;
  OdSmartPtr<OdDbSolid> arrow = OdDbSolid::createObject();
  add(arrow.get());
  arrow->setPointAt(0, vertices[0]);
  arrow->setPointAt(1, back + side);
  arrow->setPointAt(2, back - side);
  arrow->setPointAt(3, back - side);
  arrow->setNormal(m_normal);
  return eOk;
}

// ---- regions -----------------------------------------------------------------------------------------------

// The modeller data is not interpreted: a region explodes to nothing drawable.
OdResult OdDbRegion::explodeGeometry(OdRxObjectPtrArray&) const { return eNotApplicable; }
