// The module's entry: the targets that draw with cairo.

#include "CairoImage.h"
#include "CairoModule.h"
#include "CairoSvg.h"

namespace {

using namespace Renderer;

// The caller owns the returned target, and gets one even when cairo could not allocate the
// surface.
RenderTarget* MakeImage(int width, int height) { return new CairoImage(width, height); }

// The cast is unchecked: `image` must come from MakeImage, as in the two functions below.
Pixel GetPixel(const RenderTarget& image, int x, int y) { return static_cast<const CairoImage&>(image).GetPixel(x, y); }

std::vector<std::uint8_t> GetRGBA8(const RenderTarget& image) {
  return static_cast<const CairoImage&>(image).GetRGBA8();
}

void WritePng(const RenderTarget& image, std::uint32_t pixelsPerMetre, Kernel::FileReplacement& file) {
  static_cast<const CairoImage&>(image).WritePng(pixelsPerMetre, file);
}

RenderTarget* MakeSvg(Kernel::FileReplacement& file, const FileRenderTarget& owner, double width, double height) {
  return new CairoSvg(file, owner, width, height);
}

// Takes only a target made by MakeSvg; closing ends the file but leaves the object for its owner
// to delete.
void CloseSvg(RenderTarget& svg) { static_cast<CairoSvg&>(svg).Close(); }

} // namespace

extern "C" const void* cad_cairo_targets() {
  // Static, so the pointer handed out outlives the call. The initialisers are positional and must
  // follow the field order of Table.
  static const CairoModule::Table table{CairoModule::kVersion,
                                        sizeof(CairoModule::Table),
                                        &MakeImage,
                                        &GetPixel,
                                        &GetRGBA8,
                                        &WritePng,
                                        &MakeSvg,
                                        &CloseSvg};
  return &table;
}
