/*
 * Checks that equal objects are merged into one shared instance, that affine matrices combine,
 * invert and decompose as expected, and that translations are looked up by text and context.
 * Merging rests on a hash and an equality test supplied by the object, so the helper class makes
 * different values share a hash.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "Kernel/Consolidated.h"
#include "Kernel/LocalisedString.h"
#include "Raster/AffineTransform.h"

namespace {

class Value : public Kernel::Consolidatable {
public:
  explicit Value(int v) : value(v) {}
  // Both 7 and 10 give 1, so only ConsolidationEquals can keep them apart.
  std::size_t ConsolidationHash() const override { return std::size_t(value % 3); } // collisions on purpose
  bool ConsolidationEquals(const Kernel::Consolidatable& other) const override {
    return static_cast<const Value&>(other).value == value;
  }
  int value;
};

} // namespace

TEST(Consolidated, EqualObjectsBecomeOneAndCollisionsStayApart) {
  auto a = Kernel::ConsolidateObjectPostAlloc(new Value(7));
  auto b = Kernel::ConsolidateObjectSacrifice(Kernel::MakeCounted<Value>(7));
  auto c = Kernel::ConsolidateObjectPostAlloc(new Value(10)); // same hash, different value
  EXPECT_EQ(a, b);
  EXPECT_NE(a.Get(), c.Get());
  EXPECT_EQ(c->value, 10);
  Kernel::Consolidated<Value> none;
  EXPECT_EQ(none, nullptr);
}

TEST(Consolidated, ConcurrentInterningGivesOneObject) {
  std::vector<const Value*> seen(8);
  std::vector<std::thread> threads;
  // Each thread writes only its own element of a vector sized beforehand, so no lock is needed;
  // the joins come before the reads.
  for (int i = 0; i < 8; ++i)
    threads.emplace_back([&seen, i] { seen[i] = Kernel::ConsolidateObjectPostAlloc(new Value(12345)).Get(); });
  for (auto& t : threads) t.join();
  for (const Value* v : seen) EXPECT_EQ(v, seen[0]);
}

TEST(AffineTransform, AddMatrixAppliesAfterAndInverseUndoes) {
  Raster::AffineTransform::Params p = Raster::AffineTransform::Params::Scale(2, 3);
  // Scaling comes first: (1,1) becomes (2,3), then (12,23). The other order would give (22,63).
  p.AddMatrix(Raster::AffineTransform::Params::Translation(10, 20));
  const auto q = p.Apply({1, 1});
  EXPECT_DOUBLE_EQ(q.x, 12);
  EXPECT_DOUBLE_EQ(q.y, 23);
  const auto back = p.GetInverse().Apply(q);
  EXPECT_DOUBLE_EQ(back.x, 1);
  EXPECT_DOUBLE_EQ(back.y, 1);
  Kernel::PointT<double> t, s;
  double shear, rotation;
  // Maps x to -2y + 5 and y to 2x + 6: a quarter turn with scale 2, hence a rotation of pi/2 and
  // no shear.
  Raster::AffineTransform::Params(0, -2, 5, 2, 0, 6).Decompose(&t, &s, &shear, &rotation);
  EXPECT_DOUBLE_EQ(t.x, 5);
  EXPECT_DOUBLE_EQ(s.x, 2);
  EXPECT_DOUBLE_EQ(s.y, 2);
  EXPECT_NEAR(shear, 0, 1e-15);
  EXPECT_NEAR(rotation, 1.5707963267948966, 1e-15);
}

TEST(LocalisedString, TableLookupFallsBackToEnglishAndFakesStayAsGiven) {
  Kernel::StringTable::Current().Add("DWG/DXF Import", "Background", "Hintergrund");
  EXPECT_EQ(Kernel::LocalisedString("Background", "DWG/DXF Import").ToString(), "Hintergrund");
  EXPECT_EQ(Kernel::LocalisedString("Background", "Other").ToString(), "Background");
  EXPECT_EQ(Kernel::LocalisedString::CreateFakeFromString("Background").ToString(), "Background");
  // The lookups reach this table without being handed it, so the entry is removed before other
  // tests can see it.
  Kernel::StringTable::Current().Clear();
}
