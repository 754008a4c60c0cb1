#pragma once
// ICCManager's Lab transforms live in a module of their own beside this library (see Kernel/PrivateModule.h):
// Little CMS is loaded by the first Lab conversion, never by a run without one. The module's table.

#include <cstddef>

namespace Raster::LabModule {

struct Table {
  int version;
  std::size_t size;
  // Makes both transforms (16-bit Lab with alpha to float RGB with alpha, and back) or neither (false).
  bool (*create)(void** labToRgb, void** rgbToLab);
  void (*transform)(void* transform, const void* src, void* dst, unsigned count);
  void (*destroy)(void* transform);
};

inline constexpr int kVersion = 1;
inline constexpr const char* kFile = "libcolourtransforms.so";
// extern "C" const void* cad_lab_transforms(void), the module's one entry: the Table.
inline constexpr const char* kEntry = "cad_lab_transforms";

} // namespace Raster::LabModule
