// LibreCAD stroke fonts written out here: a small font whose characters each exercise one part of the format,
// then damaged and hostile texts, which must read or fail without harm.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

#include "Kernel/LffFont.h"

namespace {

using Kernel::LffFont;
using Kernel::ShxFont;

const std::string kFont =
    "# Format:            LibreCAD Font 1\n"
    "# Name:              Test\n"
    "# LetterSpacing:     2\n"
    "# WordSpacing:       5.5\n"
    "\n"
    "[0041] A\n" // two polylines
    "0,0;3,9;6,0\n"
    "1,3;5,3\n"
    "\n"
    "[0044] D\n" // a half circle, bulge 1, from the top to the foot
    "0,0;0,9\n"
    "0,9;0,0,A-1\n"
    "\n"
    "[00C4] \xC3\x84\n" // A and two dots, the A by reference
    "C0041\n"
    "2,11;2,11\n"
    "4,11\n"
    "\n"
    "[0067] g\n" // a descender
    "4,6;4,-3;0,-3\n"
    "\n"
    "[002E] .\n" // left of the origin only: takes no room
    "-1,0;-0.5,0\n"
    "[0058] X\n" // no blank line before it; one line that cannot be read
    "0,0;6,9\n"
    "0,9;six,0\n"
    "[0051] Q\n" // refers to itself
    "C0051\n"
    "0,0;1,1\n";

double Right(const ShxFont::Outline& o) {
  double right = -1e9;
  for (const auto& stroke : o.strokes)
    for (const auto& p : stroke) right = std::max(right, p.x);
  return right;
}

TEST(LffFont, ReadsItsCharactersAndSpacing) {
  std::string reason;
  const auto font = LffFont::Parse(kFont, reason);
  ASSERT_TRUE(font) << reason;
  EXPECT_EQ(font->GetName(), "Test");
  EXPECT_EQ(font->GetCharacterCount(), 7u);
  EXPECT_DOUBLE_EQ(font->GetBelow(), 3.0);
  EXPECT_TRUE(font->HasCharacter(U' '));
  EXPECT_FALSE(font->HasCharacter(U'B'));

  struct Case {
    char32_t ch;
    std::size_t strokes;
    double advance; // the right-most point plus the letter spacing
  };
  const Case cases[] = {
      {U'A', 2, 6 + 2}, {U'D', 2, 4.5 + 2}, {U'\u00C4', 4, 6 + 2}, {U'g', 1, 4 + 2},
      {U'.', 1, 0},     {U'X', 1, 6 + 2},   {U'Q', 1, 1 + 2},      {U' ', 0, 5.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(unsigned(c.ch)));
    ShxFont::Outline o;
    ASSERT_TRUE(font->Draw(c.ch, o));
    EXPECT_EQ(o.strokes.size(), c.strokes);
    EXPECT_NEAR(o.advance.x, c.advance, 1e-9);
    EXPECT_EQ(o.advance.y, 0.0);
  }
  ShxFont::Outline o;
  EXPECT_FALSE(font->Draw(U'B', o));

  // The arc of D: from (0,9) round to the right to (0,0), every point 4.5 from (0,4.5), reaching x = 4.5.
  ASSERT_TRUE(font->Draw(U'D', o));
  const auto& arc = o.strokes[1];
  ASSERT_GT(arc.size(), 10u);
  EXPECT_EQ(arc.front().y, 9.0);
  EXPECT_NEAR(arc.back().y, 0.0, 1e-12);
  for (const auto& p : arc) EXPECT_NEAR(std::hypot(p.x, p.y - 4.5), 4.5, 1e-9);
  EXPECT_NEAR(Right(o), 4.5, 1e-9);
  // A point alone is a dot: a stroke of no length.
  ASSERT_TRUE(font->Draw(U'\u00C4', o));
  EXPECT_EQ(o.strokes.back().size(), 2u);
  EXPECT_EQ(o.strokes.back()[0].x, o.strokes.back()[1].x);
}

TEST(LffFont, RefusesWhatIsNoFontAndBoundsWhatIsHostile) {
  const std::pair<const char*, std::string> refused[] = {
      {"no signature", "[0041] A\n0,0;1,1\n"},
      {"another format", "# Format: Something Else 1\n[0041] A\n0,0;1,1\n"},
      {"no characters", "# Format: LibreCAD Font 1\n# Name: empty\n"},
      {"empty", ""},
  };
  for (const auto& [name, text] : refused) {
    std::string reason;
    EXPECT_FALSE(LffFont::Parse(text, reason)) << name;
    EXPECT_FALSE(reason.empty()) << name;
  }
  // Line ends of two bytes and a byte order mark are read.
  std::string crlf = "\xEF\xBB\xBF# Format: LibreCAD Font 1\r\n[0041] A\r\n0,0;3,9;6,0\r\n";
  std::string reason;
  auto font = LffFont::Parse(crlf, reason);
  ASSERT_TRUE(font) << reason;
  ShxFont::Outline o;
  ASSERT_TRUE(font->Draw(U'A', o));
  EXPECT_EQ(o.strokes.size(), 1u);

  // References that double at each level, arcs of many steps, and a line of more points than a character may
  // draw: each character stops at the bound.
  std::string hostile = "# Format: LibreCAD Font 1\n[0030] 0\n";
  for (int i = 0; i < 300; ++i) hostile += "0,0;1,0,A100;";
  hostile += "\n";
  for (unsigned level = 1; level <= 6; ++level) {
    char header[32];
    std::snprintf(header, sizeof header, "[%04X] x\nC%04X\nC%04X\n\n", 0x30 + level, 0x30 + level - 1,
                  0x30 + level - 1);
    hostile += header;
  }
  font = LffFont::Parse(hostile, reason);
  ASSERT_TRUE(font) << reason;
  for (char32_t ch = U'0'; ch <= U'6'; ++ch) {
    ASSERT_TRUE(font->Draw(ch, o));
    std::size_t points = 0;
    for (const auto& stroke : o.strokes) points += stroke.size();
    EXPECT_LE(points, LffFont::kMaxPoints + 64) << char(ch);
  }
}

// A file is read only when its first line names the format, and only up to the size bound.
TEST(LffFont, LoadChecksTheFileBeforeReadingItWhole) {
  const std::string path = "/tmp/cad_lff_test_" + std::to_string(::getpid()) + ".lff";
  std::string reason;
  std::ofstream(path, std::ios::binary) << kFont;
  EXPECT_TRUE(LffFont::Load(path, reason)) << reason;
  std::ofstream(path, std::ios::binary | std::ios::trunc) << "PK\x03\x04 a zip file, not a font";
  EXPECT_FALSE(LffFont::Load(path, reason));
  EXPECT_EQ(reason, "not a LibreCAD font");
  EXPECT_FALSE(LffFont::Load("/tmp", reason));
  EXPECT_EQ(reason, "not a regular file");
  std::remove(path.c_str());
}

} // namespace
