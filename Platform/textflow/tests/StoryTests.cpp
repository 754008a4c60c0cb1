#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Kernel/Bounds.h"
#include "Renderer/FontFace.h"
#include "Story/Story.h"

using Kernel::MakeCounted;

namespace {

Kernel::Counted<Story::Story> OneRun(const char* text, const Kernel::Counted<Story::GlyphAtts>& atts) {
  auto story = MakeCounted<Story::Story>();
  story->AppendText(Story::GlyphString(text), atts);
  return story;
}

} // namespace

TEST(Fonts, DefaultFontIsInstalledAndHasMetrics) {
  const Kernel::Font font = Kernel::Font::GetDefault();
  ASSERT_FALSE(font.IsEmpty()) << "no font installed";
  EXPECT_TRUE(Kernel::FontHandle::MakeEnumOnly(font, 0));
  auto metrics = Renderer::FontMetrics::Make(font);
  EXPECT_GT(metrics->GetCapHeight(), 0.5);
  EXPECT_LT(metrics->GetCapHeight(), 0.9);
  const auto h = metrics->GetGlyphMetrics(U'H');
  EXPECT_NEAR(-h.top, metrics->GetCapHeight(), 0.02); // y down: above the baseline is negative
  EXPECT_NEAR(h.bottom, 0.0, 0.01);
  EXPECT_TRUE(Kernel::IsEmptyRectValue(metrics->GetGlyphMetrics(U' ')));
  EXPECT_TRUE(Kernel::IsEmptyRectValue(metrics->GetGlyphMetrics(U'\U0010FFFD')));
}

TEST(Fonts, LookupsByFamilyAndFullName) {
  auto& cache = Kernel::FontCache::GetInstance();
  const Kernel::Font font = Kernel::Font::GetDefault();
  ASSERT_FALSE(font.IsEmpty());
  EXPECT_EQ(cache.GetFamilyFromFullFontName(font.GetName()), font.GetFamilyName());
  EXPECT_TRUE(cache.FindFontFamilyByFamilyName(font.GetFamilyName()));
  EXPECT_FALSE(cache.FindFontFamilyByFamilyName("No Such Family 123"));
  Kernel::Font wanted("", font.GetFamilyName(), true, false);
  auto [match, distance] = cache.GetBestFontMatch(wanted, 1);
  EXPECT_LT(distance, Kernel::FontCache::kNoMatch);
  EXPECT_EQ(cache.GetBestFontMatch(Kernel::Font("", "No Such Family 123"), 1).second, Kernel::FontCache::kNoMatch);
  EXPECT_FALSE(Kernel::FontHandle::MakeEnumOnly(Kernel::Font("No Such Font", "No Such Family"), 0));
  EXPECT_EQ(Kernel::CharTraits<Kernel::TEncUtf8>::CompareNoCase("RomanS", "romans"), 0);
  EXPECT_LT(Kernel::CharTraits<Kernel::TEncUtf8>::CompareNoCase("a", "B"), 0);
}

TEST(GlyphAtts, CloneAndEquality) {
  auto atts = MakeCounted<Story::GlyphAtts>(Story::Default);
  auto copy = atts->Clone();
  EXPECT_TRUE(*copy == *atts);
  copy->Set(Story::GlyphAtt::Underline, 1);
  EXPECT_FALSE(*copy == *atts);
  EXPECT_EQ(atts->Get(Story::GlyphAtt::Underline), 0);
  Story::KerningDelta(true, 0.0, false).ApplyToMutable(atts);
  EXPECT_EQ(atts->Get(Story::GlyphAtt::AutoKern), 1);
  auto fill = Renderer::FillDescriptor::CreateSolid(0xFF0000FFu);
  atts->Set(Story::GlyphAtt::GlyphFill, fill);
  EXPECT_EQ(atts->GetObject<Renderer::FillDescriptor>(Story::GlyphAtt::GlyphFill), fill.Get());
  EXPECT_EQ(atts->GetObject<Renderer::LineStyleDescriptor>(Story::GlyphAtt::GlyphFill), nullptr);
}

TEST(GlyphAtts, EveryIdentifierKeepsItsOwnValue) {
  namespace A = Story::GlyphAtt;
  Story::GlyphAtts atts(Story::Default);
  const A::Double doubles[] = {A::Size, A::HorizontalScale, A::VerticalScale, A::Skew, A::Tracking};
  const A::Int ints[] = {A::Underline, A::Strikethrough, A::AutoKern};
  const A::Object objects[] = {A::GlyphFill, A::OutlineFill, A::OutlineLineStyle, A::TextLanguage};
  std::vector<Kernel::Counted<const Renderer::FillDescriptor>> fills;
  for (int i = 0; i < 5; ++i) atts.Set(doubles[i], 100.0 + i);
  for (int i = 0; i < 3; ++i) atts.Set(ints[i], 10 + i);
  for (A::Object id : objects) {
    fills.push_back(Renderer::FillDescriptor::CreateSolid(0x10203000u + static_cast<unsigned>(fills.size())));
    atts.Set(id, fills.back());
  }
  for (int i = 0; i < 5; ++i) EXPECT_EQ(atts.Get(doubles[i]), 100.0 + i) << i;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(atts.Get(ints[i]), 10 + i) << i;
  for (std::size_t i = 0; i < fills.size(); ++i)
    EXPECT_EQ(atts.GetObject<Renderer::FillDescriptor>(objects[i]), fills[i].Get()) << i;

  // A value set to what an unset one reads as is still set: the attributes differ.
  Story::GlyphAtts unset(Story::Default), zero(Story::Default), none(Story::Default);
  zero.Set(A::Skew, 0.0);
  none.Set(A::OutlineFill, nullptr);
  EXPECT_FALSE(unset == zero);
  EXPECT_FALSE(unset == none);
  EXPECT_EQ(zero.Get(A::Skew), unset.Get(A::Skew));
}

TEST(Story, LayoutFollowsSizeScaleSkewAndUnderline) {
  auto atts = MakeCounted<Story::GlyphAtts>(Story::Default);
  atts->Set(Story::GlyphAtt::Size, 10.0);
  const auto plain = OneRun("HH", atts)->GetInkBounds();
  const double cap = Renderer::FontMetrics::Make(atts->GetDesiredFont())->GetCapHeight();
  EXPECT_NEAR(plain.top, -10 * cap, 0.05);
  EXPECT_NEAR(plain.bottom, 0, 0.05);

  auto wide = atts->Clone();
  wide->Set(Story::GlyphAtt::HorizontalScale, 2.0);
  const auto w = OneRun("HH", wide)->GetInkBounds();
  EXPECT_NEAR(w.Width(), 2 * plain.Width(), 1e-6);

  auto slanted = atts->Clone();
  slanted->Set(Story::GlyphAtt::Skew, -0.3); // leans right
  const auto s = OneRun("HH", slanted)->GetInkBounds();
  EXPECT_NEAR(s.right - plain.right, 10 * cap * std::tan(0.3), 0.1);

  auto underlined = atts->Clone();
  underlined->Set(Story::GlyphAtt::Underline, 1);
  EXPECT_GT(OneRun("HH", underlined)->GetInkBounds().bottom, 0.5);

  const auto twoLines = OneRun("H\nH", atts)->GetInkBounds();
  EXPECT_NEAR(twoLines.bottom, 12, 0.05);
}

TEST(Story, RunsKeepTheirAttributesAndEmptyTextAddsNothing) {
  auto story = MakeCounted<Story::Story>();
  auto a = MakeCounted<Story::GlyphAtts>(Story::Default);
  auto b = a->Clone();
  b->Set(Story::GlyphAtt::Underline, 1);
  story->AppendText(Story::GlyphString("ab"), a);
  story->AppendText(Story::GlyphString(""), a);
  story->AppendText(Story::GlyphString("\xC3\xA9xyz", 2), b);
  ASSERT_EQ(story->GetRuns().size(), 2u);
  EXPECT_EQ(story->GetText(), "ab\xC3\xA9");
  EXPECT_EQ(story->GetRuns()[1].atts.Get(), b.Get());
  EXPECT_EQ(story->Layout().size(), 2u);
}

TEST(Story, BrokenSizesDrawNothing) {
  auto atts = MakeCounted<Story::GlyphAtts>(Story::Default);
  atts->Set(Story::GlyphAtt::Size, std::nan(""));
  EXPECT_TRUE(OneRun("H", atts)->Layout().empty());
  atts->Set(Story::GlyphAtt::Size, 1e300);
  EXPECT_TRUE(OneRun("H", atts)->Layout().empty());
}

// A laid-out story places the face's own glyph outlines: every "M" of every story shares one outline.
TEST(Story, GlyphOutlinesAreSharedAndPlaced) {
  auto atts = MakeCounted<Story::GlyphAtts>(Story::Default);
  atts->Set(Story::GlyphAtt::Size, 10.0);
  atts->Set(Story::GlyphAtt::HorizontalScale, 1.0);
  atts->Set(Story::GlyphAtt::VerticalScale, 1.0);
  const auto a = OneRun("MM", atts)->Layout();
  const auto b = OneRun("M", atts)->Layout();
  ASSERT_EQ(a.size(), 1u);
  ASSERT_EQ(a[0].glyphs.glyphs.size(), 2u);
  ASSERT_EQ(b[0].glyphs.glyphs.size(), 1u);
  EXPECT_EQ(a[0].glyphs.glyphs[0].glyph->outline.Get(), a[0].glyphs.glyphs[1].glyph->outline.Get());
  EXPECT_EQ(a[0].glyphs.glyphs[0].glyph->outline.Get(), b[0].glyphs.glyphs[0].glyph->outline.Get());
  EXPECT_EQ(a[0].glyphs.glyphs[0].origin.x, 0.0);
  EXPECT_GT(a[0].glyphs.glyphs[1].origin.x, 5.0);
  // The placed curves cover what the bounds say.
  const auto curves = a[0].GetCurves();
  const auto exact = curves->GetExactBBox(), box = a[0].GetBounds();
  EXPECT_NEAR(exact.left, box.left, 1e-9);
  EXPECT_NEAR(exact.right, box.right, 1e-9);
  EXPECT_NEAR(exact.top, box.top, 1e-9);
}

// A single-stroke face lays its glyphs out as centre lines; the characters it lacks come from an outline face.
TEST(Story, SingleStrokeGlyphsAreStrokesAndMissingOnesOutlines) {
  const Kernel::Font txt("Txt", "Txt");
  if (!Kernel::FontCache::GetInstance().IsSingleStroke(txt)) GTEST_SKIP() << "no single-stroke face built in";
  auto atts = MakeCounted<Story::GlyphAtts>(Story::Default);
  atts->SetDesiredFont(txt);
  atts->Set(Story::GlyphAtt::Size, 10.0);
  const auto shapes = OneRun("H\u00B0\u4E2D", atts)->Layout();
  ASSERT_EQ(shapes.size(), 1u);
  const Story::StoryShape& shape = shapes[0];
  ASSERT_EQ(shape.strokes.glyphs.size(), 2u); // H and the degree sign are the face's own
  for (const auto& g : shape.strokes.glyphs) {
    ASSERT_TRUE(g.glyph->face && g.glyph->face->IsSingleStroke());
    for (const auto& curve : *g.glyph->outline) EXPECT_FALSE(curve->IsClosed());
  }
  // The capital height is 3/4 of the size: H stands 7.5 tall on the baseline.
  const auto h = shape.strokes.glyphs[0];
  EXPECT_NEAR(h.glyph->bounds.top * 10.0, -7.5, 1e-9);
  EXPECT_NEAR(h.glyph->bounds.bottom, 0.0, 1e-9);
  EXPECT_NEAR(shape.GetStrokeCapHeight().y, 7.5, 1e-9);
  if (shape.glyphs.glyphs.empty()) GTEST_SKIP() << "no installed face has U+4E2D";
  ASSERT_EQ(shape.glyphs.glyphs.size(), 1u);
  EXPECT_FALSE(shape.glyphs.glyphs[0].glyph->face->IsSingleStroke());
  EXPECT_EQ(shape.glyphs.glyphs[0].character, U'\u4E2D');
  EXPECT_GT(shape.glyphs.glyphs[0].origin.x, shape.strokes.glyphs[1].origin.x);
}

TEST(StoryShape, StrokeWidthIsNeverMoreThanAnEighthOfTheCapitalHeight) {
  const struct {
    double pen, capHeight, width;
  } cases[] = {
      {0.5, 40.0, 0.5},                    // a thin pen stays
      {8.0, 40.0, 5.0},                    // a wide one is narrowed
      {8.0, -40.0, 5.0}, {0.0, 40.0, 4.0}, // no pen: a tenth
      {1.0, 0.0, 0.0},                     // no height: nothing to draw
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pen);
    EXPECT_DOUBLE_EQ(Story::StoryShape::StrokeWidth(c.pen, c.capHeight), c.width);
  }
}
