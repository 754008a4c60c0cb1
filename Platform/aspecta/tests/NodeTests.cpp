/*
 * Checks the node tree without drawing anything: how children are added, moved and swapped between
 * parents, how bounding boxes are worked out, what interfaces a node offers and how a visitor
 * walks it. Each test builds its own small tree, mostly from one-rectangle nodes. Children sit in
 * numbered lists: in these trees list 0 holds content and list 1 the masks that clip it.
 */
#include <gtest/gtest.h>

#include "Aspecta/Nodes.h"
#include "Aspecta/Visitor.h"

using Kernel::Counted;
using Kernel::MakeCounted;
using Kernel::RectT;

namespace {

// Sets no fill or pen; the tests that measure such a node expect exactly the rectangle's edges.
Counted<PolyCurveNode> Rect(double l, double t, double r, double b) {
  auto curves = MakeCounted<Geometry::PolyCurveDbl>();
  curves->AddRectangle(RectT<double>(l, t, r, b));
  auto node = MakeCounted<PolyCurveNode>();
  node->SetPolyCurve(curves);
  return node;
}

} // namespace

TEST(Structure, AppendsInCallOrderAndMovesBetweenParents) {
  auto group = MakeCounted<GroupNode>();
  auto other = MakeCounted<GroupNode>();
  auto a = Rect(0, 0, 1, 1), b = Rect(0, 0, 2, 2), c = Rect(0, 0, 3, 3);
  EXPECT_TRUE(group->AddChildBack(0, a));
  EXPECT_TRUE(group->AddChildBack(0, b));
  EXPECT_TRUE(group->AddChildFront(0, c));
  // Stops the test on a wrong count, since the lines below index into the list.
  ASSERT_EQ(group->GetChildCount(0), 3u);
  EXPECT_EQ(group->GetChildren(0)[0], c);
  EXPECT_EQ(group->GetChildren(0)[2], b);
  EXPECT_EQ(a->GetParent(), group.Get());
  // There is no explicit removal: adding a node to a new parent takes it out of the old one, so
  // group drops from 3 children to 2.
  EXPECT_TRUE(other->AddChildBack(1, a));
  EXPECT_EQ(group->GetChildCount(0), 2u);
  EXPECT_EQ(a->GetParent(), other.Get());
}

TEST(Structure, RefusesCyclesNullsAndBadLists) {
  auto outer = MakeCounted<GroupNode>();
  auto inner = MakeCounted<GroupNode>();
  ASSERT_TRUE(outer->AddChildBack(0, inner));
  EXPECT_FALSE(inner->AddChildBack(0, outer));
  EXPECT_FALSE(outer->AddChildBack(0, outer));
  EXPECT_FALSE(outer->AddChildBack(0, nullptr));
  // Valid nodes this time, so the list numbers 5 and -1 alone cause the refusal.
  EXPECT_FALSE(outer->AddChildBack(5, MakeCounted<GroupNode>()));
  EXPECT_FALSE(outer->AddChildBack(-1, MakeCounted<GroupNode>()));
  EXPECT_FALSE(inner->SwapChildren(0, outer.Get())); // outer would end up inside itself
}

TEST(Structure, SwapChildrenMovesContentAndParents) {
  auto artboard = MakeCounted<ShapeNode>(Geometry::ShapeTypeArtboard);
  auto spread = MakeCounted<SpreadNode>(RectT<double>(0, 0, 10, 10));
  auto line = Rect(0, 0, 1, 1), mask = Rect(0, 0, 5, 5);
  artboard->AddChildBack(0, line);
  artboard->AddChildBack(1, mask);
  // The spread's lists start empty, so each swap acts as a move and leaves the artboard with
  // nothing. Lists are swapped one at a time, content first, then masks.
  EXPECT_TRUE(artboard->SwapChildren(0, spread.Get()));
  EXPECT_TRUE(artboard->SwapChildren(1, spread.Get()));
  EXPECT_EQ(artboard->GetChildCount(0) + artboard->GetChildCount(1), 0u);
  EXPECT_EQ(spread->GetChildren(0)[0], line);
  EXPECT_EQ(line->GetParent(), spread.Get());
  EXPECT_EQ(mask->GetParent(), spread.Get());
}

TEST(Node, BoundingBoxTakesTransformsAndClipMasks) {
  auto group = MakeCounted<GroupNode>();
  auto a = Rect(0, 0, 10, 10);
  a->Transform(Raster::AffineTransform::Params::Translation(5, 0));
  group->AddChildBack(0, a);
  group->AddChildBack(0, Rect(-5, -5, 0, 0));
  // The first child is moved to x 5 to 15; joined with the one from -5 to 0 this spans -5 to 15
  // across and -5 to 10 down.
  EXPECT_EQ(group->GetBoundingBox(), RectT<double>(-5, -5, 15, 10));
  group->AddChildBack(1, Rect(0, 0, 8, 8));
  // The mask cuts the joined box down to 0 to 8 both ways; passing false below leaves masks out.
  EXPECT_EQ(group->GetBoundingBox(), RectT<double>(0, 0, 8, 8));
  EXPECT_EQ(group->GetBoundingBox(false), RectT<double>(-5, -5, 15, 10));
  EXPECT_EQ(MakeCounted<GroupNode>()->GetBoundingBox(), Kernel::EmptyRectDbl());
  // Masks live in the parent's space and move with the node: a node fitted to a page stays masked alike.
  group->Transform(Raster::AffineTransform::Params::Scale(2, 2));
  // Content and mask double together, so the masked box grows from 8 to 16.
  EXPECT_EQ(group->GetBoundingBox(), RectT<double>(0, 0, 16, 16));
}

TEST(Node, InterfacesKeepWhatTheyAreGiven) {
  Counted<Node> node = Rect(0, 0, 1, 1);
  auto* styled = node->As<LineStyleInterface>();
  ASSERT_TRUE(styled);
  auto pen = Renderer::FillDescriptor::CreateSolid(0xFF0000FFu);
  styled->SetPenFillDescriptor(pen);
  EXPECT_EQ(styled->GetPenFillDescriptor(), pen);
  EXPECT_TRUE(node->As<BrushFillInterface>());
  EXPECT_FALSE(node->As<ArtboardInterface>());
  node->SetUserDescription("Layer 0");
  node->SetVisible(false);
  EXPECT_EQ(node->GetUserDescription(), "Layer 0");
  EXPECT_FALSE(node->IsVisible());
}

namespace {

class CountingVisitor : public Visitor {
public:
  CountingVisitor() {
    // This translator lets a node go on to the next one, which is why a rectangle raises both
    // counters.
    AddTranslator(
        std::make_unique<ContinuingTranslatorT<LineStyleInterface, CountingVisitor>>(this, &CountingVisitor::Styled));
    AddTranslator(std::make_unique<TerminatingTranslatorT<Node, CountingVisitor>>(this, &CountingVisitor::Any));
  }
  void Styled(LineStyleInterface&) { ++styled; }
  void Any(Node&) { ++nodes; }
  int styled = 0;
  int nodes = 0;
};

} // namespace

TEST(Visitor, OffersEveryNodeToTranslatorsInOrder) {
  auto group = MakeCounted<GroupNode>();
  group->AddChildBack(0, Rect(0, 0, 1, 1));
  group->AddChildBack(1, Rect(0, 0, 1, 1));
  CountingVisitor v;
  v.Visit(*group);
  // The two rectangles have a line style and the group does not. The count of 3 nodes takes in the
  // group itself and the child in its mask list.
  EXPECT_EQ(v.styled, 2);
  EXPECT_EQ(v.nodes, 3);
}
