#include "CairoImage.h"

#include <algorithm>
#include <cstddef>

#include <cairo.h>

#include "PngFile.h"

namespace Renderer {

CairoImage::CairoImage(int width, int height)
    : CairoDrawing(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)), m_width(width), m_height(height) {}

Pixel CairoImage::GetPixel(int x, int y) const {
  if (!Surface() || x < 0 || y < 0 || x >= m_width || y >= m_height) return 0;
  cairo_surface_flush(Surface());
  const unsigned char* data = cairo_image_surface_get_data(Surface());
  if (!data) return 0;
  const int stride = cairo_image_surface_get_stride(Surface());
  const std::uint32_t v = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride)[x];
  const std::uint32_t a = v >> 24;
  if (a == 0) return 0;
  auto un = [a](std::uint32_t c) {
    return static_cast<std::uint8_t>(std::min<std::uint32_t>(255, (c * 255 + a / 2) / a));
  };
  return MakePixel(un((v >> 16) & 0xFF), un((v >> 8) & 0xFF), un(v & 0xFF), static_cast<std::uint8_t>(a));
}

std::vector<std::uint8_t> CairoImage::GetRGBA8() const {
  std::vector<std::uint8_t> out(static_cast<std::size_t>(m_width) * m_height * 4);
  for (int y = 0; y < m_height; ++y)
    for (int x = 0; x < m_width; ++x) {
      const Pixel p = GetPixel(x, y);
      std::uint8_t* o = &out[(static_cast<std::size_t>(y) * m_width + x) * 4];
      o[0] = PixelRed(p);
      o[1] = PixelGreen(p);
      o[2] = PixelBlue(p);
      o[3] = PixelAlpha(p);
    }
  return out;
}

void CairoImage::WritePng(std::uint32_t pixelsPerMetre, Kernel::FileReplacement& file) const {
  // A drawing step that failed (out of memory) leaves the image without it: no such image is written.
  if (Context() && cairo_status(Context()) != CAIRO_STATUS_SUCCESS)
    file.Fail(cairo_status_to_string(cairo_status(Context())));
  WritePngFile(Surface(), pixelsPerMetre, file);
}

} // namespace Renderer
