#include "pipeline/AttributeResolver.h"

namespace DwgImport {

namespace {

constexpr int kFallbackLineWeight = 25;
constexpr OdUInt32 kOpaque = 0x020000FFu;
constexpr OdUInt32 kClear = 0x02000000u;

OdCmTransparency Transparency(OdUInt32 value) {
  OdCmTransparency t;
  t.serializeIn(value);
  return t;
}

bool IsByLayerOrBlock(int weight) { return weight == OdDb::kLnWtByLayer || weight == OdDb::kLnWtByBlock; }

} // namespace

AttributeResolver::AttributeResolver(OdDbDatabasePtr database, bool dark) : m_database(std::move(database)) {
  SetPalette(dark);
  if (!m_database.isNull()) {
    const int weight = m_database->getLWDEFAULT();
    // A default stored as one of the markers would give negative stroke widths.
    m_defaultLineWeight = weight >= 0 ? weight : kFallbackLineWeight;
  }
}

AttributeResolver::AttributeResolver(OdDbDatabasePtr database, unsigned int background)
    : AttributeResolver(std::move(database), false) {
  SetPalette(background);
}

void AttributeResolver::SetPalette(bool dark) { m_palette = dark ? odcmAcadDarkPalette() : odcmAcadLightPalette(); }
void AttributeResolver::SetPalette(unsigned int background) { m_palette = odcmAcadPalette(background); }

void AttributeResolver::Reset() {
  m_references.clear();
  m_viewports.clear();
}

bool AttributeResolver::StepOut(Walk& walk) const {
  if (walk.position == 0) return false;
  --walk.position;
  walk.current = m_references[walk.position];
  return true;
}

OdDbObjectId AttributeResolver::InnermostViewport() const {
  return m_viewports.empty() ? OdDbObjectId() : m_viewports.back()->objectId();
}

OdDbLayerTableRecordPtr AttributeResolver::OpenLayer(const Walk& walk) const {
  OdDbObjectId layer = walk.current->layerId();
  // Entities on layer 0 inside a block take the layer of the reference that places them.
  if (walk.position > 0 && !m_database.isNull() && layer == m_database->getLayerZeroId())
    layer = m_references[walk.position - 1]->layerId();
  return OdDbLayerTableRecord::cast(layer.safeOpenObject().get());
}

OdDbLinetypeTableRecordPtr AttributeResolver::ResolveLinetype(const OdDbEntityPtr& entity) const {
  if (entity.isNull()) return OdDbLinetypeTableRecordPtr();
  OdDbObjectId id = entity->linetypeId();
  if (id.isNull()) return OdDbLinetypeTableRecordPtr();
  const OdDbObjectId byLayer = m_database.isNull() ? OdDbObjectId() : m_database->getLinetypeByLayerId();
  const OdDbObjectId byBlock = m_database.isNull() ? OdDbObjectId() : m_database->getLinetypeByBlockId();

  Walk walk = StartWalk(entity);
  while (!id.isNull() && (id == byLayer || id == byBlock)) {
    if (id == byLayer) {
      const OdDbLayerTableRecordPtr layer = OpenLayer(walk);
      id = m_viewports.empty() ? layer->linetypeObjectId() : layer->linetypeObjectId(InnermostViewport());
      if (id.isNull() || id == byLayer || id == byBlock) id = m_database->getLinetypeContinuousId();
      break;
    }
    if (!StepOut(walk)) break;
    id = walk.current->linetypeId();
  }
  if (id.isNull()) return OdDbLinetypeTableRecordPtr();
  return OdDbLinetypeTableRecord::cast(id.safeOpenObject().get());
}

int AttributeResolver::ResolveLineWeight(const OdDbEntityPtr& entity) const {
  if (entity.isNull()) return m_defaultLineWeight;
  int weight = entity->lineWeight();
  Walk walk = StartWalk(entity);
  while (IsByLayerOrBlock(weight)) {
    if (weight == OdDb::kLnWtByLayer) {
      const OdDbLayerTableRecordPtr layer = OpenLayer(walk);
      weight = m_viewports.empty() ? layer->lineWeight() : layer->lineWeight(InnermostViewport());
      if (IsByLayerOrBlock(weight)) weight = m_defaultLineWeight;
      break;
    }
    if (!StepOut(walk)) {
      weight = m_defaultLineWeight;
      break;
    }
    weight = walk.current->lineWeight();
  }
  return weight < 0 ? m_defaultLineWeight : weight;
}

OdCmTransparency AttributeResolver::ResolveTransparency(const OdDbEntityPtr& entity) const {
  if (entity.isNull()) return Transparency(kClear);
  OdCmTransparency t = entity->transparency();
  Walk walk = StartWalk(entity);
  while (!t.isByAlpha()) {
    if (t.isByBlock()) {
      if (!StepOut(walk)) return Transparency(kOpaque);
      t = walk.current->transparency();
    } else if (!t.isByLayer()) {
      return Transparency(kOpaque);
    } else {
      const OdDbLayerTableRecordPtr layer = OpenLayer(walk);
      t = m_viewports.empty() ? layer->transparency() : layer->transparency(InnermostViewport());
      if (t.isByLayer()) return Transparency(kOpaque);
    }
  }
  return t;
}

OdCmEntityColor AttributeResolver::ResolveColour(const OdDbEntityPtr& entity) const {
  return ResolveColour(entity, entity.isNull() ? OdCmEntityColor() : entity->entityColor());
}

OdCmEntityColor AttributeResolver::ResolveColour(const OdDbEntityPtr& entity, const OdCmEntityColor& colour) const {
  OdCmEntityColor result = colour;
  Walk walk = StartWalk(entity);
  while (!result.isByColor()) {
    if (result.isNone() || (result.isByACI() && result.colorIndex() == OdCmEntityColor::kACInone)) return result;
    if (result.isByLayer()) {
      if (walk.current.isNull()) return ForegroundColourRgb();
      const OdDbLayerTableRecordPtr layer = OpenLayer(walk);
      result = (m_viewports.empty() ? layer->color() : layer->color(InnermostViewport())).entityColor();
      if (result.isByLayer() || result.isByBlock()) return ForegroundColourRgb();
    } else if (result.isByBlock()) {
      if (walk.current.isNull() || !StepOut(walk)) return ForegroundColourRgb();
      result = walk.current->entityColor();
    } else if (result.isByACI()) {
      return PaletteColour(result.colorIndex());
    } else {
      return ForegroundColourRgb();
    }
  }
  return result;
}

OdCmEntityColor AttributeResolver::PaletteColour(int index) const {
  // Corrupt or hand-written files hold indices 0, 256 and beyond as plain colours; the palette has no entry for
  // them and the kit's lookup would fail the whole import.
  if (index < 1 || index > 255) index = 7;
  const ODCOLORREF rgb = odcmLookupRGB(index, m_palette);
  return OdCmEntityColor(ODGETRED(rgb), ODGETGREEN(rgb), ODGETBLUE(rgb));
}

bool AttributeResolver::IsInFrozenLayer(const OdDbEntityPtr& entity) const {
  if (entity.isNull()) return false;
  const OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::cast(entity->layerId().openObject().get());
  if (layer.isNull()) return false;
  if (!m_viewports.empty() && m_viewports.back()->isLayerFrozenInViewport(entity->layerId())) return true;
  return layer->isFrozen();
}

bool AttributeResolver::IsInHiddenLayer(const OdDbEntityPtr& entity) const {
  if (entity.isNull()) return false;
  const OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::cast(entity->layerId().openObject().get());
  if (layer.isNull()) return false;
  return layer->isOff() || IsInFrozenLayer(entity);
}

bool AttributeResolver::IsInUnplottedLayer(const OdDbEntityPtr& entity) const {
  if (entity.isNull()) return false;
  const OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::cast(entity->layerId().openObject().get());
  return !layer.isNull() && !LayerIsPlotted(*layer);
}

bool LayerIsPlotted(const OdDbLayerTableRecord& layer) {
  return layer.isPlottable() && layer.getName().iCompare(OdString("Defpoints")) != 0;
}

} // namespace DwgImport
