#pragma once
// Per-pixel rules into IA8 and IA16. The two make grey differently: IA8 weights red, green and blue by 0.299,
// 0.587 and 0.114 (products added in the order green, red, blue), IA16 takes the plain average with a true
// division by 3. Between the two intensity formats the conversion is integer: IA16 to IA8 keeps the high byte,
// IA8 to IA16 repeats the byte. Alpha-only sources give intensity 0.

#include <bit>

#include "pixelformats/PixelRules.h"

namespace PixelFormats {

inline constexpr float kWeightRed = 0.299f;
inline constexpr float kWeightGreen = 0.587f;
inline constexpr float kWeightBlue = 0.114f;
static_assert(std::bit_cast<std::uint32_t>(kWeightRed) == 0x3E991687u);
static_assert(std::bit_cast<std::uint32_t>(kWeightGreen) == 0x3F1645A2u);
static_assert(std::bit_cast<std::uint32_t>(kWeightBlue) == 0x3DE978D5u);

template <Format D, Format S>
struct IntensityRule {
  using In = SampleOf<S>;
  using Out = SampleOf<D>;

  static Out Grey(float r, float g, float b) {
    if constexpr (D == Format::IA8) {
      const float y = (g * kWeightGreen + r * kWeightRed) + b * kWeightBlue;
      return Quant<Out>(y);
    } else {
      const float y = ((r + b) + g) / 3.0f;
      return Quant<Out>(y);
    }
  }

  // The second half of the rule from LabA16: the colour manager's unit RGBA into the destination.
  static void FromLabUnit(const UnitRGBA& t, Out* o) {
    o[0] = Grey(t.r, t.g, t.b);
    o[1] = Quant<Out>(t.a);
  }

  static void Convert(const Nominal<In>& s, Out* o) {
    if constexpr (S == D) {
      o[0] = s.c0, o[1] = s.a;
    } else if constexpr (S == Format::IA16) {
      o[0] = Out(s.c0 >> 8), o[1] = Out(s.a >> 8);
    } else if constexpr (S == Format::IA8) {
      o[0] = Out(s.c0 * 257u), o[1] = Out(s.a * 257u);
    } else if constexpr (S == Format::RGBA8 || S == Format::RGBA16) {
      o[0] = Grey(Unit(s.c0), Unit(s.c1), Unit(s.c2));
      o[1] = Quant<Out>(Unit(s.a));
    } else if constexpr (S == Format::RGBAF) {
      o[0] = Grey(Clamp01(s.c0), Clamp01(s.c1), Clamp01(s.c2));
      o[1] = Quant<Out>(s.a);
    } else if constexpr (S == Format::CMYKA8) {
      const float k = Unit(s.c3);
      o[0] = Grey(InkToColour(Unit(s.c0), k), InkToColour(Unit(s.c1), k), InkToColour(Unit(s.c2), k));
      o[1] = Quant<Out>(Unit(s.a));
    } else if constexpr (S == Format::LabA16) {
      FromLabUnit(LabToUnitRGBA(s), o);
    } else {
      static_assert(S == Format::A8 || S == Format::A16 || S == Format::AF);
      o[0] = Out(0);
      o[1] = Quant<Out>(Unit(s.a));
    }
  }
};

template <Format S>
struct PixelRule<Format::IA8, S> : IntensityRule<Format::IA8, S> {};
template <Format S>
struct PixelRule<Format::IA16, S> : IntensityRule<Format::IA16, S> {};

} // namespace PixelFormats
