// Paper-space viewports: model space walked again through the viewport's view and clipped to its outline.
#include <algorithm>
#include <cmath>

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
// How far beyond a viewport's window an entity's extents may lie and still be walked: a tenth of the entity's own
// size (a stroke's width, a block's attributes), a fiftieth of the window and a few page pixels (line weights).
constexpr double kCullSlack = 0.1;
constexpr double kCullMargin = 0.02;
constexpr double kCullPixels = 64.0;

} // namespace

void DOMBuilder::OnVisit(OdSmartPtr<OdDbViewport> const& viewport) {
  if (viewport->database() && DatabaseWrapper(m_database).IsOverallVport(viewport->objectId())) return;
  // Model space holds no viewports of its own worth showing; walking it again from inside itself would only
  // repeat (or, for a viewport that shows itself, never end).
  if (m_sheet.inViewport) return;
  const ViewportWrapper wrapper(viewport);
  // A view of scale zero or no direction has no inverse: everything would land on one point.
  if (wrapper.IsDegenerate()) return;

  const ViewportBoundary boundary = wrapper.LoadClipCurve(m_sheet.viewTransforms.back());

  if (!m_sheet.buildLayers) {
    auto group = Kernel::MakeCounted<GroupNode>();
    auto outline = Kernel::MakeCounted<PolyCurveNode>();
    outline->SetPolyCurve(Kernel::MakeCounted<Geometry::PolyCurveDbl>(boundary.curve));
    outline->SetBrushFillDescriptor(Renderer::FillDescriptor::CreateNone());
    group->AddChildBack(StructureInterface::ChildListClipMasks, outline, nullptr, false, false);
    group->SetUserDescription(Kernel::FormatString("VIEWPORT %1", {std::to_string(viewport->number())}));
    AddNode(viewport, group);
    m_sheet.parents.push_back(group);
  }

  m_resolver.PushViewport(viewport);
  Kernel::Counted<ViewportClipper> previousClipper = m_sheet.viewportClipper;
  m_sheet.viewportClipper = ViewportClipper::MakeClipper(boundary);
  m_sheet.blockTransforms.push_back(wrapper.DcsToPaperSpace() * wrapper.WcsToDcs() * m_sheet.blockTransforms.back());
  UpdateMatrix();
  const bool pushedScale = !m_sheet.paperSpaceLinetypeScaling;
  if (pushedScale) m_sheet.linetypeScales.push_back(m_sheet.linetypeScales.back() * viewport->customScale());
  m_sheet.inViewport = true;
  const int savedCullDepth = m_cullDepth;
  m_cullDepth = m_walkDepth + 1;
  m_cullWindow = boundary.curve ? boundary.curve->GetExactBBox() : Kernel::RectT<double>();

  // Restores the translator even when a kit error leaves the walk, so that the layout's state stays sound for
  // whoever catches it.
  struct Restore {
    DOMBuilder& self;
    bool pushedScale;
    Kernel::Counted<ViewportClipper> previousClipper;
    int cullDepth;
    ~Restore() {
      self.m_sheet.inViewport = false;
      self.m_cullDepth = cullDepth;
      if (pushedScale) self.m_sheet.linetypeScales.pop_back();
      self.m_sheet.blockTransforms.pop_back();
      self.UpdateMatrix();
      self.m_sheet.viewportClipper = previousClipper;
      self.m_resolver.PopViewport();
      if (!self.m_sheet.buildLayers) self.m_sheet.parents.pop_back();
    }
  } restore{*this, pushedScale, previousClipper, savedCullDepth};

  OdDbObjectPtr model = m_database->getModelSpaceId().openObject(OdDb::kForRead);
  // Every viewport walks model space again: its entities are paid for on each walk.
  if (auto* record = dynamic_cast<OdDbBlockTableRecord*>(model.get())) WalkRecord(record);
}

bool DOMBuilder::Admit(OdSmartPtr<OdDbEntity> const& entity) {
  if (m_walkDepth != m_cullDepth) return true;
  if (!MayReachWindow(entity)) {
    ++m_culled;
    return false;
  }
  return PayForEntities(1);
}

OdGeExtents3d DOMBuilder::BlockExtents(const OdDbObjectId& blockId, int depth) {
  auto [slot, fresh] = m_blockExtents.try_emplace(blockId);
  // A block being measured (one that holds itself) or nested too deep has no extents to go by.
  if (!fresh || depth >= DrawOrderWalk::kMaxDepth) return slot->second;
  OdDbObjectPtr object = blockId.openObject(OdDb::kForRead);
  auto* block = dynamic_cast<OdDbBlockTableRecord*>(object.get());
  // Measured once an import, each entity paid as a test.
  if (!block || !m_budget.Pay(ImportBudget::Work::Tests, block->entityIds().length())) return OdGeExtents3d();
  OdGeExtents3d extents;
  for (OdDbObjectIteratorPtr it = block->newIterator(true, true, false); !it->done(); it->step()) {
    OdDbObjectPtr child = it->objectId().openObject(OdDb::kForRead);
    const auto* entity = dynamic_cast<const OdDbEntity*>(child.get());
    if (!entity || dynamic_cast<const OdDbAttributeDefinition*>(entity)) continue;
    OdGeExtents3d part;
    if (dynamic_cast<const OdDbMInsertBlock*>(entity)) return OdGeExtents3d();
    if (const auto* inner = dynamic_cast<const OdDbBlockReference*>(entity)) {
      part = BlockExtents(inner->blockTableRecord(), depth + 1);
      if (!part.isValidExtents()) return OdGeExtents3d();
      part.transformBy(inner->blockTransform());
    } else if (entity->getGeomExtents(part) != eOk || !part.isValidExtents()) {
      // Something without extents (an unknown kind, an empty text) may lie anywhere: the block is not culled.
      return OdGeExtents3d();
    }
    extents.addExt(part);
  }
  m_blockExtents[blockId] = extents;
  return extents;
}

bool DOMBuilder::MayReachWindow(const OdSmartPtr<OdDbEntity>& entity) {
  const OdDbEntity* raw = entity.get();
  if (Kernel::IsEmptyRectValue(m_cullWindow)) return true;
  OdGeExtents3d extents;
  // How much of its own size a box is widened by: a text's extents are estimated from its height alone.
  double slack = kCullSlack;
  if (dynamic_cast<const OdDbMInsertBlock*>(raw)) return true; // its extents are those of the first copy
  if (const auto* reference = dynamic_cast<const OdDbBlockReference*>(raw)) {
    extents = BlockExtents(reference->blockTableRecord(), 0);
    if (!extents.isValidExtents()) return true;
    extents.transformBy(reference->blockTransform());
  } else if (dynamic_cast<const OdDbText*>(raw)) {
    if (raw->getGeomExtents(extents) != eOk) return true;
    slack = 1.0;
  } else if (const auto* polyline = dynamic_cast<const OdDbPolyline*>(raw)) {
    if (polyline->hasWidth() || polyline->thickness() != 0.0 || raw->getGeomExtents(extents) != eOk) return true;
  } else if (dynamic_cast<const OdDbLine*>(raw) || dynamic_cast<const OdDbCircle*>(raw) ||
             dynamic_cast<const OdDbArc*>(raw) || dynamic_cast<const OdDbEllipse*>(raw) ||
             dynamic_cast<const OdDbSpline*>(raw) || dynamic_cast<const OdDbPoint*>(raw) ||
             dynamic_cast<const OdDbHatch*>(raw)) {
    if (raw->getGeomExtents(extents) != eOk) return true;
  } else {
    return true;
  }
  if (!extents.isValidExtents()) return true;
  extents.transformBy(m_matrix);
  const OdGePoint3d low = extents.minPoint(), high = extents.maxPoint();
  if (!std::isfinite(low.x) || !std::isfinite(low.y) || !std::isfinite(high.x) || !std::isfinite(high.y)) return true;
  // Widened by a share of its size (strokes' widths, texts' glyphs) and by a margin of the window (line weights).
  const double window = std::max(m_cullWindow.right - m_cullWindow.left, m_cullWindow.bottom - m_cullWindow.top);
  const double margin = kCullMargin * window + kCullPixels;
  const double dx = slack * (high.x - low.x) + margin, dy = slack * (high.y - low.y) + margin;
  return low.x - dx <= m_cullWindow.right && high.x + dx >= m_cullWindow.left && low.y - dy <= m_cullWindow.bottom &&
         high.y + dy >= m_cullWindow.top;
}

bool DOMBuilder::ClipToViewport(Kernel::NonCounted<Node> node) {
  if (!m_sheet.viewportClipper && m_sheet.referenceClippers.empty()) return true;
  if (m_sheet.referenceClippers.empty()) {
    if (m_sheet.explodeGroups.empty()) return m_sheet.viewportClipper->ApplyClip(node);
    return m_sheet.viewportClipper->DetermineClipType(node) != ViewportClipper::Outside;
  }
  // Each test walks the boundaries' edges. A few cost no more than the visit itself, as a viewport's outline does;
  // more are paid for as drawn segments are, so that boundaries of very many points cannot multiply the work of a
  // block's entities past the budget.
  std::uint64_t edges = 0;
  for (const auto& clipper : m_sheet.referenceClippers) edges += clipper->GetBoundary()->GetNodeCount();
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
  if (m_sheet.viewportClipper && !keeps(m_sheet.viewportClipper)) return false;
  for (const auto& clipper : m_sheet.referenceClippers)
    if (!keeps(clipper)) return false;
  if (!m_sheet.explodeGroups.empty() || crossed.empty()) return true;
  // The masks of one node are united when drawn: crossing several boundaries takes one mask of their common area.
  const Kernel::Counted<Node> mask =
      crossed.size() == 1 ? crossed.front()->MakeClipNode(node) : CommonClipMask(std::move(crossed));
  if (!mask) return false;
  node->AddChildBack(StructureInterface::ChildListClipMasks, mask, nullptr, false, false);
  return true;
}

Kernel::Counted<Node> DOMBuilder::CommonClipMask(std::vector<Kernel::Counted<ViewportClipper>> boundaries) {
  if (boundaries != m_sheet.commonMaskOf) {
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
    m_sheet.commonMaskOf = std::move(boundaries);
    m_sheet.commonMask = area;
  }
  if (!m_sheet.commonMask || m_sheet.commonMask->IsEmpty()) return nullptr;
  auto mask = Kernel::MakeCounted<PolyCurveNode>();
  mask->SetPolyCurve(m_sheet.commonMask);
  mask->SetBrushFillDescriptor(Renderer::FillDescriptor::CreateSolid(0xFFFFFFFFu));
  return mask;
}

} // namespace DwgImport
