#pragma once
// The paper a layout is printed on, in millimetres, with its margins, origins and plot scale (plot units per
// drawing unit), and the transforms that put the layout's coordinates onto a page of pixels.

#include <cstdint>

#include "DbLayout.h"
#include "Ge/GeMatrix3d.h"
#include "Kernel/Rect.h"
#include "Raster/AffineTransform.h"

namespace DwgImport {

struct LayoutPlotInfo {
  // 1 and 2 ask for the defaults, 3 for inference from the drawing first; other values for nothing.
  enum FallbackMode : std::int32_t { FallbackDefaults = 1, FallbackDefaultsToo = 2, FallbackInfer = 3 };

  std::int32_t PlotUnit = 1; // 0 inches, 1 millimetres, 2 pixels
  OdGePoint2d PlotOrigin;
  OdGePoint2d ImageOrigin;
  double Width = 0.0;
  double Height = 0.0;
  double LeftMargin = 0.0;
  double TopMargin = 0.0;
  double RightMargin = 0.0;
  double BottomMargin = 0.0;
  double PlotScale = 1.0;

  double PixelsPerPlotUnit(double dpi) const;
  bool IsValid() const;
  bool IsHuge(double limit) const;
  // A4 landscape (metric) or Letter landscape (imperial); returns metric.
  bool SetDefaults(bool metric);
  // Metric unless the layout's drawing says imperial; returns whether it chose metric.
  bool SetDefaults(const OdSmartPtr<OdDbLayout>& layout);
  void Scale(double factor);

  Kernel::RectT<double> Rect() const;
  Kernel::RectT<double> Rect(double dpi) const;
  // The printable part of the paper. Margins that leave nothing (or turn the rectangle inside out) give the whole
  // paper, so that content fitted into it is never mirrored.
  Kernel::RectT<double> MarginRect() const;
  Kernel::RectT<double> MarginRect(double dpi) const;
  Raster::AffineTransform::Params AlignContentToMarginRect(const Kernel::RectT<double>& content, double dpi,
                                                           bool fit) const;
  // Layout coordinates to page pixels, the page's y axis pointing down.
  OdGeMatrix3d GetViewToPaperXf(double dpi) const;

  void Reset();
  void ClearDimensions() { Width = Height = 0.0; }
  void ClearMargins() { LeftMargin = TopMargin = RightMargin = BottomMargin = 0.0; }
  void ResetPlotOrigin() { PlotOrigin = OdGePoint2d(); }
  void ResetImageOrigin() { ImageOrigin = OdGePoint2d(); }
};

} // namespace DwgImport
