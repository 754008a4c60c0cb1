// What dimensions, leaders, multileaders and multilines explode into.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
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

// A dimension without a block draws from its definition points; its measurement text follows the style's
// units, precision, rounding, separator, prefix and suffix, and the text override.
std::string DimensionText(const OdDbDimension& dimension) {
  OdRxObjectPtrArray pieces;
  dimension.explodeGeometry(pieces);
  for (const auto& piece : pieces)
    if (OdSmartPtr<OdDbMText> text = OdDbMText::cast(piece.get()); !text.isNull()) return text->contents().toUtf8();
  return "(none)";
}

OdResBufPtr Int(int v) { return OdResBuf::newRb(1070, OdInt16(v)); }
OdResBufPtr Str(const char* v) { return OdResBuf::newRb(1000, OdString(v)); }

TEST(DimensionTest, WithoutABlockTheMeasurementIsWrittenAsTheStyleSays) {
  struct Case {
    const char* name;
    double length;
    OdResBufPtr overrides;
    const char* override;
    const char* expected;
  };
  const Case cases[] = {
      {"four decimals by default", 12.5, OdResBufPtr(), "", "12.5000"},
      {"two decimals, trailing zeros left out", 12.5, Dstyle({Code(271), Int(2), Code(78), Int(8)}), "", "12.5"},
      {"whole number, trailing zeros left out", 12, Dstyle({Code(78), Int(8)}), "", "12"},
      {"leading zero left out", 0.5, Dstyle({Code(78), Int(4)}), "", ".5000"},
      {"rounded to a quarter", 12.4, Dstyle({Code(45), Real(0.25), Code(271), Int(2)}), "", "12.50"},
      {"length factor", 12.5, Dstyle({Code(144), Real(2.0), Code(271), Int(1)}), "", "25.0"},
      {"comma separator", 12.5, Dstyle({Code(278), Int(','), Code(271), Int(1)}), "", "12,5"},
      {"suffix", 12.5, Dstyle({Code(3), Str(" mm"), Code(271), Int(1)}), "", "12.5 mm"},
      {"prefix and suffix", 12.5, Dstyle({Code(3), Str("L=<>m"), Code(271), Int(1)}), "", "L=12.5m"},
      {"override around the measurement", 12.5, Dstyle({Code(271), Int(1)}), "<> typ.", "12.5 typ."},
      {"override alone", 12.5, OdResBufPtr(), "see detail", "see detail"},
      {"no text", 12.5, OdResBufPtr(), " ", "(none)"},
      {"architectural", 30.25, Dstyle({Code(277), Int(4), Code(271), Int(2)}), "", "2'-6\\S1/4;\""},
      {"fractional", 2.5, Dstyle({Code(277), Int(5), Code(271), Int(3)}), "", "2\\S1/2;"},
      {"scientific", 1250, Dstyle({Code(277), Int(1), Code(271), Int(2)}), "", "1.25E+03"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdSmartPtr<OdDbRotatedDimension> dimension = OdDbRotatedDimension::createObject();
    dimension->setDefPoint(1, OdGePoint3d(0, 0, 0));
    dimension->setDefPoint(2, OdGePoint3d(c.length, 0, 0));
    dimension->setDefPoint(0, OdGePoint3d(c.length, 5, 0));
    dimension->setDimensionText(OdString(c.override));
    dimension->setXData(c.overrides);
    EXPECT_EQ(DimensionText(*dimension), c.expected);
  }

  OdSmartPtr<OdDbRadialDimension> radius = OdDbRadialDimension::createObject();
  radius->setDefPoint(0, OdGePoint3d(0, 0, 0));
  radius->setDefPoint(3, OdGePoint3d(3, 4, 0));
  radius->setXData(Dstyle({Code(271), Int(1)}));
  EXPECT_EQ(DimensionText(*radius), "R5.0");
  // Drawings whose writers put the sign into the text themselves (LibreCAD, QCAD) read "RR5" once.
  radius->setDimensionText("R<>");
  EXPECT_EQ(DimensionText(*radius), "R5.0");
  radius->setDimensionText("<> typ.");
  EXPECT_EQ(DimensionText(*radius), "R5.0 typ.");
  OdSmartPtr<OdDbDiametricDimension> diameter = OdDbDiametricDimension::createObject();
  diameter->setDefPoint(0, OdGePoint3d(-3, -4, 0));
  diameter->setDefPoint(3, OdGePoint3d(3, 4, 0));
  diameter->setXData(Dstyle({Code(3), Str("<> H7"), Code(271), Int(0)}));
  EXPECT_EQ(DimensionText(*diameter),
            "\xE2\x88\x85"
            "10 H7");
  diameter->setDimensionText("%%c<>");
  EXPECT_EQ(DimensionText(*diameter), "%%c10 H7");
  OdSmartPtr<OdDb3PointAngularDimension> angle = OdDb3PointAngularDimension::createObject();
  angle->setDefPoint(3, OdGePoint3d(0, 0, 0));
  angle->setDefPoint(1, OdGePoint3d(10, 0, 0));
  angle->setDefPoint(2, OdGePoint3d(0, 10, 0));
  angle->setDefPoint(0, OdGePoint3d(5, 5, 0));
  angle->setXData(Dstyle({Code(179), Int(1)}));
  EXPECT_EQ(DimensionText(*angle), "90.0\xC2\xB0");
  angle->setXData(Dstyle({Code(275), Int(3), Code(179), Int(3)}));
  EXPECT_EQ(DimensionText(*angle), "1.571r");
}

// A dimension whose block is missing, empty or absent draws from its definition points wherever it was moved to;
// points that are not numbers, coincide or make no angle draw nothing or little, and never fail.
TEST(DimensionTest, WithoutABlockDimensionsDrawFromTheirPointsAndNeverFail) {
  OdStaticRxObject<OdDbHostAppServices> host;
  OdDbDatabasePtr db = host.createDatabase();
  OdDbDatabaseFiller fill(db.get());
  OdSmartPtr<OdDbBlockTableRecord> empty = OdDbBlockTableRecord::createObject();
  const OdDbObjectId emptyId = fill.add(empty.get(), 0, db->getBlockTableId());

  const auto rotated = [](const OdDbObjectId& block) {
    OdSmartPtr<OdDbRotatedDimension> d = OdDbRotatedDimension::createObject();
    d->setDimBlockId(block);
    d->setDefPoint(1, OdGePoint3d(0, 0, 0));
    d->setDefPoint(2, OdGePoint3d(10, 0, 0));
    d->setDefPoint(0, OdGePoint3d(10, 5, 0));
    d->setXData(Dstyle({Code(41), Real(1.0), Code(42), Real(0.5), Code(44), Real(1.0), Code(77), Int(1)}));
    return d;
  };
  // Extension lines from 0.5 off the points to 1 past the dimension line, the line between the arrowheads.
  const std::vector<Segment> expected = {{{0, 0.5, 0}, {0, 6, 0}}, {{10, 0.5, 0}, {10, 6, 0}}, {{1, 5, 0}, {9, 5, 0}}};
  for (const OdDbObjectId& block : {OdDbObjectId(), emptyId}) {
    OdRxObjectPtrArray pieces;
    rotated(block)->explodeGeometry(pieces);
    ASSERT_EQ(pieces.length(), 6u); // three lines, two arrowheads, the text
    const std::vector<Segment> lines = LinesOf(pieces);
    ExpectSegments({lines.begin(), lines.begin() + 3}, expected);
  }
  // Moved and turned a quarter turn, as a copy in an inserted block is.
  OdSmartPtr<OdDbRotatedDimension> moved = rotated(OdDbObjectId());
  const OdGeMatrix3d m = OdGeMatrix3d::translation(OdGeVector3d(100, 0, 0)) *
                         OdGeMatrix3d::rotation(3.14159265358979323846 / 2, OdGeVector3d::kZAxis);
  moved->transformBy(m);
  OdRxObjectPtrArray pieces;
  moved->explodeGeometry(pieces);
  ASSERT_EQ(pieces.length(), 6u);
  std::vector<Segment> turned;
  for (const Segment& s : expected) turned.push_back({m * s.start, m * s.end});
  const std::vector<Segment> lines = LinesOf(pieces);
  ExpectSegments({lines.begin(), lines.begin() + 3}, turned);

  // A text centred on the dimension line breaks it.
  OdSmartPtr<OdDbRotatedDimension> centred = rotated(OdDbObjectId());
  centred->setXData(Dstyle({Code(41), Real(1.0), Code(77), Int(0), Code(140), Real(1.0)}));
  OdRxObjectPtrArray broken;
  centred->explodeGeometry(broken);
  const std::vector<Segment> parts = LinesOf(broken);
  ASSERT_GE(parts.size(), 4u);
  EXPECT_NEAR(parts[2].start.x, 1, 1e-9);
  EXPECT_LT(parts[2].end.x, 5);
  EXPECT_GT(parts[3].start.x, 5);
  EXPECT_NEAR(parts[3].end.x, 9, 1e-9);

  const double nan = std::nan("");
  struct Case {
    const char* name;
    OdDbDimensionPtr dimension;
    std::vector<OdGePoint3d> points; // 10, 13, 14, 15, 16
  };
  const OdGePoint3d o(0, 0, 0), x(10, 0, 0), y(0, 10, 0);
  const Case cases[] = {
      {"rotated, points coincide", OdDbRotatedDimension::createObject(), {o, o, o, o, o}},
      {"aligned, not numbers", OdDbAlignedDimension::createObject(), {o, OdGePoint3d(nan, 0, 0), x, o, o}},
      {"radius of zero", OdDbRadialDimension::createObject(), {o, o, o, o, o}},
      {"diameter of zero", OdDbDiametricDimension::createObject(), {x, o, o, x, o}},
      {"two parallel lines", OdDb2LineAngularDimension::createObject(), {x, o, x, y, y}},
      {"angle at its vertex", OdDb3PointAngularDimension::createObject(), {o, o, x, o, o}},
      {"ordinate on its origin", OdDbOrdinateDimension::createObject(), {o, o, o, o, o}},
      {"arc length without an arc", OdDbArcDimension::createObject(), {o, o, o, o, o}},
      {"huge", OdDbAlignedDimension::createObject(), {o, OdGePoint3d(-1e300, 0, 0), OdGePoint3d(1e300, 0, 0), o, o}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int i = 0; i < 5; ++i) c.dimension->setDefPoint(i, c.points[std::size_t(i)]);
    OdRxObjectPtrArray drawn;
    c.dimension->explodeGeometry(drawn);
    EXPECT_LE(drawn.length(), 12u);
  }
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
  style->setVariable(DimVar::DIMASZ, OdResBuf::newRb(DimVar::DIMASZ, 0.18));
  style->setVariable(DimVar::DIMSCALE, OdResBuf::newRb(DimVar::DIMSCALE, 1.5));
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
      {"straight lines and text",
       1,
       OdDbMLeader::kMTextContent,
       {"AcDbLine", "AcDbLine", "AcDbLine", "AcDbSolid", "AcDbMText"}},
      {"invisible lines", 0, OdDbMLeader::kMTextContent, {"AcDbMText"}},
      {"block content",
       1,
       OdDbMLeader::kBlockContent,
       {"AcDbLine", "AcDbLine", "AcDbLine", "AcDbSolid", "AcDbBlockReference"}},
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
    for (unsigned i = 0; i < pieces.length(); ++i) EXPECT_EQ(pieces[i]->isA()->name(), OdString(c.classes[i])) << i;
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
