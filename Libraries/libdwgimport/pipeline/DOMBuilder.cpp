/*
 * Builds one layout in page pixels and then fits it to its page. BuildLayout resets the per-layout
 * state, pushes a view transform, walks the layout's block record so that the visits fill the node
 * store, settles the page size, and hands the root nodes to the parent, moved and scaled where a
 * fit is due. Dash lengths and wide polyline outlines depend on the final scale, so they are
 * corrected after the nodes are attached. StartGroup and EndGroup bracket the pieces of an
 * exploded entity through a stack that decides where new nodes land. The budget and the left-out
 * tallies run on across layouts.
 */
#include "pipeline/DOMBuilder.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "Aspecta/Visitor.h"
#include "geometry/WidePolylineBuilder.h"
#include "pipeline/DrawingCost.h"
#include "pipeline/DatabaseWrapper.h"
#include "pipeline/ColourFactory.h"
#include "pipeline/DrawOrderWalk.h"
#include "pipeline/LayoutPlotInfo.h"
#include "pipeline/LayoutWrapper.h"
#include "pipeline/NodeRange.h"

namespace DwgImport {

namespace {

constexpr double kHugePaperMm = 2000.0;

// Multiplies the dash lengths of dashed line styles by one scale; equal styles share one scaled style.
class LineDashScaleVisitor : public Visitor {
public:
  explicit LineDashScaleVisitor(double scale) : m_scale(scale) {
    AddTranslator(std::make_unique<ContinuingTranslatorT<LineStyleInterface, LineDashScaleVisitor>>(
        this, &LineDashScaleVisitor::ScaleLineStyle));
    AddTranslator(
        std::make_unique<TerminatingTranslatorT<Node, LineDashScaleVisitor>>(this, &LineDashScaleVisitor::Enter));
  }

private:
  void ScaleLineStyle(LineStyleInterface& node) {
    const auto& descriptor = node.GetLineStyleDescriptor();
    if (!descriptor || !descriptor->GetLineStyle()) return;
    const auto& style = descriptor->GetLineStyle();
    if (style->GetDashKind() != Renderer::DashKindDashed) return;
    // Nodes share descriptors, so the scaled style goes into a copy; changing the shared one would
    // reach nodes outside this subtree.
    auto clone = descriptor->Clone();
    auto it = m_cache.find(style.Get());
    if (it == m_cache.end()) {
      // The width is carried over unscaled: a fit changes how long dashes are, not how heavy the
      // line is. At scale 0.5, dashes of 6 and 3 become 3 and 1.5.
      auto scaled = Kernel::MakeCounted<Renderer::LineStyle>(style->GetWidth(), style->GetFlag());
      scaled->SetCap(style->GetCap());
      scaled->SetJoin(style->GetJoin() == 0 ? 1 : style->GetJoin());
      scaled->SetDashKind(style->GetDashKind());
      std::vector<double> dashes = style->GetDashes();
      for (double& d : dashes) d *= m_scale;
      scaled->SetDashes(std::move(dashes));
      it = m_cache.emplace(style.Get(), Kernel::ConsolidateObjectSacrifice(std::move(scaled))).first;
    }
    clone->SetLineStyle(it->second);
    node.SetLineStyleDescriptor(clone);
  }

  // Child lists are walked by the visitor itself; answering true stops further translators for this node.
  void Enter(Node&) {}

  double m_scale;
  std::map<const Renderer::LineStyle*, Kernel::Consolidated<Renderer::LineStyle>> m_cache;
};

// Millimetres also stand in for plot units outside 0 to 2, so a page has a unit even when its
// settings are odd.
Kernel::UnitValue::UnitType UnitOfPlotUnit(int plotUnit) {
  switch (plotUnit) {
    case 0: return Kernel::UnitValue::UnitTypeInches;
    case 2: return Kernel::UnitValue::UnitTypePixels;
    default: return Kernel::UnitValue::UnitTypeMillimetres;
  }
}

// Differs from UnitOfPlotUnit for 2: pixels have no counterpart among the kit's units used here,
// so they convert as undefined.
OdDb::UnitsValue KitUnitOfPlotUnit(int plotUnit) {
  switch (plotUnit) {
    case 0: return OdDb::kUnitsInches;
    case 1: return OdDb::kUnitsMillimeters;
    default: return OdDb::kUnitsUndefined;
  }
}

} // namespace

DOMBuilder::DOMBuilder(OdSmartPtr<OdDbDatabase> database, std::uint64_t inputBytes)
    : m_database(database),
      m_resolver(database, false),
      m_budget(inputBytes, database.isNull() ? 0 : database->numObjects() + database->numPartsHeld(),
               database.isNull() ? 0 : database->numPartsHeld()) {}

DOMBuilder::~DOMBuilder() = default;

// The drawing's code page goes along with the folders; without a database it is passed as an empty
// string.
void DOMBuilder::SetShxFontFolders(std::vector<std::string> folders, std::vector<std::string> installedLff,
                                   bool confined) {
  m_fontCache.SetShxFolders(std::move(folders),
                            m_database.isNull() ? std::string() : m_database->getDWGCODEPAGE().toUtf8(),
                            std::move(installedLff), confined);
}

std::optional<Kernel::RectT<double>> DOMBuilder::FitWindowOnPage(const std::array<double, 4>& window,
                                                                 LayoutPlotInfo& info) const {
  const double width = window[2] - window[0], height = window[3] - window[1];
  // Written as negated comparisons so that NaN fails them too, along with empty and reversed
  // windows.
  if (!(width > 0.0) || !(height > 0.0) || !std::isfinite(width) || !std::isfinite(height)) return std::nullopt;
  // The window's corners where the layout's nodes lie before the fit.
  const OdGeMatrix3d& view = m_sheet.viewTransforms.front();
  // Needs the layout's view transform to be pushed already. That transform can flip y, so the
  // lower window corner may land on the larger page y; the minimum and maximum below put the box
  // in order again.
  const OdGePoint3d a = OdGePoint3d(window[0], window[1], 0.0).transformBy(view);
  const OdGePoint3d b = OdGePoint3d(window[2], window[3], 0.0).transformBy(view);
  const Kernel::RectT<double> box(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
  if (!std::isfinite(box.left) || !std::isfinite(box.top) || !std::isfinite(box.right) || !std::isfinite(box.bottom) ||
      !(box.right > box.left) || !(box.bottom > box.top))
    return std::nullopt;
  // The longer side gets the fixed length and the other follows the window's shape: a window of
  // 200 by 100 has ratio 0.5, so the page is half as high as it is wide. info is touched from here
  // on, after the last check that can refuse the window.
  const double longSide = ImportOptions::kFitWindowLongSideMm,
               ratio = std::min(width, height) / std::max(width, height);
  info.Width = width >= height ? longSide : longSide * ratio;
  info.Height = width >= height ? longSide * ratio : longSide;
  info.ClearMargins();
  return box;
}

void DOMBuilder::RescaleDashes(Node& root, double scale) {
  LineDashScaleVisitor visitor(scale);
  visitor.Visit(root);
}

// Without a background option the page is opaque white. The view transforms and linetype scales
// stay empty until BuildLayout pushes the first of each, while the block transforms start with the
// identity, so UpdateMatrix needs that first push.
DOMBuilder::Sheet::Sheet(const ImportOptions& options, double dpi, bool paperSpaceLinetypeScaling)
    : strokeColours(MakeStrokeColourFactory(options.OverrideColour)),
      fillColours(MakeFillColourFactory(options.OverrideColour)),
      background(options.BackgroundColour ? OdConv(*options.BackgroundColour) : 0xFFFFFFFFu),
      dpi(dpi),
      pixelsPerMm(dpi / 25.4),
      paperSpaceLinetypeScaling(paperSpaceLinetypeScaling),
      showHandles(options.ShowHandles),
      buildLayers(options.BuildLayers),
      removeHiddenItems(options.RemoveHiddenItems),
      overrideLineWeights(options.OverrideLineWeights),
      pictureAccess{options.ConfinePictures, options.PictureFolders} {}

bool DOMBuilder::BuildLayout(OdDbObjectId layoutId, Kernel::Counted<const ImportOptions> options,
                             Kernel::Counted<Node> parent, Kernel::SizeT<double>& pageSize,
                             Kernel::UnitValue::UnitType& unit) {
  if (!options || !parent || !layoutId.isValid()) return false;
  if (!DatabaseWrapper(m_database).HasLayout(layoutId)) return false;
  OdDbObjectPtr object = layoutId.openObject(OdDb::kForRead);
  auto* layoutObject = dynamic_cast<OdDbLayout*>(object.get());
  if (!layoutObject) return false;
  OdSmartPtr<OdDbLayout> layout(layoutObject);

  // The last check that can refuse the layout. State is changed below this point, so a new reason
  // to return false belongs above it.
  if (!ImportOptions::IsUsableDpi(options->GetDpi())) return false;
  const double dpi = ImportOptions::ResolvedDpi(options->GetDpi());

  LayoutWrapper wrapper(layout);
  LayoutPlotInfo info;
  wrapper.GetPlotInfo(info);

  if (options->Unlimited && !m_budget.IsUnlimited())
    m_budget = ImportBudget::Unlimited(m_budget.InputBytes(), m_budget.ReadObjects());
  m_budget.StartSheet();
  // Replacing the whole sheet drops stacks, groups and deferred outlines of the previous layout at
  // once. It comes before SetPalette, which reads the new background.
  m_sheet = Sheet(*options, dpi, layout->getPSLTSCALE());
  m_resolver.Reset();
  m_resolver.SetPalette(m_sheet.background);
  // This tally covers one layout and is lost at the next build, unlike m_leftOut, m_blankPages and
  // m_unplottedLayers, which keep growing.
  m_unsupportedEntities.Clear();
  m_nodeStore.Clear();

  const double ltscale = m_database->getLTSCALE();
  const bool model = layout->modelType();
  const bool infoValid = info.IsValid();

  if (model) {
    // Must be set before the view transform is taken from info. A drawing in metres plotted in
    // millimetres gets 1000 here; a plot unit outside 0 to 2 leaves the scale at 1.
    info.PlotScale = (info.PlotUnit >= 0 && info.PlotUnit <= 2)
                         ? oddbGetUnitsConversion(m_database->getINSUNITS(), KitUnitOfPlotUnit(info.PlotUnit))
                         : 1.0;
    // Dashes are as long as the view draws drawing units: the plot scale carries the drawing's units into the
    // plot unit here, as it does in the view transform.
    m_sheet.viewTransforms.push_back(info.GetViewToPaperXf(dpi));
    m_sheet.linetypeScales.push_back(ltscale * info.PixelsPerPlotUnit(dpi) * info.PlotScale);
  } else if (infoValid) {
    m_sheet.viewTransforms.push_back(info.GetViewToPaperXf(dpi));
    m_sheet.linetypeScales.push_back(ltscale * info.PixelsPerPlotUnit(dpi) * info.PlotScale);
  } else {
    // With no usable plot settings, drawing units pass through unscaled and y is just turned
    // downwards. The fit after the walk brings the result to page size.
    m_sheet.viewTransforms.push_back(OdGeMatrix3d::scaling(OdGeScale3d(1.0, -1.0, 1.0)));
    m_sheet.linetypeScales.push_back(ltscale);
  }
  // Reads the back of both transform stacks, so it cannot run before the push above; the visits
  // rely on the matrix it sets.
  UpdateMatrix();

  OdDbObjectPtr recordObject = layout->getBlockTableRecordId().openObject(OdDb::kForRead);
  auto* record = dynamic_cast<OdDbBlockTableRecord*>(recordObject.get());
  // The walk's result is not examined: a layout whose budget ran out, or whose record did not
  // open, still yields a page with whatever was placed.
  if (record) WalkRecord(record);

  // infoValid keeps its value from before the walk, so a layout whose page is inferred here still
  // takes the fitting branch below.
  if (!infoValid) wrapper.Fallback(info, LayoutPlotInfo::FallbackInfer);
  const bool huge = info.IsHuge(kHugePaperMm);
  // Brings the longer side to the limit and keeps the shape: 4000 by 1000 gets the factor 0.5 and
  // becomes 2000 by 500.
  if (huge) info.Scale(kHugePaperMm / std::max(info.Width, info.Height));
  std::optional<Kernel::RectT<double>> window;
  // Follows the fallback and the huge-page scaling because it overwrites the page size they leave,
  // and precedes the page rectangle, which must have the final size. A paper layout with valid
  // settings ignores the window.
  if ((model || !infoValid) && options->FitWindow) window = FitWindowOnPage(*options->FitWindow, info);
  const Kernel::RectT<double> page = info.Rect(dpi);

  std::size_t outOfRange = 0;
  // Pruning comes before the content box is measured, since one stray node far away would shrink
  // everything else to a speck in the fit.
  m_nodeStore.SetRootNodes(NodeRange::Prune(m_nodeStore.GetRootNodes(), outOfRange));
  m_leftOut.outOfRange += outOfRange;
  if (!m_nodeStore.HasVisibleContent()) {
    // A blank page is still a successful build; the counts and hidden layers are kept to explain
    // it. Unplotted layers are listed separately just for pages that show something.
    BlankPage blank{layout->getLayoutName().toUtf8(), model, 0, 0, m_nodeStore.HiddenLayersWithContent()};
    if (record)
      for (const OdDbObjectId& id : record->entityIds()) {
        ++blank.entities;
        if (!OdDbViewport::cast(id.openObject(OdDb::kForRead).get()).isNull()) ++blank.viewports;
      }
    m_blankPages.push_back(std::move(blank));
  } else if (!m_sheet.layoutUnplottedLayers.empty()) {
    m_unplottedLayers.push_back({layout->getLayoutName().toUtf8(), model, m_sheet.layoutUnplottedLayers});
  }

  if (huge || !infoValid || model) {
    // A fit window takes the place of the content's own box, so the window rather than the
    // drawing's extents is aligned to the page.
    const Kernel::RectT<double> content = window ? *window : m_nodeStore.GetBaseBox();
    // Nothing to fit: moving by a transform made from an empty box would throw the page far away.
    const Raster::AffineTransform::Params fit =
        Kernel::IsEmptyRectValue(content)
            ? Raster::AffineTransform::Params()
            : info.AlignContentToMarginRect(content, dpi, model ? options->AutofitModel : true);
    // A fit that is not a usable number (content of no size at all) would carry NaN into every node.
    if (Kernel::IsEmptyRectValue(content) || !NodeRange::IsUsable(fit)) {
      AddNodesToParent(parent);
      RebuildDeferredWidePolylines({0.0, 0.0}, {1.0, 1.0}, *parent);
    } else {
      // Attaching comes first: RescaleDashes finds the nodes by walking down from parent, and the
      // outline rebuild climbs from each node up to it.
      AddNodesToParent(parent, fit);
      Kernel::PointT<double> translation, scale;
      fit.Decompose(&translation, &scale);
      // Dash lengths were set in pixels before the fit, so they follow its scale: at 0.25 a dash
      // of 40 pixels becomes 10.
      RescaleDashes(*parent, scale.x);
      RebuildDeferredWidePolylines(translation, scale, *parent);
    }
  } else {
    // Not fitted: the page units of the walk are final, and the stand-ins are outlined with their dashes as they
    // are (model space seen through a viewport among them).
    AddNodesToParent(parent);
    RebuildDeferredWidePolylines({0.0, 0.0}, {1.0, 1.0}, *parent);
  }

  // Drawing the layout is paid for before anything is drawn, once its nodes are where the page shows them.
  DrawingCost::PayForLayout(*parent, page, m_budget);

  parent->SetUserDescription(layout->getLayoutName().toUtf8());
  pageSize = {page.right - page.left, page.bottom - page.top};
  unit = UnitOfPlotUnit(info.PlotUnit);
  return true;
}

// Wide polylines are outlined at their final size: dashes and mitres drawn before the fit would be scaled with it.
// A layout that is not fitted passes the identity (no translation, scale 1).
// The outline is in page coordinates; a node under layer or block groups reaches the page through its groups'
// transforms as well as its own (the fit moves the root groups, not the nodes inside them).
void DOMBuilder::RebuildDeferredWidePolylines(Kernel::PointT<double> translation, Kernel::PointT<double> scale,
                                              const Node& layoutParent) {
  // Scales first and moves second: with scale 0.5 and translation 20, x = 100 goes to 70. Applied
  // after the record's matrix, it leads from world coordinates to the fitted page.
  const OdGeMatrix3d fit = OdGeMatrix3d::translation(OdGeVector3d(translation.x, translation.y, 0.0)) *
                           OdGeMatrix3d::scaling(OdGeScale3d(scale.x, scale.y, 1.0));
  for (const PolylineWithDotsNode& record : m_sheet.deferredWidePolylines) {
    Kernel::Counted<Geometry::PolyCurveDbl> outline =
        BuildWideOutline(record.polyline, record.dashPattern, fit * record.matrix);
    if (!outline) continue;
    // The stand-in was paid for when it was placed; the dashes it stood for are paid now, or it stays.
    const std::uint64_t before = record.node->GetPolyCurve() ? ImportBudget::Segments(*record.node->GetPolyCurve()) : 0;
    const std::uint64_t after = ImportBudget::Segments(*outline);
    if (after > before && !m_budget.Pay(ImportBudget::Work::Segments, after - before)) {
      m_budget.LeaveOut(ImportBudget::Cut::Linetypes);
      continue;
    }
    Raster::AffineTransform::Params toPage = record.node->GetTransform();
    // Collects the transforms up to but not including the layout's parent, whose children are in
    // page coordinates. The inverse then cancels them: under a group moved by 20, an outline point
    // at page x = 70 is stored as 50 and shows at 70.
    for (const Node* above = record.node->GetParent(); above && above != &layoutParent; above = above->GetParent())
      toPage.AddMatrix(above->GetTransform());
    outline->Transform(toPage.GetInverse());
    record.node->SetPolyCurve(outline);
  }
}

void DOMBuilder::OnVisit(OdSmartPtr<OdDbEntity> const& entity) { m_unsupportedEntities.Add(entity); }

void DOMBuilder::NoteUnplottedLayer(const OdSmartPtr<OdDbEntity>& entity) {
  const OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::cast(LayerOf(entity).openObject().get());
  if (layer.isNull() || layer->getName().iCompare(OdString("Defpoints")) == 0) return;
  std::string name = layer->getName().toUtf8();
  // A linear search in a vector keeps the names in the order first met, which a sorted set would
  // lose.
  if (std::find(m_sheet.layoutUnplottedLayers.begin(), m_sheet.layoutUnplottedLayers.end(), name) ==
      m_sheet.layoutUnplottedLayers.end())
    m_sheet.layoutUnplottedLayers.push_back(std::move(name));
}

OdDbObjectId DOMBuilder::LayerOf(const OdSmartPtr<OdDbEntity>& entity) const {
  const OdDbObjectId layerId = entity->layerId();
  // A valid-looking id may not open, so the layer is opened just to test it.
  if (!layerId.openObject(OdDb::kForRead).isNull()) return layerId;
  return m_database->getLayerZeroId();
}

Kernel::StringUtf8 DOMBuilder::HandleText(OdDbHandle handle) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  std::uint64_t value = static_cast<std::uint64_t>(handle);
  // Takes the lowest four bits each turn and puts the digit in front: 0x2AF gives F, then AF, then
  // 2AF. The test at the end lets handle 0 come out as "0" instead of empty text.
  do {
    text.insert(text.begin(), kDigits[value & 0xF]);
    value >>= 4;
  } while (value != 0);
  return text;
}

void DOMBuilder::StartGroup(const OdSmartPtr<OdDbEntity>& entity, const Kernel::StringUtf8& name) {
  auto group = Kernel::MakeCounted<GroupNode>();
  SetNodeDescription(name, entity, group);
  SetNodeVisibility(entity, group);
  // While the group is on the stack, GetParentNode returns it, so nodes placed before the matching
  // EndGroup become its children, nested groups included.
  m_sheet.explodeGroups.push_back(group);
}

void DOMBuilder::EndGroup(const OdSmartPtr<OdDbEntity>& entity) {
  if (m_sheet.explodeGroups.empty()) return;
  Kernel::Counted<GroupNode> group = m_sheet.explodeGroups.back();
  // The group must leave the stack before it is clipped and placed. Otherwise GetParentNode would
  // offer it as its own parent, and ClipToViewport, seeing an open group, would skip the mask. A
  // group left without children is dropped.
  m_sheet.explodeGroups.pop_back();
  if (group->GetChildCount(StructureInterface::ChildListChildren) == 0) return;
  if (!ClipToViewport(group)) return;
  // Its pieces paid for themselves as they were placed.
  PlaceNode(entity, group);
}

void DOMBuilder::AddNodesToParent(const Kernel::Counted<Node>& parent) {
  for (const auto& node : m_nodeStore.GetRootNodes())
    parent->AddChildBack(StructureInterface::ChildListChildren, node, nullptr, false, false);
}

void DOMBuilder::AddNodesToParent(const Kernel::Counted<Node>& parent, const Raster::AffineTransform::Params& xf) {
  for (const auto& node : m_nodeStore.GetRootNodes()) {
    // Just the root nodes are transformed; what lies inside a root group moves with that group.
    node->Transform(xf);
    parent->AddChildBack(StructureInterface::ChildListChildren, node, nullptr, false, false);
  }
}

} // namespace DwgImport
