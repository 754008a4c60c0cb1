#pragma once
// Entry points behind the raster commands. The checks answer whether the current selection of a document
// allows a mode; without a document they answer false. Their rules belong to the raster model: until it
// exists here they answer from a replaceable rule set, which a test or a future model installs.

#include <any>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Aspecta/DocumentController.h"
#include "Kernel/Counted.h"
#include "Kernel/String.h"
#include "Tessary/RasterAdjustmentEntries.h"

// The entry points that take only the current tool, and the tests of a tool, by name.
#define CAD_RASTER_TOOL_ENTRIES(X)                       \
  X(EnqueueAddRasterNodeWithTool)                        \
  X(EnqueueAddPatternRasterNodeFromSelectionWithTool)    \
  X(EnqueueAddFillRasterNodeWithTool)                    \
  X(EnqueueAddGroupNodeWithTool)                         \
  X(EnqueueAddMaskRasterNodeWithTool)                    \
  X(EnqueueAddEmptyMaskRasterNodeWithTool)               \
  X(EnqueueAddMotionBlurFilterRasterNodeWithTool)        \
  X(EnqueueAddGaussianBlurFilterRasterNodeWithTool)      \
  X(EnqueueAddMaximumBlurFilterRasterNodeWithTool)       \
  X(EnqueueAddMinimumBlurFilterRasterNodeWithTool)       \
  X(EnqueueAddBoxBlurFilterRasterNodeWithTool)           \
  X(EnqueueAddNoiseFilterRasterNodeWithTool)             \
  X(EnqueueAddLightingFilterRasterNodeWithTool)          \
  X(EnqueueAddRippleFilterRasterNodeWithTool)            \
  X(EnqueueAddDepthOfFieldFilterRasterNodeWithTool)      \
  X(EnqueueAddClarityFilterRasterNodeWithTool)           \
  X(EnqueueAddBilateralBlurFilterRasterNodeWithTool)     \
  X(EnqueueAddUnsharpMaskFilterRasterNodeWithTool)       \
  X(EnqueueAddMedianBlurFilterRasterNodeWithTool)        \
  X(EnqueueAddDustAndScratchesFilterRasterNodeWithTool)  \
  X(EnqueueAddDiffuseGlowFilterRasterNodeWithTool)       \
  X(EnqueueAddDisplacementMapFilterRasterNodeWithTool)   \
  X(EnqueueAddSphericalFilterRasterNodeWithTool)         \
  X(EnqueueAddVignetteFilterRasterNodeWithTool)          \
  X(EnqueueAddLensBlurFilterRasterNodeWithTool)          \
  X(EnqueueAddRadialBlurFilterRasterNodeWithTool)        \
  X(EnqueueAddTwirlFilterRasterNodeWithTool)             \
  X(EnqueueAddHighPassFilterRasterNodeWithTool)          \
  X(EnqueueAddDiffuseFilterRasterNodeWithTool)           \
  X(EnqueueAddPinchPunchFilterRasterNodeWithTool)        \
  X(EnqueueAddLensDistortionFilterRasterNodeWithTool)    \
  X(EnqueueAddNoiseReductionFilterRasterNodeWithTool)    \
  X(EnqueueAddDefringeFilterRasterNodeWithTool)          \
  X(EnqueueAddProceduralTextureFilterRasterNodeWithTool) \
  X(EnqueueAddShadowsHighlightsFilterRasterNodeWithTool) \
  X(EnqueueAddFieldBlurFilterRasterNodeWithTool)         \
  X(EnqueueAddPerspectiveFilterRasterNodeWithTool)       \
  X(EnqueueAddHalftoneFilterRasterNodeWithTool)          \
  X(EnqueueAddVoronoiFilterRasterNodeWithTool)           \
  X(EnqueueAddLiquifyFilterRasterNodeWithTool)           \
  X(EnqueueMergeVisibleWithTool)                         \
  X(EnqueueMergeDownWithTool)                            \
  X(EnqueueMergeSelectedWithTool)                        \
  X(EnqueueRasterSelectionFromObjectWithTool)            \
  X(EnqueueRasterSelectionFromObjectAndDeleteWithTool)   \
  X(EnqueueRasterReselectWithTool)                       \
  X(DetectEdges)                                         \
  X(DetectHorizontalEdges)                               \
  X(DetectVerticalEdges)                                 \
  X(DeinterlaceEven)                                     \
  X(DeinterlaceOdd)                                      \
  X(ApplyAutoLevels)                                     \
  X(ApplyAutoContrast)                                   \
  X(ApplyAutoColours)                                    \
  X(ApplyAutoWhiteBalance)                               \
  X(EraseWhitePaper)                                     \
  X(Invert)                                              \
  X(ChromaticAberration)                                 \
  X(RectangularToPolar)                                  \
  X(PolarToRectangular)                                  \
  X(RefineMask)                                          \
  X(ApplyAverageBlur)                                    \
  X(MonochromeDither)                                    \
  X(WebSafeDither)                                       \
  X(Solarise)                                            \
  X(RemoveWhiteMatte)                                    \
  X(RemoveBlackMatte)                                    \
  X(PreMultiply)                                         \
  X(PostDivide)                                          \
  X(EnqueueConvertToEquirectangularProjection)           \
  X(EnqueueConvertToPerspectiveProjection)               \
  X(EnqueueRemoveProjection)                             \
  X(EditLiveProjection)                                  \
  X(SaveSelectionAsSpareChannel)

#define CAD_RASTER_TOOL_CHECKS(X) \
  X(CanApplyFilter)               \
  X(CanChromaticAberration)       \
  X(CanInvert)                    \
  X(CanAddLiveProjection)         \
  X(CanEditLiveProjection)        \
  X(CanRemoveLiveProjection)      \
  X(CanRefineMask)                \
  X(CanReselect)                  \
  X(CanMergeDown)                 \
  X(CanMergeSelected)

namespace Tessary {

class RasterBaseTarget {
public:
  using Check = std::function<bool(const Kernel::Counted<DocumentController const>&)>;
  struct Checks {
    Check canLiquify;
    Check canToneMap;
    Check canDevelop;
  };

  static bool CanLiquify(const Kernel::Counted<DocumentController const>& document);
  static bool CanToneMap(const Kernel::Counted<DocumentController const>& document);
  static bool CanDevelop(const Kernel::Counted<DocumentController const>& document);

  // Replaces the rules; an empty rule answers "a document is given".
  static void SetChecks(Checks checks);

  // Entry points that act on the current tool's document. Every one accepts an empty tool (it then does
  // nothing). Until the raster model exists they record the call (entry name and tool) for the window's
  // journal and tests.
  static void ToggleFrequencyLayer(const Kernel::Counted<Tool>& tool);
#define CAD_DECLARE_ENTRY(name) static void name(const Kernel::Counted<Tool>& tool);
  CAD_RASTER_TOOL_ENTRIES(CAD_DECLARE_ENTRY)
#undef CAD_DECLARE_ENTRY
  static void SaveSelectionAsFile(const Kernel::Counted<Tool>& tool, const Kernel::StringUtf8& path);
  static void LoadSelectionFromFile(const Kernel::Counted<Tool>& tool, const Kernel::StringUtf8& path);

  // Entry points that add an adjustment layer with its starting record, opacity and blend mode.
#define CAD_DECLARE_ADJUSTMENT(name, RecordType)                                                \
  static void name(const Kernel::Counted<Tool>& tool, const RecordType& params, double opacity, \
                   Renderer::FillBlendMode::BlendMode blendMode);
  CAD_RASTER_ADJUSTMENT_ENTRIES(CAD_DECLARE_ADJUSTMENT)
#undef CAD_DECLARE_ADJUSTMENT
#define CAD_DECLARE_SPACED_ADJUSTMENT(name, RecordType)                                                    \
  static void name(const Kernel::Counted<Tool>& tool, const RecordType& params, Raster::ColourSpace space, \
                   double opacity, Renderer::FillBlendMode::BlendMode blendMode);
  CAD_RASTER_SPACED_ADJUSTMENT_ENTRIES(CAD_DECLARE_SPACED_ADJUSTMENT)
#undef CAD_DECLARE_SPACED_ADJUSTMENT
  static void EnqueueAddInvertAdjustmentRasterNodeWithTool(const Kernel::Counted<Tool>& tool, double opacity,
                                                           Renderer::FillBlendMode::BlendMode blendMode);

  // Tests of what the tool's document allows. Each answers from a replaceable rule; without one, "a tool is given".
  using ToolCheck = std::function<bool(const Kernel::Counted<Tool>&)>;
#define CAD_DECLARE_CHECK(name) static bool name(const Kernel::Counted<Tool>& tool);
  CAD_RASTER_TOOL_CHECKS(CAD_DECLARE_CHECK)
#undef CAD_DECLARE_CHECK
  // Replaces the rule of the test of that name ("CanApplyFilter", ...); an empty rule restores the default.
  static void SetToolCheck(const std::string& name, ToolCheck check);
  static void ClearToolChecks();

  struct Call {
    std::string entry;
    Kernel::Counted<Tool> tool;
    std::string argument; // the path of the selection-file entries
    // Of the adjustment entries: a copy of the record (empty for Invert), the colour space when the entry
    // takes one, the opacity and the blend mode.
    std::any record;
    std::optional<Raster::ColourSpace> space;
    double opacity = 0;
    int blendMode = 0;
  };
  // The calls since the last take, oldest first.
  static std::vector<Call> TakeCalls();

protected:
  static void Record(std::string entry, const Kernel::Counted<Tool>& tool, std::string argument = {});
  static void Record(Call call);
};

} // namespace Tessary
