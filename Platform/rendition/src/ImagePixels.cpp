#include "Renderer/ImagePixels.h"

#include <algorithm>
#include <cstring>

namespace Renderer {

RGBA8Pixels::RGBA8Pixels(int width, int height, std::vector<std::uint8_t> rgba)
    : m_width(std::max(width, 0)), m_height(std::max(height, 0)), m_rgba(std::move(rgba)) {
  m_rgba.resize(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height) * 4u, 0);
}

void RGBA8Pixels::ReadRow(int y, std::uint8_t* out) const {
  const std::size_t rowBytes = static_cast<std::size_t>(m_width) * 4u;
  // A picture of no width has no pixel buffer to copy from.
  if (y < 0 || y >= m_height || rowBytes == 0) return;
  std::memcpy(out, m_rgba.data() + rowBytes * static_cast<std::size_t>(y), rowBytes);
}

} // namespace Renderer
