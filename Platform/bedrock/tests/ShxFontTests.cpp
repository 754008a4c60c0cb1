// SHX font files built byte by byte from the documented layouts: a shape font whose characters each exercise
// one kind of shape byte, a Unicode font and a big font; then every damaged prefix and many damaged
// copies of them, which must read or fail without harm.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "Kernel/ShxFont.h"

namespace {

using Kernel::ShxFont;
using Bytes = std::vector<std::uint8_t>;

void U16(std::string& out, unsigned v) {
  out += char(v & 0xFF);
  out += char((v >> 8) & 0xFF);
}
void U32(std::string& out, std::uint32_t v) {
  U16(out, v & 0xFFFF);
  U16(out, v >> 16);
}
// A definition: the shape's name, its NUL, its shape bytes.
std::string Definition(const std::string& name, const Bytes& spec) {
  std::string d = name + '\0';
  d.append(spec.begin(), spec.end());
  return d;
}

struct Shape {
  unsigned number;
  std::string definition;
};

std::string ShapesFile(const std::vector<Shape>& shapes) {
  std::string out = "AutoCAD-86 shapes 1.0\r\n\x1A";
  U16(out, 0);
  U16(out, shapes.back().number);
  U16(out, static_cast<unsigned>(shapes.size()));
  for (const Shape& s : shapes) {
    U16(out, s.number);
    U16(out, static_cast<unsigned>(s.definition.size()));
  }
  for (const Shape& s : shapes) out += s.definition;
  return out;
}

std::string UnicodeFile(const std::string& info, const std::vector<Shape>& shapes) {
  std::string out = "AutoCAD-86 unifont 1.0\r\n\x1A";
  U32(out, static_cast<std::uint32_t>(shapes.size() + 1));
  U16(out, static_cast<unsigned>(info.size()));
  out += info;
  for (const Shape& s : shapes) {
    U16(out, s.number);
    U16(out, static_cast<unsigned>(s.definition.size()));
    out += s.definition;
  }
  return out;
}

std::string BigFile(const std::vector<std::pair<unsigned, unsigned>>& ranges, const std::vector<Shape>& shapes) {
  std::string out = "AutoCAD-86 bigfont 1.0\r\n\x1A";
  U16(out, static_cast<unsigned>(shapes.size()));
  U16(out, static_cast<unsigned>(shapes.size()));
  U16(out, static_cast<unsigned>(ranges.size()));
  for (const auto& [from, to] : ranges) U16(out, from), U16(out, to);
  std::size_t offset = out.size() + 8 * shapes.size();
  for (const Shape& s : shapes) {
    U16(out, s.number);
    U16(out, static_cast<unsigned>(s.definition.size()));
    U32(out, static_cast<std::uint32_t>(offset));
    offset += s.definition.size();
  }
  for (const Shape& s : shapes) out += s.definition;
  return out;
}

// A font 6 units above the baseline and 2 below; each character tests one kind of byte.
std::string TestFont() {
  return ShapesFile({
      {0, Definition("TEST font", {6, 2, 0, 0})},
      // Vectors of three lengths and directions, the pen lifted to move on: an L, then on to x = 6.
      {'L', Definition("", {0x02, 0x64, 0x01, 0x6C, 0x40, 0x02, 0x20, 0})},
      // A whole circle of radius 2 from its east point (octant arc), then on.
      {'O', Definition("", {0x02, 0x08, 4, 3, 0x01, 0x0A, 2, 0x00, 0x02, 0x08, 2, 0xFD, 0})},
      // The L as a subshape, after a move.
      {'S', Definition("", {0x07, 'L', 0})},
      // Scaled by 2, a vector of 1, scaled back.
      {'A', Definition("", {0x04, 2, 0x10, 0x03, 2, 0})},
      // A half circle bulging below from (0,0) to (4,0) (counter-clockwise).
      {'B', Definition("", {0x0C, 4, 0, 127, 0})},
      // A fractional arc of radius 3 from 55 to 95 degrees.
      {'C', Definition("", {0x02, 0x08, 3, 0, 0x01, 0x0B, 56, 28, 0, 3, 0x12, 0})},
      // A move for vertical text only, then a vector.
      {'V', Definition("", {0x0E, 0x08, 0xFE, 0xFA, 0x40, 0})},
      // Displacements until (0,0).
      {'M', Definition("", {0x09, 1, 1, 2, 0xFF, 0, 0, 0})},
      // A shape that calls itself, and one whose position stack is popped too often and pushed too deep.
      {'R', Definition("", {0x10, 0x07, 'R', 0})},
      {'P', Definition("", {0x06, 0x05, 0x05, 0x05, 0x05, 0x05, 0x10, 0x06, 0x06, 0})},
  });
}

struct Box {
  double left = 1e9, bottom = 1e9, right = -1e9, top = -1e9;
};
Box BoundsOf(const ShxFont::Outline& o) {
  Box b;
  for (const auto& stroke : o.strokes)
    for (const auto& p : stroke) {
      b.left = std::min(b.left, p.x), b.right = std::max(b.right, p.x);
      b.bottom = std::min(b.bottom, p.y), b.top = std::max(b.top, p.y);
    }
  return b;
}

TEST(ShxFont, ShapeFontCodesDrawTheirLines) {
  std::string reason;
  const auto font = ShxFont::Parse(TestFont(), reason);
  ASSERT_TRUE(font) << reason;
  EXPECT_EQ(font->GetKind(), ShxFont::Kind::Shapes);
  EXPECT_EQ(font->GetAbove(), 6);
  EXPECT_EQ(font->GetBelow(), 2);
  EXPECT_EQ(font->GetName(), "TEST font");
  EXPECT_FALSE(font->HasShape(0));

  struct Case {
    char ch;
    std::size_t strokes;
    Box box;
    double advance;
  };
  const Case cases[] = {
      {'L', 1, {0, 0, 4, 6}, 6},  {'O', 1, {0, 1, 4, 5}, 6}, {'S', 1, {0, 0, 4, 6}, 6}, {'A', 1, {0, 0, 2, 0}, 2},
      {'B', 1, {0, -2, 4, 0}, 4}, {'C', 1, {}, 0},           {'V', 1, {0, 0, 4, 0}, 4}, {'M', 1, {0, 0, 3, 1}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.ch));
    ShxFont::Outline o;
    ASSERT_TRUE(font->Draw(static_cast<unsigned char>(c.ch), o));
    EXPECT_EQ(o.strokes.size(), c.strokes);
    if (c.ch == 'C') {
      // Offsets in 256ths of an octant: from 45 + 56/256 x 45 degrees (the pen at (3,0) on the circle) to
      // 90 + 28/256 x 45 degrees.
      const double from = (45 + 56 * 45.0 / 256) * M_PI / 180, to = (90 + 28 * 45.0 / 256) * M_PI / 180;
      const double cx = 3 - 3 * std::cos(from), cy = -3 * std::sin(from);
      const auto& end = o.strokes.front().back();
      EXPECT_NEAR(end.x, cx + 3 * std::cos(to), 1e-6);
      EXPECT_NEAR(end.y, cy + 3 * std::sin(to), 1e-6);
      continue;
    }
    const Box b = BoundsOf(o);
    EXPECT_NEAR(b.left, c.box.left, 1e-6);
    EXPECT_NEAR(b.bottom, c.box.bottom, 1e-6);
    EXPECT_NEAR(b.right, c.box.right, 1e-6);
    EXPECT_NEAR(b.top, c.box.top, 1e-6);
    EXPECT_NEAR(o.advance.x, c.advance, 1e-6);
  }
  // Vertical text runs the move meant for it.
  ShxFont::Outline vertical;
  ASSERT_TRUE(font->Draw('V', vertical, true));
  EXPECT_NEAR(vertical.advance.x, 2, 1e-9);
  EXPECT_NEAR(vertical.advance.y, -6, 1e-9);
  // A shape calling itself stops at the depth bound; a stack popped when empty or pushed past four is harmless.
  ShxFont::Outline looped, stacked;
  EXPECT_TRUE(font->Draw('R', looped));
  EXPECT_NEAR(looped.advance.x, ShxFont::kMaxSubshapeDepth + 1, 1e-9);
  EXPECT_TRUE(font->Draw('P', stacked));
  EXPECT_FALSE(font->Draw('Z', stacked));
}

TEST(ShxFont, UnicodeAndBigFontsFindTheirShapes) {
  std::string reason;
  const auto unicode =
      ShxFont::Parse(UnicodeFile(Definition("UNI", {10, 3, 2, 0, 0, 0}),
                                 {{0x4E2D, Definition("", {0x07, 0x00, 0x41, 0})}, {0x41, Definition("", {0xA4, 0})}}),
                     reason);
  ASSERT_TRUE(unicode) << reason;
  EXPECT_EQ(unicode->GetKind(), ShxFont::Kind::Unicode);
  EXPECT_EQ(unicode->GetAbove(), 10);
  ShxFont::Outline o;
  ASSERT_TRUE(unicode->Draw(0x4E2D, o)); // a two-byte subshape number
  ASSERT_EQ(o.strokes.size(), 1u);
  EXPECT_NEAR(o.strokes[0].back().y, 10, 1e-9);

  const auto big =
      ShxFont::Parse(BigFile({{0x81, 0xFE}}, {{0, Definition("BIG", {0, 16, 2, 16, 0})},
                                              {0xD6D0, Definition("", {0x8C, 0})},
                                              {0xD6D1, Definition("", {0x07, 0x00, 0xD6, 0xD0, 0, 16, 8, 8, 0})}}),
                     reason);
  ASSERT_TRUE(big) << reason;
  EXPECT_EQ(big->GetKind(), ShxFont::Kind::Big);
  EXPECT_EQ(big->GetAbove(), 16); // the height given as the second byte
  EXPECT_TRUE(big->IsLeadByte(0xD6));
  EXPECT_FALSE(big->IsLeadByte(0x41));
  ASSERT_TRUE(big->Draw(0xD6D0, o));
  EXPECT_NEAR(o.strokes.at(0).back().y, -8, 1e-9);
  // The boxed call: the shape drawn from its origin at half the font's height.
  ASSERT_TRUE(big->Draw(0xD6D1, o));
  ASSERT_EQ(o.strokes.size(), 1u);
  EXPECT_NEAR(o.strokes[0].front().y, 16, 1e-9);
  EXPECT_NEAR(o.strokes[0].back().y, 12, 1e-9);
}

TEST(ShxFont, DamagedFilesReadOrFailWithAReason) {
  std::string reason;
  EXPECT_FALSE(ShxFont::Parse("AutoCAD-86 shapes 1.0 but no end", reason));
  EXPECT_FALSE(reason.empty());
  EXPECT_FALSE(ShxFont::Parse("PK\x03\x04 not a font", reason));
  EXPECT_FALSE(ShxFont::Parse(ShapesFile({{1, Definition("", {0x10, 0})}}), reason)); // shapes, not a font
  EXPECT_EQ(reason, "holds shapes, not a font (no font information)");
  EXPECT_FALSE(ShxFont::Load("/nonexistent/font.shx", reason));
  EXPECT_FALSE(ShxFont::Load("/", reason));

  // Every prefix, and copies with bytes changed at random: each reads or fails, and draws what it reads.
  const std::string whole = TestFont();
  std::mt19937 random(7);
  for (std::size_t n = 0; n <= whole.size() + 200; ++n) {
    std::string bytes = whole.substr(0, std::min(n, whole.size()));
    if (n > whole.size())
      for (int k = 0; k < 4; ++k) bytes[random() % bytes.size()] = static_cast<char>(random());
    const auto font = ShxFont::Parse(bytes, reason);
    if (!font) continue;
    for (unsigned shape = 1; shape < 128; ++shape) {
      ShxFont::Outline o;
      font->Draw(shape, o);
      font->Draw(shape, o, true);
      for (const auto& stroke : o.strokes)
        for (const auto& p : stroke) ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    }
  }
}

} // namespace
