#include "Thumbnail.h"

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "ExitCodes.h"
#include "Kernel/FileReplacement.h"
#include "Raster/Bitmap.h"
#include "pipeline/DatabaseWrapper.h"
#include "pipeline/OdaAppServices.h"

namespace CadOpen {

namespace {

// The drawing's stored preview; null when it has none. Throws what the kit throws for an unreadable drawing. The
// database goes before the services that read it.
Kernel::Counted<Raster::DynamicBitmap> ReadThumbnail(const std::string& drawing) {
  DwgImport::OdaAppServices services;
  const DwgImport::DatabaseWrapper database(
      services.readFile(OdString(drawing.c_str()), false, true, Oda::kShareDenyNo, OdPassword()));
  return database.GetModelThumbnail();
}

} // namespace

int WriteThumbnail(const std::string& drawing, const std::string& output) {
  Kernel::Counted<Raster::DynamicBitmap> thumbnail;
  try {
    thumbnail = ReadThumbnail(drawing);
  } catch (const OdError& e) {
    std::fprintf(stderr, "cadopen: cannot read %s: %s\n", drawing.c_str(), e.description().toUtf8().c_str());
    return ExitNotWritten;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "cadopen: cannot read %s: %s\n", drawing.c_str(), e.what());
    return ExitNotWritten;
  }
  const Raster::BitmapBase* bitmap = thumbnail ? thumbnail->GetBitmap() : nullptr;
  if (!bitmap || bitmap->Width() <= 0 || bitmap->Height() <= 0) {
    std::fprintf(stderr, "cadopen: %s stores no readable preview image\n", drawing.c_str());
    return ExitNotWritten;
  }
  const int width = bitmap->Width();
  const int height = bitmap->Height();
  std::vector<std::uint8_t> rgba(std::size_t(width) * std::size_t(height) * 4);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < 4; ++c)
        rgba[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4 + std::size_t(c)] =
            bitmap->ReadSample<std::uint8_t>(c, x, y);

  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGBA;
  // Encoded in memory first, then written through the same replacement as every other output: the old file stays
  // whole when the write fails.
  png_alloc_size_t size = 0;
  std::vector<std::uint8_t> png;
  if (png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr)) {
    png.resize(size);
    if (!png_image_write_to_memory(&image, png.data(), &size, 0, rgba.data(), 0, nullptr)) png.clear();
  }
  Kernel::FileReplacement file{Kernel::StringUtf8(output)};
  if (png.empty()) file.Fail(image.message[0] ? image.message : "the preview could not be encoded");
  file.Write(png.data(), size);
  if (!file.Commit()) {
    std::fprintf(stderr, "cadopen: cannot write %s: %s\n", output.c_str(), file.Error().c_str());
    return ExitNotWritten;
  }
  return ExitDone;
}

} // namespace CadOpen
