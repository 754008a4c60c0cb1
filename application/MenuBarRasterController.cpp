#include "MenuBarRasterController.h"

#include <array>
#include <chrono>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>

#include "Aspecta/AspectaController.h"
#include "Aspecta/RasterDocument.h"
#include "Aspecta/RasterTools.h"
#include "EnablingRules.h"
#include "Localise.h"
#include "MacShell/AlertPanel.h"
#include "MacShell/AppController.h"
#include "MacShell/Application.h"
#include "MacShell/Format.h"
#include "MacShell/Menu.h"
#include "MacShell/DateFormatter.h"
#include "MacShell/ModalWindow.h"
#include "MacShell/NewPatternWindowController.h"
#include "MacShell/OpenPanel.h"
#include "MacShell/RunInputSheetHelper.h"
#include "RasterAdjustmentActions.h"
#include "Tessary/Aspecta.h"
#include "Tessary/RasterBaseTarget.h"

using Kernel::Counted;
using MacShell::MenuItem;
using MacShell::Object;
using MacShell::Selector;
using Tessary::RasterBaseTarget;

namespace {

constexpr const char* kSelectionFileType = "tsselection";
constexpr ToolID kTransformFocalPointTool = 5;

// Raster::Format numbers the rules test.
constexpr int kFormatRGBA8 = 0;
constexpr int kFormatRGBA16 = 1;
constexpr int kFormatIA8 = 2;
constexpr int kFormatIA16 = 3;
constexpr int kFormatCMYKA8 = 4;
constexpr int kFormatRGBAF = 9;

MacShell::DocumentView* CurrentView() {
  MacShell::AppController* controller = MacShell::AppController::controller();
  return controller ? controller->getCurrentView() : nullptr;
}

Counted<Tool> CurrentTool() {
  MacShell::DocumentView* view = CurrentView();
  return view ? view->currentTool() : Counted<Tool>();
}

Counted<DocumentController const> CurrentDocumentController() {
  MacShell::DocumentView* view = CurrentView();
  return view ? Counted<DocumentController const>(view->unsafeDocumentController())
              : Counted<DocumentController const>();
}

// Queues a command for the current view's document (an empty reference without a view); never waited for.
void QueueDocumentCommand(Counted<DocumentCommand> command) {
  AspectaController::GetInstance().EnqueueCommand(std::move(command), CurrentDocumentController(), false);
}

// ---- Actions that pass the current view's tool to one entry point.

using Entry = void (*)(const Counted<Tool>&);
struct ForwardRow {
  const char* action;
  Entry entry;
};

#define FORWARD(action, entry) \
  { action, &RasterBaseTarget::entry }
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

using ToolTest = bool (*)(const Counted<Tool>&);
template <typename T>
bool IsA(const Counted<Tool>& tool) {
  return static_cast<bool>(Kernel::fast_dynamic_cast<T>(tool));
}

struct ToolRow {
  const char* action;
  ToolTest wanted;
};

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

// The first tool of the document's list that passes the test; later ones are not looked at.
Counted<Tool> FindTool(const DocumentController& document, ToolTest wanted) {
  for (const Counted<Tool>& tool : document.GetTools())
    if (tool && wanted(tool)) return tool;
  return {};
}

void SwitchTool(ToolTest wanted) {
  MacShell::DocumentView* view = CurrentView();
  if (!view) return;
  const DocumentController* document = view->unsafeDocumentController();
  view->setCurrentTool(document ? FindTool(*document, wanted) : Counted<Tool>());
}

template <typename Row>
const Row* FindRow(const Row* begin, const Row* end, Selector action) {
  for (const Row* row = begin; row != end; ++row)
    if (Selector::Named(row->action) == action) return row;
  return nullptr;
}

const ForwardRow* FindForward(Selector action) {
  return FindRow(std::begin(kForwardRows), std::end(kForwardRows), action);
}
const ToolRow* FindToolSwitch(Selector action) { return FindRow(std::begin(kToolRows), std::end(kToolRows), action); }

const MacShell::ActionTable<MenuBarRasterController>& Actions() {
  using C = MenuBarRasterController;
  static const MacShell::ActionTable<C> table{
      {"addPatternRasterLayer:", &C::addPatternRasterLayer},
      {"addLiquifyFilterRasterLayer:", &C::addLiquifyFilterRasterLayer},
      {"editLiveProjection:", &C::editLiveProjection},
      {"refineSelection:", &C::refineSelection},
      {"fillPrimary:", &C::fillPrimary},
      {"fillSecondary:", &C::fillSecondary},
      {"flatten:", &C::flatten},
      {"addScope:", &C::addScope},
      {"repeat:", &C::repeat},
      {"showAllText:", &C::showAllText},
      {"hideAllText:", &C::hideAllText},
      {"setTransformFocalPoint:", &C::setTransformFocalPoint},
      {"saveWithHistory:", &C::saveWithHistory},
      {"saveSelection:", &C::saveSelection},
      {"loadSelection:", &C::loadSelection},
      {"addDocumentSnapshot:", &C::addDocumentSnapshot},
      {"exportCube:", &C::exportCube},
  };
  return table;
}

// ---- Enabling rules.

enum class Answer { Yes, No, Base };
Answer From(bool yes) { return yes ? Answer::Yes : Answer::No; }

// What the rules read: the current view (never null here), its document controller (null when the view's
// document has none) and its tool.
struct Context {
  MacShell::DocumentView& view;
  const DocumentController* document;
  Counted<Tool> tool;

  int Format() const { return document ? document->GetFormat() : -1; }
  Counted<Selection> Selected() const { return document ? document->GetSelection() : Counted<Selection>(); }
};

// The first item of the document's selection that is of class T, seen as I.
template <typename T, typename I = T>
Counted<I> FirstSelected(const Context& c) {
  Counted<Selection> selection = c.Selected();
  if (!selection) return {};
  for (const SelectionItem& item : selection->GetItems())
    if (auto found = Kernel::fast_dynamic_cast<T>(item.GetSelectable())) return Counted<I>(found);
  return {};
}

Answer CanEnqueue(const Context& c, MenuBarRasterController&, MenuItem&) { return From(c.view.canEnqueueCommands()); }

Answer SelectionRefinement(const Context& c, MenuBarRasterController&, MenuItem&) {
  if (!c.view.canEnqueueCommands() || !c.document) return Answer::No;
  Counted<SelectionRasterNode> pixels = c.document->GetRasterSelection();
  return From(pixels && !pixels->IsSelectNone());
}

template <bool (*Check)(const Counted<Tool>&)>
Answer ToolCheck(const Context& c, MenuBarRasterController&, MenuItem&) {
  return From(Check(c.tool));
}

Answer SampledColour(const Context& c, MenuBarRasterController&, MenuItem&) {
  return From(static_cast<bool>(FirstSelected<RasterNode>(c)));
}

Answer SaveWithHistory(const Context& c, MenuBarRasterController&, MenuItem& item) {
  item.setState(c.document && c.document->GetSaveHistory() ? MacShell::NSOnState : MacShell::NSOffState);
  return Answer::Yes;
}

Answer FloatFormatRefused(const Context& c, MenuBarRasterController&, MenuItem&) {
  return c.Format() == kFormatRGBAF ? Answer::No : Answer::Base;
}

Answer Filter(const Context& c, MenuBarRasterController&, MenuItem& item) {
  const std::string_view action = item.action().Name();
  const int format = c.Format();
  if ((action == "medianBlur:" || action == "dustAndScratch:" || action == "bilateralBlur:") && format == kFormatRGBAF)
    return Answer::No;
  if (action == "frequencySeparation:") {
    Counted<Selection> selection = c.Selected();
    if (selection && selection->ContainsOrphanedNodes()) return Answer::No;
  }
  if (action == "chromaticAberration:") return From(RasterBaseTarget::CanChromaticAberration(c.tool));
  if (action == "invert:") return From(RasterBaseTarget::CanInvert(c.tool));
  if (action == "defringe:" && (format == kFormatIA8 || format == kFormatIA16 || format == kFormatCMYKA8))
    return Answer::No;
  if (action == "removeVignette:" && format == kFormatCMYKA8) return Answer::No;
  if (action == "removeAstroBackground:" && format != kFormatRGBA8 && format != kFormatRGBA16 && format != kFormatRGBAF)
    return Answer::No;
  return From(RasterBaseTarget::CanApplyFilter(c.tool));
}

Answer FftDenoise(const Context& c, MenuBarRasterController& self, MenuItem& item) {
  if (c.view.isRecordingMacro()) return Answer::No;
  return Filter(c, self, item);
}

Answer Fade(const Context& c, MenuBarRasterController&, MenuItem& item) {
  Counted<DocumentHistory> history = c.document ? c.document->GetDocumentHistory() : Counted<DocumentHistory>();
  Counted<MutableRasterInterface> raster = FirstSelected<RasterNode, MutableRasterInterface>(c);
  if (!history || !history->CanFadeRewind(raster)) {
    item.setTitle(Localise("Fade\u2026", "Raster menu"));
    return Answer::No;
  }
  item.setTitle(MacShell::FormatWithObjects(Localise("Fade %@\u2026", "Raster menu"),
                                            {history->GetMutableRasterBackingDescription(raster).Bytes()}));
  return Answer::Yes;
}

Answer Repeat(const Context& c, MenuBarRasterController& self, MenuItem& item) {
  Counted<DocumentCommand> last = c.document ? c.document->GetLastRepeatableCommand() : Counted<DocumentCommand>();
  MenuItem* separator = self.secretSeparator();
  if (!last) {
    if (separator) separator->setHidden(true);
    item.setHidden(true);
    return Answer::No;
  }
  item.setTitle(
      MacShell::FormatWithObjects(Localise("Repeat %@", "Raster menu"), {last->GetDescription().ToString().Bytes()}));
  if (separator) separator->setHidden(false);
  item.setHidden(false);
  return From(static_cast<bool>(FirstSelected<MutableRasterInterface>(c)));
}

Answer Flatten(const Context& c, MenuBarRasterController&, MenuItem&) {
  // Without a spread there is nothing to flatten.
  Counted<SpreadNode> spread = c.document ? c.document->GetCurrentSpread() : Counted<SpreadNode>();
  return From(spread && spread->GetChildCount(DocumentController::kFlattenBlockingList) == 0);
}

using Decide = Answer (*)(const Context&, MenuBarRasterController&, MenuItem&);
struct Rule {
  std::initializer_list<const char*> actions;
  Decide decide;
};

// Tried in order; the first rule that names the action decides. An action no rule names goes to the base class.
const std::array<Rule, 19> kRules = {{
    {{"addRasterLayer:", "addGroupLayer:"}, &CanEnqueue},
    {{"growShrinkSelection:", "outlineSelection:", "refineSelection:", "featherSelection:", "smoothSelection:"},
     &SelectionRefinement},
    {{"editLiveProjection:"}, &ToolCheck<&RasterBaseTarget::CanEditLiveProjection>},
    {{"convertTo360:", "convertToPerspective:"}, &ToolCheck<&RasterBaseTarget::CanAddLiveProjection>},
    {{"convertFrom360:"}, &ToolCheck<&RasterBaseTarget::CanRemoveLiveProjection>},
    {{"selectSampledColour:"}, &SampledColour},
    {{"refineMask:"}, &ToolCheck<&RasterBaseTarget::CanRefineMask>},
    {{"reselect:"}, &ToolCheck<&RasterBaseTarget::CanReselect>},
    {{"saveWithHistory:"}, &SaveWithHistory},
    {{"addMedianBlurFilterRasterLayer:", "addBilateralBlurFilterRasterLayer:", "addDustAndScratchesFilterRasterLayer:"},
     &FloatFormatRefused},
    {{"fftDenoise:"}, &FftDenoise},
    {{"gaussianBlur:",
      "lensBlur:",
      "cameraShakeBlur:",
      "vignette:",
      "halftone:",
      "voronoi:",
      "removeVignette:",
      "diffuseGlow:",
      "highPass:",
      "frequencySeparation:",
      "motionBlur:",
      "emboss:",
      "radialBlur:",
      "zoomBlur:",
      "medianBlur:",
      "dustAndScratch:",
      "bilateralBlur:",
      "twirl:",
      "perlianNoise:",
      "perspective:",
      "deform:",
      "pinchPunch:",
      "sphere:",
      "ripple:",
      "lensDistortion:",
      "lensCorrection:",
      "equations:",
      "proceduralTexture:",
      "box:",
      "maximum:",
      "minimum:",
      "edgeDetect:",
      "deinterlaceEven:",
      "deinterlaceOdd:",
      "autoLevels:",
      "autoContrast:",
      "autoColours:",
      "autoWhiteBalance:",
      "shear:",
      "paperErase:",
      "removeWhiteMatte:",
      "removeBlackMatte:",
      "horizontalEdgeDetect:",
      "verticalEdgeDetect:",
      "denoise:",
      "fftDenoise:",
      "addNoise:",
      "diffuse:",
      "rectangularToPolar:",
      "polarToRectangular:",
      "pixelate:",
      "unsharpMask:",
      "clarity:",
      "depthOfField:",
      "fieldBlur:",
      "zMapBlur:",
      "chromaticAberration:",
      "defringe:",
      "displacementMap:",
      "average:",
      "matte:",
      "fill:",
      "fillPrimary:",
      "fillSecondary:",
      "monoDither:",
      "websafeDither:",
      "customBlur:",
      "solarise:",
      "mirror:",
      "applyImage:",
      "lighting:",
      "affine:",
      "invert:",
      "shadowsHighlights:",
      "removeAstroBackground:",
      "hazeRemoval:"},
     &Filter},
    {{"fade:"}, &Fade},
    {{"repeat:"}, &Repeat},
    {{"mergeDown:"}, &ToolCheck<&RasterBaseTarget::CanMergeDown>},
    {{"mergeSelected:"}, &ToolCheck<&RasterBaseTarget::CanMergeSelected>},
    {{"flatten:"}, &Flatten},
    {{"addExposureAdjustmentRasterLayer:",
      "addInvertAdjustmentRasterLayer:",
      "addPosteriseAdjustmentRasterLayer:",
      "addThresholdAdjustmentRasterLayer:",
      "addLevelsAdjustmentRasterLayer:",
      "addCurvesAdjustmentRasterLayer:",
      "addBrightnessContrastAdjustmentRasterLayer:",
      "addHSLShiftAdjustmentRasterLayer:",
      "addRecolourAdjustmentRasterLayer:",
      "addVibranceAdjustmentRasterLayer:",
      "addWhiteBalanceAdjustmentRasterLayer:",
      "addColourBalanceAdjustmentRasterLayer:",
      "addChannelMixerAdjustmentRasterLayer:",
      "addBlackAndWhiteAdjustmentRasterLayer:",
      "addSoftProofAdjustmentRasterLayer:",
      "addGradientMapAdjustmentRasterLayer:",
      "addSelectiveColourAdjustmentRasterLayer:",
      "addShadowsHighlightsAdjustmentRasterLayer:",
      "addPhotoFilterAdjustmentRasterLayer:",
      "addLUT3DAdjustmentRasterLayer:",
      "addOCIOAdjustmentRasterLayer:",
      "addSplitToningAdjustmentRasterLayer:"},
     &CanEnqueue},
    {{"addLiquifyFilterRasterLayer:"}, &CanEnqueue},
}};

const Rule* FindRule(Selector action) { return FindEnablingRule(kRules, action); }

} // namespace

bool MenuBarRasterController::RespondsToSelector(Selector action) const {
  return FindForward(action) || FindToolSwitch(action) || IsRasterAdjustmentAction(action) || Actions().Find(action) ||
         MacShell::MenuBarController::RespondsToSelector(action);
}

bool MenuBarRasterController::PerformSelector(Selector action, Object* argument) {
  if (const ForwardRow* row = FindForward(action)) {
    row->entry(CurrentTool());
    return true;
  }
  if (const ToolRow* row = FindToolSwitch(action)) {
    SwitchTool(row->wanted);
    return true;
  }
  if (IsRasterAdjustmentAction(action)) {
    PerformRasterAdjustment(action, CurrentTool());
    return true;
  }
  return Actions().Perform(*this, action, argument) || MacShell::MenuBarController::PerformSelector(action, argument);
}

bool MenuBarRasterController::validateMenuItem(MenuItem& item) {
  const Rule* rule = FindRule(item.action());
  if (!rule) return MacShell::MenuBarController::validateMenuItem(item);
  MacShell::DocumentView* view = CurrentView();
  if (!view) return false;
  const Context context{*view, view->unsafeDocumentController(), view->currentTool()};
  switch (rule->decide(context, *this, item)) {
    case Answer::Yes: return true;
    case Answer::No: return false;
    case Answer::Base: break;
  }
  return MacShell::MenuBarController::validateMenuItem(item);
}

bool MenuBarRasterController::SetOutlet(std::string_view name, std::shared_ptr<MenuItem> item) {
  if (name != "m_secretSeparator") return false;
  m_secretSeparator = std::move(item);
  return true;
}

void MenuBarRasterController::addPatternRasterLayer(Object*) {
  // The window makes the layer; the controller lives until its modal run ends.
  auto controller = std::make_unique<MacShell::NewPatternWindowController>();
  if (MacShell::Application::shared()) MacShell::RunModalForWindow(controller->window());
}

void MenuBarRasterController::addLiquifyFilterRasterLayer(Object*) {
  RasterBaseTarget::EnqueueAddLiquifyFilterRasterNodeWithTool(CurrentTool());
  // The switch happens whatever the entry point queued, without the Liquify mode command's questions.
  if (MacShell::AppController* controller = MacShell::AppController::controller())
    controller->setupWorkspaceByUID(Tessary::LiquifyAspecta::Id);
}

void MenuBarRasterController::editLiveProjection(Object*) {
  if (MacShell::DocumentView* view = CurrentView()) RasterBaseTarget::EditLiveProjection(view->currentTool());
}

void MenuBarRasterController::refineSelection(Object*) {
  MacShell::DocumentView* view = CurrentView();
  if (!view) return;
  const DocumentController* document = view->unsafeDocumentController();
  Counted<RefineSelectionTool> tool;
  if (document) tool = Kernel::fast_dynamic_cast<RefineSelectionTool>(FindTool(*document, &IsA<RefineSelectionTool>));
  // It refines the pixel selection, not a mask (that is refineMask:).
  if (tool) tool->SetRefiningMask(false);
  view->setCurrentTool(Counted<Tool>(tool));
}

void MenuBarRasterController::fillPrimary(Object*) {
  QueueDocumentCommand(Kernel::MakeCounted<RasterFillCommand>(1, 1.0, 0));
}

void MenuBarRasterController::fillSecondary(Object*) {
  QueueDocumentCommand(Kernel::MakeCounted<RasterFillCommand>(2, 1.0, 0));
}

void MenuBarRasterController::flatten(Object*) { QueueDocumentCommand(Kernel::MakeCounted<FlattenCommand>()); }

void MenuBarRasterController::addScope(Object*) {
  auto command = Kernel::MakeCounted<AddChildNodesCommand>(true, 0, 6);
  command->AddNode(Kernel::MakeCounted<SelectionGroupNode>());
  command->m_makeScope = true;
  QueueDocumentCommand(std::move(command));
}

void MenuBarRasterController::repeat(Object*) {
  MacShell::DocumentView* view = CurrentView();
  if (!view) return;
  Counted<DocumentController const> document = view->document()->safeDocumentController();
  if (!document) return;
  Counted<DocumentCommand> last = document->GetLastRepeatableCommand();
  if (!last) return;
  QueueDocumentCommand(last->GetRepeatCommand());
}

void MenuBarRasterController::showAllText(Object*) {
  QueueDocumentCommand(Kernel::MakeCounted<ShowAllTextCommand>(true));
}

void MenuBarRasterController::hideAllText(Object*) {
  QueueDocumentCommand(Kernel::MakeCounted<ShowAllTextCommand>(false));
}

void MenuBarRasterController::setTransformFocalPoint(Object*) {
  MacShell::DocumentView* view = CurrentView();
  if (!view) return;
  Counted<DocumentController const> document = view->document()->safeDocumentController();
  view->setCurrentTool(document ? document->GetToolByID(kTransformFocalPointTool) : Counted<Tool>());
}

void MenuBarRasterController::saveWithHistory(Object*) {
  MacShell::DocumentView* view = CurrentView();
  if (!view) return;
  Counted<DocumentController const> document = view->document()->safeDocumentController();
  if (!document) return;
  if (document->GetSaveHistory()) {
    QueueDocumentCommand(Kernel::MakeCounted<SetSaveHistoryCommand>(false));
    return;
  }
  const char* comment = "Save with History";
  const std::string message = Localise(
      "Enabling \"Save With History\" means that anybody you send this document to can see everything you did to "
      "create it.\r\n\r\nDo you still want to enable \"Save With History\"?",
      comment);
  const int answer = MacShell::RunAlertPanel(Localise("Saving With History", comment), "%@", Localise("Yes", comment),
                                             Localise("No", comment), std::string(), {message});
  if (answer == MacShell::NSAlertDefaultReturn) QueueDocumentCommand(Kernel::MakeCounted<SetSaveHistoryCommand>(true));
}

namespace {

// Runs the selection file panel as a sheet; on a choice, hands the entry point the tool current when the sheet
// ends (the user may change tools while it is open) and the chosen path.
// The handler keeps the panel; it asks for the view again, so a view closed meanwhile is never touched.
void RunSelectionFilePanel(std::shared_ptr<MacShell::OpenPanel> panel,
                           void (*entry)(const Counted<Tool>&, const Kernel::StringUtf8&)) {
  panel->allowedFileTypes = {kSelectionFileType};
  MacShell::OpenPanel& sheet = *panel;
  sheet.beginSheetModalForMainWindow([panel = std::move(panel), entry](int response) {
    if (response != MacShell::NSModalResponseOK) return;
    MacShell::DocumentView* view = CurrentView();
    if (!view) return;
    entry(view->currentTool(), Kernel::StringUtf8(panel->path()));
  });
}

} // namespace

void MenuBarRasterController::saveSelection(Object*) {
  if (!CurrentView()) return;
  auto panel = MacShell::SavePanel::savePanel();
  panel->showsTagField = false;
  RunSelectionFilePanel(std::move(panel), &RasterBaseTarget::SaveSelectionAsFile);
}

void MenuBarRasterController::loadSelection(Object*) {
  if (!CurrentView()) return;
  auto panel = MacShell::OpenPanel::openPanel();
  panel->canChooseFiles = true;
  panel->canChooseDirectories = false;
  panel->allowsMultipleSelection = false;
  RunSelectionFilePanel(std::move(panel), &RasterBaseTarget::LoadSelectionFromFile);
}

void MenuBarRasterController::addDocumentSnapshot(Object*) {
  const std::string defaultName = MacShell::DateFormatter::localizedStringFromDate(
      std::chrono::system_clock::now(), MacShell::NSDateFormatterFullStyle, MacShell::NSDateFormatterMediumStyle);
  MacShell::AppController* controller = MacShell::AppController::controller();
  MacShell::Window* window = controller ? controller->getCurrentWindow() : nullptr;
  // The handler queues for the view current when it runs, not the one current when the sheet opened; an empty
  // name is a name too.
  auto sheet = std::make_unique<MacShell::RunInputSheetHelper>(
      Localise("Add Document Snapshot", "Raster"), Localise("Enter a name for the snapshot", "Raster"), window,
      defaultName, [](const std::string& text, int response) {
        if (response != MacShell::NSModalResponseOK) return;
        QueueDocumentCommand(Kernel::MakeCounted<AddDocumentSnapshotCommand>(Kernel::StringUtf8(text)));
      });
  sheet->run();
}

void MenuBarRasterController::exportCube(Object*) {
  MacShell::AppController* controller = MacShell::AppController::controller();
  if (MacShell::DocumentWindow* window = controller ? controller->getCurrentWindow() : nullptr)
    window->showExportCubePanel();
}
