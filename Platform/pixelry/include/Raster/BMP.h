#pragma once
// A host bitmap of 32-bit pixels: whatever its nominal format, every pixel is stored as the four bytes blue,
// green, red, alpha, rows `stride` pixels apart. When the image carries no alpha, byte 3 means nothing and
// readers take the nominal maximum instead. DynamicBMP pairs such an image with its nominal format tag.

#include <cstddef>
#include <cstdint>

#include "Kernel/Counted.h"
#include "Kernel/MemoryInStream.h"
#include "Raster/Format.h"
#include "Raster/PixelMemory.h"

namespace Raster {

class BMPBase : public Kernel::Countable {
public:
  // Zero or negative sizes make an empty image.
  BMPBase(int width, int height, bool alphaValid);

  int Width() const { return m_width; }
  int Height() const { return m_height; }
  int Stride() const { return m_stride; }
  bool AlphaValid() const { return m_alphaValid; }
  std::uint8_t* MutablePixel(int x, int y) { return Pixels() + (std::ptrdiff_t(y) * m_stride + x) * 4; }
  const std::uint8_t* Data() const { return Pixels(); }

  // What a pixel reader needs: the pixel data, the row stride in pixels and whether byte 3 holds alpha.
  // The two integers name the nominal format's channel count and alpha position; the layout does not depend on
  // them.
  class BaseConstPixelAccessor {
  public:
    BaseConstPixelAccessor(const BMPBase* bmp, int channelCount, int alphaIndex);
    const std::uint8_t* data;
    int stride;
    std::uint8_t alphaValid;
  };

private:
  std::uint8_t* Pixels() const { return reinterpret_cast<std::uint8_t*>(m_pixels.Data()); }

  int m_width = 0;
  int m_height = 0;
  int m_stride = 0;
  bool m_alphaValid;
  PixelMemory m_pixels;
};

template <class C1, class C2, class C3, class C4, class C5>
class BMP : public BMPBase {
public:
  using Tuple = ChannelTuple<C1, C2, C3, C4, C5>;
  using BMPBase::BMPBase;
};

template <Format F>
using BMPOf = typename TupleOf<F>::template Apply<BMP>;

class DynamicBMP : public Kernel::Countable {
public:
  // An image of the given nominal format with zeroed pixels; None (or an unknown tag) holds no image.
  static Kernel::Counted<DynamicBMP> Create(Format format, int width, int height, bool alphaValid);
  // Decodes the BMP file that the stream holds from its position on: an uncompressed bitmap of 1, 4, 8, 16, 24
  // or 32 bits a pixel (16 and 32 bits also with their colour masks) or a run-length encoded one of 4 or 8 bits,
  // at most 8192 pixels a side, rows bottom-up or top-down, as an RGBA8 image without alpha; a run-length encoded
  // one has alpha, its pixels that no code reaches being clear. Null when the bytes are not such a file or any
  // part of it (header, palette, rows, codes) lies outside them; nothing is allocated for an image before its rows
  // are known to be present. A pixel whose index lies past a short palette is black.
  static Kernel::Counted<DynamicBMP> CreateFromStream(Kernel::MemoryInStream& stream);

  Format GetFormat() const { return m_format; }
  BMPBase* GetBMP() const { return m_bmp.Get(); }
  template <Format F>
  const BMPOf<F>* Get() const {
    return static_cast<const BMPOf<F>*>(m_bmp.Get());
  }

private:
  Format m_format = Format::None;
  Kernel::Counted<BMPBase> m_bmp;
};

} // namespace Raster
