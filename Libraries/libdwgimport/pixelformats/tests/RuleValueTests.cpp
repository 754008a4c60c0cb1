// Exact values of the RGBA rules, and the quantiser's behaviour on values the BMP reader never produces.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

#include "CopyTestSupport.h"
#include "pixelformats/CopyDispatch.h"
#include "pixelformats/RulesRGBA.h"

namespace PixelTest {
namespace {

using PixelFormats::Nominal;
using PixelFormats::PixelRule;

Samples CopyOnePixel(Format dest, Format source, bool alphaValid, std::uint8_t b, std::uint8_t g, std::uint8_t r,
                     std::uint8_t a) {
  auto src = SolidBMP(source, 1, 1, alphaValid, b, g, r, a);
  auto dst = Raster::DynamicBitmap::Create(1, 1, dest, Raster::kNoMipmaps, Raster::kDefaultCachePolicy);
  Raster::CopyConvert(dst.Get(), src.Get());
  return PixelBits(*dst->GetBitmap(), 0, 0);
}

std::uint32_t FloatBits(float f) { return std::bit_cast<std::uint32_t>(f); }

TEST(RgbaRuleValues, ExamplesOfTheRules) {
  struct Case {
    const char* name;
    Format dest, source;
    bool alphaValid;
    std::uint8_t b, g, r, a;
    Samples want;
  };
  const Case cases[] = {
      {"rgba16 bytes into rgba8", Format::RGBA8, Format::RGBA16, true, 10, 20, 30, 40, {30, 20, 10, 40}},
      {"rgba16 bytes into rgbaf",
       Format::RGBAF,
       Format::RGBA16,
       true,
       10,
       20,
       30,
       40,
       {0x3DF0F0F1, FloatBits(5140 * 1.5259022e-05f), FloatBits(2570 * 1.5259022e-05f),
        FloatBits(10280 * 1.5259022e-05f)}},
      {"ia8 ignores blue and green", Format::RGBA8, Format::IA8, true, 1, 2, 200, 255, {200, 200, 200, 255}},
      {"cmyk into rgba8", Format::RGBA8, Format::CMYKA8, true, 0, 128, 255, 255, {0, 127, 255, 255}},
      {"cmyk into rgba16", Format::RGBA16, Format::CMYKA8, true, 0, 128, 255, 255, {0, 32639, 65535, 65535}},
      {"a8 into rgba16", Format::RGBA16, Format::A8, true, 9, 9, 9, 77, {0, 0, 0, 19789}},
      {"no alpha into rgba8", Format::RGBA8, Format::RGBA8, false, 1, 2, 3, 4, {3, 2, 1, 255}},
      {"no alpha into rgba16", Format::RGBA16, Format::IA16, false, 1, 2, 3, 4, {771, 771, 771, 65535}},
      {"no alpha into rgbaf", Format::RGBAF, Format::AF, false, 1, 2, 3, 4, {0, 0, 0, FloatBits(1.0f)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CopyOnePixel(c.dest, c.source, c.alphaValid, c.b, c.g, c.r, c.a), c.want);
  }
}

TEST(RgbaRuleValues, SixteenBitIntoEightBitRoundsToNearest) {
  std::uint8_t out[4];
  PixelRule<Format::RGBA8, Format::RGBA16>::Convert(Nominal<std::uint16_t>{128, 129, 32768, 0, 65535}, out);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[1], 1);
  EXPECT_EQ(out[2], 128);
  EXPECT_EQ(out[3], 255);
}

TEST(RgbaRuleValues, FloatColourIsClampedIntoIntegersOnly) {
  std::uint8_t out8[4];
  PixelRule<Format::RGBA8, Format::RGBAF>::Convert(Nominal<float>{-0.5f, 2.0f, 0.5f, 0, 1.0f}, out8);
  EXPECT_EQ(out8[0], 0);
  EXPECT_EQ(out8[1], 255);
  EXPECT_EQ(out8[2], 128);
  float outF[4];
  PixelRule<Format::RGBAF, Format::RGBAF>::Convert(Nominal<float>{-0.5f, 2.0f, 0.5f, 0, 1.5f}, outF);
  EXPECT_EQ(outF[0], -0.5f);
  EXPECT_EQ(outF[1], 2.0f);
  EXPECT_EQ(outF[3], 1.5f);
}

// Regression: a float alpha outside 0..1 or NaN used to reach an undefined float-to-integer conversion.
TEST(RgbaRuleValues, QuantiserSaturatesOutOfRangeAndNaN) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::uint8_t out8[4];
  PixelRule<Format::RGBA8, Format::RGBAF>::Convert(Nominal<float>{nan, 0, 0, 0, 7.0f}, out8);
  EXPECT_EQ(out8[0], 0);
  EXPECT_EQ(out8[3], 255);
  std::uint16_t out16[4];
  PixelRule<Format::RGBA16, Format::RGBAF>::Convert(Nominal<float>{0, 0, 0, 0, nan}, out16);
  EXPECT_EQ(out16[3], 0);
  PixelRule<Format::RGBA16, Format::RGBAF>::Convert(Nominal<float>{0, 0, 0, 0, -3.0f}, out16);
  EXPECT_EQ(out16[3], 0);
  EXPECT_EQ(PixelFormats::Quant<std::uint16_t>(1e30f), 65535);
}

TEST(RgbaRuleValues, RoundTripIdentities) {
  for (unsigned v = 0; v < 256; ++v) {
    std::uint16_t wide[4];
    PixelRule<Format::RGBA16, Format::RGBA8>::Convert(Nominal<std::uint8_t>{std::uint8_t(v), 0, 0, 0, 0}, wide);
    ASSERT_EQ(wide[0], v * 257);
    std::uint8_t back[4];
    PixelRule<Format::RGBA8, Format::RGBA16>::Convert(Nominal<std::uint16_t>{wide[0], 0, 0, 0, 0}, back);
    ASSERT_EQ(back[0], v);
    PixelRule<Format::RGBA8, Format::CMYKA8>::Convert(Nominal<std::uint8_t>{std::uint8_t(v), 0, 0, 0, 0}, back);
    ASSERT_EQ(back[0], 255 - v);
  }
}

} // namespace
} // namespace PixelTest
