#pragma once
// Reading the 32-bit pixels of a BMP source into its nominal format. Every BMP pixel is the four bytes blue,
// green, red, alpha whatever the nominal format; a byte v becomes v (8-bit), v * 257 (16-bit) or v * k255 (float).
// The mapping of bytes to channels is the same for every format (red, intensity, cyan or L from byte 2, and so on),
// so one reader serves all ten; a CMYK pixel has no byte for black, which is 0.

#include <cstdint>

#include "pixelformats/PixelRules.h"

namespace PixelFormats {

template <class T>
inline T Widen(std::uint8_t v) {
  if constexpr (std::is_same_v<T, std::uint8_t>)
    return v;
  else if constexpr (std::is_same_v<T, std::uint16_t>)
    return std::uint16_t(v * 257u);
  else
    return float(v) * kInv255;
}

// kAlpha: whether byte 3 holds alpha; without it alpha is the type's maximum.
template <class T, bool kAlpha>
inline Nominal<T> ReadNominal(const std::uint8_t* p) {
  return {Widen<T>(p[2]), Widen<T>(p[1]), Widen<T>(p[0]), T(0), kAlpha ? Widen<T>(p[3]) : SampleMax<T>()};
}

} // namespace PixelFormats
