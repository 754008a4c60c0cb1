#include <gtest/gtest.h>

#include "DbCurves.h"
#include "DbDatabase.h"
#include "DbEntities.h"
#include "DbFill.h"
#include "pipeline/UnsupportedEntityManager.h"

namespace {

using DwgImport::UnsupportedEntityManager;

struct Drawing {
  OdDbDatabasePtr db = OdDbDatabase::createObject();
  OdDbDatabaseFiller fill{db.get()};

  template <typename T>
  OdSmartPtr<OdDbEntity> Add(OdDbHandle handle) {
    OdSmartPtr<T> e = T::createObject();
    fill.add(e.get(), handle);
    return OdSmartPtr<OdDbEntity>(e);
  }
};

TEST(UnsupportedEntityManager, CountsInstancesAndDistinctEntities) {
  Drawing d;
  const auto region = d.Add<OdDbRegion>(0x40);
  const auto otherRegion = d.Add<OdDbRegion>(0x41);

  UnsupportedEntityManager tally;
  EXPECT_TRUE(tally.IsEmpty());
  tally.Add(region);
  tally.Add(region); // the same entity met again through a second insert
  ASSERT_EQ(tally.GetEntries().size(), 1u);
  EXPECT_EQ(tally.begin()->second.Count(), 2u);
  EXPECT_EQ(tally.begin()->second.EntityCount(), 1u);

  tally.Add(otherRegion);
  EXPECT_EQ(tally.Count(), 3u);
  EXPECT_EQ(tally.EntityCount(), 2u);

  // Entities outside any database share the null handle.
  UnsupportedEntityManager loose;
  loose.Add(OdSmartPtr<OdDbEntity>(OdDbRegion::createObject()));
  loose.Add(OdSmartPtr<OdDbEntity>(OdDbRegion::createObject()));
  EXPECT_EQ(loose.Count(), 2u);
  EXPECT_EQ(loose.EntityCount(), 1u);

  tally.Clear();
  EXPECT_TRUE(tally.IsEmpty());
}

TEST(UnsupportedEntityManager, MergesAndOrdersByCharacterCode) {
  Drawing d;
  const auto region = d.Add<OdDbRegion>(0x40);
  const auto solid = d.Add<OdDb3dSolid>(0x41);
  const auto proxy = d.Add<OdDbProxyEntity>(0x42);

  UnsupportedEntityManager layout1, layout2, document;
  layout1.Add(region);
  layout1.Add(solid);
  layout2.Add(region);
  layout2.Add(d.Add<OdDbRegion>(0x43));
  layout2.Add(proxy);
  document.Add(layout1);
  document.Add(layout2);

  std::vector<std::string> names;
  for (const auto& [name, entry] : document) names.push_back(name.toUtf8());
  std::vector<std::string> sorted = names;
  std::sort(sorted.begin(), sorted.end()); // byte order: upper case first
  EXPECT_EQ(names, sorted);
  ASSERT_EQ(names.size(), 3u);

  const auto& regions = document.GetEntries().at(region->isA()->name());
  EXPECT_EQ(regions.Count(), 3u);
  EXPECT_EQ(regions.EntityCount(), 2u);
  EXPECT_EQ(document.Count(), 5u);
  EXPECT_EQ(document.EntityCount(), 4u);
}

} // namespace
