// Single-line text, attributes and their definitions, multi-line text.

#include <algorithm>
#include <cmath>
#include <vector>

#include "DxfEntityParse.h"
#include "DxfRecordParse.h"

namespace DxfIn {

namespace {

enum class TextKind { kText, kAttribute, kAttributeDefinition };

// TEXT, ATTRIB and ATTDEF share the text part; attributes keep their vertical mode in group 74.
OdDbEntityPtr BuildText(EntityParse& c, TextKind kind) {
  OdSmartPtr<OdDbText> e;
  if (kind == TextKind::kAttribute)
    e = OdDbAttribute::createObject();
  else if (kind == TextKind::kAttributeDefinition)
    e = OdDbAttributeDefinition::createObject();
  else
    e = OdDbText::createObject();
  size_t i0 = c.ApplyCommon(e.get());
  OdGePoint3d p[2];
  bool haveAlign = false;
  OdGeVector3d n = OdGeVector3d::kZAxis;
  OdString tag, prompt;
  int attFlags = 0;
  std::string_view subclass;
  for (size_t i = i0; i < c.Groups().size(); ++i) {
    const Group& g = c.Groups()[i];
    if (g.code >= 1000 || g.code == 101) break; // extended data; an embedded multi-line text follows 101
    if (g.code == 100) {
      subclass = SubclassOf(g);
      continue;
    }
    if (g.code == 11 || g.code == 21 || g.code == 31) haveAlign = true;
    if (c.Point(g, p, 0, 2) || c.Normal(g, n)) continue;
    switch (g.code) {
      case 1: e->setTextString(c.Text(g)); break;
      case 40: e->setHeight(c.Num(g)); break;
      case 50: e->setRotation(Radians(c.Num(g))); break;
      case 41: {
        double w = c.Num(g);
        if (w > 0.0) e->setWidthFactor(w);
        break;
      }
      case 51: e->setOblique(Radians(c.Num(g))); break;
      case 7: e->setTextStyle(c.rd.TextStyleByName(c.Text(g))); break;
      case 39: e->setThickness(c.Num(g)); break;
      case 71: {
        std::int64_t f = c.Integer(g);
        e->mirrorInX((f & 2) != 0);
        e->mirrorInY((f & 4) != 0);
        break;
      }
      case 72: {
        std::int64_t h = c.Integer(g);
        if (h >= 0 && h <= 5) e->setHorizontalMode(static_cast<OdDb::TextHorzMode>(h));
        break;
      }
      case 73:
      case 74: {
        // TEXT: 73 is the vertical mode. Attributes: 73 is a field length, 74 the vertical mode.
        bool vertical = kind == TextKind::kText ? g.code == 73 : g.code == 74;
        std::int64_t v = c.Integer(g);
        if (vertical && v >= 0 && v <= 3) e->setVerticalMode(static_cast<OdDb::TextVertMode>(v));
        break;
      }
      case 2: tag = c.Text(g); break;
      case 3: prompt = c.Text(g); break;
      case 70: attFlags = static_cast<int>(c.Integer(g)); break;
      default: break;
    }
  }
  (void)subclass;
  n = SafeNormal(n);
  e->setNormal(n);
  e->setPosition(OcsToWorld(n, p[0]));
  e->setAlignmentPoint(OcsToWorld(n, haveAlign ? p[1] : p[0]));
  if (kind == TextKind::kAttribute) {
    auto* a = static_cast<OdDbAttribute*>(e.get());
    a->setTag(tag);
    a->setAttributeFlags(attFlags);
  } else if (kind == TextKind::kAttributeDefinition) {
    auto* a = static_cast<OdDbAttributeDefinition*>(e.get());
    a->setTag(tag);
    a->setPrompt(prompt);
    a->setAttributeFlags(attFlags);
  }
  return e;
}

// Column settings as R2018 files keep them, in the entity's embedded object (the groups after group 101); the
// defined height is group 46 of the entity. Earlier files keep them in extended data, which the text reads.
struct MTextColumns {
  bool any = false;
  int type = 0, count = 0;
  double width = 0.0, gutter = 0.0, definedHeight = 0.0;
  bool autoHeight = true;
  std::vector<double> heights;

  // One value of the embedded object.
  void Embedded(EntityParse& c, const Group& g) {
    any = true;
    switch (g.code) {
      case 71: type = static_cast<int>(c.Integer(g)); break;
      case 72: count = static_cast<int>(std::clamp<std::int64_t>(c.Integer(g), 0, 1024)); break;
      case 44: width = c.Num(g); break;
      case 45: gutter = c.Num(g); break;
      case 73: autoHeight = c.Integer(g) != 0; break;
      case 46:
        if (heights.size() < 1024) heights.push_back(c.Num(g));
        break;
      default: break;
    }
  }

  void ApplyTo(OdDbMText& m) const {
    if (std::isfinite(definedHeight) && definedHeight > 0.0) m.setColumnHeight(definedHeight);
    if (!any) return;
    if (type != OdDbMText::kStaticColumns && type != OdDbMText::kDynamicColumns) return;
    m.setColumnType(static_cast<OdDbMText::ColumnType>(type));
    m.setColumnCount(count);
    m.setColumnWidth(width);
    m.setColumnGutterWidth(gutter);
    // Heights of their own only for dynamic columns sized by hand.
    if (type == OdDbMText::kDynamicColumns && !autoHeight) m.setColumnHeights(heights);
  }
};

OdDbEntityPtr BuildMText(EntityParse& c) {
  OdSmartPtr<OdDbMText> e = OdDbMText::createObject();
  size_t i0 = c.ApplyCommon(e.get());
  OdGePoint3d p[2];
  bool haveDir = false;
  OdGeVector3d n = OdGeVector3d::kZAxis;
  OdString contents;
  double rotation = 0.0;
  MTextColumns columns;
  size_t end = i0;
  for (; end < c.Groups().size(); ++end) {
    const Group& g = c.Groups()[end];
    if (g.code >= 1000) break;
    if (g.code == 101) {
      for (++end; end < c.Groups().size() && c.Groups()[end].code < 1000; ++end) columns.Embedded(c, c.Groups()[end]);
      break;
    }
    if (g.code == 11 || g.code == 21 || g.code == 31) haveDir = true;
    if (c.Point(g, p, 0, 2) || c.Normal(g, n)) continue;
    switch (g.code) {
      case 3: contents += c.Text(g); break;
      case 1: contents += c.Text(g); break;
      case 40: e->setTextHeight(c.Num(g)); break;
      case 41: e->setWidth(c.Num(g)); break;
      case 42: e->setActualWidth(c.Num(g)); break;
      case 43: e->setActualHeight(c.Num(g)); break;
      case 44: {
        double f = c.Num(g);
        if (f > 0.0) e->setLineSpacingFactor(f);
        break;
      }
      case 73: e->setLineSpacingStyle(static_cast<int>(c.Integer(g))); break;
      case 71: {
        std::int64_t a = c.Integer(g);
        if (a >= 1 && a <= 9) e->setAttachment(static_cast<OdDbMText::AttachmentPoint>(a));
        break;
      }
      case 72: {
        std::int64_t d = c.Integer(g);
        if (d >= 1 && d <= 5) e->setFlowDirection(static_cast<OdDbMText::FlowDirection>(d));
        break;
      }
      case 7: e->setTextStyle(c.rd.TextStyleByName(c.Text(g))); break;
      case 50: rotation = c.Num(g); break; // radians
      case 90: e->setBackgroundFlags(static_cast<int>(c.Integer(g))); break;
      case 63: {
        OdCmColor col;
        std::int64_t v = c.Integer(g);
        if (v >= 0 && v <= 257) col.setColorIndex(static_cast<OdInt16>(v));
        e->setBackgroundFillColor(col);
        break;
      }
      case 421: {
        std::int64_t v = c.Integer(g);
        OdCmColor col;
        col.setRGB(static_cast<OdUInt8>(v >> 16), static_cast<OdUInt8>(v >> 8), static_cast<OdUInt8>(v));
        e->setBackgroundFillColor(col);
        break;
      }
      case 45: e->setBackgroundScaleFactor(c.Num(g)); break;
      case 46: columns.definedHeight = c.Num(g); break;
      default: break;
    }
  }
  e->setColumnsFromXData(XDataChain(c.rd, c.r));
  columns.ApplyTo(*e);
  // Extended data of application ACAD may list the entities holding the further columns.
  bool inColumns = false;
  for (const Group& g : c.Groups()) {
    if (g.code == 1000) {
      OdString v = c.Text(g);
      if (v == OdString("ACAD_MTEXT_COLUMNS_BEGIN"))
        inColumns = true;
      else if (v == OdString("ACAD_MTEXT_COLUMNS_END"))
        inColumns = false;
    } else if (g.code == 1005 && inColumns) {
      if (std::uint64_t h = g.ToHandle()) c.out.linkedColumns.push_back(h);
    }
  }
  n = SafeNormal(n);
  e->setNormal(n);
  e->setLocation(p[0]);
  e->setContents(contents);
  if (haveDir && !p[1].asVector().isZeroLength())
    e->setDirection(p[1].asVector());
  else
    e->setRotation(std::isfinite(rotation) ? rotation : 0.0);
  return e;
}

} // namespace

std::span<const BuilderRow> TextBuilders() {
  static const BuilderRow rows[] = {
      {"TEXT", [](EntityParse& c) { return BuildText(c, TextKind::kText); }},
      {"ATTRIB", [](EntityParse& c) { return BuildText(c, TextKind::kAttribute); }},
      {"ATTDEF", [](EntityParse& c) { return BuildText(c, TextKind::kAttributeDefinition); }},
      {"MTEXT", BuildMText},
  };
  return rows;
}

} // namespace DxfIn
