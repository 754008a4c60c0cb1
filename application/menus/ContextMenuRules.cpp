/*
 * Decides whether a context menu item may be chosen, and for some items whether it is shown at
 * all. The item's action is looked up in an ordered table of rules; the state the rules read is
 * then gathered into one Context, and the matching rule answers from it. Several rules also hide
 * or reveal the item as a side effect, so validation changes the menu as well as reporting on it.
 * Each rule has to cope with a missing view, tool or selection, since the Context is built even
 * when there is none.
 */
#include <array>
#include <initializer_list>

#include "Aspecta/ObjectCommands.h"
#include "menus/ContextMenuController.h"
#include "menus/ContextMenuSupport.h"
#include "menus/EnablingRules.h"
#include "MacShell/Application.h"
#include "MacShell/StudioManager.h"
#include "MacShell/StudioPages.h"
#include "Tessary/AnchorBaseTarget.h"

using Kernel::Counted;
using MacShell::MenuItem;
using MacShell::Selector;
using namespace ContextMenuSupport;

namespace {

// What every rule may read, gathered once before the rules are tried.
struct Context {
  Counted<Selection const> documentSelection; // held by the current document's controller
  // Null when there is no current view. The tool is then empty as well, and rules that read the
  // view's own selections test this pointer first.
  MacShell::DocumentView* view;
  Counted<Tool> tool;

  // False without a tool, so the conversion rules refuse before they ask their command about the
  // selection.
  bool ToolMayAct() const { return tool && tool->CanEnqueueCommands(); }
  Counted<Selection const> ViewUnrestricted() const { return UnrestrictedSelectionOf(view); }
  Counted<Selection const> ViewHeld() const { return HeldSelectionOf(view); }
};

using Decide = bool (*)(const Context&, MenuItem&);

bool HasItems(const Context& c, MenuItem&) { return c.documentSelection && !c.documentSelection->GetItems().empty(); }

bool ConvertToCurves(const Context& c, MenuItem&) {
  return c.ToolMayAct() && ConvertToCurvesCommand::CanApplyTo(c.documentSelection);
}

// The only conversion that also depends on the application: the picture frame setting is tested
// before the tool and the selection, and this rule has no path that reveals the item.
bool ConvertToPictureFrame(const Context& c, MenuItem& item) {
  MacShell::Application* application = MacShell::Application::shared();
  if (!application || !application->allowPictureFrames()) {
    // Hidden for good: an application without picture frames never shows the item again.
    item.setHidden(true);
    return false;
  }
  return c.ToolMayAct() && ConvertToPictureFrameCommand::CanApplyTo(c.documentSelection);
}

bool ConvertToTextFrame(const Context& c, MenuItem&) {
  return c.ToolMayAct() && ConvertToTextFrameCommand::CanApplyTo(c.documentSelection, false);
}

bool ToolMayAct(const Context& c, MenuItem&) { return c.ToolMayAct(); }

bool HasNode(const Context& c, MenuItem&) { return c.documentSelection && c.documentSelection->GetFirstNode(); }

// One shape among the selected items is enough; the scan stops at the first. An empty selection
// gives false.
bool HasShape(const Context& c, MenuItem&) {
  if (!c.documentSelection) return false;
  for (const SelectionItem& item : c.documentSelection->GetItems())
    if (Kernel::fast_dynamic_cast<ShapeNode>(item.GetSelectable())) return true;
  return false;
}

// The flags say which parts of the selection the action would add. They are template parameters so
// that each combination is a plain function that fits Decide: the line style action uses false,
// true and the combined one true, true.
template <bool FromFill, bool FromLine>
bool CanAddToSwatches(const Context& c, MenuItem&) {
  // The cast gives null both when the manager has no such page and when the page is of another
  // type; either way the item is refused.
  const auto* page = dynamic_cast<const SwatchesPage*>(StudioManager::GetInstance().pageWithID(MacShell::SwatchesPage));
  return page && page->canAddFromSelection(c.documentSelection, FromFill, FromLine);
}

bool Always(const Context&, MenuItem&) { return true; }

bool InsertAnchor(const Context& c, MenuItem&) { return Tessary::AnchorBaseTarget::CanInsertAnchor(c.tool); }

bool InsertHyperlink(const Context& c, MenuItem&) {
  return c.view && SetHyperlinkCommand::CanApplyToSelection(c.ViewUnrestricted());
}

// A frame item that does not apply is not shown at all rather than shown greyed.
bool FrameProperties(const Context& c, MenuItem& item) {
  const bool applies = c.view && PictureFramePropertiesCommand::CanApplyTo(c.ViewUnrestricted());
  item.setHidden(!applies);
  return applies;
}

// Shown with the other frame items, enabled only when there is content to fit.
bool SizeFrameToContent(const Context& c, MenuItem& item) {
  // Two selections are read on purpose: the unrestricted one decides whether the item is shown,
  // the held one whether it is enabled. The item can therefore be visible but greyed.
  const bool shown = c.view && PictureFramePropertiesCommand::CanApplyTo(c.ViewUnrestricted());
  const bool fits = c.view && PictureFrameFitToContentCommand::CanApplyTo(c.ViewHeld());
  item.setHidden(!shown);
  return fits;
}

bool PreflightSubmenu(const Context&, MenuItem& item) {
  const bool on = AspectaController::GetInstance().m_preflightSubmenu;
  item.setHidden(!on);
  return on;
}

bool SetPreflight(const Context& c, MenuItem&) {
  return c.view && SetPreflightCommentCommand::CanSetPreflightComment(c.ViewHeld());
}

bool ClearPreflight(const Context& c, MenuItem&) {
  return c.view && SetPreflightCommentCommand::CanClearPreflightComment(c.ViewHeld());
}

// The list does not own its names. It refers to an array that lives as long as the rule only
// because kRules is brace-initialised at namespace scope; a Rule built inside a function and
// returned would point at a dead array.
struct Rule {
  std::initializer_list<const char*> actions;
  Decide decide;
};

// Tried in order; the first rule that names the action decides. An action no rule names is refused.
const std::array<Rule, 20> kRules = {{
    {{"doCreateObjectStyle:"}, &HasItems},
    {{"doConvertToCurves:"}, &ConvertToCurves},
    {{"doConvertToPictureFrame:"}, &ConvertToPictureFrame},
    {{"doConvertToTextFrame:"}, &ConvertToTextFrame},
    {{"doEditFilterEffects:"}, &ToolMayAct},
    {{"addToObjects:"}, &HasNode},
    {{"addToShapes:"}, &HasShape},
    {{"doEditTransparency:"}, &ToolMayAct},
    {{"addToSwatchesFromLineStyleInterface:"}, &CanAddToSwatches<false, true>},
    {{"addToSwatchesFromBrushInterface:"}, &CanAddToSwatches<true, false>},
    {{"addToSwatchesFromBrushAndLine:"}, &CanAddToSwatches<true, true>},
    {{"lookupWord:", "doSpellingChange:", "expandFields:", "openFieldEditor:", "openAnchorProperties:"}, &Always},
    {{"insertAnchor:"}, &InsertAnchor},
    {{"insertHyperlink:"}, &InsertHyperlink},
    {{"doFrameProperties:", "doScaleToMaxFit:", "doScaleToMinFit:", "doStretchToFit:", "doNoneFit:",
      "doAnchorToCentre:"},
     &FrameProperties},
    {{"doSizeFrameToContent:"}, &SizeFrameToContent},
    {{"addToSwatchesFromBrushInterfaceAsGlobal:", "addToSwatchesFromLineStyleInterfaceAsGlobal:",
      "addToSwatchesFromBrushAndLineAsGlobal:"},
     &Always},
    {{"pointlessPreflightSubMenuSelector:"}, &PreflightSubmenu},
    {{"setPreflightComment:"}, &SetPreflight},
    {{"clearPreflightComment:"}, &ClearPreflight},
}};

const Rule* FindRule(Selector action) { return FindEnablingRule(kRules, action); }

} // namespace

// An action without a rule is refused before the view or selection is looked up, and its hidden
// state is left alone.
bool ContextMenuController::validateMenuItem(MenuItem& item) {
  const Rule* rule = FindRule(item.action());
  if (!rule) return false;
  MacShell::DocumentView* view = CurrentView();
  // The counted references keep the selection and tool alive while the rule runs; the view is a
  // bare pointer, good for this call only.
  const Context context{CurrentDocumentSelection(), view, view ? view->currentTool() : Counted<Tool>()};
  return rule->decide(context, item);
}
