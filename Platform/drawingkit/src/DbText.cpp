#include "DbText.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "DbSymbolTable.h"
#include "EntityGeometry.h"
#include "MTextLayout.h"

using namespace DrawingKitDetail;
using DrawingKitDetail::MTextLayout::Paragraph;
using DrawingKitDetail::MTextLayout::Run;
using DrawingKitDetail::MTextLayout::RunStyle;

// ---- single-line text ------------------------------------------------------------------------------------

OdResult OdDbText::getPlane(OdGePlane& plane, OdDb::Planarity& planarity) const {
  OdGePlane ocs = ocsPlane(m_position, m_normal);
  plane = ocs;
  planarity = OdDb::kPlanar;
  return eOk;
}

OdResult OdDbText::getGeomExtents(OdGeExtents3d& e) const {
  e = OdGeExtents3d();
  // Without font metrics: an em of 0.6 height per character.
  OdGePlane pl = ocsPlane(m_position, m_normal);
  OdGeVector3d dir = pl.uAxis() * std::cos(m_rotation) + pl.vAxis() * std::sin(m_rotation);
  OdGeVector3d up = m_normal.normal().crossProduct(dir);
  double w = 0.6 * m_height * m_widthFactor * m_text.getLength();
  e.addPoint(m_position)
      .addPoint(m_position + dir * w)
      .addPoint(m_position + up * m_height)
      .addPoint(m_position + dir * w + up * m_height);
  return eOk;
}

OdResult OdDbText::transformBy(const OdGeMatrix3d& m) {
  OdGePlane pl = ocsPlane(m_position, m_normal);
  OdGeVector3d dir = pl.uAxis() * std::cos(m_rotation) + pl.vAxis() * std::sin(m_rotation);
  OdGeVector3d up = m_normal.normal().crossProduct(dir);
  OdGeVector3d newDir = m * dir, newUp = m * up;
  if (newDir.isZeroLength() || newUp.isZeroLength()) return eDegenerateGeometry;
  OdGeVector3d n = newDir.crossProduct(newUp);
  if (n.isZeroLength()) return eDegenerateGeometry;
  m_normal = n.normal();
  m_height *= newUp.length();
  m_widthFactor *= newDir.length() / newUp.length();
  m_rotation = ocsAngle(m_normal, newDir);
  m_position = m * m_position;
  m_alignment = m * m_alignment;
  return eOk;
}

void OdDbAttribute::setMTextAttribute(const OdDbMTextPtr& m) { m_mtext = m; }
void OdDbAttributeDefinition::setMTextAttributeDefinition(const OdDbMTextPtr& m) { m_mtext = m; }

// ---- multi-line text -------------------------------------------------------------------------------------

OdGeVector3d OdDbMText::direction() const {
  if (m_hasDirection && !m_direction.isZeroLength()) return m_direction.normal();
  OdGePlane pl = ocsPlane(m_location, m_normal);
  return pl.uAxis() * std::cos(m_rotation) + pl.vAxis() * std::sin(m_rotation);
}

double OdDbMText::rotation() const {
  if (!m_hasDirection) return m_rotation;
  return ocsAngle(m_normal, direction());
}

OdResult OdDbMText::getPlane(OdGePlane& plane, OdDb::Planarity& planarity) const {
  OdGeVector3d x = direction();
  plane = OdGePlane(m_location, x, m_normal.normal().crossProduct(x).normal());
  planarity = OdDb::kPlanar;
  return eOk;
}

OdResult OdDbMText::transformBy(const OdGeMatrix3d& m) {
  OdGeVector3d x = direction();
  OdGeVector3d y = m_normal.normal().crossProduct(x);
  OdGeVector3d nx = m * x, ny = m * y;
  OdGeVector3d n = nx.crossProduct(ny);
  if (n.isZeroLength()) return eDegenerateGeometry;
  double s = ny.length();
  m_location = m * m_location;
  m_normal = n.normal();
  setDirection(nx.normal());
  m_height *= s;
  m_width *= nx.length();
  m_actualHeight *= s;
  m_actualWidth *= nx.length();
  return eOk;
}

namespace {

thread_local OdDbTextMetrics* t_metrics = nullptr;

} // namespace

OdDbTextMetricsScope::OdDbTextMetricsScope(OdDbTextMetrics* metrics) : m_previous(t_metrics) { t_metrics = metrics; }
OdDbTextMetricsScope::~OdDbTextMetricsScope() { t_metrics = m_previous; }
OdDbTextMetrics* OdDbTextMetricsScope::current() { return t_metrics; }

OdString OdDbMText::text() const {
  std::vector<Paragraph> paragraphs = MTextLayout::parse(m_contents.str(), RunStyle());
  std::wstring out;
  for (size_t i = 0; i < paragraphs.size(); ++i) {
    if (i) out += L'\n';
    for (const Run& r : paragraphs[i].runs) out += r.text;
  }
  return OdString(out);
}

void OdDbMText::explodeFragments(OdDbMTextEnum fragmentFn, void* param, OdGiWorldDraw*) const {
  if (!fragmentFn) return;
  RunStyle base;
  base.height = m_height > 0.0 ? m_height : 1.0;
  base.color = OdCmEntityColor(OdCmEntityColor::kByBlock);
  if (OdDbObjectPtr obj = m_style.openObject())
    if (obj->isKindOf(OdDbTextStyleTableRecord::desc())) {
      auto* style = static_cast<OdDbTextStyleTableRecord*>(obj.get());
      OdString typeface;
      bool bold = false, italic = false;
      int charset = 0, pitch = 0;
      style->font(typeface, bold, italic, charset, pitch);
      base.typeface = typeface;
      base.bold = bold;
      base.italic = italic;
      base.shxFont = typeface.isEmpty() ? style->fileName() : OdString();
      base.oblique = style->obliquingAngle();
    }
  std::vector<Paragraph> paragraphs = MTextLayout::parse(m_contents.str(), base);
  MTextLayout::measure(paragraphs);
  MTextLayout::place(*this, paragraphs, base, fragmentFn, param);
}

OdResult OdDbMText::getGeomExtents(OdGeExtents3d& e) const {
  e = OdGeExtents3d();
  struct Ctx {
    OdGeExtents3d* e;
  } ctx{&e};
  explodeFragments(
      [](OdDbMTextFragment* f, void* p) {
        auto* c = static_cast<Ctx*>(p);
        c->e->addPoint(f->location);
        c->e->addPoint(f->location + f->direction * f->extents.x +
                       f->normal.crossProduct(f->direction) * f->capsHeight);
        return 1;
      },
      &ctx);
  if (!e.isValidExtents()) e.addPoint(m_location);
  return eOk;
}
