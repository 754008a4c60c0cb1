#include <gtest/gtest.h>

#include "DbCurves.h"
#include "DbFill.h"
#include "ResBuf.h"
#include "pipeline/AttributeResolver.h"

namespace {

using DwgImport::AttributeResolver;

OdCmEntityColor Rgb(OdUInt8 r, OdUInt8 g, OdUInt8 b) { return OdCmEntityColor(r, g, b); }
OdCmEntityColor Aci(OdInt16 i) {
  OdCmEntityColor c;
  c.setColorIndex(i);
  return c;
}
OdCmEntityColor Method(OdCmEntityColor::ColorMethod m) { return OdCmEntityColor(m); }

// A drawing with layers A and B, and a factory for lines and references on them.
struct Drawing {
  OdDbDatabasePtr db = OdDbDatabase::createObject();
  OdDbDatabaseFiller fill{db.get()};
  OdDbObjectId layerA, layerB;

  Drawing() {
    layerA = fill.layerIdFor("A");
    layerB = fill.layerIdFor("B");
    fill.finish();
    Layer(layerA)->setColor(OdCmColor(Aci(3))); // green
    Layer(layerB)->setColor(OdCmColor(Rgb(10, 20, 30)));
  }
  OdDbLayerTableRecordPtr Layer(const OdDbObjectId& id) { return OdDbLayerTableRecord::cast(id.openObject().get()); }

  template <typename T = OdDbLine>
  OdSmartPtr<T> On(const OdDbObjectId& layer, const OdCmEntityColor& colour = Method(OdCmEntityColor::kByLayer)) {
    OdSmartPtr<T> e = T::createObject();
    fill.add(e.get());
    e->setLayer(layer);
    e->setColor(colour);
    return e;
  }
};

TEST(AttributeResolver, ColoursThroughLayersAndBlocks) {
  Drawing d;
  AttributeResolver r(d.db, false);
  const auto inRefA = d.On<OdDbBlockReference>(d.layerA, Rgb(200, 0, 0));
  const auto outer = d.On<OdDbBlockReference>(d.layerB, Rgb(1, 2, 3));
  const auto inner = d.On<OdDbBlockReference>(d.layerB, Method(OdCmEntityColor::kByBlock));
  const auto green = Rgb(0, 255, 0);

  struct Case {
    const char* name;
    std::vector<OdDbBlockReferencePtr> references;
    OdDbEntityPtr entity;
    OdCmEntityColor expected;
  } cases[] = {
      {"LayerZeroTakesTheReferencesLayer", {inRefA}, d.On(d.db->getLayerZeroId()), green},
      {"OwnLayerInsideReference", {inRefA}, d.On(d.layerB), Rgb(10, 20, 30)},
      {"ByBlockTakesTheReference", {inRefA}, d.On(d.layerB, Method(OdCmEntityColor::kByBlock)), Rgb(200, 0, 0)},
      {"NestedByBlockGoesOutward", {outer, inner}, d.On(d.layerB, Method(OdCmEntityColor::kByBlock)), Rgb(1, 2, 3)},
      {"ByBlockOutsideIsForeground", {}, d.On(d.layerB, Method(OdCmEntityColor::kByBlock)), Rgb(0, 0, 0)},
      {"AciRed", {}, d.On(d.layerB, Aci(1)), Rgb(255, 0, 0)},
      {"AciNone", {}, d.On(d.layerB, Aci(257)), Method(OdCmEntityColor::kNone)},
      {"ForegroundMethod", {}, d.On(d.layerB, Method(OdCmEntityColor::kForeground)), Rgb(0, 0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    r.Reset();
    for (const auto& ref : c.references) r.PushBlockReference(ref);
    EXPECT_EQ(r.ResolveColour(c.entity), c.expected);
  }

  // The dark palette's foreground is white; index 1 is red in both.
  AttributeResolver dark(d.db, 0x000000u);
  EXPECT_EQ(dark.ResolveColour(d.On(d.layerB, Method(OdCmEntityColor::kByBlock))), Rgb(255, 255, 255));
  EXPECT_EQ(dark.ResolveColour(d.On(d.layerB, Aci(1))), Rgb(255, 0, 0));
}

// Regression: an index outside the palette failed the whole import, and a layer colour of by-layer looped.
TEST(AttributeResolver, UnsoundColoursEndInTheForeground) {
  Drawing d;
  AttributeResolver r(d.db, false);
  for (OdUInt32 index : {0u, 256u, 300u, 0xFFFFu}) {
    SCOPED_TRACE(index);
    OdCmEntityColor raw;
    raw.setColor((OdUInt32(OdCmEntityColor::kByACI) << 24) | index);
    EXPECT_EQ(r.ResolveColour(d.On(d.layerB, raw)), Rgb(0, 0, 0));
  }
  for (auto method : {OdCmEntityColor::kByLayer, OdCmEntityColor::kByBlock}) {
    d.Layer(d.layerA)->setColor(OdCmColor(Method(method)));
    EXPECT_EQ(r.ResolveColour(d.On(d.layerA)), Rgb(0, 0, 0));
  }
}

TEST(AttributeResolver, ViewportOverridesAndFrozenLayers) {
  Drawing d;
  AttributeResolver r(d.db, false);
  const auto viewport = d.On<OdDbViewport>(d.db->getLayerZeroId());
  OdDbLayerTableRecord::ViewportOverride o;
  o.viewport = viewport->objectId();
  o.hasColor = true;
  o.color = OdCmColor(Rgb(9, 9, 9));
  d.Layer(d.layerA)->setViewportOverride(o);
  OdDbObjectIdArray frozen;
  frozen.append(d.layerB);
  viewport->freezeLayersInViewport(frozen);

  const auto onA = d.On(d.layerA);
  const auto onB = d.On(d.layerB);
  EXPECT_EQ(r.ResolveColour(onA), Rgb(0, 255, 0));
  EXPECT_FALSE(r.IsInFrozenLayer(onB));
  r.PushViewport(viewport);
  EXPECT_EQ(r.ResolveColour(onA), Rgb(9, 9, 9));
  EXPECT_TRUE(r.IsInFrozenLayer(onB));
  EXPECT_TRUE(r.IsInHiddenLayer(onB));
  EXPECT_FALSE(r.IsInFrozenLayer(onA));
  r.PopViewport();
  EXPECT_FALSE(r.IsInFrozenLayer(onB));

  d.Layer(d.layerA)->setIsOff(true);
  EXPECT_TRUE(r.IsInHiddenLayer(onA));
  EXPECT_FALSE(r.IsInFrozenLayer(onA));
}

TEST(AttributeResolver, LineWeights) {
  Drawing d;
  d.fill.setSysVar("LWDEFAULT", OdResBuf::newRb(370, OdInt16(18)));
  d.Layer(d.layerA)->setLineWeight(OdDb::kLnWt050);
  AttributeResolver r(d.db, false);
  auto with = [&](OdDb::LineWeight w, const OdDbObjectId& layer) {
    auto e = d.On(layer);
    e->setLineWeight(w);
    return e;
  };
  EXPECT_EQ(r.ResolveLineWeight(with(OdDb::kLnWt035, d.layerA)), 35);
  EXPECT_EQ(r.ResolveLineWeight(with(OdDb::kLnWtByLayer, d.layerA)), 50);
  EXPECT_EQ(r.ResolveLineWeight(with(OdDb::kLnWtByBlock, d.layerA)), 18);
  EXPECT_EQ(r.ResolveLineWeight(with(OdDb::kLnWtByLwDefault, d.layerA)), 18);
  EXPECT_EQ(r.ResolveLineWeight(OdDbEntityPtr()), 18);

  auto ref = d.On<OdDbBlockReference>(d.layerA);
  ref->setLineWeight(OdDb::kLnWt100);
  r.PushBlockReference(ref);
  EXPECT_EQ(r.ResolveLineWeight(with(OdDb::kLnWtByBlock, d.layerB)), 100);
  r.PopBlockReference();

  // Regression: a layer weight of by-layer looped and a negative result reached the stroke width.
  d.Layer(d.layerB)->setLineWeight(OdDb::kLnWtByLayer);
  EXPECT_EQ(r.ResolveLineWeight(with(OdDb::kLnWtByLayer, d.layerB)), 18);
  d.Layer(d.layerB)->setLineWeight(static_cast<OdDb::LineWeight>(-7));
  EXPECT_EQ(r.ResolveLineWeight(with(OdDb::kLnWtByLayer, d.layerB)), 18);
  d.fill.setSysVar("LWDEFAULT", OdResBuf::newRb(370, OdInt16(-3)));
  EXPECT_EQ(AttributeResolver(d.db, false).ResolveLineWeight(with(OdDb::kLnWtByBlock, d.layerB)), 25);
}

TEST(AttributeResolver, LinetypesAndTransparency) {
  Drawing d;
  AttributeResolver r(d.db, false);
  const OdDbObjectId continuous = d.db->getLinetypeContinuousId();
  auto entity = d.On(d.layerA);
  entity->setLinetype(d.db->getLinetypeByLayerId());
  d.Layer(d.layerA)->setLinetypeObjectId(continuous);
  EXPECT_EQ(r.ResolveLinetype(entity)->objectId(), continuous);

  entity->setLinetype(d.db->getLinetypeByBlockId());
  EXPECT_EQ(r.ResolveLinetype(entity)->objectId(), d.db->getLinetypeByBlockId());

  // Regression: a layer whose linetype is by layer looped.
  d.Layer(d.layerA)->setLinetypeObjectId(d.db->getLinetypeByLayerId());
  entity->setLinetype(d.db->getLinetypeByLayerId());
  EXPECT_EQ(r.ResolveLinetype(entity)->objectId(), continuous);
  EXPECT_TRUE(r.ResolveLinetype(OdDbEntityPtr()).isNull());

  OdCmTransparency byBlock;
  byBlock.setMethod(OdCmTransparency::kByBlock);
  entity->setTransparency(byBlock);
  EXPECT_EQ(r.ResolveTransparency(entity).serializeOut(), 0x020000FFu);
  EXPECT_EQ(r.ResolveTransparency(OdDbEntityPtr()).serializeOut(), 0x02000000u);
  OdCmTransparency half(OdUInt8(128));
  d.Layer(d.layerA)->setTransparency(half);
  entity->setTransparency(OdCmTransparency());
  EXPECT_EQ(r.ResolveTransparency(entity).serializeOut(), 0x02000080u);
}

} // namespace
