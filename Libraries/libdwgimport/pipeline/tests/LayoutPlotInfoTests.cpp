#include <gtest/gtest.h>

#include "DbCurves.h"
#include "DbEntities.h"
#include "DbFill.h"
#include "ResBuf.h"
#include "pipeline/LayoutWrapper.h"

namespace {

using DwgImport::LayoutPlotInfo;
using DwgImport::LayoutWrapper;

// A paper-space layout in a drawing, with its block, optionally a viewport and entities.
struct Paper {
  OdDbDatabasePtr db = OdDbDatabase::createObject();
  OdDbDatabaseFiller fill{db.get()};
  OdSmartPtr<OdDbLayout> layout = OdDbLayout::createObject();
  OdSmartPtr<OdDbBlockTableRecord> block = OdDbBlockTableRecord::createObject();

  explicit Paper(bool metric) {
    fill.setSysVar("MEASUREMENT", OdResBuf::newRb(70, OdInt16(metric ? 1 : 0)));
    layout->setBlockTableRecordId(fill.add(block.get()));
    fill.add(layout.get());
  }
  void AddViewport() {
    OdSmartPtr<OdDbViewport> vp = OdDbViewport::createObject();
    OdDbObjectIdArray ids;
    ids.append(fill.add(vp.get()));
    layout->setViewportArray(ids);
  }
  void AddLine(OdGePoint3d a, OdGePoint3d b) {
    OdSmartPtr<OdDbLine> line = OdDbLine::createObject();
    line->setStartPoint(a);
    line->setEndPoint(b);
    block->appendEntityId(fill.add(line.get()));
  }
  void SetPext(OdGePoint3d min, OdGePoint3d max) {
    fill.setSysVar("PEXTMIN", OdResBuf::newRb(10, min));
    fill.setSysVar("PEXTMAX", OdResBuf::newRb(10, max));
  }
};

TEST(LayoutWrapper, FallbackGivesLandscapeDefaults) {
  for (bool metric : {true, false}) {
    SCOPED_TRACE(metric);
    Paper p(metric);
    p.layout->setPlotPaperSize(0, 0);
    LayoutPlotInfo info;
    LayoutWrapper wrapper(p.layout);
    EXPECT_FALSE(wrapper.GetPlotInfo(info));
    EXPECT_TRUE(wrapper.GetPlotInfo(info, LayoutPlotInfo::FallbackInfer));
    EXPECT_EQ(info.Width, metric ? 297.0 : 279.4);
    EXPECT_EQ(info.Height, metric ? 210.0 : 8.5 * 25.4);
    EXPECT_EQ(info.LeftMargin, metric ? 20.0 : 6.35);
    EXPECT_EQ(info.TopMargin, metric ? 7.5 : 6.35);
    EXPECT_EQ(info.PlotUnit, metric ? 1 : 0);
  }
}

TEST(LayoutWrapper, RotationTurnsPaperMarginsAndOrigin) {
  Paper p(true);
  p.layout->setPlotPaperSize(210, 297);
  p.layout->setPlotPaperMargins(1, 2, 3, 4); // left, bottom, right, top
  p.layout->setPlotOrigin(5, 6);
  p.layout->setPlotRotation(OdDbPlotSettings::k90degrees);
  LayoutPlotInfo info;
  ASSERT_TRUE(LayoutWrapper(p.layout).GetPlotInfo(info));
  EXPECT_EQ(info.Width, 297);
  EXPECT_EQ(info.Height, 210);
  EXPECT_EQ(info.LeftMargin, 4);
  EXPECT_EQ(info.TopMargin, 3);
  EXPECT_EQ(info.RightMargin, 2);
  EXPECT_EQ(info.BottomMargin, 1);
  EXPECT_EQ(info.PlotOrigin.x, 6);

  p.layout->setPlotRotation(OdDbPlotSettings::k270degrees);
  ASSERT_TRUE(LayoutWrapper(p.layout).GetPlotInfo(info));
  EXPECT_EQ(info.LeftMargin, 2);
  EXPECT_EQ(info.TopMargin, 1);

  p.layout->setCustomPrintScale(1, 50);
  ASSERT_TRUE(LayoutWrapper(p.layout).GetPlotInfo(info));
  EXPECT_DOUBLE_EQ(info.PlotScale, 0.02);
  p.layout->setCustomPrintScale(0, 50);
  EXPECT_FALSE(LayoutWrapper(p.layout).GetPlotInfo(info));
  p.layout->setCustomPrintScale(1, 0);
  EXPECT_FALSE(LayoutWrapper(p.layout).GetPlotInfo(info));
}

TEST(LayoutWrapper, PaperInferredFromTheDrawing) {
  Paper p(false);
  p.SetPext({0, 0, 0}, {420, 297, 0});
  LayoutPlotInfo info;
  LayoutWrapper wrapper(p.layout);
  ASSERT_TRUE(wrapper.InferPlotInfoFromPEXT(info));
  EXPECT_DOUBLE_EQ(info.Width, 10668);
  EXPECT_DOUBLE_EQ(info.Height, 7543.8);
  EXPECT_EQ(info.PlotUnit, 0);

  // From the entities: kept in drawing units.
  EXPECT_FALSE(wrapper.InferPlotInfoFromPaperspaceEntitiesExtents(info)); // no viewport yet
  p.AddViewport();
  p.AddLine({0, 0, 0}, {420, 297, 0});
  ASSERT_TRUE(wrapper.InferPlotInfoFromPaperspaceEntitiesExtents(info));
  EXPECT_EQ(info.Width, 420);
  EXPECT_EQ(info.Height, 297);
  EXPECT_EQ(info.PlotUnit, 0);

  Paper unset(true);
  EXPECT_FALSE(LayoutWrapper(unset.layout).InferPlotInfoFromPEXT(info));
}

TEST(LayoutWrapper, PageLayouts) {
  Paper p(true);
  LayoutWrapper wrapper(p.layout);
  EXPECT_FALSE(wrapper.IsInitialised());
  EXPECT_FALSE(wrapper.IsValidPageLayout());
  p.AddViewport();
  EXPECT_TRUE(wrapper.IsInitialised());
  EXPECT_TRUE(wrapper.IsEmpty());
  EXPECT_FALSE(wrapper.IsValidPageLayout());
  p.AddLine({0, 0, 0}, {1, 1, 0});
  EXPECT_TRUE(wrapper.IsValidPageLayout());
  p.layout->setModelType(true);
  EXPECT_FALSE(wrapper.IsValidPageLayout());
  p.layout->setLayoutName("Sheet 1");
  EXPECT_EQ(wrapper.GetName(), "Sheet 1");
}

TEST(LayoutPlotInfo, PageTransformsAndRectangles) {
  LayoutPlotInfo info;
  info.PlotUnit = 1;
  info.Width = 200;
  info.Height = 100;
  EXPECT_TRUE(info.IsValid());
  const double k = 72 / 25.4;
  const OdGeMatrix3d m = info.GetViewToPaperXf(72);
  const OdGePoint3d origin = m * OdGePoint3d(0, 0, 0), corner = m * OdGePoint3d(200, 100, 0);
  EXPECT_NEAR(origin.x, 0, 1e-9);
  EXPECT_NEAR(origin.y, k * 100, 1e-9);
  EXPECT_NEAR(corner.x, k * 200, 1e-9);
  EXPECT_NEAR(corner.y, 0, 1e-9);

  EXPECT_TRUE((LayoutPlotInfo{1, {}, {}, 2000 - 1e-7, 10}).IsHuge(2000));
  EXPECT_FALSE((LayoutPlotInfo{1, {}, {}, 1999, 10}).IsHuge(2000));
  EXPECT_EQ(info.PixelsPerPlotUnit(72), k);
  info.PlotUnit = 0;
  EXPECT_EQ(info.PixelsPerPlotUnit(72), 72);
  info.PlotUnit = 2;
  EXPECT_EQ(info.PixelsPerPlotUnit(72), 1);

  info.LeftMargin = 10;
  info.TopMargin = 5;
  EXPECT_EQ(info.MarginRect(), (Kernel::RectT<double>(10, 5, 200, 100)));
  EXPECT_EQ(info.Rect(25.4), (Kernel::RectT<double>(0, 0, 200, 100)));
}

// Regression: margins larger than the paper inverted the margin rectangle and the fit mirrored the content.
TEST(LayoutPlotInfo, InvertedMarginsFallBackToThePaper) {
  LayoutPlotInfo info;
  info.Width = 100;
  info.Height = 50;
  info.LeftMargin = info.RightMargin = 80;
  info.TopMargin = info.BottomMargin = 30;
  EXPECT_EQ(info.MarginRect(), info.Rect());
  const auto fit = info.AlignContentToMarginRect({0, 0, 10, 10}, 25.4, true);
  EXPECT_GT(fit.a, 0.0);
  EXPECT_GT(fit.d, 0.0);
  EXPECT_DOUBLE_EQ(fit.a, 5.0);

  info.LeftMargin = info.RightMargin = 50; // nothing left between them
  EXPECT_EQ(info.MarginRect(), info.Rect());
}

} // namespace
