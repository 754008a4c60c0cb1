#include <gtest/gtest.h>

#include <algorithm>

#include "Kernel/Font.h"

// ctest runs each test in a process of its own: these see the process-wide cache made by the preparation.

// Prepared on a thread, the cache holds what it holds when made on first use: the installed fonts and the
// single-stroke families; asking again starts nothing more.
TEST(FontCache, PreparedInBackgroundAsMadeOnFirstUse) {
  Kernel::FontCache::PrepareInBackground();
  Kernel::FontCache::PrepareInBackground();
  const Kernel::FontCache& cache = Kernel::FontCache::GetInstance();
  const auto& fonts = cache.GetInstalledFonts();
  EXPECT_TRUE(
      std::any_of(fonts.begin(), fonts.end(), [](const Kernel::InstalledFont& f) { return f.IsSingleStroke(); }));
  EXPECT_TRUE(cache.FindFontFamilyByFamilyName(Kernel::StringUtf8("simplex")));
  if (std::none_of(fonts.begin(), fonts.end(), [](const Kernel::InstalledFont& f) { return !f.filePath.IsEmpty(); }))
    GTEST_SKIP() << "fontconfig lists no font here";
  EXPECT_FALSE(Kernel::Font::GetDefault().IsEmpty());
  EXPECT_FALSE(cache.IsSingleStroke(Kernel::Font::GetDefault()));
}

// A process that ends while the preparation still reads fontconfig's configuration waits for it at exit, then
// releases fontconfig and the cache: it ends, and ends cleanly.
TEST(FontCache, ProcessEndingDuringPreparationEnds) {
  Kernel::FontCache::PrepareInBackground();
  SUCCEED();
}
