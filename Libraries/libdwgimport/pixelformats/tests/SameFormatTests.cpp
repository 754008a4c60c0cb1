// The same-format copy from a buffer (software path: no device is installed here).
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "CopyTestSupport.h"
#include "Raster/Buffer.h"
#include "pixelformats/CopyDispatch.h"

namespace PixelTest {
namespace {

using Kernel::RectT;
constexpr std::uint8_t kGuard = 0xA5;

Kernel::Counted<Raster::DynamicBitmap> Guarded(Format format, int w, int h, int mipmapMode = 0) {
  auto dst = Raster::DynamicBitmap::Create(w, h, format, Raster::MipmapMode{mipmapMode}, Raster::kDefaultCachePolicy);
  if (dst->GetBitmap()) dst->GetBitmap()->FillBytes(kGuard);
  return dst;
}

// Raw bits of sample c of buffer pixel (x, y).
std::uint32_t BufferBits(const Raster::BufferBase& buffer, int sampleBytes, int c, int x, int y) {
  std::uint32_t v = 0;
  std::memcpy(&v, buffer.PixelAddress(x, y) + c * sampleBytes, std::size_t(sampleBytes));
  return v;
}

void ExpectCopied(const Raster::BitmapBase& bitmap, const Raster::BufferBase& buffer, RectT<int> region) {
  const std::uint32_t guard = GuardBits(bitmap, kGuard);
  for (int y = 0; y < bitmap.Height(); ++y)
    for (int x = 0; x < bitmap.Width(); ++x) {
      const bool inside = x >= region.left && x < region.right && y >= region.top && y < region.bottom;
      for (int c = 0; c < bitmap.ChannelCount(); ++c)
        ASSERT_EQ(SampleBits(bitmap, c, x, y), inside ? BufferBits(buffer, bitmap.SampleBytes(), c, x, y) : guard)
            << "pixel " << x << "," << y << " channel " << c;
    }
}

class SameFormat : public testing::TestWithParam<Format> {};

TEST_P(SameFormat, CopiesRawBitsAroundTheTileWidth) {
  const Format format = GetParam();
  const int tile = Raster::GetFormatInfo(format).tileWidth;
  unsigned seed = 1;
  for (int width : {1, 31, 32, tile - 1, tile, tile + 1})
    for (int left : {0, 5}) {
      SCOPED_TRACE(testing::Message() << "width " << width << " left " << left);
      const int w = left + width + 3, h = 5;
      auto src = NoiseBuffer(format, w, h, seed++);
      auto dst = Guarded(format, w, h);
      RectT<int> region(left, 1, left + width, 4);
      Raster::Copy::Params params{&region, nullptr, nullptr, nullptr, false};
      Raster::CopySameFormat(dst.Get(), src.Get(), &params);
      EXPECT_TRUE(params.executed);
      ExpectCopied(*dst->GetBitmap(), *src->GetBuffer(), region);
      EXPECT_EQ(src->GetBuffer()->HostSyncCount(), 1);
      EXPECT_EQ(dst->GetBitmap()->GetCacheCalls().hardwareInvalidations, 1);
      ExpectNoTileHeld(*dst->GetBitmap());
    }
}

INSTANTIATE_TEST_SUITE_P(All, SameFormat, testing::ValuesIn(Raster::kImageFormats),
                         [](const auto& info) { return std::string(Raster::FormatName(info.param)); });

TEST(SameFormatCopy, WholeImageAcrossManyTiles) {
  auto src = NoiseBuffer(Format::RGBAF, 300, 600, 9);
  auto dst = Guarded(Format::RGBAF, 300, 600);
  Raster::CopySameFormat(dst.Get(), src.Get());
  ExpectCopied(*dst->GetBitmap(), *src->GetBuffer(), RectT<int>(0, 0, 300, 600));
  ExpectNoTileHeld(*dst->GetBitmap());
}

// Regression: the buffer was read as the destination's format without a check; an A8 buffer copied into an RGBAF
// bitmap was read sixteen times past its end.
TEST(SameFormatCopy, BufferOfAnotherFormatCopiesNothing) {
  auto src = NoiseBuffer(Format::A8, 40, 40, 3);
  auto dst = Guarded(Format::RGBAF, 40, 40, 4);
  dst->GetBitmap()->DirtyRegions()[0] = {1, RectT<int>()};
  Raster::Copy::Params params;
  Raster::CopySameFormat(dst.Get(), src.Get(), &params);
  EXPECT_FALSE(params.executed);
  ExpectCopied(*dst->GetBitmap(), *src->GetBuffer(), RectT<int>());
  EXPECT_EQ(dst->GetBitmap()->DirtyRegions()[0].rect, RectT<int>(0, 0, 40, 40)) << "bookkeeping still runs";
  auto none = Raster::DynamicBuffer::Create(Format::None, 40, 40);
  Raster::CopySameFormat(dst.Get(), none.Get(), &params);
  EXPECT_FALSE(params.executed);
}

TEST(SameFormatCopy, BufferSmallerThanTheRegionIsNotReadPastItsEnd) {
  auto src = NoiseBuffer(Format::CMYKA8, 7, 3, 3);
  auto dst = Guarded(Format::CMYKA8, 20, 20);
  Raster::CopySameFormat(dst.Get(), src.Get());
  ExpectCopied(*dst->GetBitmap(), *src->GetBuffer(), RectT<int>(0, 0, 7, 3));
}

TEST(SameFormatCopy, RegionsCancellationAndMipmaps) {
  struct Case {
    const char* name;
    RectT<int> region;
    bool cancel;
    int mode;
    RectT<int> copied;
    bool executed;
    RectT<int> dirty;
    int updates;
  };
  const Case cases[] = {
      {"outside", {60, 0, 90, 10}, false, 1, {}, false, {60, 0, 90, 10}, 1},
      {"touching the right edge", {50, 0, 60, 10}, false, 4, {}, false, {50, 0, 60, 10}, 0},
      {"reversed", {30, 20, 10, 5}, false, 4, {10, 5, 30, 20}, true, {30, 20, 10, 5}, 0},
      {"cancelled before the call", {0, 0, 50, 50}, true, 4, {}, false, {}, 0},
      {"mode 0", {0, 0, 5, 5}, false, 0, {0, 0, 5, 5}, true, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto src = NoiseBuffer(Format::RGBA8, 50, 50, 4);
    auto dst = Guarded(Format::RGBA8, 50, 50, c.mode);
    dst->GetBitmap()->DirtyRegions()[0] = {1, RectT<int>()};
    bool loaded = false;
    dst->GetBitmap()->SetDelayLoad([&](Raster::BitmapBase&, bool*) { loaded = true; });
    RectT<int> region = c.region;
    bool cancel = c.cancel;
    Raster::Copy::Params params{&region, &cancel, nullptr, nullptr, false};
    Raster::CopySameFormat(dst.Get(), src.Get(), &params);
    EXPECT_TRUE(loaded);
    EXPECT_EQ(params.executed, c.executed);
    ExpectCopied(*dst->GetBitmap(), *src->GetBuffer(), c.copied);
    EXPECT_EQ(dst->GetBitmap()->DirtyRegions()[0].rect, c.dirty);
    EXPECT_EQ(dst->GetBitmap()->GetCacheCalls().mipmapUpdates, c.updates);
  }
}

TEST(SameFormatCopy, NoneDestinationIsLeftAlone) {
  auto src = NoiseBuffer(Format::RGBA8, 8, 8, 4);
  auto dst = Raster::DynamicBitmap::Create(8, 8, Format::None, Raster::kNoMipmaps, Raster::kDefaultCachePolicy);
  Raster::CopySameFormat(dst.Get(), src.Get());
  EXPECT_EQ(src->GetBuffer()->HostSyncCount(), 0);
}

} // namespace
} // namespace PixelTest
