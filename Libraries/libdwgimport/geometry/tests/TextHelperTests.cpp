#include <gtest/gtest.h>

#include <cmath>

#include "DrawingKit.h"
#include "Renderer/FontFace.h"
#include "geometry/TextHelper.h"

namespace DwgImport {
namespace {

using Params = Raster::AffineTransform::Params;

OdGeMatrix3d Matrix2d(double a, double b, double tx, double c, double d, double ty) {
  OdGeMatrix3d m;
  m.entry[0][0] = a;
  m.entry[0][1] = b;
  m.entry[0][3] = tx;
  m.entry[1][0] = c;
  m.entry[1][1] = d;
  m.entry[1][3] = ty;
  return m;
}

OdSmartPtr<OdDbText> Text(const char* string, OdGePoint3d position = OdGePoint3d(10, 5, 0), double rotation = 0.0) {
  OdSmartPtr<OdDbText> text = OdDbText::createObject();
  text->setTextString(OdString(string));
  text->setPosition(position);
  text->setRotation(rotation);
  text->setHeight(2.5);
  return text;
}

void ExpectParams(const Params& p, double a, double b, double tx, double c, double d, double ty) {
  EXPECT_NEAR(p.a, a, 1e-9);
  EXPECT_NEAR(p.b, b, 1e-9);
  EXPECT_NEAR(p.tx, tx, 1e-9);
  EXPECT_NEAR(p.c, c, 1e-9);
  EXPECT_NEAR(p.d, d, 1e-9);
  EXPECT_NEAR(p.ty, ty, 1e-9);
}

TEST(TextPlacement, PlainTextTakesTheMatrixScaleAndTheMappedInsertionPoint) {
  // Model space: y flips on the way to the page.
  const OdGeMatrix3d flip = Matrix2d(2, 0, 100, 0, -2, 300);
  Params p;
  ASSERT_TRUE(TextHelper::CalculateAffineTransform(Text("A"), flip, p));
  ExpectParams(p, 2, 0, 120, 0, 2, 290);
  Kernel::PointT<double> translation, scale;
  double shear = 0, rotation = 0;
  p.Decompose(&translation, &scale, &shear, &rotation);
  EXPECT_NEAR(rotation, 0.0, 1e-12);
  EXPECT_NEAR(shear, 0.0, 1e-12);

  // Without the flip the same map comes out as a negative x scale turned half a circle: x kept, y reversed.
  ASSERT_TRUE(TextHelper::CalculateAffineTransform(Text("A"), Matrix2d(2, 0, 0, 0, 2, 0), p));
  ExpectParams(p, 2, 0, 20, 0, -2, 10);
}

// The linear part is the text's x axis and its y axis reversed, whatever rotation and matrix shear.
TEST(TextPlacement, LinearPartIsTheTextAxesWithYReversed) {
  struct Case {
    OdGeMatrix3d m;
    double rotation;
  };
  const Case cases[] = {
      {Matrix2d(1, 0, 0, 0, -1, 0), OdaPI / 2}, {Matrix2d(3, 0, 0, 0, -3, 50), 0.3},
      {Matrix2d(1, 0.5, 0, 0, -2, 0), 1.1},   // sheared page matrix
      {Matrix2d(1, 0.5, 0, 0.2, 2, 0), -2.5}, // no flip, sheared
      {Matrix2d(-1, 0, 0, 0, -1, 0), 4.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rotation);
    auto text = Text("A", OdGePoint3d(0, 0, 0), c.rotation);
    Params p;
    ASSERT_TRUE(TextHelper::CalculateAffineTransform(text, c.m, p));
    const OdGeMatrix3d a = c.m * OdGeMatrix3d::rotation(c.rotation, OdGeVector3d::kZAxis);
    const OdGeVector3d x = a.getCsXAxis(), y = a.getCsYAxis();
    ExpectParams(p, x.x, -y.x, c.m.entry[0][3], x.y, -y.y, c.m.entry[1][3]);

    text->mirrorInX(true);
    ASSERT_TRUE(TextHelper::CalculateAffineTransform(text, c.m, p));
    ExpectParams(p, -x.x, -y.x, c.m.entry[0][3], -x.y, -y.y, c.m.entry[1][3]);
    text->mirrorInX(false);
    text->mirrorInY(true);
    ASSERT_TRUE(TextHelper::CalculateAffineTransform(text, c.m, p));
    ExpectParams(p, x.x, y.x, c.m.entry[0][3], x.y, y.y, c.m.entry[1][3]);
  }
}

TEST(TextPlacement, AnchorIsThePositionNotTheAlignmentPoint) {
  auto text = Text("Centred", OdGePoint3d(4, 6, 0));
  text->setHorizontalMode(OdDb::kTextCenter);
  text->setAlignmentPoint(OdGePoint3d(40, 6, 0));
  Params p;
  ASSERT_TRUE(TextHelper::CalculateAffineTransform(text, Matrix2d(1, 0, 0, 0, -1, 100), p));
  EXPECT_DOUBLE_EQ(p.tx, 4);
  EXPECT_DOUBLE_EQ(p.ty, 94);
}

TEST(TextPlacement, CollapsedTextAnswersFalseAndLeavesParams) {
  const Params before(7, 0, 1, 0, 7, 2);
  for (const OdGeMatrix3d& m : {Matrix2d(0, 0, 0, 0, -1, 0), Matrix2d(1, 1, 0, 0, 0, 0), OdGeMatrix3d::scaling(0.0)}) {
    Params p = before;
    EXPECT_FALSE(TextHelper::CalculateAffineTransform(Text("A"), m, p));
    EXPECT_EQ(p, before);
  }
}

TEST(TextPlacement, FragmentFollowsTheMTextDirectionWithoutMirroring) {
  OdSmartPtr<OdDbMText> mtext = OdDbMText::createObject();
  mtext->setLocation(OdGePoint3d(1, 2, 0));
  mtext->setDirection(OdGeVector3d(0, 1, 0));
  OdDbMTextFragment fragment;
  fragment.location = OdGePoint3d(3, 4, 0);
  Params p;
  ASSERT_TRUE(TextHelper::CalculateAffineTransform(mtext, fragment, Matrix2d(1, 0, 0, 0, -1, 10), p));
  // x along page -y (up), story y (down on the page) along the text's -Y = world +x.
  ExpectParams(p, 0, 1, 3, -1, 0, 6);
}

// ---- glyph attributes ------------------------------------------------------------------------------------

TEST(TextGlyphAtts, SizeScalesSkewAndPaint) {
  const Kernel::Font font = Kernel::Font::GetDefault();
  const double cap = Renderer::FontMetrics::Make(font)->GetCapHeight();
  auto fill = Renderer::FillDescriptor::CreateSolid(Renderer::MakePixel(255, 0, 0, 255));
  auto none = Renderer::FillDescriptor::CreateNone();
  auto style = Renderer::LineStyleDescriptor::CreateNone();

  auto text = Text("A");
  text->setWidthFactor(0.0);
  text->setOblique(0.25);
  auto atts = TextHelper::CreateGlyphAtts(text, font, fill, none, style);
  EXPECT_DOUBLE_EQ(atts->Get(Story::GlyphAtt::Size), 2.5 / cap);
  EXPECT_DOUBLE_EQ(atts->Get(Story::GlyphAtt::HorizontalScale), 1.0); // width factor 0 counts as 1
  EXPECT_DOUBLE_EQ(atts->Get(Story::GlyphAtt::VerticalScale), 1.0);
  EXPECT_DOUBLE_EQ(atts->Get(Story::GlyphAtt::Skew), -0.25);
  EXPECT_EQ(atts->GetObject<Renderer::FillDescriptor>(Story::GlyphAtt::GlyphFill), fill.Get());
  EXPECT_EQ(atts->GetObject<Renderer::FillDescriptor>(Story::GlyphAtt::OutlineFill), none.Get());
  EXPECT_EQ(atts->GetObject<Renderer::LineStyleDescriptor>(Story::GlyphAtt::OutlineLineStyle), style.Get());
  EXPECT_EQ(atts->Get(Story::GlyphAtt::AutoKern), 1);
  EXPECT_EQ(atts->GetDesiredFont(), font);

  OdDbMTextFragment fragment;
  fragment.capsHeight = 5.0;
  fragment.widthFactor = 0.8;
  fragment.underlined = true;
  fragment.strikethrough = true;
  atts = TextHelper::CreateGlyphAtts(fragment, font, fill, none, style);
  EXPECT_DOUBLE_EQ(atts->Get(Story::GlyphAtt::Size), 5.0 / cap);
  EXPECT_DOUBLE_EQ(atts->Get(Story::GlyphAtt::HorizontalScale), 0.8);
  EXPECT_EQ(atts->Get(Story::GlyphAtt::Underline), 1);
  EXPECT_EQ(atts->Get(Story::GlyphAtt::Strikethrough), 1);
}

TEST(TextGlyphAtts, AdditionalXScaleComparesFamiliesExactly) {
  EXPECT_DOUBLE_EQ(TextHelper::AdditionalXScale(TextHelper::String("RomanS")), 0.96541);
  EXPECT_DOUBLE_EQ(TextHelper::AdditionalXScale(TextHelper::String("romans")), 1.0);
  EXPECT_DOUBLE_EQ(TextHelper::AdditionalXScale(TextHelper::String("DejaVu Sans")), 1.0);
}

// ---- codes -----------------------------------------------------------------------------------------------

Kernel::Counted<Story::GlyphAtts> Atts() { return Kernel::MakeCounted<Story::GlyphAtts>(Story::Default); }

std::string StoryText(const char* text) {
  auto story = TextHelper::CreateStory(TextHelper::String(text), Atts(), false);
  return story ? story->GetText().Bytes() : std::string("<null>");
}

TEST(TextCodes, CodesResolve) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"90%%d", "90\u00B0"},
      {"%%p0.1 %%P", "\u00B10.1 \u00B1"},
      {"%%c20 %%C",
       "\u2205"
       "20 \u2205"},
      {"100%%%", "100%"},
      {"a%%ob%%O", "ab"},
      {"%%065", "A"},
      {"%%127", "?"},
      {"%%007", "?"},
      {"%%65x", "?x"},
      {"%%-12", "?"},
      {"%%-1x", "?x"},
      {"%%xyz", "%%xyz"},
      {"%%-xy", "%%-xy"},
      {"a%%1", "a%%1"},
      {"%%", "%%"},
      {"%", "%"},
      {"50%", "50%"},
      {"\\U+00E9t\\U+00e9", "\u00E9t\u00E9"},
      {"\\U+20AC", "\u20AC"},
      {"\\U+00", "\\U+00"},
      {"\\U+00G9", "\\U+00G9"},
      {"\\P\\", "\\P\\"},
      {"\\U", "\\U"},
      {"caf\xC3\xA9 %%d", "caf\u00E9 \u00B0"},
      // A NUL or a lone surrogate would cut the run short or make no character.
      {"a\\U+0000b",
       "a\uFFFD"
       "b"},
      {"a\\U+D800b",
       "a\uFFFD"
       "b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(StoryText(c.in), c.out);
  }
}

TEST(TextCodes, EmptyTextGivesNoStoryAndCodesAloneGiveNoRuns) {
  EXPECT_FALSE(TextHelper::CreateStory(TextHelper::String(""), Atts(), false));
  auto story = TextHelper::CreateStory(TextHelper::String("%%o"), Atts(), false);
  ASSERT_TRUE(story);
  EXPECT_TRUE(story->GetRuns().empty());
}

TEST(TextCodes, UnderlineCodesSplitRuns) {
  const auto atts = Atts();
  for (bool underlined : {false, true}) {
    SCOPED_TRACE(underlined);
    auto story = TextHelper::CreateStory(TextHelper::String("one %%utwo%%U three"), atts, underlined);
    ASSERT_TRUE(story);
    const auto& runs = story->GetRuns();
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(Kernel::StringUtf8::FromUtf32(runs[1].chars).Bytes(), "two");
    const int outer = underlined ? 1 : 0;
    EXPECT_EQ(runs[0].atts->Get(Story::GlyphAtt::Underline), outer);
    EXPECT_EQ(runs[1].atts->Get(Story::GlyphAtt::Underline), 1 - outer);
    EXPECT_EQ(runs[2].atts->Get(Story::GlyphAtt::Underline), outer);
    // The set that matches the given attributes is that very object; the other is a copy.
    const Story::GlyphAtts* same = runs[underlined ? 1 : 0].atts.Get();
    EXPECT_EQ(same, atts.Get());
  }
}

// ---- fragments -------------------------------------------------------------------------------------------

TEST(MTextFragments, FormatChangesAndStacksComeInOrder) {
  OdSmartPtr<OdDbMText> mtext = OdDbMText::createObject();
  mtext->setTextHeight(2.0);
  mtext->setContents(OdString("Plain {\\fDejaVu Serif|b1|i0;bold}\\H2x;\\C1;big\\P\\FROMANS;1\\S1#2;"));
  const auto fragments = TextHelper::ExplodeMTextFragments(mtext);
  ASSERT_EQ(fragments.size(), 6u);
  EXPECT_EQ(fragments[0].text, OdString("Plain "));
  EXPECT_EQ(fragments[1].text, OdString("bold"));
  EXPECT_EQ(fragments[1].fontname, OdString("DejaVu Serif"));
  EXPECT_TRUE(fragments[1].bold);
  EXPECT_EQ(fragments[2].text, OdString("big"));
  EXPECT_DOUBLE_EQ(fragments[2].capsHeight, 4.0);
  EXPECT_EQ(fragments[2].color.colorIndex(), 1);
  EXPECT_EQ(fragments[3].font, OdString("ROMANS"));
  EXPECT_LT(fragments[3].location.y, fragments[0].location.y); // next paragraph below
  EXPECT_TRUE(fragments[4].stackTop && fragments[4].underlined);
  EXPECT_TRUE(fragments[5].stackBottom);
  EXPECT_GT(std::fabs(fragments[4].underPoints[1].y - fragments[4].underPoints[0].y), 1e-6); // slanted bar

  // Colour numbers too large for any integer are ignored, not converted: the run keeps the entity's colour.
  mtext->setColorIndex(5);
  mtext->setContents(OdString("\\C99999999999;x\\c-1e300;y"));
  const auto coloured = TextHelper::ExplodeMTextFragments(mtext);
  ASSERT_EQ(coloured.size(), 2u);
  EXPECT_TRUE(coloured[0].color == mtext->entityColor());

  // An MTEXT without contents gives no fragment.
  mtext->setContents(OdString(""));
  EXPECT_TRUE(TextHelper::ExplodeMTextFragments(mtext).empty());
}

} // namespace
} // namespace DwgImport
