// Exact values of the intensity, CMYK, Lab and alpha-only rules.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>

#include "CopyTestSupport.h"
#include "Raster/ICCManager.h"
#include "pixelformats/CopyDispatch.h"
#include "pixelformats/RulesAlpha.h"
#include "pixelformats/RulesCMYK.h"
#include "pixelformats/RulesIntensity.h"
#include "pixelformats/RulesLab.h"

namespace PixelTest {
namespace {

using PixelFormats::Nominal;
using PixelFormats::PixelRule;

// Makes a one-pixel BMP, runs it through CopyConvert and returns the destination's samples as raw
// bits, so float results are compared bit for bit. The caller gives red, green, blue, while
// SolidBMP takes blue first, hence the swapped arguments. With alphaValid false the value in a is
// ignored and the pixel counts as opaque.
Samples CopyOnePixel(Format dest, Format source, bool alphaValid, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                     std::uint8_t a = 255) {
  auto src = SolidBMP(source, 1, 1, alphaValid, b, g, r, a);
  auto dst = Raster::DynamicBitmap::Create(1, 1, dest, Raster::kNoMipmaps, Raster::kDefaultCachePolicy);
  Raster::CopyConvert(dst.Get(), src.Get());
  return PixelBits(*dst->GetBitmap(), 0, 0);
}

// The two grey depths follow different formulas. The 8-bit one weights the channels, so full red,
// green and blue give 76, 150 and 29; the 16-bit one takes the plain mean times 257. For 200, 100,
// 50 the first comes to about 124.2, stored as 124, and the second to 350 / 3 * 257 = 29983.3,
// stored as 29983.
TEST(IntensityValues, GreyOfColours) {
  struct Case {
    std::uint8_t r, g, b;
    std::uint32_t i8, i16;
  };
  const Case cases[] = {
      {0, 0, 0, 0, 0},        {255, 255, 255, 255, 65535}, {255, 0, 0, 76, 21845},     {0, 255, 0, 150, 21845},
      {0, 0, 255, 29, 21845}, {128, 128, 128, 128, 32896}, {200, 100, 50, 124, 29983}, {1, 1, 1, 1, 257}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.r) << "," << int(c.g) << "," << int(c.b));
    for (Format s : {Format::RGBA8, Format::RGBA16}) {
      EXPECT_EQ(CopyOnePixel(Format::IA8, s, true, c.r, c.g, c.b, 128), (Samples{c.i8, 128}));
      EXPECT_EQ(CopyOnePixel(Format::IA16, s, true, c.r, c.g, c.b, 128), (Samples{c.i16, 32896}));
    }
  }
  // The alpha byte 4 is not valid here, so the result must be full alpha at either depth.
  EXPECT_EQ(CopyOnePixel(Format::IA8, Format::RGBA8, false, 1, 2, 3, 4)[1], 255u);
  EXPECT_EQ(CopyOnePixel(Format::IA16, Format::RGBA8, false, 1, 2, 3, 4)[1], 65535u);
  // A CMYK source holds amounts of ink: none reads as white, and full cyan, magenta and yellow
  // read as black.
  EXPECT_EQ(CopyOnePixel(Format::IA8, Format::CMYKA8, true, 0, 0, 0)[0], 255u);
  EXPECT_EQ(CopyOnePixel(Format::IA16, Format::CMYKA8, true, 255, 255, 255)[0], 0u);
  // An alpha-only source has no colour, so the 9s must not reach the intensity.
  EXPECT_EQ(CopyOnePixel(Format::IA16, Format::A8, true, 9, 9, 9, 77), (Samples{0, 77 * 257}));
}

TEST(IntensityValues, SixteenToEightKeepsTheHighByte) {
  std::uint8_t out[2];
  // Both values would come out one higher if half a step were added before the shift: 0x80FF would
  // give 0x81 and 0x00FF would give 1.
  PixelRule<Format::IA8, Format::IA16>::Convert(Nominal<std::uint16_t>{0x80FF, 0, 0, 0, 0x00FF}, out);
  EXPECT_EQ(out[0], 0x80);
  EXPECT_EQ(out[1], 0);
}

TEST(CmykValues, FromColours) {
  struct Case {
    std::uint8_t r, g, b, a;
    Samples want;
  };
  // Black is 255 minus the largest channel, and each ink is that channel's distance from the
  // largest, divided by the largest. For 200, 100, 50 black is 55, magenta 100 / 200 * 255 =
  // 127.5, rounded up to 128, and yellow 191.25, stored as 191. Pure black would divide by zero,
  // so its inks are fixed at 0.
  const Case cases[] = {
      {255, 255, 255, 255, {0, 0, 0, 0, 255}},   {0, 0, 0, 255, {0, 0, 0, 255, 255}},
      {255, 0, 0, 255, {0, 255, 255, 0, 255}},   {128, 128, 128, 255, {0, 0, 0, 127, 255}},
      {200, 100, 50, 77, {0, 128, 191, 55, 77}}, // catches a fused multiply-add: magenta would be 127
      {0, 5, 10, 255, {255, 128, 0, 245, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.r) << "," << int(c.g) << "," << int(c.b));
    for (Format s : {Format::RGBA8, Format::RGBA16, Format::RGBAF})
      EXPECT_EQ(CopyOnePixel(Format::CMYKA8, s, true, c.r, c.g, c.b, c.a), c.want) << Raster::FormatName(s);
  }
  // Without colour the pixel is black, made with black ink alone, and alpha passes through.
  for (Format s : {Format::A8, Format::A16, Format::AF})
    EXPECT_EQ(CopyOnePixel(Format::CMYKA8, s, true, 10, 20, 30, 40), (Samples{0, 0, 0, 255, 40}));
  // The BMP carries cyan, magenta and yellow in the red, green and blue places and has no room for
  // black, which is therefore 0.
  EXPECT_EQ(CopyOnePixel(Format::CMYKA8, Format::CMYKA8, true, 10, 20, 30, 40), (Samples{10, 20, 30, 0, 40}));
  for (unsigned v = 0; v < 256; ++v) {
    ASSERT_EQ(CopyOnePixel(Format::CMYKA8, Format::IA8, true, std::uint8_t(v), 0, 0)[3], 255 - v);
    ASSERT_EQ(CopyOnePixel(Format::CMYKA8, Format::IA16, true, std::uint8_t(v), 0, 0)[3], 255 - v);
  }
}

// Calls the rules directly, because a BMP holds bytes and CopyOnePixel cannot supply 16-bit or
// float values that lie between two byte steps. The midpoint between bytes 127 and 128 is 127.5 *
// 257 = 32767.5, so 32767 and 32768 must fall on different sides.
TEST(CmykValues, RuleLevelEdges) {
  std::uint8_t o[5];
  PixelRule<Format::CMYKA8, Format::IA16>::Convert(Nominal<std::uint16_t>{32767, 0, 0, 0, 32768}, o);
  EXPECT_EQ(o[3], 128);
  EXPECT_EQ(o[4], 128);
  PixelRule<Format::CMYKA8, Format::IA16>::Convert(Nominal<std::uint16_t>{32768, 0, 0, 0, 129}, o);
  EXPECT_EQ(o[3], 127);
  EXPECT_EQ(o[4], 1);
  // Alpha 128 is just under half of 257 and goes to 0, while 129 above goes to 1.
  PixelRule<Format::CMYKA8, Format::RGBA16>::Convert(Nominal<std::uint16_t>{0, 0, 0, 0, 128}, o);
  EXPECT_EQ(o[4], 0);
  // Channels are clamped to 0..1 before the largest is taken. Red 1.5 becomes 1, so blue 0.5 gives
  // yellow 127.5, rounded to 128, and black 0.
  PixelRule<Format::CMYKA8, Format::RGBAF>::Convert(Nominal<float>{1.5f, -0.2f, 0.5f, 0, 1.0f}, o);
  EXPECT_EQ((Samples{o[0], o[1], o[2], o[3]}), (Samples{0, 255, 128, 0}));
  PixelRule<Format::CMYKA8, Format::RGBAF>::Convert(Nominal<float>{0.25f, 0.25f, 0.25f, 0, 1.0f}, o);
  EXPECT_EQ(o[3], 191);
}

// These compare floats exactly, so a different order of scaling that moves the last bit fails
// here.
TEST(LabValues, UnitPixelsHandedToTheColourManager) {
  using PixelFormats::LabRule;
  const auto rgba8 = LabRule<Format::RGBA8>::ToUnitRGBA(Nominal<std::uint8_t>{255, 128, 0, 0, 255});
  EXPECT_EQ(rgba8.r, 1.0f);
  EXPECT_EQ(rgba8.g, 0.50196081f);
  EXPECT_EQ(LabRule<Format::RGBA16>::ToUnitRGBA(Nominal<std::uint16_t>{65535, 0, 0, 0, 0}).r, 1.0f);
  // Each ink is turned round into its colour: yellow 128 leaves blue at 127 / 255.
  const auto cmyk = LabRule<Format::CMYKA8>::ToUnitRGBA(Nominal<std::uint8_t>{255, 0, 128, 0, 255});
  EXPECT_EQ(cmyk.r, 0.0f);
  EXPECT_EQ(cmyk.g, 1.0f);
  EXPECT_EQ(cmyk.b, 0.49803919f);
  EXPECT_EQ(cmyk.a, 1.0f);
  const auto clamped = LabRule<Format::RGBAF>::ToUnitRGBA(Nominal<float>{1.5f, -0.2f, 0.5f, 0, 0.75f});
  EXPECT_EQ(clamped.r, 1.0f);
  EXPECT_EQ(clamped.g, 0.0f);
  EXPECT_EQ(clamped.a, 0.75f);
  const auto black = LabRule<Format::A16>::ToUnitRGBA(Nominal<std::uint16_t>{9, 9, 9, 0, 65535});
  EXPECT_EQ(black.r + black.g + black.b, 0.0f);
}

// Alpha must widen exactly, v to v * 257, for every byte and for both source depths.
TEST(LabValues, AlphaWordsFollowTheSourceAlpha) {
  auto src8 = Raster::DynamicBMP::Create(Format::RGBA8, 256, 1, true);
  auto src16 = Raster::DynamicBMP::Create(Format::RGBA16, 256, 1, true);
  for (int v = 0; v < 256; ++v) {
    src8->GetBMP()->MutablePixel(v, 0)[3] = std::uint8_t(v);
    src16->GetBMP()->MutablePixel(v, 0)[3] = std::uint8_t(v);
  }
  for (auto* src : {src8.Get(), src16.Get()}) {
    auto dst = Raster::DynamicBitmap::Create(256, 1, Format::LabA16, Raster::kNoMipmaps, Raster::kDefaultCachePolicy);
    Raster::CopyConvert(dst.Get(), src);
    for (int v = 0; v < 256; ++v) ASSERT_EQ(dst->GetBitmap()->ReadSample<std::uint16_t>(3, v, 0), v * 257);
  }
}

// Regression: out-of-gamut Lab gave colour values far outside 0..1, and quantising them was undefined.
TEST(LabValues, ColourManagerOutputIsClampedAndAlphaLeftAlone) {
  for (std::uint16_t l : {0, 30000, 65535})
    for (std::uint16_t a : {0, 0x8080, 65535})
      for (std::uint16_t b : {0, 0x8080, 65535}) {
        std::uint16_t lab[4] = {l, a, b, 1234};
        // The 7s lie outside the allowed range, so a colour the transform leaves unwritten fails
        // as well. The 0.25 must survive: the transform neither copies the 1234 nor resets alpha,
        // which leaves alpha to its caller.
        float rgb[4] = {7, 7, 7, 0.25f};
        Raster::ICCManager::GetInstance()->DoLABA16ToRGBAFTransform(reinterpret_cast<unsigned char*>(lab),
                                                                    reinterpret_cast<unsigned char*>(rgb), 1);
        for (int c = 0; c < 3; ++c) {
          EXPECT_GE(rgb[c], 0.0f);
          EXPECT_LE(rgb[c], 1.0f);
        }
        EXPECT_EQ(rgb[3], 0.25f);
      }
  float rgba[4] = {0.2f, 0.4f, 0.6f, 0.5f};
  std::uint16_t words[4] = {0, 0, 0, 4321};
  Raster::ICCManager::GetInstance()->DoRGBAFToLABA16Transform(reinterpret_cast<unsigned char*>(rgba),
                                                              reinterpret_cast<unsigned char*>(words), 1);
  EXPECT_EQ(words[3], 4321);
}

TEST(AlphaValues, EveryByteThroughEverySource) {
  for (Format s : Raster::kImageFormats) {
    SCOPED_TRACE(Raster::FormatName(s));
    auto src = Raster::DynamicBMP::Create(s, 256, 1, true);
    for (int v = 0; v < 256; ++v) {
      std::uint8_t* p = src->GetBMP()->MutablePixel(v, 0);
      // The odd factors take each colour byte through all 256 values while keeping it different
      // from alpha for nearly every v, so a rule that reads the wrong byte is caught.
      p[0] = std::uint8_t(v * 7), p[1] = std::uint8_t(v * 13), p[2] = std::uint8_t(v * 29), p[3] = std::uint8_t(v);
    }
    auto a8 = Raster::DynamicBitmap::Create(256, 1, Format::A8, Raster::kNoMipmaps, Raster::kDefaultCachePolicy);
    auto a16 = Raster::DynamicBitmap::Create(256, 1, Format::A16, Raster::kNoMipmaps, Raster::kDefaultCachePolicy);
    Raster::CopyConvert(a8.Get(), src.Get());
    Raster::CopyConvert(a16.Get(), src.Get());
    for (int v = 0; v < 256; ++v) {
      ASSERT_EQ(a8->GetBitmap()->ReadSample<std::uint8_t>(0, v, 0), v);
      ASSERT_EQ(a16->GetBitmap()->ReadSample<std::uint16_t>(0, v, 0), v * 257);
    }
  }
}

// Alpha is multiplied by a rounded reciprocal, and the last bit shows which one. 200 times the
// float nearest 1/255 ends in CA, while 200 * 257 = 51400 times the float nearest 1/65535 ends in
// C9. Replacing either product with a true division would change some of these bits.
TEST(AlphaValues, FloatAlphaDependsOnTheSourceDepth) {
  EXPECT_EQ(CopyOnePixel(Format::AF, Format::RGBA8, true, 0, 0, 0, 200)[0], 0x3F48C8CAu);
  EXPECT_EQ(CopyOnePixel(Format::AF, Format::RGBAF, true, 0, 0, 0, 200)[0], 0x3F48C8CAu);
  EXPECT_EQ(CopyOnePixel(Format::AF, Format::RGBA16, true, 0, 0, 0, 200)[0], 0x3F48C8C9u);
  EXPECT_EQ(CopyOnePixel(Format::AF, Format::A8, true, 0, 0, 0, 1)[0], 0x3B808081u);
  EXPECT_EQ(CopyOnePixel(Format::AF, Format::A16, true, 0, 0, 0, 1)[0], 0x3B808080u);
  EXPECT_EQ(CopyOnePixel(Format::AF, Format::LabA16, false, 5, 6, 7, 0)[0], std::bit_cast<std::uint32_t>(1.0f));
  // Full alpha must still reach exactly 1, although the reciprocal of 65535 is itself rounded.
  EXPECT_EQ(CopyOnePixel(Format::AF, Format::A16, true, 0, 0, 0, 255)[0], std::bit_cast<std::uint32_t>(1.0f));
}

TEST(AlphaValues, RuleLevelEdges) {
  struct Case {
    std::uint16_t a16;
    std::uint32_t want8;
  };
  for (const Case& c : {Case{128, 0}, Case{129, 1}, Case{32896, 128}, Case{65535, 255}}) {
    std::uint8_t o[1];
    PixelRule<Format::A8, Format::RGBA16>::Convert(Nominal<std::uint16_t>{0, 0, 0, 0, c.a16}, o);
    EXPECT_EQ(o[0], c.want8) << c.a16;
  }
  struct FloatCase {
    float f;
    std::uint32_t want8, want16;
  };
  // Float alpha is scaled and rounded to nearest: 0.998 * 255 = 254.49 gives 254, and 0.002 * 255
  // = 0.51 gives 1. The 16-bit result is taken from the float itself and not widened from the
  // byte, so 0.001 gives 0 in one and 66 in the other.
  for (const FloatCase& c : {FloatCase{0.5f, 128, 32768}, FloatCase{0.998f, 254, 65404}, FloatCase{0.002f, 1, 131},
                             FloatCase{0.001f, 0, 66}, FloatCase{1.0f, 255, 65535}}) {
    std::uint8_t o8[1];
    std::uint16_t o16[1];
    PixelRule<Format::A8, Format::AF>::Convert(Nominal<float>{0, 0, 0, 0, c.f}, o8);
    PixelRule<Format::A16, Format::RGBAF>::Convert(Nominal<float>{0, 0, 0, 0, c.f}, o16);
    EXPECT_EQ(o8[0], c.want8) << c.f;
    EXPECT_EQ(o16[0], c.want16) << c.f;
  }
}

} // namespace
} // namespace PixelTest
