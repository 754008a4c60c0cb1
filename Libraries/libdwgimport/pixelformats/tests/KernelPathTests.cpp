// The vector kernels and tables of the converting copy against the scalar reference, with each instruction set
// forced in turn: every pair over images that hold every pair of byte values (so every table entry and every
// (largest byte, byte) combination of CMYK is met), whole tiles (streaming stores) and ragged run ends included.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CopyTestSupport.h"
#include "pixelformats/CopyDispatch.h"
#include "pixelformats/RowKernels.h"

namespace PixelTest {
namespace {

using PixelFormats::KernelIsa;

struct Case {
  KernelIsa isa;
  Format dest;
  Format source;
};

std::string CaseName(const testing::TestParamInfo<Case>& info) {
  return std::string(info.param.isa == KernelIsa::Avx2 ? "Avx2_" : "Sse2_") + Raster::FormatName(info.param.dest) +
         "_from_" + Raster::FormatName(info.param.source);
}

class KernelPath : public testing::TestWithParam<Case> {
protected:
  void SetUp() override {
    if (GetParam().isa == KernelIsa::Avx2 && !PixelFormats::ProcessorHasAvx2())
      GTEST_SKIP() << "this processor has no AVX2";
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
      auto dst =
          Raster::DynamicBitmap::Create(width, size, dest, Raster::MipmapMode{0}, Raster::HardwareCachePolicy{0});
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

std::vector<Case> AllCases() {
  std::vector<Case> cases;
  for (KernelIsa isa : {KernelIsa::Sse2, KernelIsa::Avx2})
    for (Format d : Raster::kImageFormats)
      for (Format s : Raster::kImageFormats) cases.push_back({isa, d, s});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(All, KernelPath, testing::ValuesIn(AllCases()), CaseName);

} // namespace
} // namespace PixelTest
