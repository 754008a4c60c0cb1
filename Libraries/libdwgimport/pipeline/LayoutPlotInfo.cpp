#include "pipeline/LayoutPlotInfo.h"

#include <cmath>

#include "DbDatabase.h"
#include "geometry/ContentTransforms.h"

namespace DwgImport {

namespace {

constexpr double kTolerance = 1e-6;
constexpr double kMmPerInch = 25.4;

Kernel::RectT<double> Scaled(const Kernel::RectT<double>& r, double k) {
  return {r.left * k, r.top * k, r.right * k, r.bottom * k};
}

} // namespace

double LayoutPlotInfo::PixelsPerPlotUnit(double dpi) const {
  if (PlotUnit == 0) return dpi;
  if (PlotUnit == 2) return 1.0;
  return dpi / kMmPerInch;
}

bool LayoutPlotInfo::IsValid() const {
  return Width - kTolerance > 0.0 && Height - kTolerance > 0.0 && std::isfinite(PlotScale) &&
         PlotScale - kTolerance > 0.0;
}

bool LayoutPlotInfo::IsHuge(double limit) const { return Width >= limit - kTolerance || Height >= limit - kTolerance; }

bool LayoutPlotInfo::SetDefaults(bool metric) {
  PlotScale = 1.0;
  PlotOrigin.x = 0.0;
  if (metric) {
    PlotUnit = 1;
    Width = 297.0;
    Height = 210.0;
    LeftMargin = RightMargin = 20.0;
    TopMargin = BottomMargin = 7.5;
  } else {
    PlotUnit = 0;
    Width = 279.4;
    Height = 8.5 * kMmPerInch;
    LeftMargin = RightMargin = TopMargin = BottomMargin = 6.35;
  }
  return metric;
}

bool LayoutPlotInfo::SetDefaults(const OdSmartPtr<OdDbLayout>& layout) {
  const OdDbDatabase* db = layout.isNull() ? nullptr : layout->database();
  return SetDefaults(!db || db->getMEASUREMENT() == 1);
}

void LayoutPlotInfo::Scale(double factor) {
  PlotOrigin = PlotOrigin * factor;
  ImageOrigin = ImageOrigin * factor;
  Width *= factor;
  Height *= factor;
  LeftMargin *= factor;
  TopMargin *= factor;
  RightMargin *= factor;
  BottomMargin *= factor;
}

Kernel::RectT<double> LayoutPlotInfo::Rect() const { return {0.0, 0.0, Width, Height}; }
Kernel::RectT<double> LayoutPlotInfo::Rect(double dpi) const { return Scaled(Rect(), dpi / kMmPerInch); }

Kernel::RectT<double> LayoutPlotInfo::MarginRect() const {
  const Kernel::RectT<double> margins(LeftMargin, TopMargin, Width - RightMargin, Height - BottomMargin);
  if (!(margins.Width() > 0.0) || !(margins.Height() > 0.0)) return Rect();
  return margins;
}

Kernel::RectT<double> LayoutPlotInfo::MarginRect(double dpi) const { return Scaled(MarginRect(), dpi / kMmPerInch); }

Raster::AffineTransform::Params LayoutPlotInfo::AlignContentToMarginRect(const Kernel::RectT<double>& content,
                                                                         double dpi, bool fit) const {
  const Kernel::RectT<double> bounds = MarginRect(dpi);
  return fit ? FitContentToBounds(bounds, content) : AlignContentToBounds(bounds, content);
}

OdGeMatrix3d LayoutPlotInfo::GetViewToPaperXf(double dpi) const {
  const double k = dpi / kMmPerInch;
  const double u = PixelsPerPlotUnit(dpi);
  const double s = PlotScale;
  const double tx = k * (s * ImageOrigin.x + PlotOrigin.x + LeftMargin);
  const double ty = k * (s * ImageOrigin.y + PlotOrigin.y + BottomMargin);
  return OdGeMatrix3d::translation(OdGeVector3d(0.0, k * Height, 0.0)) *
         OdGeMatrix3d::scaling(OdGeScale3d(1.0, -1.0, 1.0)) * OdGeMatrix3d::translation(OdGeVector3d(tx, ty, 0.0)) *
         OdGeMatrix3d::scaling(u * s);
}

void LayoutPlotInfo::Reset() {
  ResetPlotOrigin();
  ResetImageOrigin();
  ClearDimensions();
  ClearMargins();
}

} // namespace DwgImport
