/*
 * Feeds hand-built DXB byte streams to the reader and checks the entities, layers, colours and
 * damage notes of the database that comes back. A test fills a Dxb with records, passes its bytes
 * to read, and walks model space with modelEntities, whose order is expected to follow the
 * records. Records act on state left by earlier ones (scale, number mode, layer, colour, last
 * line, last edge, open polyline), so the order of calls on a Dxb matters. The last test reads
 * drawings from a corpus folder instead and is skipped when that folder is absent.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "DrawingKit.h"

namespace {

// Writes DXB records the way the format stores them (little-endian items after a type byte).
struct Dxb {
  std::vector<OdUInt8> bytes;
  // sizeof counts the array's closing NUL, so the header is 19 bytes: 15 of text, CR, LF, 0x1A and
  // the NUL. Offsets and prefix lengths in the tests below count from this start.
  Dxb() {
    static const char sentinel[] = "AutoCAD DXB 1.0\r\n\x1a";
    bytes.assign(sentinel, sentinel + sizeof sentinel);
  }
  Dxb& type(int t) {
    bytes.push_back(OdUInt8(t));
    return *this;
  }
  // Masking after the shift gives two's complement for negative values: -7 is written as F9 FF.
  // Values outside 16 bits lose their upper part.
  Dxb& w(int v) {
    bytes.push_back(OdUInt8(v & 0xFF));
    bytes.push_back(OdUInt8((v >> 8) & 0xFF));
    return *this;
  }
  Dxb& l(OdInt32 v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(OdUInt8((OdUInt32(v) >> (8 * i)) & 0xFF));
    return *this;
  }
  // The double's bits are copied into an integer and shifted out low byte first, so the stored
  // order doesn't depend on the host's own byte order.
  Dxb& f(double v) {
    OdUInt64 bits;
    std::memcpy(&bits, &v, sizeof bits);
    for (int i = 0; i < 8; ++i) bytes.push_back(OdUInt8((bits >> (8 * i)) & 0xFF));
    return *this;
  }
  // The extra byte is the terminator, by which the reader finds the end of the name; an empty
  // string is therefore one zero byte.
  Dxb& str(const char* s) {
    bytes.insert(bytes.end(), s, s + std::strlen(s) + 1);
    return *this;
  }
  Dxb& end() { return type(0); }
};

OdDbDatabasePtr read(const std::vector<OdUInt8>& bytes) {
  OdDbHostAppServices services;
  return services.readBuffer(bytes.data(), bytes.size(), "test.dxb");
}

std::vector<OdDbEntityPtr> modelEntities(const OdDbDatabasePtr& db) {
  std::vector<OdDbEntityPtr> out;
  OdDbBlockTableRecordPtr model = OdDbBlockTableRecordPtr(db->getModelSpaceId().openObject());
  for (OdDbObjectIteratorPtr it = model->newIterator(); !it->done(); it->step()) out.push_back(it->entity());
  return out;
}

// Keeps the database alive for as long as its entities are looked at.
struct Drawing {
  // db must stay declared before entities: members are initialised in declaration order, and
  // modelEntities(db) needs the database already read.
  OdDbDatabasePtr db;
  std::vector<OdDbEntityPtr> entities;
  explicit Drawing(const std::vector<OdUInt8>& bytes) : db(read(bytes)), entities(modelEntities(db)) {}
};

std::string className(const OdDbEntityPtr& e) { return e->isA()->name().toUtf8(); }

std::vector<OdSmartPtr<OdDb2dVertex>> vertices(const OdDbEntityPtr& e) {
  std::vector<OdSmartPtr<OdDb2dVertex>> out;
  OdSmartPtr<OdDb2dPolyline> poly = OdSmartPtr<OdDb2dPolyline>(e);
  for (OdDbObjectIteratorPtr it = poly->vertexIterator(); !it->done(); it->step())
    out.push_back(OdSmartPtr<OdDb2dVertex>(it->entity()));
  return out;
}

void expectPoint(const OdGePoint3d& p, double x, double y, double z = 0.0) {
  EXPECT_NEAR(p.x, x, 1e-9);
  EXPECT_NEAR(p.y, y, 1e-9);
  EXPECT_NEAR(p.z, z, 1e-9);
}

// One row of the table test: write appends a single record, and check looks at the geometry after
// the class name has been compared. check casts to a concrete class, so expectedClass has to agree
// with that cast.
struct RecordCase {
  const char* name;
  std::function<void(Dxb&)> write;
  const char* expectedClass;
  std::function<void(const OdDbEntityPtr&)> check;
};

TEST(DxbReaderTest, EveryEntityRecordBecomesItsEntity) {
  const std::vector<RecordCase> cases = {
      {"line", [](Dxb& d) { d.type(1).w(1).w(2).w(3).w(4); }, "AcDbLine",
       [](const OdDbEntityPtr& e) {
         OdSmartPtr<OdDbLine> line = OdSmartPtr<OdDbLine>(e);
         expectPoint(line->startPoint(), 1, 2);
         expectPoint(line->endPoint(), 3, 4);
       }},
      {"3-D line", [](Dxb& d) { d.type(21).w(1).w(2).w(3).w(4).w(5).w(6); }, "AcDbLine",
       [](const OdDbEntityPtr& e) {
         OdSmartPtr<OdDbLine> line = OdSmartPtr<OdDbLine>(e);
         expectPoint(line->startPoint(), 1, 2, 3);
         expectPoint(line->endPoint(), 4, 5, 6);
       }},
      {"point", [](Dxb& d) { d.type(2).w(-7).w(9); }, "AcDbPoint",
       [](const OdDbEntityPtr& e) { expectPoint(OdSmartPtr<OdDbPoint>(e)->position(), -7, 9); }},
      {"circle", [](Dxb& d) { d.type(3).w(10).w(20).w(5); }, "AcDbCircle",
       [](const OdDbEntityPtr& e) {
         OdSmartPtr<OdDbCircle> c = OdSmartPtr<OdDbCircle>(e);
         expectPoint(c->center(), 10, 20);
         EXPECT_DOUBLE_EQ(c->radius(), 5);
       }},
      {"arc with angles in millionths of a degree", [](Dxb& d) { d.type(8).w(0).w(0).w(2).l(90000000).l(180000000); },
       "AcDbArc",
       [](const OdDbEntityPtr& e) {
         OdSmartPtr<OdDbArc> a = OdSmartPtr<OdDbArc>(e);
         EXPECT_DOUBLE_EQ(a->radius(), 2);
         // The record holds 90000000 and 180000000; divided by 1000000 these are 90 and 180
         // degrees, which the entity holds as pi/2 and pi radians.
         EXPECT_NEAR(a->startAngle(), M_PI / 2, 1e-12);
         EXPECT_NEAR(a->endAngle(), M_PI, 1e-12);
       }},
      {"trace", [](Dxb& d) { d.type(9).w(0).w(0).w(1).w(0).w(0).w(1).w(1).w(1); }, "AcDbTrace",
       [](const OdDbEntityPtr& e) {
         OdGePoint3d p;
         OdSmartPtr<OdDbTrace>(e)->getPointAt(3, p);
         expectPoint(p, 1, 1);
       }},
      {"3-D face", [](Dxb& d) { d.type(22).w(0).w(0).w(1).w(2).w(0).w(1).w(2).w(2).w(1).w(0).w(2).w(1); }, "AcDbFace",
       [](const OdDbEntityPtr& e) {
         OdGePoint3d p;
         OdSmartPtr<OdDbFace>(e)->getVertexAt(2, p);
         expectPoint(p, 2, 2, 1);
       }},
  };
  for (const RecordCase& c : cases) {
    SCOPED_TRACE(c.name);
    Dxb d;
    c.write(d);
    d.end();
    Drawing drawing(d.bytes);
    auto& entities = drawing.entities;
    // entities[0] is used next, so a wrong count has to stop here. ASSERT returns from the whole
    // test function, which means the rows after a failing one aren't run.
    ASSERT_EQ(entities.size(), 1u);
    EXPECT_EQ(className(entities[0]), c.expectedClass);
    c.check(entities[0]);
  }
}

TEST(DxbReaderTest, ExtensionsContinueFromTheLastLineAndTrace) {
  Dxb d;
  d.type(1).w(0).w(0).w(1).w(0); // line (0,0)-(1,0)
  d.type(130).w(1).w(1);         // line (1,0)-(1,1)
  d.type(137).w(0).w(1).w(5);    // 3-D line (1,1,0)-(0,1,5)
  // The last two corners of this solid, (0,1) and (1,1), form the edge that the 131 record takes
  // as its own first two corners; its four words then give (0,2) and (1,2). Hence point 0 of the
  // last solid is (0,1) and point 3 is (1,2).
  d.type(11).w(0).w(0).w(1).w(0).w(0).w(1).w(1).w(1);
  d.type(131).w(0).w(2).w(1).w(2); // solid continuing from the last edge
  d.end();
  Drawing drawing(d.bytes);
  auto& e = drawing.entities;
  ASSERT_EQ(e.size(), 5u);
  expectPoint(OdSmartPtr<OdDbLine>(e[1])->startPoint(), 1, 0);
  expectPoint(OdSmartPtr<OdDbLine>(e[1])->endPoint(), 1, 1);
  expectPoint(OdSmartPtr<OdDbLine>(e[2])->startPoint(), 1, 1);
  expectPoint(OdSmartPtr<OdDbLine>(e[2])->endPoint(), 0, 1, 5);
  EXPECT_EQ(className(e[4]), "AcDbSolid");
  OdGePoint3d p0, p3;
  OdSmartPtr<OdDbSolid>(e[4])->getPointAt(0, p0);
  OdSmartPtr<OdDbSolid>(e[4])->getPointAt(3, p3);
  expectPoint(p0, 0, 1);
  expectPoint(p3, 1, 2);
}

TEST(DxbReaderTest, PolylinesCarryClosureBulgesAndWidths) {
  Dxb d;
  d.type(19).w(1);       // closed polyline
  d.type(134).w(2).w(3); // default widths (before any vertex)
  d.type(20).w(0).w(0);
  d.type(133).l(65536); // bulge 1.0 on the first vertex
  d.type(20).w(4).w(0);
  d.type(134).w(5).w(6); // widths of the second vertex
  d.type(17);
  d.type(19).w(0); // left open: the next entity ends it
  d.type(20).w(1).w(1);
  d.type(2).w(0).w(0);
  d.end();
  Drawing drawing(d.bytes);
  auto& e = drawing.entities;
  ASSERT_EQ(e.size(), 3u);
  OdSmartPtr<OdDb2dPolyline> first = OdSmartPtr<OdDb2dPolyline>(e[0]);
  EXPECT_TRUE(first->isClosed());
  // The seqend is checked on both polylines because they finish in different ways: a 17 record
  // closes the first, and the arrival of a point ends the second.
  EXPECT_FALSE(first->seqendId().isNull());
  auto v = vertices(e[0]);
  ASSERT_EQ(v.size(), 2u);
  // In integer mode a bulge is a count of 1/65536 units, so 65536 reads as 1.0. The first vertex
  // has no widths of its own and takes the polyline's defaults, 2 and 3; the 134 record after the
  // second vertex changes that vertex alone.
  EXPECT_DOUBLE_EQ(v[0]->bulge(), 1.0);
  EXPECT_DOUBLE_EQ(v[0]->startWidth(), 2.0);
  EXPECT_DOUBLE_EQ(v[0]->endWidth(), 3.0);
  EXPECT_DOUBLE_EQ(v[1]->bulge(), 0.0);
  EXPECT_DOUBLE_EQ(v[1]->startWidth(), 5.0);
  EXPECT_DOUBLE_EQ(v[1]->endWidth(), 6.0);
  EXPECT_FALSE(OdSmartPtr<OdDb2dPolyline>(e[1])->isClosed());
  EXPECT_EQ(vertices(e[1]).size(), 1u);
  EXPECT_FALSE(OdSmartPtr<OdDb2dPolyline>(e[1])->seqendId().isNull());
  EXPECT_EQ(className(e[2]), "AcDbPoint");
}

TEST(DxbReaderTest, ScaleFactorAppliesToIntegersAndFloatModeReadsDoubles) {
  Dxb d;
  // The factor turns 3 and -4 into 1.5 and -2. It outlives the stretch in float mode, so the last
  // point's 2 and 2 come out as 1 and 1.
  d.type(128).f(0.5);
  d.type(2).w(3).w(-4); // integer mode, scaled
  // The mode switch and the polyline's closed flag stay 16-bit integers even in float mode, which
  // is why w still appears among the doubles below.
  d.type(135).w(1);     // float mode: no scaling
  d.type(2).f(1.25).f(2.5);
  d.type(8).f(0).f(0).f(1.5).f(45.0).f(90.0);                    // angles in degrees
  d.type(19).w(0).type(20).f(1).f(1).type(133).f(-0.5).type(17); // bulge as a double
  d.type(135).w(0);
  d.type(2).w(2).w(2); // back to integers, still scaled
  d.end();
  Drawing drawing(d.bytes);
  auto& e = drawing.entities;
  ASSERT_EQ(e.size(), 5u);
  expectPoint(OdSmartPtr<OdDbPoint>(e[0])->position(), 1.5, -2);
  expectPoint(OdSmartPtr<OdDbPoint>(e[1])->position(), 1.25, 2.5);
  EXPECT_NEAR(OdSmartPtr<OdDbArc>(e[2])->startAngle(), M_PI / 4, 1e-12);
  EXPECT_DOUBLE_EQ(OdSmartPtr<OdDbArc>(e[2])->radius(), 1.5);
  EXPECT_DOUBLE_EQ(vertices(e[3])[0]->bulge(), -0.5);
  expectPoint(OdSmartPtr<OdDbPoint>(e[4])->position(), 1, 1);
}

TEST(DxbReaderTest, LayersAndColoursApplyToTheEntitiesThatFollow) {
  Dxb d;
  d.type(2).w(0).w(0);
  // Layer and colour records give no entity of their own; they change the settings for later ones.
  // The first point comes before any setting, so it lands on layer 0 with its colour by layer.
  d.type(129).str("WALLS").type(136).w(3);
  d.type(2).w(0).w(0);
  d.type(136).w(0).type(129).str(""); // by block; an empty name is layer 0
  d.type(2).w(0).w(0);
  d.type(136).w(999); // out of range: by layer
  d.type(2).w(0).w(0);
  d.end();
  OdDbDatabasePtr db = read(d.bytes);
  auto e = modelEntities(db);
  ASSERT_EQ(e.size(), 4u);
  auto layerName = [](const OdDbEntityPtr& ent) {
    return OdDbLayerTableRecordPtr(ent->layerId().openObject())->getName().toUtf8();
  };
  EXPECT_EQ(layerName(e[0]), "0");
  EXPECT_TRUE(e[0]->entityColor().isByLayer());
  EXPECT_EQ(layerName(e[1]), "WALLS");
  EXPECT_EQ(e[1]->entityColor().colorIndex(), 3);
  EXPECT_EQ(layerName(e[2]), "0");
  EXPECT_TRUE(e[2]->entityColor().isByBlock());
  EXPECT_TRUE(e[3]->entityColor().isByLayer());
}

TEST(DxbReaderTest, TruncatedOrUnknownInputKeepsWhatWasReadAndSaysContentIsMissing) {
  Dxb d;
  // The stream mixes record shapes, so that cuts fall inside 16-bit words, 32-bit values, a double
  // and a name as well as between records. The settings give no entities; the line, polyline, arc,
  // face and solid are the five counted below.
  d.type(135).w(0).type(136).w(2).type(129).str("L1");
  d.type(1).w(0).w(0).w(1).w(1);
  d.type(19).w(1).type(20).w(0).w(0).type(133).l(1000).type(134).w(1).w(1).type(20).w(5).w(5).type(17);
  d.type(8).w(0).w(0).w(1).l(0).l(1000);
  d.type(22).w(0).w(0).w(0).w(1).w(1).w(1).w(2).w(2).w(2).w(3).w(3).w(3);
  d.type(128).f(2.0).type(131).w(1).w(1).w(2).w(2);
  d.end();
  const std::vector<OdUInt8> whole = d.bytes;
  const std::vector<std::string> endsEarly = {"the file ends early: what followed is missing"};
  // Every prefix short of the end record, whether it ends inside a record or between two, says it is cut short.
  for (size_t n = 19; n < whole.size(); ++n) {
    std::vector<OdUInt8> prefix(whole.begin(), whole.begin() + std::ptrdiff_t(n));
    OdDbDatabasePtr db;
    EXPECT_NO_THROW(db = read(prefix)) << "prefix of " << n << " bytes";
    if (db) {
      EXPECT_EQ(db->damageNotes(), endsEarly) << "prefix of " << n << " bytes";
    }
  }
  OdDbDatabasePtr complete = read(whole);
  EXPECT_EQ(modelEntities(complete).size(), 5u);
  EXPECT_TRUE(complete->damageNotes().empty());

  Dxb unknown;
  // The header's 19 bytes and the first point's 5 (type byte and two words) put the type byte 77
  // at offset 24. Records carry no length, so the reader can't step over an unknown one, and the
  // second point is lost with it.
  unknown.type(2).w(1).w(1).type(77).w(0).type(2).w(2).w(2).end();
  OdDbDatabasePtr stopped = read(unknown.bytes);
  EXPECT_EQ(modelEntities(stopped).size(), 1u);
  EXPECT_EQ(stopped->damageNotes(),
            std::vector<std::string>{"a record of unknown type 77 at offset 24: what followed is left out"});

  Dxb runaway; // a layer name without its terminator
  // The 5000 letters run to the end of the data with no zero byte, so the name never closes. That
  // has to be reported like the other early ends, with the point before it kept.
  runaway.type(2).w(1).w(1).type(129);
  runaway.bytes.insert(runaway.bytes.end(), 5000, OdUInt8('A'));
  OdDbDatabasePtr unterminated = read(runaway.bytes);
  EXPECT_EQ(modelEntities(unterminated).size(), 1u);
  EXPECT_EQ(unterminated->damageNotes(), endsEarly);

  // Ten bytes don't cover the 19-byte header, so there is no partial drawing to keep, and the
  // reader throws instead of leaving a note.
  const std::vector<OdUInt8> shortHeader(whole.begin(), whole.begin() + 10);
  EXPECT_THROW(read(shortHeader), OdError);
}

std::filesystem::path corpusDir() {
  // The environment variable wins over the compile-time CAD_CORPUS_DIR macro, and one set to an
  // empty string counts as unset. Either way the dxb subfolder is used.
  const char* env = std::getenv("CAD_CORPUS_DIR");
  return std::filesystem::path(env && *env ? env : CAD_CORPUS_DIR) / "dxb";
}

TEST(DxbReaderTest, CorpusFilesGiveTheirSolidsAndColours) {
  struct Expect {
    const char* file;
    size_t solids;
    std::vector<int> colours; // empty: any
  };
  const std::vector<Expect> files = {
      {"text_mono.dxb", 35, {7}},
      {"photo_16col.dxb", 1916, {}},
      {"photo_8col.dxb", 482, {1, 2, 4, 5, 7}},
  };
  if (!std::filesystem::exists(corpusDir())) GTEST_SKIP() << "corpus folder not found: " << corpusDir();
  OdDbHostAppServices services;
  for (const Expect& x : files) {
    SCOPED_TRACE(x.file);
    OdDbDatabasePtr db = services.readFile(OdString((corpusDir() / x.file).string()));
    auto e = modelEntities(db);
    EXPECT_EQ(e.size(), x.solids);
    // A map keeps its keys sorted, so they can be compared directly with colours, which must be
    // listed in ascending order. When that list is empty the test asks for 15 distinct indices.
    std::map<int, int> used;
    for (const auto& ent : e) {
      EXPECT_EQ(className(ent), "AcDbSolid");
      used[ent->entityColor().colorIndex()]++;
    }
    if (!x.colours.empty()) {
      std::vector<int> keys;
      for (auto& [k, n] : used) keys.push_back(k);
      EXPECT_EQ(keys, x.colours);
    } else {
      EXPECT_EQ(used.size(), 15u);
    }
  }
}

} // namespace
