// A pattern hatch's lines: each pattern line family repeated across the boundary, clipped to it by even-odd
// crossings and split into its dashes.
#include <algorithm>
#include <cmath>

#include "DbHatch.h"
#include "HatchBoundary.h"

using namespace DrawingKitDetail;

// A pattern can ask for any number of lines; past the limits the rest is left out rather than exhausting memory
// or time on a hostile file.
void OdDbHatch::getHatchLinesData(OdGePoint2dArray& startPoints, OdGePoint2dArray& endPoints) const {
  getHatchLinesData(startPoints, endPoints, kMaxHatchSegments, nullptr);
}

void OdDbHatch::getHatchLinesData(OdGePoint2dArray& startPoints, OdGePoint2dArray& endPoints, OdUInt64 maxSegments,
                                  HatchLinesCut* cut) const {
  HatchLinesCut ignored;
  HatchLinesCut& report = cut ? *cut : ignored;
  report = HatchLinesCut();
  const OdUInt64 limit = std::min(maxSegments, kMaxHatchSegments);
  startPoints.clear();
  endPoints.clear();
  if (m_solid || isGradient() || m_pattern.isEmpty()) return;

  // The boundary as closed polygons; which loops count depends on the style.
  bool anyOuter = std::any_of(m_loops.begin(), m_loops.end(),
                              [](const Loop& l) { return (l.type & (kExternal | kOutermost)) != 0; });
  std::vector<HatchPolygon> polys;
  for (const Loop& l : m_loops) {
    if (m_style != kNormal && anyOuter && (l.type & (kExternal | kOutermost)) == 0) continue;
    HatchPolygon poly;
    if (l.type & kPolyline) {
      const size_t n = l.vertices.size();
      for (size_t k = 0; k < n; ++k) {
        poly.push_back(l.vertices[k]);
        double b = l.bulges.empty() ? 0.0 : l.bulges[k];
        if (b != 0.0) appendBulgeArcPoints(poly, l.vertices[k], l.vertices[(k + 1) % n], b);
      }
    } else {
      for (const auto& e : l.edges) appendCurvePoints(poly, e.get());
    }
    if (poly.size() >= 3) polys.push_back(std::move(poly));
  }
  if (polys.empty()) return;

  OdUInt64 segments = 0;
  // False once the limit is reached: the segment is not added and the walk ends.
  const auto add = [&](const OdGePoint2d& from, const OdGePoint2d& to) {
    if (segments >= limit) {
      report.segmentsCut = true;
      return false;
    }
    startPoints.append(from);
    endPoints.append(to);
    ++segments;
    return true;
  };
  bool walked = false;
  for (const OdHatchPatternLine& pl : m_pattern) {
    OdGeVector2d d(std::cos(pl.m_dLineAngle), std::sin(pl.m_dLineAngle));
    OdGeVector2d nrm = d.perpVector();
    double step = pl.m_PatternOffset.dotProduct(nrm);
    double shift = pl.m_PatternOffset.dotProduct(d);
    if (!(std::fabs(step) > 1e-9) || !std::isfinite(step)) continue;
    // The range of line indices that can meet the boundary.
    double lo = 1e300, hi = -1e300;
    for (const HatchPolygon& poly : polys)
      for (const OdGePoint2d& p : poly) {
        double s = (p - pl.m_basePoint).dotProduct(nrm) / step;
        lo = std::fmin(lo, s);
        hi = std::fmax(hi, s);
      }
    if (!std::isfinite(lo) || !std::isfinite(hi)) continue;
    if (hi - lo > kMaxFamilyLines) {
      ++report.familiesSkipped;
      continue;
    }
    double patternLength = 0.0;
    for (double dash : pl.m_dashes) patternLength += std::fabs(dash);
    const bool continuous = pl.m_dashes.isEmpty() || !(patternLength > 1e-12);
    // A pattern of gaps alone draws nothing: walking it would only count its repeats, however many there are.
    // Any other pattern adds a segment for every repeat inside the boundary, so the segment limit ends its walk.
    if (!continuous && std::none_of(pl.m_dashes.begin(), pl.m_dashes.end(), [](double dash) { return dash >= 0.0; }))
      continue;
    walked = true;
    for (long k = static_cast<long>(std::ceil(lo)); k <= static_cast<long>(std::floor(hi)); ++k) {
      OdGePoint2d origin = pl.m_basePoint + pl.m_PatternOffset * static_cast<double>(k);
      // Crossings of this line with every polygon edge, as parameters along d.
      std::vector<double> ts;
      for (const HatchPolygon& poly : polys) {
        for (size_t a = 0; a < poly.size(); ++a) {
          const OdGePoint2d& p = poly[a];
          const OdGePoint2d& q = poly[(a + 1) % poly.size()];
          double sp = (p - origin).dotProduct(nrm), sq = (q - origin).dotProduct(nrm);
          if ((sp > 0) == (sq > 0)) continue;
          double f = sp / (sp - sq);
          OdGePoint2d x = p + (q - p) * f;
          ts.push_back((x - origin).dotProduct(d));
        }
      }
      std::sort(ts.begin(), ts.end());
      for (size_t a = 0; a + 1 < ts.size(); a += 2) {
        double t0 = ts[a], t1 = ts[a + 1];
        if (continuous) {
          if (!add(origin + d * t0, origin + d * t1)) return;
          continue;
        }
        // Dashes repeat along the line from the line's origin, shifted by the offset's along-line part.
        (void)shift;
        double t = std::floor(t0 / patternLength) * patternLength;
        bool stalled = false;
        while (t < t1 && !stalled) {
          for (double dash : pl.m_dashes) {
            double len = std::fabs(dash);
            double s0 = t, s1 = t + len;
            // A dash shorter than the spacing of numbers this far along the line does not move the walk on: the
            // span is drawn whole, as a pattern too fine to show would look.
            if (s1 == s0 && dash != 0.0) {
              stalled = true;
              if (!add(origin + d * t0, origin + d * t1)) return;
              break;
            }
            t = s1;
            if (dash < 0.0) continue;
            double c0 = std::fmax(s0, t0), c1 = std::fmin(s1, t1);
            if (dash == 0.0) {
              if (s0 >= t0 && s0 <= t1 && !add(origin + d * s0, origin + d * s0)) return;
            } else if (c1 > c0) {
              if (!add(origin + d * c0, origin + d * c1)) return;
            }
            if (t >= t1) break;
          }
        }
      }
    }
  }
  report.linesMissBoundary = walked && segments == 0 && report.familiesSkipped == 0;
}

int OdDbHatch::numHatchLines() const {
  OdGePoint2dArray s, e;
  getHatchLinesData(s, e);
  return static_cast<int>(s.length());
}
