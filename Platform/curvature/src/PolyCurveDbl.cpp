#include "Geometry/PolyCurveDbl.h"

#include <stdexcept>

#include "Kernel/Bounds.h"

namespace Geometry {

PolyCurveDbl& PolyCurveDbl::AddCurve(Kernel::Counted<CurveDbl> curve) {
  if (!curve) return *this;
  if (m_more) {
    m_more->push_back(std::move(curve));
  } else if (!m_one) {
    m_one = std::move(curve);
  } else {
    m_more = std::make_unique<std::vector<Kernel::Counted<CurveDbl>>>();
    m_more->reserve(2);
    m_more->push_back(std::move(m_one));
    m_more->push_back(std::move(curve));
  }
  return *this;
}

const Kernel::Counted<CurveDbl>& PolyCurveDbl::GetCurve(std::size_t i) const {
  if (i >= GetCurveCount()) throw std::out_of_range("PolyCurveDbl::GetCurve");
  return begin()[i];
}

PolyCurveDbl& PolyCurveDbl::AddLine(Kernel::PointT<double> p, Kernel::PointT<double> q) {
  auto curve = Kernel::MakeCounted<CurveDbl>();
  curve->AddLine(p, q);
  return AddCurve(std::move(curve));
}

PolyCurveDbl& PolyCurveDbl::AddRectangle(const Kernel::RectT<double>& rect) {
  return AddCurve(CurveDbl::CreateRectangle(rect));
}

Kernel::Counted<PolyCurveDbl> PolyCurveDbl::Clone() const {
  auto copy = Kernel::MakeCounted<PolyCurveDbl>();
  for (const auto& c : *this) copy->AddCurve(c->Clone());
  return copy;
}

void PolyCurveDbl::Transform(const Raster::AffineTransform::Params& m) {
  for (const auto& c : *this) c->Transform(m);
}

Kernel::RectT<double> PolyCurveDbl::GetExactBBox() const {
  Kernel::RectT<double> box = Kernel::EmptyRectDbl();
  for (const auto& c : *this) Kernel::ExtendBounds(box, c->GetExactBBox());
  return box;
}

void PolyCurveDbl::Walk(PathSink& sink) const {
  for (const auto& c : *this) c->Walk(sink);
}

} // namespace Geometry
