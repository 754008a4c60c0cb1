#pragma once
// How the converting copy runs one (destination, source) pair. Every BMP pixel is four bytes, so every rule is a
// function of at most four bytes; most destination channels depend on one byte alone. The plan finds those by
// evaluating the pair's own rule and tabulates them, so the row loops only look up or, where the table is a known
// shape (the byte itself, the byte times 257, the byte's unit float), run a vector kernel that computes the same
// bits. Intensity and CMYK from red, green and blue run vector kernels with the rule's operations in the rule's
// order (RowKernels.h). A pair with no plan (Lab, which goes through the colour manager, and the intensity of CMYK) walks pixel by pixel.

#include <cstdint>
#include <cstring>

#include "pixelformats/PixelRules.h"
#include "pixelformats/SourcePixel.h"

namespace PixelFormats {

enum class ChannelWay : std::uint8_t {
  Constant, // every pixel gives `constant`
  Byte,     // the source byte itself (8-bit destinations)
  Wide,     // the source byte times 257 (16-bit destinations)
  Scaled,   // float(byte * mul) * scale (float destinations)
  Table,    // table[byte]
  Grey,     // the intensity kernel over bytes 2, 1, 0 with mul, scale and clamp
  Cmyk,     // the CMYK kernel, as Grey (destination channels 0 to 3 together)
};

template <class Out>
struct ChannelPlan {
  ChannelWay way = ChannelWay::Constant;
  int byte = 0;
  Out constant{};
  std::uint32_t mul = 1;
  float scale = 1.0f;
  bool clamp = false;
  Out table[256]{};
};

template <Format D, Format S, bool kAlpha>
struct PairPlan {
  using Out = SampleOf<D>;
  static constexpr int kChannels = Raster::TupleOf<D>::kChannels;

  bool planned = false;
  // Every channel is a different source byte as it is (an 8-bit destination of four channels): one pass splits
  // the pixels into the planes.
  bool split = false;
  ChannelPlan<Out> channels[kChannels];

  static const PairPlan& Get() {
    static const PairPlan plan;
    return plan;
  }

private:
  static constexpr bool kLab =
      (D == Format::LabA16) != (S == Format::LabA16) && !(D == Format::A8 || D == Format::A16 || D == Format::AF);
  static constexpr bool kRgbSource = S == Format::RGBA8 || S == Format::RGBA16 || S == Format::RGBAF;
  static constexpr bool kGrey = (D == Format::IA8 || D == Format::IA16) && kRgbSource;
  static constexpr bool kCmyk = D == Format::CMYKA8 && kRgbSource;

  static void Evaluate(std::uint8_t b, std::uint8_t g, std::uint8_t r, std::uint8_t a, Out* o) {
    const std::uint8_t pixel[4] = {b, g, r, a};
    PixelRule<D, S>::Convert(ReadNominal<SampleOf<S>, kAlpha>(pixel), o);
  }

  static Out Channel(int c, const std::uint8_t bytes[4]) {
    Out o[kChannels];
    Evaluate(bytes[0], bytes[1], bytes[2], bytes[3], o);
    return o[c];
  }

  static bool Same(Out x, Out y) { return std::memcmp(&x, &y, sizeof(Out)) == 0; }

  // Tabulates channel c over byte `byte` with the other three bytes at `rest`; false if any other byte matters
  // (checked with the others at 0, 255 and a mixed pattern).
  static bool Tabulate(int c, int byte, ChannelPlan<Out>& plan) {
    for (int v = 0; v < 256; ++v) {
      std::uint8_t bytes[4] = {0, 0, 0, 0};
      bytes[byte] = std::uint8_t(v);
      plan.table[v] = Channel(c, bytes);
      for (const std::uint8_t rest : {std::uint8_t(255), std::uint8_t(0x5A)}) {
        std::uint8_t other[4] = {rest, std::uint8_t(rest ^ 0x33), std::uint8_t(rest ^ 0xC6), std::uint8_t(rest + 7)};
        other[byte] = std::uint8_t(v);
        if (!Same(Channel(c, other), plan.table[v])) return false;
      }
    }
    return true;
  }

  static void Classify(ChannelPlan<Out>& plan) {
    bool constant = true, byte = true, wide = true, unit8 = true, unit16 = true;
    for (int v = 0; v < 256; ++v) {
      const Out t = plan.table[v];
      constant = constant && Same(t, plan.table[0]);
      if constexpr (std::is_same_v<Out, float>) {
        unit8 = unit8 && Same(t, float(v) * kInv255);
        unit16 = unit16 && Same(t, float(v * 257) * kInv65535);
      } else {
        byte = byte && std::uint32_t(t) == std::uint32_t(v);
        wide = wide && std::uint32_t(t) == std::uint32_t(v) * 257u;
      }
    }
    if (constant) {
      plan.way = ChannelWay::Constant;
      plan.constant = plan.table[0];
    } else if constexpr (std::is_same_v<Out, float>) {
      if (unit8 || unit16) {
        plan.way = ChannelWay::Scaled;
        plan.mul = unit8 ? 1u : 257u;
        plan.scale = unit8 ? kInv255 : kInv65535;
      }
    } else if (std::is_same_v<Out, std::uint8_t> && byte) {
      plan.way = ChannelWay::Byte;
    } else if (std::is_same_v<Out, std::uint16_t> && wide) {
      plan.way = ChannelWay::Wide;
    }
  }

  // A channel that depends on one byte at most: its table and the fastest way that gives the same values.
  static bool PlanSeparable(int c, ChannelPlan<Out>& plan) {
    plan.way = ChannelWay::Table;
    plan.byte = 3;
    for (int b = 0; b < 4; ++b) {
      std::uint8_t low[4] = {0, 0, 0, 0}, high[4] = {0, 0, 0, 0};
      high[b] = 255;
      if (!Same(Channel(c, low), Channel(c, high))) {
        plan.byte = b;
        break;
      }
    }
    if (!Tabulate(c, plan.byte, plan)) return false;
    Classify(plan);
    return true;
  }

  PairPlan() {
    if constexpr (kLab) {
      return;
    } else {
      for (int c = 0; c < kChannels; ++c) {
        if ((kGrey && c == 0) || (kCmyk && c < 4)) {
          channels[c].way = kGrey ? ChannelWay::Grey : ChannelWay::Cmyk;
          channels[c].mul = S == Format::RGBA16 ? 257u : 1u;
          channels[c].scale = S == Format::RGBA16 ? kInv65535 : kInv255;
          channels[c].clamp = S == Format::RGBAF;
          continue;
        }
        if (!PlanSeparable(c, channels[c])) return;
      }
      planned = true;
      if constexpr (std::is_same_v<Out, std::uint8_t> && kChannels == 4) {
        unsigned bytes = 0;
        for (const ChannelPlan<Out>& channel : channels)
          if (channel.way == ChannelWay::Byte) bytes |= 1u << channel.byte;
        split = bytes == 0xFu;
      }
    }
  }
};

} // namespace PixelFormats
