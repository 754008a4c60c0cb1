#pragma once

#include <cstdint>

#include <cairo.h>

#include "Kernel/FileReplacement.h"

namespace Renderer {

// Writes a cairo ARGB32 image to `file` as a PNG of straight-alpha RGBA, or of RGB when every pixel is opaque,
// with the resolution in a pHYs chunk when `pixelsPerMetre` is above 0. Each row is written as its difference
// from the row above and deflated at a middle level: on drawings (mostly plain paper, thin lines and flat areas)
// that takes well under half the time of choosing a filter for each row at the default level, for files a tenth
// larger. A failure is recorded in `file`.
void WritePngFile(cairo_surface_t* image, std::uint32_t pixelsPerMetre, Kernel::FileReplacement& file);

} // namespace Renderer
