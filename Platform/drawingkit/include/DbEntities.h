#pragma once
// The remaining entity classes: points, solids, traces, 3-D faces, shapes, viewports, raster images and wipeouts,
// multilines, multileaders, regions and other modeller entities, proxies, tolerances and OLE frames.

#include "DbEntity.h"

class OdDbPoint : public OdDbEntity {
  ODRX_DECLARE_MEMBERS(OdDbPoint);

public:
  OdGePoint3d position() const { return m_position; }
  void setPosition(const OdGePoint3d& p) { m_position = p; }
  OdGeVector3d normal() const { return m_normal; }
  void setNormal(const OdGeVector3d& n) { m_normal = n; }
  double thickness() const { return m_thickness; }
  void setThickness(double t) { m_thickness = t; }
  double ecsRotation() const { return m_rotation; }
  void setEcsRotation(double r) { m_rotation = r; }
  OdResult getGeomExtents(OdGeExtents3d& e) const override;
  OdResult transformBy(const OdGeMatrix3d& xform) override;

private:
  OdGePoint3d m_position;
  OdGeVector3d m_normal = OdGeVector3d::kZAxis;
  double m_thickness = 0.0, m_rotation = 0.0;
};

// Four corners in world coordinates (files store them in the OCS; the reader converts).
class OdDbQuadEntity : public OdDbEntity {
  ODRX_DECLARE_MEMBERS(OdDbQuadEntity);

public:
  OdResult getPointAt(int i, OdGePoint3d& p) const;
  OdResult setPointAt(int i, const OdGePoint3d& p);
  OdGeVector3d normal() const { return m_normal; }
  void setNormal(const OdGeVector3d& n) { m_normal = n; }
  double thickness() const { return m_thickness; }
  void setThickness(double t) { m_thickness = t; }
  OdResult getGeomExtents(OdGeExtents3d& e) const override;
  OdResult transformBy(const OdGeMatrix3d& xform) override;

private:
  OdGePoint3d m_points[4];
  OdGeVector3d m_normal = OdGeVector3d::kZAxis;
  double m_thickness = 0.0;
};

class OdDbSolid : public OdDbQuadEntity {
  ODRX_DECLARE_MEMBERS(OdDbSolid);
};

class OdDbTrace : public OdDbQuadEntity {
  ODRX_DECLARE_MEMBERS(OdDbTrace);
};

class OdDbFace : public OdDbEntity {
  ODRX_DECLARE_MEMBERS(OdDbFace);

public:
  OdResult getVertexAt(int i, OdGePoint3d& p) const;
  OdResult setVertexAt(int i, const OdGePoint3d& p);
  bool isEdgeVisibleAt(int i) const { return (i >= 0 && i < 4) && (m_invisible & (1 << i)) == 0; }
  int invisibleEdgeFlags() const { return m_invisible; }
  void setInvisibleEdgeFlags(int f) { m_invisible = f; }
  OdResult getGeomExtents(OdGeExtents3d& e) const override;
  OdResult transformBy(const OdGeMatrix3d& xform) override;

private:
  OdGePoint3d m_points[4];
  int m_invisible = 0;
};

class OdDbShape : public OdDbEntity {
  ODRX_DECLARE_MEMBERS(OdDbShape);

public:
  OdGePoint3d position() const { return m_position; }
  void setPosition(const OdGePoint3d& p) { m_position = p; }
  const OdString& name() const { return m_name; }
  void setName(const OdString& n) { m_name = n; }
  double size() const { return m_size; }
  void setSize(double s) { m_size = s; }
  double rotation() const { return m_rotation; }
  void setRotation(double r) { m_rotation = r; }

private:
  OdGePoint3d m_position;
  OdString m_name;
  double m_size = 1.0, m_rotation = 0.0;
};

// A viewport. In paper space it is a window on model space: centre/size in paper units, the view of model space
// it shows (view centre in display coordinates, target, direction, twist) and the model height it shows.
class OdDbViewport : public OdDbEntity {
  ODRX_DECLARE_MEMBERS(OdDbViewport);

public:
  OdInt16 number() const { return m_number; }
  void setNumber(OdInt16 n) { m_number = n; }
  OdGePoint3d centerPoint() const { return m_center; }
  void setCenterPoint(const OdGePoint3d& p) { m_center = p; }
  double width() const { return m_width; }
  double height() const { return m_height; }
  void setWidth(double w) { m_width = w; }
  void setHeight(double h) { m_height = h; }
  OdGePoint2d viewCenter() const { return m_viewCenter; }
  void setViewCenter(const OdGePoint2d& p) { m_viewCenter = p; }
  OdGePoint3d viewTarget() const { return m_viewTarget; }
  void setViewTarget(const OdGePoint3d& p) { m_viewTarget = p; }
  OdGeVector3d viewDirection() const { return m_viewDirection; }
  void setViewDirection(const OdGeVector3d& v) { m_viewDirection = v; }
  double viewHeight() const { return m_viewHeight; }
  void setViewHeight(double h) { m_viewHeight = h; }
  double twistAngle() const { return m_twist; }
  void setTwistAngle(double a) { m_twist = a; }
  double lensLength() const { return m_lens; }
  void setLensLength(double l) { m_lens = l; }
  // Paper units per model unit: height / viewHeight (1 when the view height is 0).
  double customScale() const;
  // Status flags as stored (group code 90): 0x20000 non-rectangular clipping, 0x20000000... ; on/off below.
  OdInt32 statusFlags() const { return m_status; }
  void setStatusFlags(OdInt32 f) { m_status = f; }
  bool isOn() const { return m_on; }
  void setOn(bool on) { m_on = on; }
  bool isNonRectClipOn() const { return (m_status & 0x10000) != 0; }
  OdDbObjectId nonRectClipEntityId() const { return m_clipEntity; }
  void setNonRectClipEntityId(const OdDbObjectId& id) { m_clipEntity = id; }
  bool isLayerFrozenInViewport(const OdDbObjectId& layerId) const { return m_frozenLayers.contains(layerId); }
  void getFrozenLayerList(OdDbObjectIdArray& ids) const { ids = m_frozenLayers; }
  void freezeLayersInViewport(const OdDbObjectIdArray& ids) { m_frozenLayers.append(ids); }
  OdResult getGeomExtents(OdGeExtents3d& e) const override;
  OdResult transformBy(const OdGeMatrix3d& xform) override;

private:
  OdInt16 m_number = 0;
  OdGePoint3d m_center, m_viewTarget;
  OdGePoint2d m_viewCenter;
  OdGeVector3d m_viewDirection = OdGeVector3d::kZAxis;
  double m_width = 0.0, m_height = 0.0, m_viewHeight = 0.0, m_twist = 0.0, m_lens = 50.0;
  OdInt32 m_status = 0;
  bool m_on = true;
  OdDbObjectId m_clipEntity;
  OdDbObjectIdArray m_frozenLayers;
};
using OdDbViewportPtr = OdSmartPtr<OdDbViewport>;

// A raster image: placed by its insertion point and the world vectors of one pixel along u (columns) and v (rows,
// upwards). The clip boundary is in pixel coordinates.
class OdDbRasterImage : public OdDbEntity {
  ODRX_DECLARE_MEMBERS(OdDbRasterImage);

public:
  enum ClipBoundaryType { kInvalid = 0, kRect = 1, kPoly = 2 };
  enum ImageDisplayOpt { kShow = 1, kShowUnAligned = 2, kClip = 4, kTransparent = 8 };

  OdDbObjectId imageDefId() const { return m_def; }
  void setImageDefId(const OdDbObjectId& id) { m_def = id; }
  OdDbObjectId reactorId() const { return m_reactor; }
  void setReactorId(const OdDbObjectId& id) { m_reactor = id; }
  OdGeVector2d imageSize(bool getCachedValue = false) const;
  void setImageSize(const OdGeVector2d& pixels) { m_size = pixels; }
  void getOrientation(OdGePoint3d& origin, OdGeVector3d& u, OdGeVector3d& v) const;
  void setOrientation(const OdGePoint3d& origin, const OdGeVector3d& uPerPixel, const OdGeVector3d& vPerPixel) {
    m_origin = origin;
    m_u = uPerPixel;
    m_v = vPerPixel;
  }
  // Pixel space (the picture spans (0, 0)-(w, h), y down from its top edge) to world.
  void getPixelToModelTransform(OdGeMatrix3d& m) const;
  bool isClipped() const { return (m_display & kClip) != 0 && m_clipEnabled; }
  void setClipped(bool c) { m_clipEnabled = c; }
  int displayOptions() const { return m_display; }
  void setDisplayOptions(int d) { m_display = d; }
  bool isSetDisplayOpt(ImageDisplayOpt o) const { return (m_display & o) != 0; }
  ClipBoundaryType clipBoundaryType() const { return m_clipType; }
  // The clip boundary in pixel space; a rectangle is expanded to its four corners (closed).
  OdGePoint2dArray clipBoundary() const;
  // The points as a drawing stores them: pixel centres at whole numbers.
  void setClipBoundary(ClipBoundaryType type, const OdGePoint2dArray& points) {
    m_clipType = type;
    m_clip = points;
  }
  bool isClipInverted() const { return m_clipInverted; }
  void setClipInverted(bool i) { m_clipInverted = i; }
  OdUInt8 brightness() const { return m_brightness; }
  OdUInt8 contrast() const { return m_contrast; }
  OdUInt8 fade() const { return m_fade; }
  void setBrightnessContrastFade(OdUInt8 b, OdUInt8 c, OdUInt8 f) {
    m_brightness = b;
    m_contrast = c;
    m_fade = f;
  }
  OdResult getGeomExtents(OdGeExtents3d& e) const override;
  OdResult transformBy(const OdGeMatrix3d& xform) override;

private:
  OdDbObjectId m_def, m_reactor;
  OdGeVector2d m_size;
  OdGePoint3d m_origin;
  OdGeVector3d m_u = OdGeVector3d::kXAxis, m_v = OdGeVector3d::kYAxis;
  int m_display = kShow;
  bool m_clipEnabled = false, m_clipInverted = false;
  ClipBoundaryType m_clipType = kInvalid;
  OdGePoint2dArray m_clip;
  OdUInt8 m_brightness = 50, m_contrast = 50, m_fade = 0;
};
using OdDbRasterImagePtr = OdSmartPtr<OdDbRasterImage>;

// A wipeout is a raster image that masks what lies below it with the background colour.
class OdDbWipeout : public OdDbRasterImage {
  ODRX_DECLARE_MEMBERS(OdDbWipeout);
};

class OdDbMline : public OdDbEntity {
  ODRX_DECLARE_MEMBERS(OdDbMline);

public:
  enum MlineJustification { kTop = 0, kZero = 1, kBottom = 2 };
  struct Vertex {
    OdGePoint3d position;
    OdGeVector3d direction, miter;
    // Per element: the segment parameters (distance along the miter, then dash/gap lengths) and fill parameters.
    std::vector<OdGeDoubleArray> elementParams;
    std::vector<OdGeDoubleArray> fillParams;
  };
  OdDbObjectId style() const { return m_style; }
  void setStyle(const OdDbObjectId& id) { m_style = id; }
  double scale() const { return m_scale; }
  void setScale(double s) { m_scale = s; }
  MlineJustification justification() const { return m_justification; }
  void setJustification(MlineJustification j) { m_justification = j; }
  OdGeVector3d normal() const { return m_normal; }
  void setNormal(const OdGeVector3d& n) { m_normal = n; }
  int mlineFlags() const { return m_flags; }
  void setMlineFlags(int f) { m_flags = f; }
  bool closedMline() const { return (m_flags & 2) != 0; }
  int numVertices() const { return static_cast<int>(m_vertices.size()); }
  OdGePoint3d vertexAt(int i) const { return vertex(i).position; }
  const Vertex& vertexDataAt(int i) const { return vertex(i); }
  void appendVertex(const Vertex& v) { m_vertices.push_back(v); }
  OdResult getGeomExtents(OdGeExtents3d& e) const override;
  OdResult transformBy(const OdGeMatrix3d& xform) override;
  OdResult explodeGeometry(OdRxObjectPtrArray& pieces) const override;

private:
  const Vertex& vertex(int i) const;
  OdDbObjectId m_style;
  double m_scale = 1.0;
  MlineJustification m_justification = kZero;
  OdGeVector3d m_normal = OdGeVector3d::kZAxis;
  int m_flags = 0;
  std::vector<Vertex> m_vertices;
};

// A multileader: leader lines (each a list of world points) ending at a landing, and its content (text or block).
class OdDbMLeader : public OdDbEntity {
  ODRX_DECLARE_MEMBERS(OdDbMLeader);

public:
  enum ContentType { kNoneContent = 0, kBlockContent = 1, kMTextContent = 2, kToleranceContent = 3 };
  struct LeaderLine {
    OdGePoint3dArray points;
    OdGePoint3d landing; // the point where the line meets the dog-leg
    OdGeVector3d doglegDirection = OdGeVector3d::kXAxis;
    double doglegLength = 0.0;
    bool hasDogleg = false;
  };
  ContentType contentType() const { return m_contentType; }
  void setContentType(ContentType t) { m_contentType = t; }
  const std::vector<LeaderLine>& leaderLines() const { return m_lines; }
  void appendLeaderLine(const LeaderLine& l) { m_lines.push_back(l); }
  const OdString& textContents() const { return m_text; }
  void setTextContents(const OdString& t) { m_text = t; }
  OdGePoint3d textLocation() const { return m_textLocation; }
  void setTextLocation(const OdGePoint3d& p) { m_textLocation = p; }
  OdGeVector3d textDirection() const { return m_textDirection; }
  void setTextDirection(const OdGeVector3d& d) { m_textDirection = d; }
  double textHeight() const { return m_textHeight; }
  void setTextHeight(double h) { m_textHeight = h; }
  double textWidth() const { return m_textWidth; }
  void setTextWidth(double w) { m_textWidth = w; }
  int textAttachment() const { return m_textAttachment; }
  void setTextAttachment(int a) { m_textAttachment = a; }
  OdDbObjectId textStyleId() const { return m_textStyle; }
  void setTextStyleId(const OdDbObjectId& id) { m_textStyle = id; }
  OdCmColor textColor() const { return m_textColor; }
  void setTextColor(const OdCmColor& c) { m_textColor = c; }
  OdDbObjectId blockContentId() const { return m_block; }
  void setBlockContentId(const OdDbObjectId& id) { m_block = id; }
  OdGePoint3d blockPosition() const { return m_blockPosition; }
  void setBlockPosition(const OdGePoint3d& p) { m_blockPosition = p; }
  OdGeScale3d blockScale() const { return m_blockScale; }
  void setBlockScale(const OdGeScale3d& s) { m_blockScale = s; }
  double blockRotation() const { return m_blockRotation; }
  void setBlockRotation(double r) { m_blockRotation = r; }
  OdDbObjectId arrowSymbolId() const { return m_arrow; }
  void setArrowSymbolId(const OdDbObjectId& id) { m_arrow = id; }
  double arrowSize() const { return m_arrowSize; }
  void setArrowSize(double s) { m_arrowSize = s; }
  OdCmColor leaderLineColor() const { return m_lineColor; }
  void setLeaderLineColor(const OdCmColor& c) { m_lineColor = c; }
  int leaderLineType() const { return m_lineType; } // 0 invisible, 1 straight, 2 spline
  void setLeaderLineType(int t) { m_lineType = t; }
  OdDbObjectId mleaderStyle() const { return m_style; }
  void setMLeaderStyle(const OdDbObjectId& id) { m_style = id; }
  OdGeVector3d normal() const { return m_normal; }
  void setNormal(const OdGeVector3d& n) { m_normal = n; }
  double scale() const { return m_scale; }
  void setScale(double s) { m_scale = s; }
  // How the text meets a leader that comes from its left or its right side: 0 top of the top line, 1 middle of
  // the top line, 2 middle of the text, 3 middle of the bottom line, 4 bottom of the bottom line, 5 the bottom
  // line underlined, 6 the top line underlined, 7 bottom of the top line, 8 all the text underlined.
  enum TextAttachmentType {
    kAttachmentTopOfTop = 0,
    kAttachmentBottomLine = 5,
    kAttachmentTopLineUnderlined = 6,
    kAttachmentAllUnderlined = 8
  };
  int textLeftAttachmentType() const { return m_leftAttachment; }
  void setTextLeftAttachmentType(int t) { m_leftAttachment = t; }
  int textRightAttachmentType() const { return m_rightAttachment; }
  void setTextRightAttachmentType(int t) { m_rightAttachment = t; }
  // A frame drawn round the text, the landing gap away from it.
  bool enableFrameText() const { return m_frame; }
  void setEnableFrameText(bool f) { m_frame = f; }
  // The space between the text and its frame, underline or leader, in drawing units.
  double landingGap() const { return m_landingGap; }
  void setLandingGap(double g) { m_landingGap = g; }
  OdResult getGeomExtents(OdGeExtents3d& e) const override;
  OdResult transformBy(const OdGeMatrix3d& xform) override;
  OdResult explodeGeometry(OdRxObjectPtrArray& pieces) const override;

private:
  ContentType m_contentType = kMTextContent;
  std::vector<LeaderLine> m_lines;
  OdString m_text;
  OdGePoint3d m_textLocation, m_blockPosition;
  OdGeVector3d m_textDirection = OdGeVector3d::kXAxis, m_normal = OdGeVector3d::kZAxis;
  double m_textHeight = 0.18, m_textWidth = 0.0, m_arrowSize = 0.18, m_blockRotation = 0.0, m_scale = 1.0;
  int m_textAttachment = 1, m_lineType = 1, m_leftAttachment = 1, m_rightAttachment = 1;
  bool m_frame = false;
  double m_landingGap = 0.0;
  OdDbObjectId m_textStyle, m_block, m_arrow, m_style;
  OdCmColor m_textColor, m_lineColor;
  OdGeScale3d m_blockScale;
};

// Modeller entities: the geometry is kept as the file's opaque data (SAT text or binary), not interpreted.
class OdDbModelerGeometry : public OdDbEntity {
  ODRX_DECLARE_MEMBERS(OdDbModelerGeometry);

public:
  const std::string& modelerData() const { return m_data; }
  void setModelerData(std::string data) { m_data = std::move(data); }

private:
  std::string m_data;
};

class OdDbRegion : public OdDbModelerGeometry {
  ODRX_DECLARE_MEMBERS(OdDbRegion);

public:
  OdResult explodeGeometry(OdRxObjectPtrArray& pieces) const override;
};
class OdDb3dSolid : public OdDbModelerGeometry {
  ODRX_DECLARE_MEMBERS(OdDb3dSolid);
};
class OdDbBody : public OdDbModelerGeometry {
  ODRX_DECLARE_MEMBERS(OdDbBody);
};
class OdDbSurface : public OdDbModelerGeometry {
  ODRX_DECLARE_MEMBERS(OdDbSurface);
};

// An entity of a class the kit does not know (its original class name kept).
class OdDbProxyEntity : public OdDbEntity {
  ODRX_DECLARE_MEMBERS(OdDbProxyEntity);

public:
  const OdString& originalClassName() const { return m_className; }
  void setOriginalClassName(const OdString& n) { m_className = n; }
  const OdString& originalDxfName() const { return m_dxfName; }
  void setOriginalDxfName(const OdString& n) { m_dxfName = n; }

private:
  OdString m_className, m_dxfName;
};

// A geometric tolerance frame.
class OdDbFcf : public OdDbEntity {
  ODRX_DECLARE_MEMBERS(OdDbFcf);

public:
  OdGePoint3d location() const { return m_location; }
  void setLocation(const OdGePoint3d& p) { m_location = p; }
  const OdString& text() const { return m_text; }
  void setText(const OdString& t) { m_text = t; }
  OdGeVector3d direction() const { return m_direction; }
  void setDirection(const OdGeVector3d& d) { m_direction = d; }
  OdGeVector3d normal() const { return m_normal; }
  void setNormal(const OdGeVector3d& n) { m_normal = n; }
  OdDbObjectId dimensionStyle() const { return m_style; }
  void setDimensionStyle(const OdDbObjectId& id) { m_style = id; }

private:
  OdGePoint3d m_location;
  OdString m_text;
  OdGeVector3d m_direction = OdGeVector3d::kXAxis, m_normal = OdGeVector3d::kZAxis;
  OdDbObjectId m_style;
};

class OdDbOleFrame : public OdDbEntity {
  ODRX_DECLARE_MEMBERS(OdDbOleFrame);
};
class OdDbOle2Frame : public OdDbOleFrame {
  ODRX_DECLARE_MEMBERS(OdDbOle2Frame);

public:
  OdGePoint3d upperLeft() const { return m_ul; }
  OdGePoint3d lowerRight() const { return m_lr; }
  void setCorners(const OdGePoint3d& ul, const OdGePoint3d& lr) {
    m_ul = ul;
    m_lr = lr;
  }

private:
  OdGePoint3d m_ul, m_lr;
};

// Underlays, lights, meshes and other classes the import never draws are read as OdDbProxyEntity with their DXF
// name kept.
