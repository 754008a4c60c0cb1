// Entities without a translation from their own geometry (multilines, regions, leaders, dimensions): the kit
// breaks each into simpler entities, which go through the ordinary dispatch inside one group named after the type.
#include "Kernel/Log.h"
#include "pipeline/DOMBuilder.h"
#include "pipeline/DrawOrderWalk.h"

namespace DwgImport {

void DOMBuilder::ExplodeAsGroup(OdSmartPtr<OdDbEntity> const& entity, Kernel::StringUtf8 const& name, bool skipEmpty) {
  // A dimension whose block holds a dimension drawn by that same block explodes into itself.
  if (m_explodeGroups.size() >= kMaxExplodeDepth) {
    if (!m_explodeDepthLogged)
      Kernel::Log().WriteLine("DWG: *Error* %1 nested deeper than %2 explosions is left out", name, kMaxExplodeDepth);
    m_explodeDepthLogged = true;
    m_unsupportedEntities.Add(entity);
    return;
  }

  OdRxObjectPtrArray pieces;
  const OdResult result = entity->explodeGeometry(pieces);
  if (pieces.isEmpty()) {
    // Nothing to draw because the kit could not break the entity up (a region's solid model, say): tallied, so
    // that the loss is reported instead of passing unseen. An explosion that succeeds with no pieces is silent.
    if (result != eOk) m_unsupportedEntities.Add(entity);
    if (skipEmpty) return;
  }
  if (!ChargeNestedEntities(pieces.length())) return;

  StartGroup(entity, name);
  // The group leaves the stack however the pieces end, so that whoever catches a kit error finds it sound.
  struct DropOpenGroup {
    std::vector<Kernel::Counted<GroupNode>>& groups;
    std::size_t depth;
    ~DropOpenGroup() {
      if (groups.size() > depth) groups.resize(depth);
    }
  } dropOpenGroup{m_explodeGroups, m_explodeGroups.size() - 1};

  for (unsigned i = 0; i < pieces.length(); ++i) {
    // The kit only gives entities; anything else is passed over rather than ending the import.
    OdSmartPtr<OdDbEntity> piece = OdDbEntity::cast(pieces[i].get());
    if (!piece.isNull()) DrawOrderWalk::Visit(piece, *this);
  }
  EndGroup(entity);
}

namespace {

template <typename E>
OdSmartPtr<OdDbEntity> AsEntity(const OdSmartPtr<E>& entity) {
  return OdSmartPtr<OdDbEntity>(entity.get());
}

} // namespace

#define DWG_EXPLODED_VISIT(Class, Name)                               \
  void DOMBuilder::OnVisit(OdSmartPtr<Class> const& entity) {         \
    if (ShouldRemoveInvisible(entity)) return;                        \
    ExplodeAsGroup(AsEntity(entity), Kernel::StringUtf8(Name), true); \
  }

DWG_EXPLODED_VISIT(OdDbMline, "MLINE")
DWG_EXPLODED_VISIT(OdDbRegion, "REGION")
DWG_EXPLODED_VISIT(OdDbLeader, "LEADER")
DWG_EXPLODED_VISIT(OdDbMLeader, "MLEADER")
DWG_EXPLODED_VISIT(OdDbRotatedDimension, "ROTATED DIMENSION")
DWG_EXPLODED_VISIT(OdDbDiametricDimension, "DIAMETRIC DIMENSION")
DWG_EXPLODED_VISIT(OdDbOrdinateDimension, "ORDINATE DIMENSION")
DWG_EXPLODED_VISIT(OdDbRadialDimension, "RADIAL DIMENSION")
DWG_EXPLODED_VISIT(OdDbArcDimension, "ARC DIMENSION")
DWG_EXPLODED_VISIT(OdDbAlignedDimension, "ALIGNED DIMENSION")
DWG_EXPLODED_VISIT(OdDb2LineAngularDimension, "ANGULAR DIMENSION")
DWG_EXPLODED_VISIT(OdDb3PointAngularDimension, "ANGULAR DIMENSION")

#undef DWG_EXPLODED_VISIT

} // namespace DwgImport
