#pragma once
// A number as cairo's PDF and SVG writers print it (see CairoPrintf.cpp): fixed-point, with three decimals when
// `coordinate` (cairo's %g, for coordinates of its 24.8 fixed point) and six otherwise (%f; more for a number
// under 0.1, six significant ones), trailing zeros and a bare decimal point removed, and no minus sign on zero.

namespace CadOpen {

// The longest text written, terminator not included, for a number whose magnitude is below kCairoNumberLimit.
constexpr int kCairoNumberMaxLength = 48;
constexpr double kCairoNumberLimit = 1e15;

// Writes the text at `out` and returns its end; the number must be finite and below kCairoNumberLimit in
// magnitude.
char* CairoNumberText(char* out, double value, bool coordinate);

} // namespace CadOpen
