// Every (destination, source) pair against the scalar reference, at widths around each tile width, with the
// samples around the region checked to be untouched.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "CopyTestSupport.h"
#include "pixelformats/CopyDispatch.h"

namespace PixelTest {
namespace {

constexpr std::uint8_t kGuard = 0xA5;

struct Pair {
  Format dest;
  Format source;
};

std::string PairName(const testing::TestParamInfo<Pair>& info) {
  return std::string(Raster::FormatName(info.param.dest)) + "_from_" + Raster::FormatName(info.param.source);
}

class RuleMatrix : public testing::TestWithParam<Pair> {};

// Copies a noise image into a guard-filled destination over a region of the given width, then compares every
// sample of the destination with the reference inside the region and with the guard outside it.
void CheckCopy(Format dest, Format source, int left, int width, bool alphaValid, unsigned seed) {
  SCOPED_TRACE(testing::Message() << "left " << left << " width " << width << " alpha " << alphaValid);
  const int top = 1, rows = 3;
  const int w = left + width + 4, h = top + rows + 2;
  auto src = NoiseBMP(source, w, h, alphaValid, seed);
  auto dst = Raster::DynamicBitmap::Create(w, h, dest, Raster::kNoMipmaps, Raster::kDefaultCachePolicy);
  dst->GetBitmap()->FillBytes(kGuard);
  Kernel::RectT<int> region(left, top, left + width, top + rows);
  Raster::Copy::Params params;
  params.region = &region;
  Raster::CopyConvert(dst.Get(), src.Get(), &params);

  const Raster::BitmapBase& bitmap = *dst->GetBitmap();
  const std::uint32_t guard = GuardBits(bitmap, kGuard);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const bool inside = x >= region.left && x < region.right && y >= region.top && y < region.bottom;
      const Samples got = PixelBits(bitmap, x, y);
      Samples want{};
      if (inside) {
        ASSERT_TRUE(ReferencePixel(dest, source, src->GetBMP()->MutablePixel(x, y), alphaValid, want));
      } else {
        for (int c = 0; c < bitmap.ChannelCount(); ++c) want[std::size_t(c)] = guard;
      }
      ASSERT_EQ(got, want) << "pixel " << x << "," << y;
    }
  }
  ExpectNoTileHeld(bitmap);
}

TEST_P(RuleMatrix, MatchesReferenceAroundTileWidths) {
  const auto [dest, source] = GetParam();
  std::set<int> widths;
  for (int tile : {64, 128, 256})
    for (int w : {1, tile - 1, tile, tile + 1}) widths.insert(w);
  unsigned seed = 1;
  for (int width : widths)
    for (int left : {0, 5})
      for (bool alphaValid : {true, false}) CheckCopy(dest, source, left, width, alphaValid, seed++);
}

std::vector<Pair> AllPairs() {
  std::vector<Pair> pairs;
  for (Format d : Raster::kImageFormats)
    for (Format s : Raster::kImageFormats) pairs.push_back({d, s});
  return pairs;
}

INSTANTIATE_TEST_SUITE_P(All, RuleMatrix, testing::ValuesIn(AllPairs()), PairName);

} // namespace
} // namespace PixelTest
