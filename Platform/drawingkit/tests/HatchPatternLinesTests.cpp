// Pattern hatch lines: families repeated across the boundary, clipped to it and split into dashes.
#include <gtest/gtest.h>

#include "DrawingKit.h"

namespace {

TEST(HatchTest, PatternLinesAreClippedToTheBoundary) {
  OdSmartPtr<OdDbHatch> h = OdDbHatch::createObject();
  h->setPattern(OdDbHatch::kPreDefined, "ANSI31");
  OdGePoint2dArray square{OdGePoint2d(0, 0), OdGePoint2d(10, 0), OdGePoint2d(10, 10), OdGePoint2d(0, 10)};
  h->appendLoop(OdDbHatch::kExternal, square, OdGeDoubleArray());
  OdHatchPattern pattern;
  OdHatchPatternLine horizontal;
  horizontal.m_basePoint = OdGePoint2d(0, 0.5);
  horizontal.m_PatternOffset = OdGeVector2d(0, 1);
  pattern.append(horizontal);
  OdHatchPatternLine dashed = horizontal;
  dashed.m_dLineAngle = OdaPI / 2;
  dashed.m_basePoint = OdGePoint2d(0.5, 0);
  dashed.m_PatternOffset = OdGeVector2d(-5, 0);
  dashed.m_dashes = {2.0, -2.0};
  pattern.append(dashed);
  h->setPatternLines(pattern);
  OdGePoint2dArray s, e;
  h->getHatchLinesData(s, e);
  // 10 full horizontal lines; 2 vertical lines (x = 0.5, 5.5) of 3 dashes each within y 0..10.
  ASSERT_EQ(s.length(), 16u);
  for (unsigned i = 0; i < 10; ++i) EXPECT_NEAR(e[i].x - s[i].x, 10.0, 1e-9);
  EXPECT_NEAR(e[10].y - s[10].y, 2.0, 1e-9);
  h->setPattern(OdDbHatch::kPreDefined, "SOLID");
  EXPECT_TRUE(h->isSolidFill());
  EXPECT_EQ(h->numHatchLines(), 0);
  EXPECT_THROW(h->loopTypeAt(1), OdError_InvalidIndex);
}

OdSmartPtr<OdDbHatch> SquareHatch(double side, const OdHatchPattern& pattern, OdGePoint2d corner = {0, 0}) {
  OdSmartPtr<OdDbHatch> h = OdDbHatch::createObject();
  OdGePoint2dArray square{corner, corner + OdGeVector2d(side, 0), corner + OdGeVector2d(side, side),
                          corner + OdGeVector2d(0, side)};
  h->appendLoop(OdDbHatch::kExternal, square, OdGeDoubleArray());
  h->setPatternLines(pattern);
  return h;
}

OdHatchPatternLine Horizontal(double spacing, OdGeDoubleArray dashes = {}) {
  OdHatchPatternLine line;
  line.m_PatternOffset = OdGeVector2d(0, spacing);
  line.m_dashes = std::move(dashes);
  return line;
}

// Lines spaced wider than the boundary may all pass it by: nothing is drawn, and the report says that this is
// the pattern's own doing, not a limit's; a pattern that draws, or has nothing to walk, never says so.
TEST(HatchTest, LinesThatMissTheBoundaryAreReportedAsSuch) {
  OdHatchPatternLine missing = Horizontal(50);
  missing.m_basePoint = OdGePoint2d(0, 20); // rows at y = 20 + 50k
  const struct {
    const char* name;
    OdHatchPattern pattern;
    unsigned lines;
    bool missed;
  } cases[] = {
      {"rows pass the square by", OdHatchPattern{missing}, 0, true},
      {"one row crosses it", OdHatchPattern{Horizontal(50)}, 1, false},
      {"no pattern lines", OdHatchPattern{}, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OdSmartPtr<OdDbHatch> h = SquareHatch(10, c.pattern);
    OdGePoint2dArray s, e;
    OdDbHatch::HatchLinesCut cut;
    h->getHatchLinesData(s, e, 100, &cut);
    EXPECT_EQ(s.length(), c.lines);
    EXPECT_EQ(cut.linesMissBoundary, c.missed);
  }
}

TEST(HatchTest, HugeLineCountsAreRefused) {
  OdSmartPtr<OdDbHatch> h = SquareHatch(1e9, OdHatchPattern{Horizontal(1e-3)});
  EXPECT_EQ(h->numHatchLines(), 0);
  OdGePoint2dArray s, e;
  OdDbHatch::HatchLinesCut cut;
  cut.segmentsCut = true;
  h->getHatchLinesData(s, e, 100, &cut);
  EXPECT_EQ(cut.familiesSkipped, 1u) << "the caller learns that a family was left out";
  EXPECT_FALSE(cut.segmentsCut);
}

// Each case ends with as many dashes as it says, and says whether it stopped at the limit.
TEST(HatchTest, DashesStopAtTheLimitAndEveryWalkEnds) {
  struct Case {
    const char* name;
    OdSmartPtr<OdDbHatch> hatch;
    OdUInt64 limit;
    unsigned dashes;
    bool cut;
  };
  const Case cases[] = {
      {"ten lines within a limit of ten", SquareHatch(10, {Horizontal(1)}), 10, 10, false},
      {"ten lines past a limit of nine", SquareHatch(10, {Horizontal(1)}), 9, 9, true},
      {"a limit of none", SquareHatch(10, {Horizontal(1)}), 0, 0, true},
      {"dashes of 1e-4 along ten lines", SquareHatch(10, {Horizontal(1, {1e-4, -1e-4})}), 1000, 1000, true},
      // Gaps alone draw nothing, whatever their number: the walk does not count them one by one.
      {"a pattern of gaps alone", SquareHatch(10, {Horizontal(1, {-1e-9})}), 1000, 0, false},
      // 1e-12 is below the spacing of doubles near 1e6: each line is drawn whole rather than walked forever.
      {"dashes finer than the numbers far out", SquareHatch(4, {Horizontal(1, {2e-12, -2e-12})}, {1e6, 1e6}), 1000, 4,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdGePoint2dArray s, e;
    OdDbHatch::HatchLinesCut cut;
    c.hatch->getHatchLinesData(s, e, c.limit, &cut);
    EXPECT_EQ(s.length(), c.dashes);
    EXPECT_EQ(e.length(), c.dashes);
    EXPECT_EQ(cut.segmentsCut, c.cut);
    EXPECT_EQ(cut.familiesSkipped, 0u);
  }
}

} // namespace
