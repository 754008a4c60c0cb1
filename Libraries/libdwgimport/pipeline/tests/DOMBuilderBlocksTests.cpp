/*
 * Feeds DOMBuilder with drawings made in memory and checks how block references, multiple inserts,
 * attributes and dimensions unfold into nodes. A test fills the fixture's KitDrawing, then Build
 * runs the model layout through a Recorder, which notes the end points of each line before passing
 * it on to the real translation. The tests then compare the recorded lines, the node tree and the
 * log. Each test adds a plain model-space line before its blocks, because the Recorder works out
 * the view from the first line it visits; the lines of interest therefore start at index 1.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Kernel/Log.h"
#include "KitDrawing.h"
#include "pipeline/DOMBuilder.h"
#include "pipeline/DatabaseWrapper.h"
#include "pipeline/OdaAppServices.h"

namespace DwgImport {
namespace {

// The translator with a record of where each line lands in drawing coordinates, and stand-ins for the text visits
// that place one node per text (described with its kind and string, stroked in its resolved colour).
class Recorder : public DOMBuilder {
public:
  using DOMBuilder::DOMBuilder;
  using DOMBuilder::OnVisit;
  using DOMBuilder::SetBudget;

  // End points in drawing coordinates, with the page's scaling and offset taken out again.
  struct Line {
    OdGePoint3d p, q;
  };
  // In the order of the visits, which the tests rely on when they pick lines by index.
  std::vector<Line> lines;
  // One entry for each text placed, in visiting order. A text dropped as hidden adds none, while
  // one that is kept but invisible does.
  std::vector<Renderer::Pixel> textColours;

  void OnVisit(OdSmartPtr<OdDbLine> const& line) override {
    // The first line of every test lies in model space outside any block: its matrix is the view alone.
    if (lines.empty()) view = GetCurrentMatrix().inverse();
    // Inside a block the current matrix is the view V times the block's placement B. Since the
    // stored matrix is the inverse of V, the product leaves B alone, which is what the tests want
    // to compare.
    const OdGeMatrix3d toDrawing = view * GetCurrentMatrix();
    lines.push_back({toDrawing * line->startPoint(), toDrawing * line->endPoint()});
    // Without handing the line on, no LINE nodes would be made and the checks on the tree would
    // have nothing to look at.
    DOMBuilder::OnVisit(line);
  }
  void OnVisit(OdSmartPtr<OdDbText> const& text) override { PlaceText(text, "TEXT " + text->textString().toUtf8()); }
  void OnVisit(OdSmartPtr<OdDbMText> const& text) override { PlaceText(text, "MTEXT " + text->contents().toUtf8()); }

private:
  // Shared by both kinds of text. It goes through the builder's own steps for hidden items,
  // colour, visibility and placing, so the tests still see the inherited behaviour.
  template <typename E>
  void PlaceText(const OdSmartPtr<E>& text, const std::string& description) {
    // Comes before anything is recorded, so a removed text leaves neither a node nor a colour.
    if (ShouldRemoveInvisible(text)) return;
    auto node = Kernel::MakeCounted<GroupNode>();
    // Keeps the value 0 if the stroke does not resolve to a solid colour.
    Renderer::Pixel pixel = 0;
    GetStrokeDescriptor(OdSmartPtr<OdDbEntity>(text))->GetSolidPixel(pixel);
    textColours.push_back(pixel);
    SetNodeDescription(description, text, node);
    SetNodeVisibility(text, node);
    AddNode(text, node);
  }

  // Inverse of the first line's matrix, set once. A Recorder thus serves a single build: in a
  // second one the lines would no longer be empty and the old view would be kept.
  OdGeMatrix3d view;
};

class Blocks : public ::testing::Test {
protected:
  // Declared before the drawing, so it is constructed first and destroyed last.
  OdaAppServices services;
  Testing::KitDrawing d;

  // Gives the model layout a paper size in millimetres before any build, then empties the log so
  // that setting up leaves no lines in a test's result.
  Blocks() {
    OdSmartPtr<OdDbLayout> layout = DatabaseWrapper(d.db).FindLayoutId(OdString("Model")).openObject();
    layout->setPlotPaperSize(297, 210);
    layout->setPlotPaperUnits(OdDbPlotSettings::kMillimeters);
    Kernel::TakeRecentLogLines();
  }

  // Without a target block the line goes to model space. The layer is set to 0 explicitly, since
  // content on that layer is what takes on the properties of the reference it is drawn through.
  OdDbObjectId AddLine(OdGePoint3d p, OdGePoint3d q, OdDbObjectId into = OdDbObjectId()) {
    OdSmartPtr<OdDbLine> line = OdDbLine::createObject();
    line->setStartPoint(p);
    line->setEndPoint(q);
    line->setLayer(d.db->getLayerZeroId());
    return d.Add(line.get(), into);
  }
  // A block holding one line from (0, 0) to (10, 0).
  OdDbObjectId Door() {
    OdDbObjectId block = d.NewBlock("DOOR");
    AddLine({0, 0, 0}, {10, 0, 0}, block);
    return block;
  }
  // Serves single references and multiple inserts alike. The returned pointer refers to the object
  // already added, so tests go on to change its scale, layer or grid after the call.
  template <typename R>
  OdSmartPtr<R> Reference(OdDbObjectId block, OdGePoint3d at, double rotation = 0.0, OdDbObjectId into = {}) {
    OdSmartPtr<R> reference = R::createObject();
    reference->setBlockTableRecord(block);
    reference->setPosition(at);
    reference->setRotation(rotation);
    reference->setScaleFactors(OdGeScale3d(1, 1, 1));
    reference->setLayer(d.db->getLayerZeroId());
    d.Add(reference.get(), into);
    return reference;
  }

  // Keeps the parent node alive after the builder is gone. Roots returns a reference into it, so
  // the Result must outlive its use.
  struct Result {
    Kernel::Counted<ShapeNode> parent = Kernel::MakeCounted<ShapeNode>(Geometry::ShapeType(21));
    std::vector<std::string> log;
    const std::vector<Kernel::Counted<Node>>& Roots() const { return parent->GetChildren(0); }
  };
  // By default nodes follow the drawing's structure and hidden items are kept as invisible nodes.
  // The two flags switch to grouping by layer and to dropping hidden items.
  Result Build(Recorder& builder, bool buildLayers = false, bool removeHidden = false) {
    auto options = Kernel::MakeCounted<ImportOptions>();
    options->BuildLayers = buildLayers;
    options->RemoveHiddenItems = removeHidden;
    Result r;
    Kernel::SizeT<double> size;
    Kernel::UnitValue::UnitType unit;
    EXPECT_TRUE(
        builder.BuildLayout(DatabaseWrapper(d.db).FindLayoutId(OdString("Model")), options, r.parent, size, unit));
    // Taken straight after the build, so the log holds only what was written since the fixture was
    // set up or the previous Build ended.
    r.log = Kernel::TakeRecentLogLines();
    return r;
  }

  // Compares start with start and end with end, so a line drawn the other way round fails. Heights
  // are not compared.
  static void ExpectLine(const Recorder::Line& line, OdGePoint3d p, OdGePoint3d q) {
    EXPECT_NEAR(line.p.x, p.x, 1e-9);
    EXPECT_NEAR(line.p.y, p.y, 1e-9);
    EXPECT_NEAR(line.q.x, q.x, 1e-9);
    EXPECT_NEAR(line.q.y, q.y, 1e-9);
  }
  static bool Logged(const Result& r, const std::string& part) {
    return std::any_of(r.log.begin(), r.log.end(), [&](const std::string& l) { return l.find(part) != l.npos; });
  }
};

TEST_F(Blocks, EachReferencePlacesTheBlockThroughItsOwnTransformInAGroupNamedAfterTheBlock) {
  AddLine({0, 0, 0}, {1, 0, 0});
  const OdDbObjectId door = Door();
  // A quarter turn takes the block's end point (10, 0) to (0, 10), and the position moves it to
  // (100, 60). Turning after moving would land elsewhere, so this reference also checks the order
  // of the steps.
  Reference<OdDbBlockReference>(door, {100, 50, 0}, M_PI / 2);
  Reference<OdDbBlockReference>(door, {-20, 0, 0});
  Reference<OdDbBlockReference>(d.NewBlock("EMPTY"), {0, 0, 0});

  Recorder builder(d.db);
  Result r = Build(builder);
  // The plain line and one for each DOOR reference; the empty block contributes none.
  ASSERT_EQ(builder.lines.size(), 3u);
  ExpectLine(builder.lines[1], {100, 50, 0}, {100, 60, 0});
  ExpectLine(builder.lines[2], {-20, 0, 0}, {-10, 0, 0});

  // One line and three groups: each reference has its own group, even where two share a block.
  ASSERT_EQ(r.Roots().size(), 4u);
  EXPECT_EQ(r.Roots()[0]->GetUserDescription().Bytes(), "LINE");
  for (int i : {1, 2}) {
    EXPECT_STREQ(r.Roots()[i]->GetKindName(), "GroupNode");
    EXPECT_EQ(r.Roots()[i]->GetUserDescription().Bytes(), "DOOR");
    ASSERT_EQ(r.Roots()[i]->GetChildCount(), 1u);
    EXPECT_EQ(r.Roots()[i]->GetChildren(0)[0]->GetUserDescription().Bytes(), "LINE");
  }
  // Placed before it was filled: the group of an empty block stays.
  EXPECT_EQ(r.Roots()[3]->GetUserDescription().Bytes(), "EMPTY");
  EXPECT_EQ(r.Roots()[3]->GetChildCount(), 0u);
}

TEST_F(Blocks, ReferencesOnAFrozenLayerMakeInvisibleNodesOrNothing) {
  AddLine({0, 0, 0}, {1, 0, 0});
  const OdDbObjectId door = Door();
  const OdDbObjectId outer = d.NewBlock("OUTER");
  Reference<OdDbBlockReference>(door, {0, 0, 0}, 0.0, outer);
  OdSmartPtr<OdDbBlockReference> reference = Reference<OdDbBlockReference>(outer, {5, 5, 0});
  // Only the outer reference moves to the frozen layer. The inner reference and the line stay on
  // layer 0, so their invisibility has to be inherited through two levels.
  reference->setLayer(d.fill.layerIdFor("FROZEN"));
  OdSmartPtr<OdDbLayerTableRecord>(d.fill.layerIdFor("FROZEN").openObject())->setIsFrozen(true);

  {
    Recorder builder(d.db);
    Result r = Build(builder);
    ASSERT_EQ(r.Roots().size(), 2u);
    const auto& inner = r.Roots()[1]->GetChildren(0); // OUTER > DOOR > LINE
    ASSERT_EQ(inner.size(), 1u);
    ASSERT_EQ(inner[0]->GetChildCount(), 1u);
    // By default frozen content is still built, and the flag is checked on the innermost node,
    // where it has had the furthest to travel.
    EXPECT_FALSE(inner[0]->GetChildren(0)[0]->IsVisible());
  }
  Recorder builder(d.db);
  Result r = Build(builder, false, true);
  EXPECT_EQ(r.Roots().size(), 1u);
  // With hidden items removed the reference is not even walked: the line inside the block is never
  // visited.
  EXPECT_EQ(builder.lines.size(), 1u);
}

// One grid with the start points expected for the block's line, cell by cell. The order counts:
// columns advance first, then rows. The name becomes the suffix of the test's name.
struct GridCase {
  const char* name;
  double rotation;
  OdUInt16 rows, columns;
  std::vector<OdGePoint3d> starts;
};

class Grid : public Blocks, public ::testing::WithParamInterface<GridCase> {};

TEST_P(Grid, OneCopyPerCellAlongTheInsertsRotatedAxesAndTheAttributesOnce) {
  const GridCase& c = GetParam();
  AddLine({0, 0, 0}, {1, 0, 0});
  // The array is given to the insert after it has been added to the drawing; rows, columns and
  // spacings then apply to the block's single line.
  OdSmartPtr<OdDbMInsertBlock> insert = Reference<OdDbMInsertBlock>(Door(), {0, 0, 0}, c.rotation);
  insert->setRows(c.rows);
  insert->setColumns(c.columns);
  insert->setColumnSpacing(10);
  insert->setRowSpacing(20);
  OdSmartPtr<OdDbAttribute> attribute = OdDbAttribute::createObject();
  attribute->setTextString("A1");
  attribute->setLayer(d.db->getLayerZeroId());
  // Two links are needed: the attribute is added with the insert as its owner, and its id is
  // appended so that the insert lists it.
  insert->appendAttributeId(d.fill.add(attribute.get(), OdDbHandle(), insert->objectId()));

  Recorder builder(d.db);
  Result r = Build(builder);
  // One more than the cells, for the plain line at index 0; the loop below skips it in the same
  // way.
  ASSERT_EQ(builder.lines.size(), c.starts.size() + 1);
  for (std::size_t i = 0; i < c.starts.size(); ++i)
    EXPECT_NEAR(builder.lines[i + 1].p.distanceTo(c.starts[i]), 0.0, 1e-9) << i;
  // No group for a multiple insert.
  std::vector<std::string> roots;
  for (const auto& node : r.Roots()) roots.push_back(node->GetUserDescription().Bytes());
  // The attribute comes once after the copies, not once per cell. With no rows the expected roots
  // are just "LINE" and "TEXT A1": a grid without cells still shows its attribute.
  std::vector<std::string> expected(c.starts.size() + 1, "LINE");
  expected.push_back("TEXT A1");
  EXPECT_EQ(roots, expected);
}

INSTANTIATE_TEST_SUITE_P(
    MultipleInsert, Grid,
    ::testing::Values(GridCase{"TwoRowsThreeColumns",
                               0.0,
                               2,
                               3,
                               {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {0, 20, 0}, {10, 20, 0}, {20, 20, 0}}},
                      // The whole array turns with the insert: a column step of 10 goes up the y axis.
                      GridCase{"Rotated", M_PI / 2, 1, 2, {{0, 0, 0}, {0, 10, 0}}}, GridCase{"NoRows", 0.0, 0, 3, {}}),
    [](const ::testing::TestParamInfo<GridCase>& info) { return std::string(info.param.name); });

TEST_F(Blocks, AttributesResolveThroughTheReferenceButLandInItsContext) {
  AddLine({0, 0, 0}, {1, 0, 0});
  // A line given the reference's colour directly. Its resolved pixel serves as the expected value
  // below, so the test does not depend on how the palette maps index 1.
  OdSmartPtr<OdDbLine> red = OdDbLine::createObject();
  red->setColorIndex(1);
  red->setLayer(d.db->getLayerZeroId());
  d.Add(red.get());

  OdSmartPtr<OdDbBlockReference> reference = Reference<OdDbBlockReference>(Door(), {0, 0, 0});
  // The attributes have colour BYBLOCK, so this is the colour they must end up with, although they
  // are placed outside the block's group.
  reference->setColorIndex(1);
  auto attach = [&](OdSmartPtr<OdDbAttribute> attribute) {
    attribute->setLayer(d.db->getLayerZeroId());
    attribute->setColor(OdCmEntityColor(OdCmEntityColor::kByBlock));
    reference->appendAttributeId(d.fill.add(attribute.get(), OdDbHandle(), reference->objectId()));
  };
  OdSmartPtr<OdDbAttribute> single = OdDbAttribute::createObject();
  single->setTextString("TITLE");
  attach(single);
  OdSmartPtr<OdDbAttribute> multi = OdDbAttribute::createObject();
  // A multi-line attribute carries its text in an MText of its own, which needs its own layer and
  // BYBLOCK colour. Those are set before it is handed to the attribute.
  OdSmartPtr<OdDbMText> contents = OdDbMText::createObject();
  contents->setContents("TWO\\PLINES");
  contents->setLayer(d.db->getLayerZeroId());
  contents->setColor(OdCmEntityColor(OdCmEntityColor::kByBlock));
  multi->setMTextAttribute(contents);
  attach(multi);
  OdSmartPtr<OdDbAttribute> hidden = OdDbAttribute::createObject();
  hidden->setTextString("COST");
  hidden->setAttributeFlags(1);
  attach(hidden);
  reference->appendAttributeId(OdDbObjectId()); // does not open: passed over

  {
    Recorder builder(d.db);
    Result r = Build(builder);
    std::vector<std::string> roots;
    for (const auto& node : r.Roots()) roots.push_back(node->GetUserDescription().Bytes());
    // The attributes are siblings that follow the DOOR group, not children of it, and they keep
    // the order in which they were appended. The null id leaves no gap.
    EXPECT_EQ(roots,
              (std::vector<std::string>{"LINE", "LINE", "DOOR", "TEXT TITLE", "MTEXT TWO\\PLINES", "TEXT COST"}));
    // Three although one is invisible, since hidden items are kept in this build.
    ASSERT_EQ(builder.textColours.size(), 3u);
    Renderer::Pixel redPixel = 0;
    // Asked of the same builder once the build is over, so the expected pixel comes by the same
    // route as those of the texts.
    builder.GetStrokeDescriptor(OdSmartPtr<OdDbEntity>(red.get()))->GetSolidPixel(redPixel);
    EXPECT_EQ(builder.textColours[0], redPixel);
    EXPECT_EQ(builder.textColours[1], redPixel);
    EXPECT_TRUE(r.Roots()[3]->IsVisible());
    EXPECT_FALSE(r.Roots()[5]->IsVisible()); // flagged invisible: kept, not shown
  }
  Recorder builder(d.db);
  Result r = Build(builder, false, true);
  // With hidden items removed, COST is gone and the multi-line attribute is the last root.
  EXPECT_EQ(r.Roots().back()->GetUserDescription().Bytes(), "MTEXT TWO\\PLINES");
}

TEST_F(Blocks, SelfContainingAndDoublingBlocksEndWithinTheBudget) {
  AddLine({0, 0, 0}, {1, 0, 0});
  // A inserts B, B inserts A.
  const OdDbObjectId a = d.NewBlock("A"), b = d.NewBlock("B");
  AddLine({0, 0, 0}, {1, 1, 0}, a);
  Reference<OdDbBlockReference>(b, {1, 0, 0}, 0.0, a);
  Reference<OdDbBlockReference>(a, {1, 0, 0}, 0.0, b);
  Reference<OdDbBlockReference>(a, {0, 0, 0});
  {
    Recorder builder(d.db);
    Result r = Build(builder, true);
    // The plain line and A's line once. The chain runs A, then B, then A again, and that second A
    // is refused before its line is drawn.
    EXPECT_EQ(builder.lines.size(), 2u);
    EXPECT_TRUE(Logged(r, "contains itself"));
    EXPECT_EQ(builder.GetLeftOut().tooDeep, 1u) << "the warning names the reference left out";
  }

  // Forty levels, each inserting the next twice: 2^40 lines unless the import's budget stops it.
  OdDbObjectId level = d.NewBlock("L0");
  AddLine({0, 0, 0}, {1, 0, 0}, level);
  // Each level places the one below it twice, so the number of lines doubles at each step while
  // the drawing itself grows by only two references. No block contains itself here, so only the
  // budget can end the walk.
  for (int i = 1; i < 40; ++i) {
    const std::string name = std::string("L") + std::to_string(i);
    const OdDbObjectId next = d.NewBlock(OdString(name.c_str()));
    Reference<OdDbBlockReference>(level, {0, 0, 0}, 0.0, next);
    Reference<OdDbBlockReference>(level, {1, 0, 0}, 0.0, next);
    level = next;
  }
  // The drawing still holds the looping reference from the first half; this build takes it in
  // along with the doubling blocks and the grid.
  Reference<OdDbBlockReference>(level, {0, 0, 0});
  // A grid as large as the file format allows.
  OdSmartPtr<OdDbMInsertBlock> grid = Reference<OdDbMInsertBlock>(a, {0, 0, 0});
  grid->setRows(65535);
  grid->setColumns(65535);

  // A line costs an entity visit and a segment.
  const std::uint64_t perLine = ImportBudget::kWeights.entity.nanoseconds + ImportBudget::kWeights.segment.nanoseconds;
  Recorder builder(d.db);
  // The limit is stated in the builder's own cost weights and would pay for 5000 lines if nothing
  // else were charged.
  builder.SetBudget(ImportBudget::WithLimit(5000 * perLine));
  Result r = Build(builder, true);
  EXPECT_LE(builder.lines.size(), 5000u);
  // The lower bound shows that drawing went on until the budget ran out. It is set well below 5000
  // because the walk may spend on more than lines.
  EXPECT_GT(builder.lines.size(), 1000u);
  // The import's warning names the cut: the grid's copies alone that were not drawn outnumber the budget.
  EXPECT_TRUE(builder.GetBudget().WasExceeded());
  // The grid has 65535 × 65535 = 4,294,836,225 cells, and at most 5000 lines were drawn. The ull
  // suffixes matter, as the product does not fit a signed 32-bit integer.
  EXPECT_GT(builder.GetBudget().LeftOut(ImportBudget::Cut::Entities), 65535ull * 65535ull - 5000ull);
  // However many entities are cut, the log mentions the budget once.
  EXPECT_EQ(
      std::count_if(r.log.begin(), r.log.end(), [](const std::string& l) { return l.find("budget of") != l.npos; }), 1);
}

// The numbering follows the list of names expected in the test below. Kinds 6 and 7 share a name
// there, as do 3 and 8; a number outside 0 to 7 gives the jogged radius.
OdSmartPtr<OdDbDimension> MakeDimension(int kind) {
  switch (kind) {
    case 0: return OdDbRotatedDimension::createObject();
    case 1: return OdDbAlignedDimension::createObject();
    case 2: return OdDbDiametricDimension::createObject();
    case 3: return OdDbRadialDimension::createObject();
    case 4: return OdDbOrdinateDimension::createObject();
    case 5: return OdDbArcDimension::createObject();
    case 6: return OdDb2LineAngularDimension::createObject();
    case 7: return OdDb3PointAngularDimension::createObject();
    default: return OdDbRadialDimensionLarge::createObject(); // a jogged radius
  }
}

TEST_F(Blocks, ExplodedDimensionsBecomeGroupsNamedAfterTheirType) {
  AddLine({0, 0, 0}, {1, 0, 0});
  // All the dimensions with a block share this one, so any difference between their pieces comes
  // from the dimension and not from the content.
  const OdDbObjectId drawn = d.NewBlock("*D1");
  AddLine({0, 0, 0}, {10, 0, 0}, drawn);
  Reference<OdDbBlockReference>(Door(), {0, 5, 0}, 0.0, drawn); // an arrowhead block inside
  for (int kind = 0; kind < 9; ++kind) {
    OdSmartPtr<OdDbDimension> dimension = MakeDimension(kind);
    dimension->setDimBlockId(drawn);
    // Spaces the dimensions 100 apart, so a line's y value tells which dimension it came from.
    dimension->setDimBlockPosition(OdGePoint3d(0, 100 * kind, 0));
    dimension->setLayer(d.db->getLayerZeroId());
    d.Add(dimension.get());
  }
  OdSmartPtr<OdDbDimension> hidden = OdDbRotatedDimension::createObject();
  hidden->setDimBlockId(drawn);
  hidden->setVisibility(OdDb::kInvisible);
  d.Add(hidden.get());
  // Has no block, only definition points, so its pieces have to be generated from those.
  OdSmartPtr<OdDbDimension> blockless = OdDbRotatedDimension::createObject();
  blockless->setDefPoint(1, OdGePoint3d(0, 1000, 0));
  blockless->setDefPoint(2, OdGePoint3d(10, 1000, 0));
  blockless->setDefPoint(0, OdGePoint3d(10, 1005, 0));
  blockless->setLayer(d.db->getLayerZeroId());
  d.Add(blockless.get());
  d.Add(OdDbLeader::createObject().get()); // no vertices: nothing, silently

  for (bool buildLayers : {false, true}) {
    SCOPED_TRACE(buildLayers ? "layers" : "structure");
    Recorder builder(d.db);
    Result r = Build(builder, buildLayers);
    // With layers on, the nodes hang one level lower, beneath the first layer's group; otherwise
    // they are the roots themselves.
    const auto& nodes = buildLayers ? r.Roots()[0]->GetChildren(0) : r.Roots();
    std::vector<std::string> names;
    for (const auto& node : nodes) names.push_back(node->GetUserDescription().Bytes());
    // Twelve nodes: the plain line, nine kinds, the hidden dimension and the one without a block.
    // The leader adds none.
    EXPECT_EQ(names, (std::vector<std::string>{"LINE", "ROTATED DIMENSION", "ALIGNED DIMENSION", "DIAMETRIC DIMENSION",
                                               "RADIAL DIMENSION", "ORDINATE DIMENSION", "ARC DIMENSION",
                                               "ANGULAR DIMENSION", "ANGULAR DIMENSION", "RADIAL DIMENSION",
                                               "ROTATED DIMENSION", "ROTATED DIMENSION"}));
    // The pieces in explosion order, the arrowhead block's line among them, no transform added.
    const auto& pieces = nodes[1]->GetChildren(0);
    ASSERT_GE(pieces.size(), 2u);
    EXPECT_EQ(pieces.front()->GetUserDescription().Bytes(), "LINE");
    EXPECT_EQ(pieces.back()->GetUserDescription().Bytes(), "LINE");
    // Index 10 follows the nine kinds and is the hidden dimension, which is kept but not shown.
    EXPECT_FALSE(nodes[10]->IsVisible());
    EXPECT_TRUE(nodes.back()->IsVisible());
    // Each dimension with the block gives two lines, so kind k owns indices 1 + 2k and 2 + 2k.
    // Kind 1 has 3 and 4, at y = 100 and, for the arrowhead block, 105; kind 8 starts at 17, at y
    // = 800.
    ExpectLine(builder.lines[3], {0, 100, 0}, {10, 100, 0});
    ExpectLine(builder.lines[4], {0, 105, 0}, {10, 105, 0});
    // The jogged radius draws its block's pieces like every other dimension.
    ASSERT_GE(nodes[9]->GetChildren(0).size(), 2u);
    ExpectLine(builder.lines[17], {0, 800, 0}, {10, 800, 0});
    // A dimension without its block is drawn from its points: nothing is left out.
    EXPECT_TRUE(builder.GetUnsupportedEntities().GetEntries().empty());
  }
  Recorder builder(d.db);
  Result r = Build(builder, false, true);
  // One fewer than the twelve above, since only the hidden dimension is dropped.
  EXPECT_EQ(r.Roots().size(), 11u);
}

// The pieces of a dimension's block that lie on layer 0 take the dimension's layer, and BYBLOCK pieces its colour,
// as the pieces of any block do: a dimension on a magenta layer draws magenta (the sample drawing's does), whatever
// colours its style would give a dimension drawn anew.
TEST_F(Blocks, DimensionPiecesOnLayerZeroTakeTheDimensionsLayer) {
  AddLine({0, 0, 0}, {1, 0, 0});
  const OdDbObjectId drawn = d.NewBlock("*D1");
  AddLine({0, 0, 0}, {10, 0, 0}, drawn);                                                      // BYLAYER
  OdSmartPtr<OdDbLine>(AddLine({0, 1, 0}, {10, 1, 0}, drawn).openObject())->setColorIndex(0); // BYBLOCK
  const OdDbObjectId dims = d.fill.layerIdFor("DIMS");
  OdCmColor magenta;
  magenta.setColorIndex(6);
  // The colour is given to the layer alone. The dimension has none of its own, so a BYBLOCK piece
  // has to go through the dimension to reach the layer's magenta.
  OdSmartPtr<OdDbLayerTableRecord>(dims.openObject())->setColor(magenta);
  OdSmartPtr<OdDbDimension> dimension = OdDbRotatedDimension::createObject();
  dimension->setDimBlockId(drawn);
  dimension->setLayer(dims);
  d.Add(dimension.get());

  Recorder builder(d.db);
  Result r = Build(builder);
  ASSERT_EQ(r.Roots().size(), 2u);
  const auto& pieces = r.Roots()[1]->GetChildren(0);
  ASSERT_EQ(pieces.size(), 2u);
  for (const auto& piece : pieces) {
    Renderer::Pixel pixel = 0;
    // Read from the finished node, not from the builder, so the check covers the colour that is
    // really stored. The piece must have a solid stroke for the comparison to mean anything.
    ASSERT_TRUE(piece->As<PolyCurveNode>()->GetPenFillDescriptor()->GetSolidPixel(pixel));
    EXPECT_EQ(pixel, Renderer::MakePixel(255, 0, 255, 255));
  }
}

// A dimension inside a block draws from its own block through every reference to the block that holds it:
// rotated, scaled in one direction only, nested two deep, as a grid copy, with and without layer groups.
TEST_F(Blocks, DimensionsNestedInBlocksExplodeThroughEveryReference) {
  AddLine({0, 0, 0}, {1, 0, 0});
  const OdDbObjectId drawn = d.NewBlock("*D1");
  AddLine({0, 0, 0}, {10, 0, 0}, drawn);
  const OdDbObjectId part = d.NewBlock("PART");
  // Kind 0 sits at y = 0 and kind 8 at y = 40 inside PART, so the two lines of one placement can
  // be told apart.
  for (int kind : {0, 8}) {
    OdSmartPtr<OdDbDimension> dimension = MakeDimension(kind);
    dimension->setDimBlockId(drawn);
    dimension->setDimBlockPosition(OdGePoint3d(0, 5 * kind, 0));
    dimension->setLayer(d.db->getLayerZeroId());
    d.Add(dimension.get(), part);
  }
  const OdDbObjectId assembly = d.NewBlock("ASSEMBLY");
  Reference<OdDbBlockReference>(part, {100, 0, 0}, 0.0, assembly);
  Reference<OdDbBlockReference>(part, {0, 0, 0}, M_PI / 2);
  // Twice as wide but not higher: under such a scale the dimension cannot simply be turned and
  // moved.
  Reference<OdDbBlockReference>(part, {0, 200, 0})->setScaleFactors(OdGeScale3d(2, 1, 1));
  Reference<OdDbBlockReference>(assembly, {0, 400, 0});
  auto grid = Reference<OdDbMInsertBlock>(part, {0, 600, 0});
  // Only the columns are set, which gives two copies side by side, 50 apart.
  grid->setColumns(2);
  grid->setColumnSpacing(50);

  for (bool buildLayers : {false, true}) {
    SCOPED_TRACE(buildLayers ? "layers" : "structure");
    Recorder builder(d.db);
    Build(builder, buildLayers);
    EXPECT_TRUE(builder.GetUnsupportedEntities().GetEntries().empty());
    // PART is drawn five times: turned, stretched, through ASSEMBLY and in two grid cells. With
    // two dimensions each, that makes ten lines after the plain one, and placement n (from 0)
    // starts at index 1 + 2n.
    ASSERT_EQ(builder.lines.size(), 1u + 2 * 5);
    ExpectLine(builder.lines[1], {0, 0, 0}, {0, 10, 0});        // rotated
    // The quarter turn takes (0, 40) to (-40, 0), and the line then runs up the y axis.
    ExpectLine(builder.lines[2], {-40, 0, 0}, {-40, 10, 0});    // the jogged radius, 40 further up the block's y
    ExpectLine(builder.lines[3], {0, 200, 0}, {20, 200, 0});    // stretched along x
    // The offsets of both references add up: 100 along x from ASSEMBLY's inner reference and 400
    // along y from the outer one.
    ExpectLine(builder.lines[5], {100, 400, 0}, {110, 400, 0}); // two references deep
    ExpectLine(builder.lines[9], {50, 600, 0}, {60, 600, 0});   // the grid's second column
  }
}

TEST_F(Blocks, ADimensionDrawnByItselfEndsAtTheNestingLimit) {
  AddLine({0, 0, 0}, {1, 0, 0});
  const OdDbObjectId drawn = d.NewBlock("*D1");
  AddLine({0, 0, 0}, {10, 0, 0}, drawn);
  OdSmartPtr<OdDbDimension> inner = OdDbAlignedDimension::createObject();
  inner->setDimBlockId(drawn);
  // The dimension is put into the very block it is drawn from, so exploding it brings up another
  // one without end.
  d.Add(inner.get(), drawn);
  OdSmartPtr<OdDbDimension> outer = OdDbAlignedDimension::createObject();
  outer->setDimBlockId(drawn);
  d.Add(outer.get());

  Recorder builder(d.db);
  Result r = Build(builder);
  // Each permitted explosion draws the block's line once, and the plain line adds one more.
  EXPECT_EQ(builder.lines.size(), DOMBuilder::kMaxExplodeDepth + 1);
  EXPECT_TRUE(Logged(r, "explosions is left out"));
  std::size_t depth = 0;
  // Follows the chain of groups down from the outer dimension, one group per explosion, and counts
  // them until a group holds no further group.
  for (Node* node = r.Roots()[1].Get(); node; ++depth) {
    const auto& children = node->GetChildren(0);
    auto group = std::find_if(children.begin(), children.end(),
                              [](const auto& c) { return std::string(c->GetKindName()) == "GroupNode"; });
    node = group == children.end() ? nullptr : group->Get();
  }
  // Equal to the limit and not one above it: the dimension that is left out does not leave an
  // empty group behind.
  EXPECT_EQ(depth, DOMBuilder::kMaxExplodeDepth);
}

} // namespace
} // namespace DwgImport
