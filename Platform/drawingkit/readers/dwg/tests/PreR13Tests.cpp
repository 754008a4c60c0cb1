// DWG files before R13: each imports as its DXF twin does, the real R11 drawing whole, and damaged or hostile
// files end in a database or an error with a reason.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <map>
#include <string>

#include "CorpusFiles.h"
#include "DrawingKit.h"
#include "KitReading.h"
#include "Kernel/Log.h"
#include "prer13/Release.h"

namespace {

using Counts = std::map<std::string, int>;

class PreR13 : public DwgTest::KitReading {
protected:
  // Entities per class and layer in each block (model and paper space, block definitions), keyed
  // "block/class/layer": names of anonymous blocks are numbered alike in both readers.
  static Counts Contents(OdDbDatabase* db) {
    Counts counts;
    OdDbBlockTablePtr blocks = OdDbBlockTable::cast(db->getBlockTableId().openObject().get());
    if (blocks.isNull()) return counts;
    for (const OdDbObjectId& id : blocks->recordIds()) {
      OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::cast(id.openObject().get());
      if (block.isNull()) continue;
      for (auto e = block->newIterator(); !e->done(); e->step()) {
        OdDbEntityPtr entity = e->entity();
        if (entity.isNull()) continue;
        OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::cast(entity->layerId().openObject().get());
        ++counts[block->getName().toUtf8() + "/" + entity->isA()->name().toUtf8() + "/" +
                 (layer.isNull() ? "?" : layer->getName().toUtf8())];
      }
    }
    return counts;
  }
};

// Each pre-R13 drawing beside the DXF file written from it: the same entities of the same classes on the same
// layers in the same blocks. (The document built from each is compared in the import's own twin test.)
TEST_F(PreR13, TwinsHoldTheSameEntities) {
  const std::pair<const char*, const char*> twins[] = {
      {"libredwg/r11/entities-2d.dwg", "libredwg/r11/entities-2d.dxf"},
      {"libredwg/r11/entities-3d.dwg", "libredwg/r11/entities-3d.dxf"},
      {"libredwg/r10/entities.dwg", "libredwg/r10/entities.dxf"},
      {"libredwg/r9/entities.dwg", "libredwg/r9/entities.dxf"},
      {"libredwg/r2.6/dim.dwg", "libredwg/r2.6/dim.dxf"},
  };
  int compared = 0;
  for (const auto& [dwgName, dxfName] : twins) {
    SCOPED_TRACE(dwgName);
    OdDbDatabasePtr dwg = Read(dwgName), dxf = Read(dxfName);
    if (dwg.isNull() || dxf.isNull()) continue;
    ++compared;
    const Counts want = Contents(dxf.get());
    EXPECT_GT(want.size(), 3u);
    EXPECT_EQ(Contents(dwg.get()), want);
    EXPECT_EQ(dwg->getLTSCALE(), dxf->getLTSCALE());
    // A DXF file keeps six decimals.
    EXPECT_NEAR(dwg->getEXTMAX().x, dxf->getEXTMAX().x, 1e-5);
    EXPECT_NEAR(dwg->getEXTMAX().y, dxf->getEXTMAX().y, 1e-5);
  }
  Kernel::TakeRecentLogLines();
  if (compared == 0) GTEST_SKIP() << "corpus not present";
}

// A real R11 drawing: 414 entities in model space (lines, texts, inserts of its blocks, dimensions with their
// blocks, polylines) and its paper-space viewport, none left out.
TEST_F(PreR13, RealR11DrawingReadsWhole) {
  Kernel::TakeRecentLogLines();
  OdDbDatabasePtr db = Read("libredwg/r11/ACEB10.dwg");
  if (db.isNull()) GTEST_SKIP() << "corpus not present";
  for (const auto& line : Kernel::TakeRecentLogLines()) EXPECT_EQ(line.find("left out"), std::string::npos) << line;
  Counts model;
  OdDbBlockTableRecordPtr ms = OdDbBlockTableRecord::cast(db->getModelSpaceId().openObject().get());
  ASSERT_FALSE(ms.isNull());
  for (auto e = ms->newIterator(); !e->done(); e->step()) ++model[e->entity()->isA()->name().toUtf8()];
  EXPECT_EQ(model["AcDbLine"], 266);
  EXPECT_EQ(model["AcDbText"], 70);
  EXPECT_EQ(model["AcDbBlockReference"], 19);
  EXPECT_EQ(model["AcDbSolid"], 7);
  EXPECT_EQ(model["AcDbCircle"], 18);
  EXPECT_EQ(model["AcDbArc"], 8);
  EXPECT_EQ(model["AcDb2dPolyline"], 8);
  EXPECT_EQ(model["AcDbAttributeDefinition"], 2);
  int dimensions = 0, withBlock = 0;
  for (auto e = ms->newIterator(); !e->done(); e->step()) {
    OdDbDimensionPtr dim = OdDbDimension::cast(e->entity().get());
    if (dim.isNull()) continue;
    ++dimensions;
    OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::cast(dim->dimBlockId().openObject().get());
    withBlock += !block.isNull() && !block->entityIds().isEmpty();
    // R12 keeps a dimension's block away from where it measures and places it by the dimension's group 12:
    // placed, the drawing passes through the dimension line's definition point.
    OdGeExtents3d extents;
    ASSERT_EQ(dim->getGeomExtents(extents), eOk);
    OdGeExtents3d grown(extents.minPoint() - OdGeVector3d(1e-6, 1e-6, 1e-6),
                        extents.maxPoint() + OdGeVector3d(1e-6, 1e-6, 1e-6));
    EXPECT_TRUE(grown.contains(dim->defPoint(0))) << dim->objectId().getHandle().value();
  }
  EXPECT_EQ(dimensions, 15);
  EXPECT_EQ(withBlock, 15);
  OdDbBlockTableRecordPtr ps = OdDbBlockTableRecord::cast(db->getPaperSpaceId().openObject().get());
  ASSERT_FALSE(ps.isNull());
  ASSERT_EQ(ps->entityIds().length(), 1u);
  EXPECT_FALSE(OdDbViewport::cast(ps->entityIds()[0].openObject().get()).isNull());
  // The two layers of the mounting kit are off.
  OdDbLayerTablePtr layers = OdDbLayerTable::cast(db->getLayerTableId().openObject().get());
  ASSERT_FALSE(layers.isNull());
  OdDbLayerTableRecordPtr kit =
      OdDbLayerTableRecord::cast(layers->getAt(OdString("MOUNTINGKIT-EB4")).openObject().get());
  ASSERT_FALSE(kit.isNull());
  EXPECT_TRUE(kit->isOff());
}

TEST(PreR13Release, OrderIsTheReleasesNotTheText) {
  using ::PreR13::Release;
  using ::PreR13::ReleaseFromMagic;
  EXPECT_EQ(ReleaseFromMagic("AC2.10"), Release::R2_1);
  EXPECT_LT(ReleaseFromMagic("AC2.10"), ReleaseFromMagic("AC1001"));
  EXPECT_LT(ReleaseFromMagic("AC1.40"), ReleaseFromMagic("AC1.50"));
  EXPECT_LT(ReleaseFromMagic("AC1006"), ReleaseFromMagic("AC1009"));
  EXPECT_EQ(ReleaseFromMagic("AC1012"), Release::Unknown);
  EXPECT_EQ(ReleaseFromMagic("AC1015"), Release::Unknown);
}

// Files made to mislead the reader: counts and addresses beyond the file, entity lists that jump in a circle,
// records that claim to run past their list. Each ends quickly, in a database or an OdError.
TEST_F(PreR13, HostileLayoutsEndWithAReason) {
  auto header = [] {
    std::vector<std::uint8_t> b(0x200, 0);
    std::memcpy(b.data(), "AC1009", 6);
    auto put32 = [&](std::size_t at, std::uint32_t v) {
      for (int i = 0; i < 4; ++i) b[at + i] = std::uint8_t(v >> (8 * i));
    };
    put32(0x14, 0x100); // entities
    put32(0x18, 0x110);
    return std::make_pair(b, put32);
  };
  struct Case {
    const char* name;
    void (*damage)(std::vector<std::uint8_t>&);
    bool reads;
  };
  const Case cases[] = {
      {"entity list beyond the file", [](std::vector<std::uint8_t>& b) { b[0x18 + 3] = 0x7F; }, false},
      {"table of 65535 records",
       [](std::vector<std::uint8_t>& b) {
         b[0x36] = 0x29;
         b[0x38] = 0xFF;
         b[0x39] = 0xFF;
       },
       true},
      {"jump to itself",
       [](std::vector<std::uint8_t>& b) {
         const std::uint8_t jump[] = {18, 0, 10, 0, 0x00, 0x01, 0, 0, 0, 0};
         std::memcpy(&b[0x100], jump, sizeof jump);
       },
       true},
      {"record longer than its list",
       [](std::vector<std::uint8_t>& b) {
         const std::uint8_t line[] = {1, 0, 0xFF, 0x7F, 0, 0, 0, 0};
         std::memcpy(&b[0x100], line, sizeof line);
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto [bytes, put32] = header();
    c.damage(bytes);
    const auto start = std::chrono::steady_clock::now();
    bool read = true;
    try {
      m_host.readBuffer(bytes.data(), bytes.size(), OdString("hostile.dwg"));
    } catch (const OdError& e) {
      read = false;
      EXPECT_NE(e.description().toUtf8().find("DWG"), std::string::npos);
    }
    EXPECT_EQ(read, c.reads);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  }
  Kernel::TakeRecentLogLines();
}

// Damaged copies of the real files: a database or an OdError, never a crash (the sanitizer build runs this).
TEST_F(PreR13, DamagedDrawingsReadOrFailCleanly) {
  int tried = 0;
  for (const char* rel : {"libredwg/r11/ACEB10.dwg", "libredwg/r10/entities.dwg", "libredwg/r2.6/dim.dwg",
                          "libredwg/r1.4/entities.dwg"}) {
    std::vector<std::uint8_t> bytes;
    if (!DwgTest::ReadFileBytes(DwgTest::CorpusDir() / rel, bytes)) continue;
    ++tried;
    std::uint32_t seed = 4242;
    for (int round = 0; round < 12; ++round) {
      std::vector<std::uint8_t> damaged = bytes;
      for (int k = 0; k < 40; ++k) {
        seed = seed * 1103515245u + 12345u;
        damaged[6 + (seed >> 8) % (damaged.size() - 6)] ^= std::uint8_t(1u << ((seed >> 4) & 7));
      }
      if (round % 3 == 2) damaged.resize(damaged.size() / 2);
      try {
        m_host.readBuffer(damaged.data(), damaged.size(), OdString(rel));
      } catch (const OdError&) {}
    }
  }
  Kernel::TakeRecentLogLines();
  if (tried == 0) GTEST_SKIP() << "corpus not present";
}

} // namespace
