#include "Preview.h"

#include <cstring>

#include "ContainerSupport.h"

namespace Dwg {
namespace {

constexpr std::uint8_t kPreviewSentinel[16] = {0x1F, 0x25, 0x6D, 0x07, 0xD4, 0x36, 0x28, 0x28,
                                               0x9D, 0x57, 0xCA, 0x3F, 0x9D, 0x44, 0x10, 0x2B};
constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

enum EntryType : std::uint8_t { kHeaderEntry = 1, kBitmapEntry = 2, kMetafileEntry = 3, kPngEntry = 6 };

} // namespace

Preview ReadPreview(const std::uint8_t* file, std::size_t size) {
  Preview preview;
  if (!file || size < 0x11) return preview;
  const std::uint64_t address = Le32(file + 0x0D);
  // Sentinel, overall size, entry count.
  if (address == 0 || address > size || size - address < 16 + 4 + 1) return preview;
  const std::uint8_t* block = file + address;
  if (std::memcmp(block, kPreviewSentinel, sizeof kPreviewSentinel) != 0) return preview;
  const std::uint64_t entriesAt = address + 16 + 4 + 1;
  const unsigned count = block[16 + 4];
  if (count > (size - entriesAt) / 9) return preview;
  // Entry positions are file positions in every release seen; a writer that counted them from elsewhere is met
  // by laying the images out one after another behind the entries, as they are stored.
  std::uint64_t sequential = entriesAt + std::uint64_t(count) * 9;
  for (unsigned i = 0; i < count; ++i) {
    const std::uint8_t* entry = file + entriesAt + std::size_t(i) * 9;
    const std::uint8_t type = entry[0];
    std::uint64_t start = Le32(entry + 1);
    const std::uint64_t length = Le32(entry + 5);
    if (start < entriesAt + std::uint64_t(count) * 9 || start > size || size - start < length) start = sequential;
    sequential += length;
    if (start > size || size - start < length || length == 0) continue;
    const std::uint8_t* data = file + start;
    if (type == kBitmapEntry) {
      preview.kind = PreviewKind::Bitmap;
    } else if (type == kPngEntry && length >= sizeof kPngSignature &&
               std::memcmp(data, kPngSignature, sizeof kPngSignature) == 0) {
      preview.kind = PreviewKind::Png;
    } else {
      continue; // the header record, a metafile or an unknown kind
    }
    preview.bytes.assign(data, data + length);
    return preview;
  }
  return preview;
}

} // namespace Dwg
