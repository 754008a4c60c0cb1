#include "Raster/ICCManager.h"

#include <stdexcept>
#include <string>

#include "Kernel/PrivateModule.h"
#include "LabModule.h"

namespace Raster {
namespace {

float Clamp01(float v) { return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f; }

// The module beside this library, loaded at the first conversion and kept for the process. A failure throws, and
// the next conversion tries again.
const LabModule::Table& Module() {
  static const LabModule::Table* const table = [] {
    std::string problem;
    const void* found = Kernel::OpenPrivateModule(
        Kernel::FolderOfLibraryHolding(reinterpret_cast<const void*>(&Module)), LabModule::kFile, LabModule::kEntry,
        LabModule::kVersion, sizeof(LabModule::Table), problem);
    if (!found) throw std::runtime_error("colour management: no Lab transforms: " + problem);
    return static_cast<const LabModule::Table*>(found);
  }();
  return *table;
}

} // namespace

// The pair of transforms, made at the first conversion: building them (the profiles' tone curves among other
// things) costs more than a small drawing's whole import, and most imports convert no Lab pixel. A failure throws
// and the next conversion tries again.
struct ICCManager::Transforms {
  Transforms() : module(Module()) {
    if (!module.create(&labToRgb, &rgbToLab))
      throw std::runtime_error("colour management: cannot create the Lab transforms");
  }
  ~Transforms() {
    module.destroy(labToRgb);
    module.destroy(rgbToLab);
  }
  const LabModule::Table& module;
  void* labToRgb = nullptr;
  void* rgbToLab = nullptr;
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
  const Transforms& transforms = GetTransforms();
  transforms.module.transform(transforms.labToRgb, src, dst, unsigned(count));
  // The sRGB gamut is smaller than Lab's: out-of-gamut colours come back below 0 or above 1.
  auto* out = reinterpret_cast<float*>(dst);
  for (int i = 0; i < count; ++i)
    for (int c = 0; c < 3; ++c) out[4 * i + c] = Clamp01(out[4 * i + c]);
}

void ICCManager::DoRGBAFToLABA16Transform(unsigned char* src, unsigned char* dst, int count) {
  if (count <= 0) return;
  const Transforms& transforms = GetTransforms();
  transforms.module.transform(transforms.rgbToLab, src, dst, unsigned(count));
}

} // namespace Raster
