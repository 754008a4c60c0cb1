/*
 * Defines the shared constants and does the arithmetic for vectors, points, matrices, planes,
 * boxes and knot vectors. Matrices act on column vectors, so in a product the right-hand factor is
 * applied first, and the translation sits in the last column, which points use and vectors ignore.
 * A plane built from a normal and a plane-to-world matrix built from the same normal both take
 * their x axis from odgeOcsXAxis, so their axes agree. The elimination in the two-argument inverse
 * also serves the plain inverse and isSingular, and setToAlignCoordSys relies on the plain one.
 */
#include <cmath>

#include "Ge/GeExtents3d.h"
#include "Ge/GeKnotVector.h"
#include "Ge/GePlane.h"

OdGeTol OdGeContext::gTol(1e-10);
double OdGeContext::gKnotTol = 1e-9;

// Identity means all components are 1 here, which is neutral for scaling, not for addition.
const OdGeVector2d OdGeVector2d::kIdentity(1.0, 1.0);
const OdGeVector2d OdGeVector2d::kXAxis(1.0, 0.0);
const OdGeVector2d OdGeVector2d::kYAxis(0.0, 1.0);
const OdGePoint2d OdGePoint2d::kOrigin(0.0, 0.0);
const OdGeVector3d OdGeVector3d::kIdentity(1.0, 1.0, 1.0);
const OdGeVector3d OdGeVector3d::kXAxis(1.0, 0.0, 0.0);
const OdGeVector3d OdGeVector3d::kYAxis(0.0, 1.0, 0.0);
const OdGeVector3d OdGeVector3d::kZAxis(0.0, 0.0, 1.0);
const OdGePoint3d OdGePoint3d::kOrigin(0.0, 0.0, 0.0);
const OdGeScale3d OdGeScale3d::kIdentity(1.0, 1.0, 1.0);
const OdGeMatrix3d OdGeMatrix3d::kIdentity;
const OdGeMatrix2d OdGeMatrix2d::kIdentity;
// Must stay below the origin and axes it is built from, because objects in one source file are
// initialised in the order of their definitions.
const OdGePlane OdGePlane::kXYPlane(OdGePoint3d::kOrigin, OdGeVector3d::kXAxis, OdGeVector3d::kYAxis);
const OdGeExtents3d OdGeExtents3d::kInvalid;

// Gives the unsigned angle from 0 to pi, so the order of the two vectors makes no difference. A
// zero-length vector gives 0.
double OdGeVector2d::angleTo(const OdGeVector2d& v) const {
  double l = length() * v.length();
  if (l <= 0.0) return 0.0;
  double c = dotProduct(v) / l;
  // Rounding can push the cosine just past 1 or -1, where acos would return NaN, hence the clamp.
  return std::acos(std::fmax(-1.0, std::fmin(1.0, c)));
}

OdGeVector2d& OdGeVector2d::transformBy(const OdGeMatrix2d& m) {
  // The new x waits in nx because the y row still needs the old one.
  double nx = m.entry[0][0] * x + m.entry[0][1] * y;
  y = m.entry[1][0] * x + m.entry[1][1] * y;
  x = nx;
  return *this;
}

// Adds the translation column to the linear part. The bottom row is not read, so the matrix is
// taken to be affine.
OdGePoint2d& OdGePoint2d::transformBy(const OdGeMatrix2d& m) {
  double nx = m.entry[0][0] * x + m.entry[0][1] * y + m.entry[0][2];
  y = m.entry[1][0] * x + m.entry[1][1] * y + m.entry[1][2];
  x = nx;
  return *this;
}

OdGeMatrix2d OdGeMatrix2d::rotation(double angle, const OdGePoint2d& c) {
  OdGeMatrix2d m;
  double co = std::cos(angle), si = std::sin(angle);
  m.entry[0][0] = co;
  m.entry[0][1] = -si;
  m.entry[1][0] = si;
  m.entry[1][1] = co;
  // The translation is c minus the rotated c, which keeps c in place. A quarter turn about (1, 0)
  // gives a translation of (1, -1): the centre turns to (0, 1) and is moved back to (1, 0).
  m.entry[0][2] = c.x - (co * c.x - si * c.y);
  m.entry[1][2] = c.y - (si * c.x + co * c.y);
  return m;
}

OdGeMatrix2d OdGeMatrix2d::scaling(double s, const OdGePoint2d& c) {
  OdGeMatrix2d m;
  m.entry[0][0] = s;
  m.entry[1][1] = s;
  // Keeps c fixed: with s = 2 and c.x = 3 the translation is -3, and 3 * 2 - 3 is 3 again.
  m.entry[0][2] = c.x * (1 - s);
  m.entry[1][2] = c.y * (1 - s);
  return m;
}

OdGeMatrix2d OdGeMatrix2d::operator*(const OdGeMatrix2d& b) const {
  OdGeMatrix2d r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      double s = 0.0;
      for (int k = 0; k < 3; ++k) s += entry[i][k] * b.entry[k][j];
      r.entry[i][j] = s;
    }
  return r;
}

double OdGeVector3d::angleTo(const OdGeVector3d& v) const {
  double l = length() * v.length();
  if (l <= 0.0) return 0.0;
  // atan2 stays accurate for nearly parallel or opposite vectors, where acos loses digits, and it
  // needs no clamp. The result is again unsigned, from 0 to pi.
  return std::atan2(crossProduct(v).length(), dotProduct(v));
}

OdGeVector3d OdGeVector3d::perpVector() const { return odgeOcsXAxis(*this); }

OdGeVector3d& OdGeVector3d::transformBy(const OdGeMatrix3d& m) { return *this = m * *this; }

OdGeVector3d& OdGeVector3d::rotateBy(double angle, const OdGeVector3d& axis) {
  return *this = OdGeMatrix3d::rotation(angle, axis) * *this;
}

OdGePoint3d::OdGePoint3d(const OdGePlane& plane, const OdGePoint2d& p) {
  *this = plane.origin() + plane.uAxis() * p.x + plane.vAxis() * p.y;
}

OdGePoint3d& OdGePoint3d::transformBy(const OdGeMatrix3d& m) { return *this = m * *this; }

// Returns a unit vector perpendicular to the normal, or the world X axis when the normal has no
// length. The same normal gives the same axis each time, so coordinates stored relative to it can
// be read back.
OdGeVector3d odgeOcsXAxis(const OdGeVector3d& normal) {
  OdGeVector3d n = normal.normal();
  if (n.isZeroLength()) return OdGeVector3d::kXAxis;
  // The arbitrary-axis rule: near the world Z axis take world Y x N, else world Z x N.
  const double limit = 1.0 / 64.0;
  // Z x N shrinks towards zero as N nears the Z axis, so Y is used there. N = (0, 0, 1) gives (1,
  // 0, 0), N = (0, 0, -1) gives (-1, 0, 0), and N = (1, 0, 0) takes the other branch and gives (0,
  // 1, 0).
  OdGeVector3d ax = (std::fabs(n.x) < limit && std::fabs(n.y) < limit) ? OdGeVector3d::kYAxis.crossProduct(n)
                                                                       : OdGeVector3d::kZAxis.crossProduct(n);
  return ax.normal();
}

bool OdGeMatrix3d::isIdentity() const { return isEqualTo(kIdentity); }

// The tolerance is absolute and the same for every entry, so a translation is held to the same
// small difference as the rotation part.
bool OdGeMatrix3d::isEqualTo(const OdGeMatrix3d& m, const OdGeTol& tol) const {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      if (std::fabs(entry[i][j] - m.entry[i][j]) > tol.equalVector()) return false;
  return true;
}

OdGeMatrix3d OdGeMatrix3d::operator*(const OdGeMatrix3d& b) const {
  OdGeMatrix3d r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      double s = 0.0;
      for (int k = 0; k < 4; ++k) s += entry[i][k] * b.entry[k][j];
      r.entry[i][j] = s;
    }
  return r;
}

OdGePoint3d OdGeMatrix3d::operator*(const OdGePoint3d& p) const {
  OdGePoint3d r(entry[0][0] * p.x + entry[0][1] * p.y + entry[0][2] * p.z + entry[0][3],
                entry[1][0] * p.x + entry[1][1] * p.y + entry[1][2] * p.z + entry[1][3],
                entry[2][0] * p.x + entry[2][1] * p.y + entry[2][2] * p.z + entry[2][3]);
  double w = entry[3][0] * p.x + entry[3][1] * p.y + entry[3][2] * p.z + entry[3][3];
  // An affine matrix gives w = 1 and needs no division. With w = 0 the point lies at infinity, and
  // the undivided coordinates are returned instead of infinities.
  if (w != 1.0 && w != 0.0) {
    r.x /= w;
    r.y /= w;
    r.z /= w;
  }
  return r;
}

// Reads just the upper 3x3 block: a direction does not move with a translation and gets no
// perspective division.
OdGeVector3d OdGeMatrix3d::operator*(const OdGeVector3d& v) const {
  return OdGeVector3d(entry[0][0] * v.x + entry[0][1] * v.y + entry[0][2] * v.z,
                      entry[1][0] * v.x + entry[1][1] * v.y + entry[1][2] * v.z,
                      entry[2][0] * v.x + entry[2][1] * v.y + entry[2][2] * v.z);
}

double OdGeMatrix3d::det() const {
  const double(&m)[4][4] = entry;
  double s0 = m[0][0] * m[1][1] - m[1][0] * m[0][1];
  double s1 = m[0][0] * m[1][2] - m[1][0] * m[0][2];
  double s2 = m[0][0] * m[1][3] - m[1][0] * m[0][3];
  double s3 = m[0][1] * m[1][2] - m[1][1] * m[0][2];
  double s4 = m[0][1] * m[1][3] - m[1][1] * m[0][3];
  double s5 = m[0][2] * m[1][3] - m[1][2] * m[0][3];
  double c5 = m[2][2] * m[3][3] - m[3][2] * m[2][3];
  double c4 = m[2][1] * m[3][3] - m[3][1] * m[2][3];
  double c3 = m[2][1] * m[3][2] - m[3][1] * m[2][2];
  double c2 = m[2][0] * m[3][3] - m[3][0] * m[2][3];
  double c1 = m[2][0] * m[3][2] - m[3][0] * m[2][2];
  double c0 = m[2][0] * m[3][1] - m[3][0] * m[2][1];
  // Laplace expansion over the top two rows: each s is a 2x2 minor of rows 0 and 1, paired with
  // the c minor of rows 2 and 3 over the other two columns. The signs belong to these pairs, so
  // they must change together.
  return s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
}

// The result may be used only when this returns true: it is untouched if a pivot fails, but may be
// partly filled if a non-finite entry turns up while copying. It may be this same matrix, since
// entry is copied before anything is written.
bool OdGeMatrix3d::inverse(OdGeMatrix3d& result, double tol) const {
  // Gauss-Jordan with partial pivoting.
  double a[4][8];
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      a[i][j] = entry[i][j];
      a[i][j + 4] = (i == j) ? 1.0 : 0.0;
    }
  for (int col = 0; col < 4; ++col) {
    int pivot = col;
    for (int r = col + 1; r < 4; ++r)
      if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) pivot = r;
    // Written as a negated comparison so that a NaN pivot is refused too. The tolerance is an
    // absolute pivot size, not one relative to the matrix.
    if (!(std::fabs(a[pivot][col]) > tol)) return false;
    if (pivot != col)
      for (int j = 0; j < 8; ++j) std::swap(a[pivot][j], a[col][j]);
    // The pivot is saved first, because the loop turns a[col][col] into 1 while later columns
    // still need the old value. The factor f below is saved for the same reason.
    double d = a[col][col];
    for (int j = 0; j < 8; ++j) a[col][j] /= d;
    for (int r = 0; r < 4; ++r) {
      if (r == col) continue;
      double f = a[r][col];
      if (f == 0.0) continue;
      for (int j = 0; j < 8; ++j) a[r][j] -= f * a[col][j];
    }
  }
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      if (!std::isfinite(a[i][j + 4])) return false;
      result.entry[i][j] = a[i][j + 4];
    }
  return true;
}

// A singular matrix gives the identity, with no sign of failure. Callers that must tell the cases
// apart need isSingular or the two-argument form. The tiny tolerance refuses hardly more than a
// zero pivot, so a scaling by 1e-12 still inverts.
OdGeMatrix3d OdGeMatrix3d::inverse() const {
  OdGeMatrix3d r;
  if (!inverse(r, 1e-300)) return OdGeMatrix3d();
  return r;
}

bool OdGeMatrix3d::isSingular() const {
  OdGeMatrix3d r;
  return !inverse(r, 1e-300);
}

OdGeMatrix3d OdGeMatrix3d::transpose() const {
  OdGeMatrix3d r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) r.entry[i][j] = entry[j][i];
  return r;
}

OdGeMatrix3d& OdGeMatrix3d::setToTranslation(const OdGeVector3d& v) {
  setToIdentity();
  entry[0][3] = v.x;
  entry[1][3] = v.y;
  entry[2][3] = v.z;
  return *this;
}

OdGeMatrix3d& OdGeMatrix3d::setToScaling(double s, const OdGePoint3d& c) {
  return setToScaling(OdGeScale3d(s, s, s), c);
}

OdGeMatrix3d& OdGeMatrix3d::setToScaling(const OdGeScale3d& s, const OdGePoint3d& c) {
  setToIdentity();
  entry[0][0] = s.sx;
  entry[1][1] = s.sy;
  entry[2][2] = s.sz;
  entry[0][3] = c.x * (1.0 - s.sx);
  entry[1][3] = c.y * (1.0 - s.sy);
  entry[2][3] = c.z * (1.0 - s.sz);
  return *this;
}

// Builds the axis-angle rotation matrix from the normalised axis, right-handed about it. An axis
// without length leaves the identity, whatever the angle.
OdGeMatrix3d& OdGeMatrix3d::setToRotation(double angle, const OdGeVector3d& axisIn, const OdGePoint3d& c) {
  setToIdentity();
  OdGeVector3d a = axisIn.normal();
  if (a.isZeroLength()) return *this;
  double co = std::cos(angle), si = std::sin(angle), t = 1.0 - co;
  double x = a.x, y = a.y, z = a.z;
  entry[0][0] = t * x * x + co;
  entry[0][1] = t * x * y - si * z;
  entry[0][2] = t * x * z + si * y;
  entry[1][0] = t * x * y + si * z;
  entry[1][1] = t * y * y + co;
  entry[1][2] = t * y * z - si * x;
  entry[2][0] = t * x * z - si * y;
  entry[2][1] = t * y * z + si * x;
  entry[2][2] = t * z * z + co;
  OdGeVector3d cv = c.asVector();
  // Needs the 3x3 block finished first, as it rotates c with it. The translation c - rc then keeps
  // the centre in place.
  OdGeVector3d rc = (*this) * cv;
  entry[0][3] = c.x - rc.x;
  entry[1][3] = c.y - rc.y;
  entry[2][3] = c.z - rc.z;
  return *this;
}

OdGeMatrix3d& OdGeMatrix3d::setToMirroring(const OdGePlane& plane) {
  setToIdentity();
  OdGeVector3d n = plane.normal();
  OdGePoint3d o = plane.origin();
  // Reflection as I - 2nn^T, which holds only for a unit normal.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) entry[i][j] = (i == j ? 1.0 : 0.0) - 2.0 * n[i] * n[j];
  double d = n.dotProduct(o.asVector());
  // Shifts the mirror from the origin to the plane. For the plane z = 5, d is 5 and the
  // translation is 10, so z = 7 goes to -7 + 10 = 3.
  for (int i = 0; i < 3; ++i) entry[i][3] = 2.0 * d * n[i];
  return *this;
}

// The axes become the columns, so the matrix takes local coordinates to world ones. They are
// stored as given: axes that are not of unit length add scaling, and skewed ones add shear.
OdGeMatrix3d& OdGeMatrix3d::setCoordSystem(const OdGePoint3d& o, const OdGeVector3d& x, const OdGeVector3d& y,
                                           const OdGeVector3d& z) {
  setToIdentity();
  for (int i = 0; i < 3; ++i) {
    entry[i][0] = x[i];
    entry[i][1] = y[i];
    entry[i][2] = z[i];
    entry[i][3] = o[i];
  }
  return *this;
}

void OdGeMatrix3d::getCoordSystem(OdGePoint3d& o, OdGeVector3d& x, OdGeVector3d& y, OdGeVector3d& z) const {
  o = getCsOrigin();
  x = getCsXAxis();
  y = getCsYAxis();
  z = getCsZAxis();
}

OdGeMatrix3d& OdGeMatrix3d::setToAlignCoordSys(const OdGePoint3d& fo, const OdGeVector3d& fx, const OdGeVector3d& fy,
                                               const OdGeVector3d& fz, const OdGePoint3d& to, const OdGeVector3d& tx,
                                               const OdGeVector3d& ty, const OdGeVector3d& tz) {
  OdGeMatrix3d from, toM;
  from.setCoordSystem(fo, fx, fy, fz);
  toM.setCoordSystem(to, tx, ty, tz);
  // Goes from world to the source system's local coordinates, then out through the target system.
  // If the source axes are dependent, the inverse is the identity and the result is just the
  // target system.
  return *this = toM * from.inverse();
}

OdGeMatrix3d& OdGeMatrix3d::setToPlaneToWorld(const OdGeVector3d& normal) {
  OdGeVector3d n = normal.normal();
  if (n.isZeroLength()) return setToIdentity();
  OdGeVector3d x = odgeOcsXAxis(n);
  // n x X completes a right-handed system with n as its Z axis.
  OdGeVector3d y = n.crossProduct(x).normal();
  return setCoordSystem(OdGePoint3d::kOrigin, x, y, n);
}

OdGeMatrix3d& OdGeMatrix3d::setToPlaneToWorld(const OdGePlane& plane) {
  return setCoordSystem(plane.origin(), plane.uAxis(), plane.vAxis(), plane.normal());
}

// Returns the longest of the three axis columns, so a scaling by (1, 2, 3) gives 3. Mirroring does
// not show, as lengths have no sign.
double OdGeMatrix3d::scale() const {
  double s = 0.0;
  for (int j = 0; j < 3; ++j) {
    double l = std::sqrt(entry[0][j] * entry[0][j] + entry[1][j] * entry[1][j] + entry[2][j] * entry[2][j]);
    s = std::fmax(s, l);
  }
  return s;
}

OdGePlane::OdGePlane(const OdGePoint3d& origin, const OdGeVector3d& normal) : m_origin(origin) {
  OdGeVector3d n = normal.normal();
  m_u = odgeOcsXAxis(n);
  m_v = n.crossProduct(m_u).normal();
}

// Takes all eight corners, since after a rotation any of them may be the extreme one. The new box
// is again axis-aligned and can grow: a unit square turned by 45 degrees gets sides of about 1.41,
// and turning that box back gives 2. An invalid box stays as it is.
OdGeExtents3d& OdGeExtents3d::transformBy(const OdGeMatrix3d& m) {
  if (!isValidExtents()) return *this;
  OdGeExtents3d r;
  for (int i = 0; i < 8; ++i) {
    // The bits of i pick the corner: 5 is binary 101, so maximum x, minimum y and maximum z.
    OdGePoint3d p((i & 1) ? m_max.x : m_min.x, (i & 2) ? m_max.y : m_min.y, (i & 4) ? m_max.z : m_min.z);
    r.addPoint(m * p);
  }
  return *this = r;
}

// Knots must not decrease, though equal neighbours are allowed. The negated test also refuses NaN
// between neighbours. A vector with fewer than two knots passes.
bool OdGeKnotVector::isValid() const {
  for (int i = 1; i < length(); ++i)
    if (!(m_knots[static_cast<unsigned>(i)] >= m_knots[static_cast<unsigned>(i - 1)])) return false;
  return true;
}

// Counts the knots within tolerance of knot i, itself included: index 1 of 0, 0, 0, 1 gives 3. An
// index out of range gives 0.
int OdGeKnotVector::multiplicityAt(int i) const {
  if (i < 0 || i >= length()) return 0;
  double v = (*this)[i];
  int m = 0;
  for (int k = 0; k < length(); ++k)
    if (std::fabs((*this)[k] - v) <= m_tol) ++m;
  return m;
}
