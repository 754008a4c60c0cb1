/*
 * Maps a menu action to the function that serves it, by way of two constant tables. One pairs an
 * action with a static RasterBaseTarget function that takes a tool; the other pairs it with a test
 * that recognises one class of tool. FindRow searches either table, and the two public lookups
 * reduce the row found to its function pointer, or to null when the action has no row. The lookups
 * run nothing themselves: the pointer is for the caller to use. No action stands in both tables,
 * so the lookups can be asked in either order.
 */
#include "menus/RasterMenuRows.h"

#include <iterator>

#include "Aspecta/RasterTools.h"
#include "Tessary/RasterBaseTarget.h"

using Kernel::Counted;
using MacShell::Selector;
using RasterMenuSupport::IsA;
using RasterMenuSupport::ToolTest;
using Tessary::RasterBaseTarget;

namespace {

// ---- Actions that pass the current view's tool to one entry point.

struct ForwardRow {
  // The full selector name, closing colon included. It is a lookup key and not a label, so it has
  // to match the menu item's action exactly.
  const char* action;
  // Not null in any row of the table, which is what lets FindForward use null to mean that there
  // is no row.
  RasterMenuRows::Entry entry;
};

// The second argument is placed after RasterBaseTarget::, so a row gives only the function's name.
// The address must convert to Entry: a static member function that takes a const Counted<Tool>&
// and returns void fits, and any other signature stops the build. FORWARD("mergeDown:",
// EnqueueMergeDownWithTool) becomes { "mergeDown:", &RasterBaseTarget::EnqueueMergeDownWithTool }.
#define FORWARD(action, entry) \
  { action, &RasterBaseTarget::entry }
// An action and its entry do not always share their wording: "addDenoiseFilterRasterLayer:" leads
// to EnqueueAddNoiseReductionFilterRasterNodeWithTool and "paperErase:" to EraseWhitePaper. Look
// the pair up here instead of deriving one name from the other.
constexpr ForwardRow kForwardRows[] = {
    // New layers.
    FORWARD("addRasterLayer:", EnqueueAddRasterNodeWithTool),
    FORWARD("addPatternRasterLayerFromSelection:", EnqueueAddPatternRasterNodeFromSelectionWithTool),
    FORWARD("addFillRasterLayer:", EnqueueAddFillRasterNodeWithTool),
    FORWARD("addGroupLayer:", EnqueueAddGroupNodeWithTool),
    FORWARD("addMaskRasterLayer:", EnqueueAddMaskRasterNodeWithTool),
    FORWARD("addEmptyMaskRasterLayer:", EnqueueAddEmptyMaskRasterNodeWithTool),
    FORWARD("addMotionBlurFilterRasterLayer:", EnqueueAddMotionBlurFilterRasterNodeWithTool),
    FORWARD("addGaussianBlurFilterRasterLayer:", EnqueueAddGaussianBlurFilterRasterNodeWithTool),
    FORWARD("addMaximumBlurFilterRasterLayer:", EnqueueAddMaximumBlurFilterRasterNodeWithTool),
    FORWARD("addMinimumBlurFilterRasterLayer:", EnqueueAddMinimumBlurFilterRasterNodeWithTool),
    FORWARD("addBoxBlurFilterRasterLayer:", EnqueueAddBoxBlurFilterRasterNodeWithTool),
    FORWARD("addNoiseFilterRasterLayer:", EnqueueAddNoiseFilterRasterNodeWithTool),
    FORWARD("addLightingFilterRasterLayer:", EnqueueAddLightingFilterRasterNodeWithTool),
    FORWARD("addRippleFilterRasterLayer:", EnqueueAddRippleFilterRasterNodeWithTool),
    FORWARD("addDepthOfFieldFilterRasterLayer:", EnqueueAddDepthOfFieldFilterRasterNodeWithTool),
    FORWARD("addClarityFilterRasterLayer:", EnqueueAddClarityFilterRasterNodeWithTool),
    FORWARD("addBilateralBlurFilterRasterLayer:", EnqueueAddBilateralBlurFilterRasterNodeWithTool),
    FORWARD("addUnsharpMaskFilterRasterLayer:", EnqueueAddUnsharpMaskFilterRasterNodeWithTool),
    FORWARD("addMedianBlurFilterRasterLayer:", EnqueueAddMedianBlurFilterRasterNodeWithTool),
    FORWARD("addDustAndScratchesFilterRasterLayer:", EnqueueAddDustAndScratchesFilterRasterNodeWithTool),
    FORWARD("addDiffuseGlowFilterRasterLayer:", EnqueueAddDiffuseGlowFilterRasterNodeWithTool),
    FORWARD("addDisplacementMapFilterRasterLayer:", EnqueueAddDisplacementMapFilterRasterNodeWithTool),
    FORWARD("addSphericalFilterRasterLayer:", EnqueueAddSphericalFilterRasterNodeWithTool),
    FORWARD("addVignetteFilterRasterLayer:", EnqueueAddVignetteFilterRasterNodeWithTool),
    FORWARD("addLensBlurFilterRasterLayer:", EnqueueAddLensBlurFilterRasterNodeWithTool),
    FORWARD("addRadialBlurFilterRasterLayer:", EnqueueAddRadialBlurFilterRasterNodeWithTool),
    FORWARD("addTwirlFilterRasterLayer:", EnqueueAddTwirlFilterRasterNodeWithTool),
    FORWARD("addHighPassFilterRasterLayer:", EnqueueAddHighPassFilterRasterNodeWithTool),
    FORWARD("addDiffuseFilterRasterLayer:", EnqueueAddDiffuseFilterRasterNodeWithTool),
    FORWARD("addPinchPunchFilterRasterLayer:", EnqueueAddPinchPunchFilterRasterNodeWithTool),
    FORWARD("addLensDistortionFilterRasterLayer:", EnqueueAddLensDistortionFilterRasterNodeWithTool),
    FORWARD("addDenoiseFilterRasterLayer:", EnqueueAddNoiseReductionFilterRasterNodeWithTool),
    FORWARD("addDefringeFilterRasterLayer:", EnqueueAddDefringeFilterRasterNodeWithTool),
    FORWARD("addProceduralTextureFilterRasterLayer:", EnqueueAddProceduralTextureFilterRasterNodeWithTool),
    FORWARD("addShadowsHighlightsFilterRasterLayer:", EnqueueAddShadowsHighlightsFilterRasterNodeWithTool),
    FORWARD("addFieldBlurFilterRasterLayer:", EnqueueAddFieldBlurFilterRasterNodeWithTool),
    FORWARD("addPerspectiveFilterRasterLayer:", EnqueueAddPerspectiveFilterRasterNodeWithTool),
    FORWARD("addHalftoneFilterRasterLayer:", EnqueueAddHalftoneFilterRasterNodeWithTool),
    FORWARD("addVoronoiFilterRasterLayer:", EnqueueAddVoronoiFilterRasterNodeWithTool),
    // Filters and pixel operations.
    FORWARD("mergeVisible:", EnqueueMergeVisibleWithTool),
    FORWARD("mergeDown:", EnqueueMergeDownWithTool),
    FORWARD("mergeSelected:", EnqueueMergeSelectedWithTool),
    FORWARD("rasterSelectionFromObject:", EnqueueRasterSelectionFromObjectWithTool),
    FORWARD("rasterSelectionFromObjectAndDelete:", EnqueueRasterSelectionFromObjectAndDeleteWithTool),
    FORWARD("reselect:", EnqueueRasterReselectWithTool),
    FORWARD("edgeDetect:", DetectEdges),
    FORWARD("horizontalEdgeDetect:", DetectHorizontalEdges),
    FORWARD("verticalEdgeDetect:", DetectVerticalEdges),
    FORWARD("deinterlaceEven:", DeinterlaceEven),
    FORWARD("deinterlaceOdd:", DeinterlaceOdd),
    FORWARD("autoLevels:", ApplyAutoLevels),
    FORWARD("autoContrast:", ApplyAutoContrast),
    FORWARD("autoColours:", ApplyAutoColours),
    FORWARD("autoWhiteBalance:", ApplyAutoWhiteBalance),
    FORWARD("paperErase:", EraseWhitePaper),
    FORWARD("invert:", Invert),
    FORWARD("chromaticAberration:", ChromaticAberration),
    FORWARD("rectangularToPolar:", RectangularToPolar),
    FORWARD("polarToRectangular:", PolarToRectangular),
    FORWARD("refineMask:", RefineMask),
    FORWARD("average:", ApplyAverageBlur),
    FORWARD("monoDither:", MonochromeDither),
    FORWARD("websafeDither:", WebSafeDither),
    FORWARD("solarise:", Solarise),
    FORWARD("removeWhiteMatte:", RemoveWhiteMatte),
    FORWARD("removeBlackMatte:", RemoveBlackMatte),
    FORWARD("premultiply:", PreMultiply),
    FORWARD("postdivide:", PostDivide),
    FORWARD("convertTo360:", EnqueueConvertToEquirectangularProjection),
    FORWARD("convertToPerspective:", EnqueueConvertToPerspectiveProjection),
    FORWARD("convertFrom360:", EnqueueRemoveProjection),
    // Selections.
    FORWARD("saveSelectionAsSpare:", SaveSelectionAsSpareChannel),
};
#undef FORWARD

// ---- Actions that make the document's tool of one class current.

struct ToolRow {
  const char* action;
  // A test and not a tool, because the table is constant and knows no document. The tool itself
  // has to be picked from a document's list, as RasterMenuSupport::FindTool does with a test of
  // this type.
  ToolTest wanted;
};

// IsA also accepts classes derived from the one named, and FindTool stops at the first tool that
// passes, so a row should name the most specific class that will do. The keys are shared with the
// enabling rules in RasterMenuRules.cpp: "perlianNoise:" is spelled the same way there, and a
// change in one place only would separate the action from its rule.
constexpr ToolRow kToolRows[] = {
    {"gaussianBlur:", &IsA<GaussianTool>},
    {"lensBlur:", &IsA<RasterTools::LensBlurTool>},
    {"cameraShakeBlur:", &IsA<CameraShakeBlurTool>},
    {"vignette:", &IsA<VignetteTool>},
    {"removeVignette:", &IsA<RemoveVignetteTool>},
    {"diffuseGlow:", &IsA<RasterTools::DiffuseGlowTool>},
    {"highPass:", &IsA<HighPassTool>},
    {"frequencySeparation:", &IsA<FrequencySeparationTool>},
    {"motionBlur:", &IsA<RasterTools::MotionBlurTool>},
    {"emboss:", &IsA<EmbossTool>},
    {"radialBlur:", &IsA<RadialBlurTool>},
    {"zoomBlur:", &IsA<ZoomBlurTool>},
    {"medianBlur:", &IsA<MedianTool>},
    {"dustAndScratch:", &IsA<DustAndScratchesTool>},
    {"shear:", &IsA<ShearTool>},
    {"bilateralBlur:", &IsA<BilateralTool>},
    {"twirl:", &IsA<TwirlTool>},
    {"perlianNoise:", &IsA<PerlinNoiseTool>},
    {"perspective:", &IsA<PerspectiveTool>},
    {"deform:", &IsA<RasterTools::DeformTool>},
    {"pinchPunch:", &IsA<PinchPunchTool>},
    {"sphere:", &IsA<RasterTools::SphereTool>},
    {"ripple:", &IsA<RippleTool>},
    {"lensDistortion:", &IsA<LensDistortionTool>},
    {"lensCorrection:", &IsA<LensCorrectionTool>},
    {"equations:", &IsA<RasterTools::EquationTransformTool>},
    {"proceduralTexture:", &IsA<ProceduralTextureTool>},
    {"box:", &IsA<BoxTool>},
    {"halftone:", &IsA<HalftoneTool>},
    {"maximum:", &IsA<MaximumTool>},
    {"minimum:", &IsA<MinimumTool>},
    {"hazeRemoval:", &IsA<HazeRemovalTool>},
    {"denoise:", &IsA<NoiseReductionTool>},
    {"fftDenoise:", &IsA<FFTDenoiseTool>},
    {"addNoise:", &IsA<RasterTools::NoiseTool>},
    {"diffuse:", &IsA<RasterTools::DiffuseTool>},
    {"pixelate:", &IsA<PixelateTool>},
    {"unsharpMask:", &IsA<UnsharpMaskTool>},
    {"clarity:", &IsA<NewClarityTool>},
    {"selectSampledColour:", &IsA<SelectSampledColourTool>},
    {"growShrinkSelection:", &IsA<RasterTools::GrowShrinkSelectionTool>},
    {"outlineSelection:", &IsA<RasterTools::OutlineSelectionTool>},
    {"featherSelection:", &IsA<FeatherSelectionTool>},
    {"smoothSelection:", &IsA<SmoothSelectionTool>},
    {"depthOfField:", &IsA<RasterTools::DepthOfFieldTool>},
    {"fieldBlur:", &IsA<RasterTools::FieldBlurTool>},
    {"zMapBlur:", &IsA<RasterTools::ZMapBlurTool>},
    {"defringe:", &IsA<DefringeTool>},
    {"displacementMap:", &IsA<DisplacementMapTool>},
    {"mirror:", &IsA<MirrorTool>},
    {"applyImage:", &IsA<RasterTools::ApplyImageTool>},
    {"matte:", &IsA<MatteTool>},
    {"fill:", &IsA<RasterFillTool>},
    {"customBlur:", &IsA<CustomBlurTool>},
    {"fade:", &IsA<RasterFadeRewindTool>},
    {"lighting:", &IsA<RasterTools::LightingTool>},
    {"affine:", &IsA<RasterTools::AffineTool>},
    {"shadowsHighlights:", &IsA<NewShadowsHighlightsTool>},
    {"voronoi:", &IsA<VoronoiTool>},
    {"removeAstroBackground:", &IsA<RasterTools::AstroRemoveBackgroundTool>},
};

// One search serves both tables, since all it needs of Row is a member called action. The first
// match wins, so a second row for the same action would never be reached. The result points into
// the table itself and is not the caller's to free.
template <typename Row>
const Row* FindRow(const Row* begin, const Row* end, Selector action) {
  // Each row's text is made into a Selector before the comparison, so selector is compared with
  // selector. The cost grows with the table's length, as there is no index.
  for (const Row* row = begin; row != end; ++row)
    if (Selector::Named(row->action) == action) return row;
  // Reached when no row matches, and also at once for an empty range.
  return nullptr;
}

} // namespace

namespace RasterMenuRows {

// For example, "mergeDown:" gives the address of EnqueueMergeDownWithTool, while "gaussianBlur:"
// gives null because it stands in the tool table.
Entry FindForward(Selector action) {
  const ForwardRow* row = FindRow(std::begin(kForwardRows), std::end(kForwardRows), action);
  // The row is null for an unlisted action, so it has to be tested before its entry is read.
  return row ? row->entry : nullptr;
}

// For example, "gaussianBlur:" gives &IsA<GaussianTool>, while "invert:" gives null because it is
// a forwarding action. The caller has to check for null before calling the test.
ToolTest FindToolSwitch(Selector action) {
  const ToolRow* row = FindRow(std::begin(kToolRows), std::end(kToolRows), action);
  return row ? row->wanted : nullptr;
}

} // namespace RasterMenuRows
