#pragma once
// Colour management for the Lab conversions: 16-bit Lab with alpha to and from float RGB with alpha, one shared
// pair of transforms made once per process, at the first conversion, and safe to call from many threads at once.
//
// Lab uses the 16-bit ICC v4 encoding (L 0..100 over 0..65535, a and b with 0x8080 neutral); RGB is sRGB in 0..1.
// The fourth value of each pixel (alpha) is never touched: callers define alpha themselves.

#include <cstdint>
#include <vector>

#include "Raster/ColourProfile.h"
#include "Raster/ICCProfile.h"

namespace Raster {

class ICCManager {
public:
  static ICCManager* GetInstance();

  // The profiles a new image is tagged with; empty means device colour.
  struct ICCProfileSet {};

  // The profile assumed for pixels of the format when nothing names one: sRGB for colour formats, a grey
  // profile for intensity formats, the standard CMYK profile for CMYK.
  ICCProfile GetDefaultProfileForFormat(Format format) const;
  // The profiles a document of the format may use, the default first; none for the alpha-only formats.
  std::vector<Kernel::Consolidated<ColourProfile>> GetAvailableProfilesForFormat(Format format) const;

  // src: count pixels of four uint16 (L, a, b, alpha); dst: count pixels of four floats (r, g, b, alpha).
  // Red, green and blue are written clamped to 0..1 (NaN becomes 0); the fourth float is left as it was.
  void DoLABA16ToRGBAFTransform(unsigned char* src, unsigned char* dst, int count);
  // src: count pixels of four floats (r, g, b, alpha); dst: count pixels of four uint16 (L, a, b, alpha).
  // The fourth uint16 is left as it was.
  void DoRGBAFToLABA16Transform(unsigned char* src, unsigned char* dst, int count);

  ICCManager(const ICCManager&) = delete;
  ICCManager& operator=(const ICCManager&) = delete;

private:
  ICCManager() = default;
  ~ICCManager() = default;
  struct Transforms;
  static const Transforms& GetTransforms();
};

} // namespace Raster
