#pragma once
// The knot values of a NURBS curve, non-decreasing, with the tolerance under which two knots count as equal.

#include "OdArray.h"

using OdGeDoubleArray = OdArray<double, OdMemoryAllocator<double>>;

class OdGeKnotVector {
public:
  explicit OdGeKnotVector(double tol = 1e-9) : m_tol(tol) {}
  OdGeKnotVector(int size, const double* knots, double tol = 1e-9) : m_tol(tol) {
    for (int i = 0; i < size; ++i) m_knots.append(knots[i]);
  }
  OdGeKnotVector(const OdGeDoubleArray& knots, double tol = 1e-9) : m_knots(knots), m_tol(tol) {}

  int length() const { return static_cast<int>(m_knots.length()); }
  bool isEmpty() const { return m_knots.isEmpty(); }
  double operator[](int i) const { return m_knots[static_cast<unsigned>(i)]; }
  double& operator[](int i) { return m_knots[static_cast<unsigned>(i)]; }
  double startParam() const { return m_knots.first(); }
  double endParam() const { return m_knots.last(); }
  double tolerance() const { return m_tol; }
  void setTolerance(double t) { m_tol = t; }
  OdGeKnotVector& append(double v) {
    m_knots.append(v);
    return *this;
  }
  OdGeKnotVector& setLogicalLength(int n) {
    m_knots.resize(static_cast<unsigned>(n));
    return *this;
  }
  const OdGeDoubleArray& getArray() const { return m_knots; }
  const double* getPtr() const { return m_knots.getPtr(); }
  // Whether the values never decrease.
  bool isValid() const;
  int multiplicityAt(int i) const;

private:
  OdGeDoubleArray m_knots;
  double m_tol;
};
