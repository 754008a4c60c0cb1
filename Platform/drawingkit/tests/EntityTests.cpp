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
