/*
 * Evaluates, measures and transforms lines, circular and elliptical arcs and spline curves in the
 * plane. Arc points come from pointAtAngle and pointAtParam, and spline points from evalPoint,
 * which the spline's end point and length functions call in turn. Spline code first asks
 * odgeIsValidNurbsDefinition whether the degree, knots, control points and weights fit together,
 * and falls back to plain control or fit points if not. A periodic spline stored with one knot
 * more than its control points has to pass through unwrapPeriodic before it meets that test.
 */
#include "Ge/GeCurve2d.h"

#include "SplineFit.h"

#include <cmath>
#include <vector>

namespace {
double normalizeAngle(double a) {
  // fmod keeps the sign of its first argument, so -pi/2 stays negative and needs one turn added to
  // become 3pi/2.
  a = std::fmod(a, Oda2PI);
  if (a < 0.0) a += Oda2PI;
  return a;
}
} // namespace

// Treats both entities as endless lines, so the crossing may lie beyond either segment's ends. The
// result is left alone when they are parallel.
bool OdGeLinearEnt2d::intersectWith(const OdGeLinearEnt2d& other, OdGePoint2d& result, const OdGeTol& tol) const {
  OdGeVector2d d1 = m_q - m_p, d2 = other.m_q - other.m_p;
  double den = d1.crossProduct(d2);
  // The cross product is both lengths times the sine of the angle between them. Scaling the
  // tolerance by the lengths therefore tests the angle alone, however long the segments are.
  if (std::fabs(den) <= tol.equalVector() * d1.length() * d2.length() || den == 0.0) return false;
  // Crossing both sides with d2 removes the other line's parameter. From (0, 0) along (2, 0),
  // against (1, -1) along (0, 2), t is 2 / 4 = 0.5 and the crossing is (1, 0).
  double t = (other.m_p - m_p).crossProduct(d2) / den;
  result = m_p + d1 * t;
  return true;
}

void OdGeLinearEnt2d::getPerpLine(const OdGePoint2d& p, OdGeLine2d& perp) const {
  perp.set(p, direction().perpVector());
}

bool OdGeLinearEnt2d::isParallelTo(const OdGeLinearEnt2d& other, const OdGeTol& tol) const {
  return std::fabs(direction().crossProduct(other.direction())) <= tol.equalVector();
}

// The bulge is the tangent of a quarter of the included angle, negative for a clockwise arc. A
// zero or non-finite bulge or coincident ends give an arc of radius 0 at the chord's midpoint,
// which callers can still sample.
OdGeCircArc2d::OdGeCircArc2d(const OdGePoint2d& start, const OdGePoint2d& end, double bulge, bool) {
  OdGeVector2d chord = end - start;
  double c = chord.length();
  OdGePoint2d mid((start.x + end.x) / 2.0, (start.y + end.y) / 2.0);
  if (bulge == 0.0 || c == 0.0 || !std::isfinite(bulge)) {
    m_center = mid;
    m_radius = 0.0;
    m_start = 0.0;
    m_end = 0.0;
    return;
  }
  double theta = 4.0 * std::atan(std::fabs(bulge)); // included angle
  m_radius = c / (2.0 * std::sin(theta / 2.0));
  // Distance from the chord's midpoint to the centre, signed towards the left of the chord for a ccw arc
  // of less than half a circle.
  double h = m_radius * std::cos(theta / 2.0);
  OdGeVector2d left = chord.perpVector() / c;
  m_cw = bulge < 0.0;
  m_center = mid + left * (m_cw ? -h : h);
  double a0 = (start - m_center).angle();
  m_ref = OdGeVector2d::kXAxis;
  // pointAtAngle subtracts the angle for a clockwise arc, so the start is stored negated. The end
  // angle thus exceeds the start in both directions.
  m_start = m_cw ? normalizeAngle(-a0) : a0;
  m_end = m_start + theta;
}

bool OdGeCircArc2d::isClosed() const { return std::fabs(m_end - m_start) >= Oda2PI - 1e-12; }

OdGePoint2d OdGeCircArc2d::pointAtAngle(double ang) const {
  double rho = m_ref.angle();
  double a = m_cw ? rho - ang : rho + ang;
  return OdGePoint2d(m_center.x + m_radius * std::cos(a), m_center.y + m_radius * std::sin(a));
}

// Projects the point radially onto the full circle and gives the tangent there, pointing along the
// arc's sweep. The point need not lie on the circle or within the arc's angles. A point at the
// centre or a vanishing radius has no such direction and gives false.
bool OdGeCircArc2d::tangent(const OdGePoint2d& point, OdGeLine2d& line, const OdGeTol& tol) const {
  OdGeVector2d radial = point - m_center;
  if (m_radius <= tol.equalPoint() || radial.length() <= tol.equalPoint()) return false;
  OdGeVector2d dir = radial.perpVector().normal();
  if (m_cw) dir = -dir;
  line.set(m_center + radial.normal() * m_radius, dir);
  return true;
}

bool OdGeEllipArc2d::isClosed() const { return std::fabs(m_end - m_start) >= Oda2PI - 1e-12; }

// The parameter is not the polar angle: with radii 2 and 1, t = pi/4 gives (1.414, 0.707), which
// lies at about 26.6 degrees.
OdGePoint2d OdGeEllipArc2d::pointAtParam(double t) const {
  return m_center + m_major * (m_majorR * std::cos(t)) + m_minor * (m_minorR * std::sin(t));
}

double OdGeEllipArc2d::length() const {
  const int n = 256;
  double len = 0.0;
  OdGePoint2d prev = pointAtParam(m_start);
  for (int i = 1; i <= n; ++i) {
    OdGePoint2d p = pointAtParam(m_start + (m_end - m_start) * i / n);
    len += p.distanceTo(prev);
    prev = p;
  }
  return len;
}

void OdGeNurbCurve2d::setFitData(const OdGePoint2dArray& fitPoints, const OdGeVector2d& startTangent,
                                 const OdGeVector2d& endTangent) {
  m_fit = fitPoints;
  m_startTangent = startTangent;
  m_endTangent = endTangent;
  // Control points already present define the curve, and the fit data is then just kept beside
  // them. If the interpolation below fails, the curve stays with fit points alone, which the
  // evaluators fall back to.
  if (!m_ctrl.isEmpty()) return;
  OdGePoint3dArray fit, ctrl;
  for (const OdGePoint2d& p : fitPoints) fit.append(OdGePoint3d(p.x, p.y, 0.0));
  OdGeDoubleArray knots;
  if (!DrawingKitDetail::InterpolateCubicFit(fit, OdGeVector3d(startTangent.x, startTangent.y, 0.0),
                                             OdGeVector3d(endTangent.x, endTangent.y, 0.0),
                                             DrawingKitDetail::FitKnotSpacing::Chord, ctrl, knots))
    return;
  m_degree = 3;
  m_knots = OdGeKnotVector(knots, m_knots.tolerance());
  m_weights.clear();
  for (const OdGePoint3d& p : ctrl) m_ctrl.append(OdGePoint2d(p.x, p.y));
}

// Repeats the first p control points at the end and extends the knots by p on each side, so that
// the ordinary evaluation works. This gives n + p control points and n + 2p + 1 knots. A second
// call does nothing, as the knot count no longer equals n + 1.
void OdGeNurbCurve2d::unwrapPeriodic() {
  const int p = m_degree, n = numControlPoints();
  if (p < 1 || n < p + 1 || m_knots.length() != n + 1 || !m_knots.isValid()) return;
  if (!m_weights.isEmpty() && static_cast<int>(m_weights.length()) != n) return;
  const double period = m_knots[n] - m_knots[0];
  if (!(period > 0.0)) return;
  OdGeKnotVector knots(m_knots.tolerance());
  // With degree 2, four control points and knots 0 to 4, the period is 4: -2 and -1 go in front, 5
  // and 6 behind, and the usable range stays 0 to 4.
  for (int i = n - p; i < n; ++i) knots.append(m_knots[i] - period);
  for (int i = 0; i <= n; ++i) knots.append(m_knots[i]);
  for (int i = 1; i <= p; ++i) knots.append(m_knots[i] + period);
  for (int i = 0; i < p; ++i) {
    m_ctrl.append(OdGePoint2d(m_ctrl[static_cast<unsigned>(i)]));
    if (!m_weights.isEmpty()) m_weights.append(double(m_weights[static_cast<unsigned>(i)]));
  }
  m_knots = knots;
}

void OdGeNurbCurve2d::getDefinitionData(int& degree, bool& rational, bool& periodic, OdGeKnotVector& knots,
                                        OdGePoint2dArray& ctrlPts, OdGeDoubleArray& weights) const {
  degree = m_degree;
  rational = isRational();
  periodic = m_periodic;
  knots = m_knots;
  ctrlPts = m_ctrl;
  weights = m_weights;
}

bool odgeIsValidNurbsDefinition(int degree, int numCtrl, const OdGeKnotVector& knots, int numWeights) {
  if (degree < 1 || degree > 64 || numCtrl < degree + 1) return false;
  if (knots.length() != numCtrl + degree + 1) return false;
  if (numWeights != 0 && numWeights != numCtrl) return false;
  if (!knots.isValid()) return false;
  // The curve is defined between these two knots, so the range must not be empty. The count checks
  // above keep both indices within bounds.
  return knots[degree] < knots[numCtrl];
}

// Uses de Boor's algorithm on weighted coordinates. With degree 1, control points (0, 0) and (10,
// 0), knots 0, 0, 1, 1 and u = 0.25, k is 1, a is 0.25 and x is 2.5. An unusable definition gives
// the first control point, else the first fit point, else a default point.
OdGePoint2d OdGeNurbCurve2d::evalPoint(double u) const {
  const int p = m_degree, n = numControlPoints();
  if (!odgeIsValidNurbsDefinition(p, n, m_knots, static_cast<int>(m_weights.length())))
    return n > 0 ? m_ctrl[0] : (m_fit.isEmpty() ? OdGePoint2d() : m_fit[0]);
  u = std::fmax(m_knots[p], std::fmin(m_knots[n], u));
  // Finds the knot span holding u, stepping over repeated knots. It stops at n - 1 so that the end
  // of the range still belongs to a span.
  int k = p;
  while (k < n - 1 && u >= m_knots[k + 1]) ++k;
  std::vector<double> wx(static_cast<size_t>(p + 1)), wy(wx.size()), ww(wx.size());
  for (int j = 0; j <= p; ++j) {
    const OdGePoint2d& c = m_ctrl[static_cast<unsigned>(k - p + j)];
    double w = m_weights.isEmpty() ? 1.0 : m_weights[static_cast<unsigned>(k - p + j)];
    wx[j] = c.x * w;
    wy[j] = c.y * w;
    ww[j] = w;
  }
  // j runs downwards because each step needs its left neighbour's value from the previous round.
  for (int r = 1; r <= p; ++r)
    for (int j = p; j >= r; --j) {
      double den = m_knots[j + 1 + k - r] - m_knots[j + k - p];
      double a = den == 0.0 ? 0.0 : (u - m_knots[j + k - p]) / den;
      wx[j] = (1 - a) * wx[j - 1] + a * wx[j];
      wy[j] = (1 - a) * wy[j - 1] + a * wy[j];
      ww[j] = (1 - a) * ww[j - 1] + a * ww[j];
    }
  double w = ww[p] == 0.0 ? 1.0 : ww[p];
  return OdGePoint2d(wx[p] / w, wy[p] / w);
}

// Evaluates at the start of the range because a spline whose end knots are not repeated need not
// begin at its first control point. The end point works the same way.
OdGePoint2d OdGeNurbCurve2d::startPoint() const {
  if (numControlPoints() == 0) return m_fit.isEmpty() ? OdGePoint2d() : m_fit.first();
  return odgeIsValidNurbsDefinition(m_degree, numControlPoints(), m_knots, static_cast<int>(m_weights.length()))
             ? evalPoint(m_knots[m_degree])
             : m_ctrl.first();
}

OdGePoint2d OdGeNurbCurve2d::endPoint() const {
  if (numControlPoints() == 0) return m_fit.isEmpty() ? OdGePoint2d() : m_fit.last();
  return odgeIsValidNurbsDefinition(m_degree, numControlPoints(), m_knots, static_cast<int>(m_weights.length()))
             ? evalPoint(m_knots[numControlPoints()])
             : m_ctrl.last();
}

bool OdGeNurbCurve2d::isClosed(const OdGeTol& tol) const { return startPoint().isEqualTo(endPoint(), tol); }

// Adds up chords, 64 samples for each control point, so a curve measures slightly short. Without a
// valid definition it measures the polyline through the control points, or the fit points if there
// are none.
double OdGeNurbCurve2d::length() const {
  const int n = numControlPoints();
  if (!odgeIsValidNurbsDefinition(m_degree, n, m_knots, static_cast<int>(m_weights.length()))) {
    double len = 0.0;
    const OdGePoint2dArray& pts = n > 0 ? m_ctrl : m_fit;
    for (unsigned i = 1; i < pts.length(); ++i) len += pts[i].distanceTo(pts[i - 1]);
    return len;
  }
  const int samples = 64 * n;
  double a = m_knots[m_degree], b = m_knots[n], len = 0.0;
  OdGePoint2d prev = evalPoint(a);
  for (int i = 1; i <= samples; ++i) {
    OdGePoint2d p = evalPoint(a + (b - a) * i / samples);
    len += p.distanceTo(prev);
    prev = p;
  }
  return len;
}

namespace {
double meanScale(const OdGeMatrix2d& m) {
  OdGeVector2d u(m.entry[0][0], m.entry[1][0]), v(m.entry[0][1], m.entry[1][1]);
  return 0.5 * (u.length() + v.length());
}
bool mirrors(const OdGeMatrix2d& m) { return m.entry[0][0] * m.entry[1][1] - m.entry[0][1] * m.entry[1][0] < 0.0; }
} // namespace

// The arc stays circular whatever the matrix, so scaling x by 2 and y by 4 multiplies the radius
// by their mean, 3. The reference axis turns with the matrix, which keeps the stored angles valid,
// and a mirroring reverses the sweep.
OdGeCurve2d& OdGeCircArc2d::transformBy(const OdGeMatrix2d& m) {
  m_center.transformBy(m);
  m_radius *= meanScale(m);
  m_ref.transformBy(m);
  m_ref.normalize();
  if (mirrors(m)) m_cw = !m_cw;
  return *this;
}

// Transforming the two radius vectors carries each point at parameter t to its image, so the
// parameter range stays. A mirroring needs no flag, since it turns the minor axis over.
OdGeCurve2d& OdGeEllipArc2d::transformBy(const OdGeMatrix2d& m) {
  OdGeVector2d major = m_major * m_majorR, minor = m_minor * m_minorR;
  major.transformBy(m);
  minor.transformBy(m);
  m_center.transformBy(m);
  m_majorR = major.length();
  m_minorR = minor.length();
  m_major = major.normal();
  m_minor = minor.normal();
  return *this;
}

// An affine map of the control points maps the whole curve, so knots and weights stay. The
// tangents are directions and take no translation.
OdGeCurve2d& OdGeNurbCurve2d::transformBy(const OdGeMatrix2d& m) {
  for (OdGePoint2d& p : m_ctrl) p.transformBy(m);
  for (OdGePoint2d& p : m_fit) p.transformBy(m);
  m_startTangent.transformBy(m);
  m_endTangent.transformBy(m);
  return *this;
}
