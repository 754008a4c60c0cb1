#pragma once
// Hatches: boundary loops in the hatch's OCS (2-D, at its elevation), a fill (solid, pattern or gradient) and the
// pattern's definition lines. Edge curves of a loop are owned by the hatch.

#include <memory>
#include <vector>

#include "DbEntity.h"
#include "DbObjectHeap.h"
#include "Ge/GeCurve2d.h"

struct OdHatchPatternLine {
  double m_dLineAngle = 0.0;
  OdGePoint2d m_basePoint;
  OdGeVector2d m_PatternOffset;
  OdGeDoubleArray m_dashes;
};
using OdHatchPattern = OdArray<OdHatchPatternLine>;

class OdDbHatch : public OdDbEntity {
  ODRX_DECLARE_MEMBERS(OdDbHatch);

public:
  enum HatchLoopType {
    kDefault = 0,
    kExternal = 1,
    kPolyline = 2,
    kDerived = 4,
    kTextbox = 8,
    kOutermost = 0x10,
    kNotClosed = 0x20,
    kSelfIntersecting = 0x40,
    kTextIsland = 0x80,
    kDuplicate = 0x100
  };
  enum HatchStyle { kNormal = 0, kOuter = 1, kIgnore = 2 };
  enum HatchPatternType { kUserDefined = 0, kPreDefined = 1, kCustomDefined = 2 };
  enum HatchObjectType { kHatchObject = 0, kGradientObject = 1 };
  enum GradientPatternType { kPreDefinedGradient = 0, kUserDefinedGradient = 1 };
  using EdgeArray = OdArray<OdGeCurve2d*>;

  OdDbHatch();
  OdDbHatch(const OdDbHatch& other);
  ~OdDbHatch() override;

  bool isSolidFill() const { return m_solid; }
  bool isGradient() const { return m_objectType == kGradientObject; }
  HatchObjectType hatchObjectType() const { return m_objectType; }
  void setHatchObjectType(HatchObjectType t) { m_objectType = t; }
  HatchStyle hatchStyle() const { return m_style; }
  void setHatchStyle(HatchStyle s) { m_style = s; }
  bool associative() const { return m_associative; }
  void setAssociative(bool a) { m_associative = a; }
  double elevation() const { return m_elevation; }
  void setElevation(double e) { m_elevation = e; }
  OdGeVector3d normal() const { return m_normal; }
  void setNormal(const OdGeVector3d& n) { m_normal = n; }

  int numLoops() const { return static_cast<int>(m_loops.size()); }
  // Loop access throws OdError_InvalidIndex outside 0..numLoops()-1.
  OdInt32 loopTypeAt(int i) const;
  // A polyline loop's vertices and bulges (bulges empty when all are zero).
  void getLoopAt(int i, OdGePoint2dArray& vertices, OdGeDoubleArray& bulges) const;
  // An edge loop's edges (pointers owned by the hatch).
  void getLoopAt(int i, EdgeArray& edges) const;
  void appendLoop(OdInt32 loopType, const OdGePoint2dArray& vertices, const OdGeDoubleArray& bulges);
  // Takes ownership of the edges.
  void appendLoop(OdInt32 loopType, const EdgeArray& edges);
  void appendLoopSourceIds(int loop, const OdDbObjectIdArray& ids);

  // Pattern.
  HatchPatternType patternType() const { return m_patternType; }
  const OdString& patternName() const { return m_patternName; }
  void setPattern(HatchPatternType type, const OdString& name);
  double patternAngle() const { return m_patternAngle; }
  void setPatternAngle(double a) { m_patternAngle = a; }
  double patternScale() const { return m_patternScale; }
  void setPatternScale(double s) { m_patternScale = s; }
  double patternSpace() const { return m_patternSpace; }
  void setPatternSpace(double s) { m_patternSpace = s; }
  bool patternDouble() const { return m_patternDouble; }
  void setPatternDouble(bool d) { m_patternDouble = d; }
  int numPatternDefinitions() const { return static_cast<int>(m_pattern.length()); }
  // The definition lines as the file gives them (already angled and scaled).
  void getPatternDefinitionAt(int i, double& angle, double& baseX, double& baseY, double& offsetX, double& offsetY,
                              OdGeDoubleArray& dashes) const;
  const OdHatchPattern& patternLines() const { return m_pattern; }
  void setPatternLines(const OdHatchPattern& lines) { m_pattern = lines; }
  int numSeedPoints() const { return static_cast<int>(m_seeds.length()); }
  OdGePoint2d getSeedPointAt(int i) const { return m_seeds[static_cast<unsigned>(i)]; }
  void appendSeedPoint(const OdGePoint2d& p) { m_seeds.append(p); }
  // The pattern's dashes clipped to the boundary, as start/end pairs in OCS 2-D.
  void getHatchLinesData(OdGePoint2dArray& startPoints, OdGePoint2dArray& endPoints) const;
  // What a pattern asked for beyond what one hatch draws. A family of more lines than kMaxFamilyLines across the
  // boundary is left out whole; the dashes stop at the segment limit given (at most kMaxHatchSegments).
  struct HatchLinesCut {
    OdUInt32 familiesSkipped = 0;
    bool segmentsCut = false;
    // Not a cut: the pattern and the boundary are sound, but every line of the pattern passes between the
    // boundary's edges (lines spaced wider than the area), so the hatch draws nothing, as it does in CAD.
    bool linesMissBoundary = false;
  };
  static constexpr long kMaxFamilyLines = 20000;
  static constexpr OdUInt64 kMaxHatchSegments = 2000000;
  // The same dashes, at most maxSegments of them (and never more than kMaxHatchSegments); cut, when given, says
  // what was left out.
  void getHatchLinesData(OdGePoint2dArray& startPoints, OdGePoint2dArray& endPoints, OdUInt64 maxSegments,
                         HatchLinesCut* cut) const;
  int numHatchLines() const;
  OdGePoint2d originPoint() const { return m_origin; }
  void setOriginPoint(const OdGePoint2d& p) { m_origin = p; }

  // Gradient.
  GradientPatternType gradientType() const { return m_gradientType; }
  const OdString& gradientName() const { return m_gradientName; }
  void setGradient(GradientPatternType type, const OdString& name) {
    m_gradientType = type;
    m_gradientName = name;
  }
  double gradientAngle() const { return m_gradientAngle; }
  void setGradientAngle(double a) { m_gradientAngle = a; }
  double gradientShift() const { return m_gradientShift; }
  void setGradientShift(float s) { m_gradientShift = s; }
  bool getGradientOneColorMode() const { return m_oneColor; }
  void setGradientOneColorMode(bool o) { m_oneColor = o; }
  float getShadeTintValue() const { return m_tint; }
  void setShadeTintValue(float t) { m_tint = t; }
  void getGradientColors(OdCmColorArray& colors, OdGeDoubleArray& values) const {
    colors = m_gradientColors;
    values = m_gradientValues;
  }
  void setGradientColors(const OdCmColorArray& colors, const OdGeDoubleArray& values) {
    m_gradientColors = colors;
    m_gradientValues = values;
  }
  // The background fill of a pattern hatch; isNone() when there is none.
  OdCmColor backgroundColor() const { return m_background; }
  void setBackgroundColor(const OdCmColor& c) { m_background = c; }
  // The background colour kept in extended data of application HATCHBACKGROUNDCOLOR (a 1071 holding the
  // colour's method byte and value); a chain without one changes nothing.
  void setBackgroundColorFromXData(const OdResBufPtr& chain);

  OdResult getPlane(OdGePlane& plane, OdDb::Planarity& planarity) const override;
  OdResult getGeomExtents(OdGeExtents3d& e) const override;
  OdResult transformBy(const OdGeMatrix3d& xform) override;

private:
  // A hatch's loops and their points are set once, as it is read: they are made in the read's heap with the
  // hatch itself.
  template <class T>
  using ReadVector = std::vector<T, OdDbObjectHeap::Allocator<T>>;
  struct Loop {
    OdInt32 type = 0;
    ReadVector<OdGePoint2d> vertices;
    ReadVector<double> bulges;
    std::vector<std::unique_ptr<OdGeCurve2d>> edges;
    OdDbObjectIdArray sources;
    Loop() = default;
    Loop(Loop&&) = default;
    Loop(const Loop& o);
  };
  const Loop& loop(int i) const;

  ReadVector<Loop> m_loops;
  OdGeVector3d m_normal = OdGeVector3d::kZAxis;
  double m_elevation = 0.0;
  bool m_solid = false, m_associative = false, m_patternDouble = false, m_oneColor = false;
  HatchObjectType m_objectType = kHatchObject;
  HatchStyle m_style = kNormal;
  HatchPatternType m_patternType = kPreDefined;
  OdString m_patternName, m_gradientName;
  double m_patternAngle = 0.0, m_patternScale = 1.0, m_patternSpace = 1.0;
  OdHatchPattern m_pattern;
  OdGePoint2dArray m_seeds;
  OdGePoint2d m_origin;
  GradientPatternType m_gradientType = kPreDefinedGradient;
  double m_gradientAngle = 0.0, m_gradientShift = 0.0;
  float m_tint = 0.0f;
  OdCmColorArray m_gradientColors;
  OdGeDoubleArray m_gradientValues;
  OdCmColor m_background{OdCmEntityColor(OdCmEntityColor::kNone)};
};
using OdDbHatchPtr = OdSmartPtr<OdDbHatch>;

// A multi-polygon: a hatch with its own class. hatch() gives a hatch entity with the same boundary and fill.
class OdDbMPolygon : public OdDbEntity {
  ODRX_DECLARE_MEMBERS(OdDbMPolygon);

public:
  OdDbHatchPtr hatch() const { return m_hatch; }
  void setHatch(const OdDbHatchPtr& h) { m_hatch = h; }
  // Files store an MPOLYGON's loops (and pattern) relative to a point of its own, an offset in its plane (DXF group
  // 11); the readers move the hatch into place with it.
  void applyStoredOffset(const OdGeVector2d& offset);

private:
  OdDbHatchPtr m_hatch;
};
