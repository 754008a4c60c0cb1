#pragma once
// Per-pixel rules into CMYKA8. From red, green and blue: the inks are 1 - r, 1 - g, 1 - b; black is the least of
// them (taken as min(min(y, m), c)); each ink has black removed and is rescaled by one division by 1 - black,
// except for pure black, whose inks are 0. Grey sources give black only. A CMYKA8 source keeps its inks and
// alpha; its black is 0, since its pixels have no byte for it.

#include <algorithm>

#include "pixelformats/PixelRules.h"

namespace PixelFormats {

template <Format S>
struct CmykRule {
  using In = SampleOf<S>;
  using Out = std::uint8_t;

  static void FromRGB(float r, float g, float b, Out* o) {
    const float c = 1.0f - r, m = 1.0f - g, y = 1.0f - b;
    const float k = std::min(std::min(y, m), c);
    if (k < 1.0f) {
      const float rest = 1.0f - k;
      o[0] = Quant<Out>((c - k) / rest);
      o[1] = Quant<Out>((m - k) / rest);
      o[2] = Quant<Out>((y - k) / rest);
    } else {
      o[0] = o[1] = o[2] = 0;
    }
    o[3] = Quant<Out>(k);
  }

  // The second half of the rule from LabA16: the colour manager's unit RGBA into the destination.
  static void FromLabUnit(const UnitRGBA& t, Out* o) {
    FromRGB(t.r, t.g, t.b, o);
    o[4] = Quant<Out>(t.a);
  }

  static void Convert(const Nominal<In>& s, Out* o) {
    if constexpr (S == Format::CMYKA8) {
      o[0] = s.c0, o[1] = s.c1, o[2] = s.c2, o[3] = 0, o[4] = s.a;
    } else if constexpr (S == Format::RGBA8 || S == Format::RGBA16) {
      FromRGB(Unit(s.c0), Unit(s.c1), Unit(s.c2), o);
      o[4] = Quant<Out>(Unit(s.a));
    } else if constexpr (S == Format::RGBAF) {
      FromRGB(Clamp01(s.c0), Clamp01(s.c1), Clamp01(s.c2), o);
      o[4] = Quant<Out>(s.a);
    } else if constexpr (S == Format::IA8 || S == Format::IA16) {
      o[0] = o[1] = o[2] = 0;
      o[3] = Quant<Out>(1.0f - Unit(s.c0));
      o[4] = Quant<Out>(Unit(s.a));
    } else if constexpr (S == Format::LabA16) {
      FromLabUnit(LabToUnitRGBA(s), o);
    } else {
      static_assert(S == Format::A8 || S == Format::A16 || S == Format::AF);
      o[0] = o[1] = o[2] = 0;
      o[3] = 255;
      o[4] = Quant<Out>(Unit(s.a));
    }
  }
};

template <Format S>
struct PixelRule<Format::CMYKA8, S> : CmykRule<S> {};

} // namespace PixelFormats
