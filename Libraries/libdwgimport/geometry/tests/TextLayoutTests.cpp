// Multi-line text laid out with the glyph advances of the faces it is drawn in, checked by geometry: each
// fragment's box (its run's advance by its capital height) in the text's own axes. The layout's exact positions
// are tested in the drawing kit against fixed advances; these cases hold with whatever fonts are installed.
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
