/*
 * Adds adjustment layers to the document, each with fixed starting values, in answer to menu
 * actions. A table ties an action name to the function that fills in the parameters and hands
 * them, with the tool, to the matching raster entry point. The menu controller first asks whether
 * an action belongs here and then has it performed; both calls search the same table, so they
 * cannot disagree. After the layer has been requested, the adjustments panel is opened for the
 * rows that ask for it.
 */
#include "menus/RasterAdjustmentActions.h"

#include <algorithm>
#include <iterator>

#include "Aspecta/AdjustmentParams.h"
#include "MacShell/AppPanelManager.h"
#include "Raster/ICCManager.h"
#include "Tessary/RasterBaseTarget.h"

using Kernel::Counted;
using Tessary::RasterBaseTarget;

namespace {

// Every adjustment layer starts with these; their meaning is the raster library's.
constexpr double kOpacity = -1.0;
// Passed by all the functions below, as is kOpacity, so a change here affects every kind of
// adjustment. kColourSpace reaches only levels, curves and the channel mixer.
constexpr auto kBlendMode = static_cast<Renderer::FillBlendMode::BlendMode>(33);
constexpr auto kColourSpace = Raster::ColourSpace::Document;

void AddExposure(const Counted<Tool>& tool) {
  RasterBaseTarget::EnqueueAddExposureAdjustmentRasterNodeWithTool(tool, {0.0f, 2.2f}, kOpacity, kBlendMode);
}

void AddLUT3D(const Counted<Tool>& tool) {
  Raster::LUT3D::Params params;
  // A new cube is made on each call, so two layers never start out sharing one.
  params.cube = Kernel::MakeCounted<Raster::ColourCubeRGB>();
  RasterBaseTarget::EnqueueAddLUT3DAdjustmentRasterNodeWithTool(tool, params, kOpacity, kBlendMode);
}

void AddOCIO(const Counted<Tool>& tool) {
  Raster::OCIOConvert::Params params;
  // Source and destination name the same role, so the new layer starts by converting a space to
  // itself until the user picks others.
  params.source = "role_scene_linear";
  params.destination = "role_scene_linear";
  RasterBaseTarget::EnqueueAddOCIOAdjustmentRasterNodeWithTool(tool, params, kOpacity, kBlendMode);
}

void AddPosterise(const Counted<Tool>& tool) {
  RasterBaseTarget::EnqueueAddPosteriseAdjustmentRasterNodeWithTool(tool, {4}, kOpacity, kBlendMode);
}

void AddThreshold(const Counted<Tool>& tool) {
  RasterBaseTarget::EnqueueAddThresholdAdjustmentRasterNodeWithTool(tool, {{0.5f, 0.0f, 1.0f}}, kOpacity, kBlendMode);
}

void AddInvert(const Counted<Tool>& tool) {
  // Invert is the only adjustment here without parameters of its own, which fits its table row: it
  // alone opens no panel.
  RasterBaseTarget::EnqueueAddInvertAdjustmentRasterNodeWithTool(tool, kOpacity, kBlendMode);
}

void AddLevels(const Counted<Tool>& tool) {
  // Five leading values, then five groups of five: all 0, all 1, all 1, all 0, all 1.
  Raster::Levels::Params params;
  const float leading[] = {0.0f, 1.0f, 1.0f, 0.0f, 1.0f};
  std::copy(std::begin(leading), std::end(leading), params.values.begin());
  // The leading values serve a second time as the fill values. Group 0 sets indexes 5 to 9 to 0,
  // group 1 sets 10 to 14 to 1, and group 4 ends at index 29, so 30 values are written in all.
  // Changing one leading value also changes its whole group.
  for (int group = 0; group < 5; ++group) std::fill_n(params.values.begin() + 5 + 5 * group, 5, leading[group]);
  RasterBaseTarget::EnqueueAddLevelsAdjustmentRasterNodeWithTool(tool, params, kColourSpace, kOpacity, kBlendMode);
}

void AddCurves(const Counted<Tool>& tool) {
  // One default spline shared by all six channels.
  Raster::Curves::Params params;
  params.curves.fill(Geometry::Spline::GetDefaultProfile(Geometry::Spline::Identity));
  // Together with the identity spline, the limits 0 and 1 make the starting curve return its input
  // unchanged.
  params.low = 0.0f;
  params.high = 1.0f;
  RasterBaseTarget::EnqueueAddCurvesAdjustmentRasterNodeWithTool(tool, params, kColourSpace, kOpacity, kBlendMode);
}

void AddBrightnessContrast(const Counted<Tool>& tool) {
  RasterBaseTarget::EnqueueAddBrightnessContrastAdjustmentRasterNodeWithTool(tool, {1.0f, 0.0f, 0}, kOpacity,
                                                                             kBlendMode);
}

void AddHSLShift(const Counted<Tool>& tool) {
  // Six hue ranges centred on 0, 60, ..., 300 degrees, their four angles 30 degrees apart.
  HSLShiftAdjustmentRasterNode::Params params;
  params.method = 2;
  // Range 0 gets 315, 345, 15 and 45; range 1 gets 15, 45, 75 and 105, so neighbours overlap by
  // half. Range 5 starts at 615 % 360 = 255. The base of 315 stands for 45 degrees before zero:
  // with -45 the remainder would be negative in C++.
  for (int range = 0; range < 6; ++range)
    for (int angle = 0; angle < 4; ++angle)
      params.ranges[std::size_t(range)][std::size_t(angle)] = float((315 + 60 * range + 30 * angle) % 360);
  params.flag = false;
  RasterBaseTarget::EnqueueAddHSLShiftAdjustmentRasterNodeWithTool(tool, params, kOpacity, kBlendMode);
}

void AddRecolour(const Counted<Tool>& tool) {
  RasterBaseTarget::EnqueueAddRecolourAdjustmentRasterNodeWithTool(tool, {0.0f, 1.0f, 0.0f}, kOpacity, kBlendMode);
}

void AddVibrance(const Counted<Tool>& tool) {
  RasterBaseTarget::EnqueueAddVibranceAdjustmentRasterNodeWithTool(tool, {0.0f, 0.0f, 2}, kOpacity, kBlendMode);
}

void AddWhiteBalance(const Counted<Tool>& tool) {
  RasterBaseTarget::EnqueueAddWhiteBalanceAdjustmentRasterNodeWithTool(tool, {0.0f, 0.0f, 2}, kOpacity, kBlendMode);
}

void AddColourBalance(const Counted<Tool>& tool) {
  // The empty braces leave the parameters at the defaults of their type; the gradient map and
  // shadows/highlights functions do the same.
  RasterBaseTarget::EnqueueAddColourBalanceAdjustmentRasterNodeWithTool(tool, {}, kOpacity, kBlendMode);
}

void AddChannelMixer(const Counted<Tool>& tool) {
  // Five rows of six; row r passes channel r + 1 (column 0 is the constant term).
  Raster::ChannelMixer::Params params;
  // This sizes the table as well as clearing it, and must come before the loop writes by index.
  // The ones then land at 1, 8, 15, 22 and 29, the last being the table's final entry.
  params.table.assign(30, 0.0f);
  for (std::size_t row = 0; row < 5; ++row) params.table[row * 6 + row + 1] = 1.0f;
  RasterBaseTarget::EnqueueAddChannelMixerAdjustmentRasterNodeWithTool(tool, params, kColourSpace, kOpacity,
                                                                       kBlendMode);
}

void AddBlackAndWhite(const Counted<Tool>& tool) {
  Raster::BlackAndWhite::Params params;
  // All weights start equal, so no channel is favoured over another.
  params.weights.fill(1.0f);
  RasterBaseTarget::EnqueueAddBlackAndWhiteAdjustmentRasterNodeWithTool(tool, params, kOpacity, kBlendMode);
}

void AddSoftProof(const Counted<Tool>& tool) {
  const Raster::ICCManager* icc = Raster::ICCManager::GetInstance();
  Raster::SoftProof::Params params;
  // The proof side takes the default CMYK profile and the display side the default RGBA one;
  // swapping them would swap the device being simulated with the one being viewed.
  params.proofProfile = icc->GetDefaultProfileForFormat(Raster::Format::CMYKA8);
  params.proofIntent = 0;
  params.displayProfile = icc->GetDefaultProfileForFormat(Raster::Format::RGBA8);
  params.first = 1;
  params.second = 3;
  params.flag1 = 1;
  params.flag2 = 0;
  RasterBaseTarget::EnqueueAddSoftProofAdjustmentRasterNodeWithTool(tool, params, kOpacity, kBlendMode);
}

void AddGradientMap(const Counted<Tool>& tool) {
  RasterBaseTarget::EnqueueAddGradientMapAdjustmentRasterNodeWithTool(tool, {}, kOpacity, kBlendMode);
}

void AddSelectiveColour(const Counted<Tool>& tool) {
  Raster::SelectiveColour::Params params;
  params.method = 2;
  // The table has no size until this call, which gives it 36 entries, all zero.
  params.table.assign(36, 0.0f);
  params.flag = true;
  RasterBaseTarget::EnqueueAddSelectiveColourAdjustmentRasterNodeWithTool(tool, params, kOpacity, kBlendMode);
}

void AddShadowsHighlights(const Counted<Tool>& tool) {
  RasterBaseTarget::EnqueueAddShadowsHighlightsAdjustmentRasterNodeWithTool(tool, {}, kOpacity, kBlendMode);
}

void AddPhotoFilter(const Counted<Tool>& tool) {
  Raster::LensFilter::Params params;
  // An opaque orange, applied at half density.
  params.colour = Raster::PixelRGBA8{236, 138, 0, 255};
  params.density = 0.5f;
  params.preserve = true;
  RasterBaseTarget::EnqueueAddLensFilterAdjustmentRasterNodeWithTool(tool, params, kOpacity, kBlendMode);
}

void AddSplitToning(const Counted<Tool>& tool) {
  Raster::SplitToning::Params params;
  params.balance = 0.5f;
  RasterBaseTarget::EnqueueAddSplitToningAdjustmentRasterNodeWithTool(tool, params, kOpacity, kBlendMode);
}

// One menu action: its selector name, the function that adds the layer, and whether the
// adjustments panel is shown afterwards.
struct AdjustmentRow {
  const char* action;
  void (*add)(const Counted<Tool>&);
  bool opensPanel;
};

// A new adjustment needs only its function and a row here, as both public functions go through
// this table. The names have to match the menu's selectors exactly, colon included.
constexpr AdjustmentRow kAdjustments[] = {
    {"addExposureAdjustmentRasterLayer:", &AddExposure, true},
    {"addLUT3DAdjustmentRasterLayer:", &AddLUT3D, true},
    {"addOCIOAdjustmentRasterLayer:", &AddOCIO, true},
    {"addPosteriseAdjustmentRasterLayer:", &AddPosterise, true},
    {"addThresholdAdjustmentRasterLayer:", &AddThreshold, true},
    {"addInvertAdjustmentRasterLayer:", &AddInvert, false},
    {"addLevelsAdjustmentRasterLayer:", &AddLevels, true},
    {"addCurvesAdjustmentRasterLayer:", &AddCurves, true},
    {"addBrightnessContrastAdjustmentRasterLayer:", &AddBrightnessContrast, true},
    {"addHSLShiftAdjustmentRasterLayer:", &AddHSLShift, true},
    {"addRecolourAdjustmentRasterLayer:", &AddRecolour, true},
    {"addVibranceAdjustmentRasterLayer:", &AddVibrance, true},
    {"addWhiteBalanceAdjustmentRasterLayer:", &AddWhiteBalance, true},
    {"addColourBalanceAdjustmentRasterLayer:", &AddColourBalance, true},
    {"addChannelMixerAdjustmentRasterLayer:", &AddChannelMixer, true},
    {"addBlackAndWhiteAdjustmentRasterLayer:", &AddBlackAndWhite, true},
    {"addSoftProofAdjustmentRasterLayer:", &AddSoftProof, true},
    {"addGradientMapAdjustmentRasterLayer:", &AddGradientMap, true},
    {"addSelectiveColourAdjustmentRasterLayer:", &AddSelectiveColour, true},
    {"addShadowsHighlightsAdjustmentRasterLayer:", &AddShadowsHighlights, true},
    {"addPhotoFilterAdjustmentRasterLayer:", &AddPhotoFilter, true},
    {"addSplitToningAdjustmentRasterLayer:", &AddSplitToning, true},
};

// Returns null for an action that is not in the table. A pointer it does return stays valid for
// the whole run, because the table is static.
const AdjustmentRow* FindAdjustment(MacShell::Selector action) {
  for (const AdjustmentRow& row : kAdjustments)
    if (MacShell::Selector::Named(row.action) == action) return &row;
  return nullptr;
}

} // namespace

bool IsRasterAdjustmentAction(MacShell::Selector action) { return FindAdjustment(action) != nullptr; }

// Takes the tool by value so that it owns a reference it can release before the panel opens. An
// unknown action does nothing.
void PerformRasterAdjustment(MacShell::Selector action, Counted<Tool> tool) {
  const AdjustmentRow* row = FindAdjustment(action);
  if (!row) return;
  row->add(tool);
  // The panel opens after the tool and the record are let go; an entry that throws leaves it as it was.
  tool.Reset();
  if (!row->opensPanel) return;
  // Without a panel manager the layer has still been requested; only the panel stays closed.
  if (MacShell::AppPanelManager* panels = MacShell::AppPanelManager::standardPanelManager())
    panels->showAdjustmentsPanel();
}
