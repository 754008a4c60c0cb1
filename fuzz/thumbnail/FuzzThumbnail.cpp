// Decodes arbitrary bytes as the preview bitmap a drawing stores. The result is null or a bitmap whose every
// pixel can be read; nothing may read outside the bytes or allocate on the strength of the header alone.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Raster/Bitmap.h"
#include "pipeline/DatabaseWrapper.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > UINT32_MAX) return 0;
  const Kernel::Counted<Raster::DynamicBitmap> bitmap =
      DwgImport::DatabaseWrapper::ThumbnailFromStoredBitmap(data, static_cast<std::uint32_t>(size));
  if (!bitmap) return 0;
  const Raster::BitmapBase* pixels = bitmap->GetBitmap();
  if (!pixels || pixels->Width() <= 0 || pixels->Height() <= 0) std::abort();
  unsigned sum = 0;
  for (int y = 0; y < pixels->Height(); ++y)
    for (int x = 0; x < pixels->Width(); ++x) sum += pixels->ReadSample<std::uint8_t>(3, x, y);
  // Every pixel of a preview is opaque.
  if (sum != 255u * unsigned(pixels->Width()) * unsigned(pixels->Height())) std::abort();
  return 0;
}
