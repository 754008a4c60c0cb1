// The vector kernels and tables of the converting copy against the scalar reference, with each instruction set
// forced in turn: every pair over images that hold every pair of byte values (so every table entry and every
// (largest byte, byte) combination of CMYK is met), whole tile rows and ragged run ends included.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CopyTestSupport.h"
#include "pixelformats/CopyDispatch.h"
#include "pixelformats/PixelRules.h"
#include "pixelformats/RowKernels.h"

namespace PixelTest {
namespace {

using PixelFormats::KernelIsa;

struct Case {
  KernelIsa isa;
  Format dest;
  Format source;
};

const char* IsaName(KernelIsa isa) {
  switch (isa) {
    case KernelIsa::Avx512: return "Avx512";
    case KernelIsa::Avx2: return "Avx2";
    case KernelIsa::Sse2: break;
  }
  return "Sse2";
}

std::string CaseName(const testing::TestParamInfo<Case>& info) {
  return std::string(IsaName(info.param.isa)) + "_" + Raster::FormatName(info.param.dest) + "_from_" +
         Raster::FormatName(info.param.source);
}

class KernelPath : public testing::TestWithParam<Case> {
protected:
  void SetUp() override {
    if (!PixelFormats::ProcessorRuns(GetParam().isa))
      GTEST_SKIP() << "this processor does not run the " << IsaName(GetParam().isa) << " set";
    m_previous = PixelFormats::ActiveKernelIsa();
    PixelFormats::ForceKernelIsa(GetParam().isa);
  }
  void TearDown() override { PixelFormats::ForceKernelIsa(m_previous); }

private:
  KernelIsa m_previous = KernelIsa::Sse2;
};

// Pixel (x, y): blue x, green y (as bytes), red and alpha mixing both; `turn` rotates the roles so
// that each colour byte meets every value of each other one.
void FillPairs(Raster::BMPBase& bmp, int turn) {
  for (int y = 0; y < bmp.Height(); ++y)
    for (int x = 0; x < bmp.Width(); ++x) {
      const std::uint8_t v[3] = {std::uint8_t(x), std::uint8_t(y), std::uint8_t(x * 7 + y * 13)};
      std::uint8_t* p = bmp.MutablePixel(x, y);
      p[0] = v[turn % 3], p[1] = v[(turn + 1) % 3], p[2] = v[(turn + 2) % 3], p[3] = std::uint8_t(x ^ (y * 3));
    }
}

TEST_P(KernelPath, EveryBytePairMatchesReference) {
  const auto [isa, dest, source] = GetParam();
  // Lab goes through the colour manager at a pixel per reference call: a smaller image keeps the test short.
  const bool lab = dest == Format::LabA16 || source == Format::LabA16;
  const int size = lab ? 40 : 256;
  for (bool alphaValid : {true, false}) {
    for (int turn = 0; turn < (lab ? 1 : 3); ++turn) {
      SCOPED_TRACE(testing::Message() << "alpha " << alphaValid << " turn " << turn);
      // 37 columns past a whole number of tiles: the last tile column's runs are a few vector steps and a
      // remainder of single pixels, for every tile width.
      const int width = size + 37;
      auto src = Raster::DynamicBMP::Create(source, width, size, alphaValid);
      FillPairs(*src->GetBMP(), turn);
      auto dst = Raster::DynamicBitmap::Create(width, size, dest, Raster::kNoMipmaps, Raster::kDefaultCachePolicy);
      Raster::CopyConvert(dst.Get(), src.Get());
      const Raster::BitmapBase& bitmap = *dst->GetBitmap();
      for (int y = 0; y < size; ++y)
        for (int x = 0; x < width; ++x) {
          Samples want{};
          ASSERT_TRUE(ReferencePixel(dest, source, src->GetBMP()->MutablePixel(x, y), alphaValid, want));
          ASSERT_EQ(PixelBits(bitmap, x, y), want) << "pixel " << x << "," << y;
        }
      ExpectNoTileHeld(bitmap);
    }
  }
}

// The CMYK kernel against the reference over every colour a pixel can have, for each source family that runs it
// (the AVX2 set derives the three inks from one reciprocal and must still give the division's bytes). In the rule
// black is the ink of the largest of red, green and blue, so each ink is a function of its own byte and the
// largest one: the reference is stated once for each such pair, and every colour is checked against it.
TEST(CmykKernel, EveryColourMatchesReference) {
  struct Family {
    Format source;
    std::uint32_t mul;
    float scale;
    bool clamp;
  };
  const Family families[] = {{Format::RGBA8, 1u, PixelFormats::kInv255, false},
                             {Format::RGBA16, 257u, PixelFormats::kInv65535, false},
                             {Format::RGBAF, 1u, PixelFormats::kInv255, true}};
  std::vector<KernelIsa> isas;
  for (KernelIsa isa : {KernelIsa::Sse2, KernelIsa::Avx2, KernelIsa::Avx512})
    if (PixelFormats::ProcessorRuns(isa)) isas.push_back(isa);
  // One row per red value, in which blue and green run through every pair.
  constexpr std::size_t kRow = 256 * 256;
  std::vector<std::uint8_t> pixels(4 * kRow), planes(4 * kRow);
  std::uint8_t* const out[4] = {&planes[0], &planes[kRow], &planes[2 * kRow], &planes[3 * kRow]};
  for (const Family& family : families) {
    // ink[largest][byte] of blue, and black of the largest byte, from pixels (byte, largest, largest).
    std::vector<std::uint8_t> ink(kRow), black(256);
    for (int largest = 0; largest < 256; ++largest)
      for (int byte = 0; byte <= largest; ++byte) {
        const std::uint8_t bgra[4] = {std::uint8_t(byte), std::uint8_t(largest), std::uint8_t(largest), 255};
        Samples s{};
        ASSERT_TRUE(ReferencePixel(Format::CMYKA8, family.source, bgra, true, s));
        ink[std::size_t(largest) * 256 + std::size_t(byte)] = std::uint8_t(s[2]);
        black[std::size_t(largest)] = std::uint8_t(s[3]);
      }
    for (int red = 0; red < 256; ++red) {
      for (std::size_t i = 0; i < kRow; ++i) {
        std::uint8_t* p = &pixels[4 * i];
        p[0] = std::uint8_t(i), p[1] = std::uint8_t(i >> 8), p[2] = std::uint8_t(red), p[3] = 255;
      }
      for (KernelIsa isa : isas) {
        PixelFormats::RowKernelsFor(isa).cmyk(pixels.data(), int(kRow), family.mul, family.scale, family.clamp, false,
                                              out);
        for (std::size_t i = 0; i < kRow; ++i) {
          const std::uint8_t* p = &pixels[4 * i];
          const std::size_t largest = std::max({p[0], p[1], p[2]});
          // Cyan from red, magenta from green, yellow from blue.
          const std::uint8_t want[4] = {ink[largest * 256 + p[2]], ink[largest * 256 + p[1]], ink[largest * 256 + p[0]],
                                        black[largest]};
          for (std::size_t c = 0; c < 4; ++c)
            if (out[c][i] != want[c])
              FAIL() << Raster::FormatName(family.source) << " " << IsaName(isa) << ": blue " << int(p[0]) << " green "
                     << int(p[1]) << " red " << red << " channel " << c << " gives " << int(out[c][i]) << ", not "
                     << int(want[c]);
        }
      }
    }
  }
}

std::vector<Case> AllCases() {
  std::vector<Case> cases;
  for (KernelIsa isa : {KernelIsa::Sse2, KernelIsa::Avx2})
    for (Format d : Raster::kImageFormats)
      for (Format s : Raster::kImageFormats) cases.push_back({isa, d, s});
  // The AVX-512 set has a kernel of its own only for CMYK.
  for (Format s : Raster::kImageFormats) cases.push_back({KernelIsa::Avx512, Format::CMYKA8, s});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(All, KernelPath, testing::ValuesIn(AllCases()), CaseName);

} // namespace
} // namespace PixelTest
