#pragma once
// The picture formats ImageImporter reads, one decoder each, from a file's bytes into 8-bit RGBA rows (top row
// first). Every decoder learns the picture's size from its header and has CheckSize weigh it before it allocates
// for pixels; a damaged or truncated file answers Unreadable and never reads outside the bytes.
//
// PNG and BMP are decoded in this library: libpng is loaded by every run anyway. JPEG, TIFF and GIF take
// libraries (libtiff with its codecs) that every run would pay for at start while few drawings place such
// pictures, so their decoders live in a module of their own, beside this library, opened on the first such
// picture.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "Aspecta/PictureLimits.h"

namespace PictureDecoders {

// What a decoder fills: the picture's size and its pixels, in room the caller makes for them.
class Decoded {
public:
  int width = 0;
  int height = 0;
  // width × height × 4 bytes, rows top first, once Allocate has made room.
  std::uint8_t* rgba = nullptr;
  // 1 or 3 when the file may stand for the pixels (Raster::EncodedPicture: a JPEG read without a warning, of grey
  // or YCbCr samples); 0 otherwise.
  int jpegComponents = 0;

  // Sizes the picture and makes room for its pixels, zeroed; rgba then points at it. Throws std::bad_alloc when
  // there is no room.
  virtual std::uint8_t* Allocate(int w, int h) = 0;

protected:
  ~Decoded() = default;
};

using Refusal = PictureRefusal;
using Accept = std::function<bool(int, int)>;
using Bytes = std::span<const std::byte>;
using Decoder = Refusal (*)(Bytes, const Accept&, Decoded&);

// None when a picture of this size may be decoded: at least one pixel, at most kMaxPicturePixels, and accepted
// by `accept` when given.
inline Refusal CheckSize(long long width, long long height, const Accept& accept) {
  if (width <= 0 || height <= 0) return Refusal::Unreadable;
  // Each side is bounded first so that the product cannot overflow.
  if (width > kMaxPicturePixels || height > kMaxPicturePixels || width * height > kMaxPicturePixels)
    return Refusal::TooManyPixels;
  if (accept && !accept(static_cast<int>(width), static_cast<int>(height))) return Refusal::Declined;
  return Refusal::None;
}

Refusal DecodePng(Bytes bytes, const Accept& accept, Decoded& out);
Refusal DecodeBmp(Bytes bytes, const Accept& accept, Decoded& out);
// In the module.
Refusal DecodeJpeg(Bytes bytes, const Accept& accept, Decoded& out);
Refusal DecodeTiff(Bytes bytes, const Accept& accept, Decoded& out);
Refusal DecodeGif(Bytes bytes, const Accept& accept, Decoded& out);

// What the module hands out. Module and library are built together; the version and the table's size still
// refuse a module left from another build.
struct ModuleDecoders {
  int version;
  std::size_t size;
  Decoder jpeg;
  Decoder tiff;
  Decoder gif;
};
inline constexpr int kModuleVersion = 3;
inline constexpr const char* kModuleFile = "libpicturedecoders.so";
// extern "C" const void* cad_picture_decoders(void), the module's one entry: the ModuleDecoders.
inline constexpr const char* kModuleEntry = "cad_picture_decoders";

// The decoders of the module in `folder`, which stays loaded for the process; null with the reason in `problem`
// when it cannot be loaded or is not this build's.
const ModuleDecoders* OpenModule(const std::string& folder, std::string& problem);

} // namespace PictureDecoders
