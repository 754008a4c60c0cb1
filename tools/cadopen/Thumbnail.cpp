/*
 * Turns the preview image stored in a drawing into RGBA samples and encodes them as a PNG, for a
 * file or for standard output. ReadThumbnail yields either the bitmap or the words that explain
 * its absence, and WriteThumbnail turns these into a message and an exit code. Output starts only
 * after reading and encoding have been tried, so an unreadable drawing leaves an existing file
 * alone.
 */
#include "Thumbnail.h"

#include <png.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ExitCodes.h"
#include "Readable.h"
#include "Kernel/FileReplacement.h"
#include "Raster/Bitmap.h"
#include "pipeline/DatabaseWrapper.h"
#include "pipeline/OdaAppServices.h"

namespace CadOpen {

namespace {

// `missing` is worded to follow the drawing's name, as in "a.dwg stores no preview image".
struct StoredPreview {
  Kernel::Counted<Raster::DynamicBitmap> bitmap;
  // Why there is no bitmap, when there is none.
  std::string missing;
};

// The drawing's stored preview, or why there is none. Throws what the kit throws for an unreadable drawing. The
// database goes before the services that read it.
StoredPreview ReadThumbnail(const std::string& drawing) {
  using DwgImport::DatabaseWrapper;
  DwgImport::OdaAppServices services;
  const DatabaseWrapper database(
      services.readFile(OdString::fromPath(drawing), false, true, Oda::kShareDenyNo, OdPassword()));
  StoredPreview preview;
  preview.bitmap = database.GetModelThumbnail();
  if (preview.bitmap) return preview;
  OdUInt32 dibSize = 0, pngSize = 0;
  const OdSmartPtr<OdDbDatabase> db = database.GetDatabase();
  const bool stored = !db.isNull() && (db->thumbnailBitmap(dibSize) || db->thumbnailPng(pngSize));
  std::int64_t width = 0, height = 0;
  // The size is asked for only when something is stored, and one side over the limit is enough to
  // count as too large. A size that cannot be found falls to the last case.
  if (!stored)
    preview.missing = "stores no preview image";
  else if (database.StoredPreviewSize(width, height) &&
           (width > DatabaseWrapper::kMaxThumbnailSide || height > DatabaseWrapper::kMaxThumbnailSide))
    preview.missing = "stores a preview image of " + std::to_string(width) + " x " + std::to_string(height) +
                      " pixels, larger than the " + std::to_string(DatabaseWrapper::kMaxThumbnailSide) +
                      " pixels a side that previews have";
  else
    preview.missing = "stores no readable preview image";
  return preview;
}

} // namespace

int WriteThumbnail(const std::string& drawing, const std::string& output) {
  StoredPreview preview;
  try {
    preview = ReadThumbnail(drawing);
  } catch (const OdError& e) {
    std::fprintf(stderr, "cadopen: cannot read %s: %s\n", Readable(drawing).c_str(), e.description().toUtf8().c_str());
    return ExitUnreadable;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "cadopen: cannot read %s: %s\n", Readable(drawing).c_str(), Readable(e.what()).c_str());
    return ExitUnreadable;
  }
  const Raster::BitmapBase* bitmap = preview.bitmap ? preview.bitmap->GetBitmap() : nullptr;
  // A bitmap without pixels is refused like an absent one; `missing` is empty then, so the message
  // uses its own words.
  if (!bitmap || bitmap->Width() <= 0 || bitmap->Height() <= 0) {
    std::fprintf(stderr, "cadopen: %s %s\n", Readable(drawing).c_str(),
                 preview.missing.empty() ? "stores no readable preview image" : preview.missing.c_str());
    return ExitUnreadable;
  }
  const int width = bitmap->Width();
  const int height = bitmap->Height();
  // Rows follow each other without gaps, four bytes a pixel: in an image 10 wide, pixel x = 1, y =
  // 2 starts at (2 * 10 + 1) * 4 = 84. Widening before the multiplication keeps the product from
  // overflowing int.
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
  // The first call has no buffer and only yields the size; the second fills `png`. An empty `png`
  // marks a failed encoding for both kinds of output below.
  if (png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr)) {
    png.resize(size);
    if (!png_image_write_to_memory(&image, png.data(), &size, 0, rgba.data(), 0, nullptr)) png.clear();
  }
  if (output == "-") {
    if (png.empty()) {
      std::fprintf(stderr, "cadopen: %s: %s\n", Readable(drawing).c_str(),
                   image.message[0] ? image.message : "the preview could not be encoded");
      return ExitNotWritten;
    }
    // The flush is part of the test: fwrite may leave bytes in the buffer, and a full disk then
    // shows only when they go out.
    if (std::fwrite(png.data(), 1, size, stdout) == size && std::fflush(stdout) == 0) return ExitDone;
    std::fprintf(stderr, "cadopen: cannot write to standard output: %s\n", std::strerror(errno));
    std::clearerr(stdout);
    return ExitNotWritten;
  }
  Kernel::FileReplacement file{Kernel::StringUtf8(output)};
  if (png.empty()) file.Fail(image.message[0] ? image.message : "the preview could not be encoded");
  file.Write(png.data(), size);
  // The result of Commit alone decides the exit code.
  if (!file.Commit()) {
    std::fprintf(stderr, "cadopen: cannot write %s: %s\n", Readable(output).c_str(), file.Error().c_str());
    return ExitNotWritten;
  }
  return ExitDone;
}

} // namespace CadOpen
