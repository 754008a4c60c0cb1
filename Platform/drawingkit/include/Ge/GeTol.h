#pragma once
// Tolerances of the geometry classes. The kit's global tolerance (OdGeContext::gTol) compares points and vectors
// at 1e-10; knot vectors use 1e-9.

class OdGeTol {
public:
  OdGeTol(double t = 1e-10) : m_point(t), m_vector(t) {}
  OdGeTol(double point, double vector) : m_point(point), m_vector(vector) {}
  double equalPoint() const { return m_point; }
  double equalVector() const { return m_vector; }
  void setEqualPoint(double v) { m_point = v; }
  void setEqualVector(double v) { m_vector = v; }

private:
  double m_point, m_vector;
};

struct OdGeContext {
  static OdGeTol gTol;
  static double gKnotTol;
};

inline constexpr double OdaPI = 3.14159265358979323846;
inline constexpr double Oda2PI = 2.0 * OdaPI;
inline constexpr double OdaPI2 = OdaPI / 2.0;
