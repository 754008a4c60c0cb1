#pragma once
// Symbol tables (block, layer, linetype, text style, view, viewport, dimension style, registered application,
// UCS) and their records. A table holds the ids of its records in file order; names are looked up without regard
// to case, as drawings treat them.

#include <string>
#include <unordered_map>
#include <vector>

#include "Cm/CmColor.h"
#include "DbObject.h"
#include "DimensionVariables.h"
#include "Ge/GeArrays.h"
#include "Ge/GeExtents3d.h"

class OdDbSymbolTableRecord : public OdDbObject {
  ODRX_DECLARE_MEMBERS(OdDbSymbolTableRecord);

public:
  const OdString& getName() const { return m_name; }
  // A record already in a table tells the table, whose index of names would otherwise be stale.
  void setName(const OdString& name);
  // Flag 16: the record comes from an external reference; 32 resolved; 64 referenced.
  bool isDependent() const { return (m_flags & 16) != 0; }
  bool isResolved() const { return (m_flags & 32) != 0; }
  OdUInt16 flags() const { return m_flags; }
  void setFlags(OdUInt16 f) { m_flags = f; }

private:
  OdString m_name;
  OdUInt16 m_flags = 0;
};
using OdDbSymbolTableRecordPtr = OdSmartPtr<OdDbSymbolTableRecord>;

class OdDbSymbolTableIterator : public OdRxObject {
public:
  OdDbSymbolTableIterator(const OdDbObjectIdArray& ids, bool atBeginning, bool skipDeleted);
  bool done() const;
  void step(bool forward = true, bool skipDeleted = true);
  void start(bool atBeginning = true, bool skipDeleted = true);
  OdDbObjectId getRecordId() const;
  // The current record opened for read; null when it cannot be opened.
  OdDbSymbolTableRecordPtr getRecord(OdDb::OpenMode mode = OdDb::kForRead, bool openErased = false) const;
  bool seek(const OdDbObjectId& id);

private:
  OdDbObjectIterator m_it;
};
using OdDbSymbolTableIteratorPtr = OdSmartPtr<OdDbSymbolTableIterator>;

class OdDbSymbolTable : public OdDbObject {
  ODRX_DECLARE_MEMBERS(OdDbSymbolTable);

public:
  // The first record of that name (case-insensitive), or null id.
  OdDbObjectId getAt(const OdString& name, bool getErased = false) const;
  OdDbObjectPtr getAt(const OdString& name, OdDb::OpenMode mode, bool getErased = false) const;
  bool has(const OdString& name) const { return !getAt(name).isNull(); }
  bool has(const OdDbObjectId& id) const { return m_positions.count(id.stub()) != 0; }
  OdDbSymbolTableIteratorPtr newIterator(bool atBeginning = true, bool skipDeleted = true) const;
  // Appends a record that is already in the database; the record's owner becomes this table.
  OdDbObjectId add(const OdDbObjectId& recordId);
  const OdDbObjectIdArray& recordIds() const { return m_records; }
  int numRecords() const { return static_cast<int>(m_records.length()); }

  // One of the table's records was renamed.
  void recordRenamed(const OdDbObjectId& recordId);

private:
  void IndexNewRecords() const;
  void IndexPending() const;
  void IndexAt(unsigned position, const OdDbSymbolTableRecord& record) const;
  OdDbObjectId FindByScan(const OdString& name, unsigned from, bool getErased) const;

  OdDbObjectIdArray m_records;
  std::unordered_map<OdDbStub*, unsigned> m_positions;
  // A table of many records is searched by name without opening each: the names folded to one case, each to
  // the position of its first record. The index covers the first m_indexed records; records that could not be
  // opened when indexed (a forward reference not read yet) wait in m_pending and are tried again on a miss.
  mutable std::unordered_map<std::wstring, unsigned> m_names;
  mutable std::vector<unsigned> m_pending;
  mutable unsigned m_indexed = 0;
};
using OdDbSymbolTablePtr = OdSmartPtr<OdDbSymbolTable>;

#define OD_DECLARE_TABLE(Table, Record)  \
  class Record;                          \
  class Table : public OdDbSymbolTable { \
    ODRX_DECLARE_MEMBERS(Table);         \
  };                                     \
  using Table##Ptr = OdSmartPtr<Table>;

OD_DECLARE_TABLE(OdDbBlockTable, OdDbBlockTableRecord)
OD_DECLARE_TABLE(OdDbLayerTable, OdDbLayerTableRecord)
OD_DECLARE_TABLE(OdDbLinetypeTable, OdDbLinetypeTableRecord)
OD_DECLARE_TABLE(OdDbTextStyleTable, OdDbTextStyleTableRecord)
OD_DECLARE_TABLE(OdDbViewTable, OdDbViewTableRecord)
OD_DECLARE_TABLE(OdDbViewportTable, OdDbViewportTableRecord)
OD_DECLARE_TABLE(OdDbDimStyleTable, OdDbDimStyleTableRecord)
OD_DECLARE_TABLE(OdDbRegAppTable, OdDbRegAppTableRecord)
OD_DECLARE_TABLE(OdDbUCSTable, OdDbUCSTableRecord)
#undef OD_DECLARE_TABLE

class OdDbSortentsTable;
using OdDbSortentsTablePtr = OdSmartPtr<OdDbSortentsTable>;
class OdDbEntity;
using OdDbEntityPtr = OdSmartPtr<OdDbEntity>;

// A block: model space, a paper-space layout, or a named/anonymous block definition. Holds its entities' ids in
// the order they were added (file order).
class OdDbBlockTableRecord : public OdDbSymbolTableRecord {
  ODRX_DECLARE_MEMBERS(OdDbBlockTableRecord);

public:
  OdDbObjectIteratorPtr newIterator(bool atBeginning = true, bool skipDeleted = true, bool sorted = false) const;
  // Adds an entity that is already in the database to the end of this block; its owner becomes this block.
  OdDbObjectId appendOdDbEntity(OdDbEntity* entity);
  // A null id (an entity the database refused) is not kept.
  void appendEntityId(const OdDbObjectId& entityId) {
    if (!entityId.isNull()) m_entities.append(entityId);
  }
  const OdDbObjectIdArray& entityIds() const { return m_entities; }
  // The block's draw-order table; null when it has none and createIfNotFound is false.
  OdDbSortentsTablePtr getSortentsTable(bool createIfNotFound = false);
  OdDbObjectId sortentsTableId() const { return m_sortents; }
  void setSortentsTableId(const OdDbObjectId& id) { m_sortents = id; }
  // Union of the extents of its entities; eInvalidExtents when none has extents.
  OdResult getGeomExtents(OdGeExtents3d& extents) const;

  OdGePoint3d origin() const { return m_origin; }
  void setOrigin(const OdGePoint3d& p) { m_origin = p; }
  OdDbObjectId getLayoutId() const { return m_layout; }
  void setLayoutId(const OdDbObjectId& id) { m_layout = id; }
  const OdString& comments() const { return m_comments; }
  void setComments(const OdString& c) { m_comments = c; }
  const OdString& pathName() const { return m_xrefPath; }
  void setPathName(const OdString& p) { m_xrefPath = p; }
  // Block flags as stored (1 anonymous, 2 has attribute definitions, 4 external reference, 8 overlay, ...).
  OdUInt16 blockFlags() const { return m_blockFlags; }
  void setBlockFlags(OdUInt16 f) { m_blockFlags = f; }
  bool isAnonymous() const { return (m_blockFlags & 1) != 0; }
  bool hasAttributeDefinitions() const { return (m_blockFlags & 2) != 0; }
  bool isFromExternalReference() const { return (m_blockFlags & 4) != 0; }
  bool isLayout() const { return !m_layout.isNull(); }
  bool isModelSpace() const;
  bool isPaperSpace() const;
  OdDb::UnitsValue blockInsertUnits() const { return m_units; }
  void setBlockInsertUnits(OdDb::UnitsValue u) { m_units = u; }
  bool blockScaling() const { return m_uniformScaling; }
  void setBlockScaling(bool uniform) { m_uniformScaling = uniform; }
  bool explodable() const { return m_explodable; }
  void setExplodable(bool e) { m_explodable = e; }

private:
  OdDbObjectIdArray m_entities;
  OdDbObjectId m_sortents, m_layout;
  OdGePoint3d m_origin;
  OdString m_comments, m_xrefPath;
  OdUInt16 m_blockFlags = 0;
  OdDb::UnitsValue m_units = OdDb::kUnitsUndefined;
  bool m_uniformScaling = false;
  bool m_explodable = true;
};
using OdDbBlockTableRecordPtr = OdSmartPtr<OdDbBlockTableRecord>;

// A layer. The viewport-specific variants take a viewport id and give the viewport's override when the
// viewport has one, else the layer's own value.
class OdDbLayerTableRecord : public OdDbSymbolTableRecord {
  ODRX_DECLARE_MEMBERS(OdDbLayerTableRecord);

public:
  bool isOff() const { return m_off; }
  void setIsOff(bool v) { m_off = v; }
  bool isFrozen() const { return (flags() & 1) != 0; }
  void setIsFrozen(bool v) { setFlags(v ? (flags() | 1) : (flags() & ~1)); }
  bool isLocked() const { return (flags() & 4) != 0; }
  bool isHidden() const { return m_hidden; }
  void setIsHidden(bool v) { m_hidden = v; }
  bool isPlottable() const { return m_plottable; }
  void setIsPlottable(bool v) { m_plottable = v; }
  OdCmColor color() const { return m_color; }
  OdCmColor color(const OdDbObjectId& viewportId) const;
  void setColor(const OdCmColor& c) { m_color = c; }
  OdDbObjectId linetypeObjectId() const { return m_linetype; }
  OdDbObjectId linetypeObjectId(const OdDbObjectId& viewportId) const;
  void setLinetypeObjectId(const OdDbObjectId& id) { m_linetype = id; }
  OdDb::LineWeight lineWeight() const { return m_lineWeight; }
  OdDb::LineWeight lineWeight(const OdDbObjectId& viewportId) const;
  void setLineWeight(OdDb::LineWeight w) { m_lineWeight = w; }
  OdCmTransparency transparency() const { return m_transparency; }
  OdCmTransparency transparency(const OdDbObjectId& viewportId) const;
  void setTransparency(const OdCmTransparency& t) { m_transparency = t; }
  OdDbObjectId plotStyleNameId() const { return m_plotStyle; }
  void setPlotStyleNameId(const OdDbObjectId& id) { m_plotStyle = id; }

  // Per-viewport overrides (read from the layer's extension dictionary in files).
  struct ViewportOverride {
    OdDbObjectId viewport;
    bool hasColor = false, hasLinetype = false, hasLineWeight = false, hasTransparency = false;
    OdCmColor color;
    OdDbObjectId linetype;
    OdDb::LineWeight lineWeight = OdDb::kLnWtByLwDefault;
    OdCmTransparency transparency;
  };
  void setViewportOverride(const ViewportOverride& o);

private:
  const ViewportOverride* findOverride(const OdDbObjectId& vp) const;
  OdCmColor m_color{OdCmEntityColor(OdCmEntityColor::kByACI)};
  OdDbObjectId m_linetype, m_plotStyle;
  OdDb::LineWeight m_lineWeight = OdDb::kLnWtByLwDefault;
  OdCmTransparency m_transparency{OdUInt8(255)};
  std::vector<ViewportOverride> m_overrides;
  bool m_off = false, m_hidden = false, m_plottable = true;
};
using OdDbLayerTableRecordPtr = OdSmartPtr<OdDbLayerTableRecord>;

// A linetype: a pattern of dashes (positive), gaps (negative) and dots (zero), each optionally carrying a text or
// a shape from a text style.
class OdDbLinetypeTableRecord : public OdDbSymbolTableRecord {
  ODRX_DECLARE_MEMBERS(OdDbLinetypeTableRecord);

public:
  struct Dash {
    double length = 0.0;
    OdUInt16 complexType = 0; // bit 2: text, bit 4: shape; bit 1: absolute rotation
    OdUInt16 shapeNumber = 0;
    OdDbObjectId style;
    double scale = 1.0, rotation = 0.0;
    OdGeVector2d offset;
    OdString text;
  };
  const OdString& comments() const { return m_comments; }
  void setComments(const OdString& c) { m_comments = c; }
  double patternLength() const { return m_patternLength; }
  void setPatternLength(double l) { m_patternLength = l; }
  bool isScaledToFit() const { return m_scaledToFit; }
  void setIsScaledToFit(bool v) { m_scaledToFit = v; }
  int numDashes() const { return static_cast<int>(m_dashes.size()); }
  void setNumDashes(int n) { m_dashes.resize(n < 0 ? 0 : static_cast<size_t>(n)); }
  // Index access throws OdError_InvalidIndex outside 0..numDashes()-1.
  double dashLengthAt(int i) const { return dash(i).length; }
  OdString textAt(int i) const { return dash(i).text; }
  OdUInt16 shapeNumberAt(int i) const { return dash(i).shapeNumber; }
  OdDbObjectId shapeStyleAt(int i) const { return dash(i).style; }
  double shapeScaleAt(int i) const { return dash(i).scale; }
  double shapeRotationAt(int i) const { return dash(i).rotation; }
  OdGeVector2d shapeOffsetAt(int i) const { return dash(i).offset; }
  bool shapeIsUcsOrientedAt(int i) const { return (dash(i).complexType & 1) != 0; }
  const Dash& dashAt(int i) const { return dash(i); }
  void setDashAt(int i, const Dash& d) { dashRef(i) = d; }
  void appendDash(const Dash& d) { m_dashes.push_back(d); }

private:
  const Dash& dash(int i) const;
  Dash& dashRef(int i);
  OdString m_comments;
  double m_patternLength = 0.0;
  bool m_scaledToFit = false;
  std::vector<Dash> m_dashes;
};
using OdDbLinetypeTableRecordPtr = OdSmartPtr<OdDbLinetypeTableRecord>;

class OdDbTextStyleTableRecord : public OdDbSymbolTableRecord {
  ODRX_DECLARE_MEMBERS(OdDbTextStyleTableRecord);

public:
  // The TrueType description (typeface empty for SHX styles).
  void font(OdString& typeface, bool& bold, bool& italic, int& charset, int& pitchAndFamily) const {
    typeface = m_typeface;
    bold = m_bold;
    italic = m_italic;
    charset = m_charset;
    pitchAndFamily = m_pitchAndFamily;
  }
  // The TrueType description kept in extended data of application ACAD (the typeface as the first 1000, the
  // flags as a 1071: bit 25 bold, bit 24 italic, the charset and the pitch in the low bytes); a chain without a
  // typeface there changes nothing.
  void setFontFromXData(const OdResBufPtr& chain);
  void setFont(const OdString& typeface, bool bold, bool italic, int charset, int pitchAndFamily) {
    m_typeface = typeface;
    m_bold = bold;
    m_italic = italic;
    m_charset = charset;
    m_pitchAndFamily = pitchAndFamily;
  }
  // The font file as stored ("romans.shx", "arial.ttf").
  const OdString& fileName() const { return m_fileName; }
  void setFileName(const OdString& f) { m_fileName = f; }
  const OdString& bigFontFileName() const { return m_bigFont; }
  void setBigFontFileName(const OdString& f) { m_bigFont = f; }
  double textSize() const { return m_textSize; }
  void setTextSize(double s) { m_textSize = s; }
  double xScale() const { return m_xScale; }
  void setXScale(double s) { m_xScale = s; }
  double obliquingAngle() const { return m_oblique; }
  void setObliquingAngle(double a) { m_oblique = a; }
  double priorSize() const { return m_priorSize; }
  void setPriorSize(double s) { m_priorSize = s; }
  // Flag 1: the record describes a shape file, not a text font.
  bool isShapeFile() const { return (flags() & 1) != 0; }
  bool isVertical() const { return (flags() & 4) != 0; }
  // Generation flags: 2 backwards (mirrored in X), 4 upside down (mirrored in Y).
  OdUInt16 textGenerationFlags() const { return m_genFlags; }
  void setTextGenerationFlags(OdUInt16 f) { m_genFlags = f; }
  bool isBackwards() const { return (m_genFlags & 2) != 0; }
  bool isUpsideDown() const { return (m_genFlags & 4) != 0; }

private:
  OdString m_typeface, m_fileName, m_bigFont;
  bool m_bold = false, m_italic = false;
  int m_charset = 0, m_pitchAndFamily = 0;
  double m_textSize = 0.0, m_xScale = 1.0, m_oblique = 0.0, m_priorSize = 2.5;
  OdUInt16 m_genFlags = 0;
};
using OdDbTextStyleTableRecordPtr = OdSmartPtr<OdDbTextStyleTableRecord>;

// Views and viewport-table records share the view description.
class OdDbAbstractViewTableRecord : public OdDbSymbolTableRecord {
  ODRX_DECLARE_MEMBERS(OdDbAbstractViewTableRecord);

public:
  OdGePoint2d centerPoint() const { return m_center; }
  void setCenterPoint(const OdGePoint2d& p) { m_center = p; }
  double height() const { return m_height; }
  void setHeight(double h) { m_height = h; }
  double width() const { return m_width; }
  void setWidth(double w) { m_width = w; }
  OdGePoint3d target() const { return m_target; }
  void setTarget(const OdGePoint3d& p) { m_target = p; }
  OdGeVector3d viewDirection() const { return m_direction; }
  void setViewDirection(const OdGeVector3d& v) { m_direction = v; }
  double viewTwist() const { return m_twist; }
  void setViewTwist(double a) { m_twist = a; }
  double lensLength() const { return m_lens; }
  void setLensLength(double l) { m_lens = l; }

private:
  OdGePoint2d m_center;
  double m_height = 1.0, m_width = 1.0, m_twist = 0.0, m_lens = 50.0;
  OdGePoint3d m_target;
  OdGeVector3d m_direction = OdGeVector3d::kZAxis;
};

class OdDbViewTableRecord : public OdDbAbstractViewTableRecord {
  ODRX_DECLARE_MEMBERS(OdDbViewTableRecord);

public:
  bool isPaperspaceView() const { return (flags() & 1) != 0; }
};
using OdDbViewTableRecordPtr = OdSmartPtr<OdDbViewTableRecord>;

class OdDbViewportTableRecord : public OdDbAbstractViewTableRecord {
  ODRX_DECLARE_MEMBERS(OdDbViewportTableRecord);

public:
  OdGePoint2d lowerLeftCorner() const { return m_ll; }
  OdGePoint2d upperRightCorner() const { return m_ur; }
  void setCorners(const OdGePoint2d& ll, const OdGePoint2d& ur) {
    m_ll = ll;
    m_ur = ur;
  }

private:
  OdGePoint2d m_ll, m_ur{1.0, 1.0};
};
using OdDbViewportTableRecordPtr = OdSmartPtr<OdDbViewportTableRecord>;

// A dimension style; variables are kept by DXF group code as result buffers (DimVar names them).
class OdDbDimStyleTableRecord : public OdDbSymbolTableRecord {
  ODRX_DECLARE_MEMBERS(OdDbDimStyleTableRecord);

public:
  OdResBufPtr variable(int dxfCode) const;
  void setVariable(int dxfCode, const OdResBufPtr& value);
  double dimscale() const { return real(DimVar::DIMSCALE); }
  double dimtxt() const { return real(DimVar::DIMTXT); }
  double dimasz() const { return real(DimVar::DIMASZ); }
  OdDbObjectId dimtxsty() const { return m_textStyle; }
  void setDimtxsty(const OdDbObjectId& id) { m_textStyle = id; }

private:
  // A real variable, its default where the style does not set it.
  double real(DimVar::Code code) const;
  std::vector<std::pair<int, OdResBufPtr>> m_vars;
  OdDbObjectId m_textStyle;
};
using OdDbDimStyleTableRecordPtr = OdSmartPtr<OdDbDimStyleTableRecord>;

class OdDbRegAppTableRecord : public OdDbSymbolTableRecord {
  ODRX_DECLARE_MEMBERS(OdDbRegAppTableRecord);
};
using OdDbRegAppTableRecordPtr = OdSmartPtr<OdDbRegAppTableRecord>;

class OdDbUCSTableRecord : public OdDbSymbolTableRecord {
  ODRX_DECLARE_MEMBERS(OdDbUCSTableRecord);

public:
  OdGePoint3d origin() const { return m_origin; }
  OdGeVector3d xAxis() const { return m_x; }
  OdGeVector3d yAxis() const { return m_y; }
  void set(const OdGePoint3d& o, const OdGeVector3d& x, const OdGeVector3d& y) {
    m_origin = o;
    m_x = x;
    m_y = y;
  }

private:
  OdGePoint3d m_origin;
  OdGeVector3d m_x = OdGeVector3d::kXAxis, m_y = OdGeVector3d::kYAxis;
};
using OdDbUCSTableRecordPtr = OdSmartPtr<OdDbUCSTableRecord>;
