#pragma once
// Curves walked into a cairo context's current path, in the context's current space, merged as MergingPathSink
// says (cairo's stroker and scan converter then see a point every few pixels where a curve is straight).

#include <cairo.h>

#include "MergingPathSink.h"

namespace Renderer {

class CairoPathSink : public MergingPathSink {
public:
  // pixelsPerDeviceUnit: the pixels one unit of cr's device space spans (1 for an image); 0 merges nothing.
  explicit CairoPathSink(cairo_t* cr, double pixelsPerDeviceUnit = 0.0)
      : MergingPathSink(pixelsPerDeviceUnit), m_cr(cr) {}
  ~CairoPathSink() override { Flush(); }

private:
  Device ToDevice(Kernel::PointT<double> p) const override {
    Device d{p.x, p.y};
    cairo_user_to_device(m_cr, &d.x, &d.y);
    return d;
  }
  void AddMove(Kernel::PointT<double> p) override { cairo_move_to(m_cr, p.x, p.y); }
  void AddLine(Kernel::PointT<double> p) override { cairo_line_to(m_cr, p.x, p.y); }
  void AddCurve(Kernel::PointT<double> a, Kernel::PointT<double> b, Kernel::PointT<double> p) override {
    cairo_curve_to(m_cr, a.x, a.y, b.x, b.y, p.x, p.y);
  }
  void AddClose() override { cairo_close_path(m_cr); }

  cairo_t* m_cr;
};

} // namespace Renderer
