#pragma once

#include <cstdint>
#include <vector>

#include "CairoDrawing.h"
#include "Kernel/FileReplacement.h"

namespace Renderer {

// An ARGB image surface of a size the caller has checked (1 to ImageRenderTarget::kMaxSide a side); invalid when
// cairo cannot allocate it.
class CairoImage : public CairoDrawing {
public:
  CairoImage(int width, int height);

  // Straight-alpha RGBA of one pixel (0 outside the image).
  Pixel GetPixel(int x, int y) const;
  // The whole image as straight-alpha RGBA rows.
  std::vector<std::uint8_t> GetRGBA8() const;
  // Writes the image into `file` as PNG, with the resolution when pixelsPerMetre is above 0; a failure, a drawing
  // step that failed among them, is recorded in `file`.
  void WritePng(std::uint32_t pixelsPerMetre, Kernel::FileReplacement& file) const;

private:
  int m_width;
  int m_height;
};

} // namespace Renderer
