// Paper-space viewports: model space walked again through the viewport's view and clipped to its outline.
#include "Geometry/ClipperHelper.h"
#include "geometry/ClipResolution.h"
#include "pipeline/DOMBuilder.h"
#include "pipeline/DatabaseWrapper.h"
#include "pipeline/DrawOrderWalk.h"
#include "pipeline/ViewportWrapper.h"

namespace DwgImport {

namespace {

// Clip boundaries are drawn outlines: a thousandth of a page pixel is finer than anything shows.
constexpr double kCommonMaskResolution = 0.001;
// Boundary points a node's clip tests may walk before they are paid for: rectangles and simple polygons, nested
// a few deep.
constexpr std::uint64_t kFreeClipEdges = 32;

} // namespace

void DOMBuilder::OnVisit(OdSmartPtr<OdDbViewport> const& viewport) {
  if (viewport->database() && DatabaseWrapper(m_database).IsOverallVport(viewport->objectId())) return;
  // Model space holds no viewports of its own worth showing; walking it again from inside itself would only
  // repeat (or, for a viewport that shows itself, never end).
  if (m_inViewport) return;
  const ViewportWrapper wrapper(viewport);
  // A view of scale zero or no direction has no inverse: everything would land on one point.
  if (wrapper.IsDegenerate()) return;

  const ViewportBoundary boundary = wrapper.LoadClipCurve(m_viewTransforms.back());

  if (!m_buildLayers) {
    auto group = Kernel::MakeCounted<GroupNode>();
    auto outline = Kernel::MakeCounted<PolyCurveNode>();
    outline->SetPolyCurve(Kernel::MakeCounted<Geometry::PolyCurveDbl>(boundary.curve));
    outline->SetBrushFillDescriptor(Renderer::FillDescriptor::CreateNone());
    group->AddChildBack(StructureInterface::ChildListClipMasks, outline, nullptr, false, false);
    group->SetUserDescription(Kernel::FormatString("VIEWPORT %1", {std::to_string(viewport->number())}));
    AddNode(viewport, group);
    m_parents.push_back(group);
  }

  m_resolver.PushViewport(viewport);
  Kernel::Counted<ViewportClipper> previousClipper = m_viewportClipper;
  m_viewportClipper = ViewportClipper::MakeClipper(boundary);
  m_blockTransforms.push_back(wrapper.DcsToPaperSpace() * wrapper.WcsToDcs() * m_blockTransforms.back());
  UpdateMatrix();
  const bool pushedScale = !m_paperSpaceLinetypeScaling;
  if (pushedScale) m_linetypeScales.push_back(m_linetypeScales.back() * viewport->customScale());
  m_inViewport = true;

  // Restores the translator even when a kit error leaves the walk, so that the layout's state stays sound for
  // whoever catches it.
  struct Restore {
    DOMBuilder& self;
    bool pushedScale;
    Kernel::Counted<ViewportClipper> previousClipper;
    ~Restore() {
      self.m_inViewport = false;
      if (pushedScale) self.m_linetypeScales.pop_back();
      self.m_blockTransforms.pop_back();
      self.UpdateMatrix();
      self.m_viewportClipper = previousClipper;
      self.m_resolver.PopViewport();
      if (!self.m_buildLayers) self.m_parents.pop_back();
    }
  } restore{*this, pushedScale, previousClipper};

  OdDbObjectPtr model = m_database->getModelSpaceId().openObject(OdDb::kForRead);
  // Every viewport walks model space again: its entities are paid for on each walk.
  if (auto* record = dynamic_cast<OdDbBlockTableRecord*>(model.get())) WalkRecord(record);
}

bool DOMBuilder::ClipToViewport(Kernel::NonCounted<Node> node) {
  if (!m_viewportClipper && m_referenceClippers.empty()) return true;
  if (m_referenceClippers.empty()) {
    if (m_explodeGroups.empty()) return m_viewportClipper->ApplyClip(node);
    return m_viewportClipper->DetermineClipType(node) != ViewportClipper::Outside;
  }
  // Each test walks the boundaries' edges. A few cost no more than the visit itself, as a viewport's outline does;
  // more are paid for as drawn segments are, so that boundaries of very many points cannot multiply the work of a
  // block's entities past the budget.
  std::uint64_t edges = 0;
  for (const auto& clipper : m_referenceClippers) edges += clipper->GetBoundary()->GetNodeCount();
  if (edges > kFreeClipEdges && !m_budget.Pay(ImportBudget::Work::Segments, edges)) {
    m_budget.LeaveOut(ImportBudget::Cut::Entities);
    return false;
  }
  std::vector<Kernel::Counted<ViewportClipper>> crossed;
  const auto keeps = [&](const Kernel::Counted<ViewportClipper>& clipper) {
    const int type = clipper->DetermineClipType(node);
    if (type == ViewportClipper::Crossing) crossed.push_back(clipper);
    return type != ViewportClipper::Outside;
  };
  if (m_viewportClipper && !keeps(m_viewportClipper)) return false;
  for (const auto& clipper : m_referenceClippers)
    if (!keeps(clipper)) return false;
  if (!m_explodeGroups.empty() || crossed.empty()) return true;
  // The masks of one node are united when drawn: crossing several boundaries takes one mask of their common area.
  const Kernel::Counted<Node> mask =
      crossed.size() == 1 ? crossed.front()->MakeClipNode(node) : CommonClipMask(std::move(crossed));
  if (!mask) return false;
  node->AddChildBack(StructureInterface::ChildListClipMasks, mask, nullptr, false, false);
  return true;
}

Kernel::Counted<Node> DOMBuilder::CommonClipMask(std::vector<Kernel::Counted<ViewportClipper>> boundaries) {
  if (boundaries != m_commonMaskOf) {
    Kernel::Counted<Geometry::PolyCurveDbl> area =
        Kernel::MakeCounted<Geometry::PolyCurveDbl>(boundaries.front()->GetBoundary());
    for (std::size_t i = 1; i < boundaries.size() && area; ++i) {
      const std::vector<Kernel::Counted<const Geometry::PolyCurveDbl>> clip{
          Kernel::MakeCounted<Geometry::PolyCurveDbl>(boundaries[i]->GetBoundary())};
      const double resolution = Clip::CalculateResolution(area.Get(), clip, kCommonMaskResolution);
      const std::uint64_t affordable = m_budget.Affordable(ImportBudget::Work::Segments);
      const std::uint64_t cost = Geometry::ClipperHelper::Cost(*area, clip, resolution, affordable);
      auto common = Kernel::MakeCounted<Geometry::PolyCurveDbl>();
      const bool made = cost <= affordable && m_budget.Pay(ImportBudget::Work::Segments, cost) &&
                        Geometry::ClipperHelper::Clip(*area, clip, *common, Geometry::ClipIntersection, resolution,
                                                      Geometry::FillNonZero);
      if (!made) m_budget.LeaveOut(ImportBudget::Cut::Entities);
      area = made ? common : nullptr;
    }
    m_commonMaskOf = std::move(boundaries);
    m_commonMask = area;
  }
  if (!m_commonMask || m_commonMask->IsEmpty()) return nullptr;
  auto mask = Kernel::MakeCounted<PolyCurveNode>();
  mask->SetPolyCurve(m_commonMask);
  mask->SetBrushFillDescriptor(Renderer::FillDescriptor::CreateSolid(0xFFFFFFFFu));
  return mask;
}

} // namespace DwgImport
