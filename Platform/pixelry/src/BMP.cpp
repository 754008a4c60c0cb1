#include "Raster/BMP.h"

namespace Raster {

BMPBase::BMPBase(int width, int height, bool alphaValid) : m_alphaValid(alphaValid) {
  if (width > 0 && height > 0) {
    m_width = width;
    m_height = height;
    m_stride = width;
    m_pixels = PixelMemory(std::size_t(width) * std::size_t(height) * 4);
  }
}

BMPBase::BaseConstPixelAccessor::BaseConstPixelAccessor(const BMPBase* bmp, int, int)
    : data(bmp->Pixels()), stride(bmp->m_stride), alphaValid(bmp->m_alphaValid ? 1 : 0) {}

namespace {
template <Format F>
Kernel::Counted<BMPBase> MakeBMP(int width, int height, bool alphaValid) {
  return Kernel::Counted<BMPBase>(new BMPOf<F>(width, height, alphaValid));
}
} // namespace

Kernel::Counted<DynamicBMP> DynamicBMP::Create(Format format, int width, int height, bool alphaValid) {
  auto result = Kernel::MakeCounted<DynamicBMP>();
  result->m_format = format;
  switch (format) {
    case Format::RGBA8: result->m_bmp = MakeBMP<Format::RGBA8>(width, height, alphaValid); break;
    case Format::RGBA16: result->m_bmp = MakeBMP<Format::RGBA16>(width, height, alphaValid); break;
    case Format::IA8: result->m_bmp = MakeBMP<Format::IA8>(width, height, alphaValid); break;
    case Format::IA16: result->m_bmp = MakeBMP<Format::IA16>(width, height, alphaValid); break;
    case Format::CMYKA8: result->m_bmp = MakeBMP<Format::CMYKA8>(width, height, alphaValid); break;
    case Format::LabA16: result->m_bmp = MakeBMP<Format::LabA16>(width, height, alphaValid); break;
    case Format::A8: result->m_bmp = MakeBMP<Format::A8>(width, height, alphaValid); break;
    case Format::A16: result->m_bmp = MakeBMP<Format::A16>(width, height, alphaValid); break;
    case Format::RGBAF: result->m_bmp = MakeBMP<Format::RGBAF>(width, height, alphaValid); break;
    case Format::AF: result->m_bmp = MakeBMP<Format::AF>(width, height, alphaValid); break;
    case Format::None: break;
  }
  return result;
}

} // namespace Raster
