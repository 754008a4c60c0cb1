// Paper-space viewports: model space walked again through the viewport's view and clipped to its outline.
#include "pipeline/DOMBuilder.h"
#include "pipeline/DatabaseWrapper.h"
#include "pipeline/DrawOrderWalk.h"
#include "pipeline/ViewportWrapper.h"

namespace DwgImport {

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
  if (!m_viewportClipper) return true;
  if (m_explodeGroups.empty()) return m_viewportClipper->ApplyClip(node);
  return m_viewportClipper->DetermineClipType(node) != ViewportClipper::Outside;
}

} // namespace DwgImport
