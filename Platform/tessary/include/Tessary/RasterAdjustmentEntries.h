#pragma once
// The entry points that add an adjustment layer, by name and parameter record. The second list's entries also
// take the colour space the adjustment works in.

#include "Aspecta/AdjustmentParams.h"
#include "Raster/ColourSpace.h"
#include "Renderer/FillBlendMode.h"

#define CAD_RASTER_ADJUSTMENT_ENTRIES(X)                                                                    \
  X(EnqueueAddExposureAdjustmentRasterNodeWithTool, Raster::Exposure::Params)                               \
  X(EnqueueAddLUT3DAdjustmentRasterNodeWithTool, Raster::LUT3D::Params)                                     \
  X(EnqueueAddOCIOAdjustmentRasterNodeWithTool, Raster::OCIOConvert::Params)                                \
  X(EnqueueAddPosteriseAdjustmentRasterNodeWithTool, Raster::Posterise::Params)                             \
  X(EnqueueAddThresholdAdjustmentRasterNodeWithTool, Raster::Threshold::Params)                             \
  X(EnqueueAddBrightnessContrastAdjustmentRasterNodeWithTool, Raster::BrightnessContrast::Params)           \
  X(EnqueueAddHSLShiftAdjustmentRasterNodeWithTool, HSLShiftAdjustmentRasterNode::Params)                   \
  X(EnqueueAddRecolourAdjustmentRasterNodeWithTool, RecolourAdjustmentRasterNode::Params)                   \
  X(EnqueueAddVibranceAdjustmentRasterNodeWithTool, VibranceAdjustmentRasterNode::Params)                   \
  X(EnqueueAddWhiteBalanceAdjustmentRasterNodeWithTool, WhiteBalanceAdjustmentRasterNode::Params)           \
  X(EnqueueAddColourBalanceAdjustmentRasterNodeWithTool, Raster::ColourBalance::Params)                     \
  X(EnqueueAddBlackAndWhiteAdjustmentRasterNodeWithTool, Raster::BlackAndWhite::Params)                     \
  X(EnqueueAddSoftProofAdjustmentRasterNodeWithTool, Raster::SoftProof::Params)                             \
  X(EnqueueAddGradientMapAdjustmentRasterNodeWithTool, GradientMapAdjustmentRasterNode::Params)             \
  X(EnqueueAddSelectiveColourAdjustmentRasterNodeWithTool, Raster::SelectiveColour::Params)                 \
  X(EnqueueAddShadowsHighlightsAdjustmentRasterNodeWithTool, ShadowsHighlightsAdjustmentRasterNode::Params) \
  X(EnqueueAddLensFilterAdjustmentRasterNodeWithTool, Raster::LensFilter::Params)                           \
  X(EnqueueAddSplitToningAdjustmentRasterNodeWithTool, Raster::SplitToning::Params)

#define CAD_RASTER_SPACED_ADJUSTMENT_ENTRIES(X)                           \
  X(EnqueueAddLevelsAdjustmentRasterNodeWithTool, Raster::Levels::Params) \
  X(EnqueueAddCurvesAdjustmentRasterNodeWithTool, Raster::Curves::Params) \
  X(EnqueueAddChannelMixerAdjustmentRasterNodeWithTool, Raster::ChannelMixer::Params)
