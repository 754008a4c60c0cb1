#include "MergingPathSink.h"

#include <algorithm>
#include <cmath>

namespace Renderer {

namespace {

constexpr double kPi = 3.14159265358979323846;

// The angle a, moved by whole turns into (-pi, pi].
double Normalised(double a) {
  a = std::remainder(a, 2.0 * kPi);
  return a <= -kPi ? a + 2.0 * kPi : a;
}

} // namespace

MergingPathSink::MergingPathSink(double pixelsPerDeviceUnit) {
  if (pixelsPerDeviceUnit > 0.0 && std::isfinite(pixelsPerDeviceUnit))
    m_tolerance = kMergedPixels / pixelsPerDeviceUnit;
}

void MergingPathSink::Line(Kernel::PointT<double> p) {
  AddLine(p);
  m_current = p;
}

void MergingPathSink::Anchor(Device d) {
  m_anchor = d;
  m_aimed = false;
  m_farthest = 0.0;
  m_held = false;
}

void MergingPathSink::Flush() {
  if (!m_held) return;
  Line(m_heldPoint);
  Anchor(m_heldDevice);
}

void MergingPathSink::Take(Kernel::PointT<double> p, Device d) {
  const double dx = d.x - m_anchor.x, dy = d.y - m_anchor.y;
  const double distance = std::hypot(dx, dy);
  if (!std::isfinite(distance)) { // the target's to refuse, as it was given
    Flush();
    Line(p);
    Anchor(d);
    return;
  }
  // A run that comes back towards its anchor is no line: what it went out to would be lost.
  bool fits = distance >= m_farthest - m_tolerance;
  if (fits && distance > m_tolerance) {
    const double direction = std::atan2(dy, dx), spread = std::asin(m_tolerance / distance);
    if (!m_aimed) {
      m_aimed = true;
      m_centre = direction;
      m_halfWidth = spread;
    } else {
      const double offset = Normalised(direction - m_centre);
      const double lo = std::max(-m_halfWidth, offset - spread), hi = std::min(m_halfWidth, offset + spread);
      // The line ends at p, so p's own direction must be one of those left.
      fits = lo <= offset && offset <= hi;
      if (fits) {
        m_centre = Normalised(m_centre + 0.5 * (lo + hi));
        m_halfWidth = 0.5 * (hi - lo);
      }
    }
  }
  if (!fits) {
    Flush(); // the run ends at its last point, which anchors the next; p is taken from there
    Take(p, d);
    return;
  }
  m_farthest = std::max(m_farthest, distance);
  m_held = true;
  m_heldPoint = p;
  m_heldDevice = d;
}

void MergingPathSink::MoveTo(Kernel::PointT<double> p) {
  Flush();
  AddMove(p);
  m_current = m_figureStart = p;
  m_open = m_tolerance > 0.0;
  if (m_open) Anchor(ToDevice(p));
}

void MergingPathSink::LineTo(Kernel::PointT<double> p) {
  if (!m_open) {
    Line(p);
    return;
  }
  Take(p, ToDevice(p));
}

void MergingPathSink::CurveTo(Kernel::PointT<double> a, Kernel::PointT<double> b, Kernel::PointT<double> p) {
  if (!m_open) {
    AddCurve(a, b, p);
    m_current = p;
    return;
  }
  // A piece lies within its control points' hull. One that small is walked as a few of its points, which the
  // merging takes or leaves as it takes lines; a larger one is the target's to flatten at its own tolerance.
  const Device start = m_held ? m_heldDevice : m_anchor;
  const Device da = ToDevice(a), db = ToDevice(b), dp = ToDevice(p);
  const double reach = kFlattenedPixels / kMergedPixels * m_tolerance;
  auto near = [&](Device d) { return std::hypot(d.x - start.x, d.y - start.y) < reach; }; // false for NaN
  if (!near(da) || !near(db) || !near(dp)) {
    Flush();
    AddCurve(a, b, p);
    m_current = p;
    Anchor(dp);
    return;
  }
  const Kernel::PointT<double> from = m_held ? m_heldPoint : m_current;
  const double x0 = from.x, y0 = from.y;
  for (int i = 1; i < kFlattenedPieces; ++i) {
    const double t = double(i) / kFlattenedPieces, u = 1.0 - t;
    const double w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
    const Kernel::PointT<double> q{w0 * x0 + w1 * a.x + w2 * b.x + w3 * p.x, w0 * y0 + w1 * a.y + w2 * b.y + w3 * p.y};
    Take(q, ToDevice(q));
  }
  Take(p, dp);
}

void MergingPathSink::ClosePath() {
  Flush();
  AddClose();
  // Closing returns to the figure's start.
  m_current = m_figureStart;
  if (!m_open) return;
  Anchor(ToDevice(m_figureStart));
}

} // namespace Renderer
