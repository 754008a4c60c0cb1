// Multi-line text laid out with the glyph advances of the faces it is drawn in, checked by geometry: each
// fragment's box (its run's advance by its capital height) in the text's own axes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "DbText.h"
#include "geometry/TextMetrics.h"

namespace {

struct Box {
  double left, bottom, right, top;
  bool stacked;
  std::wstring text;
};

std::vector<Box> LayOut(const OdDbMTextPtr& mtext) {
  DwgImport::TextMetrics metrics;
  OdDbTextMetricsScope scope(&metrics);
  std::vector<Box> boxes;
  mtext->explodeFragments(
      [](OdDbMTextFragment* f, void* p) {
        auto* out = static_cast<std::vector<Box>*>(p);
        const double x = f->location.x, y = f->location.y;
        out->push_back({x, y, x + f->extents.x, y + f->capsHeight, f->stackTop || f->stackBottom, f->text.str()});
        return 1;
      },
      &boxes);
  return boxes;
}

OdDbMTextPtr MText(const wchar_t* contents, double width = 0.0, int attachment = 1) {
  OdDbMTextPtr m = OdDbMText::createObject();
  m->setContents(OdString(contents));
  m->setTextHeight(2.5);
  m->setWidth(width);
  m->setAttachment(static_cast<OdDbMText::AttachmentPoint>(attachment));
  return m;
}

bool Overlap(const Box& a, const Box& b, double tol) {
  return a.left < b.right - tol && b.left < a.right - tol && a.bottom < b.top - tol && b.bottom < a.top - tol;
}

// The lines of a layout: the baselines of the unstacked fragments, top to bottom.
std::vector<double> Baselines(const std::vector<Box>& boxes) {
  std::vector<double> ys;
  for (const Box& b : boxes)
    if (!b.stacked && std::none_of(ys.begin(), ys.end(), [&](double y) { return std::fabs(y - b.bottom) < 1e-9; }))
      ys.push_back(b.bottom);
  std::sort(ys.rbegin(), ys.rend());
  return ys;
}

bool HaveFaces() { return static_cast<bool>(Renderer::FontFace::ForFont(Kernel::Font::GetDefault())); }

} // namespace

TEST(TextLayout, NarrowLettersAreNarrower) {
  if (!HaveFaces()) GTEST_SKIP() << "no font installed";
  DwgImport::TextMetrics metrics;
  double narrow[4], wide[4];
  metrics.advances(OdString(), OdString(), false, false, 1.0, 1.0, L"iiii", 4, narrow);
  metrics.advances(OdString(), OdString(), false, false, 1.0, 1.0, L"MMMM", 4, wide);
  double n = 0, w = 0;
  for (int i = 0; i < 4; ++i) n += narrow[i], w += wide[i];
  EXPECT_LT(n, 0.6 * w);
  // A width factor and a tracking factor widen the text as the story draws it.
  double wider[4], tracked[4];
  metrics.advances(OdString(), OdString(), false, false, 2.0, 1.0, L"MMMM", 4, wider);
  metrics.advances(OdString(), OdString(), false, false, 1.0, 1.5, L"MMMM", 4, tracked);
  EXPECT_NEAR(wider[1], 2 * wide[1], 1e-9);
  EXPECT_GT(tracked[1], wide[1]);
  // Codes the story resolves are measured as what they draw.
  double code[4], degree[1];
  metrics.advances(OdString(), OdString(), false, false, 1.0, 1.0, L"%%dM", 4, code);
  metrics.advances(OdString(), OdString(), false, false, 1.0, 1.0, L"\u00B0", 1, degree);
  EXPECT_NEAR(code[0], degree[0], 1e-9);
  EXPECT_EQ(code[1], 0.0);
  EXPECT_EQ(code[2], 0.0);
}

// Every case: no two fragment boxes overlap; runs on one line follow each other without gaps or overlaps; with
// a defined width every box lies within it; the number of lines is as expected.
TEST(TextLayout, FixturesHoldTheirGeometry) {
  if (!HaveFaces()) GTEST_SKIP() << "no font installed";
  struct Case {
    const wchar_t* name;
    const wchar_t* contents;
    double width;
    size_t lines;
    bool abut; // the runs of each line meet
  };
  const Case cases[] = {
      {L"format change mid-line", L"Plain {\\fDejaVu Serif|b1;bold serif} {\\H2x;tall} {\\W2;wide} end", 0, 1, false},
      {L"runs meet", L"AB{\\C1;CD}{\\H1.5x;EF}{\\T2;GH}IJ", 0, 1, true},
      {L"wrap at a width", L"The quick brown fox jumps over the lazy dog again and again", 40, 3, false},
      {L"paragraphs (an empty one has no fragment)", L"one\\Ptwo\\P\\Pfour", 0, 3, false},
      {L"line feeds", L"one\ntwo\r\nthree", 0, 3, false},
      {L"long word alone", L"a Pneumonoultramicroscopicsilicovolcanoconiosis b", 20, 3, false},
      {L"CJK wraps between characters", L"\u4F1A\u8BAE\u5BA4\u4F1A\u8BAE\u5BA4\u4F1A\u8BAE\u5BA4\u4F1A\u8BAE\u5BA4", 12,
       4, false},
      {L"stacked fractions", L"Plate 6 \\S1/4; and 3 \\S1#2; and \\S12^34; thick", 0, 1, false},
      {L"tabs", L"A\tB\tC\\pt10,20;", 0, 1, false},
      {L"indents", L"\\pi-2,l2;first line of a paragraph that goes on and on\\Psecond", 30, 5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << OdString(c.name).toUtf8());
    const auto boxes = LayOut(MText(c.contents, c.width));
    ASSERT_FALSE(boxes.empty());
    for (const Box& b : boxes) EXPECT_EQ(b.text.find(L'\t'), std::wstring::npos);
    for (size_t i = 0; i < boxes.size(); ++i)
      for (size_t j = i + 1; j < boxes.size(); ++j)
        EXPECT_FALSE(Overlap(boxes[i], boxes[j], 1e-6))
            << OdString(boxes[i].text).toUtf8() << " / " << OdString(boxes[j].text).toUtf8();
    if (c.width > 0)
      for (const Box& b : boxes)
        if (b.text.find(L"Pneumono") == std::wstring::npos) {
          EXPECT_LE(b.right, c.width + 1e-9) << OdString(b.text).toUtf8();
        }
    for (const Box& b : boxes) EXPECT_GE(b.left, -1e-9) << OdString(b.text).toUtf8();
    const auto ys = Baselines(boxes);
    EXPECT_EQ(ys.size(), c.lines);
    if (c.abut)
      for (size_t i = 1; i < boxes.size(); ++i)
        if (std::fabs(boxes[i].bottom - boxes[i - 1].bottom) < 1e-9) {
          EXPECT_NEAR(boxes[i].left, boxes[i - 1].right, 1e-9);
        }
  }
}

// Indents: the first line of a paragraph at the left indent plus the first-line indent, the others at the left
// indent, in text heights.
TEST(TextLayout, ParagraphIndentsMoveTheLines) {
  if (!HaveFaces()) GTEST_SKIP() << "no font installed";
  const auto boxes = LayOut(MText(L"\\pi-1,l2;first line of a paragraph that goes on\\Psecond", 30));
  ASSERT_GE(boxes.size(), 3u);
  EXPECT_NEAR(boxes.front().left, 2.5, 1e-9);
  EXPECT_EQ(boxes.back().text, L"second");
  EXPECT_NEAR(boxes.back().left, 2.5, 1e-9);
  for (size_t i = 1; i + 1 < boxes.size(); ++i)
    EXPECT_NEAR(boxes[i].left, 5.0, 1e-9) << OdString(boxes[i].text).toUtf8();
}

// A word longer than the width stands alone on its line; width 0 never wraps.
TEST(TextLayout, LongWordsStandAloneAndWidthZeroDoesNotWrap) {
  if (!HaveFaces()) GTEST_SKIP() << "no font installed";
  const auto boxes = LayOut(MText(L"a Pneumonoultramicroscopicsilicovolcanoconiosis b", 20));
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[1].text, L"Pneumonoultramicroscopicsilicovolcanoconiosis");
  EXPECT_EQ(Baselines(LayOut(MText(L"The quick brown fox jumps over the lazy dog again and again", 0))).size(), 1u);
}

// Static columns of a height flow on into the next column; \N moves to the next column; dynamic columns take
// their own heights.
TEST(TextLayout, ColumnsStandAtTheirOffsets) {
  if (!HaveFaces()) GTEST_SKIP() << "no font installed";
  struct Case {
    OdDbMText::ColumnType type;
    const wchar_t* contents;
    std::vector<double> heights;
    std::vector<size_t> perColumn;
  };
  const Case cases[] = {
      {OdDbMText::kStaticColumns, L"one\\Ptwo\\Pthree\\Pfour\\Pfive\\Psix", {}, {3, 3}},
      {OdDbMText::kStaticColumns, L"one\\Ntwo\\Pthree", {}, {1, 2}},
      {OdDbMText::kDynamicColumns, L"one\\Ptwo\\Pthree\\Pfour\\Pfive\\Psix", {5, 30}, {1, 5}},
  };
  for (const Case& c : cases) {
    auto m = MText(c.contents);
    m->setColumnType(c.type);
    m->setColumnCount(2);
    m->setColumnWidth(30);
    m->setColumnGutterWidth(5);
    m->setColumnHeight(12);
    m->setColumnHeights(c.heights);
    const auto boxes = LayOut(m);
    std::vector<size_t> counts(2, 0);
    for (const Box& b : boxes) {
      const int column = b.left >= 35 - 1e-9 ? 1 : 0;
      ++counts[static_cast<size_t>(column)];
      EXPECT_GE(b.left, column * 35.0 - 1e-9);
      EXPECT_LE(b.right, column * 35.0 + 30 + 1e-9);
    }
    EXPECT_EQ(counts, c.perColumn) << OdString(c.contents).toUtf8();
  }
}

// The attachment point places the whole block: its left, centre or right and its top, middle or bottom (the
// last baseline) at the insertion point.
TEST(TextLayout, AttachmentPointPlacesTheBlock) {
  if (!HaveFaces()) GTEST_SKIP() << "no font installed";
  for (int attachment = 1; attachment <= 9; ++attachment) {
    SCOPED_TRACE(attachment);
    const auto boxes = LayOut(MText(L"First line\\Psecond, longer line\\Pthird", 0, attachment));
    double left = 1e9, right = -1e9, top = -1e9, bottom = 1e9;
    for (const Box& b : boxes) {
      left = std::min(left, b.left);
      right = std::max(right, b.right);
      top = std::max(top, b.top);
      bottom = std::min(bottom, b.bottom);
    }
    const int row = (attachment - 1) / 3, col = (attachment - 1) % 3;
    const double x = col == 0 ? left : (col == 1 ? (left + right) / 2 : right);
    const double y = row == 0 ? top : (row == 1 ? (top + bottom) / 2 : bottom);
    EXPECT_NEAR(x, 0.0, 1e-9);
    EXPECT_NEAR(y, 0.0, 1e-9);
  }
}
