/*
 * Gives single-line and multi-line text entities their planes, extents, transforms and plain or
 * laid-out text. Single-line text works from its own fields alone, while multi-line text passes
 * its contents through the parser in MTextLayout. Drawing goes on from there to measuring and
 * placing, which hands fragments to a callback, and the multi-line extents are gathered through
 * that same path. A per-thread metrics pointer is installed and restored by a scope object.
 */
#include "DbText.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "DbSymbolTable.h"
#include "ResBuf.h"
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
  // The rotation is measured from the plane's u axis; crossing the normal with the reading
  // direction then gives the up direction.
  OdGeVector3d dir = pl.uAxis() * std::cos(m_rotation) + pl.vAxis() * std::sin(m_rotation);
  OdGeVector3d up = m_normal.normal().crossProduct(dir);
  // For example, 4 characters of height 2.5 at width factor 1 come out 0.6 * 2.5 * 4 = 6 wide.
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
  // Both checks come before any member is written, so a failed transform leaves the text as it
  // was. This one also keeps the width ratio below from dividing by zero.
  if (newDir.isZeroLength() || newUp.isZeroLength()) return eDegenerateGeometry;
  OdGeVector3d n = newDir.crossProduct(newUp);
  if (n.isZeroLength()) return eDegenerateGeometry;
  m_normal = n.normal();
  // Height follows the scale along up, and the width factor takes what is left. Scaling unrotated
  // text by 3 in x and 2 in y turns height 2.5 into 5 and width factor 1 into 1.5, so the width
  // triples.
  m_height *= newUp.length();
  m_widthFactor *= newDir.length() / newUp.length();
  // The angle is taken against the new normal, so m_normal has to be set first.
  m_rotation = ocsAngle(m_normal, newDir);
  m_position = m * m_position;
  m_alignment = m * m_alignment;
  return eOk;
}

void OdDbAttribute::setMTextAttribute(const OdDbMTextPtr& m) { m_mtext = m; }
void OdDbAttributeDefinition::setMTextAttributeDefinition(const OdDbMTextPtr& m) { m_mtext = m; }

// ---- multi-line text -------------------------------------------------------------------------------------

OdGeVector3d OdDbMText::direction() const {
  // A stored direction wins over the rotation; one of zero length falls back to the rotation
  // angle.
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
  // Unlike the single-line text's plane, this one has its u axis along the reading direction.
  plane = OdGePlane(m_location, x, m_normal.normal().crossProduct(x).normal());
  planarity = OdDb::kPlanar;
  return eOk;
}

OdResult OdDbMText::transformBy(const OdGeMatrix3d& m) {
  // Read before m_normal changes, because the direction may be derived from the rotation in the
  // old plane.
  OdGeVector3d x = direction();
  OdGeVector3d y = m_normal.normal().crossProduct(x);
  OdGeVector3d nx = m * x, ny = m * y;
  OdGeVector3d n = nx.crossProduct(ny);
  if (n.isZeroLength()) return eDegenerateGeometry;
  // Heights scale with the up axis and widths with the reading axis: factors of 2 along and 3 up
  // take width 10 and height 1 to 20 and 3.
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

// The initializer saves the outer pointer before the body replaces it, so nested scopes must end
// in reverse order on the thread that opened them. The scope does not delete the metrics.
OdDbTextMetricsScope::OdDbTextMetricsScope(OdDbTextMetrics* metrics) : m_previous(t_metrics) { t_metrics = metrics; }
OdDbTextMetricsScope::~OdDbTextMetricsScope() { t_metrics = m_previous; }
OdDbTextMetrics* OdDbTextMetricsScope::current() { return t_metrics; }

OdString OdDbMText::text() const {
  // A default style is enough here, since only the characters of the runs are used.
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
  // Runs without a colour code of their own take the entity's colour; only an inline \C0 is by block.
  base.color = entityColor();
  bool vertical = false;
  // If the style cannot be opened or is of another kind, the base keeps its default font settings
  // and the text runs horizontally.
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
      // The style's font file counts only when it names no typeface.
      base.shxFont = typeface.isEmpty() ? style->fileName() : OdString();
      base.oblique = style->obliquingAngle();
      // The style's width factor is the text's default; a \W code in the contents overrides it.
      if (style->xScale() > 0.0) base.widthFactor = style->xScale();
      // The vertical flag stacks only the drawing program's own vector fonts; TrueType text stays horizontal.
      vertical = style->isVertical() && typeface.isEmpty();
    }
  std::vector<Paragraph> paragraphs = MTextLayout::parse(m_contents.str(), base);
  MTextLayout::measure(paragraphs);
  if (vertical)
    MTextLayout::placeVertical(*this, paragraphs, base, fragmentFn, param);
  else
    MTextLayout::place(*this, paragraphs, base, fragmentFn, param);
}

// Settings come as a 1070 code followed by its value: 76 and then 3 gives three columns. A
// negative `setting` means that a code is expected next.
void OdDbMText::setColumnsFromXData(const OdResBufPtr& chain) {
  bool acad = false, inList = false;
  int setting = -1, heightsLeft = 0;
  // Whether the heights apply depends on codes 75 and 79, which may follow the list, so that is
  // decided after the walk.
  bool autoHeight = true, haveHeights = false;
  std::vector<double> heights;
  for (OdResBufPtr rb = chain; !rb.isNull(); rb = rb->next()) {
    const int type = rb->restype();
    if (type == 1001) {
      acad = rb->getString().iCompare("ACAD") == 0;
      inList = false;
      setting = -1;
      continue;
    }
    if (!acad) continue;
    if (type == 1000) {
      const OdString marker = rb->getString();
      // Any other string, such as an end marker, closes the list.
      inList =
          marker == OdString("ACAD_MTEXT_COLUMN_INFO_BEGIN") || marker == OdString("ACAD_MTEXT_DEFINED_HEIGHT_BEGIN");
      setting = -1;
      continue;
    }
    if (!inList) continue;
    if (setting < 0) {
      if (type == 1070) setting = rb->getInt16();
      continue;
    }
    // A value of the wrong type becomes NaN, which the finite checks below turn away, keeping the
    // member's earlier value.
    const double real = type == 1040 ? rb->getDouble() : std::nan("");
    const int integer = type == 1070 ? rb->getInt16() : 0;
    // Heights follow their count without codes of their own: 50, 2, 10.0, 7.5 gives two heights.
    // An entry of another type is dropped but still counted, which keeps the later pairs in step.
    if (setting == 50 && heightsLeft > 0) {
      if (type == 1040 && heights.size() < 1024) heights.push_back(real);
      if (--heightsLeft == 0) setting = -1;
      continue;
    }
    switch (setting) {
      case 75:
        if (integer == kStaticColumns || integer == kDynamicColumns || integer == kNoColumns)
          m_columnType = static_cast<ColumnType>(integer);
        break;
      case 76: m_columnCount = std::clamp(integer, 0, 1024); break;
      case 79: autoHeight = integer != 0; break;
      case 48:
        if (std::isfinite(real)) m_columnWidth = real;
        break;
      case 49:
        if (std::isfinite(real)) m_columnGutter = real;
        break;
      case 46:
        if (std::isfinite(real) && real > 0.0) m_columnHeight = real;
        break;
      case 50:
        heights.clear();
        haveHeights = true;
        heightsLeft = std::clamp(integer, 0, 1024);
        // Skips the reset below, so that the next groups are read as heights.
        if (heightsLeft > 0) continue;
        break;
      default: break;
    }
    setting = -1;
  }
  // Heights of their own only for dynamic columns sized by hand.
  if (haveHeights) m_columnHeights = m_columnType == kDynamicColumns && !autoHeight ? heights : std::vector<double>();
}

OdResult OdDbMText::getGeomExtents(OdGeExtents3d& e) const {
  e = OdGeExtents3d();
  struct Ctx {
    OdGeExtents3d* e;
  } ctx{&e};
  // The lambda captures nothing so that it can serve as a plain callback; the box reaches it
  // through the void pointer.
  explodeFragments(
      [](OdDbMTextFragment* f, void* p) {
        auto* c = static_cast<Ctx*>(p);
        c->e->addPoint(f->location);
        c->e->addPoint(f->location + f->direction * f->extents.x +
                       f->normal.crossProduct(f->direction) * f->capsHeight);
        return 1;
      },
      &ctx);
  // Contents that yield no fragments still give a valid box, the insertion point alone.
  if (!e.isValidExtents()) e.addPoint(m_location);
  return eOk;
}
