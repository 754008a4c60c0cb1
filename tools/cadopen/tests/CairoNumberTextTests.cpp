#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "CairoNumberText.h"

namespace {

// cairo's own way (its output stream's printf): snprintf, then the trailing zeros and a bare point removed.
std::string CairosText(double d, bool coordinate) {
  char buffer[512];
  if (d == 0.0) d = 0.0;
  if (coordinate) {
    std::snprintf(buffer, sizeof buffer, "%.*f", 3, d);
  } else if (std::fabs(d) >= 0.1) {
    std::snprintf(buffer, sizeof buffer, "%f", d);
  } else {
    std::snprintf(buffer, sizeof buffer, "%.18f", d);
    const char* p = buffer;
    if (*p == '+' || *p == '-') p++;
    while (*p >= '0' && *p <= '9') p++;
    if (*p == '.') p++;
    int zeros = 0;
    while (*p++ == '0') zeros++;
    if (zeros + 6 < 18) std::snprintf(buffer, sizeof buffer, "%.*f", zeros + 6, d);
  }
  std::string s = buffer;
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  return s;
}

std::string Ours(double d, bool coordinate) {
  char buffer[CadOpen::kCairoNumberMaxLength + 1];
  return std::string(buffer, CadOpen::CairoNumberText(buffer, d, coordinate));
}

} // namespace

// Numbers are printed to exactly the characters cairo prints: the same rounding at every precision, the same
// trimming, around the switch to more places below 0.1, for ties, signs, zero and the largest numbers taken.
TEST(CairoNumberText, PrintsWhatCairoPrints) {
  const double edges[] = {0.0, -0.0, 1.0, -1.0, 0.1, -0.1, 0.09999999, 0.1000001, 0.0005, 0.0015, 0.00049999,
                          2.5e-4, 1e-7, -1e-7, 1.23456789e-12, 1e-17, 1e-18, 1e-19, 4e-324, 123.4565, 123.4575,
                          0.1234565, 595.275591, 841.889764, -841.889764, 1e14 + 0.5, 9.99e14, -9.99e14, 0.5, 1.5};
  for (double d : edges)
    for (bool coordinate : {false, true})
      EXPECT_EQ(Ours(d, coordinate), CairosText(d, coordinate)) << d << (coordinate ? " %g" : " %f");
  // Coordinates of cairo's 24.8 fixed point, and numbers of every magnitude.
  for (int k = -300000; k <= 300000; k += 7) {
    EXPECT_EQ(Ours(k / 256.0, true), CairosText(k / 256.0, true)) << k;
    EXPECT_EQ(Ours(k / 256.0, false), CairosText(k / 256.0, false)) << k;
  }
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> exponent(-20, 14.9), mantissa(-1, 1);
  for (int i = 0; i < 100000; ++i) {
    const double d = mantissa(random) * std::pow(10.0, exponent(random));
    ASSERT_EQ(Ours(d, false), CairosText(d, false)) << d;
    ASSERT_EQ(Ours(d, true), CairosText(d, true)) << d;
  }
}
