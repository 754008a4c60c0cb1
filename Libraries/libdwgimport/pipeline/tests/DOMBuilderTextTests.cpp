#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "Kernel/FontBound.h"
#include "TranslatorTesting.h"
#include "geometry/ShxFontFinder.h"
#include "geometry/TextHelper.h"
#include "pipeline/OdaAppServices.h"

namespace DwgImport {
namespace {

struct Placed {
  std::string description;
  Kernel::Counted<Node> node;
};

class TextVisits : public ::testing::Test {
protected:
  OdaAppServices services;
  Testing::KitDrawing d;

  OdDbObjectId Style(const char* name, const char* typeface, const char* fileName) {
    OdSmartPtr<OdDbTextStyleTableRecord> style = OdDbTextStyleTableRecord::createObject();
    style->setName(OdString(name));
    style->setFont(OdString(typeface), false, false, 0, 0);
    style->setFileName(OdString(fileName));
    const OdDbObjectId tableId = d.db->getTextStyleTableId();
    const OdDbObjectId id = d.fill.add(style.get(), OdDbHandle(), tableId);
    OdSmartPtr<OdDbTextStyleTable>(tableId.openObject())->add(id);
    return id;
  }

  OdDbText* Text(const char* string, OdGePoint3d position, double height, OdDbObjectId style = OdDbObjectId()) {
    OdSmartPtr<OdDbText> text = OdDbText::createObject();
    text->setTextString(OdString(string));
    text->setPosition(position);
    text->setHeight(height);
    text->setTextStyle(style.isNull() ? d.db->getTextStyleStandardId() : style);
    return Testing::AddOnLayerZero(d, text);
  }

  OdDbMText* MText(const char* contents, OdGePoint3d location = OdGePoint3d(0, 50, 0)) {
    OdSmartPtr<OdDbMText> mtext = OdDbMText::createObject();
    mtext->setContents(OdString(contents));
    mtext->setLocation(location);
    mtext->setTextHeight(5.0);
    mtext->setTextStyle(d.db->getTextStyleStandardId());
    return Testing::AddOnLayerZero(d, mtext);
  }

  // The placed nodes in placing order, built without layer groups.
  std::vector<Placed> Build() {
    std::vector<Placed> nodes;
    const auto parent = Testing::TranslateModel(d);
    for (const auto& child : parent->GetChildren(0)) nodes.push_back({child->GetUserDescription().Bytes(), child});
    return nodes;
  }
};

const ArtTextNode* AsText(const Kernel::Counted<Node>& node) { return dynamic_cast<const ArtTextNode*>(node.Get()); }

Renderer::Pixel SolidPixel(const Renderer::FillDescriptor* fill) {
  Renderer::Pixel pixel = 0;
  EXPECT_TRUE(fill && fill->GetSolidPixel(pixel));
  return pixel;
}

// Where a drawing point lands on the page: a POINT entity there is drawn as that very point.
Kernel::PointT<double> PagePoint(const Placed& point) {
  const Kernel::RectT<double> box = point.node->GetBoundingBox(true);
  return {box.left, box.top};
}

TEST_F(TextVisits, TextSitsOnItsInsertionPointAtItsHeight) {
  Text("HH", OdGePoint3d(20, 30, 0), 10.0);
  Testing::AddOnLayerZero(d, OdDbPoint::createObject())->setPosition(OdGePoint3d(20, 30, 0));
  auto rotated = Text("HHHH", OdGePoint3d(60, 30, 0), 10.0);
  rotated->setRotation(OdaPI / 2);
  Testing::AddOnLayerZero(d, OdDbPoint::createObject())->setPosition(OdGePoint3d(60, 30, 0));
  auto line = OdDbLine::createObject(); // one cap height, for the page scale
  line->setStartPoint(OdGePoint3d(0, 0, 0));
  line->setEndPoint(OdGePoint3d(0, 10, 0));
  Testing::AddOnLayerZero(d, line);

  const auto nodes = Build();
  ASSERT_EQ(nodes.size(), 5u);
  const double capHeight = nodes[4].node->GetBoundingBox(true).Height();
  ASSERT_GT(capHeight, 0.0);
  for (int i : {0, 2}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(nodes[i].description, "TEXT");
    const ArtTextNode* text = AsText(nodes[i].node);
    ASSERT_TRUE(text);
    const auto anchor = text->GetTransform().Apply({0.0, 0.0});
    const auto expected = PagePoint(nodes[i + 1]);
    EXPECT_NEAR(anchor.x, expected.x, 1e-6);
    EXPECT_NEAR(anchor.y, expected.y, 1e-6);
    // Capitals stand on the baseline, as tall as the text height, upright or turned with the text.
    const Kernel::RectT<double> box = text->GetBoundingBox(true);
    if (i == 0) {
      EXPECT_NEAR(box.bottom, anchor.y, capHeight * 0.01);
      EXPECT_NEAR(box.Height(), capHeight, capHeight * 0.02);
      EXPECT_GT(box.left, anchor.x - capHeight * 0.2);
      EXPECT_GT(box.Width(), capHeight);
    } else {
      EXPECT_NEAR(box.right, anchor.x, capHeight * 0.01);
      EXPECT_NEAR(box.Width(), capHeight, capHeight * 0.02);
      EXPECT_LT(box.bottom, anchor.y + capHeight * 0.2); // running up the page
      EXPECT_GT(box.Height(), 2 * capHeight);
    }
  }
}

// Vertical text is a column of upright characters, each centred on the column's axis, the first one's top on the
// insertion point and the next ones 5/3 of the height apart, at the normal rotation of such text, 270 degrees:
// the rotation gives the column's direction. Drawn at its rotation as horizontal text, a row of characters lay on
// their sides.
TEST_F(TextVisits, VerticalTextStandsUprightInAColumn) {
  const OdDbObjectId vertical = Style("VS", "", "txt.shx");
  OdSmartPtr<OdDbTextStyleTableRecord>(vertical.openObject())->setFlags(4);
  const double rotations[] = {1.5 * OdaPI, 0.0};
  for (int i = 0; i < 2; ++i) {
    const OdGePoint3d at(100.0 * i, 0, 0);
    Text("HHHH", at, 10.0, vertical)->setRotation(rotations[i]);
    Testing::AddOnLayerZero(d, OdDbPoint::createObject())->setPosition(at);
  }
  auto line = OdDbLine::createObject(); // one cap height, for the page scale
  line->setStartPoint(OdGePoint3d(0, -100, 0));
  line->setEndPoint(OdGePoint3d(0, -90, 0));
  Testing::AddOnLayerZero(d, line);

  const auto nodes = Build();
  ASSERT_EQ(nodes.size(), 5u);
  const double capHeight = nodes[4].node->GetBoundingBox(true).Height();
  ASSERT_GT(capHeight, 0.0);
  const double length = (1 + 3 * 5.0 / 3) * capHeight, tolerance = 0.05 * capHeight;
  EXPECT_EQ(nodes[0].description, "TEXT");

  // At 270 degrees the column runs down the page from the insertion point (page y grows downward).
  const auto down = nodes[0].node->GetBoundingBox(true);
  const auto downAt = PagePoint(nodes[1]);
  EXPECT_NEAR(down.top, downAt.y, tolerance);
  EXPECT_NEAR(down.Height(), length, tolerance);
  EXPECT_NEAR((down.left + down.right) / 2, downAt.x, tolerance);
  EXPECT_LT(down.Width(), capHeight);

  // At 0 degrees it runs to the right, the characters turned a quarter to the left.
  const auto right = nodes[2].node->GetBoundingBox(true);
  const auto rightAt = PagePoint(nodes[3]);
  EXPECT_NEAR(right.left, rightAt.x, tolerance);
  EXPECT_NEAR(right.Width(), length, tolerance);
  EXPECT_NEAR((right.top + right.bottom) / 2, rightAt.y, tolerance);
  EXPECT_LT(right.Height(), capHeight);
}

// A justified vertical column stands by its alignment point, whatever start point the file keeps: centred on it
// (centre, middle) or ending there (right), on its axis.
TEST_F(TextVisits, VerticalTextKeepsItsJustification) {
  const OdDbObjectId vertical = Style("VS", "", "txt.shx");
  OdSmartPtr<OdDbTextStyleTableRecord>(vertical.openObject())->setFlags(4);
  const OdDb::TextHorzMode modes[] = {OdDb::kTextCenter, OdDb::kTextMid, OdDb::kTextRight};
  for (int i = 0; i < 3; ++i) {
    const OdGePoint3d at(100.0 * i, 0, 0);
    OdDbText* text = Text("HHHH", at + OdGeVector3d(30, 40, 0), 10.0, vertical);
    text->setRotation(1.5 * OdaPI);
    text->setHorizontalMode(modes[i]);
    text->setAlignmentPoint(at);
    Testing::AddOnLayerZero(d, OdDbPoint::createObject())->setPosition(at);
  }
  auto line = OdDbLine::createObject(); // one cap height, for the page scale
  line->setStartPoint(OdGePoint3d(0, -100, 0));
  line->setEndPoint(OdGePoint3d(0, -90, 0));
  Testing::AddOnLayerZero(d, line);

  const auto nodes = Build();
  ASSERT_EQ(nodes.size(), 7u);
  const double capHeight = nodes[6].node->GetBoundingBox(true).Height();
  ASSERT_GT(capHeight, 0.0);
  const double tolerance = 0.05 * capHeight;
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const auto column = nodes[2 * i].node->GetBoundingBox(true);
    const auto at = PagePoint(nodes[2 * i + 1]);
    EXPECT_NEAR((column.left + column.right) / 2, at.x, tolerance);
    EXPECT_NEAR(modes[i] == OdDb::kTextRight ? column.bottom : (column.top + column.bottom) / 2, at.y, tolerance);
  }
}

// Fitted text spans its two points by its width alone, aligned text by its whole size, both turned toward the
// second point whatever rotation is stored; text of a vertical style runs down the page unless the style is
// TrueType, which the vertical flag leaves horizontal.
TEST_F(TextVisits, FittedAlignedAndVerticalText) {
  const OdDbObjectId style = Style("TT", "DejaVu Sans", "");
  const OdDbObjectId verticalShx = Style("VS", "", "txt.shx");
  const OdDbObjectId verticalTrueType = Style("VT", "DejaVu Sans", "");
  OdSmartPtr<OdDbTextStyleTableRecord>(verticalShx.openObject())->setFlags(4);
  OdSmartPtr<OdDbTextStyleTableRecord>(verticalTrueType.openObject())->setFlags(4);
  const OdDb::TextHorzMode modes[] = {OdDb::kTextLeft, OdDb::kTextFit, OdDb::kTextAlign, OdDb::kTextLeft,
                                      OdDb::kTextLeft};
  const OdDbObjectId styles[] = {style, style, style, verticalShx, verticalTrueType};
  for (int i = 0; i < 5; ++i) {
    auto text = Text("HHHH", OdGePoint3d(0, 100.0 * i, 0), 10.0, styles[i]);
    if (i == 3) text->setRotation(1.5 * OdaPI); // the normal rotation of vertical text
    text->setHorizontalMode(modes[i]);
    text->setAlignmentPoint(OdGePoint3d(200, 100.0 * i, 0));
  }
  auto line = OdDbLine::createObject(); // the span, for the page scale
  line->setStartPoint(OdGePoint3d(0, -50, 0));
  line->setEndPoint(OdGePoint3d(200, -50, 0));
  Testing::AddOnLayerZero(d, line);
  // Slanted pairs of points with a stored rotation that must not count (fitted, aligned, aligned and backward);
  // each text followed by POINTs on its two points.
  const OdGePoint3d slanted[][2] = {
      {{0, 600, 0}, {120, 690, 0}}, {{0, 800, 0}, {-60, 880, 0}}, {{0, 1000, 0}, {150, 940, 0}}};
  for (int i = 0; i < 3; ++i) {
    auto text = Text("HHHH", slanted[i][0], 10.0, style);
    text->setHorizontalMode(i == 0 ? OdDb::kTextFit : OdDb::kTextAlign);
    text->setAlignmentPoint(slanted[i][1]);
    text->setRotation(0.3);
    text->mirrorInX(i == 2);
    for (const OdGePoint3d& at : slanted[i]) Testing::AddOnLayerZero(d, OdDbPoint::createObject())->setPosition(at);
  }

  const auto nodes = Build();
  ASSERT_EQ(nodes.size(), 15u);
  const auto span = nodes[5].node->GetBoundingBox(true);
  const auto plain = nodes[0].node->GetBoundingBox(true);
  const auto fitted = nodes[1].node->GetBoundingBox(true);
  const auto aligned = nodes[2].node->GetBoundingBox(true);
  const auto verticalShxBox = nodes[3].node->GetBoundingBox(true);
  const auto verticalTrueTypeBox = nodes[4].node->GetBoundingBox(true);
  EXPECT_LT(plain.Width(), 0.5 * span.Width());
  // The advances span the two points; the ink lacks the outer side bearings.
  for (const auto& box : {fitted, aligned}) {
    EXPECT_LE(box.Width(), span.Width());
    EXPECT_GT(box.Width(), 0.9 * span.Width());
  }
  EXPECT_NEAR(fitted.Height(), plain.Height(), 0.01 * plain.Height());
  EXPECT_GT(aligned.Height(), 2 * plain.Height());
  EXPECT_GT(verticalShxBox.Height(), 3 * verticalShxBox.Width());
  EXPECT_NEAR(verticalTrueTypeBox.Height(), plain.Height(), 0.01 * plain.Height());
  EXPECT_NEAR(verticalTrueTypeBox.Width(), plain.Width(), 0.01 * plain.Width());

  // The baseline starts on the first point and its advances end on the second; backward text the other way.
  for (size_t i : {6u, 9u, 12u}) {
    SCOPED_TRACE(i);
    const ArtTextNode* text = AsText(nodes[i].node);
    ASSERT_TRUE(text);
    const auto start = text->GetTransform().Apply({0.0, 0.0});
    const auto end = text->GetTransform().Apply({text->GetStory()->GetAdvanceWidth(), 0.0});
    const bool backward = i == 12u;
    const auto first = PagePoint(nodes[backward ? i + 2 : i + 1]), second = PagePoint(nodes[backward ? i + 1 : i + 2]);
    const double tolerance = 1e-3 * std::hypot(second.x - first.x, second.y - first.y);
    EXPECT_NEAR(start.x, first.x, tolerance);
    EXPECT_NEAR(start.y, first.y, tolerance);
    EXPECT_NEAR(end.x, second.x, tolerance);
    EXPECT_NEAR(end.y, second.y, tolerance);
  }
}

// Text justified other than left on its baseline stands by its alignment point, whatever start point the file
// gives (here one far away): its width left of it (all or half), its height below it (all or half), or its descent
// above it; middle text centred on it.
TEST_F(TextVisits, JustifiedTextStandsByItsAlignmentPoint) {
  struct Case {
    const char* name;
    OdDb::TextHorzMode horizontal;
    OdDb::TextVertMode vertical;
    double along; // of the advance width, from the alignment point to the baseline's start
    double up;    // of the height, likewise; NAN: somewhere above, by the descent
  };
  const Case cases[] = {
      {"centre", OdDb::kTextCenter, OdDb::kTextBase, -0.5, 0.0},
      {"right", OdDb::kTextRight, OdDb::kTextBase, -1.0, 0.0},
      {"middle", OdDb::kTextMid, OdDb::kTextBase, -0.5, -0.5},
      {"top right", OdDb::kTextRight, OdDb::kTextTop, -1.0, -1.0},
      {"middle left", OdDb::kTextLeft, OdDb::kTextVertMid, 0.0, -0.5},
      {"bottom centre", OdDb::kTextCenter, OdDb::kTextBottom, -0.5, NAN},
  };
  const double height = 10.0;
  const OdGePoint3d at(100, 50, 0);
  for (const Case& c : cases) {
    auto text = Text("HHHH", OdGePoint3d(-500, -500, 0), height);
    text->setHorizontalMode(c.horizontal);
    text->setVerticalMode(c.vertical);
    text->setAlignmentPoint(at);
  }
  Testing::AddOnLayerZero(d, OdDbPoint::createObject())->setPosition(OdGePoint3d(0, 0, 0));
  Testing::AddOnLayerZero(d, OdDbPoint::createObject())->setPosition(OdGePoint3d(100, 0, 0));
  const auto nodes = Build();
  const size_t n = std::size(cases);
  ASSERT_EQ(nodes.size(), n + 2);
  // The page: x along, y down, at a scale.
  const auto origin = PagePoint(nodes[n]);
  const double scale = (PagePoint(nodes[n + 1]).x - origin.x) / 100.0;
  ASSERT_GT(scale, 0.0);
  for (size_t i = 0; i < n; ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    const ArtTextNode* text = AsText(nodes[i].node);
    ASSERT_TRUE(text);
    const double width = text->GetStory()->GetAdvanceWidth();
    const auto start = text->GetTransform().Apply({0.0, 0.0});
    EXPECT_NEAR(start.x, origin.x + scale * (at.x + c.along * width), 1e-6);
    if (std::isnan(c.up)) {
      EXPECT_LT(start.y, origin.y - scale * (at.y + 0.1 * height));
      EXPECT_GT(start.y, origin.y - scale * (at.y + 0.5 * height));
    } else {
      EXPECT_NEAR(start.y, origin.y - scale * (at.y + c.up * height), 1e-6);
    }
  }
}

TEST_F(TextVisits, EmptyTextGivesNothingAndCodesAloneAnEmptyStory) {
  Text("", OdGePoint3d(0, 0, 0), 2.0);
  Text("%%o", OdGePoint3d(0, 0, 0), 2.0);
  const auto nodes = Build();
  ASSERT_EQ(nodes.size(), 1u);
  const ArtTextNode* text = AsText(nodes[0].node);
  ASSERT_TRUE(text && text->GetStory());
  EXPECT_TRUE(text->GetStory()->GetRuns().empty());
}

// Outline faces are filled: a TrueType typeface, and the default font standing in for what matched nothing. The
// look-alikes of SHX fonts are single strokes with the entity's pen; the characters they lack are filled. An SHX
// font without a look-alike is drawn in the alternate font, the look-alike of simplex.
TEST_F(TextVisits, OutlineFacesAreFilledAndLookAlikesStroked) {
  const bool strokes = TextHelper::IsSingleStroke(TextHelper::FindFont("romans.shx"));
  Text("filled", OdGePoint3d(0, 0, 0), 2.0, Style("TT", "DejaVu Sans", "DejaVuSans.ttf"));
  Text("stroked", OdGePoint3d(0, 10, 0), 2.0, Style("SHX", "", "romans.shx"));
  Text("stroked", OdGePoint3d(0, 20, 0), 2.0, Style("BARE", "", "TXT"));
  Text("no look-alike", OdGePoint3d(0, 30, 0), 2.0, Style("GDT", "", "amgdt.shx"));
  // A style handle that does not lead to a text style still draws the text, in the default font.
  Testing::AddOnLayerZero(d, OdDbLine::createObject());
  auto orphan = Text("orphan", OdGePoint3d(0, 40, 0), 2.0);
  orphan->setTextStyle(OdDbObjectId());

  const auto nodes = Build();
  ASSERT_EQ(nodes.size(), 6u);
  auto atts = [&](std::size_t i) { return AsText(nodes[i].node)->GetStory()->GetRuns().at(0).atts; };
  for (std::size_t i : {0u, 5u}) {
    SCOPED_TRACE(i);
    auto filled = atts(i);
    EXPECT_FALSE(TextHelper::IsSingleStroke(filled->GetDesiredFont()));
    EXPECT_FALSE(filled->GetObject<Renderer::FillDescriptor>(Story::GlyphAtt::GlyphFill)->IsNone());
    EXPECT_TRUE(filled->GetObject<Renderer::FillDescriptor>(Story::GlyphAtt::OutlineFill)->IsNone());
    EXPECT_TRUE(filled->GetObject<Renderer::LineStyleDescriptor>(Story::GlyphAtt::OutlineLineStyle)->IsNone());
  }
  EXPECT_EQ(atts(0)->GetDesiredFont().GetFamilyName().Bytes(), "DejaVu Sans");
  if (!strokes) GTEST_SKIP() << "no single-stroke look-alike is built in";
  for (std::size_t i : {1u, 2u, 3u}) {
    SCOPED_TRACE(i);
    auto stroked = atts(i);
    EXPECT_TRUE(TextHelper::IsSingleStroke(stroked->GetDesiredFont()));
    // The glyph fill paints the characters the look-alike lacks; the pen draws its strokes.
    EXPECT_FALSE(stroked->GetObject<Renderer::FillDescriptor>(Story::GlyphAtt::GlyphFill)->IsNone());
    EXPECT_FALSE(stroked->GetObject<Renderer::FillDescriptor>(Story::GlyphAtt::OutlineFill)->IsNone());
    EXPECT_FALSE(stroked->GetObject<Renderer::LineStyleDescriptor>(Story::GlyphAtt::OutlineLineStyle)->IsNone());
  }
  EXPECT_EQ(atts(1)->GetDesiredFont().GetFamilyName().Bytes(), "RomanS");
  EXPECT_EQ(atts(2)->GetDesiredFont().GetFamilyName().Bytes(), "Txt");
  EXPECT_EQ(atts(3)->GetDesiredFont().GetFamilyName().Bytes(), "Simplex");
}

TEST_F(TextVisits, MTextOfOneFragmentIsOneTextNode) {
  MText("Note");
  const auto nodes = Build();
  ASSERT_EQ(nodes.size(), 1u);
  EXPECT_EQ(nodes[0].description, "MTEXT");
  ASSERT_TRUE(AsText(nodes[0].node));
  EXPECT_EQ(AsText(nodes[0].node)->GetStory()->GetText().Bytes(), "Note");
}

TEST_F(TextVisits, MTextFragmentsBecomeAGroupWithTheirOwnFontsAndColours) {
  MText("{\\fDejaVu Sans;True} {\\FROMANS.SHX;\\C1;shx}\\P%%d");
  const auto nodes = Build();
  ASSERT_EQ(nodes.size(), 1u);
  EXPECT_EQ(nodes[0].description, "MTEXT");
  ASSERT_TRUE(dynamic_cast<const GroupNode*>(nodes[0].node.Get()));
  const auto& pieces = nodes[0].node->GetChildren(0);
  ASSERT_EQ(pieces.size(), 4u);
  std::vector<std::string> texts;
  for (const auto& piece : pieces) {
    ASSERT_TRUE(AsText(piece));
    texts.push_back(AsText(piece)->GetStory()->GetText().Bytes());
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"True", " ", "shx", "\u00B0"}));

  const auto trueType = AsText(pieces[0])->GetStory()->GetRuns()[0].atts;
  const auto shx = AsText(pieces[2])->GetStory()->GetRuns()[0].atts;
  EXPECT_FALSE(trueType->GetObject<Renderer::FillDescriptor>(Story::GlyphAtt::GlyphFill)->IsNone());
  EXPECT_TRUE(trueType->GetObject<Renderer::LineStyleDescriptor>(Story::GlyphAtt::OutlineLineStyle)->IsNone());
  EXPECT_EQ(SolidPixel(shx->GetObject<Renderer::FillDescriptor>(Story::GlyphAtt::GlyphFill)),
            Renderer::MakePixel(255, 0, 0, 255));
  if (TextHelper::IsSingleStroke(shx->GetDesiredFont())) {
    EXPECT_EQ(SolidPixel(shx->GetObject<Renderer::FillDescriptor>(Story::GlyphAtt::OutlineFill)),
              Renderer::MakePixel(255, 0, 0, 255));
  }
  // The paragraph break puts the last piece below the first.
  EXPECT_GT(pieces[3]->GetTransform().ty, pieces[0]->GetTransform().ty);
}

TEST_F(TextVisits, OnlySlantedFractionsGetABarOfTheirOwn) {
  MText("1\\S1/2;");
  MText("{\\C3;1\\S1#2;}", OdGePoint3d(40, 50, 0));
  // Turned a quarter: its level bar runs up the page but is still level with its text.
  auto turned = MText("1\\S1/2;", OdGePoint3d(80, 50, 0));
  turned->setDirection(OdGeVector3d(0, 1, 0));

  const auto nodes = Build();
  ASSERT_EQ(nodes.size(), 3u);
  for (std::size_t i : {0u, 2u}) {
    SCOPED_TRACE(i);
    const auto& pieces = nodes[i].node->GetChildren(0);
    ASSERT_EQ(pieces.size(), 3u);
    for (const auto& piece : pieces) EXPECT_TRUE(AsText(piece));
    // The level bar is the top's underline.
    EXPECT_EQ(AsText(pieces[1])->GetStory()->GetRuns()[0].atts->Get(Story::GlyphAtt::Underline), 1);
  }
  const auto& pieces = nodes[1].node->GetChildren(0);
  ASSERT_EQ(pieces.size(), 4u);
  EXPECT_TRUE(AsText(pieces[1]));
  const auto* bar = dynamic_cast<const PolyCurveNode*>(pieces[2].Get());
  ASSERT_TRUE(bar);
  EXPECT_EQ(bar->GetCurveCount(), 1u);
  EXPECT_EQ(SolidPixel(bar->GetPenFillDescriptor().Get()), Renderer::MakePixel(0, 255, 0, 255));
  EXPECT_TRUE(bar->GetBrushFillDescriptor()->IsNone());
  EXPECT_TRUE(AsText(pieces[3]));
}

// Multi-line text used to come out in the foreground colour whatever its own: by layer, by entity, by an inline
// code and through a block reference (data/mtext_colours.dxf).
TEST(MTextColours, EachTextInItsOwnColour) {
  OdaAppServices services;
  const OdDbDatabasePtr db = services.readFile(
      OdString((std::filesystem::path(CAD_SOURCE_DIR) / "Libraries/libdwgimport/pipeline/tests/data/mtext_colours.dxf")
                   .string()
                   .c_str()));
  ASSERT_FALSE(db.isNull());
  std::vector<Renderer::Pixel> colours;
  std::function<void(const Kernel::Counted<Node>&)> collect = [&](const Kernel::Counted<Node>& node) {
    if (const ArtTextNode* text = AsText(node)) {
      const auto atts = text->GetStory()->GetRuns()[0].atts;
      colours.push_back(SolidPixel(atts->GetObject<Renderer::FillDescriptor>(Story::GlyphAtt::GlyphFill)));
    }
    for (const auto& child : node->GetChildren(0)) collect(child);
  };
  collect(Testing::TranslateModel(db, Kernel::MakeCounted<ImportOptions>()));
  EXPECT_EQ(colours, (std::vector<Renderer::Pixel>{
                         Renderer::MakePixel(0, 255, 255, 255), // on a cyan layer
                         Renderer::MakePixel(255, 0, 0, 255),   // colour 1 of its own
                         Renderer::MakePixel(0, 255, 0, 255),   // \C3
                         Renderer::MakePixel(0, 0, 255, 255),   // by block, in a blue reference
                     }));
}

// The sample drawing's title block texts, its note and the label of the part seen through the viewport.
TEST(SampleDrawing, ImportsItsTexts) {
  const std::string tree = Testing::ImportSampleDrawingTree();
  ASSERT_FALSE(tree.empty());
  for (const char* text : {"\"BRACKET\"", "\"SCALE 1:2   SHEET 1/1\"",
                           "\"\u2205"
                           "36 THRU\"",
                           "\"NOTES\"", "\"1. Break sharp edges 0.5 x 45\u00B0\""})
    EXPECT_NE(tree.find(text), std::string::npos) << text;
  EXPECT_NE(tree.find("GroupNode \"MTEXT\""), std::string::npos);
}

// A title block in another program's stroke fonts ("standard", "iso"): drawn in the alternate single-stroke
// font, not in a wider outline font, and the import's warning names the fonts it stood in for.
TEST(TextImport, MissingShapeFontsAreDrawnInTheAlternateFontAndNamed) {
  if (!TextHelper::IsSingleStroke(TextHelper::AlternateFont())) GTEST_SKIP() << "no single-stroke font built in";
  auto options = Kernel::MakeCounted<ImportOptions>();
  options->LayoutSelectionType = Model;
  options->InstalledLffFolders.clear(); // LibreCAD's own fonts, where installed, would draw them
  OpenDocumentFailedNotification notification;
  Kernel::UnitValue::UnitType unit{};
  const auto document = BuildDocument(
      (std::filesystem::path(CAD_SOURCE_DIR) / "Libraries/libdwgimport/pipeline/tests/data/missing_fonts.dxf").string(),
      options, notification, unit);
  ASSERT_TRUE(document) << notification.GetFailureReason().Bytes();
  const std::string tree = DumpNodeTree(*document);
  for (const char* text :
       {"\"DRAWN BY\" (font \"Simplex\"", "\"SCALE 1:10\" (font \"Simplex\"", "\"SHEET 1 OF 1\" (font \"RomanS\""})
    EXPECT_NE(tree.find(text), std::string::npos) << text << "\n" << tree;
  std::string warnings;
  for (const auto& w : notification.GetWarnings()) warnings += w.Bytes() + "\n";
  EXPECT_NE(
      warnings.find("2 font(s) not found, drawn with the single-stroke alternate font (simplex): iso, standard\n"),
      std::string::npos)
      << warnings;
}

// SHX font files in the folders the user names draw their own shapes, found whatever the case of their names;
// a font not found keeps to the look-alikes or the alternate font, and a file that is no font is named in the
// warning and drawn as if it were not there.
TEST(TextImport, ShxFilesInTheNamedFoldersDrawTheirShapes) {
  const auto folder = std::filesystem::temp_directory_path() / ("cad-shx-test-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  // A shape font 6 units tall with one character, D: a line up the capitals' height, then on 4 units.
  const std::string font(
      "AutoCAD-86 shapes 1.0\r\n\x1A"
      "\x00\x00"
      "D\x00"
      "\x02\x00" // first and last shape, two shapes
      "\x00\x00\x06\x00"
      "D\x00\x07\x00"                 // their numbers and lengths
      "F\x00\x06\x02\x00\x00"         // the font: 6 above, 2 below
      "\x00\x64\x02\x08\x04\xFA\x00", // D
      24 + 6 + 8 + 6 + 7);
  for (const char* name : {"STANDARD.SHX", "romans.shx"}) std::ofstream(folder / name, std::ios::binary) << font;
  std::ofstream(folder / "iso.shx", std::ios::binary) << "not a font";

  auto options = Kernel::MakeCounted<ImportOptions>();
  options->LayoutSelectionType = Model;
  options->ShxFontFolders = {Kernel::StringUtf8(folder.string())};
  options->InstalledLffFolders.clear();
  OpenDocumentFailedNotification notification;
  Kernel::UnitValue::UnitType unit{};
  const auto document = BuildDocument(
      (std::filesystem::path(CAD_SOURCE_DIR) / "Libraries/libdwgimport/pipeline/tests/data/missing_fonts.dxf").string(),
      options, notification, unit);
  std::filesystem::remove_all(folder);
  ASSERT_TRUE(document) << notification.GetFailureReason().Bytes();
  const std::string tree = DumpNodeTree(*document);
  // The font has a D only: the other characters come from the outline faces, as for the look-alikes.
  for (const char* text : {"\"DRAWN BY\" (font \"SHX STANDARD.SHX\"", "\"STANDARD.SHX\" single-stroke",
                           "\"SHEET 1 OF 1\" (font \"SHX romans.shx\""})
    EXPECT_NE(tree.find(text), std::string::npos) << text << "\n" << tree;
  std::string warnings;
  for (const auto& w : notification.GetWarnings()) warnings += w.Bytes() + "\n";
  EXPECT_NE(warnings.find("iso.shx could not be read (not an SHX font file)"), std::string::npos) << warnings;
  if (TextHelper::IsSingleStroke(TextHelper::AlternateFont())) {
    EXPECT_NE(tree.find("\"SCALE 1:10\" (font \"Simplex\""), std::string::npos) << tree;
    EXPECT_NE(warnings.find("1 font(s) not found, drawn with the single-stroke alternate font (simplex): iso\n"),
              std::string::npos)
        << warnings;
  }
}

// One font file under two names (a link) is read once; the font files an import reads, SHX and LibreCAD fonts alike,
// stay within their bound, and a font past it is left out and named in the warning, its texts drawn with the
// look-alikes.
TEST(TextImport, FontFilesAreReadOnceAndWithinTheirBound) {
  // The shape font above, padded to well over half the bound: the reader takes bytes past the shapes.
  std::string font(
      "AutoCAD-86 shapes 1.0\r\n\x1A"
      "\x00\x00"
      "D\x00"
      "\x02\x00"
      "\x00\x00\x06\x00"
      "D\x00\x07\x00"
      "F\x00\x06\x02\x00\x00"
      "\x00\x64\x02\x08\x04\xFA\x00",
      24 + 6 + 8 + 6 + 7);
  font.resize(ShxFontFinder::kMaxBytesRead / 2 + 1024, '\0');
  // A LibreCAD font of one character padded alike with a comment.
  std::string lff = "# Format: LibreCAD Font 1\n[0044] D\n0,0;0,9\n\n#";
  lff.resize(font.size(), 'x');
  for (const auto& [past, text] : {std::pair<std::string, const std::string&>{"iso.shx", font}, {"iso.lff", lff}}) {
    SCOPED_TRACE(past);
    const auto folder = std::filesystem::temp_directory_path() / ("cad-shx-bound-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "STANDARD.SHX", std::ios::binary) << font;
    std::filesystem::create_hard_link(folder / "STANDARD.SHX", folder / "romans.shx");
    std::ofstream(folder / past, std::ios::binary) << text;

    auto options = Kernel::MakeCounted<ImportOptions>();
    options->LayoutSelectionType = Model;
    options->ShxFontFolders = {Kernel::StringUtf8(folder.string())};
    options->InstalledLffFolders.clear();
    OpenDocumentFailedNotification notification;
    Kernel::UnitValue::UnitType unit{};
    const auto document = BuildDocument(
        (std::filesystem::path(CAD_SOURCE_DIR) / "Libraries/libdwgimport/pipeline/tests/data/missing_fonts.dxf")
            .string(),
        options, notification, unit);
    std::filesystem::remove_all(folder);
    ASSERT_TRUE(document) << notification.GetFailureReason().Bytes();
    std::string warnings;
    for (const auto& w : notification.GetWarnings()) warnings += w.Bytes() + "\n";
    EXPECT_NE(warnings.find(past + " could not be read (left out: the font files this drawing names come to more than"),
              std::string::npos)
        << warnings;
    // Read as a second file, romans.shx would have been the font past the bound.
    for (const char* read : {"STANDARD.SHX could not", "romans.shx could not"})
      EXPECT_EQ(warnings.find(read), std::string::npos) << warnings;
  }
}

// A font file beside the drawing that is a link leading out of the folders fonts are looked in is passed over and
// named where picture access is confined, and drawn from otherwise; a font file that does not fit in what the font
// bound has left (the glyphs of other fonts holding it) is left out and named.
TEST(TextImport, FontFilesStayInTheirFoldersAndWithinTheFontBound) {
  const auto root = std::filesystem::temp_directory_path() / ("cad-font-access-" + std::to_string(::getpid()));
  const auto drawing = root / "drawing", elsewhere = root / "elsewhere";
  for (const auto& folder : {drawing, elsewhere}) std::filesystem::create_directories(folder);
  std::filesystem::copy_file(
      std::filesystem::path(CAD_SOURCE_DIR) / "Libraries/libdwgimport/pipeline/tests/data/missing_fonts.dxf",
      drawing / "missing_fonts.dxf");
  std::string font = "# Format: LibreCAD Font 1\n[0044] D\n0,0;0,9\n\n#";
  font.resize(4096, 'x');
  std::ofstream(elsewhere / "standard.lff", std::ios::binary) << font;
  std::filesystem::create_symlink(elsewhere / "standard.lff", drawing / "standard.lff");
  std::ofstream(drawing / "iso.lff", std::ios::binary) << font;
  struct Case {
    const char* name;
    bool confined;
    std::uint64_t boundTaken;
    std::vector<const char*> drawnFrom;
    const char* warning;
  };
  const Case cases[] = {
      {"open", false, 0, {"\"DRAWN BY\" (font \"LFF standard.lff", "\"SCALE 1:10\" (font \"LFF iso.lff"}, nullptr},
      {"confined",
       true,
       0,
       {"\"SCALE 1:10\" (font \"LFF iso.lff"},
       "standard.lff could not be read (it leads outside the folders fonts are read from)"},
      {"bound held by glyphs",
       false,
       Kernel::FontBound::kMaxBytes - 6000,
       {"\"DRAWN BY\" (font \"LFF standard.lff"},
       "iso.lff could not be read (left out: the font files and the glyphs drawn from them come to more than the 64 "
       "MB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Kernel::FontBound::Take(c.boundTaken));
    auto options = Kernel::MakeCounted<ImportOptions>();
    options->LayoutSelectionType = Model;
    options->ConfinePictures = c.confined;
    options->InstalledLffFolders.clear();
    OpenDocumentFailedNotification notification;
    Kernel::UnitValue::UnitType unit{};
    const auto document = BuildDocument((drawing / "missing_fonts.dxf").string(), options, notification, unit);
    Kernel::FontBound::Give(c.boundTaken);
    ASSERT_TRUE(document) << notification.GetFailureReason().Bytes();
    const std::string tree = DumpNodeTree(*document);
    for (const char* text : c.drawnFrom) EXPECT_NE(tree.find(text), std::string::npos) << text << "\n" << tree;
    std::string warnings;
    for (const auto& w : notification.GetWarnings()) warnings += w.Bytes() + "\n";
    if (c.warning)
      EXPECT_NE(warnings.find(c.warning), std::string::npos) << warnings;
    else
      EXPECT_EQ(warnings.find("could not be read"), std::string::npos) << warnings;
  }
  std::filesystem::remove_all(root);
}

// LibreCAD's stroke fonts, which its drawings name without an extension ("standard", "iso"), are read from their
// .lff files beside the drawing, in the folders the user names and where LibreCAD's fonts are installed; a font
// the look-alikes draw ("romans") takes an installed one only when named as such. A file that is no such font is
// named in the warning, and its texts keep to the alternate font.
TEST(TextImport, LibreCadFontsAreReadWhereTheyLie) {
  const auto root = std::filesystem::temp_directory_path() / ("cad-lff-test-" + std::to_string(::getpid()));
  const auto drawing = root / "drawing", named = root / "named", installed = root / "installed";
  for (const auto& folder : {drawing, named, installed}) std::filesystem::create_directories(folder);
  std::filesystem::copy_file(
      std::filesystem::path(CAD_SOURCE_DIR) / "Libraries/libdwgimport/pipeline/tests/data/missing_fonts.dxf",
      drawing / "missing_fonts.dxf");
  // A font with one character, D: a line up the capitals' height and a half circle back down.
  const std::string font =
      "# Format:            LibreCAD Font 1\n# LetterSpacing:     3\n\n[0044] D\n"
      "0,0;0,9\n0,9;0,0,A-1\n";
  const auto write = [](const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  };
  struct Case {
    const char* name;
    std::vector<std::pair<std::filesystem::path, std::string>> files;
    bool namedFolder, installedFolder;
    std::vector<const char*> expected;
    const char* warning;
  };
  const Case cases[] = {
      {"beside the drawing and in a named folder; the look-alike before an installed font",
       {{drawing / "Standard.lff", font}, {named / "iso.lff", font}, {installed / "romans.lff", font}},
       true,
       true,
       {"\"DRAWN BY\" (font \"LFF Standard.lff", "\"SCALE 1:10\" (font \"LFF iso.lff",
        "\"SHEET 1 OF 1\" (font \"RomanS\""},
       nullptr},
      {"installed",
       {{installed / "standard.lff", font}, {installed / "iso.lff", font}},
       false,
       true,
       {"\"DRAWN BY\" (font \"LFF standard.lff", "\"SCALE 1:10\" (font \"LFF iso.lff"},
       nullptr},
      {"installed, but not looked for",
       {{installed / "standard.lff", font}},
       false,
       false,
       {},
       "alternate font (simplex): iso, standard\n"},
      {"no font",
       {{drawing / "standard.lff", "[0044] D\n0,0;0,9\n"}},
       false,
       false,
       {},
       "standard.lff could not be read (not a LibreCAD font)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& folder : {drawing, named, installed})
      for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".lff") std::filesystem::remove(entry.path());
    for (const auto& [path, text] : c.files) write(path, text);
    auto options = Kernel::MakeCounted<ImportOptions>();
    options->LayoutSelectionType = Model;
    if (c.namedFolder) options->ShxFontFolders = {Kernel::StringUtf8(named.string())};
    options->InstalledLffFolders.clear();
    if (c.installedFolder) options->InstalledLffFolders = {Kernel::StringUtf8(installed.string())};
    OpenDocumentFailedNotification notification;
    Kernel::UnitValue::UnitType unit{};
    const auto document = BuildDocument((drawing / "missing_fonts.dxf").string(), options, notification, unit);
    ASSERT_TRUE(document) << notification.GetFailureReason().Bytes();
    const std::string tree = DumpNodeTree(*document);
    for (const char* text : c.expected) EXPECT_NE(tree.find(text), std::string::npos) << text << "\n" << tree;
    std::string warnings;
    for (const auto& w : notification.GetWarnings()) warnings += w.Bytes() + "\n";
    // The alternate font is there where the build has single-stroke fonts.
    if (c.warning &&
        (!std::string(c.warning).starts_with("alternate") || TextHelper::IsSingleStroke(TextHelper::AlternateFont())))
      EXPECT_NE(warnings.find(c.warning), std::string::npos) << warnings;
    else
      EXPECT_EQ(warnings.find("alternate font"), std::string::npos) << warnings;
  }
  std::filesystem::remove_all(root);
}

} // namespace
} // namespace DwgImport
