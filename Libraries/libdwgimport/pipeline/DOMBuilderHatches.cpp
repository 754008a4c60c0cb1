// Hatches and the filled quadrilaterals: filled boundaries, gradients and pattern lines.
#include "geometry/CalculatePlanarTransform.h"
#include "geometry/CurveBuilder.h"
#include "geometry/HatchWrapper.h"
#include "geometry/PolyCurveBuilder.h"
#include "pipeline/DOMBuilder.h"

namespace DwgImport {

namespace {

// Cached boundaries are shared between every placement of the hatch: only a copy is moved onto the page.
Kernel::Counted<PolyCurveNode> BoundaryNode(const Geometry::PolyCurveDbl& boundary, const OdGeMatrix3d& m) {
  PolyCurveBuilder copy(boundary.Clone());
  copy.TransformInPlace(m);
  auto node = Kernel::MakeCounted<PolyCurveNode>();
  node->SetPolyCurve(copy.GetPolyCurve());
  return node;
}

} // namespace

Kernel::Counted<const Geometry::PolyCurveDbl> DOMBuilder::HatchBoundary(const OdSmartPtr<OdDbHatch>& hatch,
                                                                        bool& refused) {
  Clip::Allowance allowance;
  allowance.units = m_budget.Affordable(ImportBudget::Work::Segments);
  auto boundary = m_curveCache.GetOcsHatchBoundary(hatch, &allowance);
  m_budget.Pay(ImportBudget::Work::Segments, allowance.spent);
  refused = allowance.refused != 0;
  if (refused) m_budget.LeaveOut(ImportBudget::Cut::HatchFills);
  return boundary;
}

void DOMBuilder::OnVisit(OdSmartPtr<OdDbHatch> const& hatch) {
  if (ShouldRemoveInvisible(hatch)) return;
  ProcessHatch(hatch, Kernel::StringUtf8("HATCH"), true);
}

// An MPOLYGON draws its fill or pattern (its inner hatch, which may have neither), and over it its loops as lines
// in its own colour, linetype and weight.
void DOMBuilder::OnVisit(OdSmartPtr<OdDbMPolygon> const& polygon) {
  if (ShouldRemoveInvisible(polygon)) return;
  const OdSmartPtr<OdDbEntity> entity(polygon);
  const OdSmartPtr<OdDbHatch> hatch = polygon->hatch();
  if (hatch.isNull()) return NoteDrewNothing(entity, "MPOLYGON");
  const bool filled = ProcessHatch(hatch, Kernel::StringUtf8("MPOLYGON"), false);
  // The loops as they are drawn: their crossings are the fill's business (paid for there), not the lines'.
  auto boundary = Kernel::MakeCounted<Geometry::PolyCurveDbl>();
  for (const auto& loop : HatchWrapper(hatch).LoadOcsHatchLoops())
    if (loop && loop->curve && !(loop->loopType & (HatchWrapper::kNotClosedLoop | HatchWrapper::kTextBoxLoop)))
      boundary->AddCurve(loop->curve->Clone());
  if (boundary->IsEmpty()) {
    if (!filled) NoteDrewNothing(entity, "MPOLYGON");
    return;
  }
  PolyCurveBuilder loops(boundary);
  loops.TransformInPlace(m_matrix * CalculatePlanarTransform(hatch));
  AddStrokedCurves(entity, loops.GetPolyCurve(), "MPOLYGON");
}

bool DOMBuilder::ProcessHatch(OdSmartPtr<OdDbHatch> const& hatch, Kernel::StringT<Kernel::TEncUtf8> const& description,
                              bool noteEmpty) {
  const OdGeMatrix3d pageMatrix = m_matrix * CalculatePlanarTransform(hatch);
  const auto drewNothing = [&] {
    if (noteEmpty) NoteDrewNothing(OdSmartPtr<OdDbEntity>(hatch), "HATCH");
    return false;
  };

  if (hatch->isSolidFill() || hatch->isGradient()) {
    bool refused = false;
    const auto boundary = HatchBoundary(hatch, refused);
    if (!boundary || boundary->IsEmpty()) return refused ? false : drewNothing();
    const Kernel::RectT<double> bounds = boundary->GetExactBBox();
    auto node = BoundaryNode(*boundary, pageMatrix);
    if (!ClipToViewport(node)) return true;
    SetNodeDescription(description, hatch, node);
    SetNodeVisibility(hatch, node);
    // The gradient applies the hatch's plane itself, so it gets the translator's matrix, not the page matrix.
    node->SetBrushFillDescriptor(
        hatch->isGradient()
            ? HatchWrapper(hatch).CreateGradientHatchFillDescriptor(bounds, m_matrix, m_resolver, m_sheet.fillColours)
            : Renderer::FillDescriptor::CreateSolid(m_sheet.fillColours->CreatePixel(
                  m_resolver.ResolveColour(hatch), m_resolver.ResolveTransparency(hatch))));
    node->SetLineStyleDescriptor(Renderer::LineStyleDescriptor::CreateNone());
    node->SetPenFillDescriptor(Renderer::FillDescriptor::CreateNone());
    AddNode(hatch, node);
    return true;
  }

  const OdCmEntityColor background = m_resolver.ResolveColour(hatch, hatch->backgroundColor().entityColor());
  bool refused = false;
  const auto boundary = background.isNone() ? nullptr : HatchBoundary(hatch, refused);
  const OdCmEntityColor colour = m_resolver.ResolveColour(hatch);
  const OdCmTransparency transparency = m_resolver.ResolveTransparency(hatch);

  // The dashes are made once per hatch, as many as the budget could pay for then; a hatch whose dashes the budget
  // cannot pay for in full draws none (its background still fills).
  const auto dashes = m_curveCache.GetOcsHatchPattern(hatch, m_budget.Affordable(ImportBudget::Work::Pieces));
  NoteHatchCut(hatch, *dashes);
  Kernel::Counted<PolyCurveNode> pattern;
  // Whether lines were left out to keep within limits (the warning says so already).
  bool cut = dashes->cut.familiesSkipped > 0 || dashes->cut.segmentsCut || refused;
  if (dashes->StoppedShortOfKitLimit() || !m_budget.CanPay(ImportBudget::Work::Pieces, dashes->startPoints.length())) {
    m_budget.LeaveOut(ImportBudget::Cut::HatchPatterns);
    cut = true;
  } else if (dashes->startPoints.isEmpty()) {
    // No pattern lines (no pattern, none crossing the boundary, or all left out): no empty node for them.
  } else {
    pattern = Kernel::MakeCounted<PolyCurveNode>();
    pattern->SetPolyCurve(dashes->Transformed(pageMatrix));
    pattern->SetPenFillDescriptor(
        Renderer::FillDescriptor::CreateSolid(m_sheet.strokeColours->CreatePixel(colour, transparency)));
    pattern->SetBrushFillDescriptor(Renderer::FillDescriptor::CreateNone());
    // The pattern lines are the dashes already: the linetype's own dashes stay out.
    pattern->SetLineStyleDescriptor(CreateLineStyleDescriptor(hatch, false, true));
  }

  Kernel::Counted<PolyCurveNode> result = pattern;
  if (boundary) {
    result = BoundaryNode(*boundary, pageMatrix);
    result->SetPenFillDescriptor(Renderer::FillDescriptor::CreateNone());
    result->SetBrushFillDescriptor(
        Renderer::FillDescriptor::CreateSolid(m_sheet.fillColours->CreatePixel(background, transparency)));
    result->SetLineStyleDescriptor(Renderer::LineStyleDescriptor::CreateNone());
    if (pattern) {
      SetNodeDescription(Kernel::StringUtf8("PATTERN"), hatch, pattern);
      result->AddChildBack(StructureInterface::ChildListChildren, pattern, nullptr, false, false);
    }
  }
  // A pattern whose lines all pass between the boundary's edges draws nothing in CAD too: nothing is missing.
  if (!result) return cut || dashes->cut.linesMissBoundary ? false : drewNothing();
  if (!ClipToViewport(result)) return true;
  SetNodeDescription(description, hatch, result);
  SetNodeVisibility(hatch, result);
  AddNode(hatch, result);
  return true;
}

void DOMBuilder::NoteDrewNothing(const OdSmartPtr<OdDbEntity>& entity, const char* type) {
  // Each entity once, however many times blocks and viewports draw it.
  if (entity->isDBRO() && !m_notedDrewNothing.insert(static_cast<std::uint64_t>(entity->getDbHandle())).second) return;
  ++m_leftOut.drewNothing[type];
}

void DOMBuilder::NoteHatchCut(const OdSmartPtr<OdDbHatch>& hatch, const HatchPattern& dashes) {
  const bool segmentsAtKitLimit = dashes.cut.segmentsCut && !dashes.StoppedShortOfKitLimit();
  if (dashes.cut.familiesSkipped == 0 && !segmentsAtKitLimit) return;
  // Each hatch once, however many times blocks and viewports draw it.
  if (hatch->isDBRO() && !m_hatchesNotedCut.insert(static_cast<std::uint64_t>(hatch->getDbHandle())).second) return;
  m_leftOut.hatchesCut = SaturatingAdd(m_leftOut.hatchesCut, 1);
}

void DOMBuilder::AddFilledOutline(const OdSmartPtr<OdDbEntity>& entity, Kernel::Counted<Geometry::CurveDbl> outline,
                                  Kernel::Counted<const Renderer::FillDescriptor> fill, const char* description) {
  if (!outline || outline->GetNodeCount() == 0) return NoteDrewNothing(entity, description);
  auto node = Kernel::MakeCounted<PolyCurveNode>();
  node->SetPolyCurve(Kernel::MakeCounted<Geometry::PolyCurveDbl>(std::move(outline)));
  if (!ClipToViewport(node)) return;
  node->SetLineStyleDescriptor(Renderer::LineStyleDescriptor::CreateNone());
  node->SetPenFillDescriptor(Renderer::FillDescriptor::CreateNone());
  node->SetBrushFillDescriptor(std::move(fill));
  SetNodeDescription(description, entity, node);
  SetNodeVisibility(entity, node);
  AddNode(entity, node);
}

template <typename E>
void DOMBuilder::VisitFilledOutline(const OdSmartPtr<E>& entity, const char* description) {
  if (ShouldRemoveInvisible(entity)) return;
  const OdSmartPtr<OdDbEntity> asEntity(entity);
  CurveBuilder builder;
  builder.AddCurve(asEntity, m_matrix);
  AddFilledOutline(asEntity, builder.GetCurve(), GetFillDescriptor(asEntity), description);
}

void DOMBuilder::OnVisit(OdSmartPtr<OdDbSolid> const& solid) { VisitFilledOutline(solid, "SOLID"); }
void DOMBuilder::OnVisit(OdSmartPtr<OdDbTrace> const& trace) { VisitFilledOutline(trace, "TRACE"); }

} // namespace DwgImport
