#pragma once
// Per-pixel rules into LabA16: every source but LabA16 becomes a unit RGBA pixel (RGBAF colour clamped, alpha
// not; grey into all three; CMYK through the subtractive rule; alpha-only as black), which the colour manager
// turns into Lab (a run of pixels per call, see BmpSource.h). The alpha word is q16 of the unit alpha. A LabA16 source is copied bit for bit.

#include "pixelformats/PixelRules.h"

namespace PixelFormats {

template <Format S>
struct LabRule {
  using In = SampleOf<S>;
  using Out = std::uint16_t;

  static UnitRGBA ToUnitRGBA(const Nominal<In>& s) {
    if constexpr (S == Format::RGBA8 || S == Format::RGBA16) {
      return {Unit(s.c0), Unit(s.c1), Unit(s.c2), Unit(s.a)};
    } else if constexpr (S == Format::RGBAF) {
      return {Clamp01(s.c0), Clamp01(s.c1), Clamp01(s.c2), s.a};
    } else if constexpr (S == Format::IA8 || S == Format::IA16) {
      const float i = Unit(s.c0);
      return {i, i, i, Unit(s.a)};
    } else if constexpr (S == Format::CMYKA8) {
      const float k = Unit(s.c3);
      return {InkToColour(Unit(s.c0), k), InkToColour(Unit(s.c1), k), InkToColour(Unit(s.c2), k), Unit(s.a)};
    } else {
      static_assert(S == Format::A8 || S == Format::A16 || S == Format::AF);
      return {0.0f, 0.0f, 0.0f, Unit(s.a)};
    }
  }

  static void Convert(const Nominal<In>& s, Out* o) {
    if constexpr (S == Format::LabA16) {
      o[0] = s.c0, o[1] = s.c1, o[2] = s.c2, o[3] = s.a;
    } else {
      const LabWords lab = UnitRGBAToLab(ToUnitRGBA(s));
      o[0] = lab.l, o[1] = lab.a, o[2] = lab.b, o[3] = lab.alpha;
    }
  }
};

template <Format S>
struct PixelRule<Format::LabA16, S> : LabRule<S> {};

} // namespace PixelFormats
