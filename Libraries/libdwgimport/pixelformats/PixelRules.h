#pragma once
// Arithmetic shared by every per-pixel rule. All of it is single precision with each product and sum rounded on
// its own (the project builds with -ffp-contract=off; a fused multiply-add changes results such as the CMYK
// magenta of (200, 100, 50)). Integer channels become unit values by multiplying with the float nearest 1/255 or
// 1/65535, never by dividing; the two differ in the last bit for many inputs and the rules depend on the product.

#include <algorithm>
#include <bit>
#include <cstdint>
#include <type_traits>

#include "Raster/Format.h"

namespace PixelFormats {

using Raster::Format;

inline constexpr float kInv255 = 0.003921569f;
inline constexpr float kInv65535 = 1.5259022e-05f;
static_assert(std::bit_cast<std::uint32_t>(kInv255) == 0x3B808081u);
static_assert(std::bit_cast<std::uint32_t>(kInv65535) == 0x37800080u);

template <Format F>
using SampleOf = typename Raster::TupleOf<F>::Sample;

// A channel value as a unit value: 8-bit v * k255, 16-bit v * k65535, float as it is.
inline float Unit(std::uint8_t v) { return float(v) * kInv255; }
inline float Unit(std::uint16_t v) { return float(v) * kInv65535; }
inline float Unit(float v) { return v; }

// trunc(x * scale + 0.5), saturated. For x in 0..1 this is the plain truncation; outside it (a NaN or an
// out-of-range float from a caller or the colour manager) the float-to-integer conversion would be undefined, so
// the value is clamped first (NaN gives 0).
template <class T>
inline T Quant(float x) {
  if constexpr (std::is_same_v<T, float>) {
    return x;
  } else {
    constexpr float kMax = std::is_same_v<T, std::uint8_t> ? 255.0f : 65535.0f;
    float t = x * kMax + 0.5f;
    t = t > 0.0f ? t : 0.0f;
    t = t < kMax ? t : kMax;
    return T(std::int32_t(t));
  }
}

inline float Clamp01(float x) { return x > 1.0f ? 1.0f : (x < 0.0f ? 0.0f : x); }

// Subtractive colour: a cyan, magenta or yellow unit value s with black k gives red, green or blue.
inline float InkToColour(float s, float k) { return 1.0f - std::min(s * (1.0f - k) + k, 1.0f); }

template <class T>
constexpr T SampleMax() {
  if constexpr (std::is_same_v<T, float>)
    return 1.0f;
  else
    return T(~T(0));
}

// A source pixel read into its nominal format: c0..c2 are the colour channels in the format's order (red, green,
// blue; intensity in c0; cyan, magenta, yellow; L, a, b), c3 the black of CMYK (always 0), a the alpha.
template <class T>
struct Nominal {
  T c0, c1, c2, c3, a;
};

// Red, green, blue and alpha of LabA16 pixels through the colour manager; alpha is preset to the unit value of
// the pixel's alpha and read back after the call. The colour manager keeps no state between pixels, so a run of
// pixels in one call gives what one call per pixel gives.
struct UnitRGBA {
  float r, g, b, a;
};
// words: n pixels of L, a, b and alpha.
void LabToUnitRGBA(const std::uint16_t* words, UnitRGBA* out, int n);
inline UnitRGBA LabToUnitRGBA(const Nominal<std::uint16_t>& lab) {
  const std::uint16_t words[4] = {lab.c0, lab.c1, lab.c2, lab.a};
  UnitRGBA out;
  LabToUnitRGBA(words, &out, 1);
  return out;
}

// Unit RGBA pixels through the colour manager into Lab words; the alpha word is preset to q16(alpha) and kept.
struct LabWords {
  std::uint16_t l, a, b, alpha;
};
void UnitRGBAToLab(const UnitRGBA* in, LabWords* out, int n);
inline LabWords UnitRGBAToLab(UnitRGBA pixel) {
  LabWords out;
  UnitRGBAToLab(&pixel, &out, 1);
  return out;
}

template <Format D, Format S>
struct PixelRule;

} // namespace PixelFormats
