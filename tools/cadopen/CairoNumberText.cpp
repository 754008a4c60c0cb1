#include "CairoNumberText.h"

#include <charconv>
#include <cmath>

namespace CadOpen {
namespace {

// Fixed-point text with `decimals` places, correctly rounded as the C library's printf rounds.
char* Fixed(char* out, double value, int decimals) {
  return std::to_chars(out, out + kCairoNumberMaxLength, value, std::chars_format::fixed, decimals).ptr;
}

} // namespace

char* CairoNumberText(char* out, double value, bool coordinate) {
  if (value == 0.0) value = 0.0; // no "-0"
  char* end;
  if (coordinate) {
    end = Fixed(out, value, 3);
  } else if (std::fabs(value) >= 0.1) {
    end = Fixed(out, value, 6);
  } else {
    // Six significant places after the zeros that follow the point, as far as eighteen places.
    end = Fixed(out, value, 18);
    const char* p = out + (*out == '-') + 2; // past "0."
    int zeros = 0;
    while (p < end && *p++ == '0') ++zeros;
    if (zeros + 6 < 18) end = Fixed(out, value, zeros + 6);
  }
  // Trailing zeros after the point, then a bare point, removed.
  char* point = out;
  while (point < end && *point != '.') ++point;
  if (point < end) {
    while (end[-1] == '0') --end;
    if (end[-1] == '.') --end;
  }
  return end;
}

} // namespace CadOpen
