#pragma once
// The library's own OpenCL C fragments of a pixel kernel, and the pieces the kernel assembler adds around a
// descriptor's fragments.

#include "Raster/Hardware.h"

namespace Raster::OpenCLFragments {

// The fragment of that kind for that format; null for a format without pixels.
const char* Get(HardwareFragment kind, Format format);

// Address spaces, opening every kernel source.
extern const char* const kPrelude;
// TransformPixelCenterToInt, placed after the descriptor's Transform that it calls.
extern const char* const kPixelCentre;

} // namespace Raster::OpenCLFragments
