#include "DbBlockReference.h"

#include "DbSymbolTable.h"
#include "DbText.h"
#include "EntityGeometry.h"

#include <optional>
#include <unordered_map>

using namespace DrawingKitDetail;

namespace DrawingKitDetail {

// Nesting deeper than this is treated as a cycle (a block that contains itself through others).
constexpr int kMaxBlockDepth = 64;
thread_local int t_blockDepth = 0;

BlockDepthGuard::BlockDepthGuard() : ok(++t_blockDepth <= kMaxBlockDepth) {}
BlockDepthGuard::~BlockDepthGuard() { --t_blockDepth; }

OdResult explodeBlockContents(const OdDbObjectId& blockId, const OdGeMatrix3d& xform, OdRxObjectPtrArray& pieces) {
  BlockDepthGuard guard;
  if (!guard.ok) return eInvalidInput;
  OdDbObjectPtr obj = blockId.openObject();
  if (obj.isNull() || !obj->isKindOf(OdDbBlockTableRecord::desc())) return eInvalidInput;
  const bool move = !xform.isIdentity();
  OdResult result = eOk;
  for (const OdDbObjectId& id : static_cast<OdDbBlockTableRecord*>(obj.get())->entityIds()) {
    OdDbObjectPtr child = id.openObject();
    if (child.isNull() || !child->isKindOf(OdDbEntity::desc())) continue;
    // Attribute definitions are templates; the references carry the attributes.
    if (child->isKindOf(OdDbAttributeDefinition::desc())) continue;
    OdDbEntityPtr copy = static_cast<OdDbEntity*>(child.get())->cloneEntity();
    if (copy.isNull() || (move && copy->transformBy(xform) != eOk)) {
      result = eNotApplicable;
      continue;
    }
    pieces.append(OdRxObjectPtr(copy.get()));
  }
  return result;
}

namespace {

// The extents of each block, in its own coordinates, computed once per outermost extents call. Without it a block
// that inserts another block twice, which inserts another twice, and so on, costs 2^depth visits. A block that is
// still being measured has no entry value yet, so a block inside itself adds nothing.
struct BlockExtentsMemo {
  int depth = 0;
  std::unordered_map<OdDbObjectId, std::optional<OdGeExtents3d>> blocks;
};
thread_local BlockExtentsMemo t_extentsMemo;

struct ExtentsMemoScope {
  ExtentsMemoScope() { ++t_extentsMemo.depth; }
  ~ExtentsMemoScope() {
    if (--t_extentsMemo.depth == 0) t_extentsMemo.blocks.clear();
  }
};

} // namespace

OdResult blockContentsExtents(const OdDbObjectId& blockId, const OdGeMatrix3d& xform, OdGeExtents3d& e) {
  e = OdGeExtents3d();
  BlockDepthGuard guard;
  if (!guard.ok) return eInvalidExtents;
  ExtentsMemoScope scope;
  auto [slot, fresh] = t_extentsMemo.blocks.try_emplace(blockId);
  if (!fresh) {
    if (!slot->second) return eInvalidExtents;
    e = slot->second->transformBy(xform);
    return eOk;
  }
  OdDbObjectPtr obj = blockId.openObject();
  if (obj.isNull() || !obj->isKindOf(OdDbBlockTableRecord::desc())) return eInvalidExtents;
  OdGeExtents3d inner;
  if (static_cast<OdDbBlockTableRecord*>(obj.get())->getGeomExtents(inner) != eOk) return eInvalidExtents;
  // Measuring the contents may have grown the table: look the entry up again.
  t_extentsMemo.blocks[blockId] = inner;
  e = inner.transformBy(xform);
  return eOk;
}

} // namespace DrawingKitDetail

OdGeMatrix3d OdDbBlockReference::blockTransform() const {
  OdGePoint3d base;
  if (OdDbObjectPtr obj = m_block.openObject())
    if (obj->isKindOf(OdDbBlockTableRecord::desc())) base = static_cast<OdDbBlockTableRecord*>(obj.get())->origin();
  return OdGeMatrix3d::translation(m_position.asVector()) * OdGeMatrix3d::planeToWorld(m_normal) *
         OdGeMatrix3d::rotation(m_rotation, OdGeVector3d::kZAxis) * OdGeMatrix3d::scaling(m_scale) *
         OdGeMatrix3d::translation(-base.asVector());
}

OdDbObjectIteratorPtr OdDbBlockReference::attributeIterator() const {
  return OdDbObjectIteratorPtr(new OdDbObjectIterator(m_attributes), kOdRxObjAttach);
}

OdResult OdDbBlockReference::getGeomExtents(OdGeExtents3d& e) const {
  return blockContentsExtents(m_block, blockTransform(), e);
}

OdResult OdDbBlockReference::explodeGeometry(OdRxObjectPtrArray& pieces) const {
  OdResult result = explodeBlockContents(m_block, blockTransform(), pieces);
  if (result == eInvalidInput) return result;
  for (const OdDbObjectId& id : m_attributes) {
    OdDbObjectPtr child = id.openObject();
    if (child.isNull() || !child->isKindOf(OdDbEntity::desc())) continue;
    OdDbEntityPtr copy = static_cast<OdDbEntity*>(child.get())->cloneEntity();
    if (!copy.isNull()) pieces.append(OdRxObjectPtr(copy.get()));
  }
  return result;
}

OdResult OdDbBlockReference::transformBy(const OdGeMatrix3d& m) {
  // The new insertion transform is m x T; keep it when it is still made of rotation, uniform-in-plane scale and
  // translation in some OCS, else refuse.
  const OdGeMatrix3d full = m * blockTransform();
  OdGeVector3d n = transformNormal(m, m_normal);
  if (n.isZeroLength()) return eDegenerateGeometry;
  OdGeVector3d xAxis = full * OdGeVector3d::kXAxis;
  OdGeVector3d yAxis = full * OdGeVector3d::kYAxis;
  OdGeVector3d zAxis = full * OdGeVector3d::kZAxis;
  double sx = xAxis.length(), sy = yAxis.length(), sz = zAxis.length();
  if (sx <= 1e-300 || sy <= 1e-300) return eDegenerateGeometry;
  if (std::fabs(xAxis.dotProduct(yAxis)) > 1e-9 * sx * sy) return eNotApplicable;
  // Mirroring shows as the Y axis pointing against normal x X.
  if (n.crossProduct(xAxis).dotProduct(yAxis) < 0.0) sy = -sy;
  if (zAxis.dotProduct(n) < 0.0) sz = -sz;
  OdGePoint3d base;
  if (OdDbObjectPtr obj = m_block.openObject())
    if (obj->isKindOf(OdDbBlockTableRecord::desc())) base = static_cast<OdDbBlockTableRecord*>(obj.get())->origin();
  m_position = full * base;
  m_normal = n;
  m_rotation = ocsAngle(n, xAxis);
  m_scale = OdGeScale3d(sx, sy, sz);
  // A copy outside the database shares its attribute ids with the original: leave those alone.
  if (isDBRO())
    for (const OdDbObjectId& id : m_attributes)
      if (OdDbObjectPtr att = id.openObject())
        if (att->isKindOf(OdDbEntity::desc())) static_cast<OdDbEntity*>(att.get())->transformBy(m);
  return eOk;
}
