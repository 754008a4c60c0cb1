// Multi-line text layout against metrics that give every character the same advance, so that widths, line
// breaks and positions are exact by arithmetic. With a text height of 1 every character is 1 wide (its width and
// tracking factors applied), the first baseline lies at y = -1 and the next ones 5/3 further down each.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "DrawingKit.h"

namespace {

class FixedAdvanceMetrics : public OdDbTextMetrics {
public:
  void advances(const OdString&, const OdString&, bool, bool, double widthFactor, double trackingFactor, const wchar_t*,
                size_t count, double* out) override {
    for (size_t i = 0; i < count; ++i) out[i] = widthFactor * trackingFactor;
  }
};

struct Fragment {
  std::wstring text;
  double x = 0.0, y = 0.0, width = 0.0, capsHeight = 0.0;
  bool top = false, bottom = false;
  OdDbMTextFragment all;
};

std::vector<Fragment> Fragments(const OdDbMText& mtext) {
  std::vector<Fragment> out;
  mtext.explodeFragments(
      [](OdDbMTextFragment* f, void* p) {
        static_cast<std::vector<Fragment>*>(p)->push_back({f->text.str(), f->location.x, f->location.y, f->extents.x,
                                                           f->capsHeight, f->stackTop, f->stackBottom, *f});
        return 1;
      },
      &out);
  return out;
}

std::vector<Fragment> LayOut(const OdDbMText& mtext) {
  FixedAdvanceMetrics metrics;
  OdDbTextMetricsScope scope(&metrics);
  return Fragments(mtext);
}

OdDbMTextPtr MText(const wchar_t* contents, double width = 0.0, int attachment = 1) {
  OdDbMTextPtr m = OdDbMText::createObject();
  m->setContents(OdString(contents));
  m->setTextHeight(1.0);
  m->setWidth(width);
  m->setAttachment(static_cast<OdDbMText::AttachmentPoint>(attachment));
  return m;
}

// The baseline of line `n` (from 0) of text of height 1 at single spacing.
double Line(int n) { return -1.0 - n * 5.0 / 3.0; }

struct Expected {
  const wchar_t* text;
  double x, y;
};

void ExpectFragments(const std::vector<Fragment>& got, const std::vector<Expected>& expected) {
  ASSERT_EQ(got.size(), expected.size());
  for (size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(got[i].text, expected[i].text);
    EXPECT_NEAR(got[i].x, expected[i].x, 1e-9);
    EXPECT_NEAR(got[i].y, expected[i].y, 1e-9);
  }
}

TEST(MTextLayout, LinesBreakAtTheWidthAtParagraphsAndAtTabs) {
  struct Case {
    const char* name;
    const wchar_t* contents;
    double width;
    std::vector<Expected> expected;
  };
  const Case cases[] = {
      {"break at the last space before the width", L"aaa bbb ccc", 7, {{L"aaa bbb", 0, Line(0)}, {L"ccc", 0, Line(1)}}},
      {"width 0 never breaks", L"aaa bbb ccc", 0, {{L"aaa bbb ccc", 0, Line(0)}}},
      {"text exactly as wide as the width stays on one line", L"aaa bbb ccc", 11, {{L"aaa bbb ccc", 0, Line(0)}}},
      {"a word longer than the width stands alone",
       L"a bbbbbbbbbb c",
       5,
       {{L"a", 0, Line(0)}, {L"bbbbbbbbbb", 0, Line(1)}, {L"c", 0, Line(2)}}},
      {"East Asian text breaks between characters",
       L"\u4F1A\u8BAE\u5BA4\u4F1A\u8BAE\u5BA4",
       2.5,
       {{L"\u4F1A\u8BAE", 0, Line(0)}, {L"\u5BA4\u4F1A", 0, Line(1)}, {L"\u8BAE\u5BA4", 0, Line(2)}}},
      {"a break inside a later run keeps the runs before it",
       L"aaa {\\C1;bbb ccc}",
       9,
       {{L"aaa ", 0, Line(0)}, {L"bbb", 4, Line(0)}, {L"ccc", 0, Line(1)}}},
      {"a break at the start of a run moves all of it",
       L"aaa {\\C1;bbb}",
       5,
       {{L"aaa", 0, Line(0)}, {L"bbb", 0, Line(1)}}},
      {"runs of other formats follow each other",
       L"AB{\\C1;CD}{\\W2;EF}GH",
       0,
       {{L"AB", 0, Line(0)}, {L"CD", 2, Line(0)}, {L"EF", 4, Line(0)}, {L"GH", 8, Line(0)}}},
      {"paragraphs; an empty one keeps its line",
       L"one\\Ptwo\\P\\Pfour",
       0,
       {{L"one", 0, Line(0)}, {L"two", 0, Line(1)}, {L"four", 0, Line(3)}}},
      {"line feeds end paragraphs",
       L"one\ntwo\r\nthree",
       0,
       {{L"one", 0, Line(0)}, {L"two", 0, Line(1)}, {L"three", 0, Line(2)}}},
      {"tab stops", L"A\tB\tC\\pt10,20;", 0, {{L"A", 0, Line(0)}, {L"B", 10, Line(0)}, {L"C", 20, Line(0)}}},
      {"tabs past the last stop go to the next four heights",
       L"\\pt2;A\tB\tC",
       0,
       {{L"A", 0, Line(0)}, {L"B", 2, Line(0)}, {L"C", 4, Line(0)}}},
      {"first-line and left indents, held by the next paragraph",
       L"\\pi-1,l2;aaa bbb ccc ddd\\Pe",
       9,
       {{L"aaa bbb", 1, Line(0)}, {L"ccc ddd", 2, Line(1)}, {L"e", 1, Line(2)}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectFragments(LayOut(*MText(c.contents, c.width)), c.expected);
  }
}

// Without metrics from the drawing program a character is 0.6 of the height wide; with them, their advances
// times the run's capital height.
TEST(MTextLayout, RunsAreMeasuredByTheMetricsOfTheThread) {
  const auto m = MText(L"abc{\\H2x;\\W2;de}");
  const auto estimated = Fragments(*m);
  ASSERT_EQ(estimated.size(), 2u);
  EXPECT_NEAR(estimated[0].width, 1.8, 1e-12);
  EXPECT_NEAR(estimated[1].x, 1.8, 1e-12);
  EXPECT_NEAR(estimated[1].width, 2 * 0.6 * 2 * 2, 1e-12);
  const auto measured = LayOut(*m);
  ASSERT_EQ(measured.size(), 2u);
  EXPECT_NEAR(measured[0].width, 3, 1e-12);
  EXPECT_NEAR(measured[1].x, 3, 1e-12);
  EXPECT_NEAR(measured[1].width, 8, 1e-12);
}

// Stacked parts are 0.7 of the height, the top's baseline half a height above the line's, the bottom's half a
// height below; the stack is as wide as its wider part. The bar comes as the top's underline: level under the top
// across the stack, slanted from the foot of the bottom to the head of the top, none for a tolerance ("^").
TEST(MTextLayout, StacksSitAboveAndBelowTheLine) {
  struct Case {
    const char* name;
    const wchar_t* contents;
    std::vector<Expected> expected;
    bool bar;
    OdGePoint3d barFrom, barTo;
  };
  const double top = Line(0) + 0.5, bottom = Line(0) - 0.5;
  const Case cases[] = {
      {"level bar",
       L"x\\S1/2;y",
       {{L"x", 0, Line(0)}, {L"1", 1, top}, {L"2", 1, bottom}, {L"y", 1.7, Line(0)}},
       true,
       {1, top - 0.2 * 0.7, 0},
       {1.7, top - 0.2 * 0.7, 0}},
      {"tolerance: no bar, the wider top sets the width",
       L"\\S12^3;z",
       {{L"12", 0, top}, {L"3", 0, bottom}, {L"z", 1.4, Line(0)}},
       false,
       {},
       {}},
      {"slanted bar across the wider bottom",
       L"\\S1#22;",
       {{L"1", 0, top}, {L"22", 0, bottom}},
       true,
       {0, bottom, 0},
       {1.4, top + 0.7, 0}},
      {"an empty top keeps the bottom below the line",
       L"x\\S^ 1;y",
       {{L"x", 0, Line(0)}, {L"1", 1, bottom}, {L"y", 1.7, Line(0)}},
       false,
       {},
       {}},
      {"an empty bottom keeps the top above the line",
       L"\\S1^;y",
       {{L"1", 0, top}, {L"y", 0.7, Line(0)}},
       false,
       {},
       {}},
      {"tolerances", L"\\S+0.1^-0.2;", {{L"+0.1", 0, top}, {L"-0.2", 0, bottom}}, false, {}, {}},
      {"a lone top and a lone bottom are two stacks",
       L"\\S1^;\\S^2;",
       {{L"1", 0, top}, {L"2", 0.7, bottom}},
       false,
       {},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto fragments = LayOut(*MText(c.contents));
    ExpectFragments(fragments, c.expected);
    for (const Fragment& f : fragments) {
      EXPECT_EQ(f.top || f.bottom, f.text != L"x" && f.text != L"y" && f.text != L"z") << OdString(f.text).toUtf8();
      EXPECT_NEAR(f.capsHeight, f.top || f.bottom ? 0.7 : 1.0, 1e-12);
    }
    const auto topPart = std::find_if(fragments.begin(), fragments.end(), [](const Fragment& f) { return f.top; });
    if (topPart == fragments.end()) continue;
    EXPECT_EQ(topPart->all.underlined, c.bar);
    if (!c.bar) continue;
    EXPECT_TRUE(topPart->all.underPoints[0].isEqualTo(c.barFrom));
    EXPECT_TRUE(topPart->all.underPoints[1].isEqualTo(c.barTo));
  }
}

// The attachment point places the block: its left, centre or right (each line aligned so within the width) and
// its top, middle or bottom (the last baseline) at the insertion point.
TEST(MTextLayout, AttachmentPointPlacesTheBlock) {
  const double totalHeight = 1.0 + 5.0 / 3.0;
  for (const double width : {0.0, 10.0})
    for (int attachment = 1; attachment <= 9; ++attachment) {
      SCOPED_TRACE(testing::Message() << "width " << width << ", attachment " << attachment);
      const int row = (attachment - 1) / 3, col = (attachment - 1) % 3;
      const double dy = row * totalHeight / 2;
      const double shift = col == 0 ? 0.0 : (col == 1 ? 0.5 : 1.0); // of each line's width, to the left
      ExpectFragments(LayOut(*MText(L"ab\\Pabcd", width, attachment)),
                      {{L"ab", -2 * shift, Line(0) + dy}, {L"abcd", -4 * shift, Line(1) + dy}});
    }
}

// A paragraph aligned by a code of its own stands left, centred or right in the width less its right indent
// (the widest line's width when the text has none); justified lines but a paragraph's last are spread to it, the
// gaps between words widened alike. The settings hold for the paragraphs after it; "*" sets one back.
TEST(MTextLayout, ParagraphsAlignAndIndentByTheirCodes) {
  struct Case {
    const char* name;
    const wchar_t* contents;
    double width;
    std::vector<Expected> expected;
  };
  const Case cases[] = {
      {"right", L"\\pxqr;ab", 10, {{L"ab", 8, Line(0)}}},
      {"centred", L"\\pqc;ab", 10, {{L"ab", 4, Line(0)}}},
      {"held by the next paragraph", L"\\pqr;ab\\Pcd", 10, {{L"ab", 8, Line(0)}, {L"cd", 8, Line(1)}}},
      {"set back", L"\\pqr;ab\\P\\pq*;cd", 10, {{L"ab", 8, Line(0)}, {L"cd", 0, Line(1)}}},
      {"right indent", L"\\pqr,r2;ab", 10, {{L"ab", 6, Line(0)}}},
      {"a right indent narrows the lines", L"\\pr4;aaa bbb", 10, {{L"aaa", 0, Line(0)}, {L"bbb", 0, Line(1)}}},
      {"without a width: in the widest line",
       L"ab\\P\\pqr;abcd\\Pxy",
       0,
       {{L"ab", 0, Line(0)}, {L"abcd", 0, Line(1)}, {L"xy", 2, Line(2)}}},
      {"justified",
       L"\\pqj;aa bb cc dd",
       9,
       {{L"aa ", 0, Line(0)}, {L"bb ", 3.5, Line(0)}, {L"cc", 7, Line(0)}, {L"dd", 0, Line(1)}}},
      {"first-line indent set back", L"\\pi2;ab\\P\\pi*;cd", 0, {{L"ab", 2, Line(0)}, {L"cd", 0, Line(1)}}},
      {"a bullet list", L"\\pxi-3,l4t4;\u2022\tfirst", 0, {{L"\u2022", 1, Line(0)}, {L"first", 4, Line(0)}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectFragments(LayOut(*MText(c.contents, c.width)), c.expected);
  }
}

// A vertical SHX style stacks the characters of each paragraph top to bottom, 5/3 of the height apart, each
// centred in a cell one height wide; paragraphs stand side by side, left to right. A vertical TrueType style
// leaves the text horizontal.
TEST(MTextLayout, VerticalShxStylesStackTheCharacters) {
  OdStaticRxObject<OdDbHostAppServices> host;
  OdDbDatabasePtr db = host.createDatabase();
  OdDbDatabaseFiller fill(db.get());
  auto style = [&](const char* typeface, const char* file) {
    OdSmartPtr<OdDbTextStyleTableRecord> record = OdDbTextStyleTableRecord::createObject();
    record->setFont(OdString(typeface), false, false, 0, 0);
    record->setFileName(OdString(file));
    record->setFlags(4);
    return fill.add(record.get(), OdDbHandle(), db->getTextStyleTableId());
  };
  const OdDbObjectId shx = style("", "txt.shx"), trueType = style("DejaVu Sans", "");
  const double step = 5.0 / 3.0;
  struct Case {
    const char* name;
    OdDbObjectId style;
    int attachment;
    std::vector<Expected> expected;
  };
  const Case cases[] = {
      {"top left", shx, 1, {{L"A", 0, -1}, {L"B", 0, -1 - step}, {L"C", step, -1}}},
      {"bottom right", shx, 9, {{L"A", -1 - step, step}, {L"B", -1 - step, 0}, {L"C", -1, step}}},
      {"TrueType", trueType, 1, {{L"AB", 0, Line(0)}, {L"C", 0, Line(1)}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto m = MText(L"AB\\PC", 0, c.attachment);
    m->setTextStyle(c.style);
    ExpectFragments(LayOut(*m), c.expected);
  }
}

// The style's width factor is the text's own until a \\W code sets another: a parts list laid out for a narrow
// style keeps to its columns.
TEST(MTextLayout, StyleWidthFactorIsTheDefault) {
  OdStaticRxObject<OdDbHostAppServices> host;
  OdDbDatabasePtr db = host.createDatabase();
  OdDbDatabaseFiller fill(db.get());
  OdSmartPtr<OdDbTextStyleTableRecord> narrow = OdDbTextStyleTableRecord::createObject();
  narrow->setFileName(OdString("txt.shx"));
  narrow->setXScale(0.64);
  auto m = MText(L"ab{\\W1.5;cd}e\\Pf");
  m->setTextStyle(fill.add(narrow.get(), OdDbHandle(), db->getTextStyleTableId()));
  const auto fragments = LayOut(*m);
  ExpectFragments(fragments, {{L"ab", 0, Line(0)}, {L"cd", 1.28, Line(0)}, {L"e", 4.28, Line(0)}, {L"f", 0, Line(1)}});
  const double factors[] = {0.64, 1.5, 0.64, 0.64};
  for (size_t i = 0; i < fragments.size(); ++i) EXPECT_NEAR(fragments[i].all.widthFactor, factors[i], 1e-12) << i;
}

// "At least" spacing steps by the taller line's height, "exactly" by the text height; the factor multiplies both.
TEST(MTextLayout, LineSpacingFollowsStyleAndFactor) {
  struct Case {
    const char* name;
    int style;
    double factor;
    double second, third;
  };
  const Case cases[] = {
      {"at least", 1, 1.0, -1 - 5.0 / 3 * 3, -1 - 5.0 / 3 * 3 - 5.0 / 3},
      {"exactly", 2, 1.0, -1 - 5.0 / 3, -1 - 2 * 5.0 / 3},
      {"exactly, doubled", 2, 2.0, -1 - 10.0 / 3, -1 - 2 * 10.0 / 3},
      {"a factor of 0 counts as 1", 2, 0.0, -1 - 5.0 / 3, -1 - 2 * 5.0 / 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto m = MText(L"a\\P{\\H3x;b}\\Pc");
    m->setLineSpacingStyle(c.style);
    m->setLineSpacingFactor(c.factor);
    ExpectFragments(LayOut(*m), {{L"a", 0, -1}, {L"b", 0, c.second}, {L"c", 0, c.third}});
  }
}

// Static columns flow on when the next line would pass the column height; \N moves on to the next column; dynamic
// columns take their own heights, else the common one. The last column takes whatever is left.
TEST(MTextLayout, ColumnsStandAtTheirOffsets) {
  struct Case {
    const char* name;
    OdDbMText::ColumnType type;
    const wchar_t* contents;
    std::vector<double> heights;
    std::vector<Expected> expected;
  };
  const Case cases[] = {
      {"static",
       OdDbMText::kStaticColumns,
       L"a\\Pb\\Pc\\Pd\\Pe\\Pf",
       {},
       {{L"a", 0, Line(0)},
        {L"b", 0, Line(1)},
        {L"c", 35, Line(0)},
        {L"d", 35, Line(1)},
        {L"e", 35, Line(2)},
        {L"f", 35, Line(3)}}},
      {"column break",
       OdDbMText::kStaticColumns,
       L"a\\Nb\\Pc",
       {},
       {{L"a", 0, Line(0)}, {L"b", 35, Line(0)}, {L"c", 35, Line(1)}}},
      {"dynamic with heights of their own",
       OdDbMText::kDynamicColumns,
       L"a\\Pb\\Pc",
       {2, 30},
       {{L"a", 0, Line(0)}, {L"b", 35, Line(0)}, {L"c", 35, Line(1)}}},
      {"dynamic without",
       OdDbMText::kDynamicColumns,
       L"a\\Pb\\Pc",
       {},
       {{L"a", 0, Line(0)}, {L"b", 0, Line(1)}, {L"c", 35, Line(0)}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto m = MText(c.contents);
    m->setColumnType(c.type);
    m->setColumnCount(2);
    m->setColumnWidth(30);
    m->setColumnGutterWidth(5);
    m->setColumnHeight(4);
    m->setColumnHeights(c.heights);
    ExpectFragments(LayOut(*m), c.expected);
  }
}

// Column settings kept in extended data of application ACAD, as files before R2018 have them.
TEST(MTextColumns, SettingsComeFromTheExtendedData) {
  auto chain = [](std::vector<OdResBufPtr> items) {
    for (size_t i = 1; i < items.size(); ++i) items[i - 1]->setNext(items[i]);
    return items.empty() ? OdResBufPtr() : items.front();
  };
  auto code = [](int v) { return OdResBuf::newRb(1070, OdInt16(v)); };
  auto real = [](double v) { return OdResBuf::newRb(1040, v); };
  auto text = [](int type, const char* v) { return OdResBuf::newRb(type, OdString(v)); };
  struct Case {
    const char* name;
    OdResBufPtr xdata;
    OdDbMText::ColumnType type;
    int count;
    double width, gutter, height;
    std::vector<double> heights;
  };
  const Case cases[] = {
      {"static, with the defined height",
       chain({text(1001, "ACAD"),
              text(1000, "ACAD_MTEXT_COLUMN_INFO_BEGIN"),
              code(75),
              code(1),
              code(79),
              code(0),
              code(76),
              code(3),
              code(78),
              code(0),
              code(48),
              real(20),
              code(49),
              real(1),
              text(1000, "ACAD_MTEXT_COLUMN_INFO_END"),
              text(1000, "ACAD_MTEXT_COLUMNS_BEGIN"),
              code(47),
              code(3),
              text(1000, "ACAD_MTEXT_COLUMNS_END"),
              text(1000, "ACAD_MTEXT_DEFINED_HEIGHT_BEGIN"),
              code(46),
              real(100),
              text(1000, "ACAD_MTEXT_DEFINED_HEIGHT_END")}),
       OdDbMText::kStaticColumns,
       3,
       20,
       1,
       100,
       {}},
      {"dynamic, heights by hand",
       chain({text(1001, "ACAD"), text(1000, "ACAD_MTEXT_COLUMN_INFO_BEGIN"), code(75), code(2), code(79), code(0),
              code(76), code(2), code(48), real(10), code(50), code(2), real(5), real(7), code(49), real(2),
              text(1000, "ACAD_MTEXT_COLUMN_INFO_END")}),
       OdDbMText::kDynamicColumns,
       2,
       10,
       2,
       0,
       {5, 7}},
      {"dynamic, heights automatic",
       chain({text(1001, "ACAD"), text(1000, "ACAD_MTEXT_COLUMN_INFO_BEGIN"), code(75), code(2), code(79), code(1),
              code(76), code(2), code(50), code(1), real(5), text(1000, "ACAD_MTEXT_COLUMN_INFO_END")}),
       OdDbMText::kDynamicColumns,
       2,
       0,
       0,
       0,
       {}},
      {"another application's data",
       chain({text(1001, "OTHER"), text(1000, "ACAD_MTEXT_COLUMN_INFO_BEGIN"), code(75), code(1), code(76), code(3)}),
       OdDbMText::kNoColumns,
       0,
       0,
       0,
       0,
       {}},
      {"values out of range or of the wrong kind",
       chain({text(1001, "ACAD"), text(1000, "ACAD_MTEXT_COLUMN_INFO_BEGIN"), code(75), code(7), code(76), code(30000),
              code(48), code(5)}),
       OdDbMText::kNoColumns,
       1024,
       0,
       0,
       0,
       {}},
      {"settings outside the lists",
       chain({text(1001, "ACAD"), code(75), code(1), code(76), code(3)}),
       OdDbMText::kNoColumns,
       0,
       0,
       0,
       0,
       {}},
      {"none", OdResBufPtr(), OdDbMText::kNoColumns, 0, 0, 0, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdDbMTextPtr m = OdDbMText::createObject();
    m->setColumnsFromXData(c.xdata);
    EXPECT_EQ(m->getColumnType(), c.type);
    EXPECT_EQ(m->getColumnCount(), c.count);
    EXPECT_EQ(m->getColumnWidth(), c.width);
    EXPECT_EQ(m->getColumnGutterWidth(), c.gutter);
    EXPECT_EQ(m->getColumnHeight(), c.height);
    EXPECT_EQ(m->getColumnHeights(), c.heights);
  }
}

// Each format code sets its property on the runs after it; "}" returns to the format before the "{".
TEST(MTextLayout, FormatCodesSetTheRunsProperties) {
  struct Case {
    const wchar_t* contents;
    size_t fragment; // the one checked
    const wchar_t* text;
    bool underlined, overlined, strikethrough;
    OdCmEntityColor color;
    double capsHeight, widthFactor, obliqueDegrees, tracking;
    const char *shx, *typeface;
    bool bold, italic;
  };
  // Runs without a colour code of their own take the entity's colour (green here).
  const OdCmEntityColor byBlock(OdCmEntityColor::kByBlock), byLayer(OdCmEntityColor::kByLayer);
  OdCmEntityColor red = byBlock, rgb = byBlock, green = byBlock;
  red.setColorIndex(1);
  green.setColorIndex(3);
  rgb.setRGB(0x56, 0x34, 0x12);
  const Case cases[] = {
      {L"\\C0;a", 0, L"a", false, false, false, byBlock, 1, 1, 0, 1, "", "", false, false},
      {L"\\C256;a", 0, L"a", false, false, false, byLayer, 1, 1, 0, 1, "", "", false, false},
      {L"\\La", 0, L"a", true, false, false, green, 1, 1, 0, 1, "", "", false, false},
      {L"\\La\\lb", 1, L"b", false, false, false, green, 1, 1, 0, 1, "", "", false, false},
      {L"\\Oa\\Kb", 1, L"b", false, true, true, green, 1, 1, 0, 1, "", "", false, false},
      {L"{\\La}b", 1, L"b", false, false, false, green, 1, 1, 0, 1, "", "", false, false},
      {L"\\C1;a", 0, L"a", false, false, false, red, 1, 1, 0, 1, "", "", false, false},
      {L"\\C99999999999;a", 0, L"a", false, false, false, green, 1, 1, 0, 1, "", "", false, false},
      {L"\\c1193046;a", 0, L"a", false, false, false, rgb, 1, 1, 0, 1, "", "", false, false},
      {L"\\H2.5;a", 0, L"a", false, false, false, green, 2.5, 1, 0, 1, "", "", false, false},
      {L"\\H2x;\\H1.5x;a", 0, L"a", false, false, false, green, 3, 1, 0, 1, "", "", false, false},
      {L"\\H-2;a", 0, L"a", false, false, false, green, 1, 1, 0, 1, "", "", false, false},
      {L"\\W0.5;\\Q15;\\T2;a", 0, L"a", false, false, false, green, 1, 0.5, 15, 2, "", "", false, false},
      {L"\\W0;\\Tabc;a", 0, L"a", false, false, false, green, 1, 1, 0, 1, "", "", false, false},
      {L"\\fArial|b1|i1|c0;a", 0, L"a", false, false, false, green, 1, 1, 0, 1, "", "Arial", true, true},
      {L"\\fArial|b1;a\\Fsimplex.shx;b", 1, L"b", false, false, false, green, 1, 1, 0, 1, "simplex.shx", "", true,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(OdString(c.contents).toUtf8());
    OdDbMTextPtr text = MText(c.contents);
    text->setColorIndex(3);
    const auto fragments = LayOut(*text);
    ASSERT_GT(fragments.size(), c.fragment);
    const OdDbMTextFragment& f = fragments[c.fragment].all;
    EXPECT_EQ(f.text, OdString(c.text));
    EXPECT_EQ(f.underlined, c.underlined);
    EXPECT_EQ(f.overlined, c.overlined);
    EXPECT_EQ(f.strikethrough, c.strikethrough);
    EXPECT_TRUE(f.color == c.color);
    EXPECT_NEAR(f.capsHeight, c.capsHeight, 1e-12);
    EXPECT_NEAR(f.widthFactor, c.widthFactor, 1e-12);
    EXPECT_NEAR(f.obliqueAngle, c.obliqueDegrees * OdaPI / 180, 1e-12);
    EXPECT_NEAR(f.trackingFactor, c.tracking, 1e-12);
    EXPECT_EQ(f.font.toUtf8(), c.shx);
    EXPECT_EQ(f.fontname.toUtf8(), c.typeface);
    EXPECT_EQ(f.bold, c.bold);
    EXPECT_EQ(f.italic, c.italic);
  }
}

// The text without codes: escaped characters kept, codes with parameters dropped, an unknown code as written.
TEST(MTextLayout, PlainTextDropsTheCodes) {
  struct Case {
    const wchar_t* contents;
    const wchar_t* text;
  };
  const Case cases[] = {
      {L"\\L\\Oab\\l\\o", L"ab"}, {L"a\\~b", L"a\u00A0b"},           {L"\\\\ \\{ \\}", L"\\ { }"},
      {L"\\Zq", L"\\Zq"},         {L"\\A1;x\\pxqc;y", L"xy"},        {L"{\\C1;a}b}", L"ab"},
      {L"\\S1/2;", L"12"},        {L"a\\Pb\\nc\\Nd", L"a\nb\nc\nd"}, {L"x\\H", L"x"},
      {L"x\\", L"x\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(OdString(c.contents).toUtf8());
    EXPECT_EQ(MText(c.contents)->text(), OdString(c.text));
  }
}

TEST(MTextTest, FragmentsCarryFontsAndLines) {
  OdSmartPtr<OdDbMText> mt = OdDbMText::createObject();
  mt->setContents("{\\fArial|b1|i0;Bold}plain\\PNext \\H2x;big \\S1^2;");
  mt->setTextHeight(1.0);
  struct Frag {
    std::string text, face;
    bool bold;
    double y, h;
    bool top;
  };
  std::vector<Frag> frags;
  mt->explodeFragments(
      [](OdDbMTextFragment* f, void* p) {
        static_cast<std::vector<Frag>*>(p)->push_back(
            {f->text.toUtf8(), f->fontname.toUtf8(), f->bold, f->location.y, f->capsHeight, f->stackTop});
        return 1;
      },
      &frags);
  ASSERT_EQ(frags.size(), 6u);
  EXPECT_EQ(frags[0].text, "Bold");
  EXPECT_EQ(frags[0].face, "Arial");
  EXPECT_TRUE(frags[0].bold);
  EXPECT_EQ(frags[1].text, "plain");
  EXPECT_FALSE(frags[1].bold);
  EXPECT_EQ(frags[2].text, "Next ");
  EXPECT_LT(frags[2].y, frags[0].y);
  EXPECT_EQ(frags[3].text, "big ");
  EXPECT_EQ(frags[3].h, 2.0);
  EXPECT_TRUE(frags[4].top);
  EXPECT_EQ(frags[5].text, "2");
  EXPECT_EQ(mt->text(), OdString("Boldplain\nNext big 12"));
}

} // namespace
