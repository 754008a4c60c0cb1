/*
 * Holds page setup and sheet data as plain stored values: setters keep what they are given without
 * checking or converting it, and getters hand it back. A layout is itself a plot settings object,
 * so code that needs paper size, rotation or scale reads them directly from the layout. What the
 * layout adds ties the sheet to its block and viewports through object ids, which must be opened
 * before use. Values that depend on each other are not kept in step, so whoever fills an object
 * sets each of them.
 */
#pragma once
// Plot settings and layouts. Paper sizes and margins are in millimetres; margins are given in the order left,
// bottom, right, top. The custom print scale is paper units per drawing unit (numerator / denominator).

#include "DbObject.h"
#include "Ge/GeExtents3d.h"

// Changing one setting leaves the rest alone: a new rotation does not swap paper width and height,
// and new paper units do not rescale sizes or margins already stored.
class OdDbPlotSettings : public OdDbObject {
  ODRX_DECLARE_MEMBERS(OdDbPlotSettings);

public:
  enum PlotPaperUnits { kInches = 0, kMillimeters = 1, kPixels = 2 };
  enum PlotRotation { k0degrees = 0, k90degrees = 1, k180degrees = 2, k270degrees = 3 };
  enum PlotType { kDisplay = 0, kExtents = 1, kLimits = 2, kView = 3, kWindow = 4, kLayout = 5 };

  // Kept in a field of its own and not derived from the plot layout flags, so setting one leaves
  // the other unchanged.
  bool modelType() const { return m_modelType; }
  void setModelType(bool m) { m_modelType = m; }
  const OdString& getPlotSettingsName() const { return m_name; }
  void setPlotSettingsName(const OdString& n) { m_name = n; }
  const OdString& getPlotCfgName() const { return m_device; }
  void setPlotCfgName(const OdString& n) { m_device = n; }
  const OdString& getCanonicalMediaName() const { return m_media; }
  void setCanonicalMediaName(const OdString& n) { m_media = n; }
  void getPlotPaperSize(double& width, double& height) const {
    width = m_paperW;
    height = m_paperH;
  }
  void setPlotPaperSize(double width, double height) {
    m_paperW = width;
    m_paperH = height;
  }
  void getPlotPaperMargins(double& left, double& bottom, double& right, double& top) const {
    left = m_margins[0];
    bottom = m_margins[1];
    right = m_margins[2];
    top = m_margins[3];
  }
  void setPlotPaperMargins(double left, double bottom, double right, double top) {
    m_margins[0] = left;
    m_margins[1] = bottom;
    m_margins[2] = right;
    m_margins[3] = top;
  }
  void getPlotOrigin(double& x, double& y) const {
    x = m_origin.x;
    y = m_origin.y;
  }
  void setPlotOrigin(double x, double y) { m_origin.set(x, y); }
  void getPlotWindowArea(double& xmin, double& ymin, double& xmax, double& ymax) const {
    xmin = m_window[0];
    ymin = m_window[1];
    xmax = m_window[2];
    ymax = m_window[3];
  }
  // The corners are stored in the order given and are not sorted, so pass the smaller coordinates
  // first.
  void setPlotWindowArea(double xmin, double ymin, double xmax, double ymax) {
    m_window[0] = xmin;
    m_window[1] = ymin;
    m_window[2] = xmax;
    m_window[3] = ymax;
  }
  PlotPaperUnits plotPaperUnits() const { return m_units; }
  void setPlotPaperUnits(PlotPaperUnits u) { m_units = u; }
  PlotRotation plotRotation() const { return m_rotation; }
  void setPlotRotation(PlotRotation r) { m_rotation = r; }
  PlotType plotType() const { return m_plotType; }
  void setPlotType(PlotType t) { m_plotType = t; }
  void getPaperImageOrigin(double& x, double& y) const {
    x = m_imageOrigin.x;
    y = m_imageOrigin.y;
  }
  void setPaperImageOrigin(double x, double y) { m_imageOrigin.set(x, y); }
  // This only records a choice. The custom ratio and the standard scale are both kept whatever it
  // says, so a reader must test it before deciding which of them to use.
  bool useStandardScale() const { return m_useStdScale; }
  void setUseStandardScale(bool v) { m_useStdScale = v; }
  // A numerator of 1 and a denominator of 50 mean 0.02 paper units per drawing unit. A zero
  // denominator is stored like any other value, so test it before dividing.
  void getCustomPrintScale(double& numerator, double& denominator) const {
    numerator = m_scaleNum;
    denominator = m_scaleDen;
  }
  void setCustomPrintScale(double numerator, double denominator) {
    m_scaleNum = numerator;
    m_scaleDen = denominator;
  }
  void getStdScale(double& scale) const { scale = m_stdScale; }
  void setStdScale(double s) { m_stdScale = s; }
  int stdScaleType() const { return m_stdScaleType; }
  void setStdScaleType(int t) { m_stdScaleType = t; }
  // Plot layout flags as stored (group code 70).
  int plotLayoutFlags() const { return m_flags; }
  // Replaces the whole word, including bits that have no accessor here; to change one bit, start
  // from plotLayoutFlags().
  void setPlotLayoutFlags(int f) { m_flags = f; }
  // Bits are tested separately: with flags 136 (128 + 8) both this and printLineweights() are
  // true, with 128 only the latter.
  bool plotHidden() const { return (m_flags & 8) != 0; }
  bool printLineweights() const { return (m_flags & 128) != 0; }

private:
  OdString m_name, m_device, m_media;
  double m_paperW = 0.0, m_paperH = 0.0;
  double m_margins[4] = {0, 0, 0, 0};
  OdGePoint2d m_origin, m_imageOrigin;
  double m_window[4] = {0, 0, 0, 0};
  PlotPaperUnits m_units = kMillimeters;
  PlotRotation m_rotation = k0degrees;
  PlotType m_plotType = kLayout;
  bool m_useStdScale = false;
  double m_scaleNum = 1.0, m_scaleDen = 1.0, m_stdScale = 1.0;
  int m_stdScaleType = 0;
  int m_flags = 0;
  bool m_modelType = false;
};
using OdDbPlotSettingsPtr = OdSmartPtr<OdDbPlotSettings>;

class OdDbLayout : public OdDbPlotSettings {
  ODRX_DECLARE_MEMBERS(OdDbLayout);

public:
  // Separate from the plot settings name in the base class, which has its own private field;
  // renaming one does not rename the other.
  const OdString& getLayoutName() const { return m_name; }
  void setLayoutName(const OdString& n) { m_name = n; }
  int getTabOrder() const { return m_tabOrder; }
  void setTabOrder(int t) { m_tabOrder = t; }
  OdDbObjectId getBlockTableRecordId() const { return m_block; }
  // Sets this side of the link only. The block record keeps its own layout id, which has to be set
  // there as well.
  void setBlockTableRecordId(const OdDbObjectId& id) { m_block = id; }
  // The paper-space viewport that shows the sheet itself (the first viewport of the layout); null when none.
  OdDbObjectId overallVportId() const;
  // The layout's viewports, overall one first; empty for a layout that was never activated.
  void getViewportArray(OdDbObjectIdArray& ids) const;
  // Replaces the whole list. Order matters, because the first entry is taken as the overall
  // viewport; the active viewport id is not touched.
  void setViewportArray(const OdDbObjectIdArray& ids) { m_viewports = ids; }
  OdDbObjectId activeViewportId() const { return m_activeViewport; }
  void setActiveViewportId(const OdDbObjectId& id) { m_activeViewport = id; }
  bool getPSLTSCALE() const { return (m_layoutFlags & 1) != 0; }
  // Changes bit 1 alone and keeps the others: flags 6 become 7 when switched on, and 7 become 6
  // when switched off.
  void setPSLTSCALE(bool v) { m_layoutFlags = v ? (m_layoutFlags | 1) : (m_layoutFlags & ~1); }
  int layoutFlags() const { return m_layoutFlags; }
  void setLayoutFlags(int f) { m_layoutFlags = f; }
  OdGePoint2d getLIMMIN() const { return m_limMin; }
  OdGePoint2d getLIMMAX() const { return m_limMax; }
  void setLimits(const OdGePoint2d& mn, const OdGePoint2d& mx) {
    m_limMin = mn;
    m_limMax = mx;
  }
  OdGePoint3d getEXTMIN() const { return m_extMin; }
  OdGePoint3d getEXTMAX() const { return m_extMax; }
  // Overwrites the stored box and does not merge with it.
  void setExtents(const OdGePoint3d& mn, const OdGePoint3d& mx) {
    m_extMin = mn;
    m_extMax = mx;
  }
  OdGePoint3d getINSBASE() const { return m_insBase; }
  void setINSBASE(const OdGePoint3d& p) { m_insBase = p; }

private:
  OdString m_name;
  int m_tabOrder = 0;
  // Starts with bit 1 set, so getPSLTSCALE() is true until the flags are changed.
  int m_layoutFlags = 1;
  OdDbObjectId m_block, m_activeViewport;
  OdDbObjectIdArray m_viewports;
  OdGePoint2d m_limMin, m_limMax{420.0, 297.0};
  // The minimum starts above the maximum, which marks the box as empty. Growing it by a first
  // point at x = 5 gives min(1e20, 5) = 5 and max(-1e20, 5) = 5, exactly that point. Check that
  // the minimum does not exceed the maximum before using the box.
  OdGePoint3d m_extMin{1e20, 1e20, 1e20}, m_extMax{-1e20, -1e20, -1e20}, m_insBase;
};
using OdDbLayoutPtr = OdSmartPtr<OdDbLayout>;
