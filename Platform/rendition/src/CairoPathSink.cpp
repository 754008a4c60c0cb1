#include "CairoPathSink.h"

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

CairoPathSink::CairoPathSink(cairo_t* cr, double pixelsPerDeviceUnit) : m_cr(cr) {
  if (pixelsPerDeviceUnit > 0.0 && std::isfinite(pixelsPerDeviceUnit))
    m_tolerance = kMergedPixels / pixelsPerDeviceUnit;
}

CairoPathSink::~CairoPathSink() { Flush(); }

CairoPathSink::Device CairoPathSink::ToDevice(Kernel::PointT<double> p) const {
  Device d{p.x, p.y};
  cairo_user_to_device(m_cr, &d.x, &d.y);
  return d;
}

void CairoPathSink::Anchor(Device d) {
  m_anchor = d;
  m_aimed = false;
  m_farthest = 0.0;
  m_held = false;
}

void CairoPathSink::Flush() {
  if (!m_held) return;
  cairo_line_to(m_cr, m_heldPoint.x, m_heldPoint.y);
  Anchor(m_heldDevice);
}

void CairoPathSink::Take(Kernel::PointT<double> p, Device d) {
  const double dx = d.x - m_anchor.x, dy = d.y - m_anchor.y;
  const double distance = std::hypot(dx, dy);
  if (!std::isfinite(distance)) { // cairo's to refuse, as it was given
    Flush();
    cairo_line_to(m_cr, p.x, p.y);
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

void CairoPathSink::MoveTo(Kernel::PointT<double> p) {
  Flush();
  cairo_move_to(m_cr, p.x, p.y);
  m_open = m_tolerance > 0.0;
  if (m_open) Anchor(ToDevice(p));
}

void CairoPathSink::LineTo(Kernel::PointT<double> p) {
  if (!m_open) {
    cairo_line_to(m_cr, p.x, p.y);
    return;
  }
  Take(p, ToDevice(p));
}

void CairoPathSink::CurveTo(Kernel::PointT<double> a, Kernel::PointT<double> b, Kernel::PointT<double> p) {
  if (!m_open) {
    cairo_curve_to(m_cr, a.x, a.y, b.x, b.y, p.x, p.y);
    return;
  }
  // A piece lies within its control points' hull. One that small is walked as a few of its points, which the
  // merging takes or leaves as it takes lines; a larger one is cairo's to flatten at its own tolerance.
  const Device start = m_held ? m_heldDevice : m_anchor;
  const Device da = ToDevice(a), db = ToDevice(b), dp = ToDevice(p);
  const double reach = kFlattenedPixels / kMergedPixels * m_tolerance;
  auto near = [&](Device d) { return std::hypot(d.x - start.x, d.y - start.y) < reach; }; // false for NaN
  if (!near(da) || !near(db) || !near(dp)) {
    Flush();
    cairo_curve_to(m_cr, a.x, a.y, b.x, b.y, p.x, p.y);
    Anchor(dp);
    return;
  }
  double x0 = 0.0, y0 = 0.0;
  if (m_held) {
    x0 = m_heldPoint.x, y0 = m_heldPoint.y;
  } else {
    cairo_get_current_point(m_cr, &x0, &y0);
  }
  for (int i = 1; i < kFlattenedPieces; ++i) {
    const double t = double(i) / kFlattenedPieces, u = 1.0 - t;
    const double w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
    const Kernel::PointT<double> q{w0 * x0 + w1 * a.x + w2 * b.x + w3 * p.x, w0 * y0 + w1 * a.y + w2 * b.y + w3 * p.y};
    Take(q, ToDevice(q));
  }
  Take(p, dp);
}

void CairoPathSink::ClosePath() {
  Flush();
  cairo_close_path(m_cr);
  // Closing returns to the figure's start, which cairo keeps as its current point.
  if (!m_open) return;
  Kernel::PointT<double> start;
  cairo_get_current_point(m_cr, &start.x, &start.y);
  Anchor(ToDevice(start));
}

} // namespace Renderer
