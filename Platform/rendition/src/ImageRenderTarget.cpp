/*
 * Holds a raster surface made by the Cairo module and hands its pixels out or writes them as PNG;
 * without a surface the reads give zero or nothing and the write fails.
 */
#include "Renderer/ImageRenderTarget.h"

#include <cmath>
#include <cstdint>

#include "CairoModule.h"

namespace Renderer {

ImageRenderTarget::ImageRenderTarget(int width, int height) { Resize(width, height); }

void ImageRenderTarget::Resize(int width, int height) {
  // The old surface goes first, so a refused size or a module that does not load leaves a target
  // of 0 by 0.
  Reset(nullptr);
  m_width = m_height = 0;
  if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) return;
  const CairoModule::Table* module = LoadModule();
  if (!module) return;
  Reset(module->makeImage(width, height));
  m_width = width;
  m_height = height;
}

Pixel ImageRenderTarget::GetPixel(int x, int y) const { return Drawing() ? Module()->getPixel(*Drawing(), x, y) : 0; }

std::vector<std::uint8_t> ImageRenderTarget::GetRGBA8() const {
  return Drawing() ? Module()->getRGBA8(*Drawing()) : std::vector<std::uint8_t>{};
}

bool ImageRenderTarget::WritePng(const Kernel::StringUtf8& path, std::string* error, double dpi) const {
  Kernel::FileReplacement file(path);
  // 96 dpi gives 3779.53, recorded as 3780 pixels per metre; a result outside the range tested
  // next, NaN included, is passed as 0.
  const double pixelsPerMetre = std::round(dpi / 0.0254);
  const bool recorded = pixelsPerMetre >= 1 && pixelsPerMetre <= 0x7FFFFFFF;
  if (!Drawing())
    file.Fail(GetLoadProblem().empty() ? "there is no image to write" : GetLoadProblem());
  else
    Module()->writePng(*Drawing(), recorded ? static_cast<std::uint32_t>(pixelsPerMetre) : 0, file);
  const bool written = file.Commit();
  if (!written && error) *error = file.Error();
  return written;
}

} // namespace Renderer
