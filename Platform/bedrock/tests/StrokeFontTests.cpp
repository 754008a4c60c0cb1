#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Kernel/Font.h"
#include "Kernel/StrokeFont.h"

using Kernel::StrokeGlyph;
using Kernel::StrokeGlyphSet;
using Strokes = std::vector<std::vector<StrokeGlyph::Point>>;

// Records in the .jhf layout: glyph number (5 columns), point count (3), then pairs of characters offset by 'R'.
TEST(StrokeGlyphSet, ReadsRecordsAsCharactersInOrder) {
  struct Case {
    const char* name;
    std::string text;
    char32_t ch;
    bool present;
    int left, right;
    Strokes strokes;
  } cases[] = {
      {"space: edges only", "  699  1JZ\n", U' ', true, -8, 8, {}},
      {"one stroke", "  699  1JZ\n  501  3I[RFR[\n", U'!', true, -9, 9, {{{0, -12}, {0, 9}}}},
      {"pen up splits strokes", "  501  6I[RFR[ RLRXR\n", U' ', true, -9, 9, {{{0, -12}, {0, 9}}, {{-6, 0}, {6, 0}}}},
      {"a lone point draws nothing", "  501  5I[RF RR[S[\n", U' ', true, -9, 9, {{{0, 9}, {1, 9}}}},
      {"a record goes on over a line break", "  501  4I[RF\nR[S[\n  502  1JZ\n", U'!', true, -8, 8, {}},
      {"the wrapped record keeps its points",
       "  501  4I[RF\r\nR[S[\n",
       U' ',
       true,
       -9,
       9,
       {{{0, -12}, {0, 9}, {1, 9}}}},
      {"blank lines are no records", "\n  699  1JZ\n\n  501  3I[RFR[\n", U'!', true, -9, 9, {{{0, -12}, {0, 9}}}},
      {"an unreadable count leaves its character out", "  501  xI[RFR[\n  502  1JZ\n", U' ', false, 0, 0, {}},
      {"...and the next record is the next character", "  501  xI[RFR[\n  502  1JZ\n", U'!', true, -8, 8, {}},
      {"edges reversed leave it out", "  501  1ZJ\n", U' ', false, 0, 0, {}},
      {"a text ending inside a record loses it", "  501  9I[RFR[\n", U' ', false, 0, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const StrokeGlyphSet set = StrokeGlyphSet::Parse(c.text);
    const StrokeGlyph* g = set.Find(c.ch);
    ASSERT_EQ(g != nullptr, c.present);
    if (!g) continue;
    EXPECT_EQ(g->left, c.left);
    EXPECT_EQ(g->right, c.right);
    EXPECT_EQ(g->strokes, c.strokes);
  }
}

TEST(StrokeGlyphSet, StopsAfterTheRecordsAskedFor) {
  const std::string text = "  699  1JZ\n  699  1JZ\n  699  1JZ\n";
  EXPECT_EQ(StrokeGlyphSet::Parse(text, U'A', 2).GetSize(), 2u);
  EXPECT_NE(StrokeGlyphSet::Parse(text, U'A', 2).Find(U'B'), nullptr);
  EXPECT_EQ(StrokeGlyphSet::Parse(text, U'A', 2).Find(U'C'), nullptr);
  EXPECT_EQ(StrokeGlyphSet::Parse("").GetSize(), 0u);
}

// The glyph sets are built in when the data package was there at build time.
TEST(StrokeFonts, BuiltInSetsAndFamilies) {
  const StrokeGlyphSet* simplex = Kernel::FindStrokeGlyphSet("rowmans");
  if (!simplex) GTEST_SKIP() << "no single-stroke glyph set was built in";
  // The printable ASCII characters, and the degree sign that the set keeps after them.
  EXPECT_EQ(simplex->GetSize(), 96u);
  for (char32_t c = U' '; c <= U'~'; ++c) EXPECT_NE(simplex->Find(c), nullptr) << static_cast<int>(c);
  ASSERT_NE(simplex->Find(U'\u00B0'), nullptr);
  EXPECT_EQ(simplex->Find(U'\x7F'), nullptr);
  // 'H': capitals stand on the baseline (y = 9) and are 21 units tall.
  const StrokeGlyph* h = simplex->Find(U'H');
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->strokes.size(), 3u);
  EXPECT_EQ(h->strokes[0], (std::vector<StrokeGlyph::Point>{{-7, -12}, {-7, 9}}));
  // A set whose extra record is no degree sign has none; an unknown set is none.
  if (const StrokeGlyphSet* complex = Kernel::FindStrokeGlyphSet("timesr")) {
    EXPECT_EQ(complex->Find(U'\u00B0'), nullptr);
    EXPECT_EQ(complex->GetSize(), 95u);
  }
  EXPECT_EQ(Kernel::FindStrokeGlyphSet("nosuchset"), nullptr);

  const Kernel::FontCache& cache = Kernel::FontCache::GetInstance();
  for (const char* family : {"Txt", "simplex", "ROMANS", "Monotxt"}) {
    SCOPED_TRACE(family);
    const auto found = cache.FindFontFamilyByFamilyName(Kernel::StringUtf8(family));
    ASSERT_TRUE(found);
    const Kernel::InstalledFont* installed = cache.FindInstalled(found->GetFonts().front());
    ASSERT_NE(installed, nullptr);
    EXPECT_EQ(installed->strokeSet, "rowmans");
    EXPECT_TRUE(installed->filePath.IsEmpty());
    EXPECT_TRUE(cache.IsSingleStroke(found->GetFonts().front()));
  }
  EXPECT_FALSE(cache.IsSingleStroke(Kernel::Font::GetDefault()));
}
