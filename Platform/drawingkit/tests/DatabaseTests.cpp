#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "DrawingKit.h"

namespace {

struct Built {
  OdDbDatabasePtr db = OdDbDatabase::createObject();
  OdDbDatabaseFiller fill{db.get()};
};

template <class T>
OdSmartPtr<T> open(const OdDbObjectId& id) {
  return OdSmartPtr<T>(id.openObject());
}

TEST(DatabaseFillTest, ForwardReferencesResolveAndDuplicateHandlesAreRefused) {
  Built b;
  OdDbObjectId early = b.fill.idFor(0x2A);
  EXPECT_FALSE(early.isNull());
  EXPECT_FALSE(early.isValid());
  EXPECT_TRUE(early.openObject().isNull());
  EXPECT_THROW(early.safeOpenObject(), OdError);

  OdSmartPtr<OdDbLine> line = OdDbLine::createObject();
  OdDbObjectId id = b.fill.add(line.get(), 0x2A);
  EXPECT_EQ(id, early);
  EXPECT_TRUE(early.isValid());
  EXPECT_EQ(line->getDbHandle(), OdDbHandle(0x2A));
  EXPECT_EQ(line->database(), b.db.get());

  OdSmartPtr<OdDbLine> twin = OdDbLine::createObject();
  EXPECT_TRUE(b.fill.add(twin.get(), 0x2A).isNull());
  EXPECT_FALSE(twin->isDBRO());
  // New objects take handles past every handle seen.
  EXPECT_GT(b.fill.add(OdDbCircle::createObject().get()).getHandle().value(), 0x2Au);
}

// Handles below the seed are found by index, the others by hash: both sides resolve, move and refuse duplicates
// alike, and a seed out of proportion to the source is no error.
TEST(DatabaseFillTest, HandlesResolveOnBothSidesOfTheSeed) {
  for (OdUInt64 seed : {OdUInt64(0), OdUInt64(0x100), OdUInt64(1) << 40}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Built b;
    b.fill.setSource(nullptr, 4096, false);
    // An object the kit makes before the seed is known takes a handle the file uses later.
    OdDbObjectId kitMade = b.fill.add(OdDbLayerTableRecord::createObject().get());
    const OdUInt64 kitHandle = kitMade.getHandle().value();
    OdDbObjectId forward = b.fill.idFor(0x5000);
    b.fill.setHandseed(seed);
    for (OdUInt64 h : {OdUInt64(0x10), OdUInt64(0xFF), OdUInt64(0x100), OdUInt64(0x5000), kitHandle}) {
      SCOPED_TRACE("handle " + std::to_string(h));
      OdSmartPtr<OdDbLine> line = OdDbLine::createObject();
      OdDbObjectId id = b.fill.add(line.get(), h);
      ASSERT_FALSE(id.isNull());
      EXPECT_EQ(line->getDbHandle(), OdDbHandle(h));
      EXPECT_EQ(b.db->getOdDbObjectId(OdDbHandle(h)), id);
      EXPECT_TRUE(b.fill.add(OdDbLine::createObject().get(), h).isNull());
    }
    EXPECT_TRUE(forward.isValid());
    // The kit's object moved to a new handle and is still found under it.
    EXPECT_NE(kitMade.getHandle().value(), kitHandle);
    EXPECT_EQ(b.db->getOdDbObjectId(kitMade.getHandle()), kitMade);
    EXPECT_TRUE(b.db->getOdDbObjectId(OdDbHandle(0x4FFF)).isNull());
  }
}

TEST(DatabaseFillTest, FinishMakesTheStandardObjectsAndLayoutsOfAnEmptyDrawing) {
  Built b;
  b.fill.finish();
  OdDbDatabase* db = b.db.get();
  auto name = [](const OdDbObjectId& id) { return open<OdDbSymbolTableRecord>(id)->getName(); };
  EXPECT_EQ(name(db->getLayerZeroId()), OdString("0"));
  EXPECT_EQ(name(db->getLinetypeByBlockId()), OdString("ByBlock"));
  EXPECT_EQ(name(db->getLinetypeByLayerId()), OdString("ByLayer"));
  EXPECT_EQ(name(db->getModelSpaceId()), OdString("*Model_Space"));
  EXPECT_EQ(name(db->getPaperSpaceId()), OdString("*Paper_Space"));
  EXPECT_FALSE(open<OdDbTextStyleTable>(db->getTextStyleTableId())->getAt("STANDARD").isNull());

  OdDbDictionaryPtr layouts = open<OdDbDictionary>(db->getLayoutDictionaryId(false));
  ASSERT_FALSE(layouts.isNull());
  std::vector<std::string> names;
  for (auto it = layouts->newIterator(OdRx::kDictSorted); !it->done(); it->next()) {
    OdDbLayoutPtr layout = OdDbLayoutPtr(it->getObject());
    names.push_back(layout->getLayoutName().toUtf8());
    OdDbBlockTableRecordPtr block = open<OdDbBlockTableRecord>(layout->getBlockTableRecordId());
    EXPECT_EQ(block->getLayoutId(), it->objectId());
    EXPECT_EQ(layout->modelType(), block->isModelSpace());
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Layout1", "Model"}));
  EXPECT_EQ(db->currentLayoutId(), open<OdDbBlockTableRecord>(db->getModelSpaceId())->getLayoutId());
}

TEST(DatabaseFillTest, MissingLayersAreCreatedAndDanglingReferencesRepaired) {
  Built b;
  b.fill.finish();
  OdDbObjectId walls = b.fill.layerIdFor("Walls");
  EXPECT_EQ(b.fill.layerIdFor("WALLS"), walls);
  EXPECT_EQ(open<OdDbLayerTableRecord>(walls)->color().colorIndex(), 7);

  OdSmartPtr<OdDbText> text = OdDbText::createObject();
  text->setLayer(b.fill.idFor(0x9999)); // never read
  OdDbObjectId id = b.fill.add(text.get(), 0, b.db->getModelSpaceId());
  open<OdDbBlockTableRecord>(b.db->getModelSpaceId())->appendEntityId(id);
  b.fill.finish();
  EXPECT_EQ(text->layerId(), b.db->getLayerZeroId());
  EXPECT_EQ(text->linetypeId(), b.db->getLinetypeByLayerId());
  EXPECT_EQ(text->textStyle(), b.db->getTextStyleStandardId());
  EXPECT_EQ(text->layer(), OdString("0"));
}

// Names are found through an index: it must give what a walk of the records in order would, whatever happened to
// the records since the last look-up.
TEST(SymbolTableTest, LookUpsByNameFollowRenamesErasuresAndLateRecords) {
  Built b;
  b.fill.finish();
  OdDbLayerTablePtr table = open<OdDbLayerTable>(b.db->getLayerTableId());
  auto addLayer = [&](const char* name, OdDbHandle handle = OdDbHandle()) {
    OdSmartPtr<OdDbLayerTableRecord> layer = OdDbLayerTableRecord::createObject();
    layer->setName(name);
    OdDbObjectId id = b.fill.add(layer.get(), handle, table->objectId());
    table->add(id);
    return id;
  };
  const OdDbObjectId walls = addLayer("Walls");
  EXPECT_EQ(table->getAt("WALLS"), walls);
  EXPECT_EQ(table->getAt("wAlLs"), walls);
  EXPECT_TRUE(table->getAt("Wall").isNull());

  // Of two records with one name the first is found; erased, the next one of the name.
  const OdDbObjectId twin = addLayer("walls");
  EXPECT_EQ(table->getAt("Walls"), walls);
  open<OdDbLayerTableRecord>(walls)->erase();
  EXPECT_EQ(table->getAt("Walls"), twin);
  EXPECT_EQ(table->getAt("Walls", true), walls);

  // A record renamed after it was found is found by its new name only.
  const OdDbObjectId doors = addLayer("Doors");
  EXPECT_EQ(table->getAt("Doors"), doors);
  open<OdDbLayerTableRecord>(doors)->setName("Windows");
  EXPECT_TRUE(table->getAt("Doors").isNull());
  EXPECT_EQ(table->getAt("WINDOWS"), doors);

  // A record listed before it is read (a forward reference) is found once it arrives.
  const OdDbObjectId late = b.fill.idFor(0x7000);
  table->add(late);
  EXPECT_TRUE(table->getAt("Roof").isNull());
  OdSmartPtr<OdDbLayerTableRecord> roof = OdDbLayerTableRecord::createObject();
  roof->setName("Roof");
  EXPECT_EQ(b.fill.add(roof.get(), 0x7000, table->objectId()), late);
  EXPECT_EQ(table->getAt("roof"), late);
  EXPECT_TRUE(table->has(late));
  EXPECT_EQ(table->add(late), late);
  EXPECT_EQ(table->numRecords(), 5); // "0", Walls, walls, Windows, Roof: a record added twice is listed once
}
TEST(DatabaseTest, HeaderVariablesHaveDefaultsAndFileValues) {
  Built b;
  b.fill.finish();
  EXPECT_EQ(b.db->getLTSCALE(), 1.0);
  EXPECT_EQ(b.db->getPEXTMIN().x, 1e20);
  EXPECT_EQ(b.db->getPEXTMAX().x, -1e20);
  OdResBufPtr lw = b.db->getSysVar("LWDEFAULT");
  ASSERT_FALSE(lw.isNull());
  EXPECT_EQ(OdDxfCode::_getType(lw->restype()), OdDxfCode::Integer16);
  EXPECT_EQ(lw->getInt16(), 25);
  b.fill.setSysVar("$LTSCALE", OdResBuf::newRb(40, 2.5));
  b.fill.setSysVar("INSUNITS", OdResBuf::newRb(70, OdInt16(4)));
  b.fill.setSysVar("INSUNITS2", OdResBuf::newRb(70, OdInt16(99)));
  EXPECT_EQ(b.db->getLTSCALE(), 2.5);
  EXPECT_EQ(b.db->getINSUNITS(), OdDb::kUnitsMillimeters);
  EXPECT_DOUBLE_EQ(oddbGetUnitsConversion(OdDb::kUnitsInches, OdDb::kUnitsMillimeters), 25.4);
  EXPECT_EQ(oddbGetUnitsConversion(OdDb::kUnitsUndefined, OdDb::kUnitsMillimeters), 1.0);
}

TEST(DictionaryTest, SortedIterationIgnoresCaseAndComparesCharacters) {
  Built b;
  OdDbDictionaryPtr dict = OdDbDictionary::createObject();
  b.fill.add(dict.get());
  for (const char* n : {"layout2", "Layout10", "Model", "alpha"}) {
    OdDbXrecordPtr rec = OdDbXrecord::createObject();
    dict->setAt(n, b.fill.add(rec.get()));
  }
  std::vector<std::string> order;
  for (auto it = dict->newIterator(OdRx::kDictSorted); !it->done(); it->next()) order.push_back(it->name().toUtf8());
  EXPECT_EQ(order, (std::vector<std::string>{"alpha", "Layout10", "layout2", "Model"}));
  EXPECT_FALSE(dict->getAt("MODEL").isNull());
}

TEST(SortentsTest, FullDrawOrderSortsListedEntitiesBySortHandle) {
  Built b;
  b.fill.finish();
  OdDbBlockTableRecordPtr ms = open<OdDbBlockTableRecord>(b.db->getModelSpaceId());
  std::vector<OdDbObjectId> ids;
  for (OdUInt64 h : {0x100, 0x101, 0x102}) {
    OdSmartPtr<OdDbLine> line = OdDbLine::createObject();
    ids.push_back(b.fill.add(line.get(), h, ms->objectId()));
    ms->appendEntityId(ids.back());
  }
  EXPECT_TRUE(ms->getSortentsTable(false).isNull());
  OdDbSortentsTablePtr table = ms->getSortentsTable(true);
  table->setSortHandle(ids[0], 0x200); // first entity drawn last
  OdDbObjectIdArray order;
  table->getFullDrawOrder(order);
  ASSERT_EQ(order.length(), 3u);
  EXPECT_EQ(order[0], ids[1]);
  EXPECT_EQ(order[1], ids[2]);
  EXPECT_EQ(order[2], ids[0]);
}

TEST(HostServicesTest, ReadFileRefusesMissingAndUnknownFiles) {
  OdStaticRxObject<OdDbHostAppServices> host;
  EXPECT_THROW(host.readFile("/nonexistent/drawing.dwg"), OdError);
  EXPECT_THROW(host.readFile("/dev/null"), OdError); // not a regular file
  EXPECT_EQ(host.getPreferableFont("arial.ttf", kFontTypeTrueType), OdString("arial.ttf"));
  OdDbDatabasePtr db = host.createDatabase();
  EXPECT_TRUE(db->getModelSpaceId().isValid());
}

// A big read makes its objects in the read's own heap, many chunks of them: an entity kept past its database
// stays whole while every other object of the drawing goes, and may be let go on another thread.
TEST(HostServicesTest, ObjectsKeptFromAReadOutliveItsDatabase) {
  std::string dxf = "0\nSECTION\n2\nENTITIES\n";
  constexpr int kLines = 40000;
  for (int i = 0; i < kLines; ++i)
    dxf += "0\nLINE\n8\n0\n10\n" + std::to_string(i) + "\n20\n0\n11\n" + std::to_string(i) + "\n21\n1\n";
  dxf += "0\nENDSEC\n0\nEOF\n";
  OdStaticRxObject<OdDbHostAppServices> host;
  std::vector<OdSmartPtr<OdDbLine>> kept;
  {
    OdDbDatabasePtr db = host.readBuffer(reinterpret_cast<const OdUInt8*>(dxf.data()), dxf.size(), "lines.dxf");
    OdDbBlockTableRecordPtr space = db->getModelSpaceId().safeOpenObject();
    int n = 0;
    for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step(), ++n)
      if (n % 997 == 0) kept.push_back(OdDbLine::cast(it->entity().get()));
    EXPECT_EQ(n, kLines);
  }
  ASSERT_EQ(kept.size(), 41u);
  for (size_t k = 0; k < kept.size(); ++k) {
    ASSERT_FALSE(kept[k].isNull());
    EXPECT_EQ(kept[k]->startPoint().x, double(k * 997));
    EXPECT_EQ(kept[k]->endPoint().y, 1.0);
  }
  std::thread([&] { kept.clear(); }).join();
  // Objects made outside a read, and a read after the first one's memory went back, work as before.
  OdSmartPtr<OdDbLine> loose = OdDbLine::createObject();
  OdDbDatabasePtr again = host.readBuffer(reinterpret_cast<const OdUInt8*>(dxf.data()), dxf.size(), "lines.dxf");
  EXPECT_GT(again->numObjects(), size_t(kLines));
}

} // namespace
