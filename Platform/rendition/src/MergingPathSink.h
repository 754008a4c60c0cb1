#pragma once
// Curves walked into a target's path, leaving out the detail no one can see at the target's pixel size before the
// target sees it: a run of lines is added as one while every point of it lies within kMergedPixels of that one
// line (and the run does not turn back on itself), and a cubic piece whose control points all lie within
// kFlattenedPixels of its start is walked as a few of its points, merged alike. A curve of a million tiny pieces
// then reaches the target as a point every few pixels where it is straight, where each piece would have cost a
// join and several edges; the picture moves by no more than kMergedPixels. Figures keep their first and last
// points. A target gives the map to its pixels and takes the path elements that pass.

#include "Geometry/PathSink.h"

namespace Renderer {

class MergingPathSink : public Geometry::PathSink {
public:
  // How far, in pixels, a point left out may lie from the line that stands for it: within the pixel that
  // anti-aliasing spreads an edge over.
  static constexpr double kMergedPixels = 0.5;
  // How small, in pixels, a cubic piece is walked as kFlattenedPieces lines (within a fifth of a pixel of it).
  static constexpr double kFlattenedPixels = 2.0;
  static constexpr int kFlattenedPieces = 4;

  // pixelsPerDeviceUnit: the pixels one unit of the target's device space spans (1 for an image); 0 merges
  // nothing.
  explicit MergingPathSink(double pixelsPerDeviceUnit);
  MergingPathSink(const MergingPathSink&) = delete;
  MergingPathSink& operator=(const MergingPathSink&) = delete;

  void MoveTo(Kernel::PointT<double> p) final;
  void LineTo(Kernel::PointT<double> p) final;
  void CurveTo(Kernel::PointT<double> a, Kernel::PointT<double> b, Kernel::PointT<double> p) final;
  void ClosePath() final;
  // Adds the point held back, if any, so that the walk's figures are whole in the path; to be called before the
  // map to the device changes, and by a target's sink when it goes.
  void Flush();

protected:
  struct Device {
    double x = 0.0, y = 0.0;
  };
  // Where a point of the walk lands in the target's device space.
  virtual Device ToDevice(Kernel::PointT<double> p) const = 0;
  // The elements that pass, in the walk's space.
  virtual void AddMove(Kernel::PointT<double> p) = 0;
  virtual void AddLine(Kernel::PointT<double> p) = 0;
  virtual void AddCurve(Kernel::PointT<double> a, Kernel::PointT<double> b, Kernel::PointT<double> p) = 0;
  virtual void AddClose() = 0;

private:
  void Line(Kernel::PointT<double> p);
  // Takes a point of a line (p in the walk's space, d in device space): held back while the run it extends
  // still fits one line, else the run is added and p starts the next.
  void Take(Kernel::PointT<double> p, Device d);
  // Starts a run at d, with nothing held.
  void Anchor(Device d);

  double m_tolerance = 0.0;                        // kMergedPixels in device units; 0: nothing is merged
  bool m_open = false;                             // merging, and a figure is open
  Kernel::PointT<double> m_current, m_figureStart; // the last point added, and the figure's first
  Device m_anchor;                                 // where the run starts: the last point added
  // The directions from the anchor in which one line passes within the tolerance of every point of the run so
  // far: an arc of directions around m_centre, m_halfWidth either side (radians); none until a point lies
  // farther than the tolerance.
  bool m_aimed = false;
  double m_centre = 0.0, m_halfWidth = 0.0;
  double m_farthest = 0.0; // the run's farthest point from the anchor
  bool m_held = false;
  Kernel::PointT<double> m_heldPoint; // the run's last point, in the walk's space
  Device m_heldDevice;
};

} // namespace Renderer
