#include "Raster/ICCManager.h"

#include <lcms2.h>

#include <stdexcept>

namespace Raster {
namespace {

// Three colour channels plus one extra channel that the transform skips over. The extra channel is not copied
// (no cmsFLAGS_COPY_ALPHA): the library would rescale it between 16-bit and float, which is not the callers'
// alpha rule.
constexpr cmsUInt32Number kLab16 = COLORSPACE_SH(PT_Lab) | CHANNELS_SH(3) | EXTRA_SH(1) | BYTES_SH(2);
constexpr cmsUInt32Number kRgbFloat = FLOAT_SH(1) | COLORSPACE_SH(PT_RGB) | CHANNELS_SH(3) | EXTRA_SH(1) | BYTES_SH(4);

// Without the cache a transform keeps no per-call state, so one transform serves all threads.
constexpr cmsUInt32Number kFlags = cmsFLAGS_NOCACHE;

float Clamp01(float v) { return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f; }

} // namespace

// The pair of transforms, made at the first conversion: building them (the profiles' tone curves among other
// things) costs more than a small drawing's whole import, and most imports convert no Lab pixel. A failure throws
// and the next conversion tries again.
struct ICCManager::Transforms {
  Transforms() {
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    cmsHPROFILE rgb = cmsCreate_sRGBProfile();
    if (lab && rgb) {
      labToRgb = cmsCreateTransform(lab, kLab16, rgb, kRgbFloat, INTENT_PERCEPTUAL, kFlags);
      rgbToLab = cmsCreateTransform(rgb, kRgbFloat, lab, kLab16, INTENT_PERCEPTUAL, kFlags);
    }
    if (lab) cmsCloseProfile(lab);
    if (rgb) cmsCloseProfile(rgb);
    if (!labToRgb || !rgbToLab) {
      if (labToRgb) cmsDeleteTransform(labToRgb);
      if (rgbToLab) cmsDeleteTransform(rgbToLab);
      throw std::runtime_error("colour management: cannot create the Lab transforms");
    }
  }
  ~Transforms() {
    cmsDeleteTransform(labToRgb);
    cmsDeleteTransform(rgbToLab);
  }
  cmsHTRANSFORM labToRgb = nullptr;
  cmsHTRANSFORM rgbToLab = nullptr;
};

const ICCManager::Transforms& ICCManager::GetTransforms() {
  static const Transforms transforms;
  return transforms;
}

ICCManager* ICCManager::GetInstance() {
  static ICCManager instance;
  return &instance;
}

void ICCManager::DoLABA16ToRGBAFTransform(unsigned char* src, unsigned char* dst, int count) {
  if (count <= 0) return;
  cmsDoTransform(GetTransforms().labToRgb, src, dst, cmsUInt32Number(count));
  // The sRGB gamut is smaller than Lab's: out-of-gamut colours come back below 0 or above 1.
  auto* out = reinterpret_cast<float*>(dst);
  for (int i = 0; i < count; ++i)
    for (int c = 0; c < 3; ++c) out[4 * i + c] = Clamp01(out[4 * i + c]);
}

void ICCManager::DoRGBAFToLABA16Transform(unsigned char* src, unsigned char* dst, int count) {
  if (count <= 0) return;
  cmsDoTransform(GetTransforms().rgbToLab, src, dst, cmsUInt32Number(count));
}

} // namespace Raster
