/*
 * Creates the ARGB32 surface that the drawing base class renders into and reads the result back,
 * as one pixel, as a whole RGBA buffer or as a PNG. The surface holds premultiplied words, so both
 * pixel readers turn them into straight alpha through one helper. Each read flushes cairo first,
 * because drawing may still be pending when the memory is looked at directly.
 */
#include "CairoImage.h"

#include <algorithm>
#include <cstddef>

#include <cairo.h>

#include "PngFile.h"

namespace Renderer {

CairoImage::CairoImage(int width, int height)
    : CairoDrawing(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)), m_width(width), m_height(height) {}

namespace {

// One premultiplied ARGB32 word as straight-alpha red, green, blue and alpha.
void Unpremultiply(std::uint32_t v, std::uint8_t* rgba) {
  const std::uint32_t a = v >> 24;
  if (a == 255) {
    rgba[0] = static_cast<std::uint8_t>(v >> 16);
    rgba[1] = static_cast<std::uint8_t>(v >> 8);
    rgba[2] = static_cast<std::uint8_t>(v);
  } else if (a == 0) {
    rgba[0] = rgba[1] = rgba[2] = 0;
  } else {
    // Divides the alpha back out; adding a / 2 rounds to nearest. With a = 128 and c = 64 this
    // gives (16320 + 64) / 128 = 128. The cap keeps a component larger than its alpha from
    // wrapping in the byte.
    auto un = [a](std::uint32_t c) {
      return static_cast<std::uint8_t>(std::min<std::uint32_t>(255, (c * 255 + a / 2) / a));
    };
    rgba[0] = un((v >> 16) & 0xFF);
    rgba[1] = un((v >> 8) & 0xFF);
    rgba[2] = un(v & 0xFF);
  }
  rgba[3] = static_cast<std::uint8_t>(a);
}

} // namespace

Pixel CairoImage::GetPixel(int x, int y) const {
  if (!Surface() || x < 0 || y < 0 || x >= m_width || y >= m_height) return 0;
  cairo_surface_flush(Surface());
  const unsigned char* data = cairo_image_surface_get_data(Surface());
  if (!data) return 0;
  // The stride is in bytes, so the row offset is added before the cast to 32-bit words.
  const int stride = cairo_image_surface_get_stride(Surface());
  std::uint8_t rgba[4];
  Unpremultiply(reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride)[x], rgba);
  return MakePixel(rgba[0], rgba[1], rgba[2], rgba[3]);
}

std::vector<std::uint8_t> CairoImage::GetRGBA8() const {
  // Sized and zeroed up front: without a surface or its data the caller still gets a full,
  // transparent buffer.
  std::vector<std::uint8_t> out(static_cast<std::size_t>(m_width) * m_height * 4);
  if (!Surface()) return out;
  cairo_surface_flush(Surface());
  const unsigned char* data = cairo_image_surface_get_data(Surface());
  if (!data) return out;
  const int stride = cairo_image_surface_get_stride(Surface());
  std::uint8_t* o = out.data();
  for (int y = 0; y < m_height; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < m_width; ++x, o += 4) Unpremultiply(row[x], o);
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
