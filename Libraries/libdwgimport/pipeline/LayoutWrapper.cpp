#include "pipeline/LayoutWrapper.h"

#include <cmath>

#include "DbDatabase.h"
#include "pipeline/BlockWrapper.h"

namespace DwgImport {

namespace {

constexpr double kTolerance = 1e-6;
constexpr double kMmPerInch = 25.4;
// The kit's markers of extents that were never recorded.
constexpr double kUnset = 1e20;

// Width and height of recorded extents: false when unusable.
bool PaperFrom(double w, double h, bool metric, LayoutPlotInfo& info) {
  if (!(w > kTolerance) || !(h > kTolerance)) return false;
  info.Width = w;
  info.Height = h;
  if (metric) {
    info.PlotUnit = 1;
  } else {
    info.Width *= kMmPerInch;
    info.Height *= kMmPerInch;
    info.PlotUnit = 0;
  }
  return true;
}

} // namespace

bool LayoutWrapper::IsMetric() const {
  const OdDbDatabase* db = m_layout->database();
  return !db || db->getMEASUREMENT() == 1;
}

bool LayoutWrapper::GetPlotInfo(LayoutPlotInfo& info) const {
  m_layout->getPlotPaperSize(info.Width, info.Height);
  double left, bottom, right, top;
  m_layout->getPlotPaperMargins(left, bottom, right, top);
  double ox, oy, ix, iy;
  m_layout->getPlotOrigin(ox, oy);
  m_layout->getPaperImageOrigin(ix, iy);
  info.PlotUnit = m_layout->plotPaperUnits();
  info.ImageOrigin = OdGePoint2d(ix, iy);

  switch (m_layout->plotRotation()) {
    case OdDbPlotSettings::k90degrees:
      info.LeftMargin = top;
      info.TopMargin = right;
      info.RightMargin = bottom;
      info.BottomMargin = left;
      break;
    case OdDbPlotSettings::k180degrees:
      info.LeftMargin = right;
      info.TopMargin = bottom;
      info.RightMargin = left;
      info.BottomMargin = top;
      break;
    case OdDbPlotSettings::k270degrees:
      info.LeftMargin = bottom;
      info.TopMargin = left;
      info.RightMargin = top;
      info.BottomMargin = right;
      break;
    case OdDbPlotSettings::k0degrees:
      info.LeftMargin = left;
      info.TopMargin = top;
      info.RightMargin = right;
      info.BottomMargin = bottom;
      break;
  }
  const bool turned = m_layout->plotRotation() == OdDbPlotSettings::k90degrees ||
                      m_layout->plotRotation() == OdDbPlotSettings::k270degrees;
  if (turned) {
    std::swap(info.Width, info.Height);
    std::swap(ox, oy);
  }
  info.PlotOrigin = OdGePoint2d(ox, oy);

  if (!m_layout->useStandardScale()) {
    double numerator, denominator;
    m_layout->getCustomPrintScale(numerator, denominator);
    info.PlotScale = numerator / denominator;
  } else {
    m_layout->getStdScale(info.PlotScale);
  }
  return info.IsValid();
}

bool LayoutWrapper::GetPlotInfo(LayoutPlotInfo& info, LayoutPlotInfo::FallbackMode mode) const {
  return GetPlotInfo(info) || Fallback(info, mode);
}

bool LayoutWrapper::Fallback(LayoutPlotInfo& info, LayoutPlotInfo::FallbackMode mode) const {
  switch (mode) {
    case LayoutPlotInfo::FallbackInfer:
      if (InferPlotInfoFromPEXT(info) || InferPlotInfoFromPaperspaceEntitiesExtents(info)) return info.IsValid();
      [[fallthrough]];
    case LayoutPlotInfo::FallbackDefaults:
    case LayoutPlotInfo::FallbackDefaultsToo: info.SetDefaults(IsMetric()); return info.IsValid();
  }
  return info.IsValid();
}

bool LayoutWrapper::InferPlotInfoFromPEXT(LayoutPlotInfo& info) const {
  info.Reset();
  const OdDbDatabase* db = m_layout->database();
  if (!db) return false;
  const OdGePoint3d min = db->getPEXTMIN(), max = db->getPEXTMAX();
  if (std::fabs(min.x - kUnset) <= kTolerance || std::fabs(min.y - kUnset) <= kTolerance ||
      std::fabs(max.x + kUnset) <= kTolerance || std::fabs(max.y + kUnset) <= kTolerance)
    return false;
  return PaperFrom(max.x - min.x, max.y - min.y, db->getMEASUREMENT() == 1, info);
}

bool LayoutWrapper::InferPlotInfoFromPaperspaceEntitiesExtents(LayoutPlotInfo& info) const {
  info.Reset();
  if (IsModel() || m_layout->overallVportId().isNull()) return false;
  const OdDbBlockTableRecordPtr block = BlockWrapper(m_layout->getBlockTableRecordId()).GetBlock();
  if (block.isNull()) return false;
  OdGeExtents3d extents(OdGePoint3d(kUnset, kUnset, kUnset), OdGePoint3d(-kUnset, -kUnset, -kUnset));
  if (block->getGeomExtents(extents) != eOk) return false;
  const OdGePoint3d min = extents.minPoint(), max = extents.maxPoint();
  if (!(min.x <= max.x && min.y <= max.y && min.z <= max.z)) return false;
  const double w = max.x - min.x, h = max.y - min.y;
  if (!(w > kTolerance) || !(h > kTolerance)) return false;
  // Kept in drawing units, whatever the drawing's measurement: only the proportions of the page matter here, as
  // the content is fitted to it afterwards.
  info.PlotUnit = IsMetric() ? 1 : 0;
  info.PlotScale = 1.0;
  info.Width = w;
  info.Height = h;
  return true;
}

bool LayoutWrapper::InferPlotInfoFromPLIM(LayoutPlotInfo& info) const {
  info.Reset();
  const OdDbDatabase* db = m_layout->database();
  if (!db) return false;
  const OdGePoint2d min = db->getPLIMMIN(), max = db->getPLIMMAX();
  return PaperFrom(max.x - min.x, max.y - min.y, db->getMEASUREMENT() == 1, info);
}

double LayoutWrapper::PixelsPerPlotUnit(double dpi) const {
  LayoutPlotInfo info;
  info.PlotUnit = m_layout->plotPaperUnits();
  return info.PixelsPerPlotUnit(dpi);
}

bool LayoutWrapper::IsInitialised() const {
  if (IsModel()) return true;
  OdDbObjectIdArray viewports;
  m_layout->getViewportArray(viewports);
  return !viewports.isEmpty();
}

bool LayoutWrapper::IsEmpty() const { return BlockWrapper(m_layout->getBlockTableRecordId()).IsEmpty(); }

} // namespace DwgImport
