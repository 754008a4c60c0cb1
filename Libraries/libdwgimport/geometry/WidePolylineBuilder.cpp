#include "geometry/WidePolylineBuilder.h"

#include <algorithm>
#include <functional>
#include <cmath>
#include <vector>

#include "Geometry/ClipperHelper.h"
#include "geometry/CalculatePlanarTransform.h"
#include "geometry/ClipResolution.h"
#include "geometry/PolyCurveBuilder.h"

namespace DwgImport {
namespace {

constexpr double kTolerance = 1e-6;
constexpr double kJoinTolerance = 1e-12;
constexpr double kUnionResolutionFloor = 0.0001;
constexpr std::size_t kMaxPasses = 4 * static_cast<std::size_t>(DashPattern::kMaxPiecesPerEntity);

bool IsZero(double width) { return std::fabs(width) <= kTolerance; }

void Append(Kernel::Counted<Geometry::CurveDbl>& boundary, const Kernel::Counted<Geometry::CurveDbl>& piece) {
  if (!boundary)
    boundary = piece;
  else
    boundary->AppendCurve(*piece, false);
}

} // namespace

Kernel::Counted<Geometry::PolyCurveDbl> WidePolylineBuilder::Build(OdSmartPtr<OdDbPolyline> polyline,
                                                                   const DashPattern& dashes, const OdGeMatrix3d& m,
                                                                   UnionAllowance* allowance) {
  if (polyline.isNull() || PolylineWrapper(polyline).IsThin()) return nullptr;
  return WidePolylineBuilder(std::move(polyline), dashes, m).Build(allowance);
}

WidePolylineBuilder::WidePolylineBuilder(OdSmartPtr<OdDbPolyline> polyline, const DashPattern& dashes,
                                         const OdGeMatrix3d& m)
    : m_polyline(polyline),
      m_pattern(dashes),
      m_vertexCount(polyline->numVerts()),
      m_wholePolylineDashing(polyline->hasPlinegen() && !m_polyline.IsReallyVaryingWidth()),
      m_transform(m * CalculatePlanarTransform(polyline)) {}

bool WidePolylineBuilder::CalculatePhasing(double length, double& phase) const {
  if (m_pattern.IsContinuous() || std::fabs(length) <= kTolerance) return false;
  const double patternLength = m_pattern.GetLength();
  if (length < patternLength) return false;
  phase = (std::fmod(length, patternLength) + std::fabs(m_pattern.GetDashAt(0).Length)) * 0.5;
  return true;
}

bool WidePolylineBuilder::LengthForSinglePixel(const OdGeVector2d& v, double& length) const {
  const double wx = m_transform[0][0] * v.x + m_transform[0][1] * v.y;
  const double wy = m_transform[1][0] * v.x + m_transform[1][1] * v.y;
  const double w = std::hypot(wx, wy);
  if (!(w > kTolerance) || !std::isfinite(w)) return false;
  length = 1.0 / w;
  return true;
}

Kernel::Counted<Geometry::PolyCurveDbl> WidePolylineBuilder::Build(UnionAllowance* allowance) {
  const unsigned n = m_vertexCount;
  // A pattern so fine that walking it would cut the polyline into an unbounded number of pieces is drawn
  // continuous, as a thin line with that pattern is.
  const bool continuous = m_pattern.IsContinuous() || m_pattern.IsTooFineFor(m_polyline.GetDashLength());
  if (continuous) {
    for (unsigned i = 0; i < n; ++i) ProcessSegment(i, true);
  } else if (m_wholePolylineDashing) {
    const double total = m_polyline.GetDashLength();
    double s = 0.0;
    if (!CalculatePhasing(total, s)) {
      for (unsigned i = 0; i < n; ++i) ProcessSegment(i, false);
    } else {
      m_pattern.SetToStart();
      m_pattern.AdvanceToNextDash();
      double p = 0.0;
      for (unsigned i = 0; i < n; ++i) {
        const double l = m_polyline.GetSegmentDashLength(i);
        std::optional<double> start, end;
        if (p < s) start = s - p;
        p += l;
        if (p >= total - s) end = s - (total - p);
        ProcessSegment(i, m_pattern, start, end);
      }
    }
  } else {
    for (unsigned i = 0; i < n; ++i) {
      double s = 0.0;
      if (CalculatePhasing(m_polyline.GetSegmentDashLength(i), s)) {
        m_pattern.SetToStart();
        m_pattern.AdvanceToNextDash();
        ProcessSegment(i, m_pattern, s, s);
      } else {
        ProcessSegment(i, false);
      }
      FinishCurrentCurve();
    }
  }
  FinishCurrentCurve();

  if (m_outlines && !m_outlines->IsEmpty()) {
    PolyCurveBuilder(m_outlines).TransformInPlace(m_transform);
    UnionAllowance unlimited;
    UniteOverlappingPieces(allowance ? *allowance : unlimited);
  }
  return m_outlines;
}

// Pieces are grouped by overlapping boxes in one sweep along x (time n log n in the pieces, plus the pairs whose
// boxes overlap), and each group of two or more is united by itself: a union of all pieces at once costs time
// that grows with their square, and dashes along a long side that touch nothing need none.
void WidePolylineBuilder::UniteOverlappingPieces(UnionAllowance& allowance) {
  const std::size_t n = m_outlines->GetCurveCount();
  std::vector<Kernel::RectT<double>> boxes(n);
  std::vector<std::size_t> order(n), group(n);
  for (std::size_t i = 0; i < n; ++i) {
    boxes[i] = m_outlines->GetCurve(i)->GetExactBBox();
    order[i] = group[i] = i;
  }
  const auto root = [&](std::size_t i) {
    while (group[i] != i) i = group[i] = group[group[i]];
    return i;
  };
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return boxes[a].left < boxes[b].left; });
  // The sweep's pair tests are paid like the union's work, sixteen to a unit; past what the allowance holds the
  // pieces stay apart.
  std::uint64_t tests = 0;
  const std::uint64_t maxTests = allowance.units - allowance.spent > ~std::uint64_t(0) / 16
                                     ? ~std::uint64_t(0)
                                     : (allowance.units - allowance.spent) * 16;
  std::vector<std::size_t> active;
  for (std::size_t i : order) {
    const Kernel::RectT<double>& box = boxes[i];
    std::erase_if(active, [&](std::size_t a) { return boxes[a].right < box.left; });
    tests += active.size();
    if (tests > maxTests) {
      ++allowance.refused;
      return;
    }
    for (std::size_t a : active)
      if (boxes[a].top <= box.bottom && box.top <= boxes[a].bottom) group[root(a)] = root(i);
    active.push_back(i);
  }
  allowance.spent += tests / 16;

  std::vector<std::vector<std::size_t>> members(n);
  for (std::size_t i = 0; i < n; ++i) members[root(i)].push_back(i);
  auto result = Kernel::MakeCounted<Geometry::PolyCurveDbl>();
  const std::vector<Kernel::Counted<const Geometry::PolyCurveDbl>> none;
  for (std::size_t g = 0; g < n; ++g) {
    if (members[g].empty()) continue;
    auto pieces = Kernel::MakeCounted<Geometry::PolyCurveDbl>();
    for (std::size_t i : members[g]) pieces->AddCurve(m_outlines->GetCurve(i));
    if (members[g].size() > 1) {
      const double resolution = Clip::CalculateResolution(pieces, kUnionResolutionFloor);
      auto merged = Kernel::MakeCounted<Geometry::PolyCurveDbl>();
      if (allowance.Pay(*pieces, none, resolution) &&
          Geometry::ClipperHelper::Clip(*pieces, none, *merged, Geometry::ClipUnion, resolution, Geometry::FillNonZero))
        pieces = merged;
    }
    for (const auto& curve : *pieces) result->AddCurve(curve);
  }
  m_outlines = result;
}

void WidePolylineBuilder::ProcessSegment(unsigned index, bool join) {
  switch (m_polyline.GetPolyline()->segType(index)) {
    case OdDbPolyline::kLine: ProcessLineSegment(index, join); break;
    case OdDbPolyline::kArc: ProcessArcSegment(index); break;
    default: break;
  }
}

void WidePolylineBuilder::ProcessSegment(unsigned index, DashPattern& pattern, std::optional<double> start,
                                         std::optional<double> end) {
  switch (m_polyline.GetPolyline()->segType(index)) {
    case OdDbPolyline::kLine: ProcessLineSegment(index, pattern, start, end); break;
    case OdDbPolyline::kArc: ProcessArcSegment(index, pattern, start, end); break;
    default: break;
  }
}

void WidePolylineBuilder::ProcessArcSegment(unsigned index) { AddSegment(m_polyline.GetArcSegmentAt(index)); }

void WidePolylineBuilder::ProcessLineSegment(unsigned index, bool join) {
  const WideLineSegment seg = m_polyline.GetLineSegmentAt(index);
  auto corners = seg.GetPolygonPoints();
  bool endMitreFailed = false;
  double u = 0.0;
  if (IsZero(seg.GetStartWidth()) && IsZero(seg.GetEndWidth()) &&
      LengthForSinglePixel(seg.GetBase().direction().perpVector(), u)) {
    corners = WideLineSegment(seg.GetBase(), u * m_pixelFactor, u * m_pixelFactor).GetPolygonPoints();
  } else if (join) {
    const auto polyline = m_polyline.GetPolyline();
    const bool closed = polyline->isClosed();
    const unsigned n = m_vertexCount;
    std::optional<unsigned> previous, next;
    if (index > 0)
      previous = index - 1;
    else if (closed && n > 2)
      previous = n - 1;
    if (index + 1 < n)
      next = index + 1;
    else if (closed && n > 2)
      next = 0;

    OdGePoint2d right, left;
    if (previous) {
      bool mitred = false;
      if (polyline->segType(*previous) == OdDbPolyline::kLine)
        mitred = seg.TryMitreFrom(m_polyline.GetLineSegmentAt(*previous), right, left);
      else if (polyline->segType(*previous) == OdDbPolyline::kArc)
        mitred = seg.TryMitreFrom(m_polyline.GetArcSegmentAt(*previous), right, left);
      if (mitred) {
        corners[0] = right;
        corners[3] = left;
      }
    }
    if (next && m_polyline.IsSegmentArcOrLine(*next)) {
      const bool mitred = polyline->segType(*next) == OdDbPolyline::kLine
                              ? seg.TryMitreTo(m_polyline.GetLineSegmentAt(*next), right, left)
                              : seg.TryMitreTo(m_polyline.GetArcSegmentAt(*next), right, left);
      if (mitred) {
        corners[1] = right;
        corners[2] = left;
      } else {
        endMitreFailed = true;
      }
    }
  }
  auto rightPiece = Kernel::MakeCounted<Geometry::CurveDbl>();
  rightPiece->AddLine({corners[0].x, corners[0].y}, {corners[1].x, corners[1].y});
  auto leftPiece = Kernel::MakeCounted<Geometry::CurveDbl>();
  leftPiece->AddLine({corners[3].x, corners[3].y}, {corners[2].x, corners[2].y});
  AppendBoundaries(leftPiece, rightPiece);
  if (endMitreFailed) FinishCurrentCurve();
}

void WidePolylineBuilder::AddSegment(const WideLineSegment& segment) {
  if (IsZero(segment.GetStartWidth()) && IsZero(segment.GetEndWidth())) {
    double u = 0.0;
    if (LengthForSinglePixel(segment.GetBase().direction().perpVector(), u) && u * m_pixelFactor > kTolerance) {
      AddSegment(WideLineSegment(segment.GetBase(), u * m_pixelFactor, u * m_pixelFactor));
      return;
    }
  }
  AppendBoundaries(segment.MakeLeftCurve(), segment.MakeRightCurve());
}

void WidePolylineBuilder::AddSegment(const WideArcSegment& segment) {
  if (IsZero(segment.GetStartWidth()) && IsZero(segment.GetEndWidth())) {
    double u = 0.0;
    if (LengthForSinglePixel(segment.GetStartTangent().perpVector(), u) && u * m_pixelFactor > kTolerance) {
      AddSegment(WideArcSegment(segment.GetBase(), u * m_pixelFactor, u * m_pixelFactor));
      return;
    }
  }
  AppendBoundaries(segment.MakeLeftCurve(), segment.MakeRightCurve());
}

void WidePolylineBuilder::AppendBoundaries(const Kernel::Counted<Geometry::CurveDbl>& left,
                                           const Kernel::Counted<Geometry::CurveDbl>& right) {
  Append(m_left, left);
  Append(m_right, right);
}

void WidePolylineBuilder::FinishCurrentCurve() {
  if (!m_left || !m_right) return;
  m_left->Reverse();
  if (!m_right->IsEmpty() && !m_left->IsEmpty()) {
    const auto& last = m_right->Nodes().back();
    const auto& first = m_left->Nodes().front();
    if (std::fabs(last.x - first.x) > kJoinTolerance || std::fabs(last.y - first.y) > kJoinTolerance)
      m_right->AddLine(last.Point(), first.Point());
  }
  m_right->AppendCurve(*m_left, false);
  m_right->MakeClosed();
  if (!m_outlines) m_outlines = Kernel::MakeCounted<Geometry::PolyCurveDbl>();
  m_outlines->AddCurve(m_right);
  m_left = nullptr;
  m_right = nullptr;
}

// The dashed walk over one segment. Positions run along the segment's dash length; `start` is what remains of
// the pattern's opening stretch, `end` the part of its closing stretch that falls in this segment.
void WidePolylineBuilder::WalkDashedSegment(double len, DashPattern& pattern, std::optional<double> start,
                                            std::optional<double> end,
                                            const std::function<OdGeVector2d(double)>& dotDirection,
                                            const std::function<void(double, double)>& addPiece) {
  if (!(len > 0.0) || !std::isfinite(len)) return;
  const bool startsWithDot = pattern.GetDashAt(0).Length == 0.0;
  auto addDot = [&](double p) {
    double u = 0.0;
    if (LengthForSinglePixel(dotDirection(p), u)) addPiece(p - u, p + u);
  };
  double p = 0.0;
  bool first = true;
  // Every pass moves the cursor on by a dash; the bound only stops a walk whose steps vanish in rounding.
  for (std::size_t passes = 0; p < len && passes < kMaxPasses; ++passes) {
    const double r = len - p;
    if (first && start) {
      first = false;
      const double stretch = std::min(r, *start);
      if (!startsWithDot) {
        addPiece(0.0, stretch);
        p += stretch;
        if (!(r < *start)) FinishCurrentCurve();
      } else {
        addDot(0.0);
        p += stretch;
        FinishCurrentCurve();
      }
      continue;
    }
    first = false;
    if (end && r - std::min(r, *end) <= kTolerance) {
      if (!startsWithDot) {
        addPiece(len - std::min(r, *end), len);
        FinishCurrentCurve();
      }
      return;
    }
    const double t = std::min(r, pattern.GetCurrentDashRemainingLength());
    const double dash = pattern.GetCurrentDash().Length;
    if (dash > 0.0)
      addPiece(p, p + t);
    else if (dash == 0.0)
      addDot(p);
    else
      FinishCurrentCurve();
    pattern.AddPhase(t);
    p += t;
  }
}

void WidePolylineBuilder::ProcessLineSegment(unsigned index, DashPattern& pattern, std::optional<double> start,
                                             std::optional<double> end) {
  FinishCurrentCurve();
  const WideLineSegment seg = m_polyline.GetLineSegmentAt(index);
  const double len = m_polyline.GetSegmentDashLength(index);
  const OdGeVector2d direction = seg.GetBase().direction();
  WalkDashedSegment(
      len, pattern, start, end, [&](double) { return direction; },
      [&](double a, double b) { AddSegment(seg.MakeSubSegment(a / len, b / len)); });
}

void WidePolylineBuilder::ProcessArcSegment(unsigned index, DashPattern& pattern, std::optional<double> start,
                                            std::optional<double> end) {
  const WideArcSegment seg = m_polyline.GetArcSegmentAt(index);
  const double len = m_polyline.GetSegmentDashLength(index);
  const OdGeVector2d tangent = seg.GetStartTangent();
  const double sweep = seg.GetBase().endAng() - seg.GetBase().startAng();
  WalkDashedSegment(
      len, pattern, start, end,
      [&](double p) {
        OdGeVector2d d = tangent;
        // A clockwise arc turns its tangent the other way as it goes.
        const double turn = sweep * p / len;
        return d.rotateBy(seg.GetBase().isClockWise() ? -turn : turn);
      },
      [&](double a, double b) { AddSegment(seg.MakeSubSegment(a / len, b / len)); });
}

} // namespace DwgImport
