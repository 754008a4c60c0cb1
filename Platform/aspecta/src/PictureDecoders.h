#pragma once
// The picture formats ImageImporter reads, one decoder each, from a file's bytes into 8-bit RGBA rows (top row
// first). Every decoder learns the picture's size from its header and has CheckSize weigh it before it allocates
// for pixels; a damaged or truncated file answers Unreadable and never reads outside the bytes.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "Aspecta/ImageImporter.h"

namespace PictureDecoders {

struct Decoded {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

using Refusal = ImageImporter::Refusal;
using Accept = std::function<bool(int, int)>;
using Bytes = std::span<const std::byte>;

// None when a picture of this size may be decoded: at least one pixel, at most ImageImporter::kMaxPixels, and
// accepted by `accept` when given.
Refusal CheckSize(long long width, long long height, const Accept& accept);

Refusal DecodePng(Bytes bytes, const Accept& accept, Decoded& out);
Refusal DecodeJpeg(Bytes bytes, const Accept& accept, Decoded& out);
Refusal DecodeBmp(Bytes bytes, const Accept& accept, Decoded& out);
Refusal DecodeTiff(Bytes bytes, const Accept& accept, Decoded& out);
Refusal DecodeGif(Bytes bytes, const Accept& accept, Decoded& out);

} // namespace PictureDecoders
