#pragma once
// Pixels a picture is drawn from: 8-bit RGBA, straight (not premultiplied) alpha, rows top to bottom. Any image
// store can be drawn by implementing ReadRow.

#include <cstdint>
#include <vector>

#include "Kernel/Counted.h"
#include "Raster/EncodedPicture.h"

namespace Renderer {

class ImagePixels : public Kernel::Countable {
public:
  virtual int GetWidth() const = 0;
  virtual int GetHeight() const = 0;
  // Writes row y (0 <= y < height) as width × 4 bytes R, G, B, A.
  virtual void ReadRow(int y, std::uint8_t* out) const = 0;
  // What the pixels are read from. Wrappers of one picture answer the same, so that a target converts and writes
  // a picture placed many times once.
  virtual const void* Source() const { return this; }
  // The picture file these pixels are exactly the decoded pixels of, when a target may write the file in their
  // place (Raster/EncodedPicture.h); null when there is none or the pixels were changed since.
  virtual Kernel::Counted<const Raster::EncodedPicture> Encoded() const { return nullptr; }

protected:
  ~ImagePixels() override = default;
};

// Pixels held in memory.
class RGBA8Pixels : public ImagePixels {
public:
  // Sizes below 0 count as 0; a buffer of the wrong size is resized (new pixels transparent black).
  RGBA8Pixels(int width, int height, std::vector<std::uint8_t> rgba = {});

  int GetWidth() const override { return m_width; }
  int GetHeight() const override { return m_height; }
  void ReadRow(int y, std::uint8_t* out) const override;
  std::uint8_t* Data() { return m_rgba.data(); }
  const std::uint8_t* Data() const { return m_rgba.data(); }

private:
  int m_width;
  int m_height;
  std::vector<std::uint8_t> m_rgba;
};

} // namespace Renderer
