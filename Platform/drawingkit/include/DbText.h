#pragma once
// Single-line text (with attributes and attribute definitions, which are texts) and multi-line text.

#include <vector>

#include "DbEntity.h"

// The most characters one text keeps. A longer one (a value of millions of characters in a damaged or hostile
// file) is cut where it is set, as it is read: laying it out would take minutes and gigabytes, and no drawing's
// note is that long. The text's charactersLeftOut() says how many were dropped, for the import's warning.
inline constexpr int kOdMaxTextCharacters = 20000;

// text cut to kOdMaxTextCharacters, with the number of characters dropped in leftOut.
inline OdString odCapTextLength(const OdString& text, OdUInt32& leftOut) {
  if (text.getLength() <= kOdMaxTextCharacters) {
    leftOut = 0;
    return text;
  }
  leftOut = static_cast<OdUInt32>(text.getLength() - kOdMaxTextCharacters);
  return text.left(kOdMaxTextCharacters);
}

class OdDbText : public OdDbEntity {
  ODRX_DECLARE_MEMBERS(OdDbText);

public:
  // The point the text is placed by: the insertion point for left/baseline text, else the alignment point.
  // World coordinates.
  OdGePoint3d position() const { return m_position; }
  void setPosition(const OdGePoint3d& p) { m_position = p; }
  OdGePoint3d alignmentPoint() const { return m_alignment; }
  void setAlignmentPoint(const OdGePoint3d& p) { m_alignment = p; }
  bool isDefaultAlignment() const { return m_horz == OdDb::kTextLeft && m_vert == OdDb::kTextBase; }
  const OdString& textString() const { return m_text; }
  void setTextString(const OdString& s) { m_text = odCapTextLength(s, m_leftOut); }
  // Characters beyond kOdMaxTextCharacters that the last setTextString dropped.
  OdUInt32 charactersLeftOut() const { return m_leftOut; }
  double height() const { return m_height; }
  void setHeight(double h) { m_height = h; }
  double rotation() const { return m_rotation; }
  void setRotation(double r) { m_rotation = r; }
  double widthFactor() const { return m_widthFactor; }
  void setWidthFactor(double w) { m_widthFactor = w; }
  double oblique() const { return m_oblique; }
  void setOblique(double o) { m_oblique = o; }
  OdDbObjectId textStyle() const { return m_style; }
  void setTextStyle(const OdDbObjectId& id) { m_style = id; }
  OdDb::TextHorzMode horizontalMode() const { return m_horz; }
  void setHorizontalMode(OdDb::TextHorzMode m) { m_horz = m; }
  OdDb::TextVertMode verticalMode() const { return m_vert; }
  void setVerticalMode(OdDb::TextVertMode m) { m_vert = m; }
  bool isMirroredInX() const { return (m_generation & 2) != 0; }
  bool isMirroredInY() const { return (m_generation & 4) != 0; }
  void mirrorInX(bool m) { m_generation = m ? (m_generation | 2) : (m_generation & ~2); }
  void mirrorInY(bool m) { m_generation = m ? (m_generation | 4) : (m_generation & ~4); }
  OdGeVector3d normal() const { return m_normal; }
  void setNormal(const OdGeVector3d& n) { m_normal = n; }
  double thickness() const { return m_thickness; }
  void setThickness(double t) { m_thickness = t; }
  // Plane: origin at position(), axes the OCS axes of the normal (the rotation is applied by the caller).
  OdResult getPlane(OdGePlane& plane, OdDb::Planarity& planarity) const override;
  OdResult getGeomExtents(OdGeExtents3d& e) const override;
  OdResult transformBy(const OdGeMatrix3d& xform) override;

private:
  OdGePoint3d m_position, m_alignment;
  OdGeVector3d m_normal = OdGeVector3d::kZAxis;
  OdString m_text;
  OdUInt32 m_leftOut = 0;
  double m_height = 0.0, m_rotation = 0.0, m_widthFactor = 1.0, m_oblique = 0.0, m_thickness = 0.0;
  OdDbObjectId m_style;
  OdDb::TextHorzMode m_horz = OdDb::kTextLeft;
  OdDb::TextVertMode m_vert = OdDb::kTextBase;
  int m_generation = 0;
};
using OdDbTextPtr = OdSmartPtr<OdDbText>;

class OdDbMText;
using OdDbMTextPtr = OdSmartPtr<OdDbMText>;

// Attribute flags: 1 invisible, 2 constant, 4 verify, 8 preset.
class OdDbAttribute : public OdDbText {
  ODRX_DECLARE_MEMBERS(OdDbAttribute);

public:
  const OdString& tag() const { return m_tag; }
  void setTag(const OdString& t) { m_tag = t; }
  int attributeFlags() const { return m_flags; }
  void setAttributeFlags(int f) { m_flags = f; }
  bool isInvisible() const { return (m_flags & 1) != 0; }
  bool isConstant() const { return (m_flags & 2) != 0; }
  bool lockPositionInBlock() const { return m_lockPosition; }
  void setLockPositionInBlock(bool l) { m_lockPosition = l; }
  // A multi-line attribute keeps its text as an MTEXT.
  bool isMTextAttribute() const { return !m_mtext.isNull(); }
  OdDbMTextPtr getMTextAttribute() const { return m_mtext; }
  void setMTextAttribute(const OdDbMTextPtr& m);

private:
  OdString m_tag;
  int m_flags = 0;
  bool m_lockPosition = false;
  OdDbMTextPtr m_mtext;
};
using OdDbAttributePtr = OdSmartPtr<OdDbAttribute>;

class OdDbAttributeDefinition : public OdDbText {
  ODRX_DECLARE_MEMBERS(OdDbAttributeDefinition);

public:
  const OdString& tag() const { return m_tag; }
  void setTag(const OdString& t) { m_tag = t; }
  const OdString& prompt() const { return m_prompt; }
  void setPrompt(const OdString& p) { m_prompt = p; }
  int attributeFlags() const { return m_flags; }
  void setAttributeFlags(int f) { m_flags = f; }
  bool isInvisible() const { return (m_flags & 1) != 0; }
  bool isConstant() const { return (m_flags & 2) != 0; }
  bool isMTextAttributeDefinition() const { return !m_mtext.isNull(); }
  OdDbMTextPtr getMTextAttributeDefinition() const { return m_mtext; }
  void setMTextAttributeDefinition(const OdDbMTextPtr& m);

private:
  OdString m_tag, m_prompt;
  int m_flags = 0;
  OdDbMTextPtr m_mtext;
};
using OdDbAttributeDefinitionPtr = OdSmartPtr<OdDbAttributeDefinition>;

// One run of multi-line text with uniform formatting, as explodeFragments reports it. `text` has the format
// codes removed; `location` is the world baseline start of the run.
struct OdDbMTextFragment {
  OdGePoint3d location;
  OdGeVector3d normal = OdGeVector3d::kZAxis;
  OdGeVector3d direction = OdGeVector3d::kXAxis;
  OdString text;
  OdString font; // SHX font file name
  OdString bigfont;
  OdGeVector2d extents;
  double capsHeight = 0.0;
  double widthFactor = 1.0;
  double obliqueAngle = 0.0;
  double trackingFactor = 1.0;
  OdCmEntityColor color;
  bool stackTop = false, stackBottom = false;
  bool underlined = false, overlined = false, strikethrough = false;
  OdGePoint3d underPoints[2];
  OdGePoint3d overPoints[2];
  OdGePoint3d strikePoints[2];
  OdString fontname; // TrueType typeface name
  int charset = 0, pitchAndFamily = 0;
  bool bold = false, italic = false;
  bool lineBreak = false;
};
class OdGiWorldDraw;
using OdDbMTextEnum = int (*)(OdDbMTextFragment* fragment, void* param);

// Character advances for laying text out, given by the program that draws the text, so that runs placed one
// after another meet where its glyphs end. Without one the kit estimates 0.6 of the height per character.
class OdDbTextMetrics {
public:
  virtual ~OdDbTextMetrics() = default;
  // The advances of `count` characters of one run in a font (TrueType typeface, else SHX file name) at a capital
  // height of 1, the width factor and tracking factor applied: each character's own advance plus the kerning
  // with the character before it (none for the first). `out` has `count` entries.
  virtual void advances(const OdString& typeface, const OdString& shxFont, bool bold, bool italic, double widthFactor,
                        double trackingFactor, const wchar_t* chars, size_t count, double* out) = 0;
};

// Makes `metrics` the text metrics of the calling thread while the scope lives (the one before it after).
class OdDbTextMetricsScope {
public:
  explicit OdDbTextMetricsScope(OdDbTextMetrics* metrics);
  ~OdDbTextMetricsScope();
  OdDbTextMetricsScope(const OdDbTextMetricsScope&) = delete;
  OdDbTextMetricsScope& operator=(const OdDbTextMetricsScope&) = delete;
  // The calling thread's metrics; null when none is set.
  static OdDbTextMetrics* current();

private:
  OdDbTextMetrics* m_previous;
};

class OdDbMText : public OdDbEntity {
  ODRX_DECLARE_MEMBERS(OdDbMText);

public:
  enum AttachmentPoint {
    kTopLeft = 1,
    kTopCenter = 2,
    kTopRight = 3,
    kMiddleLeft = 4,
    kMiddleCenter = 5,
    kMiddleRight = 6,
    kBottomLeft = 7,
    kBottomCenter = 8,
    kBottomRight = 9
  };
  enum FlowDirection { kLtoR = 1, kRtoL = 2, kTtoB = 3, kBtoT = 4, kByStyle = 5 };

  OdGePoint3d location() const { return m_location; }
  void setLocation(const OdGePoint3d& p) { m_location = p; }
  OdGeVector3d normal() const { return m_normal; }
  void setNormal(const OdGeVector3d& n) { m_normal = n; }
  // The world direction of the text's X axis.
  OdGeVector3d direction() const;
  void setDirection(const OdGeVector3d& d) {
    m_direction = d;
    m_hasDirection = true;
  }
  double rotation() const;
  void setRotation(double r) {
    m_rotation = r;
    m_hasDirection = false;
  }
  // The raw contents, with format codes.
  const OdString& contents() const { return m_contents; }
  void setContents(const OdString& c) { m_contents = odCapTextLength(c, m_leftOut); }
  // Characters beyond kOdMaxTextCharacters that the last setContents dropped.
  OdUInt32 charactersLeftOut() const { return m_leftOut; }
  // The contents without format codes, paragraphs separated by line feeds.
  OdString text() const;
  double textHeight() const { return m_height; }
  void setTextHeight(double h) { m_height = h; }
  double width() const { return m_width; }
  void setWidth(double w) { m_width = w; }
  double actualHeight() const { return m_actualHeight; }
  void setActualHeight(double h) { m_actualHeight = h; }
  double actualWidth() const { return m_actualWidth; }
  void setActualWidth(double w) { m_actualWidth = w; }
  AttachmentPoint attachment() const { return m_attachment; }
  void setAttachment(AttachmentPoint a) { m_attachment = a; }
  FlowDirection flowDirection() const { return m_flow; }
  void setFlowDirection(FlowDirection f) { m_flow = f; }
  OdDbObjectId textStyle() const { return m_style; }
  void setTextStyle(const OdDbObjectId& id) { m_style = id; }
  double lineSpacingFactor() const { return m_spacingFactor; }
  void setLineSpacingFactor(double f) { m_spacingFactor = f; }
  int lineSpacingStyle() const { return m_spacingStyle; }
  void setLineSpacingStyle(int s) { m_spacingStyle = s; }
  bool backgroundFillOn() const { return m_bgFlags != 0; }
  int backgroundFlags() const { return m_bgFlags; }
  void setBackgroundFlags(int f) { m_bgFlags = f; }
  OdCmColor getBackgroundFillColor() const { return m_bgColor; }
  void setBackgroundFillColor(const OdCmColor& c) { m_bgColor = c; }
  double getBackgroundScaleFactor() const { return m_bgScale; }
  void setBackgroundScaleFactor(double s) { m_bgScale = s; }

  // Columns: none, static (all of one height) or dynamic (each of its own height, or flowing by the height
  // of the first when the heights are automatic). \N in the contents moves on to the next column.
  enum ColumnType { kNoColumns = 0, kStaticColumns = 1, kDynamicColumns = 2 };
  ColumnType getColumnType() const { return m_columnType; }
  void setColumnType(ColumnType t) { m_columnType = t; }
  int getColumnCount() const { return m_columnCount; }
  void setColumnCount(int n) { m_columnCount = n; }
  double getColumnWidth() const { return m_columnWidth; }
  void setColumnWidth(double w) { m_columnWidth = w; }
  double getColumnGutterWidth() const { return m_columnGutter; }
  void setColumnGutterWidth(double g) { m_columnGutter = g; }
  // The height of the columns (of every column when static; of a column without a height of its own).
  double getColumnHeight() const { return m_columnHeight; }
  void setColumnHeight(double h) { m_columnHeight = h; }
  const std::vector<double>& getColumnHeights() const { return m_columnHeights; }
  void setColumnHeights(std::vector<double> h) { m_columnHeights = std::move(h); }
  // The column settings and defined height that files before R2018 keep in extended data of application ACAD:
  // between "ACAD_MTEXT_COLUMN_INFO_BEGIN" and "..._END" pairs of a 1070 naming a setting (75 type, 76 count,
  // 79 automatic heights, 48 width, 49 gutter; 50 a count, then that many heights) and its value; between
  // "ACAD_MTEXT_DEFINED_HEIGHT_BEGIN" and "..._END" 46 and the height. What the data lacks stays as it is.
  void setColumnsFromXData(const OdResBufPtr& chain);

  // Lays the text out and calls `fragmentFn` for each run in layout order while it returns non-zero.
  void explodeFragments(OdDbMTextEnum fragmentFn, void* param, OdGiWorldDraw* ctx = nullptr) const;
  // Plane: origin at location(), X axis the text direction, Y = normal x X.
  OdResult getPlane(OdGePlane& plane, OdDb::Planarity& planarity) const override;
  OdResult getGeomExtents(OdGeExtents3d& e) const override;
  OdResult transformBy(const OdGeMatrix3d& xform) override;

private:
  OdGePoint3d m_location;
  OdGeVector3d m_normal = OdGeVector3d::kZAxis, m_direction = OdGeVector3d::kXAxis;
  bool m_hasDirection = false;
  double m_rotation = 0.0, m_height = 0.0, m_width = 0.0, m_actualHeight = 0.0, m_actualWidth = 0.0;
  double m_spacingFactor = 1.0, m_bgScale = 1.5;
  int m_spacingStyle = 1, m_bgFlags = 0;
  OdCmColor m_bgColor;
  OdString m_contents;
  OdUInt32 m_leftOut = 0;
  AttachmentPoint m_attachment = kTopLeft;
  FlowDirection m_flow = kLtoR;
  OdDbObjectId m_style;
  ColumnType m_columnType = kNoColumns;
  int m_columnCount = 0;
  double m_columnWidth = 0.0, m_columnGutter = 0.0, m_columnHeight = 0.0;
  std::vector<double> m_columnHeights;
};
