#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "Aspecta/NodeTreeDump.h"
#include "KitDrawing.h"
#include "pipeline/DOMBuilder.h"
#include "pipeline/DatabaseWrapper.h"
#include "pipeline/OdaAppServices.h"

namespace DwgImport {
namespace {

// Lines become stroked nodes through the placement operations, as the curve visits will make them; the other
// visits are the translator's own.
class LineBuilder : public DOMBuilder {
public:
  using DOMBuilder::DOMBuilder;
  using DOMBuilder::OnVisit;
  using DOMBuilder::SetBudget;
  bool withStyles = true;
  void OnVisit(OdSmartPtr<OdDbLine> const& line) override {
    if (ShouldRemoveInvisible(line)) return;
    const OdGePoint3d p = GetCurrentMatrix() * line->startPoint(), q = GetCurrentMatrix() * line->endPoint();
    auto curve = Kernel::MakeCounted<Geometry::CurveDbl>();
    curve->AddLine({p.x, p.y}, {q.x, q.y});
    auto node = Kernel::MakeCounted<PolyCurveNode>();
    node->SetPolyCurve(Kernel::MakeCounted<Geometry::PolyCurveDbl>(curve));
    if (withStyles) {
      node->SetLineStyleDescriptor(CreateLineStyleDescriptor(line, false, false));
      node->SetPenFillDescriptor(GetStrokeDescriptor(line));
    }
    if (!ClipToViewport(node)) return;
    SetNodeDescription("LINE", line, node);
    SetNodeVisibility(line, node);
    AddNode(line, node);
  }
};

constexpr double kA4W = 297.0, kA4H = 210.0;

class Translator : public ::testing::Test {
protected:
  OdaAppServices services; // starts the kit and attaches the loaders
  Testing::KitDrawing d;

  Translator() {
    for (const char* name : {"Model", "Layout1"}) {
      OdSmartPtr<OdDbLayout> layout = LayoutId(name).openObject();
      layout->setPlotPaperSize(kA4W, kA4H);
      layout->setPlotPaperMargins(0, 0, 0, 0);
      layout->setPlotPaperUnits(OdDbPlotSettings::kMillimeters);
      layout->setUseStandardScale(false);
      layout->setCustomPrintScale(1.0, 1.0);
    }
  }

  OdDbObjectId LayoutId(const char* name) const { return DatabaseWrapper(d.db).FindLayoutId(OdString(name)); }
  OdDbObjectId PaperId() const {
    return OdSmartPtr<OdDbLayout>(LayoutId("Layout1").openObject())->getBlockTableRecordId();
  }

  OdDbObjectId Line(OdGePoint3d p, OdGePoint3d q, const char* layer = "0", OdDbObjectId into = OdDbObjectId()) {
    OdSmartPtr<OdDbLine> line = OdDbLine::createObject();
    line->setStartPoint(p);
    line->setEndPoint(q);
    line->setLayer(d.fill.layerIdFor(OdString(layer)));
    line->setLinetype(d.db->getLinetypeByLayerId());
    return d.Add(line.get(), into);
  }

  // A linetype of the drawing: dash lengths, gaps negative, dots 0.
  OdDbObjectId Linetype(const char* name, std::initializer_list<double> lengths) {
    OdSmartPtr<OdDbLinetypeTableRecord> linetype = OdDbLinetypeTableRecord::createObject();
    linetype->setName(OdString(name));
    for (double length : lengths) {
      OdDbLinetypeTableRecord::Dash dash;
      dash.length = length;
      linetype->appendDash(dash);
    }
    const OdDbObjectId table = d.db->getLinetypeTableId();
    const OdDbObjectId id = d.fill.add(linetype.get(), OdDbHandle(), table);
    OdSmartPtr<OdDbLinetypeTable>(table.openObject())->add(id);
    return id;
  }

  OdDbObjectId Viewport(OdGePoint3d centre, double w, double h, double viewHeight, OdGePoint2d viewCentre, int number) {
    OdSmartPtr<OdDbViewport> vp = OdDbViewport::createObject();
    vp->setCenterPoint(centre);
    vp->setWidth(w);
    vp->setHeight(h);
    vp->setViewHeight(viewHeight);
    vp->setViewCenter(viewCentre);
    vp->setViewDirection(OdGeVector3d(0, 0, 1));
    vp->setNumber(static_cast<OdInt16>(number));
    OdDbObjectId id = d.Add(vp.get(), PaperId());
    OdSmartPtr<OdDbLayout> layout = LayoutId("Layout1").openObject();
    OdDbObjectIdArray ids;
    layout->getViewportArray(ids);
    ids.append(id);
    layout->setViewportArray(ids);
    return id;
  }

  Kernel::Counted<ImportOptions> Options(double dpi = 72.0) {
    auto o = Kernel::MakeCounted<ImportOptions>();
    o->SetDpi(dpi);
    return o;
  }

  struct Result {
    bool ok = false;
    Kernel::Counted<ShapeNode> parent = Kernel::MakeCounted<ShapeNode>(Geometry::ShapeType(21));
    Kernel::SizeT<double> size{-1, -1};
    Kernel::UnitValue::UnitType unit = Kernel::UnitValue::UnitType(-1);
  };

  Result Build(LineBuilder& builder, const char* layout, Kernel::Counted<const ImportOptions> options) {
    Result r;
    r.ok = builder.BuildLayout(LayoutId(layout), options, r.parent, r.size, r.unit);
    return r;
  }
  Result Build(const char* layout, Kernel::Counted<const ImportOptions> options) {
    LineBuilder builder(d.db);
    return Build(builder, layout, options);
  }

  static const std::vector<Kernel::Counted<Node>>& Children(const Kernel::Counted<ShapeNode>& n) {
    return n->GetChildren(0);
  }
};

TEST_F(Translator, RefusesUnusableDpiAndLeavesEverythingUntouched) {
  Line({0, 0, 0}, {10, 10, 0});
  for (double dpi : {0.0, 1e-6, -5.0, std::nan(""), std::numeric_limits<double>::infinity(), 1e9}) {
    Result r = Build("Model", Options(dpi));
    EXPECT_FALSE(r.ok) << dpi;
    EXPECT_EQ(r.parent->GetChildCount(), 0u) << dpi;
    EXPECT_TRUE(r.parent->GetUserDescription().IsEmpty());
    EXPECT_EQ(r.size.width, -1);
  }
  Result r = Build("Model", Options(-1.0));
  ASSERT_TRUE(r.ok);
  EXPECT_NEAR(r.size.width, kA4W * 300 / 25.4, 1e-6);
  EXPECT_NEAR(r.size.height, kA4H * 300 / 25.4, 1e-6);
  EXPECT_EQ(r.unit, Kernel::UnitValue::UnitTypeMillimetres);
}

TEST_F(Translator, RefusesLayoutsOfNoDrawingAndNullArguments) {
  LineBuilder builder(d.db);
  Result r;
  EXPECT_FALSE(builder.BuildLayout(OdDbObjectId(), Options(), r.parent, r.size, r.unit));
  EXPECT_FALSE(builder.BuildLayout(LayoutId("Model"), nullptr, r.parent, r.size, r.unit));
  EXPECT_FALSE(builder.BuildLayout(LayoutId("Model"), Options(), nullptr, r.size, r.unit));
  // An object of the drawing that is not a layout.
  EXPECT_FALSE(builder.BuildLayout(d.db->getLayerZeroId(), Options(), r.parent, r.size, r.unit));
}

TEST_F(Translator, GroupsByLayerInFirstUseOrderWithLayerVisibility) {
  Line({0, 0, 0}, {10, 0, 0}, "A");
  Line({0, 5, 0}, {10, 5, 0}, "B");
  Line({0, 9, 0}, {10, 9, 0}, "A");
  OdSmartPtr<OdDbLayerTableRecord>(d.fill.layerIdFor("B").openObject())->setIsOff(true);
  Result r = Build("Model", Options());
  ASSERT_TRUE(r.ok);
  const auto& groups = Children(r.parent);
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_STREQ(groups[0]->GetKindName(), "SelectionGroupNode");
  EXPECT_EQ(groups[0]->GetUserDescription().Bytes(), "A");
  EXPECT_EQ(groups[0]->GetChildCount(), 2u);
  EXPECT_TRUE(groups[0]->IsVisible());
  EXPECT_EQ(groups[1]->GetUserDescription().Bytes(), "B");
  EXPECT_EQ(groups[1]->GetChildCount(), 1u);
  EXPECT_FALSE(groups[1]->IsVisible());
  EXPECT_EQ(r.parent->GetUserDescription().Bytes(), "Model");
}

TEST_F(Translator, RemovesHiddenItemsAndShowsHandles) {
  OdDbObjectId kept = Line({0, 0, 0}, {10, 0, 0}, "A");
  Line({0, 5, 0}, {10, 5, 0}, "Off");
  OdSmartPtr<OdDbLayerTableRecord>(d.fill.layerIdFor("Off").openObject())->setIsOff(true);
  OdDbObjectId invisible = Line({0, 9, 0}, {10, 9, 0}, "A");
  OdSmartPtr<OdDbEntity>(invisible.openObject())->setVisibility(OdDb::kInvisible);

  auto options = Options();
  options->RemoveHiddenItems = true;
  options->BuildLayers = false;
  options->ShowHandles = true;
  Result r = Build("Model", options);
  ASSERT_TRUE(r.ok);
  ASSERT_EQ(Children(r.parent).size(), 1u);
  const auto handle = static_cast<std::uint64_t>(OdSmartPtr<OdDbEntity>(kept.openObject())->getDbHandle());
  EXPECT_EQ(Children(r.parent)[0]->GetUserDescription().Bytes(), "LINE - 0x" + DOMBuilder::HandleText(handle).Bytes());
  EXPECT_EQ(DOMBuilder::HandleText(10815).Bytes(), "2A3F");
  EXPECT_EQ(DOMBuilder::HandleText(496).Bytes(), "1F0");
}

TEST_F(Translator, EntityOnALayerThatDoesNotOpenGoesToLayerZero) {
  OdDbObjectId id = Line({0, 0, 0}, {10, 0, 0}, "A");
  OdSmartPtr<OdDbEntity>(id.openObject())->setLayer(OdDbObjectId());
  LineBuilder builder(d.db);
  builder.withStyles = false; // placement alone: the styles read the layer on their own
  Result r = Build(builder, "Model", Options());
  ASSERT_TRUE(r.ok);
  ASSERT_EQ(Children(r.parent).size(), 1u);
  EXPECT_EQ(Children(r.parent)[0]->GetUserDescription().Bytes(), "0");
}

// A wipeout: a 10 x 10 square from (0, 0), stored as drawings store it (a one-pixel picture whose clip
// polygon runs over -0.5 .. 0.5).
OdDbObjectId Wipeout(Testing::KitDrawing& d, const char* layer, OdDbObjectId into = OdDbObjectId()) {
  OdSmartPtr<OdDbWipeout> wipeout = OdDbWipeout::createObject();
  wipeout->setOrientation(OdGePoint3d(0, 0, 0), OdGeVector3d(10, 0, 0), OdGeVector3d(0, 10, 0));
  wipeout->setImageSize(OdGeVector2d(1, 1));
  OdGePoint2dArray clip;
  for (const auto& [x, y] : {std::pair{-0.5, -0.5}, {0.5, -0.5}, {0.5, 0.5}, {-0.5, 0.5}})
    clip.append(OdGePoint2d(x, y));
  wipeout->setClipBoundary(OdDbRasterImage::kPoly, clip);
  wipeout->setDisplayOptions(OdDbRasterImage::kShow | OdDbRasterImage::kClip);
  wipeout->setClipped(true);
  wipeout->setLayer(d.fill.layerIdFor(OdString(layer)));
  return d.Add(wipeout.get(), into);
}

const PolyCurveNode* FindCurve(const Node& root, const char* description) {
  if (root.GetUserDescription().Bytes() == description) return dynamic_cast<const PolyCurveNode*>(&root);
  for (const auto& child : root.GetChildren(0))
    if (const PolyCurveNode* found = FindCurve(*child, description)) return found;
  return nullptr;
}

// Every node in drawing order, as the page paints them.
void PaintOrder(const Node& root, std::vector<const Node*>& order) {
  order.push_back(&root);
  for (const auto& child : root.GetChildren(0)) PaintOrder(*child, order);
}

// A wipeout masks what was drawn before it: its square filled with the page's background, unstroked, painted
// after the line it covers and before the one drawn over it.
TEST_F(Translator, WipeoutIsItsPolygonFilledWithTheBackgroundAboveWhatCameBefore) {
  Line({-5, 5, 0}, {15, 5, 0});
  Wipeout(d, "0");
  Line({5, -5, 0}, {5, 15, 0});
  for (const bool background : {false, true}) {
    SCOPED_TRACE(background ? "background option" : "white page");
    auto options = Options();
    options->BuildLayers = false;
    if (background) options->BackgroundColour = Renderer::ColourRGB::Create(Renderer::MakePixel(10, 20, 30, 255));
    Result r = Build("Model", options);
    ASSERT_TRUE(r.ok);
    const auto& nodes = Children(r.parent);
    ASSERT_EQ(nodes.size(), 3u);
    EXPECT_EQ(nodes[0]->GetUserDescription().Bytes(), "LINE");
    EXPECT_EQ(nodes[1]->GetUserDescription().Bytes(), "WIPEOUT");
    EXPECT_EQ(nodes[2]->GetUserDescription().Bytes(), "LINE");
    const auto* wipeout = dynamic_cast<const PolyCurveNode*>(nodes[1].Get());
    ASSERT_NE(wipeout, nullptr);
    Renderer::Pixel pixel = 0;
    ASSERT_TRUE(wipeout->GetBrushFillDescriptor()->GetSolidPixel(pixel));
    EXPECT_EQ(pixel, background ? Renderer::MakePixel(10, 20, 30, 255) : Renderer::MakePixel(255, 255, 255, 255));
    EXPECT_TRUE(wipeout->GetPenFillDescriptor()->IsNone());
    EXPECT_TRUE(wipeout->GetLineStyleDescriptor()->IsNone());
    ASSERT_EQ(wipeout->GetCurveCount(), 1u);
    EXPECT_TRUE(wipeout->GetPolyCurve()->GetCurve(0)->IsClosed());
    // The square covers the middle half of the first line, which runs from x = -5 to 15.
    const auto line = nodes[0]->GetBoundingBox(), square = wipeout->GetBoundingBox();
    EXPECT_NEAR(square.left, line.left + line.Width() / 4, 1e-6);
    EXPECT_NEAR(square.right, line.left + line.Width() * 3 / 4, 1e-6);
    EXPECT_NEAR(square.Height(), square.Width(), 1e-6);
    EXPECT_NEAR((square.top + square.bottom) / 2, line.top, 1e-6);
  }
}

// With layer groups, a door block's wipeout still masks the wall drawn before it on another layer, though its
// layer's group was made first, and masks nothing drawn after it, whatever the layer: a layer drawn on both sides
// of it has a group on each side.
TEST_F(Translator, WipeoutInABlockMasksOnlyWhatCameBeforeWithLayerGroups) {
  Line({20, 20, 0}, {30, 20, 0}, "0");
  Line({-5, 5, 0}, {15, 5, 0}, "Walls");
  const OdDbObjectId door = d.NewBlock(OdString("door"));
  Wipeout(d, "0", door);
  Line({0, 0, 0}, {0, 10, 0}, "0", door);
  OdSmartPtr<OdDbBlockReference> reference = OdDbBlockReference::createObject();
  reference->setBlockTableRecord(door);
  reference->setLayer(d.db->getLayerZeroId());
  d.Add(reference.get());
  Line({-5, 8, 0}, {15, 8, 0}, "Walls");
  Line({2, -5, 0}, {2, 15, 0}, "0");
  Result r = Build("Model", Options());
  ASSERT_TRUE(r.ok);
  std::vector<const Node*> order;
  PaintOrder(*r.parent, order);
  const PolyCurveNode* wipeout = FindCurve(*r.parent, "WIPEOUT");
  ASSERT_NE(wipeout, nullptr);
  EXPECT_TRUE(wipeout->IsVisible());
  const auto wipeoutAt = std::find(order.begin(), order.end(), wipeout);
  // The two lines drawn before the reference paint under the wipeout; the door's own line and the two drawn
  // after the reference paint over it.
  const auto isLine = [](const Node* n) { return n->GetUserDescription().Bytes() == "LINE"; };
  EXPECT_EQ(std::count_if(order.begin(), wipeoutAt, isLine), 2);
  EXPECT_EQ(std::count_if(wipeoutAt, order.end(), isLine), 3);
  std::vector<std::string> groups;
  for (const auto& group : Children(r.parent)) groups.push_back(group->GetUserDescription().Bytes());
  EXPECT_EQ(groups, (std::vector<std::string>{"0", "Walls", "0", "Walls"}));
}

// An entity that gives nothing to draw (a spline without control points) is counted for the warning, once
// however many times it is drawn.
TEST_F(Translator, AnEntityThatGivesNothingToDrawIsCounted) {
  OdSmartPtr<OdDbSpline> spline = OdDbSpline::createObject();
  spline->setLayer(d.db->getLayerZeroId());
  d.Add(spline.get());
  Line({0, 0, 0}, {10, 0, 0});
  LineBuilder builder(d.db);
  ASSERT_TRUE(Build(builder, "Model", Options()).ok);
  ASSERT_TRUE(Build(builder, "Model", Options()).ok);
  EXPECT_EQ(builder.GetLeftOut().drewNothing, (std::map<std::string, std::uint64_t>{{"SPLINE", 1}}));
}

// A page that comes out blank keeps what says why: the layout's own entities, and the layers that hide its content.
TEST_F(Translator, BlankPagesKeepWhatSaysWhy) {
  {
    LineBuilder empty(d.db);
    ASSERT_TRUE(Build(empty, "Model", Options()).ok);
    ASSERT_EQ(empty.GetBlankPages().size(), 1u);
    EXPECT_TRUE(empty.GetBlankPages()[0].model);
    EXPECT_EQ(empty.GetBlankPages()[0].entities, 0u);
  }
  Line({0, 0, 0}, {10, 0, 0}, "Off");
  Line({0, 5, 0}, {10, 5, 0}, "NoPlot");
  OdSmartPtr<OdDbLayerTableRecord>(d.fill.layerIdFor("Off").openObject())->setIsOff(true);
  OdSmartPtr<OdDbLayerTableRecord>(d.fill.layerIdFor("NoPlot").openObject())->setIsPlottable(false);
  {
    LineBuilder hidden(d.db);
    ASSERT_TRUE(Build(hidden, "Model", Options()).ok);
    ASSERT_EQ(hidden.GetBlankPages().size(), 1u);
    EXPECT_EQ(hidden.GetBlankPages()[0].entities, 2u);
    EXPECT_EQ(hidden.GetBlankPages()[0].hiddenLayers, (std::vector<std::string>{"Off", "NoPlot"}));
  }
  Line({0, 9, 0}, {10, 9, 0});
  Line({0, 7, 0}, {10, 7, 0}, "Defpoints");
  for (const bool layers : {true, false}) {
    auto options = Options();
    options->BuildLayers = layers;
    LineBuilder shown(d.db);
    ASSERT_TRUE(Build(shown, "Model", options).ok);
    EXPECT_TRUE(shown.GetBlankPages().empty());
    // A page that shows something still names the layers whose content it left out for not plotting, Defpoints
    // aside; one that is only off is the user's choice.
    ASSERT_EQ(shown.GetUnplottedLayers().size(), 1u);
    EXPECT_TRUE(shown.GetUnplottedLayers()[0].model);
    EXPECT_EQ(shown.GetUnplottedLayers()[0].layers, std::vector<std::string>{"NoPlot"});
  }
}

// Dimension definition points, whatever else lies on a layer that does not plot and invisible entities stay in
// the document as hidden nodes, and a far one does not shrink the drawing into a corner of the page.
TEST_F(Translator, UnplottedAndInvisibleEntitiesAreHiddenAndLeftOutOfTheFit) {
  Line({0, 0, 0}, {100, 50, 0});
  OdSmartPtr<OdDbPoint> far = OdDbPoint::createObject();
  far->setPosition(OdGePoint3d(5000, 5000, 0));
  far->setLayer(d.fill.layerIdFor(OdString("DEFPOINTS")));
  d.Add(far.get());
  OdSmartPtr<OdDbPoint> invisible = OdDbPoint::createObject();
  invisible->setPosition(OdGePoint3d(-8000, 9000, 0));
  invisible->setVisibility(OdDb::kInvisible);
  invisible->setLayer(d.db->getLayerZeroId());
  d.Add(invisible.get());
  Line({-3000, 0, 0}, {-2000, 0, 0}, "NoPlot");
  OdSmartPtr<OdDbLayerTableRecord>(d.fill.layerIdFor("NoPlot").openObject())->setIsPlottable(false);
  const double k = 72 / 25.4;
  for (const bool layers : {true, false}) {
    SCOPED_TRACE(layers ? "layer groups" : "no layer groups");
    auto options = Options();
    options->BuildLayers = layers;
    Result r = Build("Model", options);
    ASSERT_TRUE(r.ok);
    std::vector<const Node*> order;
    PaintOrder(*r.parent, order);
    Kernel::RectT<double> plotted = Kernel::EmptyRectDbl();
    int hidden = 0;
    for (const Node* n : order) {
      // A layer group carries the fit; without groups the node itself does.
      if (n->GetUserDescription().Bytes() == "LINE" && n->IsVisible() && n->GetParent()->IsVisible())
        Kernel::ExtendBounds(
            plotted, layers ? TransformRect(n->GetBoundingBox(), n->GetParent()->GetTransform()) : n->GetBoundingBox());
      if (n->GetUserDescription().Bytes() == "POINT" || n->GetUserDescription().Bytes() == "NoPlot" ||
          n->GetUserDescription().Bytes() == "DEFPOINTS")
        hidden += n->IsVisible() ? 100 : 1;
    }
    // The two points, and with layer groups the point's group and the unplotted layer's.
    EXPECT_EQ(hidden, layers ? 4 : 2);
    EXPECT_NEAR(plotted.Width(), kA4W * k, 1e-6); // the plotted line alone fills the page
    options->RemoveHiddenItems = true;
    Result removed = Build("Model", options);
    std::vector<const Node*> kept;
    PaintOrder(*removed.parent, kept);
    for (const Node* n : kept) EXPECT_NE(n->GetUserDescription().Bytes(), "POINT");
  }
}

// What a frozen layer hides takes no room in the fit, as zoom to extents leaves it out: entities of the layer, and
// a reference on it with all it holds. A layer that is only off keeps its room.
TEST_F(Translator, FrozenLayersStayOutOfTheFitAndOffLayersIn) {
  Line({0, 0, 0}, {100, 50, 0});
  Line({5000, 5000, 0}, {5100, 5000, 0}, "Far");
  const OdDbObjectId block = d.NewBlock(OdString("FAR"));
  Line({-9000, -9000, 0}, {-8900, -9000, 0}, "0", block);
  OdSmartPtr<OdDbEntity>(d.Insert(block).openObject())->setLayer(d.fill.layerIdFor(OdString("Frozen")));
  OdSmartPtr<OdDbLayerTableRecord>(d.fill.layerIdFor("Frozen").openObject())->setIsFrozen(true);
  OdSmartPtr<OdDbLayerTableRecord> far = d.fill.layerIdFor("Far").openObject();
  const double k = 72 / 25.4;
  struct Case {
    bool frozen, off;
    bool fills; // the visible line alone fills the page's width
  } cases[] = {{true, false, true}, {false, true, false}, {true, true, true}};
  for (const Case& c : cases) {
    far->setIsFrozen(c.frozen);
    far->setIsOff(c.off);
    for (const bool layers : {true, false}) {
      SCOPED_TRACE(std::string(c.frozen ? "frozen" : "") + (c.off ? " off" : "") + (layers ? ", layer groups" : ""));
      auto options = Options();
      options->BuildLayers = layers;
      const Result built = Build("Model", options);
      ASSERT_TRUE(built.ok);
      // The first line drawn is the one on layer 0; a layer group carries the fit, without groups the node does.
      const Node* first = built.parent.Get();
      while (first && first->GetUserDescription().Bytes() != "LINE")
        first = first->GetChildren(0).empty() ? nullptr : first->GetChildren(0)[0].Get();
      ASSERT_NE(first, nullptr);
      const Node& line = *first;
      const Kernel::RectT<double> shown =
          layers ? TransformRect(line.GetBoundingBox(), line.GetParent()->GetTransform()) : line.GetBoundingBox();
      if (c.fills)
        EXPECT_NEAR(shown.Width(), kA4W * k, 1e-6);
      else
        EXPECT_LT(shown.Width(), kA4W * k / 10);
    }
  }
}

TEST_F(Translator, ModelIsFittedOrCentredInThePage) {
  Line({0, 0, 0}, {100, 50, 0});
  const double k = 72 / 25.4;
  const Kernel::RectT<double> page(0, 0, kA4W * k, kA4H * k);
  {
    Result r = Build("Model", Options());
    ASSERT_TRUE(r.ok);
    const auto box = Children(r.parent)[0]->GetBoundingBox();
    EXPECT_NEAR(box.Width(), page.Width(), 1e-6); // the wider side fills the page
    EXPECT_NEAR(box.Height(), page.Width() / 2, 1e-6);
    EXPECT_NEAR((box.top + box.bottom) / 2, page.Height() / 2, 1e-6);
  }
  {
    auto options = Options();
    options->AutofitModel = false;
    Result r = Build("Model", options);
    ASSERT_TRUE(r.ok);
    const auto box = Children(r.parent)[0]->GetBoundingBox();
    EXPECT_NEAR(box.Width(), 100 * k, 1e-6); // drawing millimetres kept
    EXPECT_NEAR((box.left + box.right) / 2, page.Width() / 2, 1e-6);
  }
}

// A fit window shows that part of the drawing edge to edge, wherever the content lies: the line from (0,0) to
// (100,50) over the window (-100,0)-(100,100) lies on the right half of a square page, its top edge at the middle.
TEST_F(Translator, FitWindowIsThePageWhateverTheContent) {
  Line({0, 0, 0}, {100, 50, 0});
  const double k = 72 / 25.4, side = DwgImport::ImportOptions::kFitWindowLongSideMm * k;
  auto options = Options();
  options->FitWindow = std::array<double, 4>{-100, 0, 100, 200};
  Result r = Build("Model", options);
  ASSERT_TRUE(r.ok);
  EXPECT_NEAR(r.size.width, side, 1e-6);
  EXPECT_NEAR(r.size.height, side, 1e-6);
  const auto box = Children(r.parent)[0]->GetBoundingBox();
  EXPECT_NEAR(box.left, side / 2, 1e-6);
  EXPECT_NEAR(box.right, side, 1e-6);
  EXPECT_NEAR(box.top, side * 3 / 4, 1e-6);
  EXPECT_NEAR(box.bottom, side, 1e-6);
  // A window of no size is no window: the content is fitted as before.
  options->FitWindow = std::array<double, 4>{5, 5, 5, 10};
  Result fitted = Build("Model", options);
  ASSERT_TRUE(fitted.ok);
  EXPECT_NEAR(fitted.size.width, kA4W * k, 1e-6);
  EXPECT_NEAR(Children(fitted.parent)[0]->GetBoundingBox().Width(), kA4W * k, 1e-6);
}

TEST_F(Translator, EmptyLayoutSucceedsWithItsPage) {
  Result r = Build("Layout1", Options());
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.parent->GetChildCount(), 0u);
  EXPECT_NEAR(r.size.width, kA4W * 72 / 25.4, 1e-6);
  EXPECT_EQ(r.parent->GetUserDescription().Bytes(), "Layout1");
}

TEST_F(Translator, HugePaperIsScaledToTwoMetres) {
  OdSmartPtr<OdDbLayout>(LayoutId("Layout1").openObject())->setPlotPaperSize(2500, 1000);
  Result r = Build("Layout1", Options());
  ASSERT_TRUE(r.ok);
  EXPECT_NEAR(r.size.width, 2000 * 72 / 25.4, 1e-6);
  EXPECT_NEAR(r.size.height, 800 * 72 / 25.4, 1e-6);
}

TEST_F(Translator, ViewportsShowModelSpaceClippedToTheirOutline) {
  // Model: one line inside the view, one outside, one across its edge.
  Line({10, 10, 0}, {20, 20, 0});
  Line({500, 500, 0}, {510, 510, 0});
  Line({50, 40, 0}, {150, 40, 0});
  Viewport({kA4W / 2, kA4H / 2, 0}, kA4W, kA4H, kA4H, {kA4W / 2, kA4H / 2}, 1); // the sheet itself
  // 100 x 80 mm on the paper showing model (0,0)-(100,80) at scale 1.
  Viewport({60, 50, 0}, 100, 80, 80, {50, 40}, 2);
  auto options = Options();
  options->BuildLayers = false;
  Result r = Build("Layout1", options);
  ASSERT_TRUE(r.ok);
  ASSERT_EQ(Children(r.parent).size(), 1u);
  const auto& group = Children(r.parent)[0];
  EXPECT_EQ(group->GetUserDescription().Bytes(), "VIEWPORT 2");
  ASSERT_EQ(group->GetChildCount(StructureInterface::ChildListClipMasks), 1u);
  ASSERT_EQ(group->GetChildCount(), 2u);
  EXPECT_EQ(group->GetChildren()[0]->GetChildCount(StructureInterface::ChildListClipMasks), 0u);
  EXPECT_EQ(group->GetChildren()[1]->GetChildCount(StructureInterface::ChildListClipMasks), 1u);
  // Paper y runs up, the page's down: model (10,10) sits 10 mm right of the viewport's left edge (10 mm) and
  // 10 mm above its bottom edge (10 mm).
  const double k = 72 / 25.4;
  const auto box = group->GetChildren()[0]->GetBoundingBox();
  EXPECT_NEAR(box.left, 20 * k, 1e-6);
  EXPECT_NEAR(box.bottom, (kA4H - 20) * k, 1e-6);
}

// A viewport walks only what may reach its window: the rest of model space is tested against the window and passed
// over, paying the test but not the visit. The budget here covers testing everything and visiting the three
// entities inside, not visiting the thousands outside; a block whose extents lie outside goes the same way, one
// that reaches in (however far its other lines lie) is walked, and one whose extents cannot be told is walked.
TEST_F(Translator, AViewportVisitsAndPaysOnlyWhatMayReachItsWindow) {
  Line({10, 10, 0}, {20, 20, 0});
  Line({50, 40, 0}, {150, 40, 0}); // across the window's edge
  for (int i = 0; i < 5000; ++i) Line({300.0 + i, 500, 0}, {301.0 + i, 510, 0});
  const OdDbObjectId far = d.NewBlock("FAR");
  for (int i = 0; i < 100; ++i) Line({1000.0 + i, 1000, 0}, {1001.0 + i, 1000, 0}, "0", far);
  const auto insert = [&](OdDbObjectId block) {
    OdSmartPtr<OdDbBlockReference> reference = d.Insert(block).openObject();
    reference->setLayer(d.db->getLayerZeroId());
  };
  for (int i = 0; i < 50; ++i) insert(far);
  const OdDbObjectId across = d.NewBlock("ACROSS");
  Line({30, 30, 0}, {1200, 1200, 0}, "0", across);
  insert(across);
  const OdDbObjectId unknown = d.NewBlock("UNKNOWN");
  Line({1000, 1000, 0}, {1001, 1000, 0}, "0", unknown);
  OdSmartPtr<OdDbRay> ray = OdDbRay::createObject(); // no extents to go by
  ray->setLayer(d.db->getLayerZeroId());
  d.Add(ray.get(), unknown);
  insert(unknown);
  Viewport({kA4W / 2, kA4H / 2, 0}, kA4W, kA4H, kA4H, {kA4W / 2, kA4H / 2}, 1); // the sheet itself
  Viewport({60, 50, 0}, 100, 80, 80, {50, 40}, 2);
  auto options = Options();
  options->BuildLayers = false;

  const std::uint64_t entitiesOutside = 5000 + 50;
  const std::uint64_t tests = 5000 + 2 + 50 + 2 + 100 + 1 + 2;
  const std::uint64_t visits = 2 + 2 + 1 + 1 + 2; // the viewports; the two lines, two blocks and their entities
  const std::uint64_t nanoseconds =
      tests * ImportBudget::kWeights.windowTest.nanoseconds + visits * ImportBudget::kWeights.entity.nanoseconds;
  LineBuilder builder(d.db);
  // and the drawing of what shows
  builder.SetBudget(ImportBudget::WithLimit(nanoseconds + 1000 * ImportBudget::kWeights.segment.nanoseconds));
  Result r = Build(builder, "Layout1", options);
  ASSERT_TRUE(r.ok);
  EXPECT_FALSE(builder.GetBudget().WasExceeded()) << builder.GetBudget().Describe();
  EXPECT_EQ(builder.GetCulled(), entitiesOutside);
  ASSERT_EQ(Children(r.parent).size(), 1u);
  const auto& group = Children(r.parent)[0];
  // The two lines, and the groups of the two blocks walked.
  EXPECT_EQ(group->GetChildCount(), 4u);
}

TEST_F(Translator, AViewportInModelSpaceIsNotWalkedAgain) {
  Line({10, 10, 0}, {20, 20, 0});
  Viewport({kA4W / 2, kA4H / 2, 0}, kA4W, kA4H, kA4H, {kA4W / 2, kA4H / 2}, 1);
  Viewport({60, 50, 0}, 100, 80, 80, {50, 40}, 2);
  OdSmartPtr<OdDbViewport> inModel = OdDbViewport::createObject();
  inModel->setCenterPoint({10, 10, 0});
  inModel->setWidth(50);
  inModel->setHeight(50);
  inModel->setViewHeight(50);
  inModel->setViewDirection(OdGeVector3d(0, 0, 1));
  inModel->setNumber(7);
  d.Add(inModel.get());
  auto options = Options();
  options->BuildLayers = false;
  Result r = Build("Layout1", options);
  ASSERT_TRUE(r.ok);
  ASSERT_EQ(Children(r.parent).size(), 1u);
  EXPECT_EQ(Children(r.parent)[0]->GetChildCount(), 1u); // the line; no "VIEWPORT 7" inside
}

TEST_F(Translator, DegenerateViewportsAreSkipped) {
  Line({10, 10, 0}, {20, 20, 0});
  Viewport({kA4W / 2, kA4H / 2, 0}, kA4W, kA4H, kA4H, {kA4W / 2, kA4H / 2}, 1);
  OdSmartPtr<OdDbViewport>(Viewport({60, 50, 0}, 100, 80, 80, {50, 40}, 2).openObject())
      ->setViewDirection(OdGeVector3d(0, 0, 0));
  auto options = Options();
  options->BuildLayers = false;
  Result r = Build("Layout1", options);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.parent->GetChildCount(), 0u);
}

TEST_F(Translator, LineWeightsAndOverrides) {
  OdDbObjectId id = Line({0, 0, 0}, {10, 0, 0});
  OdSmartPtr<OdDbEntity>(id.openObject())->setLineWeight(OdDb::kLnWt025);
  auto options = Options(300);
  LineBuilder builder(d.db);
  ASSERT_TRUE(Build(builder, "Model", options).ok);
  OdSmartPtr<OdDbEntity> line = id.openObject();
  ASSERT_FALSE(builder.CreateLineStyleDescriptor(line, false, false)->IsNone());
  EXPECT_NEAR(builder.CreateLineStyleDescriptor(line, false, false)->GetLineStyle()->GetWidth(), 25 * 0.01 * 300 / 25.4,
              1e-9);
  options->OverrideLineWeights = true;
  ASSERT_TRUE(Build(builder, "Model", options).ok);
  EXPECT_NEAR(builder.CreateLineStyleDescriptor(line, false, false)->GetLineStyle()->GetWidth(), 300.0 / 720, 1e-9);
}

// A model plotted in another unit than the drawing's draws its dashes at the drawing's scale: a line 100 units
// long in a pattern of 10 on, 10 off shows five dashes, each a tenth of the line, whatever the two units.
TEST_F(Translator, ModelDashesFollowTheDrawingUnitsIntoThePlotUnit) {
  const OdDbObjectId dashedId = Linetype("DASHED", {10.0, -10.0});
  OdSmartPtr<OdDbEntity>(Line({0, 0, 0}, {100, 0, 0}).openObject())->setLinetype(dashedId);
  struct Case {
    int insunits; // millimetres, metres, inches
    OdDbPlotSettings::PlotPaperUnits plotUnit;
  } cases[] = {{4, OdDbPlotSettings::kMillimeters},
               {4, OdDbPlotSettings::kInches},
               {6, OdDbPlotSettings::kMillimeters},
               {1, OdDbPlotSettings::kMillimeters},
               {1, OdDbPlotSettings::kInches}};
  for (const Case& c : cases) {
    SCOPED_TRACE("INSUNITS " + std::to_string(c.insunits) + ", plot unit " + std::to_string(int(c.plotUnit)));
    d.fill.setSysVar("INSUNITS", OdResBuf::newRb(70, c.insunits));
    OdSmartPtr<OdDbLayout>(LayoutId("Model").openObject())->setPlotPaperUnits(c.plotUnit);
    for (const bool fit : {true, false}) {
      auto options = Options();
      options->AutofitModel = fit;
      Result r = Build("Model", options);
      ASSERT_TRUE(r.ok);
      ASSERT_EQ(Children(r.parent).size(), 1u);
      const Node& group = *Children(r.parent)[0];
      ASSERT_EQ(group.GetChildren(0).size(), 1u);
      const auto* line = dynamic_cast<const PolyCurveNode*>(group.GetChildren(0)[0].Get());
      ASSERT_NE(line, nullptr);
      const auto style = line->GetLineStyleDescriptor()->GetLineStyle();
      ASSERT_EQ(style->GetDashes().size(), 2u);
      // Dashes are in line widths; the fit has scaled them as it scaled the group holding the line.
      const double dash = style->GetDashes()[0] * style->GetWidth();
      EXPECT_NEAR(dash, group.GetBoundingBox().Width() / 10, 1e-6 * dash);
    }
  }
}

// A wide polyline in a dotted linetype stands as its solid outline until the layout's page units are final, then
// takes its dashes: in the fitted model, and as well in a paper layout with valid plot settings, which is never
// fitted, whether the polyline lies on the paper or in model space seen through a viewport at scale 1. A model
// in metres shows the same dashes, the pattern being in drawing units. Each case cuts the polyline, 80 units long,
// into the same pieces.
TEST_F(Translator, WidePolylineDashesInEveryLayout) {
  const OdDbObjectId dottedId = Linetype("DASHDOTTED", {2.0, -1.0, 0.0, -1.0});
  const auto widePolyline = [&](OdDbObjectId into) {
    OdSmartPtr<OdDbPolyline> pl = OdDbPolyline::createObject();
    pl->addVertexAt(0, OdGePoint2d(10, 40));
    pl->addVertexAt(1, OdGePoint2d(90, 40));
    pl->setConstantWidth(1.0);
    pl->setLayer(d.fill.layerIdFor(OdString("0")));
    pl->setLinetype(dottedId);
    return d.Add(pl.get(), into);
  };
  const auto pieces = [](const Node& root) {
    std::size_t count = 0;
    std::vector<const Node*> open{&root};
    while (!open.empty()) {
      const Node* node = open.back();
      open.pop_back();
      if (const auto* curves = dynamic_cast<const PolyCurveNode*>(node);
          curves && node->GetUserDescription().Bytes() == "LWPOLYLINE")
        count += curves->GetCurveCount();
      for (const auto& child : node->GetChildren(0)) open.push_back(child.Get());
    }
    return count;
  };
  // 20 periods of a dash and a dot, the pattern centred so that the ends are dashes.
  constexpr std::size_t kPieces = 41;

  const OdDbObjectId inModel = widePolyline(OdDbObjectId());
  for (const int insunits : {4, 6}) { // millimetres, metres
    SCOPED_TRACE("model, INSUNITS " + std::to_string(insunits));
    d.fill.setSysVar("INSUNITS", OdResBuf::newRb(70, insunits));
    const Result r = Build("Model", Options());
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(pieces(*r.parent), kPieces);
  }
  d.fill.setSysVar("INSUNITS", OdResBuf::newRb(70, 4));
  {
    SCOPED_TRACE("model seen through a viewport");
    Viewport({kA4W / 2, kA4H / 2, 0}, kA4W, kA4H, kA4H, {kA4W / 2, kA4H / 2}, 1); // the sheet itself
    Viewport({150, 105, 0}, 200, 100, 100, {50, 40}, 2);
    const Result r = Build("Layout1", Options());
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(pieces(*r.parent), kPieces);
  }
  {
    SCOPED_TRACE("on the paper");
    OdSmartPtr<OdDbEntity>(inModel.openObject(OdDb::kForWrite))->erase();
    widePolyline(PaperId());
    const Result r = Build("Layout1", Options());
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(pieces(*r.parent), kPieces);
  }
}

// A point is a dot at least one device pixel across (a page pixel at the import's resolution), as CAD shows
// points: on a layer of lineweight 0, or with lineweights overridden, it would otherwise be too faint to see. A
// wider lineweight keeps its width, and lines keep theirs.
TEST_F(Translator, PointsAreDotsOfAtLeastOnePixel) {
  OdSmartPtr<OdDbPoint> point = OdDbPoint::createObject();
  point->setLayer(d.fill.layerIdFor(OdString("Trees")));
  point->setLinetype(d.db->getLinetypeByLayerId());
  d.Add(point.get());
  const OdSmartPtr<OdDbEntity> line = Line({0, 0, 0}, {10, 0, 0}, "Trees").openObject();
  OdSmartPtr<OdDbLayerTableRecord>(d.fill.layerIdFor("Trees").openObject())->setLineWeight(OdDb::kLnWt000);
  struct Case {
    double dpi;
    OdDb::LineWeight weight;
    bool override;
    double point, line; // widths in page pixels
  } cases[] = {
      {300, OdDb::kLnWt000, false, 1.0, 0.5},            // lineweight 0: the line's hairline default
      {600, OdDb::kLnWt000, false, 1.0, 0.5},            //
      {300, OdDb::kLnWtByLayer, true, 1.0, 300.0 / 720}, // overridden thinner than a pixel
      {300, OdDb::kLnWt050, false, 50 * 0.01 * 300 / 25.4, 50 * 0.01 * 300 / 25.4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.dpi) + " dpi, lineweight " + std::to_string(int(c.weight)));
    point->setLineWeight(c.weight);
    line->setLineWeight(c.weight);
    auto options = Options(c.dpi);
    options->OverrideLineWeights = c.override;
    LineBuilder builder(d.db);
    ASSERT_TRUE(Build(builder, "Model", options).ok);
    EXPECT_NEAR(
        builder.CreateLineStyleDescriptor(OdSmartPtr<OdDbEntity>(point), false, false)->GetLineStyle()->GetWidth(),
        c.point, 1e-9);
    EXPECT_NEAR(builder.CreateLineStyleDescriptor(line, false, false)->GetLineStyle()->GetWidth(), c.line, 1e-9);
  }
}

TEST_F(Translator, OverrideColourRecolours) {
  OdDbObjectId id = Line({0, 0, 0}, {10, 0, 0});
  OdSmartPtr<OdDbEntity> line = id.openObject();
  auto options = Options();
  options->OverrideColour = Renderer::ColourRGB::Create(Renderer::MakePixel(255, 0, 0, 255));
  LineBuilder builder(d.db);
  struct Case {
    std::uint8_t r, g, b;
    Renderer::Pixel fill;
  } cases[] = {
      {255, 255, 255, Renderer::MakePixel(255, 255, 255, 255)},
      {0, 0, 0, Renderer::MakePixel(255, 0, 0, 255)},
      {255, 0, 0, Renderer::MakePixel(255, 128, 128, 255)}, // lightness 0.5 becomes 0.75
  };
  for (const Case& c : cases) {
    OdCmColor colour;
    colour.setRGB(c.r, c.g, c.b);
    line->setColor(colour);
    ASSERT_TRUE(Build(builder, "Model", options).ok);
    Renderer::Pixel stroke = 0, fill = 0;
    ASSERT_TRUE(builder.GetStrokeDescriptor(line)->GetSolidPixel(stroke));
    ASSERT_TRUE(builder.GetFillDescriptor(line)->GetSolidPixel(fill));
    EXPECT_EQ(stroke, Renderer::MakePixel(255, 0, 0, 255));
    EXPECT_EQ(fill, c.fill) << int(c.r) << "," << int(c.g) << "," << int(c.b);
  }
}

} // namespace
} // namespace DwgImport
