// The module of ICCManager's Lab transforms, through Little CMS.

#include <lcms2.h>

#include "LabModule.h"

namespace {

// Three colour channels plus one extra channel that the transform skips over. The extra channel is not copied
// (no cmsFLAGS_COPY_ALPHA): the library would rescale it between 16-bit and float, which is not the callers'
// alpha rule.
constexpr cmsUInt32Number kLab16 = COLORSPACE_SH(PT_Lab) | CHANNELS_SH(3) | EXTRA_SH(1) | BYTES_SH(2);
constexpr cmsUInt32Number kRgbFloat = FLOAT_SH(1) | COLORSPACE_SH(PT_RGB) | CHANNELS_SH(3) | EXTRA_SH(1) | BYTES_SH(4);

// Without the cache a transform keeps no per-call state, so one transform serves all threads.
constexpr cmsUInt32Number kFlags = cmsFLAGS_NOCACHE;

bool Create(void** labToRgb, void** rgbToLab) {
  cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
  cmsHPROFILE rgb = cmsCreate_sRGBProfile();
  cmsHTRANSFORM toRgb = nullptr, toLab = nullptr;
  if (lab && rgb) {
    toRgb = cmsCreateTransform(lab, kLab16, rgb, kRgbFloat, INTENT_PERCEPTUAL, kFlags);
    toLab = cmsCreateTransform(rgb, kRgbFloat, lab, kLab16, INTENT_PERCEPTUAL, kFlags);
  }
  if (lab) cmsCloseProfile(lab);
  if (rgb) cmsCloseProfile(rgb);
  if (!toRgb || !toLab) {
    if (toRgb) cmsDeleteTransform(toRgb);
    if (toLab) cmsDeleteTransform(toLab);
    return false;
  }
  *labToRgb = toRgb;
  *rgbToLab = toLab;
  return true;
}

void Transform(void* transform, const void* src, void* dst, unsigned count) {
  cmsDoTransform(transform, src, dst, cmsUInt32Number(count));
}

void Destroy(void* transform) { cmsDeleteTransform(transform); }

} // namespace

extern "C" const void* cad_lab_transforms() {
  static const Raster::LabModule::Table table{Raster::LabModule::kVersion, sizeof(Raster::LabModule::Table), &Create,
                                              &Transform, &Destroy};
  return &table;
}
