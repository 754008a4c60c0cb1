// Decodes arbitrary bytes as the preview a drawing stores, as a bitmap and as a PNG. The result is null or a
// bitmap whose every pixel can be read; nothing may read outside the bytes or allocate on the strength of the
// header alone.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Raster/Bitmap.h"
#include "pipeline/DatabaseWrapper.h"

namespace {

// The sum of one channel over every pixel; aborts on a bitmap without pixels.
unsigned SumOfChannel(const Kernel::Counted<Raster::DynamicBitmap>& bitmap, int channel) {
  const Raster::BitmapBase* pixels = bitmap->GetBitmap();
  if (!pixels || pixels->Width() <= 0 || pixels->Height() <= 0) std::abort();
  unsigned sum = 0;
  for (int y = 0; y < pixels->Height(); ++y)
    for (int x = 0; x < pixels->Width(); ++x) sum += pixels->ReadSample<std::uint8_t>(channel, x, y);
  return sum;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > UINT32_MAX) return 0;
  const auto length = static_cast<std::uint32_t>(size);
  if (const auto bitmap = DwgImport::DatabaseWrapper::ThumbnailFromStoredBitmap(data, length)) {
    // Every pixel of a stored bitmap is opaque, but those a run-length encoded one never reaches, which are clear.
    (void)SumOfChannel(bitmap, 0);
    const Raster::BitmapBase* pixels = bitmap->GetBitmap();
    for (int y = 0; y < pixels->Height(); ++y)
      for (int x = 0; x < pixels->Width(); ++x) {
        const auto alpha = pixels->ReadSample<std::uint8_t>(3, x, y);
        if (alpha != 0 && alpha != 255) std::abort();
      }
  }
  if (const auto bitmap = DwgImport::DatabaseWrapper::ThumbnailFromStoredPng(data, length))
    (void)SumOfChannel(bitmap, 0);
  return 0;
}
