#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "TranslateModel.h"
#include "TranslatorTesting.h"
#include "pipeline/OdaAppServices.h"

namespace DwgImport {
namespace {

class CurveVisits : public ::testing::Test {
protected:
  OdaAppServices services;
  Testing::KitDrawing d;

  template <typename E>
  E* Add(OdSmartPtr<E> entity) {
    return Testing::AddOnLayerZero(d, std::move(entity));
  }

  OdSmartPtr<OdDbPolyline> Polyline(double constantWidth) {
    OdSmartPtr<OdDbPolyline> pl = OdDbPolyline::createObject();
    pl->addVertexAt(0, OdGePoint2d(0, 0));
    pl->addVertexAt(1, OdGePoint2d(50, 0), 0.5);
    pl->addVertexAt(2, OdGePoint2d(50, 50));
    if (constantWidth > 0) pl->setConstantWidth(constantWidth);
    return pl;
  }

  // The model layout, fitted to its page.
  Kernel::Counted<ShapeNode> BuildModel(bool layers) {
    auto options = Kernel::MakeCounted<ImportOptions>();
    options->BuildLayers = layers;
    return Testing::TranslateModel(d.db, options);
  }

  // The placed nodes by description, built without layer groups.
  std::multimap<std::string, Kernel::Counted<PolyCurveNode>> Build() {
    std::multimap<std::string, Kernel::Counted<PolyCurveNode>> nodes;
    for (auto& node : Testing::TopCurveNodes(*BuildModel(false)))
      nodes.emplace(node->GetUserDescription().Bytes(), node);
    return nodes;
  }
};

TEST_F(CurveVisits, CurveEntitiesBecomeStrokedUnfilledCurves) {
  auto line = OdDbLine::createObject();
  line->setStartPoint(OdGePoint3d(5, 5, 0));
  line->setEndPoint(OdGePoint3d(5, 5, 0)); // a line of no length is still drawn
  Add(line);
  auto circle = OdDbCircle::createObject();
  circle->setCenter(OdGePoint3d(20, 20, 0));
  circle->setRadius(10);
  Add(circle);
  auto arc = OdDbArc::createObject();
  arc->setRadius(0.0); // no NaN from an arc without radius
  Add(arc);
  Add(OdDbPoint::createObject());
  auto spline = OdDbSpline::createObject();
  OdGePoint3dArray points;
  for (double x : {0.0, 10.0, 20.0, 30.0}) points.append(OdGePoint3d(x, x / 2, 0));
  const double knots[] = {0, 0, 0, 0, 1, 1, 1, 1};
  spline->setNurbsData(3, false, false, false, points, OdGeKnotVector(8, knots), OdGeDoubleArray(), 1e-9);
  Add(spline);

  const auto nodes = Build();
  for (const char* kind : {"LINE", "CIRCLE", "ARC", "POINT", "SPLINE"}) {
    SCOPED_TRACE(kind);
    ASSERT_EQ(nodes.count(kind), 1u);
    const auto& node = nodes.find(kind)->second;
    ASSERT_EQ(node->GetCurveCount(), 1u);
    EXPECT_TRUE(node->GetBrushFillDescriptor()->IsNone());
    EXPECT_FALSE(node->GetPenFillDescriptor()->IsNone());
    if (std::string(kind) == "CIRCLE") {
      EXPECT_EQ(node->GetCompoundOperation(), 0);
    }
    for (const auto& n : node->GetPolyCurve()->GetCurve(0)->Nodes()) {
      EXPECT_TRUE(std::isfinite(n.x));
      EXPECT_TRUE(std::isfinite(n.y));
    }
  }
  EXPECT_EQ(nodes.find("LINE")->second->GetPolyCurve()->GetCurve(0)->GetNodeCount(), 2u);
}

// A spline leader is drawn as the curve through its vertices: the inner vertices, taken to the page as the
// curve's ends show the drawing was (a uniform scale with y turned down), lie on the drawn curve, and the curve
// bends rather than running straight from vertex to vertex.
TEST_F(CurveVisits, SplineLeaderPassesThroughItsVertices) {
  const OdGePoint3d vertices[] = {{0, 0, 0}, {20, 30, 0}, {50, 35, 0}, {60, 35, 0}};
  auto leader = OdDbLeader::createObject();
  for (const OdGePoint3d& v : vertices) leader->appendVertex(v);
  leader->setSplined(true);
  leader->setHasArrowHead(false);
  Add(leader);
  const auto root = BuildModel(false);
  ASSERT_EQ(root->GetChildren(0).size(), 1u);
  const Node& group = *root->GetChildren(0)[0];
  EXPECT_EQ(group.GetUserDescription().Bytes(), "LEADER");
  ASSERT_EQ(group.GetChildren(0).size(), 1u);
  const auto* curveNode = dynamic_cast<const PolyCurveNode*>(group.GetChildren(0)[0].Get());
  ASSERT_NE(curveNode, nullptr);
  EXPECT_EQ(curveNode->GetUserDescription().Bytes(), "SPLINE");
  const auto& curve = *curveNode->GetPolyCurve()->GetCurve(0);
  const auto& nodes = curve.Nodes();
  ASSERT_GE(nodes.size(), 4u);
  const double scale = (nodes.back().x - nodes.front().x) / (vertices[3].x - vertices[0].x);
  EXPECT_NEAR(nodes.back().y - nodes.front().y, -scale * (vertices[3].y - vertices[0].y), 1e-9);
  const auto toPage = [&](const OdGePoint3d& v) {
    return Kernel::PointT<double>{nodes.front().x + scale * (v.x - vertices[0].x),
                                  nodes.front().y - scale * (v.y - vertices[0].y)};
  };
  const auto path = curve.ExpandAdaptive(1e-8);
  const auto distance = [&](Kernel::PointT<double> p) {
    double best = 1e300;
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
      const auto a = path[i], b = path[i + 1];
      const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
      const double t = len2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0) : 0.0;
      best = std::min(best, std::hypot(a.x + t * dx - p.x, a.y + t * dy - p.y));
    }
    return best;
  };
  for (int i : {1, 2}) EXPECT_LT(distance(toPage(vertices[i])), 1e-6) << "vertex " << i;
  bool hasCubic = false;
  for (const auto& n : nodes) hasCubic = hasCubic || n.kind == Geometry::CurveDbl::Control;
  EXPECT_TRUE(hasCubic);
}

// A multileader's text gets a frame round it when the frame is on, and an underline below it when the side its
// leader meets asks for one; a leader meeting the text's other side uses that side's attachment. Both turn with
// a rotated text.
TEST_F(CurveVisits, MultileaderTextFrameAndUnderlineHugTheText) {
  struct Case {
    const char* name;
    bool frame;
    int left, right;
    double dogleg; // x of the dog-leg direction: +1 meets the text's left side
    const char* expected;
    double angle = 0.0; // of the text direction
  };
  const Case cases[] = {
      {"frame", true, 1, 1, 1.0, "TEXT FRAME"},
      {"bottom line underlined", false, 5, 1, 1.0, "TEXT UNDERLINE"},
      {"all underlined on the right", false, 1, 8, -1.0, "TEXT UNDERLINE"},
      {"underline asked by the other side only", false, 1, 8, 1.0, nullptr},
      {"frame of a rotated text", true, 1, 1, 1.0, "TEXT FRAME", 0.5},
      {"underline of a rotated text", false, 5, 1, 1.0, "TEXT UNDERLINE", 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Testing::KitDrawing drawing;
    auto leader = OdDbMLeader::createObject();
    OdDbMLeader::LeaderLine line;
    line.points.append(OdGePoint3d(0, 0, 0));
    line.landing = OdGePoint3d(20, 20, 0);
    const OdGeVector3d direction(std::cos(c.angle), std::sin(c.angle), 0);
    line.doglegDirection = direction * c.dogleg;
    line.doglegLength = 2;
    line.hasDogleg = true;
    leader->appendLeaderLine(line);
    leader->setContentType(OdDbMLeader::kMTextContent);
    leader->setTextDirection(direction);
    leader->setTextContents(OdString("LEADER TEXT"));
    leader->setTextLocation(OdGePoint3d(c.dogleg > 0 ? 23 : 17, 21, 0));
    leader->setTextAttachment(c.dogleg > 0 ? 1 : 3);
    leader->setTextHeight(2.5);
    leader->setLandingGap(1.0);
    leader->setEnableFrameText(c.frame);
    leader->setTextLeftAttachmentType(c.left);
    leader->setTextRightAttachmentType(c.right);
    Testing::AddOnLayerZero(drawing, leader);
    auto options = Kernel::MakeCounted<ImportOptions>();
    options->BuildLayers = false;
    const auto root = Testing::TranslateModel(drawing.db, options);
    ASSERT_EQ(root->GetChildren(0).size(), 1u);
    const Node& group = *root->GetChildren(0)[0];
    const Node* text = nullptr;
    const PolyCurveNode* mark = nullptr;
    for (const auto& child : group.GetChildren(0)) {
      const std::string name = child->GetUserDescription().Bytes();
      if (name == "MTEXT") text = child.Get();
      if (name.rfind("TEXT ", 0) == 0) mark = dynamic_cast<const PolyCurveNode*>(child.Get());
    }
    ASSERT_NE(text, nullptr);
    if (!c.expected) {
      EXPECT_EQ(mark, nullptr);
      continue;
    }
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->GetUserDescription().Bytes(), c.expected);
    EXPECT_TRUE(mark->GetBrushFillDescriptor()->IsNone());
    // Every edge runs along the text or across it (page y runs down, so the page turns the other way).
    const auto& nodes = mark->GetPolyCurve()->GetCurve(0)->Nodes();
    ASSERT_GE(nodes.size(), 2u);
    for (size_t i = 1; i < nodes.size(); ++i) {
      const double dx = nodes[i].x - nodes[i - 1].x, dy = nodes[i].y - nodes[i - 1].y;
      const double len = std::hypot(dx, dy), along = (dx * direction.x - dy * direction.y) / len;
      EXPECT_NEAR(std::fabs(along) * (1 - std::fabs(along)), 0.0, 1e-9) << "edge " << i;
    }
    if (c.angle != 0.0 && !c.frame) continue;
    const auto t = text->GetBoundingBox(), m = mark->GetBoundingBox();
    ASSERT_FALSE(Kernel::IsEmptyRectValue(t));
    // Both reach past the text on either side; a frame closes round it, an underline runs below it (page y down).
    EXPECT_LT(m.left, t.left);
    EXPECT_GT(m.right, t.right);
    if (c.frame) {
      EXPECT_TRUE(mark->GetPolyCurve()->GetCurve(0)->IsClosed());
      EXPECT_LT(m.top, t.top);
      EXPECT_GT(m.bottom, t.bottom);
    } else {
      EXPECT_NEAR(m.top, m.bottom, 1e-9);
      EXPECT_GT(m.top, t.bottom);
    }
  }
}

// Where each line of a text starts and ends on the page: the pen's path along the baseline of every text node
// under node, through every transform above it.
void CollectLineEnds(const Node& node, const Raster::AffineTransform::Params& above,
                     std::vector<std::pair<double, double>>& ends) {
  for (const auto& child : node.GetChildren(StructureInterface::ChildListChildren)) {
    Raster::AffineTransform::Params toPage = child->GetTransform();
    toPage.AddMatrix(above);
    if (const auto* text = dynamic_cast<const ArtTextNode*>(child.Get())) {
      const double advance = text->GetStory()->GetAdvanceWidth();
      const auto start = toPage.Apply(text->GetOrigin());
      const auto end = toPage.Apply({text->GetOrigin().x + advance, text->GetOrigin().y});
      ends.emplace_back(std::min(start.x, end.x), std::max(start.x, end.x));
    }
    CollectLineEnds(*child, toPage, ends);
  }
}

// A multileader's text lines are aligned by its attachment as the renderer draws them: flush left, centred or
// flush right, with and without a defined width. The lines are measured in the faces they are drawn in, so a
// right-aligned block's short lines end where its long line does.
TEST_F(CurveVisits, MultileaderTextLinesAlignByTheAttachment) {
  struct Case {
    int attachment;
    double width;
  };
  const Case cases[] = {{1, 0.0}, {2, 0.0}, {3, 0.0}, {9, 0.0}, {3, 60.0}, {6, 60.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "attachment " << c.attachment << ", width " << c.width);
    Testing::KitDrawing drawing;
    auto leader = OdDbMLeader::createObject();
    OdDbMLeader::LeaderLine line;
    line.points.append(OdGePoint3d(0, 0, 0));
    line.landing = OdGePoint3d(20, 20, 0);
    line.doglegLength = 2;
    line.hasDogleg = true;
    leader->appendLeaderLine(line);
    leader->setContentType(OdDbMLeader::kMTextContent);
    leader->setTextContents(OdString("SHORT\\PA MUCH LONGER LINE OF TEXT\\P123"));
    leader->setTextLocation(OdGePoint3d(23, 21, 0));
    leader->setTextAttachment(c.attachment);
    leader->setTextWidth(c.width);
    leader->setTextHeight(2.5);
    Testing::AddOnLayerZero(drawing, leader);
    auto options = Kernel::MakeCounted<ImportOptions>();
    options->BuildLayers = false;
    const auto root = Testing::TranslateModel(drawing.db, options);
    std::vector<std::pair<double, double>> ends;
    CollectLineEnds(*root, Raster::AffineTransform::Params(), ends);
    ASSERT_EQ(ends.size(), 3u);
    const double longest = ends[1].second - ends[1].first, shortest = ends[2].second - ends[2].first;
    ASSERT_GT(longest, 3 * shortest); // the lines differ enough for a misalignment to show
    const int align = (c.attachment - 1) % 3;
    // Where each line stands by the alignment: its start, its middle (twice) or its end.
    auto key = [&](const std::pair<double, double>& e) {
      return align == 0 ? e.first : (align == 1 ? e.first + e.second : e.second);
    };
    for (const auto& e : ends) EXPECT_NEAR(key(e), key(ends[1]), 2e-6 * longest);
  }
}

TEST_F(CurveVisits, LightweightPolylinesThinAndWide) {
  Add(Polyline(0.0));
  Add(Polyline(2.0));
  // A linetype that does not resolve draws a wide polyline continuous rather than dropping it.
  auto unresolved = Polyline(2.0);
  Add(unresolved)->setLinetype(OdDbObjectId());
  auto tooShort = OdDbPolyline::createObject();
  tooShort->addVertexAt(0, OdGePoint2d(1, 1), 0.0, 1.0, 1.0);
  Add(tooShort);

  const auto nodes = Build();
  ASSERT_EQ(nodes.count("LWPOLYLINE"), 3u);
  int thin = 0, wide = 0;
  for (auto [it, end] = nodes.equal_range("LWPOLYLINE"); it != end; ++it) {
    const auto& node = it->second;
    if (node->GetBrushFillDescriptor()->IsNone()) {
      ++thin;
      EXPECT_FALSE(node->GetPenFillDescriptor()->IsNone());
      EXPECT_FALSE(node->GetLineStyleDescriptor()->IsNone());
    } else {
      ++wide;
      EXPECT_TRUE(node->GetPenFillDescriptor()->IsNone());
      EXPECT_TRUE(node->GetLineStyleDescriptor()->IsNone());
    }
  }
  EXPECT_EQ(thin, 1);
  EXPECT_EQ(wide, 2);
}

// A 2-D polyline whose vertices have widths is filled in its own plane exactly as its lightweight twin is: lying
// flat, tilted out of the plan, and tilted with a thickness (which a plan does not show).
TEST(WidePolyline2d, FillsLikeItsLightweightTwin) {
  OdaAppServices services;
  struct Vertex {
    double x, y, bulge, startWidth, endWidth;
  };
  const std::vector<Vertex> vertices = {
      {0, 0, 0.0, 4, 4}, {60, 0, 0.5, 4, 1}, {60, 40, 0.0, 2, 2}, {10, 40, 0.0, 2, 0}};
  struct Case {
    const char* name;
    OdGeVector3d normal;
    double thickness;
  };
  const Case cases[] = {
      {"flat", OdGeVector3d::kZAxis, 0.0},
      {"tilted", OdGeVector3d(0.02, 0.32, 0.95).normal(), 0.0},
      {"tilted with thickness", OdGeVector3d(0.02, 0.32, 0.95).normal(), 1.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Testing::KitDrawing d;
    auto old = OdDb2dPolyline::createObject();
    old->setNormal(c.normal);
    old->setElevation(3.0);
    old->setThickness(c.thickness);
    old->setClosed(true);
    Testing::AddOnLayerZero(d, old);
    auto twin = OdDbPolyline::createObject();
    twin->setNormal(c.normal);
    twin->setElevation(3.0);
    twin->setThickness(c.thickness);
    twin->setClosed(true);
    for (unsigned i = 0; i < vertices.size(); ++i) {
      const Vertex& v = vertices[i];
      auto vertex = OdDb2dVertex::createObject();
      vertex->setPosition(OdGePoint3d(v.x, v.y, 3.0));
      vertex->setBulge(v.bulge);
      vertex->setStartWidth(v.startWidth);
      vertex->setEndWidth(v.endWidth);
      old->appendVertexId(d.fill.add(vertex.get(), OdDbHandle(), old->objectId()));
      twin->addVertexAt(i, OdGePoint2d(v.x, v.y), v.bulge, v.startWidth, v.endWidth);
    }
    Testing::AddOnLayerZero(d, twin);

    std::map<std::string, Kernel::Counted<PolyCurveNode>> nodes;
    for (auto& node : Testing::TopCurveNodes(*Testing::TranslateModel(d)))
      nodes.emplace(node->GetUserDescription().Bytes(), node);
    ASSERT_EQ(nodes.count("2DPOLYLINE"), 1u);
    ASSERT_EQ(nodes.count("LWPOLYLINE"), 1u);
    const PolyCurveNode& filled = *nodes["2DPOLYLINE"];
    EXPECT_FALSE(filled.GetBrushFillDescriptor()->IsNone());
    EXPECT_TRUE(filled.GetPenFillDescriptor()->IsNone());
    const auto a = filled.GetBoundingBox(true), b = nodes["LWPOLYLINE"]->GetBoundingBox(true);
    EXPECT_NEAR(a.left, b.left, 1e-9);
    EXPECT_NEAR(a.top, b.top, 1e-9);
    EXPECT_NEAR(a.right, b.right, 1e-9);
    EXPECT_NEAR(a.bottom, b.bottom, 1e-9);
    EXPECT_GT(a.right - a.left, 0.0);
  }
}

// Page boxes of the placed curve nodes by description, through every group above them.
void CollectPageBoxes(const Node& node, const Raster::AffineTransform::Params& above,
                      std::multimap<std::string, Kernel::RectT<double>>& boxes) {
  for (const auto& child : node.GetChildren(StructureInterface::ChildListChildren)) {
    if (dynamic_cast<const PolyCurveNode*>(child.Get()))
      boxes.emplace(child->GetUserDescription().Bytes(), TransformRect(child->GetBoundingBox(true), above));
    Raster::AffineTransform::Params toPage = child->GetTransform();
    CollectPageBoxes(*child, toPage.AddMatrix(above), boxes);
  }
}

// A wide polyline with a zero-width segment is outlined again once the model is fitted to the page. Under a
// layer group, which the fit moves, the new outline must still land where the polyline's centre line does.
TEST_F(CurveVisits, RebuiltWidePolylineLandsOnItsCentreLineUnderALayerGroup) {
  auto pl = OdDbPolyline::createObject();
  pl->addVertexAt(0, OdGePoint2d(0, 0), 0.0, 2.0, 2.0);
  pl->addVertexAt(1, OdGePoint2d(100, 0), 0.0, 0.0, 0.0);
  pl->addVertexAt(2, OdGePoint2d(100, 50));
  Add(pl);
  auto line = OdDbLine::createObject();
  line->setStartPoint(OdGePoint3d(0, 0, 0));
  line->setEndPoint(OdGePoint3d(100, 50, 0));
  Add(line);
  auto far = OdDbLine::createObject(); // widens the content so that the fit scale is far from 1
  far->setStartPoint(OdGePoint3d(-400, -300, 0));
  far->setEndPoint(OdGePoint3d(-399, -300, 0));
  Add(far);

  const auto parent = BuildModel(true);
  std::multimap<std::string, Kernel::RectT<double>> boxes;
  CollectPageBoxes(*parent, Raster::AffineTransform::Params(), boxes);
  ASSERT_EQ(boxes.count("LWPOLYLINE"), 1u);
  const auto wide = boxes.find("LWPOLYLINE")->second;
  Kernel::RectT<double> centre = Kernel::EmptyRectDbl();
  for (auto [it, end] = boxes.equal_range("LINE"); it != end; ++it)
    if (it->second.right - it->second.left > centre.right - centre.left) centre = it->second;
  // The band is a page pixel or so wider than its centre line on each side; a misplaced outline is far off.
  const double slack = 0.05 * (centre.right - centre.left);
  EXPECT_NEAR(wide.left, centre.left, slack);
  EXPECT_NEAR(wide.right, centre.right, slack);
  EXPECT_NEAR(wide.top, centre.top, slack);
  EXPECT_NEAR(wide.bottom, centre.bottom, slack);
}

} // namespace
} // namespace DwgImport

namespace DwgImport {
namespace {

// The sample drawing the README imports: the sheet with its title block, and the part through its viewport.
TEST(SampleDrawing, ImportsWithItsCurvesOnBothLayouts) {
  const std::string tree = Testing::ImportSampleDrawingTree();
  ASSERT_FALSE(tree.empty());
  auto count = [&](const std::string& what) {
    std::size_t n = 0;
    for (auto at = tree.find(what); at != std::string::npos; at = tree.find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("\"CIRCLE\""), 3u);
  EXPECT_EQ(count("\"ARC\""), 1u);
  EXPECT_EQ(count("\"SPLINE\""), 1u);
  // The part's outline and slot, the sheet's border and title block.
  EXPECT_EQ(count("\"LWPOLYLINE\""), 4u);
  EXPECT_EQ(count("GroupNode \"VIEWPORT"), 1u);
  // The section hatch's lines on the part and the solid mark in the title block.
  EXPECT_EQ(count("\"HATCH\""), 2u);
  // The title block as a block with its attributes, the dimension through the viewport.
  EXPECT_EQ(count("GroupNode \"TITLE_BLOCK\""), 1u);
  EXPECT_EQ(count("GroupNode \"ROTATED DIMENSION\""), 1u);
  EXPECT_EQ(tree.find("nan"), std::string::npos);
}

} // namespace
} // namespace DwgImport
