#pragma once

#include <algorithm>
#include <cmath>

#include "Geometry/PolyCurveDbl.h"
#include "Raster/AffineTransform.h"

namespace Renderer {

// The box of every point a walk gives, mapped (curve control points included, so it holds the curves): left, top,
// right, bottom; left above right while nothing was walked.
class BoxSink : public Geometry::PathSink {
public:
  explicit BoxSink(const Raster::AffineTransform::Params& map) : m_map(map) {}
  void MoveTo(Kernel::PointT<double> p) override { Add(p); }
  void LineTo(Kernel::PointT<double> p) override { Add(p); }
  void CurveTo(Kernel::PointT<double> a, Kernel::PointT<double> b, Kernel::PointT<double> p) override {
    Add(a);
    Add(b);
    Add(p);
  }
  void ClosePath() override {}
  double box[4] = {HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};

private:
  void Add(Kernel::PointT<double> p) {
    const Kernel::PointT<double> q = m_map.Apply(p);
    box[0] = std::min(box[0], q.x), box[1] = std::min(box[1], q.y);
    box[2] = std::max(box[2], q.x), box[3] = std::max(box[3], q.y);
  }
  Raster::AffineTransform::Params m_map;
};

} // namespace Renderer
