#include <gtest/gtest.h>

#include "Renderer/FontFace.h"

using namespace Renderer;

namespace {

Kernel::Counted<const FontFace> Face(const char* family) {
  if (!Kernel::FontCache::GetInstance().FindFontFamilyByFamilyName(family)) return nullptr;
  return FontFace::ForFont(Kernel::Font("", family));
}

} // namespace

// A character the face lacks comes from an installed face that has it; a character no face has stays missing.
TEST(FontFace, MissingCharactersFallBackToAFaceThatHasThem) {
  auto latin = Face("DejaVu Sans");
  if (!latin || !Face("WenQuanYi Micro Hei")) GTEST_SKIP() << "DejaVu Sans or WenQuanYi Micro Hei not installed";
  const Glyph own = latin->GetGlyph(U'A');
  EXPECT_TRUE(own.found);
  EXPECT_EQ(own.face, latin.Get());

  for (char32_t ch : {U'\u4F1A', U'\u8BAE', U'\u5BA4'}) { // 会议室
    const Glyph g = latin->GetGlyph(ch);
    ASSERT_TRUE(g.found) << static_cast<unsigned>(ch);
    EXPECT_NE(g.face, latin.Get());
    EXPECT_NE(g.index, 0u);
    EXPECT_GT(g.advance, 0.5);
    EXPECT_FALSE(g.outline->IsEmpty());
    // Asked again, the same glyph; the record placed text refers to is the one remembered for this face.
    EXPECT_EQ(latin->GetGlyph(ch).outline.Get(), g.outline.Get());
    const Glyph* record = latin->FindGlyph(ch);
    ASSERT_TRUE(record);
    EXPECT_EQ(record, latin->FindGlyph(ch));
    EXPECT_EQ(record->outline.Get(), g.outline.Get());
    EXPECT_EQ(record->face, g.face);
  }
  EXPECT_EQ(latin->FindGlyph(U'A')->outline.Get(), own.outline.Get());
  for (char32_t missing : {U'\U000F0000', U'\n'}) { // private use, in no installed face; a line break
    EXPECT_FALSE(latin->GetGlyph(missing).found);
    EXPECT_EQ(latin->FindGlyph(missing), nullptr);
  }
}

// Glyph outlines are made once per face and character and shared by every use.
TEST(FontFace, GlyphOutlinesAreShared) {
  auto face = Face("DejaVu Sans");
  if (!face) GTEST_SKIP() << "DejaVu Sans not installed";
  EXPECT_EQ(face->GetGlyph(U'M').outline.Get(), face->GetGlyph(U'M').outline.Get());
  EXPECT_LT(face->GetGlyph(U'i').advance, face->GetGlyph(U'M').advance);
}
