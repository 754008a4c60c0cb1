#include <gtest/gtest.h>

#include "Kernel/FontBound.h"
#include "Kernel/LffFont.h"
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

// A hostile Unicode SHX font whose every character draws as many points as a shape may: the glyphs kept for all
// faces stop at the font bound, the characters past it fall back like characters the font lacks, and a face that goes
// gives its points back.
TEST(FontFace, ShxGlyphsKeptStopAtTheirBound) {
  const auto u16 = [](std::string& out, unsigned v) {
    out += char(v & 0xFF);
    out += char((v >> 8) & 0xFF);
  };
  // Shape 1: a thousand unit vectors, back and forth; every character calls it ten times.
  std::string zigzag(1, '\0');
  for (int i = 0; i < 500; ++i) zigzag += "\x10\x18";
  zigzag += '\0';
  std::string calls(1, '\0');
  for (int i = 0; i < 10; ++i) calls += std::string("\x07\x00\x01", 3);
  calls += '\0';
  constexpr unsigned kFirst = 0x4E00, kCharacters = 300;
  std::vector<std::pair<unsigned, std::string>> shapes{{1, zigzag}};
  for (unsigned c = kFirst; c < kFirst + kCharacters; ++c) shapes.emplace_back(c, calls);
  const std::string info("HOSTILE\0\x0A\x03\x02\x00\x00\x00", 14);
  std::string bytes = "AutoCAD-86 unifont 1.0\r\n\x1A";
  u16(bytes, static_cast<unsigned>(shapes.size() + 1));
  u16(bytes, 0);
  u16(bytes, static_cast<unsigned>(info.size()));
  bytes += info;
  for (const auto& [number, definition] : shapes) {
    u16(bytes, number);
    u16(bytes, static_cast<unsigned>(definition.size()));
    bytes += definition;
  }
  std::string reason;
  auto files = std::make_shared<Kernel::ShxFontFiles>();
  files->font = Kernel::ShxFont::Parse(bytes, reason);
  ASSERT_TRUE(files->font) << reason;
  files->name = "hostile.shx";

  const std::size_t before = FontFace::GetShxPointsHeld();
  const std::uint64_t boundBefore = Kernel::FontBound::Held();
  {
    const auto face = FontFace::FromShx(files);
    ASSERT_TRUE(face);
    std::size_t own = 0;
    for (unsigned c = kFirst; c < kFirst + kCharacters; ++c) {
      const Glyph g = face->GetGlyph(c);
      if (g.face == face.Get()) {
        ++own;
        EXPECT_GT(g.outline->Curves().front()->GetNodeCount(), 5000u);
      }
    }
    EXPECT_LE(Kernel::FontBound::Held(), Kernel::FontBound::kMaxBytes);
    // Characters stop being drawn once the bound has no room for the largest a character may be.
    EXPECT_GT(Kernel::FontBound::Held(), Kernel::FontBound::kMaxBytes - 40000 * Kernel::FontBound::kBytesPerPoint);
    EXPECT_GT(own, 100u);
    EXPECT_LT(own, kCharacters);
    EXPECT_EQ(face->GetShxCharactersRefused(), kCharacters - own);
    // A refused character stays refused; a kept one stays the face's own.
    EXPECT_NE(face->GetGlyph(kFirst + kCharacters - 1).face, face.Get());
    EXPECT_EQ(face->GetGlyph(kFirst).face, face.Get());
  }
  EXPECT_EQ(FontFace::GetShxPointsHeld(), before);
  EXPECT_EQ(Kernel::FontBound::Held(), boundBefore);
}

// A LibreCAD font's characters are centre lines at the text height (its capitals 9 units high, 3/4 of the size)
// that advance as the font gives them: the right-most point plus the letter spacing, a space by the word spacing.
TEST(FontFace, LibreCadGlyphsAdvanceAsTheirFontGives) {
  std::string reason;
  auto files = std::make_shared<Kernel::ShxFontFiles>();
  files->lff = Kernel::LffFont::Parse(
      "# Format: LibreCAD Font 1\n# LetterSpacing: 3\n# WordSpacing: 6.75\n"
      "[0041] A\n0,0;3,9;6,0\n1,3;5,3\n",
      reason);
  ASSERT_TRUE(files->lff) << reason;
  files->name = "test.lff";
  const auto face = FontFace::FromShx(files);
  ASSERT_TRUE(face);
  EXPECT_TRUE(face->IsSingleStroke());
  constexpr double kUnit = 0.75 / 9;
  const Glyph a = face->GetGlyph(U'A');
  ASSERT_EQ(a.face, face.Get());
  EXPECT_NEAR(a.advance, (6 + 3) * kUnit, 1e-12);
  EXPECT_EQ(a.outline->Curves().size(), 2u);
  EXPECT_NEAR(a.bounds.top, -9 * kUnit, 1e-12); // y down
  EXPECT_NEAR(a.bounds.right, 6 * kUnit, 1e-12);
  EXPECT_NEAR(face->GetGlyph(U' ').advance, 6.75 * kUnit, 1e-12);
  EXPECT_NEAR(face->GetCapHeight(), 0.75, 1e-12);
}
