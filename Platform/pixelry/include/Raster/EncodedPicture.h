#pragma once
// The bytes of the picture file a bitmap's pixels were decoded from, kept beside the pixels when a file format
// can carry them as they are: a PDF holds a JPEG of 8-bit grey or YCbCr samples whole and its reader decodes it
// to the same pixels, so an output that can writes these bytes in place of the pixels (smaller, and no
// compression to pay for). Only a decoder that read the file cleanly and changed nothing a reader of the file
// would not change alike (no orientation, no colour conversion beyond YCbCr to RGB) gives its bytes.

#include <cstddef>
#include <span>
#include <vector>

#include "Kernel/Counted.h"

namespace Raster {

class EncodedPicture : public Kernel::Countable {
public:
  enum class Kind {
    // A JPEG file of one (grey) or three (YCbCr, shown as RGB) components of 8 bits, Huffman coded, baseline,
    // extended or progressive.
    Jpeg,
  };

  EncodedPicture(Kind kind, int width, int height, int components, std::vector<std::byte> bytes)
      : m_kind(kind), m_width(width), m_height(height), m_components(components), m_bytes(std::move(bytes)) {}

  Kind GetKind() const { return m_kind; }
  int Width() const { return m_width; }
  int Height() const { return m_height; }
  int Components() const { return m_components; }
  std::span<const std::byte> Bytes() const { return m_bytes; }

private:
  Kind m_kind;
  int m_width;
  int m_height;
  int m_components;
  std::vector<std::byte> m_bytes;
};

} // namespace Raster
