#pragma once
// The targets cairo draws live in a module of their own beside this library (see Kernel/PrivateModule.h): cairo,
// with the dozen libraries it brings (pixman, X11, xcb, ...), is loaded by the first image or SVG target made,
// never by a run that makes none, such as a PDF's. The module's table. The targets it makes are RenderTargets
// that ImageRenderTarget and SvgRenderTarget hand every drawing call to; the functions that take one take only
// those it made, of the kind they name.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Kernel/FileReplacement.h"
#include "Renderer/Colour.h"

namespace Renderer {

class FileRenderTarget;
class RenderTarget;

namespace CairoModule {

struct Table {
  int version;
  std::size_t size;
  // A transparent image of width x height pixels, each from 1 to ImageRenderTarget::kMaxSide; invalid when it
  // cannot be allocated.
  RenderTarget* (*makeImage)(int width, int height);
  // Straight-alpha RGBA of one pixel of an image (0 outside it).
  Pixel (*getPixel)(const RenderTarget& image, int x, int y);
  // The whole of an image as straight-alpha RGBA rows.
  std::vector<std::uint8_t> (*getRGBA8)(const RenderTarget& image);
  // Writes an image into `file` as PNG, with the resolution when pixelsPerMetre is above 0; a failure is recorded
  // in `file`.
  void (*writePng)(const RenderTarget& image, std::uint32_t pixelsPerMetre, Kernel::FileReplacement& file);
  // An SVG of width x height points written into `file`, at the resolution `owner` has when each thing is drawn.
  RenderTarget* (*makeSvg)(Kernel::FileReplacement& file, const FileRenderTarget& owner, double width, double height);
  // Writes the rest of an SVG; a failure is recorded on its file.
  void (*closeSvg)(RenderTarget& svg);
};

inline constexpr int kVersion = 1;
inline constexpr const char* kFile = "libcairotargets.so";
// extern "C" const void* cad_cairo_targets(void), the module's one entry: the Table.
inline constexpr const char* kEntry = "cad_cairo_targets";

} // namespace CairoModule
} // namespace Renderer
