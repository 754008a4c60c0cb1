// Block references and multiple inserts: the block's entities are walked again for every reference, through the
// reference's transform, so that each entity visit places its nodes in page coordinates. Attributes are texts.
#include <cmath>

#include "Kernel/Log.h"
#include "pipeline/BlockWrapper.h"
#include "pipeline/DOMBuilder.h"
#include "pipeline/DrawOrderWalk.h"

namespace DwgImport {

namespace {

std::uint64_t EntityCount(const OdDbBlockTableRecord& block) { return block.entityIds().length(); }

} // namespace

bool DOMBuilder::PayForEntities(std::uint64_t count, ImportBudget::Work kind) {
  if (m_budget.Pay(kind, count)) return true;
  m_budget.LeaveOut(ImportBudget::Cut::Entities, count);
  if (!m_budgetLogged)
    Kernel::Log().WriteLine("DWG: *Error* the import's budget of %1 ms a sheet is spent; entities past it are left out",
                            m_budget.LimitNanoseconds() / 1'000'000);
  m_budgetLogged = true;
  return false;
}

bool DOMBuilder::PayForNode(const Node& node) {
  if (m_budget.PayFor(ImportBudget::Measure(node))) return true;
  m_budget.LeaveOut(ImportBudget::Cut::Entities);
  if (!m_budgetLogged)
    Kernel::Log().WriteLine("DWG: *Error* the import's budget of %1 ms a sheet is spent; entities past it are left out",
                            m_budget.LimitNanoseconds() / 1'000'000);
  m_budgetLogged = true;
  return false;
}

DOMBuilder::WalkResult DOMBuilder::WalkRecord(const OdDbBlockTableRecord* record) {
  // A viewport's walk of model space pays for testing each entity against its window here, and for visiting
  // those inside as they are admitted.
  const bool culling = m_walkDepth + 1 == m_cullDepth;
  if (!record ||
      !PayForEntities(EntityCount(*record), culling ? ImportBudget::Work::Tests : ImportBudget::Work::Entities))
    return WalkResult::OverBudget;
  struct Depth {
    int& depth;
    ~Depth() { --depth; }
  } depth{++m_walkDepth};
  if (DrawOrderWalk::Walk(record, *this, DrawOrderWalk::IdOpening::Skip)) return WalkResult::Walked;
  m_leftOut.tooDeep = SaturatingAdd(m_leftOut.tooDeep, 1);
  return WalkResult::TooDeep;
}

// The frozen-reference flag, the resolver's reference stack and the block transform stack are put back however
// the visit ends, so that whoever catches a kit error finds the translator sound.
struct DOMBuilder::ReferenceScope {
  DOMBuilder& self;
  bool savedFrozen;

  ReferenceScope(DOMBuilder& builder, const OdSmartPtr<OdDbBlockReference>& reference)
      : self(builder), savedFrozen(builder.m_sheet.frozenReference) {
    self.m_sheet.frozenReference = savedFrozen || self.m_resolver.IsInFrozenLayer(OdSmartPtr<OdDbEntity>(reference));
    self.m_resolver.PushBlockReference(reference);
  }
  ~ReferenceScope() {
    self.m_resolver.PopBlockReference();
    self.m_sheet.frozenReference = savedFrozen;
  }
  ReferenceScope(const ReferenceScope&) = delete;
  ReferenceScope& operator=(const ReferenceScope&) = delete;
};

struct DOMBuilder::BlockTransformScope {
  DOMBuilder& self;

  BlockTransformScope(DOMBuilder& builder, const OdGeMatrix3d& transform) : self(builder) {
    self.m_sheet.blockTransforms.push_back(self.m_sheet.blockTransforms.back() * transform);
    self.UpdateMatrix();
  }
  ~BlockTransformScope() {
    self.m_sheet.blockTransforms.pop_back();
    self.UpdateMatrix();
  }
  BlockTransformScope(const BlockTransformScope&) = delete;
  BlockTransformScope& operator=(const BlockTransformScope&) = delete;
};

// The clipping boundary of a reference applies to what its block draws while the block is walked.
struct DOMBuilder::ReferenceClipScope {
  DOMBuilder& self;
  bool pushed;

  ReferenceClipScope(DOMBuilder& builder, Kernel::Counted<ViewportClipper> clipper)
      : self(builder), pushed(clipper != nullptr) {
    if (pushed) self.m_sheet.referenceClippers.push_back(std::move(clipper));
  }
  ~ReferenceClipScope() {
    if (pushed) self.m_sheet.referenceClippers.pop_back();
  }
  ReferenceClipScope(const ReferenceClipScope&) = delete;
  ReferenceClipScope& operator=(const ReferenceClipScope&) = delete;
};

Kernel::Counted<ViewportClipper> DOMBuilder::ReferenceClipper(const OdSmartPtr<OdDbBlockReference>& reference) const {
  const OdDbSpatialFilterPtr filter = OdDbIndexFilterManager::getSpatialFilter(*reference);
  if (filter.isNull() || !filter->isEnabled()) return nullptr;
  const OdGePoint3dArray corners = filter->cornersInBlock();
  if (corners.length() < 3) return nullptr;
  auto curve = Kernel::MakeCounted<Geometry::CurveDbl>();
  for (const OdGePoint3d& corner : corners) {
    const OdGePoint3d p = m_matrix * corner;
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return nullptr;
    curve->AddNode({p.x, p.y, Geometry::CurveDbl::Corner});
  }
  curve->MakeClosed();
  // A boundary without breadth would hide the whole block: it is taken as no boundary.
  const Kernel::RectT<double> box = curve->GetExactBBox();
  if (!(box.right > box.left && box.bottom > box.top)) return nullptr;
  return ViewportClipper::MakeClipper({curve, true});
}

void DOMBuilder::OnVisit(OdSmartPtr<OdDbBlockReference> const& reference) {
  if (ShouldRemoveInvisible(reference)) return;
  ReferenceScope scope(*this, reference);

  const BlockWrapper block(reference->blockTableRecord());
  if (block.IsValid()) {
    BlockTransformScope transform(*this, reference->blockTransform());
    ReferenceClipScope clip(*this, ReferenceClipper(reference));
    if (m_sheet.buildLayers) {
      WalkRecord(block.GetBlock().get());
    } else {
      // Placed before it is filled, so that the group keeps the reference's place in the draw order; an empty
      // block still leaves its group.
      auto group = Kernel::MakeCounted<GroupNode>();
      group->SetUserDescription(block.GetBlock()->getName().toUtf8());
      AddNode(reference, group);
      m_sheet.parents.push_back(group);
      struct PopParent {
        std::vector<Kernel::Counted<Node>>& parents;
        ~PopParent() { parents.pop_back(); }
      } popParent{m_sheet.parents};
      WalkRecord(block.GetBlock().get());
    }
  }

  // Attributes are stored in the reference's owner coordinates: they go through the enclosing context's matrix
  // and to the enclosing parent, but still resolve by-block properties through the reference.
  VisitAttributes(reference);
}

void DOMBuilder::OnVisit(OdSmartPtr<OdDbMInsertBlock> const& insert) {
  if (ShouldRemoveInvisible(insert)) return;
  ReferenceScope scope(*this, insert);

  const BlockWrapper block(insert->blockTableRecord());
  // Copies of an empty block draw nothing, however many the file asks for.
  if (block.IsValid() && !block.IsEmpty()) {
    const std::uint64_t perCopy = EntityCount(*block.GetBlock());
    const OdGeMatrix3d blockTransform = insert->blockTransform();
    // The grid follows the insert's rotation and plane (the whole array turns with it) but not its scale: the
    // spacings are lengths in the owner's units.
    const OdGeMatrix3d gridAxes =
        OdGeMatrix3d::planeToWorld(insert->normal()) * OdGeMatrix3d::rotation(insert->rotation(), OdGeVector3d::kZAxis);
    const double columnSpacing = insert->columnSpacing(), rowSpacing = insert->rowSpacing();
    const std::uint64_t copies = std::uint64_t(insert->rows()) * insert->columns();
    const auto walkGrid = [&] {
      for (unsigned row = 0; row < insert->rows(); ++row) {
        for (unsigned column = 0; column < insert->columns(); ++column) {
          const OdGeVector3d offset = gridAxes * OdGeVector3d(column * columnSpacing, row * rowSpacing, 0.0);
          BlockTransformScope transform(*this, OdGeMatrix3d::translation(offset) * blockTransform);
          const WalkResult result = WalkRecord(block.GetBlock().get());
          if (result == WalkResult::Walked) continue;
          // Every later copy would be refused the same way: they are tallied, not tried.
          const std::uint64_t rest = copies - (std::uint64_t(row) * insert->columns() + column) - 1;
          if (result == WalkResult::OverBudget)
            m_budget.LeaveOut(ImportBudget::Cut::Entities, SaturatingMultiply(rest, perCopy));
          else
            m_leftOut.tooDeep = SaturatingAdd(m_leftOut.tooDeep, rest);
          return;
        }
      }
    };
    walkGrid();
  }

  VisitAttributes(insert);
}

void DOMBuilder::VisitAttributes(const OdSmartPtr<OdDbBlockReference>& reference) {
  if (reference->attributeIds().isEmpty() || !PayForEntities(reference->attributeIds().length())) return;
  for (OdDbObjectIteratorPtr it = reference->attributeIterator(); !it->done(); it->step()) {
    OdDbObjectPtr object = it->objectId().openObject(OdDb::kForRead);
    OdSmartPtr<OdDbEntity> attribute = OdDbEntity::cast(object.get());
    if (attribute.isNull()) continue;
    DrawOrderWalk::Visit(attribute, *this);
  }
}

void DOMBuilder::OnVisit(OdSmartPtr<OdDbAttribute> const& attribute) {
  if (ShouldRemoveInvisible(attribute)) return;
  // An attribute flagged invisible holds data the drawing does not show (a part number, a cost): it is kept as a
  // hidden node, or left out with the hidden items.
  const bool savedFrozen = m_sheet.frozenReference;
  if (attribute->isInvisible()) {
    if (m_sheet.removeHiddenItems) return;
    m_sheet.frozenReference = true;
  }
  struct RestoreFrozen {
    bool& flag;
    bool saved;
    ~RestoreFrozen() { flag = saved; }
  } restore{m_sheet.frozenReference, savedFrozen};

  // Through the visitor's own operations, so that the text visits of this translator (or of a class derived from
  // it) take the attribute.
  EntityVisitor& visitor = *this;
  if (attribute->isMTextAttribute())
    visitor.OnVisit(attribute->getMTextAttribute());
  else
    visitor.OnVisit(OdSmartPtr<OdDbText>(attribute));
}

} // namespace DwgImport
