#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Renderer/CairoRenderTarget.h"

namespace Renderer {

// An ARGB image in memory, written out as PNG.
class ImageRenderTarget : public CairoRenderTarget {
public:
  // cairo's own limit for image surfaces.
  static constexpr int kMaxSide = 32767;
  // Width and height in pixels; sizes below 1 or above 32767 make an invalid target.
  ImageRenderTarget(int width, int height);

  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }
  // Straight-alpha RGBA of one pixel (0 outside the image).
  Pixel GetPixel(int x, int y) const;
  // The whole image as straight-alpha RGBA rows.
  std::vector<std::uint8_t> GetRGBA8() const;
  // Writes the image as a PNG file, whole or not at all; false with the reason in *error when that fails. A
  // resolution above 0 (pixels per inch) is recorded in the file, so that a printer keeps the image's scale.
  bool WritePng(const Kernel::StringUtf8& path, std::string* error = nullptr, double dpi = 0) const;

protected:
  void Resize(int width, int height);

private:
  int m_width = 0;
  int m_height = 0;
};

} // namespace Renderer
