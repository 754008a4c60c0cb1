#pragma once
// Per-pixel rules into RGBA8, RGBA16 and RGBAF. Intensity becomes grey by copying it into red, green and blue
// (no weights); alpha-only sources give black. Only an RGBAF source's colour is clamped on its way into an
// integer format; its alpha and the colour manager's outputs are quantised as they come.

#include "pixelformats/PixelRules.h"

namespace PixelFormats {

template <Format D, Format S>
struct RgbaRule {
  using In = SampleOf<S>;
  using Out = SampleOf<D>;

  // The second half of the rule from LabA16: the colour manager's unit RGBA into the destination.
  static void FromLabUnit(const UnitRGBA& t, Out* o) {
    o[0] = Quant<Out>(t.r), o[1] = Quant<Out>(t.g), o[2] = Quant<Out>(t.b), o[3] = Quant<Out>(t.a);
  }

  static void Convert(const Nominal<In>& s, Out* o) {
    if constexpr (S == D) {
      o[0] = s.c0, o[1] = s.c1, o[2] = s.c2, o[3] = s.a;
    } else if constexpr (S == Format::RGBAF) {
      o[0] = Quant<Out>(Clamp01(s.c0)), o[1] = Quant<Out>(Clamp01(s.c1)), o[2] = Quant<Out>(Clamp01(s.c2));
      o[3] = Quant<Out>(s.a);
    } else if constexpr (S == Format::RGBA8 || S == Format::RGBA16) {
      o[0] = Quant<Out>(Unit(s.c0)), o[1] = Quant<Out>(Unit(s.c1)), o[2] = Quant<Out>(Unit(s.c2));
      o[3] = Quant<Out>(Unit(s.a));
    } else if constexpr (S == Format::IA8 || S == Format::IA16) {
      o[0] = o[1] = o[2] = Quant<Out>(Unit(s.c0));
      o[3] = Quant<Out>(Unit(s.a));
    } else if constexpr (S == Format::CMYKA8) {
      const float k = Unit(s.c3);
      o[0] = Quant<Out>(InkToColour(Unit(s.c0), k));
      o[1] = Quant<Out>(InkToColour(Unit(s.c1), k));
      o[2] = Quant<Out>(InkToColour(Unit(s.c2), k));
      o[3] = Quant<Out>(Unit(s.a));
    } else if constexpr (S == Format::LabA16) {
      FromLabUnit(LabToUnitRGBA(s), o);
    } else {
      static_assert(S == Format::A8 || S == Format::A16 || S == Format::AF);
      o[0] = o[1] = o[2] = Out(0);
      o[3] = Quant<Out>(Unit(s.a));
    }
  }
};

template <Format S>
struct PixelRule<Format::RGBA8, S> : RgbaRule<Format::RGBA8, S> {};
template <Format S>
struct PixelRule<Format::RGBA16, S> : RgbaRule<Format::RGBA16, S> {};
template <Format S>
struct PixelRule<Format::RGBAF, S> : RgbaRule<Format::RGBAF, S> {};

} // namespace PixelFormats
