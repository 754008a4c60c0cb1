// The raster menu's enabling rules: which of its items may be chosen, given the current view, its document and
// its tool.
#include <array>
#include <initializer_list>
#include <string>
#include <string_view>

#include "Aspecta/RasterDocument.h"
#include "MacShell/Format.h"
#include "MacShell/Menu.h"
#include "Raster/Format.h"
#include "Tessary/RasterBaseTarget.h"
#include "text/Localise.h"
#include "menus/EnablingRules.h"
#include "menus/MenuBarRasterController.h"
#include "menus/RasterMenuSupport.h"

using Kernel::Counted;
using MacShell::MenuItem;
using MacShell::Selector;
using Raster::Format;
using RasterMenuSupport::CurrentView;
using Tessary::RasterBaseTarget;

namespace {

// Yes and No settle the matter; Base hands the question to the base class's validateMenuItem.
enum class Answer { Yes, No, Base };
Answer From(bool yes) { return yes ? Answer::Yes : Answer::No; }

// What the rules read: the current view (never null here), its document controller (null when the view's
// document has none) and its tool.
struct Context {
  // A reference, because validateMenuItem has already turned away a missing view before it builds
  // the context.
  MacShell::DocumentView& view;
  // A plain pointer that keeps nothing alive, so a Context should last no longer than the one
  // validation it is built for. Each rule tests it before use.
  const DocumentController* document;
  // Passed to the RasterBaseTarget checks as it is, without a test for an empty tool.
  Counted<Tool> tool;

  // A view whose document has no controller has no pixel format either.
  Format PixelFormat() const { return document ? document->GetFormat() : Format::None; }
  // Empty without a document controller, so callers test one result for both a missing document
  // and a missing selection.
  Counted<Selection> Selected() const { return document ? document->GetSelection() : Counted<Selection>(); }
};

// The first item of the document's selection that is of class T, seen as I.
template <typename T, typename I = T>
Counted<I> FirstSelected(const Context& c) {
  Counted<Selection> selection = c.Selected();
  if (!selection) return {};
  // Items of other classes are skipped and do not end the search: if only the second of two
  // selected items is a T, the second is returned.
  for (const SelectionItem& item : selection->GetItems())
    if (auto found = Kernel::fast_dynamic_cast<T>(item.GetSelectable())) return Counted<I>(found);
  return {};
}

// The unnamed parameters are there to fit the Decide signature, which all the rules share.
Answer CanEnqueue(const Context& c, MenuBarRasterController&, MenuItem&) { return From(c.view.canEnqueueCommands()); }

// These items need an existing pixel selection to work on, so one that is absent or selects
// nothing disables them.
Answer SelectionRefinement(const Context& c, MenuBarRasterController&, MenuItem&) {
  // The document is tested here because the next line reads through it.
  if (!c.view.canEnqueueCommands() || !c.document) return Answer::No;
  Counted<SelectionRasterNode> pixels = c.document->GetRasterSelection();
  return From(pixels && !pixels->IsSelectNone());
}

// Turns a RasterBaseTarget check into a Decide function. The check is a template argument because
// a rule stores a plain function pointer, which has no room for data of its own; each check
// therefore gets its own instantiation.
template <bool (*Check)(const Counted<Tool>&)>
Answer ToolCheck(const Context& c, MenuBarRasterController&, MenuItem&) {
  return From(Check(c.tool));
}

// One RasterNode anywhere in the selection is enough. This rule does not ask CanApplyFilter,
// unlike the general filter rule.
Answer SampledColour(const Context& c, MenuBarRasterController&, MenuItem&) {
  return From(static_cast<bool>(FirstSelected<RasterNode>(c)));
}

// Validation also refreshes the tick beside the item. The item stays enabled in either state, and
// without a document it is shown unticked.
Answer SaveWithHistory(const Context& c, MenuBarRasterController&, MenuItem& item) {
  item.setState(c.document && c.document->GetSaveHistory() ? MacShell::NSOnState : MacShell::NSOffState);
  return Answer::Yes;
}

// Refuses only RGBAF and leaves the rest to the base class. A view without a document controller
// reports Format::None, so it goes to the base class too.
Answer FloatFormatRefused(const Context& c, MenuBarRasterController&, MenuItem&) {
  return c.PixelFormat() == Format::RGBAF ? Answer::No : Answer::Base;
}

// Shared by the filter items: refusals that concern single actions come first, and whatever passes
// them is decided by CanApplyFilter at the end. "medianBlur:" on RGBAF stops with No, while on
// RGBA16 it falls through to that last check.
Answer Filter(const Context& c, MenuBarRasterController&, MenuItem& item) {
  const std::string_view action = item.action().Name();
  const Format format = c.PixelFormat();
  if ((action == "medianBlur:" || action == "dustAndScratch:" || action == "bilateralBlur:") && format == Format::RGBAF)
    return Answer::No;
  // Only orphaned nodes in the selection refuse here; having no selection at all is left to
  // CanApplyFilter.
  if (action == "frequencySeparation:") {
    Counted<Selection> selection = c.Selected();
    if (selection && selection->ContainsOrphanedNodes()) return Answer::No;
  }
  // This action and "invert:" have checks of their own, which replace CanApplyFilter, so both
  // lines must stay above the final return.
  if (action == "chromaticAberration:") return From(RasterBaseTarget::CanChromaticAberration(c.tool));
  if (action == "invert:") return From(RasterBaseTarget::CanInvert(c.tool));
  if (action == "defringe:" && (format == Format::IA8 || format == Format::IA16 || format == Format::CMYKA8))
    return Answer::No;
  if (action == "removeVignette:" && format == Format::CMYKA8) return Answer::No;
  // Lists the formats allowed, where the tests above list those refused. Format::None, reported
  // without a document controller, is therefore refused here but passes the others, and a newly
  // added format would be refused until it is named.
  if (action == "removeAstroBackground:" && format != Format::RGBA8 && format != Format::RGBA16 &&
      format != Format::RGBAF)
    return Answer::No;
  return From(RasterBaseTarget::CanApplyFilter(c.tool));
}

// "fftDenoise:" also stands in the general filter list, so its own rule has to stay above that one
// in kRules; otherwise the macro test would be skipped.
Answer FftDenoise(const Context& c, MenuBarRasterController& self, MenuItem& item) {
  if (c.view.isRecordingMacro()) return Answer::No;
  return Filter(c, self, item);
}

// Both outcomes set the title, because the item keeps its text between validations and would
// otherwise still name an earlier operation.
Answer Fade(const Context& c, MenuBarRasterController&, MenuItem& item) {
  Counted<DocumentHistory> history = c.document ? c.document->GetDocumentHistory() : Counted<DocumentHistory>();
  Counted<MutableRasterInterface> raster = FirstSelected<RasterNode, MutableRasterInterface>(c);
  // The raster may be empty here, when no RasterNode is selected; CanFadeRewind is left to judge
  // that.
  if (!history || !history->CanFadeRewind(raster)) {
    item.setTitle(Localise("Fade\u2026", "Raster menu"));
    return Answer::No;
  }
  // The history is known to exist from here on. With a description of "Twirl", the untranslated
  // title reads "Fade Twirl…".
  item.setTitle(MacShell::FormatWithObjects(Localise("Fade %@\u2026", "Raster menu"),
                                            {history->GetMutableRasterBackingDescription(raster).Bytes()}));
  return Answer::Yes;
}

// Decides visibility as well as enabling: with nothing to repeat, the item and its separator
// disappear together.
Answer Repeat(const Context& c, MenuBarRasterController& self, MenuItem& item) {
  Counted<DocumentCommand> last = c.document ? c.document->GetLastRepeatableCommand() : Counted<DocumentCommand>();
  // May be null, so it is tested before each use.
  MenuItem* separator = self.secretSeparator();
  if (!last) {
    if (separator) separator->setHidden(true);
    item.setHidden(true);
    return Answer::No;
  }
  item.setTitle(
      MacShell::FormatWithObjects(Localise("Repeat %@", "Raster menu"), {last->GetDescription().ToString().Bytes()}));
  // Undoes the hiding done by an earlier validation; without it the item would stay invisible once
  // a repeatable command exists.
  if (separator) separator->setHidden(false);
  item.setHidden(false);
  // The item can be visible yet disabled: there is a command to repeat, but no selected item is a
  // MutableRasterInterface.
  return From(static_cast<bool>(FirstSelected<MutableRasterInterface>(c)));
}

Answer Flatten(const Context& c, MenuBarRasterController&, MenuItem&) {
  // Without a spread there is nothing to flatten.
  Counted<SpreadNode> spread = c.document ? c.document->GetCurrentSpread() : Counted<SpreadNode>();
  // The count taken with kFlattenBlockingList must be zero; a single child counted there disables
  // the item.
  return From(spread && spread->GetChildCount(DocumentController::kFlattenBlockingList) == 0);
}

using Decide = Answer (*)(const Context&, MenuBarRasterController&, MenuItem&);
// An initializer_list only refers to its strings' array. Those arrays last as long as kRules
// because they are written inside its initialiser, and copying a Rule does not copy them. The size
// of kRules is written out too, so adding a rule means raising it.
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

// Null when no rule names the action, which validateMenuItem takes as a question for the base
// class.
const Rule* FindRule(Selector action) { return FindEnablingRule(kRules, action); }

} // namespace

// The rule is looked up before the view, so an item without a rule reaches the base class even
// when no view is open.
bool MenuBarRasterController::validateMenuItem(MenuItem& item) {
  const Rule* rule = FindRule(item.action());
  if (!rule) return MacShell::MenuBarController::validateMenuItem(item);
  MacShell::DocumentView* view = CurrentView();
  // An item that has a rule is disabled without a view; the test also protects the dereference in
  // the next line.
  if (!view) return false;
  const Context context{*view, view->unsafeDocumentController(), view->currentTool()};
  // For "addMedianBlurFilterRasterLayer:", RGBAF gives No and returns false, while RGBA8 gives
  // Base, leaves the switch and lets the base class answer below.
  switch (rule->decide(context, *this, item)) {
    case Answer::Yes: return true;
    case Answer::No: return false;
    case Answer::Base: break;
  }
  return MacShell::MenuBarController::validateMenuItem(item);
}
