// What dimensions, leaders, multileaders and multilines explode into.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "DrawingKit.h"

namespace {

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

// The pieces of an explode as lines (start, end); other pieces as a line from the origin to the origin.
struct Segment {
  OdGePoint3d start, end;
};

std::vector<Segment> LinesOf(const OdRxObjectPtrArray& pieces) {
  std::vector<Segment> out;
  for (const auto& piece : pieces) {
    OdSmartPtr<OdDbLine> line = OdDbLine::cast(piece.get());
    out.push_back(line.isNull() ? Segment{} : Segment{line->startPoint(), line->endPoint()});
  }
  return out;
}

void ExpectSegments(const std::vector<Segment>& got, const std::vector<Segment>& expected) {
  ASSERT_EQ(got.size(), expected.size());
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_TRUE(got[i].start.isEqualTo(expected[i].start)) << i << ": " << got[i].start.x << "," << got[i].start.y;
    EXPECT_TRUE(got[i].end.isEqualTo(expected[i].end)) << i << ": " << got[i].end.x << "," << got[i].end.y;
  }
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

// Each element runs along the vertices at its offset along the miter, whole or in the dashes its parameters give
// (pairs of start and end distances along the segment, the last cut at the segment's end); a closed multiline
// has a segment back to its first vertex.
TEST(MlineTest, ElementsExplodeToLinesAndDashes) {
  auto vertex = [](OdGePoint3d at, std::vector<OdGeDoubleArray> params) {
    OdDbMline::Vertex v;
    v.position = at;
    v.direction = OdGeVector3d::kXAxis;
    v.miter = OdGeVector3d::kYAxis;
    v.elementParams = std::move(params);
    return v;
  };
  struct Case {
    const char* name;
    std::vector<OdDbMline::Vertex> vertices;
    bool closed;
    std::vector<Segment> expected;
  };
  const OdGeDoubleArray whole{0.5}, dashed{-0.5, 1.0, 3.0, 5.0, 20.0};
  const Case cases[] = {
      {"one element whole, one dashed",
       {vertex({0, 0, 0}, {whole, dashed}), vertex({10, 0, 0}, {whole, dashed})},
       false,
       {{{0, 0.5, 0}, {10, 0.5, 0}}, {{1, -0.5, 0}, {3, -0.5, 0}}, {{5, -0.5, 0}, {10, -0.5, 0}}}},
      {"closed",
       {vertex({0, 0, 0}, {{0.0}}), vertex({10, 0, 0}, {{0.0}}), vertex({10, 10, 0}, {{0.0}})},
       true,
       {{{0, 0, 0}, {10, 0, 0}}, {{10, 0, 0}, {10, 10, 0}}, {{10, 10, 0}, {0, 0, 0}}}},
      {"a vertex without the element's parameters skips its segments",
       {vertex({0, 0, 0}, {whole, whole}), vertex({10, 0, 0}, {whole})},
       false,
       {{{0, 0.5, 0}, {10, 0.5, 0}}}},
      {"a single vertex draws nothing", {vertex({0, 0, 0}, {whole})}, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdSmartPtr<OdDbMline> mline = OdDbMline::createObject();
    for (const auto& v : c.vertices) mline->appendVertex(v);
    mline->setMlineFlags(c.closed ? 2 : 0);
    OdRxObjectPtrArray pieces;
    ASSERT_EQ(mline->explodeGeometry(pieces), eOk);
    ExpectSegments(LinesOf(pieces), c.expected);
  }
}

// A multileader explodes to its leader lines up to the landing, the dog-leg, a solid arrowhead at the first
// point (none when the lines are invisible) and its content: an MTEXT or a reference to the content block.
TEST(MLeaderTest, ExplodesToLinesArrowheadAndContent) {
  struct Case {
    const char* name;
    int lineType;
    OdDbMLeader::ContentType content;
    std::vector<const char*> classes;
  };
  const Case cases[] = {
      {"straight lines and text", 1, OdDbMLeader::kMTextContent, {"AcDbLine", "AcDbLine", "AcDbLine", "AcDbSolid", "AcDbMText"}},
      {"invisible lines", 0, OdDbMLeader::kMTextContent, {"AcDbMText"}},
      {"block content", 1, OdDbMLeader::kBlockContent, {"AcDbLine", "AcDbLine", "AcDbLine", "AcDbSolid", "AcDbBlockReference"}},
      {"no content", 1, OdDbMLeader::kNoneContent, {"AcDbLine", "AcDbLine", "AcDbLine", "AcDbSolid"}},
  };
  OdStaticRxObject<OdDbHostAppServices> host;
  OdDbDatabasePtr db = host.createDatabase();
  OdDbDatabaseFiller fill(db.get());
  OdSmartPtr<OdDbBlockTableRecord> block = OdDbBlockTableRecord::createObject();
  const OdDbObjectId blockId = fill.add(block.get(), 0, db->getBlockTableId());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdSmartPtr<OdDbMLeader> leader = OdDbMLeader::createObject();
    OdDbMLeader::LeaderLine line;
    line.points = {OdGePoint3d(0, 0, 0), OdGePoint3d(10, 10, 0)};
    line.landing = OdGePoint3d(12, 10, 0);
    line.doglegLength = 3.0;
    line.hasDogleg = true;
    leader->appendLeaderLine(line);
    leader->setLeaderLineType(c.lineType);
    leader->setArrowSize(1.2);
    leader->setContentType(c.content);
    leader->setTextContents(OdString("Note"));
    leader->setTextLocation(OdGePoint3d(16, 10, 0));
    leader->setTextAttachment(42); // out of range: top left
    leader->setBlockContentId(blockId);
    leader->setBlockPosition(OdGePoint3d(16, 10, 0));
    OdRxObjectPtrArray pieces;
    ASSERT_EQ(leader->explodeGeometry(pieces), eOk);
    ASSERT_EQ(pieces.length(), c.classes.size());
    for (unsigned i = 0; i < pieces.length(); ++i)
      EXPECT_EQ(pieces[i]->isA()->name(), OdString(c.classes[i])) << i;
    if (c.lineType == 0) {
      EXPECT_EQ(OdDbMText::cast(pieces[0].get())->attachment(), OdDbMText::kTopLeft);
      continue;
    }
    std::vector<Segment> lines = LinesOf(pieces);
    lines.resize(3);
    ExpectSegments(lines, {{{0, 0, 0}, {10, 10, 0}}, {{10, 10, 0}, {12, 10, 0}}, {{12, 10, 0}, {15, 10, 0}}});
    // The arrowhead's tip on the first point, its back an arrowhead size along the first line.
    OdSmartPtr<OdDbSolid> arrow = OdDbSolid::cast(pieces[3].get());
    OdGePoint3d tip, back1, back2;
    arrow->getPointAt(0, tip);
    arrow->getPointAt(1, back1);
    arrow->getPointAt(2, back2);
    EXPECT_TRUE(tip.isEqualTo(OdGePoint3d(0, 0, 0)));
    const OdGePoint3d backMid((back1.x + back2.x) / 2, (back1.y + back2.y) / 2, 0);
    EXPECT_TRUE(backMid.isEqualTo(OdGePoint3d(1.2 / std::sqrt(2.0), 1.2 / std::sqrt(2.0), 0)));
    EXPECT_NEAR(back1.distanceTo(back2), 2 * 1.2 / 6, 1e-12);
  }
}

} // namespace
