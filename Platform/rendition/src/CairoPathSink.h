#pragma once
// Curves walked into a cairo context's current path, in the context's current space. Given a pixel size, the
// sink leaves out the detail no one can see at that size before cairo sees it: a run of lines is added as one
// while every point of it lies within kMergedPixels of that one line (and the run does not turn back on itself),
// and a cubic piece whose control points all lie within kFlattenedPixels of its start is walked as a few of its
// points, merged alike. A curve of a million tiny pieces then reaches cairo's stroker and scan converter as a
// point every few pixels where it is straight, where each piece would have cost them a join and several edges;
// the picture moves by no more than kMergedPixels. Figures keep their first and last points.

#include <cairo.h>

#include "Geometry/PathSink.h"

namespace Renderer {

class CairoPathSink : public Geometry::PathSink {
public:
  // How far, in pixels, a point left out may lie from the line that stands for it: within the pixel that
  // anti-aliasing spreads an edge over.
  static constexpr double kMergedPixels = 0.5;
  // How small, in pixels, a cubic piece is walked as kFlattenedPieces lines (within a fifth of a pixel of it).
  static constexpr double kFlattenedPixels = 2.0;
  static constexpr int kFlattenedPieces = 4;

  // pixelsPerDeviceUnit: the pixels one unit of cr's device space spans (1 for an image); 0 merges nothing.
  explicit CairoPathSink(cairo_t* cr, double pixelsPerDeviceUnit = 0.0);
  ~CairoPathSink() override;
  CairoPathSink(const CairoPathSink&) = delete;
  CairoPathSink& operator=(const CairoPathSink&) = delete;

  void MoveTo(Kernel::PointT<double> p) override;
  void LineTo(Kernel::PointT<double> p) override;
  void CurveTo(Kernel::PointT<double> a, Kernel::PointT<double> b, Kernel::PointT<double> p) override;
  void ClosePath() override;
  // Adds the point held back, if any, so that the walk's figures are whole in the path; to be called before the
  // context's matrix changes. Called on destruction.
  void Flush();

private:
  struct Device {
    double x = 0.0, y = 0.0;
  };
  Device ToDevice(Kernel::PointT<double> p) const;
  // Takes a point of a line (p in the current space, d in device space): held back while the run it extends
  // still fits one line, else the run is added and p starts the next.
  void Take(Kernel::PointT<double> p, Device d);
  // Starts a run at d, with nothing held.
  void Anchor(Device d);

  cairo_t* m_cr;
  double m_tolerance = 0.0; // kMergedPixels in device units; 0: nothing is merged
  bool m_open = false;      // merging, and a figure is open
  Device m_anchor;          // where the run starts: the last point added
  // The directions from the anchor in which one line passes within the tolerance of every point of the run so
  // far: an arc of directions around m_centre, m_halfWidth either side (radians); none until a point lies
  // farther than the tolerance.
  bool m_aimed = false;
  double m_centre = 0.0, m_halfWidth = 0.0;
  double m_farthest = 0.0; // the run's farthest point from the anchor
  bool m_held = false;
  Kernel::PointT<double> m_heldPoint; // the run's last point, in the current space
  Device m_heldDevice;
};

} // namespace Renderer
