#include "DbDatabase.h"
#include "DbDimension.h"
#include "EntityGeometry.h"

using namespace DrawingKitDetail;

// The dimension's block holds its drawing in world coordinates, placed at the block position. The dimension shows
// its block as a reference would: what the block leaves to its reference (layer 0, by-block colour, linetype, line
// weight and transparency) the pieces take from the dimension, so that they keep the dimension's look.
// A dimension whose block is missing or holds nothing is drawn from its definition points instead.
OdResult OdDbDimension::explodeGeometry(OdRxObjectPtrArray& pieces) const {
  const unsigned first = pieces.length();
  const OdResult result =
      explodeBlockContents(m_block, m_extraTransform * OdGeMatrix3d::translation(m_blockPosition.asVector()), pieces);
  if (pieces.length() == first) return drawFromDefinition(pieces);
  OdDbDatabase* db = m_block.database();
  if (!db) return result;
  const OdDbObjectId layerZero = db->getLayerZeroId(), byBlockLinetype = db->getLinetypeByBlockId();
  for (unsigned i = first; i < pieces.length(); ++i) {
    auto* piece = static_cast<OdDbEntity*>(pieces[i].get());
    if (piece->layerId() == layerZero && !layerId().isNull()) piece->setLayer(layerId());
    if (piece->entityColor().isByBlock()) piece->setColor(entityColor());
    if (piece->linetypeId() == byBlockLinetype) piece->setLinetype(linetypeId());
    if (piece->lineWeight() == OdDb::kLnWtByBlock) piece->setLineWeight(lineWeight());
    if (piece->transparency().isByBlock()) piece->setTransparency(transparency());
  }
  return result;
}
