/*
 * Checks basic kernel services through their visible results: shared ownership, rectangle union,
 * parallel loops, text conversion and the log. The helper type reports its own destruction through
 * a counter owned by the test. Each test stands alone, and the log test first empties the lines
 * kept from earlier writes.
 */
#include <atomic>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "Kernel/Counted.h"
#include "Kernel/Dispatch.h"
#include "Kernel/Log.h"
#include "Kernel/Rect.h"
#include "Kernel/String.h"

namespace {

struct Probe : Kernel::Countable {
  explicit Probe(int* d) : deaths(d) {}
  ~Probe() override { ++*deaths; }
  int* deaths;
};

TEST(Counted, LastReleaseDestroys) {
  int deaths = 0;
  {
    auto a = Kernel::MakeCounted<Probe>(&deaths);
    Kernel::Counted<Probe> b = a;
    // One reference from MakeCounted and one from the copy.
    EXPECT_EQ(a->RefCount(), 2);
    a.Reset();
    EXPECT_EQ(deaths, 0);
  }
  EXPECT_EQ(deaths, 1);
}

TEST(RectUnion, CasesFromTheBookkeepingRules) {
  struct Case {
    Kernel::RectT<int> into, other, expected;
  } cases[] = {
      {{10, 10, 0, 0}, {5, 5, 20, 20}, {0, 0, 20, 20}}, // reversed corners are normalised
      {{1, 1, 4, 4}, {3, 3, 3, 9}, {1, 1, 4, 4}},       // empty other changes nothing
      {{0, 0, 0, 0}, {8, 2, 1, 4}, {8, 2, 1, 4}},       // into empty: copied as it is
  };
  // The second case's other rectangle runs from x 3 to x 3: without width it counts as empty,
  // despite its height of 6.
  for (const auto& c : cases) {
    auto r = c.into;
    r.UnionRectIgnoreEmpty(c.other);
    EXPECT_EQ(r, c.expected);
  }
}

TEST(DispatchParallelFor, CallsEveryIndexOnceAndRethrows) {
  // Callbacks may run at the same time, so the counters are atomic. They start at zero; a skipped
  // index would leave 0, a repeated one 2.
  std::vector<std::atomic<int>> hits(1000);
  Kernel::Dispatch::DispatchParallelFor(
      [](void* ctx, unsigned long i) { (*static_cast<std::vector<std::atomic<int>>*>(ctx))[i]++; }, hits.size(), &hits,
      Kernel::Dispatch::DispatchPriorityDefault, Kernel::Dispatch::ThreadPurposeCompute, 0);
  for (auto& h : hits) EXPECT_EQ(h.load(), 1);

  EXPECT_THROW(Kernel::Dispatch::DispatchParallelFor(
                   [](void*, unsigned long i) {
                     if (i == 7) throw std::runtime_error("worker");
                   },
                   64, nullptr, Kernel::Dispatch::DispatchPriorityDefault, Kernel::Dispatch::ThreadPurposeCompute, 0),
               std::runtime_error);
}

TEST(String, Utf32RoundTripAndFormat) {
  // Holds characters of two, three and four UTF-8 bytes, the last beyond the 16-bit range.
  Kernel::StringUtf8 s("Ma\xC3\x9F \xE2\x82\xAC \xF0\x9F\x98\x80");
  EXPECT_EQ(Kernel::StringUtf8::FromUtf32(s.ToUtf32()), s);
  // A lead byte without its continuation becomes one replacement character.
  EXPECT_EQ(Kernel::StringUtf8("\xC3").ToUtf32(), std::u32string(1, U'\uFFFD'));
  // With two arguments, %3 has nothing to stand for and stays as written.
  EXPECT_EQ(Kernel::FormatString("DWG: %1 of %2 %3", {"a", "b"}).Bytes(), "DWG: a of b %3");
}

TEST(Log, WriteLineFillsPlaceholders) {
  Kernel::TakeRecentLogLines();
  Kernel::Log().WriteLine("DWG: Opening file %1 (%2)", "x.dxf", 3);
  auto lines = Kernel::TakeRecentLogLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "DWG: Opening file x.dxf (3)");
}

} // namespace
