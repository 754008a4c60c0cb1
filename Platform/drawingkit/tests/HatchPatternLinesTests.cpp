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

TEST(HatchTest, HugeLineCountsAreRefused) {
  OdSmartPtr<OdDbHatch> h = OdDbHatch::createObject();
  OdGePoint2dArray square{OdGePoint2d(0, 0), OdGePoint2d(1e9, 0), OdGePoint2d(1e9, 1e9), OdGePoint2d(0, 1e9)};
  h->appendLoop(OdDbHatch::kExternal, square, OdGeDoubleArray());
  OdHatchPatternLine tiny;
  tiny.m_PatternOffset = OdGeVector2d(0, 1e-3);
  h->setPatternLines(OdHatchPattern{tiny});
  EXPECT_EQ(h->numHatchLines(), 0);
}

} // namespace
