// The copy engine around the rules: clipping, the split into work units, progress, cancellation, the mipmap
// bookkeeping of the per-destination step, and the tiles it holds.
#include <gtest/gtest.h>

#include <tbb/global_control.h>

#include <algorithm>
#include <stdexcept>
#include <mutex>
#include <vector>

#include "CopyTestSupport.h"
#include "pixelformats/BmpSource.h"
#include "pixelformats/CopyDispatch.h"
#include "pixelformats/CopyEngine.h"
#include "pixelformats/RulesRGBA.h"

namespace PixelTest {
namespace {

using Kernel::RectT;

// Fill byte that marks untouched samples. A copy that happens to write the same value looks
// untouched, so solid sources avoid it and noise tests rely on the bounding box of many pixels.
constexpr std::uint8_t kGuard = 0xA5;

// Format None yields no inner bitmap, hence the check before filling.
Kernel::Counted<Raster::DynamicBitmap> GuardedBitmap(Format format, int w, int h, int mipmapMode = 0) {
  auto dst = Raster::DynamicBitmap::Create(w, h, format, Raster::MipmapMode{mipmapMode}, Raster::kDefaultCachePolicy);
  if (dst->GetBitmap()) dst->GetBitmap()->FillBytes(kGuard);
  return dst;
}

// The rectangle of pixels whose first channel no longer holds the guard ((0,0,0,0) when none).
RectT<int> WrittenArea(const Raster::BitmapBase& bitmap) {
  // The result is a bounding box grown pixel by pixel: changes at (10,20) and (49,59) alone give
  // (10,20,50,60). Untouched pixels inside the box do not show.
  const std::uint32_t guard = GuardBits(bitmap, kGuard);
  RectT<int> area;
  for (int y = 0; y < bitmap.Height(); ++y)
    for (int x = 0; x < bitmap.Width(); ++x)
      if (SampleBits(bitmap, 0, x, y) != guard) area.UnionRectIgnoreEmpty(RectT<int>(x, y, x + 1, y + 1));
  return area;
}

// Records progress calls; callable from several threads.
struct ProgressLog {
  std::mutex mutex;
  std::vector<float> fractions;
  // When set, every call stores true through this pointer; the first call is the one that cancels.
  bool* cancelOnFirstCall = nullptr;

  static void Callback(void* context, float fraction) {
    auto* log = static_cast<ProgressLog*>(context);
    std::lock_guard lock(log->mutex);
    log->fractions.push_back(fraction);
    // The store is atomic because the copy reads the flag without knowing of this mutex.
    if (log->cancelOnFirstCall) std::atomic_ref<bool>(*log->cancelOnFirstCall).store(true);
  }
  // Worker threads finish in no fixed order, so multi-tile tests compare sorted values. No lock is
  // taken here: call it once the copy has returned.
  std::vector<float> Sorted() {
    auto v = fractions;
    std::sort(v.begin(), v.end());
    return v;
  }
};

// Checks that a region is put in order and clipped before use, and that the cache calls match what
// was written. For example, (50,60,10,20) is treated as (10,20,50,60), while (100,0,200,50) only
// touches the right edge and leaves nothing to copy.
TEST(CopyClip, RegionsAgainstA100By100Destination) {
  struct Case {
    const char* name;
    bool withRegion;
    RectT<int> region;
    RectT<int> written;
    bool executed;
  };
  const Case cases[] = {
      {"no region: whole destination", false, {}, {0, 0, 100, 100}, true},
      {"overhanging top left", true, {-10, -10, 5, 5}, {0, 0, 5, 5}, true},
      {"reversed corners", true, {50, 60, 10, 20}, {10, 20, 50, 60}, true},
      {"beyond the right edge", true, {100, 0, 200, 50}, {}, false},
      {"wholly outside", true, {-50, -50, -10, -10}, {}, false},
      {"zero height", true, {10, 10, 20, 10}, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The first channel written is the red byte, 3, which differs from the guard, so every copied
    // pixel is seen.
    auto src = SolidBMP(Format::RGBA8, 100, 100, true, 1, 2, 3, 4);
    auto dst = GuardedBitmap(Format::RGBA8, 100, 100);
    RectT<int> region = c.region;
    Raster::Copy::Params params;
    params.region = c.withRegion ? &region : nullptr;
    Raster::CopyConvert(dst.Get(), src.Get(), &params);
    EXPECT_EQ(WrittenArea(*dst->GetBitmap()), c.written);
    EXPECT_EQ(params.executed, c.executed);
    // A copy that runs syncs the host once and invalidates the hardware copy once, for just the
    // clipped rectangle; an empty one must do neither.
    const auto& calls = dst->GetBitmap()->GetCacheCalls();
    EXPECT_EQ(calls.hostSyncs, c.executed ? 1 : 0);
    EXPECT_EQ(calls.hardwareInvalidations, c.executed ? 1 : 0);
    if (c.executed) {
      EXPECT_EQ(calls.lastHardwareInvalidation, c.written);
    }
    EXPECT_EQ(region, c.region) << "the caller's region is not changed";
  }
}

// Regression: the source was read at destination coordinates without regard to its own size.
TEST(CopyClip, SourceSmallerThanDestinationIsNotReadPastItsEnd) {
  // With no region the request is the full 300 by 300, so only the source's own size can limit the
  // result to 10 by 7.
  auto src = SolidBMP(Format::RGBA8, 10, 7, true, 1, 2, 3, 4);
  auto dst = GuardedBitmap(Format::RGBA8, 300, 300);
  Raster::CopyConvert(dst.Get(), src.Get());
  EXPECT_EQ(WrittenArea(*dst->GetBitmap()), RectT<int>(0, 0, 10, 7));
}

// Regression: non-positive sizes (a bottom-up image's negative height) became negative tile indices.
TEST(CopyClip, NonPositiveSizesMakeEmptyImages) {
  // One non-positive dimension empties both: width -40 with height 10 gives 0 by 0.
  auto dst = Raster::DynamicBitmap::Create(-40, 10, Format::RGBA8, Raster::kNoMipmaps, Raster::kDefaultCachePolicy);
  EXPECT_EQ(dst->GetBitmap()->Width(), 0);
  EXPECT_EQ(dst->GetBitmap()->Height(), 0);
  auto src = Raster::DynamicBMP::Create(Format::RGBA8, 10, -10, true);
  EXPECT_EQ(src->GetBMP()->Height(), 0);
  Raster::Copy::Params params;
  Raster::CopyConvert(dst.Get(), src.Get(), &params);
  EXPECT_FALSE(params.executed);
  // The destination is valid this time, so the empty source alone has to stop the copy.
  auto big = GuardedBitmap(Format::RGBA8, 20, 20);
  Raster::CopyConvert(big.Get(), src.Get(), &params);
  EXPECT_FALSE(params.executed);
  EXPECT_EQ(WrittenArea(*big->GetBitmap()), RectT<int>());
}

// Unit counts follow from the tile size, which depends on the bytes per sample: 256 by 256 pixels
// for one byte, 128 by 256 for two, 64 by 256 for four. A 300 by 300 region thus needs 2 x 2 = 4,
// 3 x 2 = 6 or 5 x 2 = 10 units, and one extra column, as in 257 by 256, adds a second unit.
TEST(CopySplit, UnitsFollowTheDestinationTiles) {
  struct Case {
    Format dest;
    RectT<int> region;
    int units;
  };
  const Case cases[] = {
      {Format::RGBA8, {0, 0, 300, 300}, 4},  {Format::RGBA16, {0, 0, 300, 300}, 6},
      {Format::RGBAF, {0, 0, 300, 300}, 10}, {Format::RGBA8, {0, 0, 257, 256}, 2},
      {Format::RGBA16, {0, 0, 256, 256}, 2}, {Format::RGBAF, {0, 0, 256, 256}, 4},
      {Format::A8, {0, 0, 300, 300}, 4},     {Format::A16, {0, 0, 300, 300}, 6},
      {Format::AF, {0, 0, 300, 300}, 10},    {Format::IA16, {0, 0, 300, 300}, 6},
      {Format::CMYKA8, {0, 0, 300, 300}, 4}, {Format::LabA16, {0, 0, 130, 10}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << Raster::FormatName(c.dest) << " right " << c.region.right);
    auto src = NoiseBMP(Format::RGBA8, 300, 300, true, 7);
    auto dst = GuardedBitmap(c.dest, 300, 300);
    RectT<int> region = c.region;
    ProgressLog log;
    Raster::Copy::Params params{&region, nullptr, &ProgressLog::Callback, &log, false};
    Raster::CopyConvert(dst.Get(), src.Get(), &params);
    // Each unit reports the finished count over the total, so four units must give 0.25, 0.5, 0.75
    // and 1 in some order. The division is the same as the one expected of the engine, which
    // allows an exact float comparison.
    std::vector<float> want;
    for (int d = 1; d <= c.units; ++d) want.push_back(float(d) / float(c.units));
    EXPECT_EQ(log.Sorted(), want);
    EXPECT_EQ(WrittenArea(*dst->GetBitmap()), c.region);
    ExpectNoTileHeld(*dst->GetBitmap());
  }
}

// Inside one tile, progress comes from rows whose absolute y is a multiple of 16, not from every
// sixteenth row of the region. The value is the distance from the region's top over its height,
// and the calls arrive in row order, so the log is compared unsorted.
TEST(CopyProgress, SingleTileReportsEverySixteenthAbsoluteRow) {
  auto src = NoiseBMP(Format::RGBA8, 1000, 1000, true, 3);
  auto dst = GuardedBitmap(Format::RGBA8, 1000, 1000);
  {
    RectT<int> region(10, 10, 110, 110);
    ProgressLog log;
    Raster::Copy::Params params{&region, nullptr, &ProgressLog::Callback, &log, false};
    Raster::CopyConvert(dst.Get(), src.Get(), &params);
    std::vector<float> want;
    // Region rows run from 10 to 109, so the first report is (16 - 10) / 100 = 0.06 and the last,
    // at row 96, is 0.86.
    for (int y : {16, 32, 48, 64, 80, 96}) want.push_back(float(double(y - 10) / 100.0));
    EXPECT_EQ(log.fractions, want);
  }
  {
    RectT<int> region(0, 0, 256, 256);
    ProgressLog log;
    Raster::Copy::Params params{&region, nullptr, &ProgressLog::Callback, &log, false};
    Raster::CopyConvert(dst.Get(), src.Get(), &params);
    // Rows 0 to 240 in steps of 16 make 16 reports, from 0 / 256 to 240 / 256 = 0.9375. A single
    // tile does not report 1.
    ASSERT_EQ(log.fractions.size(), 16u);
    EXPECT_EQ(log.fractions.front(), 0.0f);
    EXPECT_EQ(log.fractions.back(), 0.9375f);
  }
}

TEST(CopyProgress, NullContextReportsOnlyFromASingleTile) {
  // Static, so that the lambda needs no capture and still converts to a plain function pointer.
  static int calls = 0;
  auto count = [](void*, float) { ++calls; };
  auto src = NoiseBMP(Format::RGBA8, 300, 300, true, 3);
  auto dst = GuardedBitmap(Format::RGBA8, 300, 300);
  RectT<int> multi(0, 0, 300, 300);
  Raster::Copy::Params params{&multi, nullptr, count, nullptr, false};
  Raster::CopyConvert(dst.Get(), src.Get(), &params);
  EXPECT_EQ(calls, 0);
  // The count is still 0 here, so the 7 calls all come from this copy: rows 0, 16, 32, 48, 64, 80
  // and 96.
  RectT<int> single(0, 0, 100, 100);
  params.region = &single;
  Raster::CopyConvert(dst.Get(), src.Get(), &params);
  EXPECT_EQ(calls, 7);
}

// A flag already set on entry stops the copy after the delayed load but before any sync, write or
// dirty-region update. The loader is handed the caller's own flag, so it can see the cancellation
// too.
TEST(CopyCancel, PresetFlagOnlyForcesTheDelayedLoad) {
  auto src = NoiseBMP(Format::RGBA8, 50, 50, true, 3);
  auto dst = GuardedBitmap(Format::RGBA8, 50, 50, 4);
  dst->GetBitmap()->DirtyRegions()[0] = {1, RectT<int>(1, 1, 2, 2)};
  bool loaded = false;
  bool* seenCancel = nullptr;
  dst->GetBitmap()->SetDelayLoad([&](Raster::BitmapBase&, bool* cancel) {
    loaded = true;
    seenCancel = cancel;
  });
  bool cancel = true;
  Raster::Copy::Params params{nullptr, &cancel, nullptr, nullptr, false};
  Raster::CopyConvert(dst.Get(), src.Get(), &params);
  EXPECT_TRUE(loaded);
  EXPECT_EQ(seenCancel, &cancel);
  EXPECT_FALSE(params.executed);
  EXPECT_EQ(dst->GetBitmap()->GetCacheCalls().hostSyncs, 0);
  EXPECT_EQ(WrittenArea(*dst->GetBitmap()), RectT<int>());
  EXPECT_EQ(dst->GetBitmap()->DirtyRegions()[0].flag, 1) << "no bookkeeping after an early cancel";
}

// Calls the engine directly, because CopyConvert would return on the preset flag before reaching
// it. At this level the copy still counts as executed, although nothing was synced or written.
TEST(CopyCancel, FlagSetWhenTheSoftwarePathStartsSetsOnlyExecuted) {
  auto src = NoiseBMP(Format::RGBA8, 50, 50, true, 3);
  auto dst = GuardedBitmap(Format::RGBA8, 50, 50);
  bool cancel = true;
  Raster::Copy::Params params{nullptr, &cancel, nullptr, nullptr, false};
  Raster::Copy state{};
  const PixelFormats::BmpSource<Format::RGBA8, Format::RGBA8> kernel(src->GetBMP());
  Raster::ProcessBase<Raster::Copy>::Execute(state, dst->Get<Format::RGBA8>(), kernel, &params);
  EXPECT_TRUE(params.executed);
  EXPECT_EQ(dst->GetBitmap()->GetCacheCalls().hostSyncs, 0);
  EXPECT_EQ(WrittenArea(*dst->GetBitmap()), RectT<int>());
}

// Row 0 is a multiple of 16, so it reports progress and the callback sets the flag. That row is
// still written in full, and the walk ends before row 1.
TEST(CopyCancel, SingleTileStopsAtTheNextRow) {
  auto src = NoiseBMP(Format::RGBA8, 100, 100, true, 3);
  auto dst = GuardedBitmap(Format::RGBA8, 100, 100, 4);
  dst->GetBitmap()->DirtyRegions()[0] = {1, RectT<int>()};
  bool cancel = false;
  ProgressLog log;
  log.cancelOnFirstCall = &cancel;
  Raster::Copy::Params params{nullptr, &cancel, &ProgressLog::Callback, &log, false};
  Raster::CopyConvert(dst.Get(), src.Get(), &params);
  // Only one row is written and the hardware copy is not invalidated, yet the dirty entry grows to
  // the full 100 by 100, since bookkeeping uses the requested area and not the written one.
  EXPECT_EQ(WrittenArea(*dst->GetBitmap()), RectT<int>(0, 0, 100, 1));
  EXPECT_EQ(dst->GetBitmap()->GetCacheCalls().hardwareInvalidations, 0);
  EXPECT_TRUE(params.executed);
  EXPECT_EQ(dst->GetBitmap()->DirtyRegions()[0].rect, RectT<int>(0, 0, 100, 100)) << "bookkeeping still runs";
  ExpectNoTileHeld(*dst->GetBitmap());
}

// Cancelling does not drop units from the count: each one still reports, so progress reaches 1
// even though the hardware copy is not invalidated.
TEST(CopyCancel, MultiTileUnitsStillCountAfterCancel) {
  auto src = NoiseBMP(Format::RGBAF, 600, 600, true, 3);
  auto dst = GuardedBitmap(Format::RGBAF, 600, 600);
  bool cancel = false;
  ProgressLog log;
  log.cancelOnFirstCall = &cancel;
  Raster::Copy::Params params{nullptr, &cancel, &ProgressLog::Callback, &log, false};
  Raster::CopyConvert(dst.Get(), src.Get(), &params);
  // Four-byte samples use tiles of 64 by 256, so 600 by 600 pixels need 10 columns and 3 rows.
  const int units = 10 * 3;
  EXPECT_EQ(log.fractions.size(), std::size_t(units));
  EXPECT_EQ(log.Sorted().back(), 1.0f);
  EXPECT_EQ(dst->GetBitmap()->GetCacheCalls().hardwareInvalidations, 0);
  ExpectNoTileHeld(*dst->GetBitmap());
}

// Each dirty entry is united with the region as the caller gave it, before clipping. An empty
// entry simply becomes the region, while (5,5,20,20) with (-10,-10,5,5) grows to (-10,-10,20,20).
TEST(CopyMipmaps, DirtyRegionBookkeeping) {
  struct Case {
    const char* name;
    int mode;
    Format source;
    bool withRegion;
    RectT<int> region;
    RectT<int> firstEntry, secondEntry; // after the copy; the entries start as (0,0,0,0) and (5,5,20,20)
    std::uint8_t flag;
    int updates;
  };
  // Zero width counts as empty, so (3,3,3,9) leaves the rectangles alone, but reversed (10,10,0,0)
  // does not and extends the second entry to (0,0,20,20). Mode 4 clears the flag, mode 1 keeps it
  // and updates the mipmaps once, and mode 0 does nothing.
  const Case cases[] = {
      {"mode 0 leaves the table", 0, Format::RGBA8, true, {-10, -10, 5, 5}, {}, {5, 5, 20, 20}, 1, 0},
      {"mode 4 takes the region unclipped",
       4,
       Format::RGBA8,
       true,
       {-10, -10, 5, 5},
       {-10, -10, 5, 5},
       {-10, -10, 20, 20},
       0,
       0},
      {"mode 4 without a region", 4, Format::RGBA8, false, {}, {0, 0, 64, 48}, {0, 0, 64, 48}, 0, 0},
      {"empty region only clears flags", 4, Format::RGBA8, true, {3, 3, 3, 9}, {}, {5, 5, 20, 20}, 0, 0},
      {"reversed region as given", 4, Format::RGBA8, true, {10, 10, 0, 0}, {10, 10, 0, 0}, {0, 0, 20, 20}, 0, 0},
      {"mode 1 rebuilds", 1, Format::RGBA8, true, {1, 1, 2, 2}, {1, 1, 2, 2}, {1, 1, 20, 20}, 1, 1},
      {"source none still marks", 4, Format::None, true, {1, 1, 2, 2}, {1, 1, 2, 2}, {1, 1, 20, 20}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto src = NoiseBMP(c.source, 64, 48, true, 3);
    auto dst = GuardedBitmap(Format::RGBA8, 64, 48, c.mode);
    // Taken by reference, so the checks after the copy see the bitmap's live table.
    auto& table = dst->GetBitmap()->DirtyRegions();
    table[1] = {1, RectT<int>()};
    table[2] = {1, RectT<int>(5, 5, 20, 20)};
    bool loaded = false;
    // The delayed load must run in every case, even where the source has no format or the region
    // is empty.
    dst->GetBitmap()->SetDelayLoad([&](Raster::BitmapBase&, bool*) { loaded = true; });
    RectT<int> region = c.region;
    Raster::Copy::Params params{c.withRegion ? &region : nullptr, nullptr, nullptr, nullptr, false};
    Raster::CopyConvert(dst.Get(), src.Get(), &params);
    EXPECT_TRUE(loaded);
    EXPECT_EQ(table[1].rect, c.firstEntry);
    EXPECT_EQ(table[2].rect, c.secondEntry);
    EXPECT_EQ(table[2].flag, c.flag);
    EXPECT_EQ(dst->GetBitmap()->GetCacheCalls().mipmapUpdates, c.updates);
    // The entries were marked although no pixel changed: bookkeeping does not depend on the source
    // having data.
    if (c.source == Format::None) {
      EXPECT_EQ(WrittenArea(*dst->GetBitmap()), RectT<int>());
    }
  }
}

// The first two copies have no result to inspect; the test is that they return normally.
TEST(CopyDispatchEdges, NoneDestinationAndUnknownTagsDoNothing) {
  auto src = NoiseBMP(Format::RGBA8, 8, 8, true, 3);
  auto none = Raster::DynamicBitmap::Create(8, 8, Format::None, Raster::kNoMipmaps, Raster::kDefaultCachePolicy);
  EXPECT_EQ(none->GetBitmap(), nullptr);
  Raster::CopyConvert(none.Get(), src.Get());
  auto unknown = Raster::DynamicBitmap::Create(8, 8, Format(11), Raster::kNoMipmaps, Raster::kDefaultCachePolicy);
  Raster::CopyConvert(unknown.Get(), src.Get());
  auto dst = GuardedBitmap(Format::RGBA8, 8, 8);
  // A source with an unknown tag matches no dispatch case, so a valid destination keeps its guard
  // bytes and the copy does not count as executed.
  auto unknownSource = Raster::DynamicBMP::Create(Format(11), 8, 8, true);
  Raster::Copy::Params params;
  Raster::CopyConvert(dst.Get(), unknownSource.Get(), &params);
  EXPECT_FALSE(params.executed);
  EXPECT_EQ(WrittenArea(*dst->GetBitmap()), RectT<int>());
}

// An exception thrown while tiles are held (here by the progress callback, inside the inline walk or in a worker)
// reaches the caller, and no tile stays taken.
TEST(CopyFailure, ExceptionsReleaseEveryTile) {
  auto thrower = [](void*, float) { throw std::runtime_error("stop"); };
  // The context must not be null: a copy over several tiles makes no progress calls without one,
  // and nothing would be thrown.
  int context = 0;
  // With 128 by 256 tiles the first region fits in one and is walked inline; the second spans 5 x
  // 3 = 15 units that go to workers.
  for (RectT<int> region : {RectT<int>(0, 0, 100, 100), RectT<int>(0, 0, 600, 600)}) {
    SCOPED_TRACE(region.right);
    auto src = NoiseBMP(Format::RGBA16, 600, 600, true, 3);
    auto dst = GuardedBitmap(Format::RGBA16, 600, 600);
    Raster::Copy::Params params{&region, nullptr, thrower, &context, false};
    EXPECT_THROW(Raster::CopyConvert(dst.Get(), src.Get(), &params), std::runtime_error);
    ExpectNoTileHeld(*dst->GetBitmap());
  }
}

TEST(CopyThreads, ResultsDoNotDependOnTheThreadCount) {
  auto src = NoiseBMP(Format::RGBA8, 700, 520, false, 11);
  std::vector<Samples> results[2];
  for (int run = 0; run < 2; ++run) {
    // The limit lasts as long as this object, that is for one pass of the loop. It is an upper
    // bound, so 8 allows parallel work without promising it.
    tbb::global_control limit(tbb::global_control::max_allowed_parallelism, run == 0 ? 1 : 8);
    auto dst = GuardedBitmap(Format::CMYKA8, 700, 520);
    Raster::CopyConvert(dst.Get(), src.Get());
    // Every seventh row is compared in full width, which crosses all tile columns at a fraction of
    // the cost.
    for (int y = 0; y < 520; y += 7)
      for (int x = 0; x < 700; ++x) results[run].push_back(PixelBits(*dst->GetBitmap(), x, y));
  }
  EXPECT_EQ(results[0], results[1]);
}

// Images of several megabytes get memory of their own (offered to huge pages) instead of the heap: it must read
// as zero before the first write, like the heap's zeroed blocks, and give every tile of every channel its own 64 KiB.
TEST(ImageMemory, LargeImagesStartZeroedAndKeepTheirTilesApart) {
  constexpr int kW = 1100, kH = 600; // 2.6 MB of source pixels; 5 x 3 tiles of 4 channels, 3.9 MB
  auto fresh = Raster::DynamicBMP::Create(Format::RGBA8, kW, kH, true);
  const std::uint8_t* pixels = fresh->GetBMP()->Data();
  // 1100 x 600 x 4 = 2,640,000 bytes are checked directly, before anything has written to the
  // image.
  EXPECT_TRUE(std::all_of(pixels, pixels + std::size_t(kW) * kH * 4, [](std::uint8_t v) { return v == 0; }));
  auto dst = Raster::DynamicBitmap::Create(kW, kH, Format::RGBA8, Raster::kNoMipmaps, Raster::kDefaultCachePolicy);
  const Raster::BitmapBase& bitmap = *dst->GetBitmap();
  for (int y = 0; y < kH; y += 41)
    for (int x = 0; x < kW; ++x) ASSERT_EQ(PixelBits(bitmap, x, y), Samples{}) << "pixel " << x << "," << y;

  // Noise makes overlapping tiles visible: if two shared memory, the later write would replace the
  // earlier one and some pixel would differ from the reference. That is why every pixel is
  // compared here, not a sample of rows.
  auto src = NoiseBMP(Format::RGBA8, kW, kH, true, 5);
  Raster::CopyConvert(dst.Get(), src.Get());
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      Samples want{};
      ASSERT_TRUE(ReferencePixel(Format::RGBA8, Format::RGBA8, src->GetBMP()->MutablePixel(x, y), true, want));
      ASSERT_EQ(PixelBits(bitmap, x, y), want) << "pixel " << x << "," << y;
    }
}

// Tiles of this format are 128 by 256 pixels, so x = 130 falls in column 1 and x = 299 in column
// 2. Looking up a second pixel in the same tile must not take another reference.
TEST(ChannelAccessor, TakesEachTileOnceAndReleasesEverything) {
  using Bitmap = Raster::BitmapOf<Format::RGBA16>;
  Bitmap bitmap(Format::RGBA16, 300, 300, Raster::kNoMipmaps, Raster::kDefaultCachePolicy);
  {
    // The accessor lives in an inner scope so that its destructor has run before the final check
    // for held tiles.
    Bitmap::HomogenousChannelAccessor<Raster::AllChannels> accessor(&bitmap);
    accessor._FullLookup(130, 10);
    EXPECT_EQ(accessor.Bounds(), RectT<int>(128, 0, 256, 256));
    accessor._FullLookup(131, 11);
    EXPECT_EQ(accessor.HeldTileCount(), 4u) << "one tile per channel, taken once";
    EXPECT_EQ(bitmap.Grid(0).At(1).MutableRefCount(), 1);
    // Row 299 lies in the second tile row. The earlier tiles stay held while the accessor moves
    // on, so the count goes from 4 to 8, and the run length is 300 - 299 = 1 pixel.
    accessor._FullLookup(299, 299);
    EXPECT_EQ(accessor.Bounds(), RectT<int>(256, 256, 300, 300)) << "edge tiles are clipped to the image";
    EXPECT_EQ(accessor.RunLength(), 1);
    EXPECT_EQ(accessor.HeldTileCount(), 8u);
    accessor.Release();
    EXPECT_EQ(accessor.HeldTileCount(), 0u);
    EXPECT_EQ(accessor.Bounds(), RectT<int>());
    // Release leaves the accessor usable: it can be placed again, and a write through the plane of
    // channel 2 lands in the bitmap itself.
    accessor.PlaceAt(0, 0);
    *accessor.Planes()[2] = 0xBEEF;
    EXPECT_EQ(bitmap.ReadSample<std::uint16_t>(2, 0, 0), 0xBEEF);
  }
  ExpectNoTileHeld(bitmap);
}

} // namespace
} // namespace PixelTest
