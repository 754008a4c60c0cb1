// What a leader and a multileader are drawn as: their lines (a leader's hook line derived when the file keeps
// none), the arrowhead of the dimension style and the overrides in the leader's extended data, and a
// multileader's content.
#include <cmath>
#include <cstdlib>
#include <string>

#include "DbBlockReference.h"
#include "DbCurves.h"
#include "DbDatabase.h"
#include "DbEntities.h"
#include "DbSymbolTable.h"
#include "DbText.h"
#include "DimStyleOverrides.h"

// ---- leaders ---------------------------------------------------------------------------------------------

double OdDbLeader::dimasz() const {
  if (m_dimasz < 0.0 && m_arrowSize >= 0.0) return m_arrowSize;
  double size = DimVar::Default(DimVar::DIMASZ), scale = DimVar::Default(DimVar::DIMSCALE);
  OdDbObjectPtr style = m_dimStyle.openObject();
  if (!style.isNull() && style->isKindOf(OdDbDimStyleTableRecord::desc())) {
    const auto* ds = static_cast<const OdDbDimStyleTableRecord*>(style.get());
    size = ds->dimasz();
    scale = ds->dimscale();
  }
  if (m_dimasz >= 0.0) size = m_dimasz;
  if (m_dimscale >= 0.0) scale = m_dimscale;
  // A scale of 0 scales to the layout's viewports; the model's own size is kept.
  if (!(scale > 0.0) || !std::isfinite(scale)) scale = 1.0;
  const double scaled = size * scale;
  return std::isfinite(scaled) && scaled >= 0.0 ? scaled : 0.18;
}

void OdDbLeader::setDimStyleOverridesFromXData(const OdResBufPtr& chain) {
  DrawingKitDetail::forEachDimStyleOverride(chain, [this](int code, const OdResBufPtr& rb) {
    const int type = rb->restype();
    const double real = type == 1040 ? rb->getDouble() : -1.0;
    switch (code) {
      case DimVar::DIMSCALE:
        if (real >= 0.0 && std::isfinite(real)) m_dimscale = real;
        break;
      case DimVar::DIMASZ:
        if (real >= 0.0 && std::isfinite(real)) m_dimasz = real;
        break;
      case DimVar::DIMGAP:
        if (type == 1040 && std::isfinite(rb->getDouble())) m_gap = rb->getDouble();
        break;
      case DimVar::DIMCLRD:
        if (type == 1070 && rb->getInt16() >= 0 && rb->getInt16() <= 256) {
          m_lineColor.setColorIndex(rb->getInt16());
          m_hasLineColor = true;
        }
        break;
      case DimVar::DIMLDRBLK:
        // A handle: a number as a DWG keeps it, hexadecimal text as a DXF does.
        if (type == 1005) {
          const std::string hex = rb->getString().toUtf8();
          OdUInt64 h = rb->getHandle();
          if (!hex.empty()) {
            char* end = nullptr;
            h = std::strtoull(hex.c_str(), &end, 16);
            if (*end != '\0') h = 0;
          }
          m_arrowBlock = h;
        }
        break;
      default: break;
    }
  });
}

OdDbObjectId OdDbLeader::dimldrblk() const {
  OdDbDatabase* db = database();
  if (m_arrowBlock == 0 || !db) return OdDbObjectId();
  return db->getOdDbObjectId(OdDbHandle(m_arrowBlock));
}

OdGePoint3dArray OdDbLeader::drawnVertices() const {
  OdGePoint3dArray points = m_vertices;
  const unsigned n = points.length();
  if (!m_deriveHook || n < 2 || m_annotation.isNull() || m_horizontal.isZeroLength()) return points;
  const double size = dimasz();
  if (!(size > 0.0)) return points;
  double side = m_hookFlag ? -1.0 : 1.0;
  OdDbObjectPtr annotation = m_annotation.openObject();
  if (!annotation.isNull() && annotation->isKindOf(OdDbMText::desc())) {
    const double along =
        (static_cast<const OdDbMText*>(annotation.get())->location() - points[n - 1]).dotProduct(m_horizontal);
    if (along > 0.0) side = 1.0;
    if (along < 0.0) side = -1.0;
  }
  const OdGeVector3d hook = m_horizontal.normal() * side;
  const OdGeVector3d last = points[n - 1] - points[n - 2];
  const double length = last.length();
  // A last segment that already runs along the hook is the hook.
  if (length > 0.0 && last.dotProduct(hook) >= length * (1.0 - 1e-9)) return points;
  points.insertAt(n - 1, points[n - 1] - hook * size);
  return points;
}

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

// ---- multileaders ----------------------------------------------------------------------------------------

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
