#include "ReferenceRules.h"

#include <bit>
#include <cmath>

#include "Raster/ICCManager.h"

namespace PixelTest {
namespace {

const float k255 = 0.003921569f;
const float k65535 = 1.5259022e-05f;

float N8(std::uint32_t v) { return float(v) * k255; }
float N16(std::uint32_t v) { return float(v) * k65535; }
std::uint32_t Q8(float x) { return std::uint32_t(std::int32_t(x * 255.0f + 0.5f)) & 0xFFu; }
std::uint32_t Q16(float x) { return std::uint32_t(std::int32_t(x * 65535.0f + 0.5f)) & 0xFFFFu; }
float C01(float x) { return x > 1.0f ? 1.0f : (x < 0.0f ? 0.0f : x); }
std::uint32_t Bits(float f) { return std::bit_cast<std::uint32_t>(f); }

enum class Depth { Bits8, Bits16, Float };

Depth DepthOf(Format f) {
  switch (f) {
    case Format::RGBA8:
    case Format::IA8:
    case Format::CMYKA8:
    case Format::A8: return Depth::Bits8;
    case Format::RGBA16:
    case Format::IA16:
    case Format::LabA16:
    case Format::A16: return Depth::Bits16;
    default: return Depth::Float;
  }
}

// The nominal values of one source pixel. Integer channels in ints, float channels in floats.
struct Source {
  Depth depth;
  std::uint32_t i[4]; // colour channels (byte 2, 1, 0) and alpha, as integers
  float f[4];         // the same for float formats
};

Source Read(Format s, const std::uint8_t* p, bool alphaValid) {
  Source src{DepthOf(s), {}, {}};
  const std::uint8_t bytes[4] = {p[2], p[1], p[0], p[3]};
  for (int c = 0; c < 4; ++c) {
    const bool isAlpha = c == 3;
    if (src.depth == Depth::Bits8) src.i[c] = isAlpha && !alphaValid ? 255u : bytes[c];
    if (src.depth == Depth::Bits16) src.i[c] = isAlpha && !alphaValid ? 65535u : bytes[c] * 257u;
    if (src.depth == Depth::Float) src.f[c] = isAlpha && !alphaValid ? 1.0f : float(bytes[c]) * k255;
  }
  return src;
}

// Unit value of channel c of an integer or float source.
float U(const Source& s, int c) {
  switch (s.depth) {
    case Depth::Bits8: return N8(s.i[c]);
    case Depth::Bits16: return N16(s.i[c]);
    case Depth::Float: return s.f[c];
  }
  return 0.0f;
}

void LabToRgb(const Source& s, float t[4]) {
  std::uint16_t words[4] = {std::uint16_t(s.i[0]), std::uint16_t(s.i[1]), std::uint16_t(s.i[2]), std::uint16_t(s.i[3])};
  t[3] = N16(s.i[3]);
  Raster::ICCManager::GetInstance()->DoLABA16ToRGBAFTransform(reinterpret_cast<unsigned char*>(words),
                                                              reinterpret_cast<unsigned char*>(t), 1);
}

// The unit red, green, blue and alpha that the CMYK, intensity and Lab tables start from (not for same-family pairs).
void UnitColour(Format s, const Source& src, float u[4]) {
  switch (s) {
    case Format::RGBA8:
    case Format::RGBA16:
      for (int c = 0; c < 4; ++c) u[c] = U(src, c);
      return;
    case Format::RGBAF:
      for (int c = 0; c < 3; ++c) u[c] = C01(src.f[c]);
      u[3] = src.f[3];
      return;
    case Format::IA8:
    case Format::IA16:
      u[0] = u[1] = u[2] = U(src, 0);
      u[3] = U(src, 3);
      return;
    case Format::CMYKA8: {
      const float k = N8(0), t = 1.0f - k;
      for (int c = 0; c < 3; ++c) {
        const float v = N8(src.i[c]) * t + k;
        u[c] = 1.0f - (v < 1.0f ? v : 1.0f);
      }
      u[3] = N8(src.i[3]);
      return;
    }
    case Format::LabA16: LabToRgb(src, u); return;
    default:
      u[0] = u[1] = u[2] = 0.0f;
      u[3] = U(src, 3);
      return;
  }
}

// Into RGBA8 / RGBA16 / RGBAF: first the four unit values (or the exact copy), then the destination's quantiser.
bool RgbaRef(Format d, Format s, const Source& src, Samples& out) {
  const Depth dd = DepthOf(d);
  auto quant = [&](float u) { return dd == Depth::Bits8 ? Q8(u) : dd == Depth::Bits16 ? Q16(u) : Bits(u); };
  if (d == s) {
    for (int c = 0; c < 4; ++c) out[std::size_t(c)] = src.depth == Depth::Float ? Bits(src.f[c]) : src.i[c];
    return true;
  }
  float u[4];
  UnitColour(s, src, u);
  for (int c = 0; c < 4; ++c) out[std::size_t(c)] = quant(u[c]);
  return true;
}

bool IntensityRef(Format d, Format s, const Source& src, Samples& out) {
  if (d == s) {
    out[0] = src.i[0], out[1] = src.i[3];
    return true;
  }
  if (d == Format::IA8 && s == Format::IA16) {
    out[0] = src.i[0] >> 8, out[1] = src.i[3] >> 8;
    return true;
  }
  if (d == Format::IA16 && s == Format::IA8) {
    out[0] = src.i[0] * 257, out[1] = src.i[3] * 257;
    return true;
  }
  float u[4];
  UnitColour(s, src, u);
  const bool alphaOnly = s == Format::A8 || s == Format::A16 || s == Format::AF;
  if (d == Format::IA8) {
    const float wR = 0.299f, wG = 0.587f, wB = 0.114f;
    const float y = (u[1] * wG + u[0] * wR) + u[2] * wB;
    out[0] = alphaOnly ? 0 : Q8(y);
    out[1] = Q8(u[3]);
  } else {
    const float y = ((u[0] + u[2]) + u[1]) / 3.0f;
    out[0] = alphaOnly ? 0 : Q16(y);
    out[1] = Q16(u[3]);
  }
  return true;
}

bool CmykRef(Format s, const Source& src, Samples& out) {
  if (s == Format::CMYKA8) {
    out = {src.i[0], src.i[1], src.i[2], 0, src.i[3]};
    return true;
  }
  float u[4];
  UnitColour(s, src, u);
  if (s == Format::A8 || s == Format::A16 || s == Format::AF) {
    out = {0, 0, 0, 255, Q8(u[3])};
    return true;
  }
  if (s == Format::IA8 || s == Format::IA16) {
    out = {0, 0, 0, Q8(1.0f - u[0]), Q8(u[3])};
    return true;
  }
  const float c = 1.0f - u[0], m = 1.0f - u[1], y = 1.0f - u[2];
  const float ym = m < y ? m : y;
  const float k = c < ym ? c : ym;
  if (k < 1.0f) {
    out[0] = Q8((c - k) / (1.0f - k));
    out[1] = Q8((m - k) / (1.0f - k));
    out[2] = Q8((y - k) / (1.0f - k));
  }
  out[3] = Q8(k);
  out[4] = Q8(u[3]);
  return true;
}

bool LabRef(Format s, const Source& src, Samples& out) {
  if (s == Format::LabA16) {
    out = {src.i[0], src.i[1], src.i[2], src.i[3], 0};
    return true;
  }
  float u[4];
  UnitColour(s, src, u);
  std::uint16_t words[4] = {0, 0, 0, std::uint16_t(Q16(u[3]))};
  Raster::ICCManager::GetInstance()->DoRGBAFToLABA16Transform(reinterpret_cast<unsigned char*>(u),
                                                              reinterpret_cast<unsigned char*>(words), 1);
  out = {words[0], words[1], words[2], words[3], 0};
  return true;
}

bool AlphaRef(Format d, const Source& src, Samples& out) {
  const Depth dd = DepthOf(d);
  switch (src.depth) {
    case Depth::Bits8:
      out[0] = dd == Depth::Bits8    ? src.i[3]
               : dd == Depth::Bits16 ? std::uint32_t(std::int32_t(float(src.i[3]) * k255 * 65535.0f + 0.5f))
                                     : Bits(float(src.i[3]) * k255);
      return true;
    case Depth::Bits16:
      out[0] = dd == Depth::Bits8    ? std::uint32_t(std::int32_t(float(src.i[3]) * k65535 * 255.0f + 0.5f))
               : dd == Depth::Bits16 ? src.i[3]
                                     : Bits(float(src.i[3]) * k65535);
      return true;
    case Depth::Float:
      out[0] = dd == Depth::Bits8    ? std::uint32_t(std::int32_t(src.f[3] * 255.0f + 0.5f))
               : dd == Depth::Bits16 ? std::uint32_t(std::int32_t(src.f[3] * 65535.0f + 0.5f))
                                     : Bits(src.f[3]);
      return true;
  }
  return false;
}

} // namespace

bool ReferencePixel(Format dest, Format source, const std::uint8_t bgra[4], bool alphaValid, Samples& out) {
  out = {};
  const Source src = Read(source, bgra, alphaValid);
  switch (dest) {
    case Format::RGBA8:
    case Format::RGBA16:
    case Format::RGBAF: return RgbaRef(dest, source, src, out);
    case Format::IA8:
    case Format::IA16: return IntensityRef(dest, source, src, out);
    case Format::CMYKA8: return CmykRef(source, src, out);
    case Format::LabA16: return LabRef(source, src, out);
    case Format::A8:
    case Format::A16:
    case Format::AF: return AlphaRef(dest, src, out);
    default: return false;
  }
}

} // namespace PixelTest
