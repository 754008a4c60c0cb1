#include "pixelformats/PixelRules.h"

#include <cstring>

#include "Raster/ICCManager.h"

namespace PixelFormats {
namespace {

// The colour manager's calls take interleaved arrays; runs longer than this go in several calls.
constexpr int kRun = 256;

} // namespace

void LabToUnitRGBA(const std::uint16_t* words, UnitRGBA* out, int n) {
  Raster::ICCManager* manager = Raster::ICCManager::GetInstance();
  std::uint16_t in[kRun * 4];
  float rgba[kRun * 4];
  for (int start = 0; start < n; start += kRun) {
    const int count = n - start < kRun ? n - start : kRun;
    std::memcpy(in, words + std::size_t(start) * 4, std::size_t(count) * 4 * sizeof(std::uint16_t));
    for (int i = 0; i < count; ++i) rgba[4 * i + 3] = Unit(in[4 * i + 3]);
    manager->DoLABA16ToRGBAFTransform(reinterpret_cast<unsigned char*>(in), reinterpret_cast<unsigned char*>(rgba),
                                      count);
    for (int i = 0; i < count; ++i) out[start + i] = {rgba[4 * i], rgba[4 * i + 1], rgba[4 * i + 2], rgba[4 * i + 3]};
  }
}

void UnitRGBAToLab(const UnitRGBA* in, LabWords* out, int n) {
  Raster::ICCManager* manager = Raster::ICCManager::GetInstance();
  float rgba[kRun * 4];
  std::uint16_t words[kRun * 4];
  for (int start = 0; start < n; start += kRun) {
    const int count = n - start < kRun ? n - start : kRun;
    for (int i = 0; i < count; ++i) {
      const UnitRGBA& p = in[start + i];
      rgba[4 * i] = p.r, rgba[4 * i + 1] = p.g, rgba[4 * i + 2] = p.b, rgba[4 * i + 3] = p.a;
      words[4 * i + 3] = Quant<std::uint16_t>(p.a);
    }
    manager->DoRGBAFToLABA16Transform(reinterpret_cast<unsigned char*>(rgba), reinterpret_cast<unsigned char*>(words),
                                      count);
    for (int i = 0; i < count; ++i)
      out[start + i] = {words[4 * i], words[4 * i + 1], words[4 * i + 2], words[4 * i + 3]};
  }
}

} // namespace PixelFormats
