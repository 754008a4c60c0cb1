#pragma once
// A hatch's boundary loops, the area they fill and its pattern dashes as document geometry, all in the hatch's
// own 2-D coordinates unless a matrix is given. Only the upper-left 2x2 part and the translation column of a
// matrix act on these 2-D points.
#include <cstdint>
#include <vector>
#include "DbHatch.h"
#include "Ge/GeMatrix3d.h"
#include "Geometry/CurveDbl.h"
#include "Geometry/PolyCurveDbl.h"
#include "Kernel/Counted.h"
#include "geometry/ClipResolution.h"
#include "Kernel/Rect.h"
#include "Renderer/FillDescriptor.h"

namespace DwgImport {

// Taken from the translator by reference only.
class AttributeResolver;
class ColourFactory;

class HatchPattern : public Kernel::Countable {
public:
  void Load(const OdSmartPtr<OdDbHatch>& hatch);
  // At most maxSegments dashes; cut says what the pattern asked for beyond them and beyond the kit's limits.
  void Load(const OdSmartPtr<OdDbHatch>& hatch, std::uint64_t maxSegments);
  // True when the dashes stopped at a limit below the kit's own: the caller's, not the hatch's.
  bool StoppedShortOfKitLimit() const { return cut.segmentsCut && limit < OdDbHatch::kMaxHatchSegments; }
  // One line per dash; a dash without length becomes a line of 0.001 in x and y so that it stays visible.
  Kernel::Counted<Geometry::PolyCurveDbl> Transformed(const OdGeMatrix3d& m) const;

  OdGePoint2dArray startPoints;
  OdGePoint2dArray endPoints;
  OdDbHatch::HatchLinesCut cut;
  std::uint64_t limit = OdDbHatch::kMaxHatchSegments;
};

class HatchLoop : public Kernel::Countable {
public:
  HatchLoop(Kernel::Counted<Geometry::CurveDbl> curve, std::uint32_t loopType, std::uint64_t keptEdgeCount,
            std::uint64_t skippedEdgeCount)
      : curve(std::move(curve)), loopType(loopType), keptEdgeCount(keptEdgeCount), skippedEdgeCount(skippedEdgeCount) {}

  const Kernel::Counted<Geometry::CurveDbl> curve;
  const std::uint32_t loopType;
  const std::uint64_t keptEdgeCount;
  const std::uint64_t skippedEdgeCount;
};

class HatchWrapper {
public:
  // Loop-type bits as the drawing stores them.
  static constexpr std::uint32_t kExternalLoop = 0x01;
  static constexpr std::uint32_t kPolylineLoop = 0x02;
  static constexpr std::uint32_t kTextBoxLoop = 0x08;
  static constexpr std::uint32_t kOutermostLoop = 0x10;
  static constexpr std::uint32_t kNotClosedLoop = 0x20;

  explicit HatchWrapper(OdSmartPtr<OdDbHatch> hatch) : m_hatch(std::move(hatch)) {}
  bool IsValid() const { return !m_hatch.isNull(); }
  explicit operator bool() const { return IsValid(); }
  bool IsPattern() const;
  // The loops the fill uses, in the hatch's order; a loop without usable edges still appears, its counts telling
  // why.
  std::vector<Kernel::Counted<HatchLoop>> LoadOcsHatchLoops() const;
  // Nested loops alternate between filled and empty; text boxes are cut out. Null when no loop encloses area, or
  // when the allowance (if any) cannot pay for combining the loops.
  static Kernel::Counted<const Geometry::PolyCurveDbl> CreateFilledHatchBoundary(
      const std::vector<Kernel::Counted<HatchLoop>>& loops, Clip::Allowance* allowance = nullptr);
  Kernel::Counted<Geometry::PolyCurveDbl> LoadOcsHatchPatternLines() const;
  Kernel::Counted<Geometry::PolyCurveDbl> LoadHatchPatternLines(const OdGeMatrix3d& m) const;
  // The brush fill of a gradient hatch, placed over bounds (the filled boundary's box in the hatch's own
  // coordinates) by matrix times the hatch's plane-to-world matrix; no fill for a hatch that is not a gradient.
  // A null factory stands for a plain one without override colour.
  Kernel::Counted<const Renderer::FillDescriptor> CreateGradientHatchFillDescriptor(
      const Kernel::RectT<double>& bounds, const OdGeMatrix3d& matrix, AttributeResolver& resolver,
      Kernel::Counted<const ColourFactory> factory) const;

private:
  OdSmartPtr<OdDbHatch> m_hatch;
};

} // namespace DwgImport
