#include "geometry/HatchWrapper.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <utility>

#include "Geometry/ClipperHelper.h"
#include "geometry/CalculatePlanarTransform.h"
#include "geometry/ClipResolution.h"
#include "geometry/CurveBuilder.h"
#include "pipeline/AttributeResolver.h"
#include "pipeline/ColourFactory.h"

namespace DwgImport {
namespace {

constexpr double kDotTolerance = 1e-6;
constexpr double kDotSize = 0.001;
constexpr double kEdgeLengthThreshold = 1e-10;
constexpr double kLoopLengthThreshold = 1e-6;
constexpr double kClipResolutionFloor = 0.001;

Kernel::PointT<double> Map(const OdGeMatrix3d& m, const OdGePoint2d& p) {
  return {m[0][0] * p.x + m[0][1] * p.y + m[0][3], m[1][0] * p.x + m[1][1] * p.y + m[1][3]};
}

bool IsDot(Kernel::PointT<double> s, Kernel::PointT<double> e) {
  return std::fabs(e.x - s.x) <= kDotTolerance && std::fabs(e.y - s.y) <= kDotTolerance;
}

Kernel::PointT<double> DotEnd(Kernel::PointT<double> s) { return {s.x + kDotSize, s.y + kDotSize}; }

} // namespace

void HatchPattern::Load(const OdSmartPtr<OdDbHatch>& hatch) { Load(hatch, OdDbHatch::kMaxHatchSegments); }

void HatchPattern::Load(const OdSmartPtr<OdDbHatch>& hatch, std::uint64_t maxSegments) {
  startPoints.clear();
  endPoints.clear();
  limit = maxSegments;
  hatch->getHatchLinesData(startPoints, endPoints, maxSegments, &cut);
  // A pattern is kept for the whole import: no room left over from gathering its dashes.
  startPoints.setPhysicalLength(startPoints.length());
  endPoints.setPhysicalLength(endPoints.length());
}

Kernel::Counted<Geometry::PolyCurveDbl> HatchPattern::Transformed(const OdGeMatrix3d& m) const {
  auto result = Kernel::MakeCounted<Geometry::PolyCurveDbl>();
  const unsigned count = std::min(startPoints.length(), endPoints.length());
  for (unsigned i = 0; i < count; ++i) {
    const auto s = Map(m, startPoints[i]);
    auto e = Map(m, endPoints[i]);
    if (IsDot(s, e)) e = DotEnd(s);
    result->AddLine(s, e);
  }
  return result;
}

bool HatchWrapper::IsPattern() const { return !m_hatch->isSolidFill() && !m_hatch->isGradient(); }

std::vector<Kernel::Counted<HatchLoop>> HatchWrapper::LoadOcsHatchLoops() const {
  std::vector<Kernel::Counted<HatchLoop>> loops;
  const auto style = m_hatch->hatchStyle();
  const bool dropOpenLoops = m_hatch->isSolidFill() || m_hatch->isGradient();
  for (int i = 0, n = m_hatch->numLoops(); i < n; ++i) {
    const auto type = static_cast<std::uint32_t>(m_hatch->loopTypeAt(i));
    if (dropOpenLoops && (type & kNotClosedLoop)) continue;
    bool keep = false;
    switch (style) {
      case OdDbHatch::kNormal: keep = true; break;
      case OdDbHatch::kOuter: keep = (type & (kExternalLoop | kOutermostLoop)) != 0; break;
      case OdDbHatch::kIgnore: keep = (type & kExternalLoop) != 0; break;
      default: keep = false; break;
    }
    if (!keep) continue;

    CurveBuilder builder;
    std::uint64_t kept = 0, skipped = 0;
    if (type & kPolylineLoop) {
      OdGePoint2dArray vertices;
      OdGeDoubleArray bulges;
      m_hatch->getLoopAt(i, vertices, bulges);
      skipped = 1;
      if (!vertices.isEmpty()) {
        // A polyline loop is closed whatever its flags say.
        builder.AddCurve(vertices, bulges, true);
        if (std::fabs(builder.GetCurve()->GetLength()) > kLoopLengthThreshold) {
          kept = 1;
          skipped = 0;
        }
      }
    } else {
      OdDbHatch::EdgeArray edges;
      m_hatch->getLoopAt(i, edges);
      for (unsigned k = 0; k < edges.length(); ++k) {
        const OdGeCurve2d* edge = edges[k];
        if (!edge) continue;
        const auto kind = edge->type();
        if (kind != OdGe::kLineSeg2d && kind != OdGe::kCircArc2d && kind != OdGe::kEllipArc2d &&
            kind != OdGe::kNurbCurve2d)
          continue;
        if (!(std::fabs(edge->length()) > kEdgeLengthThreshold)) {
          ++skipped;
          continue;
        }
        switch (kind) {
          case OdGe::kLineSeg2d: builder.AddCurve(static_cast<const OdGeLineSeg2d&>(*edge)); break;
          case OdGe::kCircArc2d: builder.AddCurve(static_cast<const OdGeCircArc2d&>(*edge)); break;
          case OdGe::kEllipArc2d: builder.AddCurve(static_cast<const OdGeEllipArc2d&>(*edge)); break;
          default: builder.AddCurve(static_cast<const OdGeNurbCurve2d&>(*edge)); break;
        }
        ++kept;
      }
      if (!(type & kNotClosedLoop)) builder.GetCurve()->MakeClosed();
    }
    // A loop may be kept as the hatch's boundary for the whole import: no room left over from building it.
    builder.GetCurve()->Nodes().shrink_to_fit();
    loops.push_back(Kernel::MakeCounted<HatchLoop>(builder.GetCurve(), type, kept, skipped));
  }
  return loops;
}

Kernel::Counted<const Geometry::PolyCurveDbl> HatchWrapper::CreateFilledHatchBoundary(
    const std::vector<Kernel::Counted<HatchLoop>>& loops, Clip::Allowance* allowance) {
  std::vector<Kernel::Counted<const Geometry::PolyCurveDbl>> areas, textBoxes;
  for (const auto& loop : loops) {
    if (!loop || (loop->loopType & kNotClosedLoop)) continue;
    auto single = Kernel::MakeCounted<Geometry::PolyCurveDbl>(loop->curve);
    if (loop->loopType & kTextBoxLoop)
      textBoxes.push_back(single);
    else
      areas.push_back(single);
  }
  if (areas.empty()) return nullptr;

  Kernel::Counted<const Geometry::PolyCurveDbl> area = areas.back();
  if (areas.size() > 1) {
    areas.pop_back();
    const double resolution = Clip::CalculateResolution(area, areas, kClipResolutionFloor);
    if (allowance && !allowance->Pay(*area, areas, resolution)) return nullptr;
    auto combined = Kernel::MakeCounted<Geometry::PolyCurveDbl>();
    Geometry::ClipperHelper::Clip(*area, areas, *combined, Geometry::ClipXor, resolution, Geometry::FillEvenOdd);
    area = combined;
  }
  if (textBoxes.empty()) return area;
  const double resolution = Clip::CalculateResolution(area, textBoxes, kClipResolutionFloor);
  if (allowance && !allowance->Pay(*area, textBoxes, resolution)) return nullptr;
  auto cut = Kernel::MakeCounted<Geometry::PolyCurveDbl>();
  Geometry::ClipperHelper::Clip(*area, textBoxes, *cut, Geometry::ClipDifference, resolution, Geometry::FillEvenOdd);
  return cut;
}

Kernel::Counted<Geometry::PolyCurveDbl> HatchWrapper::LoadOcsHatchPatternLines() const {
  auto result = Kernel::MakeCounted<Geometry::PolyCurveDbl>();
  if (m_hatch->numHatchLines() < 1) return result;
  OdGePoint2dArray starts, ends;
  m_hatch->getHatchLinesData(starts, ends);
  const unsigned count = std::min(starts.length(), ends.length());
  for (unsigned i = 0; i < count; ++i) {
    const Kernel::PointT<double> s{starts[i].x, starts[i].y};
    Kernel::PointT<double> e{ends[i].x, ends[i].y};
    if (IsDot(s, e)) e = DotEnd(s);
    result->AddLine(s, e);
  }
  return result;
}

Kernel::Counted<Geometry::PolyCurveDbl> HatchWrapper::LoadHatchPatternLines(const OdGeMatrix3d& m) const {
  auto result = Kernel::MakeCounted<Geometry::PolyCurveDbl>();
  OdGePoint2dArray starts, ends;
  m_hatch->getHatchLinesData(starts, ends);
  const OdGeMatrix3d full = m * CalculatePlanarTransform(m_hatch);
  const unsigned count = std::min(starts.length(), ends.length());
  for (unsigned i = 0; i < count; ++i) {
    const auto s = Map(full, starts[i]);
    const bool dot = IsDot({starts[i].x, starts[i].y}, {ends[i].x, ends[i].y});
    result->AddLine(s, dot ? DotEnd(s) : Map(full, ends[i]));
  }
  return result;
}

namespace {

using Params = Raster::AffineTransform::Params;
using ColourRef = Kernel::Consolidated<Renderer::ColourRGB>;
using FillMaker = std::function<Kernel::Consolidated<Renderer::Fill>(ColourRef, ColourRef)>;
using PlacementMaker =
    std::function<Params(const OdSmartPtr<OdDbHatch>&, const Kernel::RectT<double>&, const OdGeMatrix3d&)>;
using GradientKind = std::pair<FillMaker, PlacementMaker>;

constexpr double kPlacementTolerance = 1e-6;

struct Vec2 {
  double x = 0.0, y = 0.0;
};

double Length(Vec2 v) { return std::hypot(v.x, v.y); }

Vec2 MapPoint(const OdGeMatrix3d& m, double x, double y) {
  return {m[0][0] * x + m[0][1] * y + m[0][3], m[1][0] * x + m[1][1] * y + m[1][3]};
}

Vec2 MapVector(const OdGeMatrix3d& m, double x, double y) {
  return {m[0][0] * x + m[0][1] * y, m[1][0] * x + m[1][1] * y};
}

Vec2 XAxis(const OdGeMatrix3d& m) {
  const OdGeVector3d v = m.getCsXAxis();
  return {v.x, v.y};
}

Vec2 YAxis(const OdGeMatrix3d& m) {
  const OdGeVector3d v = m.getCsYAxis();
  return {v.x, v.y};
}

// The angle between w and its part perpendicular to u. The difference of the two directions is brought back into
// (-pi, pi]: when w points along -x, rounding can put the two directions on opposite sides of the atan2 seam and
// the plain difference comes out near +-2pi for a matrix that does not shear at all.
double Shear(Vec2 u, Vec2 w) {
  const double length = Length(u);
  if (length > kPlacementTolerance) u = {u.x / length, u.y / length};
  const double along = w.x * u.x + w.y * u.y;
  const Vec2 perpendicular{w.x - along * u.x, w.y - along * u.y};
  double sigma = std::atan2(w.y, w.x) - std::atan2(perpendicular.y, perpendicular.x);
  if (sigma > std::numbers::pi)
    sigma -= 2.0 * std::numbers::pi;
  else if (sigma <= -std::numbers::pi)
    sigma += 2.0 * std::numbers::pi;
  return sigma;
}

// Scale, then shear, then rotation, then the translation to the centre.
Params Place(double scaleX, double scaleY, double sigma, double angle, Vec2 centre) {
  Params params = Params::Scale(scaleX, scaleY);
  params.AddMatrix(Params(1.0, sigma, 0.0, 0.0, 1.0, 0.0));
  const double c = std::cos(angle), s = std::sin(angle);
  params.AddMatrix(Params(c, -s, 0.0, s, c, 0.0));
  params.tx += centre.x;
  params.ty += centre.y;
  return params;
}

Kernel::Consolidated<Renderer::Fill> MakeGradient(int type, std::vector<Renderer::ColourPosition> stops) {
  return Kernel::ConsolidateObjectPostAlloc<Renderer::Fill>(
      new Renderer::FillGradient(type, Renderer::Gradient::Create(std::move(stops))));
}

Kernel::Consolidated<Renderer::Fill> CreateLinearGradientFill(ColourRef a, ColourRef b) {
  return MakeGradient(Renderer::FillGradient::Linear, {{a, 0.0, 0.5, 0.0}, {b, 1.0, 0.5, 0.0}});
}

Kernel::Consolidated<Renderer::Fill> CreateInvLinearGradientFill(ColourRef a, ColourRef b) {
  return MakeGradient(Renderer::FillGradient::Linear, {{b, 0.0, 0.5, 0.0}, {a, 1.0, 0.5, 0.0}});
}

Kernel::Consolidated<Renderer::Fill> CreateCylindricalGradientFill(ColourRef a, ColourRef b) {
  return MakeGradient(Renderer::FillGradient::Linear, {{a, 0.0, 0.5, 0.0}, {b, 0.5, 0.5, 0.0}, {a, 1.0, 0.5, 0.0}});
}

Kernel::Consolidated<Renderer::Fill> CreateInvCylindricalGradientFill(ColourRef a, ColourRef b) {
  return MakeGradient(Renderer::FillGradient::Linear, {{b, 0.0, 0.5, 0.0}, {a, 0.5, 0.5, 0.0}, {b, 1.0, 0.5, 0.0}});
}

Kernel::Consolidated<Renderer::Fill> CreateSphericalGradientFill(ColourRef a, ColourRef b) {
  return MakeGradient(Renderer::FillGradient::Radial, {{b, 0.0, 0.5, 0.0}, {a, 1.0, 0.5, 0.0}});
}

Kernel::Consolidated<Renderer::Fill> CreateInvSphericalGradientFill(ColourRef a, ColourRef b) {
  return MakeGradient(Renderer::FillGradient::Radial, {{a, 0.0, 0.5, 0.0}, {b, 1.0, 0.5, 0.0}});
}

// Gradient space runs from -1 to 1 along x: half the larger side of the bounds, turned by the gradient angle.
Params CreateLinearGradientTransform(const OdSmartPtr<OdDbHatch>& hatch, const Kernel::RectT<double>& bounds,
                                     const OdGeMatrix3d& m) {
  const double w = bounds.Width(), h = bounds.Height();
  const Vec2 centre = MapPoint(m, bounds.left + w / 2.0, bounds.top + h / 2.0);
  const double r = std::max(w, h) / 2.0;
  const double angle = hatch->gradientAngle();
  const Vec2 v = MapVector(m, r * std::cos(angle), r * std::sin(angle));
  const double length = Length(v);
  if (length <= kPlacementTolerance) return Params();
  return Place(length, length, Shear(XAxis(m), YAxis(m)), std::atan2(v.y, v.x), centre);
}

// The unit circle of gradient space becomes the smaller side of the bounds on the page; the angle only tells
// which way the shift moves the centre.
Params CreateSphericalGradientTransform(const OdSmartPtr<OdDbHatch>& hatch, const Kernel::RectT<double>& bounds,
                                        const OdGeMatrix3d& m) {
  const double w = bounds.Width(), h = bounds.Height();
  const double d = std::min(w, h);
  const double phi0 = hatch->gradientAngle() + 3.0 * std::numbers::pi / 4.0;
  const double shift = hatch->gradientShift();
  const Vec2 centre = MapPoint(m, bounds.left + w / 2.0 + 0.5 * d * shift * std::cos(phi0),
                               bounds.top + h / 2.0 + 0.5 * d * shift * std::sin(phi0));
  const Vec2 x = XAxis(m), y = YAxis(m);
  const Vec2 dx{d * x.x, d * x.y}, dy{d * y.x, d * y.y};
  const double length = Length(dx);
  if (length <= kPlacementTolerance) return Params();
  return Place(length, Length(dy), Shear(dx, dy), std::atan2(dx.y, dx.x), centre);
}

const GradientKind& FindGradientKind(const Kernel::StringUtf8& name) {
  static const std::map<Kernel::StringUtf8, GradientKind> table = {
      {Kernel::StringUtf8("LINEAR"), {CreateLinearGradientFill, CreateLinearGradientTransform}},
      {Kernel::StringUtf8("INVLINEAR"), {CreateInvLinearGradientFill, CreateLinearGradientTransform}},
      {Kernel::StringUtf8("CYLINDER"), {CreateCylindricalGradientFill, CreateLinearGradientTransform}},
      {Kernel::StringUtf8("INVCYLINDER"), {CreateInvCylindricalGradientFill, CreateLinearGradientTransform}},
      {Kernel::StringUtf8("SPHERICAL"), {CreateSphericalGradientFill, CreateSphericalGradientTransform}},
      {Kernel::StringUtf8("INVSPHERICAL"), {CreateInvSphericalGradientFill, CreateSphericalGradientTransform}},
  };
  static const GradientKind fallback{CreateLinearGradientFill, CreateLinearGradientTransform};
  const auto found = table.find(name);
  return found != table.end() ? found->second : fallback;
}

} // namespace

Kernel::Counted<const Renderer::FillDescriptor> HatchWrapper::CreateGradientHatchFillDescriptor(
    const Kernel::RectT<double>& bounds, const OdGeMatrix3d& matrix, AttributeResolver& resolver,
    Kernel::Counted<const ColourFactory> factory) const {
  if (!m_hatch->isGradient()) return Renderer::FillDescriptor::CreateNone();
  const OdGeMatrix3d m = matrix * CalculatePlanarTransform(m_hatch);

  OdCmColorArray colours;
  OdGeDoubleArray values;
  m_hatch->getGradientColors(colours, values);
  const OdSmartPtr<OdDbEntity> entity(m_hatch);
  const OdCmTransparency transparency = resolver.ResolveTransparency(entity);
  // A gradient stored with fewer than two colours would otherwise stop the whole import: a missing second colour
  // repeats the first, and with none at all the hatch's own colour fills it.
  OdCmEntityColor first, second;
  if (colours.isEmpty()) {
    first = second = resolver.ResolveColour(entity);
  } else {
    first = resolver.ResolveColour(entity, colours[0].entityColor());
    second = colours.length() > 1 ? resolver.ResolveColour(entity, colours[1].entityColor()) : first;
  }

  const GradientKind& kind = FindGradientKind(Kernel::StringUtf8(m_hatch->gradientName().toUtf8()));
  static const Kernel::Counted<const ColourFactory> plainFactory = Kernel::MakeCounted<ColourFactory>();
  const ColourFactory& colourFactory = factory ? *factory : *plainFactory;
  const auto a = colourFactory.CreateConsolidatedColour(first, transparency);
  const auto b = colourFactory.CreateConsolidatedColour(second, transparency);
  return Kernel::MakeCounted<Renderer::FillDescriptor>(kind.first(a, b), kind.second(m_hatch, bounds, m), 0);
}

} // namespace DwgImport
