#include <gtest/gtest.h>

#include "DbDatabase.h"
#include "DbFill.h"
#include "geometry/LinetypeWrapper.h"

namespace {

using DwgImport::LinetypeWrapper;

struct Element {
  double length;
  const char* text = "";
  int shape = 0;
};

OdSmartPtr<OdDbLinetypeTableRecord> Record(std::initializer_list<Element> elements) {
  OdSmartPtr<OdDbLinetypeTableRecord> record = OdDbLinetypeTableRecord::createObject();
  for (const Element& e : elements) {
    OdDbLinetypeTableRecord::Dash dash;
    dash.length = e.length;
    dash.text = e.text;
    dash.shapeNumber = static_cast<OdUInt16>(e.shape);
    record->appendDash(dash);
  }
  return record;
}

TEST(LinetypeWrapper, DashListsMergeAndStartWithADash) {
  struct Case {
    const char* name;
    OdSmartPtr<OdDbLinetypeTableRecord> record;
    std::vector<double> dashes;
  } cases[] = {
      {"TextBecomesCentredHalfDash", Record({{0.5}, {-0.25}, {-0.2, "T"}, {-0.25}}), {0.5, -0.3, 0.1, -0.3}},
      {"ShapeLikeText", Record({{1.0}, {0.4, "", 132}}), {1.0, -0.1, 0.2, -0.1}},
      {"LeadingGapMovesToTheEnd", Record({{-0.2}, {0.5}, {-0.1}}), {0.5, -0.1, -0.2}},
      {"DotNextToDashIsAbsorbed", Record({{0.5}, {0.0}, {-0.25}, {0.0}, {-0.25}}), {0.5, -0.25, 0.0, -0.25}},
      {"GapsOnlyAreContinuous", Record({{-0.2}, {-0.1}}), {}},
      {"NoElements", Record({}), {}},
      {"Null", OdSmartPtr<OdDbLinetypeTableRecord>(), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<double> dashes = LinetypeWrapper(c.record).GetDashes();
    ASSERT_EQ(dashes.size(), c.dashes.size());
    for (std::size_t i = 0; i < dashes.size(); ++i) EXPECT_NEAR(dashes[i], c.dashes[i], 1e-12);
  }
  const std::vector<double> scaled = LinetypeWrapper(Record({{0.5}, {-0.25}})).GetDashes(-2.0);
  EXPECT_EQ(scaled, (std::vector<double>{1.0, -0.5}));
}

TEST(LinetypeWrapper, LineStyles) {
  const LinetypeWrapper wrapper(Record({{1.0}, {-0.5}, {0.0}, {-0.5}}));
  auto style = wrapper.GetLineStyle(2.0, 3.0, true, false);
  EXPECT_EQ(style->GetWidth(), 2.0);
  EXPECT_TRUE(style->GetFlag());
  EXPECT_EQ(style->GetDashKind(), Renderer::DashKindDashed);
  EXPECT_EQ(style->GetDashes(), (std::vector<double>{1.5, 0.75, 0.001, 0.75}));

  for (double weight : {0.0, -1.0, 1e-7}) {
    SCOPED_TRACE(weight);
    auto thin = wrapper.GetLineStyle(weight, 1.0, false, false);
    EXPECT_EQ(thin->GetWidth(), 0.5);
    EXPECT_EQ(thin->GetDashes(), (std::vector<double>{2.0, 1.0, 0.001, 1.0}));
  }

  auto solid = wrapper.GetLineStyle(1.0, 1.0, false, true);
  EXPECT_EQ(solid->GetDashKind(), Renderer::DashKindSolid);
  EXPECT_TRUE(solid->GetDashes().empty());

  auto a = wrapper.GetLineStyleDescriptor(2.0, 3.0, false, false);
  auto b = LinetypeWrapper::GetLineStyleDescriptor(2.0, 3.0, false, std::vector<double>{1.0, -0.5, 0.0, -0.5});
  EXPECT_EQ(a->GetLineStyle(), b->GetLineStyle()); // consolidated: one object
}

TEST(LinetypeWrapper, ByLayerAndByBlockRecords) {
  OdDbDatabasePtr db = OdDbDatabase::createObject();
  OdDbDatabaseFiller fill(db.get());
  fill.finish();
  auto open = [](const OdDbObjectId& id) { return OdDbLinetypeTableRecord::cast(id.openObject().get()); };
  const LinetypeWrapper byLayer(open(db->getLinetypeByLayerId()));
  const LinetypeWrapper byBlock(open(db->getLinetypeByBlockId()));
  ASSERT_TRUE(byLayer.IsValid());
  EXPECT_TRUE(byLayer.IsByLayer());
  EXPECT_FALSE(byLayer.IsByBlock());
  EXPECT_TRUE(byBlock.IsByBlock());
  EXPECT_FALSE(LinetypeWrapper(Record({{1.0}})).IsByLayer());
  EXPECT_FALSE(LinetypeWrapper(OdSmartPtr<OdDbLinetypeTableRecord>()).IsByBlock());
}

} // namespace
