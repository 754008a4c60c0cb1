// PNG through libpng's simplified interface.

#include <cstring>

#include <png.h>

#include "PictureDecoders.h"

namespace PictureDecoders {

Refusal DecodePng(Bytes bytes, const Accept& accept, Decoded& out) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return Refusal::Unreadable;
  if (const Refusal size = CheckSize(image.width, image.height, accept); size != Refusal::None) {
    png_image_free(&image);
    return size;
  }
  image.format = PNG_FORMAT_RGBA;
  // A read that stops part way is refused, so the rows it never reached are never shown.
  std::uint8_t* rows = out.Allocate(static_cast<int>(image.width), static_cast<int>(image.height));
  if (!png_image_finish_read(&image, nullptr, rows, 0, nullptr)) {
    png_image_free(&image);
    return Refusal::Unreadable;
  }
  return Refusal::None;
}

} // namespace PictureDecoders
