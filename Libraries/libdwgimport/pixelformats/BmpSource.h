#pragma once
// The source kernel of a converting copy from a BMP: reads the 32-bit pixels of one row run and writes each
// destination channel to its plane, by the pair's plan (PairPlan.h) where it has one, through the colour manager
// a run at a time for Lab, and pixel by pixel through the pair's rule otherwise. All three give the rule's values.
//
// Each run asks for the source of the run two rows down, which the processor's prefetcher does not guess across
// the image's stride. Destination rows are written with ordinary stores: streaming stores of whole tile rows were
// measured slower on every pair of the pixel copy benchmark.

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "Raster/BMP.h"
#include "Raster/Bitmap.h"
#include "pixelformats/PairPlan.h"
#include "pixelformats/RowKernels.h"
#include "pixelformats/SourcePixel.h"

namespace PixelFormats {

template <Format D, Format S>
class BmpSource {
public:
  using Dest = Raster::BitmapOf<D>;
  using Out = typename Dest::Sample;
  static constexpr bool kSyncsSource = false;
  static constexpr int kChannels = Dest::kChannels;

  explicit BmpSource(const Raster::BMPBase* bmp)
      : m_reader(bmp, kNominalChannels, kNominalChannels - 1),
        m_width(bmp->Width()),
        m_height(bmp->Height()),
        m_kernels(&ActiveRowKernels()) {}

  int Width() const { return m_width; }
  int Height() const { return m_height; }

  void Convert(int x, int y, int n, Out* const* planes) const {
    const std::uint8_t* p = m_reader.data + (std::ptrdiff_t(y) * m_reader.stride + x) * 4;
    if (y + 2 < m_height) {
      const std::uint8_t* ahead = p + std::ptrdiff_t(m_reader.stride) * 8;
      for (int i = 0; i < n * 4; i += 64) __builtin_prefetch(ahead + i);
    }
    if (m_reader.alphaValid)
      Run<true>(p, n, planes);
    else
      Run<false>(p, n, planes);
  }

private:
  static constexpr int kNominalChannels = Raster::TupleOf<S>::kChannels;
  static constexpr bool kLabFromOther = D == Format::LabA16 && S != Format::LabA16;
  static constexpr bool kOtherFromLab =
      S == Format::LabA16 && D != Format::LabA16 && D != Format::A8 && D != Format::A16 && D != Format::AF;

  template <bool kAlpha>
  void Run(const std::uint8_t* __restrict p, int n, Out* const* planes) const {
    if constexpr (kLabFromOther || kOtherFromLab) {
      RunLab<kAlpha>(p, n, planes);
    } else {
      const PairPlan<D, S, kAlpha>& plan = PairPlan<D, S, kAlpha>::Get();
      if (!plan.planned) return RunRule<kAlpha>(p, n, planes);
      RunPlan(plan, p, n, planes);
    }
  }

  template <bool kAlpha>
  void RunPlan(const PairPlan<D, S, kAlpha>& plan, const std::uint8_t* __restrict p, int n, Out* const* out) const {
    if constexpr (std::is_same_v<Out, std::uint8_t> && kChannels == 4) {
      if (plan.split) {
        Out* byByte[4];
        for (int c = 0; c < 4; ++c) byByte[plan.channels[c].byte] = out[c];
        return m_kernels->split8(p, n, byByte);
      }
    }
    // The CMYK kernel writes an alpha that is the source's byte 3 in the same pass.
    [[maybe_unused]] bool alphaDone = false;
    for (int c = 0; c < kChannels; ++c) {
      const ChannelPlan<Out>& channel = plan.channels[c];
      Out* __restrict d = out[c];
      if constexpr (D == Format::CMYKA8) {
        if (c == 4 && alphaDone) break;
      }
      switch (channel.way) {
        case ChannelWay::Constant: std::fill(d, d + n, channel.constant); break;
        case ChannelWay::Byte:
          if constexpr (std::is_same_v<Out, std::uint8_t>) m_kernels->byte8(p, n, channel.byte, d);
          break;
        case ChannelWay::Wide:
          if constexpr (std::is_same_v<Out, std::uint16_t>) m_kernels->byte16(p, n, channel.byte, d);
          break;
        case ChannelWay::Scaled:
          if constexpr (std::is_same_v<Out, float>)
            m_kernels->byteFloat(p, n, channel.byte, channel.mul, channel.scale, d);
          break;
        case ChannelWay::Table:
          for (int i = 0; i < n; ++i) d[i] = channel.table[p[4 * i + channel.byte]];
          break;
        case ChannelWay::Grey:
          if constexpr (D == Format::IA8)
            m_kernels->grey8(p, n, channel.mul, channel.scale, channel.clamp, d);
          else if constexpr (D == Format::IA16)
            m_kernels->grey16(p, n, channel.mul, channel.scale, channel.clamp, d);
          break;
        case ChannelWay::Cmyk:
          if constexpr (D == Format::CMYKA8) {
            if (c == 0) {
              const ChannelPlan<Out>& alpha = plan.channels[4];
              alphaDone = alpha.way == ChannelWay::Byte && alpha.byte == 3;
              m_kernels->cmyk(p, n, channel.mul, channel.scale, channel.clamp, alphaDone, out);
            }
          }
          break;
      }
    }
  }

  // A run through the colour manager in one call: the rule's first half per pixel, the call, the second half.
  template <bool kAlpha>
  static void RunLab(const std::uint8_t* __restrict p, int n, Out* const* planes) {
    constexpr int kRun = 256;
    UnitRGBA units[kRun];
    for (int start = 0; start < n; start += kRun) {
      const int count = std::min(kRun, n - start);
      const std::uint8_t* q = p + std::ptrdiff_t(start) * 4;
      if constexpr (kLabFromOther) {
        LabWords words[kRun];
        for (int i = 0; i < count; ++i)
          units[i] = PixelRule<D, S>::ToUnitRGBA(ReadNominal<SampleOf<S>, kAlpha>(q + std::ptrdiff_t(i) * 4));
        UnitRGBAToLab(units, words, count);
        for (int i = 0; i < count; ++i) {
          planes[0][start + i] = words[i].l, planes[1][start + i] = words[i].a;
          planes[2][start + i] = words[i].b, planes[3][start + i] = words[i].alpha;
        }
      } else {
        std::uint16_t words[kRun * 4];
        for (int i = 0; i < count; ++i) {
          const Nominal<std::uint16_t> lab = ReadNominal<std::uint16_t, kAlpha>(q + std::ptrdiff_t(i) * 4);
          words[4 * i] = lab.c0, words[4 * i + 1] = lab.c1, words[4 * i + 2] = lab.c2, words[4 * i + 3] = lab.a;
        }
        LabToUnitRGBA(words, units, count);
        for (int i = 0; i < count; ++i) {
          Out o[kChannels];
          PixelRule<D, S>::FromLabUnit(units[i], o);
          for (int c = 0; c < kChannels; ++c) planes[c][start + i] = o[c];
        }
      }
    }
  }

  // The pair's rule pixel by pixel.
  template <bool kAlpha>
  static void RunRule(const std::uint8_t* __restrict p, int n, Out* const* planes) {
    // Separate restrict-qualified plane pointers let the compiler vectorise the loop.
    Out* __restrict d0 = planes[0];
    Out* __restrict d1 = kChannels > 1 ? planes[1] : nullptr;
    Out* __restrict d2 = kChannels > 2 ? planes[2] : nullptr;
    Out* __restrict d3 = kChannels > 3 ? planes[3] : nullptr;
    Out* __restrict d4 = kChannels > 4 ? planes[4] : nullptr;
    for (int i = 0; i < n; ++i) {
      Out o[kChannels];
      PixelRule<D, S>::Convert(ReadNominal<SampleOf<S>, kAlpha>(p + std::ptrdiff_t(i) * 4), o);
      d0[i] = o[0];
      if constexpr (kChannels > 1) d1[i] = o[1];
      if constexpr (kChannels > 2) d2[i] = o[2];
      if constexpr (kChannels > 3) d3[i] = o[3];
      if constexpr (kChannels > 4) d4[i] = o[4];
    }
  }

  Raster::BMPBase::BaseConstPixelAccessor m_reader;
  int m_width;
  int m_height;
  const RowKernels* m_kernels;
};

} // namespace PixelFormats
