// Single-line text, attributes and their definitions, multi-line text.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Convert.h"
#include "DatabaseReader.h"

namespace Dwg {

// Reads the text entities into kit objects. ReadText serves plain text, attributes and attribute
// definitions: the three share one field layout, and the two attribute kinds go on to a tag, flags
// and, for definitions, a prompt. ReadMText reads multi-line text and from R2018 hands the same
// bit reader to ReadMTextColumns, which continues where it stopped. Fields must be consumed in
// stored order, and style handles come from the separate handle stream.
OdDbObjectPtr DatabaseReader::ReadText(ObjectRecord& rec, TextKind kind) {
  BitReader& d = rec.Data();
  OdSmartPtr<OdDbText> text;
  switch (kind) {
    case TextKind::kText: text = OdDbText::createObject(); break;
    case TextKind::kAttribute: text = OdDbAttribute::createObject(); break;
    case TextKind::kAttributeDefinition: text = OdDbAttributeDefinition::createObject(); break;
  }
  // These values stand when a field is not stored, which from R2000 is common.
  double elevation = 0, oblique = 0, rotation = 0, height = 0, widthFactor = 1;
  Point2 insertion, alignment;
  bool hasAlignment = true;
  Point3 extrusion{0, 0, 1};
  double thickness = 0;
  std::string value;
  int generation = 0, horizontal = 0, vertical = 0;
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
    // A set bit means the field is absent. With flags 0x03 there is no elevation and no alignment
    // point, so the elevation stays 0 and the insertion point serves as alignment, while the
    // remaining fields are read.
    const std::uint8_t flags = d.RC();
    if (!(flags & 0x01)) elevation = d.RD();
    insertion = d.RD2();
    if (!(flags & 0x02))
      alignment = d.DD2(insertion);
    else
      hasAlignment = false;
    // From R2000 the extrusion and thickness use short forms for their usual values, unlike the
    // plain reals of the older layout.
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
  // The points are stored in the plane of the entity, so the normal has to be known before they
  // can be converted to world coordinates.
  const OdGeVector3d normal = Normal(extrusion);
  text->setNormal(normal);
  text->setPosition(OcsToWorld(OdGePoint3d(insertion.x, insertion.y, elevation), normal));
  // The alignment point shares the elevation of the insertion point.
  const Point2& a = hasAlignment ? alignment : insertion;
  text->setAlignmentPoint(OcsToWorld(OdGePoint3d(a.x, a.y, elevation), normal));
  text->setThickness(thickness);
  text->setOblique(oblique);
  text->setRotation(rotation);
  text->setHeight(height);
  text->setWidthFactor(widthFactor);
  text->setTextString(ToString(value));
  // Bit 2 of the generation flags mirrors in X and bit 4 in Y.
  text->mirrorInX((generation & 2) != 0);
  text->mirrorInY((generation & 4) != 0);
  // Values outside 0 to 5, or 0 to 3 for the vertical mode, fall back to 0 so that the cast yields
  // a valid enumerator.
  text->setHorizontalMode(static_cast<OdDb::TextHorzMode>(horizontal >= 0 && horizontal <= 5 ? horizontal : 0));
  text->setVerticalMode(static_cast<OdDb::TextVertMode>(vertical >= 0 && vertical <= 3 ? vertical : 0));
  text->setTextStyle(Id(rec.H()));
  // Plain text ends here; the fields below exist just for the attribute kinds.
  if (kind == TextKind::kText) return text;

  // A byte that is not kept, but stands before the attribute type and the tag.
  if (m_version >= Version::R2010) d.RC();
  if (m_version >= Version::R2018) {
    const std::uint8_t attributeType = d.RC();
    // Multi-line attributes embed an MTEXT whose layout is not pinned down; the single-line value stands.
    if (attributeType == 2 || attributeType == 4) return text;
  }
  const std::string tag = d.T();
  d.BS();
  const int flags = d.RC();
  // The conditional keeps the bit from being read in files older than R2007, which do not store
  // it.
  const bool lockPosition = m_version >= Version::R2007 ? d.B() : false;
  if (kind == TextKind::kAttribute) {
    // The cast is valid because kind also chose the class created at the top.
    auto* attribute = static_cast<OdDbAttribute*>(text.get());
    attribute->setTag(ToString(tag));
    attribute->setAttributeFlags(flags);
    attribute->setLockPositionInBlock(lockPosition);
  } else {
    auto* definition = static_cast<OdDbAttributeDefinition*>(text.get());
    definition->setTag(ToString(tag));
    definition->setAttributeFlags(flags);
    // From R2010 one more byte precedes the prompt.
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
  // The defined height: how far the columns go down.
  if (m_version >= Version::R2007) mtext->setColumnHeight(d.BD());
  mtext->setTextHeight(d.BD());
  const int attachment = d.BS();
  // Valid values are 1 to 9, and anything else becomes 1. The flow direction below is treated the
  // same way with 1 to 5.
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
    // The fill fields are present if bit 1 is set, and from R2018 also for bit 0x10. Flags of 0x10
    // in an R2010 file therefore mean that no fill fields follow, and reading them would shift the
    // rest.
    if ((flags & 1) || (m_version >= Version::R2018 && (flags & 0x10))) {
      mtext->setBackgroundScaleFactor(d.BD());
      mtext->setBackgroundFillColor(Color(d.CMC()));
      d.BL();
    }
  }
  // Has to stay last, since the column data follows directly after the fields above.
  if (m_version >= Version::R2018) ReadMTextColumns(d, *mtext);
  return mtext;
}

// R2018 files keep the column settings with the text (earlier ones in its extended data, where they are not
// read). Before them, when the text is not annotative, a copy of its frame: version, default flag, attachment,
// direction, location and four sizes (its application handle lies in the handle stream).
void DatabaseReader::ReadMTextColumns(BitReader& d, OdDbMText& mtext) {
  // A clear bit means that nothing read here follows, and the text keeps its columns unset.
  if (!d.B()) return;
  d.BS();
  d.B();
  d.BL();
  d.BD3();
  d.BD3();
  for (int i = 0; i < 4; ++i) d.BD();
  const int type = d.BS();
  // Other column types leave the text without column settings.
  if (type != OdDbMText::kStaticColumns && type != OdDbMText::kDynamicColumns) return;
  const std::int32_t count = d.BL();
  const double width = d.BD(), gutter = d.BD();
  const bool autoHeight = d.B();
  d.B(); // flow reversed
  // Filled only for dynamic columns without automatic height. Stored heights of -7.5 and 4 become
  // 0 and 4.
  std::vector<double> heights;
  if (type == OdDbMText::kDynamicColumns && !autoHeight)
    // A height of 0 or less is none of its own (files keep the negative of the text's height there, where the
    // DXF twin has 0).
    for (std::int32_t i = 0; i < count && i < 1024 && d.Ok(); ++i) heights.push_back(std::fmax(d.BD(), 0.0));
  // Nothing has been set on the text up to this point, so a broken column block leaves it without
  // partial settings.
  if (!d.Ok() || count < 0) return;
  mtext.setColumnType(static_cast<OdDbMText::ColumnType>(type));
  // Uses the same limit of 1024 as the height loop, so a huge count is cut down.
  mtext.setColumnCount(std::min<std::int32_t>(count, 1024));
  mtext.setColumnWidth(width);
  mtext.setColumnGutterWidth(gutter);
  mtext.setColumnHeights(std::move(heights));
}

} // namespace Dwg
