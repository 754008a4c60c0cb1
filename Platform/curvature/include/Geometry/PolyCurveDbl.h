#pragma once
// A set of curves (figures) in double precision; never holds a null curve. Curves are shared by counted
// reference: Clone copies them deeply, a plain copy of the counted holder shares them.

#include <memory>
#include <span>
#include <vector>

#include "Geometry/CurveDbl.h"

namespace Geometry {

class PolyCurveDbl : public Kernel::Countable {
public:
  PolyCurveDbl() = default;
  explicit PolyCurveDbl(Kernel::Counted<CurveDbl> curve) { AddCurve(std::move(curve)); }

  // Null is ignored.
  PolyCurveDbl& AddCurve(Kernel::Counted<CurveDbl> curve);
  // A new one-piece open curve from p to q.
  PolyCurveDbl& AddLine(Kernel::PointT<double> p, Kernel::PointT<double> q);
  // A new closed rectangle curve.
  PolyCurveDbl& AddRectangle(const Kernel::RectT<double>& rect);

  std::size_t GetCurveCount() const noexcept { return m_more ? m_more->size() : (m_one ? 1 : 0); }
  bool IsEmpty() const noexcept { return !m_one && !m_more; }
  // Throws std::out_of_range past the last curve.
  const Kernel::Counted<CurveDbl>& GetCurve(std::size_t i) const;
  std::span<const Kernel::Counted<CurveDbl>> Curves() const noexcept { return {begin(), GetCurveCount()}; }
  const Kernel::Counted<CurveDbl>* begin() const noexcept { return m_more ? m_more->data() : &m_one; }
  const Kernel::Counted<CurveDbl>* end() const noexcept { return begin() + GetCurveCount(); }

  Kernel::Counted<PolyCurveDbl> Clone() const;
  void Transform(const Raster::AffineTransform::Params& m);
  Kernel::RectT<double> GetExactBBox() const;
  void Walk(PathSink& sink) const;

private:
  // Most poly-curves hold a single curve, and a drawing makes one per entity: that curve is held in place, and
  // a vector is made only with the second curve, which then holds them all.
  Kernel::Counted<CurveDbl> m_one;
  std::unique_ptr<std::vector<Kernel::Counted<CurveDbl>>> m_more;
};

} // namespace Geometry
