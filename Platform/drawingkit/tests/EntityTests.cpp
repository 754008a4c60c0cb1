#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "DrawingKit.h"

namespace {

TEST(PolylineTest, SegmentsInOcsAndWorldPoints) {
  OdSmartPtr<OdDbPolyline> pl = OdDbPolyline::createObject();
  pl->addVertexAt(0, OdGePoint2d(0, 0), 1.0);
  pl->addVertexAt(1, OdGePoint2d(2, 0));
  pl->addVertexAt(2, OdGePoint2d(2, 0));
  pl->setNormal(OdGeVector3d(0, 0, -1));
  pl->setElevation(5);
  EXPECT_EQ(pl->segType(0), OdDbPolyline::kArc);
  EXPECT_EQ(pl->segType(1), OdDbPolyline::kCoincident);
  EXPECT_EQ(pl->segType(2), OdDbPolyline::kPoint);
  EXPECT_THROW(pl->segType(3), OdError_InvalidIndex);
  OdGePoint3d w;
  pl->getPointAt(1, w);
  // OCS of (0,0,-1) has X = (-1,0,0): (2,0,5) lies at (-2,0,-5) in world.
  EXPECT_NEAR(w.x, -2, 1e-12);
  EXPECT_NEAR(w.z, -5, 1e-12);
  EXPECT_TRUE(pl->hasBulges());
  EXPECT_FALSE(pl->hasWidth());
}

TEST(MTextTest, FragmentsCarryFontsAndLines) {
  OdSmartPtr<OdDbMText> mt = OdDbMText::createObject();
  mt->setContents("{\\fArial|b1|i0;Bold}plain\\PNext \\H2x;big \\S1^2;");
  mt->setTextHeight(1.0);
  struct Frag {
    std::string text, face;
    bool bold;
    double y, h;
    bool top;
  };
  std::vector<Frag> frags;
  mt->explodeFragments(
      [](OdDbMTextFragment* f, void* p) {
        static_cast<std::vector<Frag>*>(p)->push_back(
            {f->text.toUtf8(), f->fontname.toUtf8(), f->bold, f->location.y, f->capsHeight, f->stackTop});
        return 1;
      },
      &frags);
  ASSERT_EQ(frags.size(), 6u);
  EXPECT_EQ(frags[0].text, "Bold");
  EXPECT_EQ(frags[0].face, "Arial");
  EXPECT_TRUE(frags[0].bold);
  EXPECT_EQ(frags[1].text, "plain");
  EXPECT_FALSE(frags[1].bold);
  EXPECT_EQ(frags[2].text, "Next ");
  EXPECT_LT(frags[2].y, frags[0].y);
  EXPECT_EQ(frags[3].text, "big ");
  EXPECT_EQ(frags[3].h, 2.0);
  EXPECT_TRUE(frags[4].top);
  EXPECT_EQ(frags[5].text, "2");
  EXPECT_EQ(mt->text(), OdString("Boldplain\nNext big 12"));
}

TEST(HatchTest, PatternLinesAreClippedToTheBoundary) {
  OdSmartPtr<OdDbHatch> h = OdDbHatch::createObject();
  h->setPattern(OdDbHatch::kPreDefined, "ANSI31");
  OdGePoint2dArray square{OdGePoint2d(0, 0), OdGePoint2d(10, 0), OdGePoint2d(10, 10), OdGePoint2d(0, 10)};
  h->appendLoop(OdDbHatch::kExternal, square, OdGeDoubleArray());
  OdHatchPattern pattern;
  OdHatchPatternLine horizontal;
  horizontal.m_basePoint = OdGePoint2d(0, 0.5);
  horizontal.m_PatternOffset = OdGeVector2d(0, 1);
  pattern.append(horizontal);
  OdHatchPatternLine dashed = horizontal;
  dashed.m_dLineAngle = OdaPI / 2;
  dashed.m_basePoint = OdGePoint2d(0.5, 0);
  dashed.m_PatternOffset = OdGeVector2d(-5, 0);
  dashed.m_dashes = {2.0, -2.0};
  pattern.append(dashed);
  h->setPatternLines(pattern);
  OdGePoint2dArray s, e;
  h->getHatchLinesData(s, e);
  // 10 full horizontal lines; 2 vertical lines (x = 0.5, 5.5) of 3 dashes each within y 0..10.
  ASSERT_EQ(s.length(), 16u);
  for (unsigned i = 0; i < 10; ++i) EXPECT_NEAR(e[i].x - s[i].x, 10.0, 1e-9);
  EXPECT_NEAR(e[10].y - s[10].y, 2.0, 1e-9);
  h->setPattern(OdDbHatch::kPreDefined, "SOLID");
  EXPECT_TRUE(h->isSolidFill());
  EXPECT_EQ(h->numHatchLines(), 0);
  EXPECT_THROW(h->loopTypeAt(1), OdError_InvalidIndex);
}

TEST(HatchTest, HugeLineCountsAreRefused) {
  OdSmartPtr<OdDbHatch> h = OdDbHatch::createObject();
  OdGePoint2dArray square{OdGePoint2d(0, 0), OdGePoint2d(1e9, 0), OdGePoint2d(1e9, 1e9), OdGePoint2d(0, 1e9)};
  h->appendLoop(OdDbHatch::kExternal, square, OdGeDoubleArray());
  OdHatchPatternLine tiny;
  tiny.m_PatternOffset = OdGeVector2d(0, 1e-3);
  h->setPatternLines(OdHatchPattern{tiny});
  EXPECT_EQ(h->numHatchLines(), 0);
}

TEST(BlockReferenceTest, TransformAndExplodePlaceBlockContents) {
  OdStaticRxObject<OdDbHostAppServices> host;
  OdDbDatabasePtr db = host.createDatabase();
  OdDbDatabaseFiller fill(db.get());
  OdSmartPtr<OdDbBlockTableRecord> block = OdDbBlockTableRecord::createObject();
  block->setName("B");
  block->setOrigin(OdGePoint3d(1, 0, 0));
  OdDbObjectId blockId = fill.add(block.get(), 0, db->getBlockTableId());
  OdDbBlockTablePtr(db->getBlockTableId().openObject())->add(blockId);
  OdSmartPtr<OdDbLine> line = OdDbLine::createObject();
  line->setStartPoint(OdGePoint3d(1, 0, 0));
  line->setEndPoint(OdGePoint3d(2, 0, 0));
  block->appendOdDbEntity(line.get());

  OdSmartPtr<OdDbBlockReference> ref = OdDbBlockReference::createObject();
  ref->setBlockTableRecord(blockId);
  ref->setPosition(OdGePoint3d(10, 10, 0));
  ref->setRotation(OdaPI / 2);
  ref->setScaleFactors(OdGeScale3d(2, 2, 1));
  OdGePoint3d p = ref->blockTransform() * OdGePoint3d(2, 0, 0);
  EXPECT_NEAR(p.x, 10, 1e-12);
  EXPECT_NEAR(p.y, 12, 1e-12);

  OdRxObjectPtrArray pieces;
  EXPECT_EQ(ref->explodeGeometry(pieces), eOk);
  ASSERT_EQ(pieces.length(), 1u);
  OdSmartPtr<OdDbLine> moved = pieces[0];
  EXPECT_FALSE(moved->isDBRO());
  EXPECT_NEAR(moved->endPoint().y, 12, 1e-12);
  EXPECT_NEAR(line->endPoint().x, 2, 1e-12); // the block's own entity is untouched
}

TEST(DimensionTest, PiecesTakeWhatTheBlockLeavesToTheDimension) {
  OdStaticRxObject<OdDbHostAppServices> host;
  OdDbDatabasePtr db = host.createDatabase();
  OdDbDatabaseFiller fill(db.get());
  OdSmartPtr<OdDbBlockTableRecord> block = OdDbBlockTableRecord::createObject();
  OdDbObjectId blockId = fill.add(block.get(), 0, db->getBlockTableId());
  OdSmartPtr<OdDbLine> inherits = OdDbLine::createObject();
  inherits->setLayer(db->getLayerZeroId());
  inherits->setColorIndex(0);
  inherits->setLinetype(db->getLinetypeByBlockId());
  inherits->setLineWeight(OdDb::kLnWtByBlock);
  block->appendOdDbEntity(inherits.get());
  OdSmartPtr<OdDbLine> own = OdDbLine::createObject();
  own->setLayer(fill.layerIdFor("A"));
  own->setColorIndex(1);
  block->appendOdDbEntity(own.get());

  OdSmartPtr<OdDbRotatedDimension> dimension = OdDbRotatedDimension::createObject();
  dimension->setDimBlockId(blockId);
  dimension->setLayer(fill.layerIdFor("DIMS"));
  dimension->setColorIndex(2);
  dimension->setLinetype(db->getLinetypeByLayerId());
  dimension->setLineWeight(OdDb::kLnWt018);
  OdRxObjectPtrArray pieces;
  ASSERT_EQ(dimension->explodeGeometry(pieces), eOk);
  ASSERT_EQ(pieces.length(), 2u);
  OdSmartPtr<OdDbEntity> first = pieces[0], second = pieces[1];
  EXPECT_EQ(first->layerId(), fill.layerIdFor("DIMS"));
  EXPECT_EQ(first->entityColor().colorIndex(), 2);
  EXPECT_EQ(first->linetypeId(), db->getLinetypeByLayerId());
  EXPECT_EQ(first->lineWeight(), OdDb::kLnWt018);
  EXPECT_EQ(second->layerId(), fill.layerIdFor("A"));
  EXPECT_EQ(second->entityColor().colorIndex(), 1);
  EXPECT_TRUE(inherits->entityColor().isByBlock()); // the block's own entity is untouched
}

TEST(BlockReferenceTest, SelfContainingBlockExplodesWithoutEndlessRecursion) {
  OdStaticRxObject<OdDbHostAppServices> host;
  OdDbDatabasePtr db = host.createDatabase();
  OdDbDatabaseFiller fill(db.get());
  OdSmartPtr<OdDbBlockTableRecord> block = OdDbBlockTableRecord::createObject();
  OdDbObjectId blockId = fill.add(block.get(), 0, db->getBlockTableId());
  OdSmartPtr<OdDbBlockReference> inner = OdDbBlockReference::createObject();
  inner->setBlockTableRecord(blockId);
  block->appendOdDbEntity(inner.get());
  OdGeExtents3d e;
  EXPECT_NE(inner->getGeomExtents(e), eOk);
}

// Each block inserts the next one twice: measuring the outermost must not visit 2^depth blocks.
TEST(BlockReferenceTest, ExtentsOfBlocksNestedTwiceOverAreMeasuredOnce) {
  OdStaticRxObject<OdDbHostAppServices> host;
  OdDbDatabasePtr db = host.createDatabase();
  OdDbDatabaseFiller fill(db.get());
  constexpr int kLevels = 48;
  std::vector<OdDbObjectId> ids;
  std::vector<OdSmartPtr<OdDbBlockTableRecord>> blocks;
  for (int i = 0; i < kLevels; ++i) {
    blocks.push_back(OdDbBlockTableRecord::createObject());
    ids.push_back(fill.add(blocks.back().get(), 0, db->getBlockTableId()));
  }
  OdSmartPtr<OdDbLine> line = OdDbLine::createObject();
  line->setStartPoint(OdGePoint3d(0, 0, 0));
  line->setEndPoint(OdGePoint3d(1, 1, 0));
  blocks.back()->appendOdDbEntity(line.get());
  for (int i = 0; i + 1 < kLevels; ++i)
    for (double x : {0.0, 1.0}) {
      OdSmartPtr<OdDbBlockReference> ref = OdDbBlockReference::createObject();
      ref->setBlockTableRecord(ids[i + 1]);
      ref->setPosition(OdGePoint3d(x, 0, 0));
      blocks[i]->appendOdDbEntity(ref.get());
    }
  OdSmartPtr<OdDbBlockReference> top = OdDbBlockReference::createObject();
  top->setBlockTableRecord(ids.front());
  OdGeExtents3d e;
  ASSERT_EQ(top->getGeomExtents(e), eOk);
  EXPECT_NEAR(e.minPoint().x, 0, 1e-9);
  EXPECT_NEAR(e.maxPoint().x, kLevels, 1e-9);
  EXPECT_NEAR(e.maxPoint().y, 1, 1e-9);
}

} // namespace

// A DWG leader keeps no vertex for the hook line to its text: it is derived, an arrowhead size long, ending the
// leader on the side its text lies; a last segment that already runs that way, or a leader without text, is
// left as it is.
TEST(LeaderTest, HookLineIsDerivedTowardsTheText) {
  OdStaticRxObject<OdDbHostAppServices> host;
  OdDbDatabasePtr db = host.createDatabase();
  OdDbDatabaseFiller fill(db.get());
  struct Case {
    const char* name;
    double textX;      // where the text lies
    OdGePoint3d third; // the last vertex before the hook
    bool withText;
    std::vector<OdGePoint3d> expected;
  };
  const Case cases[] = {
      {"text to the right", 30, {20, 10, 0}, true, {{0, 0, 0}, {10, 0, 0}, {18, 10, 0}, {20, 10, 0}}},
      {"text to the left", -30, {20, 10, 0}, true, {{0, 0, 0}, {10, 0, 0}, {22, 10, 0}, {20, 10, 0}}},
      {"already horizontal", 30, {20, 0, 0}, true, {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}}},
      {"no text", 30, {20, 10, 0}, false, {{0, 0, 0}, {10, 0, 0}, {20, 10, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdSmartPtr<OdDbMText> text = OdDbMText::createObject();
    text->setLocation(OdGePoint3d(c.textX, 10, 0));
    const OdDbObjectId textId = fill.add(text.get(), 0, db->getModelSpaceId());
    OdSmartPtr<OdDbLeader> leader = OdDbLeader::createObject();
    leader->appendVertex(OdGePoint3d(0, 0, 0));
    leader->appendVertex(OdGePoint3d(10, 0, 0));
    leader->appendVertex(c.third);
    leader->setDimasz(2.0);
    leader->setHasArrowHead(false);
    if (c.withText) leader->setAnnotationObjId(textId);
    leader->setHookLine(OdGeVector3d::kXAxis, false);
    const OdGePoint3dArray drawn = leader->drawnVertices();
    ASSERT_EQ(drawn.length(), c.expected.size());
    for (unsigned i = 0; i < drawn.length(); ++i) EXPECT_TRUE(drawn[i].isEqualTo(c.expected[i])) << i;
    OdRxObjectPtrArray pieces;
    leader->explodeGeometry(pieces);
    EXPECT_EQ(pieces.length(), drawn.length() - 1); // one line per segment, the hook among them
  }
}

// Dimension style overrides a leader keeps in its extended data: the "DSTYLE" list of the ACAD application, as
// a DXF file writes it (a handle as hexadecimal text) and as a DWG file does (a handle as a number).
// The items linked in order, nulls left out.
OdResBufPtr Chain(std::vector<OdResBufPtr> items) {
  std::erase_if(items, [](const OdResBufPtr& rb) { return rb.isNull(); });
  for (size_t i = 1; i < items.size(); ++i) items[i - 1]->setNext(items[i]);
  return items.empty() ? OdResBufPtr() : items.front();
}

OdResBufPtr Dstyle(std::initializer_list<OdResBufPtr> pairs, const char* app = "ACAD") {
  std::vector<OdResBufPtr> items = {OdResBuf::newRb(1001, OdString(app)), OdResBuf::newRb(1000, OdString("DSTYLE")),
                                    OdResBuf::newRb(1002, OdString("{"))};
  items.insert(items.end(), pairs.begin(), pairs.end());
  items.push_back(OdResBuf::newRb(1002, OdString("}")));
  return Chain(items);
}

OdResBufPtr Code(int code) { return OdResBuf::newRb(1070, OdInt16(code)); }
OdResBufPtr Real(double v) { return OdResBuf::newRb(1040, v); }

TEST(LeaderTest, DimensionStyleOverridesInItsExtendedDataApply) {
  OdStaticRxObject<OdDbHostAppServices> host;
  OdDbDatabasePtr db = host.createDatabase();
  OdDbDatabaseFiller fill(db.get());
  OdSmartPtr<OdDbDimStyleTableRecord> style = OdDbDimStyleTableRecord::createObject();
  style->setVariable(41, OdResBuf::newRb(41, 0.18));
  style->setVariable(40, OdResBuf::newRb(40, 1.5));
  const OdDbObjectId styleId = fill.add(style.get());
  OdSmartPtr<OdDbBlockTableRecord> dot = OdDbBlockTableRecord::createObject();
  dot->setName(OdString("_Dot"));
  const OdDbObjectId dotId = fill.add(dot.get(), 0x77A);
  OdResBufPtr dwgHandle = OdResBuf::newRb(1005);
  dwgHandle->setHandle(0x77A);
  struct Case {
    const char* name;
    OdResBufPtr xdata;
    double size;
    bool block;
  };
  const Case cases[] = {
      {"no overrides: the style's size times its scale", OdResBufPtr(), 0.18 * 1.5, false},
      {"size and scale", Dstyle({Code(41), Real(0.24), Code(40), Real(2.0)}), 0.48, false},
      {"size with the style's scale", Dstyle({Code(41), Real(0.24)}), 0.24 * 1.5, false},
      {"a scale of 0 counts as 1", Dstyle({Code(41), Real(0.24), Code(40), Real(0.0)}), 0.24, false},
      {"another application's list", Dstyle({Code(41), Real(0.24)}, "OTHER"), 0.18 * 1.5, false},
      {"a value of the wrong kind", Dstyle({Code(41), OdResBuf::newRb(1000, OdString("big")), Code(40), Real(2.0)}),
       0.36, false},
      {"arrowhead block as DXF text", Dstyle({Code(341), OdResBuf::newRb(1005, OdString("77A"))}), 0.18 * 1.5, true},
      {"arrowhead block as a DWG number", Dstyle({Code(341), dwgHandle}), 0.18 * 1.5, true},
      {"arrowhead block that is not there", Dstyle({Code(341), OdResBuf::newRb(1005, OdString("9999"))}), 0.18 * 1.5,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdSmartPtr<OdDbLeader> leader = OdDbLeader::createObject();
    leader->appendVertex(OdGePoint3d(0, 0, 0));
    leader->appendVertex(OdGePoint3d(0, 10, 0));
    leader->setDimensionStyle(styleId);
    leader->setDimStyleOverridesFromXData(Chain({OdResBuf::newRb(1001, OdString("AcadAnnotative")), c.xdata}));
    fill.add(leader.get(), 0, db->getModelSpaceId());
    EXPECT_NEAR(leader->dimasz(), c.size, 1e-12);
    OdRxObjectPtrArray pieces;
    leader->explodeGeometry(pieces);
    ASSERT_EQ(pieces.length(), 2u);
    OdSmartPtr<OdDbBlockReference> ref = OdDbBlockReference::cast(pieces[1].get());
    EXPECT_EQ(!ref.isNull(), c.block);
    if (ref.isNull()) continue;
    // The block's +x tip lies on the first vertex, pointing away from the second.
    EXPECT_EQ(ref->blockTableRecord(), dotId);
    EXPECT_TRUE(ref->position().isEqualTo(OdGePoint3d(0, 0, 0)));
    EXPECT_NEAR(ref->rotation(), -M_PI / 2, 1e-12);
    EXPECT_NEAR(ref->scaleFactors().sx, c.size, 1e-12);
  }
  // An overridden line colour colours the lines and the arrowhead; 0 (by block) leaves the leader's own.
  for (const int colour : {1, 0}) {
    OdSmartPtr<OdDbLeader> leader = OdDbLeader::createObject();
    leader->appendVertex(OdGePoint3d(0, 0, 0));
    leader->appendVertex(OdGePoint3d(10, 0, 0));
    leader->setColorIndex(3);
    leader->setDimStyleOverridesFromXData(Dstyle({Code(176), OdResBuf::newRb(1070, OdInt16(colour))}));
    OdRxObjectPtrArray pieces;
    leader->explodeGeometry(pieces);
    ASSERT_EQ(pieces.length(), 2u);
    for (const auto& piece : pieces) EXPECT_EQ(OdDbEntity::cast(piece.get())->colorIndex(), colour ? colour : 3);
  }
}
