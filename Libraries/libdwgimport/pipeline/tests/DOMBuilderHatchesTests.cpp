#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "KitDrawing.h"
#include "TranslateModel.h"
#include "pipeline/DatabaseWrapper.h"
#include "pipeline/OdaAppServices.h"

namespace DwgImport {
namespace {

double SignedArea(const Geometry::CurveDbl& curve) {
  const auto& nodes = curve.Nodes();
  double area = 0.0;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const auto& p = nodes[i];
    const auto& q = nodes[(i + 1) % nodes.size()];
    area += p.x * q.y - q.x * p.y;
  }
  return area / 2;
}

OdGePoint2dArray Rectangle(double x0, double y0, double x1, double y1) {
  OdGePoint2dArray v;
  v.append(OdGePoint2d(x0, y0));
  v.append(OdGePoint2d(x1, y0));
  v.append(OdGePoint2d(x1, y1));
  v.append(OdGePoint2d(x0, y1));
  return v;
}

class FilledVisits : public ::testing::Test {
protected:
  OdaAppServices services;
  Testing::KitDrawing d;
  Kernel::Counted<ImportOptions> options = Kernel::MakeCounted<ImportOptions>();

  template <typename E>
  E* Add(OdSmartPtr<E> entity) {
    entity->setLayer(d.db->getLayerZeroId());
    entity->setColor(OdCmEntityColor(200, 10, 10));
    d.Add(entity.get());
    return entity.get();
  }

  // A 100 x 60 rectangle with a 20 x 20 island in its middle.
  OdSmartPtr<OdDbHatch> Hatch(const char* pattern) {
    OdSmartPtr<OdDbHatch> h = OdDbHatch::createObject();
    h->setPattern(OdDbHatch::kPreDefined, OdString(pattern));
    h->appendLoop(OdDbHatch::kPolyline | OdDbHatch::kExternal, Rectangle(0, 0, 100, 60), OdGeDoubleArray());
    h->appendLoop(OdDbHatch::kPolyline, Rectangle(40, 20, 60, 40), OdGeDoubleArray());
    return h;
  }

  OdSmartPtr<OdDbHatch> PatternHatch() {
    auto h = Hatch("ANSI31");
    OdHatchPattern lines;
    OdHatchPatternLine line;
    line.m_dLineAngle = std::atan(1.0);
    line.m_PatternOffset = OdGeVector2d(-5, 5);
    lines.append(line);
    h->setPatternLines(lines);
    return h;
  }

  // The pattern on a dark blue background.
  OdSmartPtr<OdDbHatch> PatternHatchOnBackground() {
    auto h = PatternHatch();
    h->setBackgroundColor(Background());
    return h;
  }
  static OdCmColor Background() {
    OdCmColor background;
    background.setRGB(0, 0, 90);
    return background;
  }

  // The nodes placed at the top, in drawing order, built without layer groups.
  std::vector<Kernel::Counted<PolyCurveNode>> Build() {
    options->BuildLayers = false;
    return Testing::TopCurveNodes(*Testing::TranslateModel(d.db, options));
  }
  // The same by a given builder, whose tallies the test reads after.
  std::vector<Kernel::Counted<PolyCurveNode>> Build(DOMBuilder& builder) {
    auto parent = Kernel::MakeCounted<ShapeNode>(Geometry::ShapeType(21));
    Kernel::SizeT<double> size;
    Kernel::UnitValue::UnitType unit;
    options->BuildLayers = false;
    EXPECT_TRUE(
        builder.BuildLayout(DatabaseWrapper(d.db).FindLayoutId(OdString("Model")), options, parent, size, unit));
    return Testing::TopCurveNodes(*parent);
  }
};

TEST_F(FilledVisits, SolidHatchWithAnIslandIsOneFilledNodeWithAHole) {
  Add(Hatch("SOLID"))->setTransparency(OdCmTransparency(OdUInt8(200)));
  const auto nodes = Build();
  ASSERT_EQ(nodes.size(), 1u);
  const auto& node = nodes[0];
  EXPECT_EQ(node->GetUserDescription().Bytes(), "HATCH");
  EXPECT_TRUE(node->GetPenFillDescriptor()->IsNone());
  EXPECT_TRUE(node->GetLineStyleDescriptor()->IsNone());
  Renderer::Pixel pixel = 0;
  ASSERT_TRUE(node->GetBrushFillDescriptor()->GetSolidPixel(pixel));
  EXPECT_EQ(pixel, Renderer::MakePixel(200, 10, 10, 200));
  // Outline and island run opposite ways, so the island stays empty under either fill rule.
  ASSERT_EQ(node->GetCurveCount(), 2u);
  const double outer = SignedArea(*node->GetPolyCurve()->GetCurve(0));
  const double island = SignedArea(*node->GetPolyCurve()->GetCurve(1));
  EXPECT_LT(outer * island, 0.0);
  EXPECT_NEAR(std::fabs(island) / std::fabs(outer), 400.0 / 6000.0, 1e-6);
}

TEST_F(FilledVisits, GradientHatchIsPlacedOverItsBoundaryOnThePage) {
  auto h = Hatch("SOLID");
  h->setHatchObjectType(OdDbHatch::kGradientObject);
  h->setGradient(OdDbHatch::kPreDefinedGradient, OdString("LINEAR"));
  OdCmColorArray colours;
  OdCmColor yellow, blue;
  yellow.setRGB(255, 255, 0);
  blue.setRGB(0, 0, 255);
  colours.append(yellow);
  colours.append(blue);
  h->setGradientColors(colours, OdGeDoubleArray());
  Add(h);
  const auto nodes = Build();
  ASSERT_EQ(nodes.size(), 1u);
  const auto* gradient =
      dynamic_cast<const Renderer::FillGradient*>(nodes[0]->GetBrushFillDescriptor()->GetFill().Get());
  ASSERT_NE(gradient, nullptr);
  // The gradient runs across the whole boundary: its ends are the boundary's left and right edges on the page.
  const auto box = nodes[0]->GetPolyCurve()->GetExactBBox();
  const auto& place = nodes[0]->GetBrushFillDescriptor()->GetTransform();
  EXPECT_NEAR(place.Apply({-1, 0}).x, box.left, 1e-6);
  EXPECT_NEAR(place.Apply({1, 0}).x, box.right, 1e-6);
  EXPECT_NEAR(place.Apply({0, 0}).y, (box.top + box.bottom) / 2, 1e-6);
}

TEST_F(FilledVisits, PatternHatchLinesWithAndWithoutBackground) {
  Add(PatternHatch());
  Add(PatternHatchOnBackground());
  const auto nodes = Build();
  ASSERT_EQ(nodes.size(), 2u);

  const auto& lines = nodes[0];
  EXPECT_EQ(lines->GetUserDescription().Bytes(), "HATCH");
  EXPECT_TRUE(lines->GetBrushFillDescriptor()->IsNone());
  Renderer::Pixel pixel = 0;
  ASSERT_TRUE(lines->GetPenFillDescriptor()->GetSolidPixel(pixel));
  EXPECT_EQ(pixel, Renderer::MakePixel(200, 10, 10, 255));
  ASSERT_GT(lines->GetCurveCount(), 10u);
  EXPECT_EQ(lines->GetChildCount(), 0u);

  const auto& back = nodes[1];
  EXPECT_EQ(back->GetUserDescription().Bytes(), "HATCH");
  EXPECT_TRUE(back->GetPenFillDescriptor()->IsNone());
  ASSERT_TRUE(back->GetBrushFillDescriptor()->GetSolidPixel(pixel));
  EXPECT_EQ(pixel, Renderer::MakePixel(0, 0, 90, 255));
  EXPECT_EQ(back->GetCurveCount(), 2u);
  ASSERT_EQ(back->GetChildCount(), 1u);
  const auto* pattern = dynamic_cast<const PolyCurveNode*>(back->GetChildren()[0].Get());
  ASSERT_NE(pattern, nullptr);
  EXPECT_EQ(pattern->GetUserDescription().Bytes(), "PATTERN");
  EXPECT_EQ(pattern->GetCurveCount(), lines->GetCurveCount());

  // Every dash stays inside the outline and out of the island.
  const auto outline = back->GetPolyCurve()->GetExactBBox();
  const auto island = back->GetPolyCurve()->GetCurve(1)->GetExactBBox();
  for (const auto& dash : *lines->GetPolyCurve())
    for (const auto& p : dash->Nodes()) {
      EXPECT_GE(p.x, outline.left - 1e-6);
      EXPECT_LE(p.x, outline.right + 1e-6);
      EXPECT_GE(p.y, outline.top - 1e-6);
      EXPECT_LE(p.y, outline.bottom + 1e-6);
      const bool inside = p.x > island.left + 1e-6 && p.x < island.right - 1e-6 && p.y > island.top + 1e-6 &&
                          p.y < island.bottom - 1e-6;
      EXPECT_FALSE(inside) << p.x << ", " << p.y;
    }
}

class BudgetedBuilder : public DOMBuilder {
public:
  using DOMBuilder::DOMBuilder;
  using DOMBuilder::SetBudget;
};

// A pattern whose dashes the budget cannot pay for draws none of them, and a background whose loops it cannot pay
// to combine is not filled; the warning counts both. A pattern past the kit's own limits is counted once.
TEST_F(FilledVisits, PatternsPastTheBudgetOrTheKitsLimitsAreCounted) {
  Add(PatternHatchOnBackground());
  auto dense = PatternHatch();
  OdHatchPatternLine tight;
  tight.m_PatternOffset = OdGeVector2d(0, 1e-3); // 60,000 lines across the 60 units of the boundary
  dense->setPatternLines(OdHatchPattern{tight});
  Add(dense);

  // Two entity visits and the background's outlines, and neither the pattern lines nor the clipping that combines
  // the background's two loops into one area.
  const std::uint64_t nanoseconds =
      2 * ImportBudget::kWeights.entity.nanoseconds + 8 * ImportBudget::kWeights.segment.nanoseconds;
  BudgetedBuilder builder(d.db);
  builder.SetBudget(ImportBudget::WithLimit(nanoseconds));
  const auto nodes = Build(builder);
  EXPECT_EQ(nodes.size(), 0u) << "nothing drawn, and no empty node for what was left out";
  EXPECT_EQ(builder.GetBudget().LeftOut(ImportBudget::Cut::HatchFills), 1u) << builder.GetBudget().Describe();
  EXPECT_EQ(builder.GetBudget().LeftOut(ImportBudget::Cut::HatchPatterns), 1u);
  EXPECT_EQ(builder.GetLeftOut().hatchesCut, 1u);
  EXPECT_TRUE(builder.GetLeftOut().drewNothing.empty()) << "what the limits cut is counted once, as cut";
}

TEST_F(FilledVisits, OverrideColourStrokesPatternsAndTintsFills) {
  Add(PatternHatchOnBackground());
  auto gradient = Hatch("SOLID");
  gradient->setHatchObjectType(OdDbHatch::kGradientObject);
  OdCmColorArray colours;
  colours.append(Background());
  colours.append(Background());
  gradient->setGradientColors(colours, OdGeDoubleArray());
  Add(gradient);
  const Renderer::Pixel override = Renderer::MakePixel(0, 160, 0, 255);
  options->OverrideColour = Renderer::ColourRGB::Create(override);
  const auto nodes = Build();
  ASSERT_EQ(nodes.size(), 2u);

  Renderer::Pixel back = 0, lines = 0;
  ASSERT_TRUE(nodes[0]->GetBrushFillDescriptor()->GetSolidPixel(back));
  ASSERT_EQ(nodes[0]->GetChildCount(), 1u);
  const auto* pattern = dynamic_cast<const PolyCurveNode*>(nodes[0]->GetChildren()[0].Get());
  ASSERT_NE(pattern, nullptr);
  ASSERT_TRUE(pattern->GetPenFillDescriptor()->GetSolidPixel(lines));
  EXPECT_EQ(lines, override);
  // A tint: the override's hue, lighter than the override.
  EXPECT_NE(back, override);
  EXPECT_EQ(Renderer::PixelRed(back), Renderer::PixelBlue(back));
  EXPECT_GT(Renderer::PixelGreen(back), Renderer::PixelRed(back));
  EXPECT_NE(back, Renderer::MakePixel(0, 0, 90, 255));

  const auto* fill = dynamic_cast<const Renderer::FillGradient*>(nodes[1]->GetBrushFillDescriptor()->GetFill().Get());
  ASSERT_NE(fill, nullptr);
  for (const auto& stop : fill->GetGradient()->GetStops()) EXPECT_EQ(stop.colour->GetRGBA8(), back);
}

// An MPOLYGON draws its pattern in its hatch's colour and its loops in its own; one whose hatch has neither fill
// nor pattern (as cadastral parcels are stored) still draws its loops. What draws nothing is counted.
TEST_F(FilledVisits, MultiPolygonsDrawTheirLoopsAndWhatDrawsNothingIsCounted) {
  auto polygon = OdDbMPolygon::createObject();
  auto inner = PatternHatch();
  inner->setLayer(d.db->getLayerZeroId());
  inner->setColor(OdCmEntityColor(0, 128, 0));
  polygon->setHatch(inner);
  Add(polygon);
  auto parcel = OdDbMPolygon::createObject();
  auto bare = Hatch("");
  bare->setLayer(d.db->getLayerZeroId());
  parcel->setHatch(bare);
  Add(parcel);
  Add(OdDbMPolygon::createObject()); // no inner hatch: nothing to draw
  auto empty = OdDbHatch::createObject();
  empty->setPattern(OdDbHatch::kPreDefined, OdString("SOLID"));
  Add(empty); // no loops: nothing to draw
  DOMBuilder builder(d.db);
  const auto nodes = Build(builder);
  ASSERT_EQ(nodes.size(), 3u);
  const Renderer::Pixel colours[] = {Renderer::MakePixel(0, 128, 0, 255), Renderer::MakePixel(200, 10, 10, 255),
                                     Renderer::MakePixel(200, 10, 10, 255)};
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(nodes[i]->GetUserDescription().Bytes(), "MPOLYGON");
    Renderer::Pixel pixel = 0;
    ASSERT_TRUE(nodes[i]->GetPenFillDescriptor()->GetSolidPixel(pixel));
    EXPECT_EQ(pixel, colours[i]);
    EXPECT_TRUE(nodes[i]->GetBrushFillDescriptor()->IsNone());
  }
  EXPECT_EQ(nodes[1]->GetCurveCount(), 2u) << "the pattern's polygon's loops: outline and island";
  EXPECT_EQ(nodes[2]->GetCurveCount(), 2u) << "the parcel's loops";
  EXPECT_EQ(builder.GetLeftOut().drewNothing, (std::map<std::string, std::uint64_t>{{"HATCH", 1}, {"MPOLYGON", 1}}));
}

// A pattern drawn at a scale whose lines all pass between the boundary's edges (as an architectural pattern at a
// quarter scale does in a small square) draws nothing in CAD either: no node, and nothing reported as missing.
TEST_F(FilledVisits, PatternCoarserThanItsBoundaryDrawsNothingAndIsNoFault) {
  auto coarse = PatternHatch();
  OdHatchPattern lines;
  OdHatchPatternLine line;
  line.m_basePoint = OdGePoint2d(0, 70); // rows at y = 70 + 500k: none inside 0..60
  line.m_PatternOffset = OdGeVector2d(0, 500);
  lines.append(line);
  coarse->setPatternLines(lines);
  Add(coarse);
  DOMBuilder builder(d.db);
  EXPECT_TRUE(Build(builder).empty());
  EXPECT_TRUE(builder.GetLeftOut().drewNothing.empty());
}

TEST_F(FilledVisits, HiddenHatchIsKeptHiddenUnlessHiddenItemsAreRemoved) {
  Add(Hatch("SOLID"))->setVisibility(OdDb::kInvisible);
  auto nodes = Build();
  ASSERT_EQ(nodes.size(), 1u);
  EXPECT_FALSE(nodes[0]->IsVisible());
  options->RemoveHiddenItems = true;
  EXPECT_TRUE(Build().empty());
}

TEST_F(FilledVisits, SolidsAndTracesAreFilledOutlines) {
  // Corners in the zig-zag order the files use: the outline visits them 1-2-4-3.
  const OdGePoint3d corners[4] = {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {10, 10, 0}};
  auto solid = OdDbSolid::createObject();
  auto trace = OdDbTrace::createObject();
  for (int i = 0; i < 4; ++i) {
    solid->setPointAt(i, corners[i]);
    trace->setPointAt(i, i == 3 ? corners[2] : corners[i]); // last two corners meet: a triangle
  }
  Add(solid);
  Add(trace);
  const auto nodes = Build();
  ASSERT_EQ(nodes.size(), 2u);

  struct Expected {
    const char* description;
    std::size_t corners;
    double areaRatio; // to the square's
  };
  const Expected expected[2] = {{"SOLID", 4, 1.0}, {"TRACE", 3, 0.5}};
  const double square = std::fabs(SignedArea(*nodes[0]->GetPolyCurve()->GetCurve(0)));
  EXPECT_GT(square, 0.0); // in the order 1-2-3-4 the outline would cross itself and enclose nothing
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(expected[i].description);
    const auto& node = nodes[i];
    EXPECT_EQ(node->GetUserDescription().Bytes(), expected[i].description);
    EXPECT_TRUE(node->GetPenFillDescriptor()->IsNone());
    EXPECT_TRUE(node->GetLineStyleDescriptor()->IsNone());
    Renderer::Pixel pixel = 0;
    ASSERT_TRUE(node->GetBrushFillDescriptor()->GetSolidPixel(pixel));
    EXPECT_EQ(pixel, Renderer::MakePixel(200, 10, 10, 255));
    ASSERT_EQ(node->GetCurveCount(), 1u);
    const auto& curve = *node->GetPolyCurve()->GetCurve(0);
    EXPECT_TRUE(curve.IsClosed());
    EXPECT_EQ(curve.GetNodeCount(), expected[i].corners);
    EXPECT_NEAR(std::fabs(SignedArea(curve)) / square, expected[i].areaRatio, 1e-9);
  }
}

// A 3-D face is drawn as its visible edges, stroked and never filled: the runs of visible edges, in corner order
// from the edge after an invisible one; a face with no visible edge draws nothing, as in CAD, and that is no
// fault to report.
TEST_F(FilledVisits, FacesAreTheirVisibleEdges) {
  struct Case {
    const char* name;
    int invisible;
    std::size_t curves;
    std::vector<std::size_t> nodesPerCurve;
    bool closed;
  };
  const Case cases[] = {
      {"all visible", 0x0, 1, {5}, true},        // back to corner 0
      {"first edge hidden", 0x1, 1, {4}, false}, // corners 1-2-3-0
      {"opposite edges hidden", 0x5, 2, {2, 2}, false},
      {"three hidden", 0xE, 1, {2}, false},
      {"all hidden", 0xF, 0, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Testing::KitDrawing drawing;
    auto face = OdDbFace::createObject();
    for (int i = 0; i < 4; ++i) face->setVertexAt(i, OdGePoint3d((i == 1 || i == 2) * 10, (i >= 2) * 10, 0));
    face->setInvisibleEdgeFlags(c.invisible);
    face->setLayer(drawing.db->getLayerZeroId());
    face->setColor(OdCmEntityColor(200, 10, 10));
    drawing.Add(face.get());
    options->BuildLayers = false;
    auto parent = Kernel::MakeCounted<ShapeNode>(Geometry::ShapeType(21));
    Kernel::SizeT<double> size;
    Kernel::UnitValue::UnitType unit;
    DOMBuilder builder(drawing.db);
    ASSERT_TRUE(
        builder.BuildLayout(DatabaseWrapper(drawing.db).FindLayoutId(OdString("Model")), options, parent, size, unit));
    EXPECT_TRUE(builder.GetLeftOut().drewNothing.empty());
    const auto nodes = Testing::TopCurveNodes(*parent);
    ASSERT_EQ(nodes.size(), c.curves == 0 ? 0u : 1u);
    if (c.curves == 0) continue;
    const auto& node = nodes[0];
    EXPECT_EQ(node->GetUserDescription().Bytes(), "FACE");
    EXPECT_TRUE(node->GetBrushFillDescriptor()->IsNone());
    Renderer::Pixel pixel = 0;
    ASSERT_TRUE(node->GetPenFillDescriptor()->GetSolidPixel(pixel));
    EXPECT_EQ(pixel, Renderer::MakePixel(200, 10, 10, 255));
    ASSERT_EQ(node->GetCurveCount(), c.curves);
    for (std::size_t k = 0; k < c.curves; ++k) {
      EXPECT_EQ(node->GetPolyCurve()->GetCurve(k)->GetNodeCount(), c.nodesPerCurve[k]);
      EXPECT_EQ(node->GetPolyCurve()->GetCurve(k)->IsClosed(), c.closed);
    }
  }
}

} // namespace
} // namespace DwgImport
