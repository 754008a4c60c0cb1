#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "Aspecta/Nodes.h"
#include "pipeline/DrawingCost.h"
#include "pipeline/ImportBudget.h"

namespace DwgImport {
namespace {

constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();

// A sheet's allowance is a share of what the rule for a file of its size (2 s and 0.3 s a MB) leaves once reading
// it is charged (its bytes, the objects the reader made of them, and a sheet that draws nothing), never less than
// a share of the rule: padding a file buys no more than its reading costs, and a file the reader made millions of
// objects from leaves its sheets less.
TEST(ImportBudget, EachSheetGetsTheRuleLessWhatReadingCost) {
  const auto& w = ImportBudget::kWeights;
  const double rule = double(ImportBudget::kRuleNanoseconds), megabyte = 1 << 20, perMegabyte = 300'000'000;
  const auto allowance = [&](double bytes, double objects) {
    const double reading = w.sheet.nanoseconds + bytes * w.readByte.nanoseconds + objects * w.readObject.nanoseconds;
    return (rule + bytes / megabyte * perMegabyte - reading) / ImportBudget::kMargin;
  };
  EXPECT_NEAR(double(ImportBudget(0, 0).LimitNanoseconds()), allowance(0, 0), 1.0);
  EXPECT_EQ(ImportBudget(0, 0).ReadingNanoseconds(), w.sheet.nanoseconds);
  EXPECT_NEAR(double(ImportBudget(1 << 20, 1000).LimitNanoseconds()), allowance(megabyte, 1000), 1.0);
  EXPECT_LT(ImportBudget(1 << 20, 100'000).LimitNanoseconds(), ImportBudget(1 << 20, 1000).LimitNanoseconds());
  EXPECT_EQ(ImportBudget(0, 100'000'000).LimitNanoseconds(), std::uint64_t(rule * ImportBudget::kLeastShare))
      << "reading charged past the rule leaves the least share";
  // Counts no file has saturate instead of wrapping round to a small budget.
  EXPECT_GE(ImportBudget(kMax / 2, kMax / 2).LimitNanoseconds(), kMax / 32);
}

TEST(ImportBudget, PaysWhatTheRestCoversAndRefusesTheRestWithoutSpending) {
  const std::pair<const char*, ImportBudget::Work> kinds[] = {{"entities", ImportBudget::Work::Entities},
                                                              {"segments", ImportBudget::Work::Segments},
                                                              {"glyphs", ImportBudget::Work::Glyphs},
                                                              {"pixels", ImportBudget::Work::Pixels}};
  for (const auto& [name, kind] : kinds) {
    // As many as 100 us pay for, one more, and a count whose cost would wrap round to a small number.
    const std::uint64_t within = 100'000 / ImportBudget::WeightOf(kind).nanoseconds;
    for (const std::uint64_t count : {within, within + 1, kMax / 2 + 1}) {
      SCOPED_TRACE(std::string(name) + " " + std::to_string(count));
      const bool paid = count == within;
      ImportBudget budget = ImportBudget::WithLimit(100'000);
      EXPECT_EQ(budget.CanPay(kind, count), paid);
      EXPECT_EQ(budget.Pay(kind, count), paid);
      EXPECT_EQ(budget.Spent(kind), paid ? count : 0u);
      EXPECT_EQ(budget.Affordable(kind), paid ? 0u : within);
      EXPECT_LE(budget.SpentNanoseconds(), 100'000u);
    }
  }
}

// Each sheet may spend the whole allowance of time; the memory its nodes hold adds up over every sheet, as every
// sheet is held until the document is written. An unlimited budget refuses nothing but still counts.
TEST(ImportBudget, EachSheetHasItsOwnTimeWhileMemoryCountsForAllSheets) {
  const std::uint64_t segmentBytes = ImportBudget::kWeights.segment.bytes;
  const std::uint64_t segmentTime = ImportBudget::kWeights.segment.nanoseconds;
  ImportBudget budget = ImportBudget::WithLimit(100 * segmentTime, 250 * segmentBytes);
  EXPECT_TRUE(budget.Pay(ImportBudget::Work::Segments, 100));
  EXPECT_FALSE(budget.Pay(ImportBudget::Work::Segments, 1)) << "the first sheet's time is spent";
  budget.StartSheet();
  EXPECT_TRUE(budget.Pay(ImportBudget::Work::Segments, 100)) << "the second sheet has its own";
  EXPECT_EQ(budget.SpentNanoseconds(), 100 * segmentTime) << "the most a sheet spent";
  budget.StartSheet();
  EXPECT_EQ(budget.Affordable(ImportBudget::Work::Segments), 50u) << "memory for 50 more segments is left";
  EXPECT_FALSE(budget.Pay(ImportBudget::Work::Segments, 51));
  EXPECT_TRUE(budget.Pay(ImportBudget::Work::Segments, 50));
  EXPECT_EQ(budget.MemorySpentBytes(), 250 * segmentBytes);
  EXPECT_TRUE(budget.Pay(ImportBudget::Work::Dashes, 1)) << "drawing holds no memory";
  EXPECT_FALSE(budget.PayForPicture(1, 1'000'000)) << "a picture's pixels are held whoever pays their time";

  ImportBudget unlimited = ImportBudget::Unlimited();
  EXPECT_TRUE(unlimited.Pay(ImportBudget::Work::Segments, kMax / 2));
  EXPECT_TRUE(unlimited.PayForPicture(kMax / 2, 0));
  EXPECT_EQ(unlimited.Spent(ImportBudget::Work::Segments), kMax / 2);
  EXPECT_FALSE(unlimited.WasExceeded());
}

// The memory the nodes may hold: the floor and 15 times the file, less what the reader keeps of its objects.
TEST(ImportBudget, MemoryFollowsTheFileLessWhatTheReaderKeeps) {
  const std::uint64_t floor = ImportBudget::kMemoryFloorBytes;
  EXPECT_EQ(ImportBudget(0, 0).MemoryLimitBytes(), floor);
  EXPECT_EQ(ImportBudget(1'000'000, 1000).MemoryLimitBytes(),
            floor + 15'000'000 - 1000 * ImportBudget::kWeights.readObject.bytes);
  EXPECT_EQ(ImportBudget(1000, kMax / 2).MemoryLimitBytes(), floor / 4) << "a reader past the rule leaves a little";
  // A point of a polyline is kept in a few bytes, an object in far more; both earn the same time.
  const ImportBudget points(1'000'000, 1010, 1000);
  EXPECT_EQ(points.MemoryLimitBytes(), floor + 15'000'000 - 10 * ImportBudget::kWeights.readObject.bytes -
                                           1000 * ImportBudget::kWeights.readPart.bytes);
  EXPECT_EQ(points.LimitNanoseconds(), ImportBudget(1'000'000, 1010).LimitNanoseconds());
}

TEST(ImportBudget, LeftOutCountsSaturateAndTheWarningNamesEachKind) {
  ImportBudget budget = ImportBudget::WithLimit(1'500'000'000);
  EXPECT_FALSE(budget.WasExceeded());
  EXPECT_EQ(budget.Describe(), "");
  budget.LeaveOut(ImportBudget::Cut::Entities, kMax - 1);
  budget.LeaveOut(ImportBudget::Cut::Entities, 5);
  budget.LeaveOut(ImportBudget::Cut::Pictures);
  EXPECT_EQ(budget.LeftOut(ImportBudget::Cut::Entities), kMax);
  EXPECT_TRUE(budget.WasExceeded());
  const std::string text = budget.Describe();
  EXPECT_NE(text.find("a budget of 1.50 s of processor time a sheet"), std::string::npos) << text;
  EXPECT_NE(text.find(std::to_string(kMax) + " entities"), std::string::npos) << text;
  EXPECT_NE(text.find("1 picture"), std::string::npos) << text;
  EXPECT_EQ(text.find("hatch"), std::string::npos) << text;
  EXPECT_NE(text.find("cadopen --unlimited"), std::string::npos) << "the warning says how to lift the limits";
}

TEST(ImportBudget, APictureIsPaidFirstByItsOwnFile) {
  struct Case {
    const char* name;
    std::uint64_t pixels, fileBytes;
    bool paid;
    std::uint64_t spentPixels;
  };
  // Each byte of the picture's file pays for kPicturePixelsPerByte of its pixels.
  const std::uint64_t perByte = ImportBudget::kPicturePixelsPerByte, pixel = ImportBudget::kWeights.pixel.nanoseconds;
  const Case cases[] = {
      {"a photograph its file pays for", 1000 * perByte, 1000, true, 0},
      {"a small file of many pixels, within the rest", 1000 * perByte + 50, 1000, true, 50},
      {"a small file of many pixels, past the rest", 1000 * perByte + 101, 1000, false, 0},
      {"no file to pay", 100, 0, true, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImportBudget budget = ImportBudget::WithLimit(100 * pixel);
    EXPECT_EQ(budget.PayForPicture(c.pixels, c.fileBytes), c.paid);
    EXPECT_EQ(budget.SpentNanoseconds(), c.spentPixels * pixel);
  }
}

TEST(ImportBudget, MeasuresEverythingANodeHolds) {
  auto group = Kernel::MakeCounted<GroupNode>();
  auto lines = Kernel::MakeCounted<PolyCurveNode>();
  auto curves = Kernel::MakeCounted<Geometry::PolyCurveDbl>();
  curves->AddLine({0, 0}, {1, 0});
  curves->AddLine({0, 1}, {1, 1});
  curves->AddRectangle({0, 0, 2, 2});
  lines->SetPolyCurve(curves);
  auto picture = Kernel::MakeCounted<ImageNode>();
  picture->SetImagePixels(Kernel::MakeCounted<Renderer::RGBA8Pixels>(30, 20));
  auto mask = Kernel::MakeCounted<PolyCurveNode>();
  auto maskCurve = Kernel::MakeCounted<Geometry::PolyCurveDbl>();
  maskCurve->AddLine({0, 0}, {5, 5});
  mask->SetPolyCurve(maskCurve);
  picture->AddChildBack(StructureInterface::ChildListClipMasks, mask, nullptr, false, false);
  auto story = Kernel::MakeCounted<Story::Story>();
  story->AppendText(Story::GlyphString("seven c"), nullptr);
  group->AddChildBack(StructureInterface::ChildListChildren, lines, nullptr, false, false);
  group->AddChildBack(StructureInterface::ChildListChildren, picture, nullptr, false, false);
  group->AddChildBack(StructureInterface::ChildListChildren,
                      Kernel::MakeCounted<ArtTextNode>(story, Kernel::PointT<double>{0, 0}), nullptr, false, false);

  const ImportBudget::NodeWork work = ImportBudget::Measure(*group);
  const std::uint64_t rectangleSegments = curves->GetCurve(2)->GetNodeCount() - 1;
  EXPECT_EQ(work.segments, 2 + rectangleSegments + 1) << "two lines, the rectangle and the picture's mask";
  EXPECT_EQ(work.glyphs, 7u);
  EXPECT_EQ(work.pieces, 2u) << "the curves of a path past its first, each stroked on its own";

  ImportBudget budget = ImportBudget::WithLimit(10);
  EXPECT_FALSE(budget.PayFor(work)) << "all of it or nothing";
  EXPECT_EQ(budget.SpentNanoseconds(), 0u);
}

// A layout of 3,000 solid strokes three pixels long: drawing them pays the rounding of their summed length and
// cover (9,000 pixels: 9 Ki pixels of each), not a Ki pixel for each stroke; a budget that covers one Ki pixel of
// each draws the strokes whose sum stays within it (341 of them, 1,023 pixels) and leaves the rest out.
TEST(ImportBudget, ShortStrokesPayTheirSummedLength) {
  const auto& w = ImportBudget::kWeights;
  struct Case {
    std::uint64_t limitNanoseconds, stroked, covered, leftOut;
  } const cases[] = {{kMax, 9, 9, 0},
                     {w.strokedKilopixel.nanoseconds + w.coveredKilopixel.nanoseconds, 1, 1, 3000 - 341}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.limitNanoseconds);
    auto root = Kernel::MakeCounted<GroupNode>();
    for (int i = 0; i < 3000; ++i) {
      auto curves = Kernel::MakeCounted<Geometry::PolyCurveDbl>();
      const double x = 10 + i % 300, y = 10 + i / 10;
      curves->AddLine({x, y}, {x + 3, y});
      auto line = Kernel::MakeCounted<PolyCurveNode>();
      line->SetPolyCurve(curves);
      line->SetLineStyleDescriptor(Kernel::MakeCounted<Renderer::LineStyleDescriptor>(
          Kernel::ConsolidateObjectSacrifice(Kernel::MakeCounted<Renderer::LineStyle>(1.0, false))));
      root->AddChildBack(StructureInterface::ChildListChildren, line, nullptr, false, false);
    }
    ImportBudget budget = ImportBudget::WithLimit(c.limitNanoseconds);
    DrawingCost::PayForLayout(*root, {0, 0, 1000, 1000}, budget);
    EXPECT_EQ(budget.Spent(ImportBudget::Work::StrokedKilopixels), c.stroked);
    EXPECT_EQ(budget.Spent(ImportBudget::Work::CoveredKilopixels), c.covered);
    EXPECT_EQ(budget.LeftOut(ImportBudget::Cut::Drawn), c.leftOut);
    EXPECT_EQ(root->GetChildren(StructureInterface::ChildListChildren).size(), 3000 - c.leftOut);
  }
}

// What the rasteriser spends keeping a path's edges in order along its rows: a star whose edges cross each other
// millions of times costs that, while a pattern of parallel lines, a zigzag and overlapping pieces stroked apart
// cost little (the estimate takes a dense zigzag for a few thousand crossings, a few milliseconds at most); filled
// together, the overlapping pieces cross each other as the star's edges do.
TEST(ImportBudget, PathsPayForTheirEdgesCrossings) {
  const auto star = [](int points, int step) {
    auto curve = Kernel::MakeCounted<Geometry::CurveDbl>();
    for (int i = 0; i < points; ++i) {
      const double a = 2 * M_PI * double((std::int64_t(i) * step) % points) / points;
      curve->AddNode({500 + 500 * std::cos(a), 500 + 500 * std::sin(a), Geometry::CurveDbl::Corner});
    }
    curve->MakeClosed();
    return Kernel::MakeCounted<Geometry::PolyCurveDbl>(curve);
  };
  auto parallel = Kernel::MakeCounted<Geometry::PolyCurveDbl>();
  auto pieces = Kernel::MakeCounted<Geometry::PolyCurveDbl>();
  auto zigzag = Kernel::MakeCounted<Geometry::CurveDbl>();
  for (int i = 0; i < 1000; ++i) {
    parallel->AddLine({0, double(i)}, {1000, double(i)});
    zigzag->AddNode({double(i), i % 2 ? 10.0 : 0.0, Geometry::CurveDbl::Corner});
    const double a = 2 * M_PI * i / 1000;
    auto quad = Kernel::MakeCounted<Geometry::CurveDbl>();
    for (const double end : {-1.0, 1.0})
      for (const double side : {-2.0, 2.0})
        quad->AddNode({500 + end * 500 * std::cos(a) + side * std::sin(a),
                       500 + end * 500 * std::sin(a) - side * std::cos(a), Geometry::CurveDbl::Corner});
    quad->MakeClosed();
    pieces->AddCurve(quad);
  }
  struct Case {
    const char* name;
    Kernel::Counted<Geometry::PolyCurveDbl> curves;
    bool filled;
    double least, most;
  } const cases[] = {
      {"a star of 3,001 points, stroked", star(3001, 1500), false, 1e6, 4.5e6},
      {"a star of 3,001 points, filled", star(3001, 1500), true, 1e6, 4.5e6},
      {"parallel pattern lines, stroked", parallel, false, 0, 0},
      {"a zigzag, stroked", Kernel::MakeCounted<Geometry::PolyCurveDbl>(zigzag), false, 0, 5000},
      {"overlapping pieces, stroked one by one", pieces, false, 0, 6000},
      {"overlapping pieces, filled together", pieces, true, 1e6, 4e6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PolyCurveNode node;
    node.SetPolyCurve(c.curves);
    if (c.filled) {
      node.SetBrushFillDescriptor(Renderer::FillDescriptor::CreateSolid(0xFF000000u));
      node.SetLineStyleDescriptor(nullptr);
    } else {
      node.SetLineStyleDescriptor(Kernel::MakeCounted<Renderer::LineStyleDescriptor>(
          Kernel::ConsolidateObjectSacrifice(Kernel::MakeCounted<Renderer::LineStyle>(1.0, false))));
    }
    const DrawingCost::Cost cost = DrawingCost::Of(node, {}, {0, 0, 1000, 1000});
    EXPECT_GE(cost.crossings, c.least);
    EXPECT_LE(cost.crossings, c.most);
  }
}

// The budget pays for the dashes the drawing draws: none for a pattern drawn solid, a pixel a unit of the page.
TEST(DrawingCost, PaysForTheDashesThatAreDrawn) {
  struct Case {
    std::vector<double> dashes;
    double cost;
  } const cases[] = {{{0.5, 0.5}, 1000}, {{0.25, 0.25, 0.5}, 2000}, {{0.2, 0.2}, 0}, {{2, -1}, 0}, {{0, 0}, 0}};
  for (const Case& c : cases) {
    auto style = Kernel::MakeCounted<Renderer::LineStyle>(1.0, false);
    style->SetDashKind(Renderer::DashKindDashed);
    style->SetDashes(c.dashes);
    auto line = Kernel::MakeCounted<Geometry::PolyCurveDbl>();
    line->AddLine({0, 500}, {1000, 500});
    PolyCurveNode node;
    node.SetPolyCurve(line);
    node.SetLineStyleDescriptor(
        Kernel::MakeCounted<Renderer::LineStyleDescriptor>(Kernel::ConsolidateObjectSacrifice(std::move(style))));
    EXPECT_DOUBLE_EQ(DrawingCost::Of(node, {}, {0, 0, 1000, 1000}).dashes, c.cost) << c.dashes.size();
  }
}

} // namespace
} // namespace DwgImport
