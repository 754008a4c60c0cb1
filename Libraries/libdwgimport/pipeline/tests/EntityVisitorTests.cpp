/*
 * Checks how the entities of a drawing reach a visitor: DrawOrderWalk goes through a block in draw
 * order, and for each entity the loader for its class calls the matching OnVisit overload.
 * RecordingVisitor notes which overload was reached, and DescendingVisitor also walks into
 * referenced blocks, which exercises the guards against cycles and deep nesting. The last tests
 * run FindMTextFontChangeVisitor over single texts and over nested blocks, viewports and model
 * space. Tests that need the kit use the KitHosted fixture, whose services must exist before any
 * entity is created.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "KitDrawing.h"
#include "pipeline/DrawOrderWalk.h"
#include "pipeline/EntityLoader.h"
#include "pipeline/FindMTextFontChangeVisitor.h"
#include "pipeline/OdaAppServices.h"

namespace DwgImport {
namespace {

using Testing::KitDrawing;

// Names the visit each entity reaches.
class RecordingVisitor : public EntityVisitor {
public:
  // Holds one name per visit in order of arrival, so a test can check both the overload reached
  // and the walk order.
  std::vector<std::string> visits;
// Each use overrides one overload, and the override keyword makes the build fail if EntityVisitor
// has no visit for that class. The bodies do not call the base, so recording a block reference or
// viewport does not walk what it shows.
#define RECORD(T, name) \
  void OnVisit(OdSmartPtr<T> const&) override { visits.push_back(name); }
  RECORD(OdDbEntity, "Entity")
  RECORD(OdDbPoint, "Point")
  RECORD(OdDbEllipse, "Ellipse")
  RECORD(OdDbCircle, "Circle")
  RECORD(OdDbArc, "Arc")
  RECORD(OdDbLine, "Line")
  RECORD(OdDbMline, "Mline")
  RECORD(OdDbPolyline, "Polyline")
  RECORD(OdDb2dPolyline, "2dPolyline")
  RECORD(OdDb3dPolyline, "3dPolyline")
  RECORD(OdDbSpline, "Spline")
  RECORD(OdDbSolid, "Solid")
  RECORD(OdDbTrace, "Trace")
  RECORD(OdDbHatch, "Hatch")
  RECORD(OdDbLeader, "Leader")
  RECORD(OdDbMLeader, "MLeader")
  RECORD(OdDbRotatedDimension, "RotatedDimension")
  RECORD(OdDbDiametricDimension, "DiametricDimension")
  RECORD(OdDbOrdinateDimension, "OrdinateDimension")
  RECORD(OdDbRadialDimension, "RadialDimension")
  RECORD(OdDbAlignedDimension, "AlignedDimension")
  RECORD(OdDb2LineAngularDimension, "2LineAngularDimension")
  RECORD(OdDb3PointAngularDimension, "3PointAngularDimension")
  RECORD(OdDbArcDimension, "ArcDimension")
  RECORD(OdDbText, "Text")
  RECORD(OdDbMText, "MText")
  RECORD(OdDbBlockReference, "BlockReference")
  RECORD(OdDbMInsertBlock, "MInsertBlock")
  RECORD(OdDbAttribute, "Attribute")
  RECORD(OdDbAttributeDefinition, "AttributeDefinition")
  RECORD(OdDbViewport, "Viewport")
  RECORD(OdDbRasterImage, "RasterImage")
  RECORD(OdDbHelix, "Helix")
  RECORD(OdDbRegion, "Region")
  RECORD(OdDbFace, "Face")
  RECORD(OdDbMPolygon, "MPolygon")
#undef RECORD
};

// The test framework builds a new fixture for each test, so the services start before the test
// body and outlive every drawing and visitor local to it.
class KitHosted : public ::testing::Test {
protected:
  OdaAppServices services; // starts the kit and attaches the loaders
};

// Returns the new entity as a base pointer and takes no arguments, so that the factories for all
// classes fit the one function type in VisitCase.
template <class T>
OdDbEntityPtr Make() {
  return OdDbEntityPtr(T::createObject());
}

// Pairs a factory with the name of the visit it should cause. The entity text is only a label for
// failure messages.
struct VisitCase {
  const char* entity;
  std::function<OdDbEntityPtr()> make;
  const char* visit;
};

// Every class the import tells apart reaches its own visit; derived kit classes without a loader of their own
// reach their base's; anything else reaches the fallback.
TEST_F(KitHosted, EveryEntityClassReachesItsVisit) {
  const std::vector<VisitCase> cases = {
      {"POINT", Make<OdDbPoint>, "Point"},
      {"ELLIPSE", Make<OdDbEllipse>, "Ellipse"},
      {"CIRCLE", Make<OdDbCircle>, "Circle"},
      {"ARC", Make<OdDbArc>, "Arc"},
      {"LINE", Make<OdDbLine>, "Line"},
      {"MLINE", Make<OdDbMline>, "Mline"},
      {"LWPOLYLINE", Make<OdDbPolyline>, "Polyline"},
      {"POLYLINE 2-D", Make<OdDb2dPolyline>, "2dPolyline"},
      {"POLYLINE 3-D", Make<OdDb3dPolyline>, "3dPolyline"},
      {"SPLINE", Make<OdDbSpline>, "Spline"},
      {"SOLID", Make<OdDbSolid>, "Solid"},
      {"TRACE", Make<OdDbTrace>, "Trace"},
      {"HATCH", Make<OdDbHatch>, "Hatch"},
      {"LEADER", Make<OdDbLeader>, "Leader"},
      {"MULTILEADER", Make<OdDbMLeader>, "MLeader"},
      {"rotated dimension", Make<OdDbRotatedDimension>, "RotatedDimension"},
      {"diametric dimension", Make<OdDbDiametricDimension>, "DiametricDimension"},
      {"ordinate dimension", Make<OdDbOrdinateDimension>, "OrdinateDimension"},
      {"radial dimension", Make<OdDbRadialDimension>, "RadialDimension"},
      {"aligned dimension", Make<OdDbAlignedDimension>, "AlignedDimension"},
      {"2-line angular dimension", Make<OdDb2LineAngularDimension>, "2LineAngularDimension"},
      {"3-point angular dimension", Make<OdDb3PointAngularDimension>, "3PointAngularDimension"},
      {"ARC_DIMENSION", Make<OdDbArcDimension>, "ArcDimension"},
      {"TEXT", Make<OdDbText>, "Text"},
      {"MTEXT", Make<OdDbMText>, "MText"},
      {"INSERT", Make<OdDbBlockReference>, "BlockReference"},
      {"MINSERT (derived from INSERT)", Make<OdDbMInsertBlock>, "MInsertBlock"},
      {"ATTRIB (derived from TEXT)", Make<OdDbAttribute>, "Attribute"},
      {"ATTDEF (derived from TEXT)", Make<OdDbAttributeDefinition>, "AttributeDefinition"},
      {"VIEWPORT", Make<OdDbViewport>, "Viewport"},
      {"IMAGE", Make<OdDbRasterImage>, "RasterImage"},
      {"HELIX (derived from SPLINE)", Make<OdDbHelix>, "Helix"},
      {"REGION", Make<OdDbRegion>, "Region"},
      {"3DFACE", Make<OdDbFace>, "Face"},
      {"MPOLYGON", Make<OdDbMPolygon>, "MPolygon"},
      {"WIPEOUT (derived from IMAGE)", Make<OdDbWipeout>, "RasterImage"},
      {"ACAD_TABLE (derived from INSERT)", Make<OdDbTable>, "BlockReference"},
      {"3DSOLID (no loader)", Make<OdDb3dSolid>, "Entity"},
      {"ACAD_PROXY_ENTITY (no loader)", Make<OdDbProxyEntity>, "Entity"},
      {"RAY (no loader)", Make<OdDbRay>, "Entity"},
  };
  KitDrawing drawing;
  // Entities are added in table order and no sort table is set up, so the walk meets them in the
  // same order and visit i belongs to case i.
  for (const VisitCase& c : cases) drawing.Add(c.make().get());

  // An empty viewport visit must not walk anything here: the recorder does not descend.
  RecordingVisitor visitor;
  ASSERT_TRUE(DrawOrderWalk::Walk(drawing.Block(drawing.ModelId()).get(), visitor, DrawOrderWalk::IdOpening::Raise));
  // A missing or doubled visit must stop the test here, because the loop below indexes both lists
  // with the same i.
  ASSERT_EQ(visitor.visits.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(visitor.visits[i], cases[i].visit) << cases[i].entity;
}

TEST_F(KitHosted, AVisitorThatOverridesNothingIgnoresEveryEntity) {
  KitDrawing drawing;
  drawing.Add(Make<OdDbLine>().get());
  drawing.Add(Make<OdDb3dSolid>().get());
  // The base class can be used as it is. The line has a loader of its own and the solid goes to
  // the fallback, so the default of both paths is covered.
  EntityVisitor nothing;
  EXPECT_TRUE(DrawOrderWalk::Walk(drawing.Block(drawing.ModelId()).get(), nothing, DrawOrderWalk::IdOpening::Raise));
}

TEST_F(KitHosted, LoaderRunTimeClassAndTypeChecks) {
  EXPECT_EQ(EntityLoader::desc()->name(), OdString("EntityLoader"));
  EXPECT_EQ(EntityLoader::desc()->myParent(), OdRxObject::desc());
  EXPECT_TRUE(EntityLoader::pseudoConstructor().isNull());
  try {
    // The fixture's services have already registered the class, so this call is the second
    // registration.
    EntityLoader::rxInit();
    FAIL() << "a second registration must fail";
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eAlreadyInitialized);
  }
  // A typed loader given an entity of another class raises the kit's error.
  OdSmartPtr<EntityLoader> circleLoader = EntityLoader::Find(OdDbCircle::createObject().get());
  RecordingVisitor visitor;
  // The loader was found for a circle but is handed a line. The error must come before any visit,
  // which the empty list confirms.
  EXPECT_THROW(circleLoader->Load(Make<OdDbLine>(), visitor), OdError);
  EXPECT_TRUE(visitor.visits.empty());
}

TEST_F(KitHosted, DrawOrderFollowsTheSortEntitiesTableAndSkipsErased) {
  KitDrawing drawing;
  OdSmartPtr<OdDbLine> first = OdDbLine::createObject();
  OdSmartPtr<OdDbCircle> second = OdDbCircle::createObject();
  OdSmartPtr<OdDbArc> erased = OdDbArc::createObject();
  OdDbObjectId firstId = drawing.Add(first.get());
  drawing.Add(second.get());
  drawing.Add(erased.get());
  // The entity is erased after it was added, so the block has known its id. The walk passes over
  // it even with IdOpening::Raise: an erased entity does not count as an id that fails to open.
  erased->erase();

  RecordingVisitor plain;
  DrawOrderWalk::Walk(drawing.Block(drawing.ModelId()).get(), plain, DrawOrderWalk::IdOpening::Raise);
  EXPECT_EQ(plain.visits, (std::vector<std::string>{"Line", "Circle"}));

  // The line moved to the top of the draw order.
  OdDbSortentsTablePtr sortents = drawing.Block(drawing.ModelId())->getSortentsTable(true);
  // Entities sort by handle unless the table gives them another one. The new value is far above
  // the circle's own handle, so the line now comes last and is drawn on top.
  sortents->setSortHandle(firstId, OdDbHandle(0xFFFFFF));
  RecordingVisitor sorted;
  DrawOrderWalk::Walk(drawing.Block(drawing.ModelId()).get(), sorted, DrawOrderWalk::IdOpening::Raise);
  EXPECT_EQ(sorted.visits, (std::vector<std::string>{"Circle", "Line"}));
}

TEST_F(KitHosted, IdsThatDoNotOpenAreSkippedOrRaisedByWalkKind) {
  KitDrawing drawing;
  drawing.Add(Make<OdDbLine>().get());
  // Puts an id into the block's list whose handle has no object behind it, so opening it fails.
  drawing.Block(drawing.ModelId())->appendEntityId(drawing.fill.idFor(OdDbHandle(0xABCDEF))); // never added
  RecordingVisitor skipping;
  DrawOrderWalk::Walk(drawing.Block(drawing.ModelId()).get(), skipping, DrawOrderWalk::IdOpening::Skip);
  EXPECT_EQ(skipping.visits, std::vector<std::string>{"Line"});
  RecordingVisitor raising;
  // The same block now ends the walk with the kit's error, so the choice between tolerating and
  // reporting a missing entity lies with the caller.
  EXPECT_THROW(DrawOrderWalk::Walk(drawing.Block(drawing.ModelId()).get(), raising, DrawOrderWalk::IdOpening::Raise),
               OdError);
}

// Descends into every block reference, as the translator does.
class DescendingVisitor : public RecordingVisitor {
public:
  // Records the reference before walking its block, so an outer reference always precedes its
  // contents. Passing itself on collects the visits of all levels in one list.
  void OnVisit(OdSmartPtr<OdDbBlockReference> const& ref) override {
    RecordingVisitor::OnVisit(ref);
    OdSmartPtr<OdDbBlockTableRecord> block(ref->blockTableRecord().openObject());
    DrawOrderWalk::Walk(block.get(), *this, DrawOrderWalk::IdOpening::Raise);
  }
};

// Regression: a block containing itself, directly or through another block, recursed until the stack overflowed.
TEST_F(KitHosted, BlocksThatContainThemselvesAreWalkedOnce) {
  KitDrawing drawing;
  OdDbObjectId a = drawing.NewBlock("A");
  // The second argument is the block that receives the reference and the first is the block
  // referred to, so this puts A inside itself. Without a second argument the reference goes into
  // model space.
  drawing.Insert(a, a);
  drawing.Add(Make<OdDbLine>().get(), a);
  OdDbObjectId b = drawing.NewBlock("B"), c = drawing.NewBlock("C");
  // These two lines form the indirect cycle: B contains C and C contains B.
  drawing.Insert(c, b);
  drawing.Insert(b, c);
  drawing.Insert(a);
  drawing.Insert(b);

  DescendingVisitor visitor;
  // Only walking into a block that is already being walked is refused; the reference to it is
  // still visited. A therefore gives two references and the line, and B gives three references:
  // itself, C and the inner B.
  DrawOrderWalk::Walk(drawing.Block(drawing.ModelId()).get(), visitor, DrawOrderWalk::IdOpening::Raise);
  // model: A -> (A refused, line), B -> (C -> (B refused))
  EXPECT_EQ(visitor.visits, (std::vector<std::string>{"BlockReference", "BlockReference", "Line", "BlockReference",
                                                      "BlockReference", "BlockReference"}));

  // A legitimate deep chain stops at the nesting bound instead of exhausting the stack.
  OdDbObjectId outer = drawing.NewBlock("D0");
  OdDbObjectId inner = outer;
  // Builds a chain in which D0 holds a reference to D1, D1 to D2 and so on up to D199, 199
  // references without any cycle.
  for (int i = 1; i < 200; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "D%d", i);
    OdDbObjectId next = drawing.NewBlock(name);
    drawing.Insert(next, inner);
    inner = next;
  }
  DescendingVisitor deep;
  DrawOrderWalk::Walk(drawing.Block(outer).get(), deep, DrawOrderWalk::IdOpening::Raise);
  // Each walked level holds exactly one reference, so the number of visits equals the number of
  // levels entered, counting the first walk. Reaching the bound ends the descent quietly, without
  // an error.
  EXPECT_EQ(deep.visits.size(), size_t(DrawOrderWalk::kMaxDepth));
}

std::vector<std::string> FontNames(const FindMTextFontChangeVisitor& v) {
  std::vector<std::string> out;
  for (const auto& name : v.GetFontNames()) out.push_back(name.Bytes());
  return out;
}

TEST_F(KitHosted, FontChangeCodesOfMultilineText) {
  struct Case {
    const char* contents;
    std::vector<std::string> fonts;
  };
  // A name ends at a bar, a semicolon or the end of the text, and the spaces around it are
  // dropped, so "  romans.shx " gives "romans.shx". An empty name is still reported. In the fourth
  // case the lower-case code is found first and the upper-case code before it is passed over, so
  // only "Times" remains.
  const std::vector<Case> cases = {
      {"\\fArial|b1|i0|c0;Hello", {"Arial"}},
      {"\\F  romans.shx ;x\\F txt;", {"romans.shx", "txt"}},
      {"a\\fCourier New", {"Courier New"}},
      {"\\Fisocp.shx;x\\fTimes;", {"Times"}}, // a later lower-case code is taken first
      {"\\f;", {""}},
      {"no codes", {}},
  };
  KitDrawing drawing;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.contents);
    // The visitor gathers names across visits, so each case needs a new one.
    FindMTextFontChangeVisitor visitor(drawing.db);
    OdSmartPtr<OdDbMText> text = OdDbMText::createObject();
    text->setContents(c.contents);
    // Visits the one text directly; it is never added to a block, so only the parsing of its
    // contents is tested.
    DrawOrderWalk::Visit(OdDbEntityPtr(text), visitor);
    EXPECT_EQ(FontNames(visitor), c.fonts);
  }
}

// Counts the texts reached, which the list of distinct font names cannot show. The using
// declaration for OnVisit keeps the other overloads visible, since declaring one here would hide
// them. The count goes up before the base method runs, and the names are still collected by the
// base.
class CountingFontVisitor : public FindMTextFontChangeVisitor {
public:
  using FindMTextFontChangeVisitor::FindMTextFontChangeVisitor;
  using FindMTextFontChangeVisitor::OnVisit;
  int texts = 0;
  void OnVisit(OdSmartPtr<OdDbMText> const& text) override {
    ++texts;
    FindMTextFontChangeVisitor::OnVisit(text);
  }
};

TEST_F(KitHosted, FontVisitorWalksBlocksPerReferenceAndModelSpaceOncePerVisitor) {
  KitDrawing drawing;
  OdDbObjectId block = drawing.NewBlock("TITLE");
  drawing.MText("\\fArial;", block);
  OdDbObjectId self = drawing.NewBlock("SELF"); // contains itself: walked once per outer reference
  drawing.Insert(self, self);
  drawing.MText("\\fSelf;", self);
  drawing.Insert(block);
  drawing.Insert(block);
  drawing.Insert(self);
  // A multiple insert is another way to refer to TITLE and adds one walk of it, like a plain
  // reference.
  OdSmartPtr<OdDbMInsertBlock> grid = OdDbMInsertBlock::createObject();
  grid->setBlockTableRecord(block);
  drawing.Add(grid.get());
  drawing.MText("\\fModel;");

  OdDbObjectId paper = drawing.db->getPaperSpaceId();
  // Two viewports in paper space both lead to model space, so a visitor that did not remember
  // having walked it would count every text twice.
  drawing.Add(OdDbViewport::createObject().get(), paper);
  drawing.Add(OdDbViewport::createObject().get(), paper);

  CountingFontVisitor visitor(drawing.db);
  DrawOrderWalk::Walk(drawing.Block(paper).get(), visitor, DrawOrderWalk::IdOpening::Raise);
  // Model space once: TITLE twice, TITLE once more through the multiple insert, SELF once, its own text.
  EXPECT_EQ(visitor.texts, 5);
  // Names come out sorted and without duplicates, not in the order met: "Self" is reached before
  // "Model", yet is listed after it.
  EXPECT_EQ(FontNames(visitor), (std::vector<std::string>{"Arial", "Model", "Self"}));

  // Reset must also forget that model space was walked, or the second walk would find no texts.
  // The counter belongs to the derived class and is not reset, so it goes from 5 to 10.
  visitor.Reset();
  EXPECT_TRUE(visitor.GetFontNames().empty());
  DrawOrderWalk::Walk(drawing.Block(paper).get(), visitor, DrawOrderWalk::IdOpening::Raise);
  EXPECT_EQ(visitor.texts, 10);
}

} // namespace
} // namespace DwgImport
