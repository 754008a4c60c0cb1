#pragma once
// The preview picture a DWG file stores. The file header holds its address (byte 0x0D) in every release from R13
// on; there a block framed by sentinels lists the stored images by kind, each with its file position and size: a
// header record, then a device-independent bitmap (before R2013), a PNG (from R2013) or a metafile.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Dwg {

enum class PreviewKind { None, Bitmap, Png };

struct Preview {
  PreviewKind kind = PreviewKind::None;
  // A bitmap is BITMAPINFOHEADER, palette and bits (no file header); a PNG is the whole PNG file.
  std::vector<std::uint8_t> bytes;
};

// The stored bitmap or PNG of a DWG file; none when the header points nowhere, the block is malformed or holds
// only a metafile (which nothing here draws). Reads only inside the bytes given.
Preview ReadPreview(const std::uint8_t* file, std::size_t size);

} // namespace Dwg
