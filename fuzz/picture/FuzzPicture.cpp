// Decodes arbitrary bytes as a picture a drawing references: PNG, JPEG, BMP, TIFF or GIF, told by its signature.
// The result is null or a bitmap of the size its header stated, every pixel of which can be read; nothing may
// read outside the bytes, and no picture larger than the caller accepts is decoded. A file kept to stand for the
// pixels is the input itself, of the bitmap's size.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <span>

#include "Aspecta/ImageImporter.h"

namespace {

// Large enough for every seed, small enough that a mutated header cannot make a run slow.
constexpr long long kAcceptedPixels = 1 << 20;

} // namespace

// The JPEG, TIFF and GIF decoders are a module loaded by the first such picture; loaded before the first input,
// its code counts for coverage from the start.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const std::string problem = ImageImporter::DecoderModuleProblem();
  if (!problem.empty()) {
    std::fprintf(stderr, "fuzz_picture: %s\n", problem.c_str());
    std::abort();
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  int offeredWidth = 0, offeredHeight = 0;
  const auto accept = [&](int width, int height) {
    offeredWidth = width;
    offeredHeight = height;
    return static_cast<long long>(width) * height <= kAcceptedPixels;
  };
  const auto bitmap = ImageImporter::DecodeBytes(std::as_bytes(std::span(data, size)), accept);
  if (!bitmap) return 0;
  const Raster::BitmapBase* pixels = bitmap->GetBitmap();
  if (!pixels || pixels->Width() != offeredWidth || pixels->Height() != offeredHeight) std::abort();
  if (const auto file = pixels->GetEncodedPicture();
      file && (file->Width() != offeredWidth || file->Height() != offeredHeight || file->Bytes().size() != size ||
               std::memcmp(file->Bytes().data(), data, size) != 0))
    std::abort();
  unsigned sum = 0;
  for (int y = 0; y < pixels->Height(); ++y)
    for (int x = 0; x < pixels->Width(); ++x) sum += pixels->ReadSample<std::uint8_t>(3, x, y);
  return sum == ~0u ? 1 : 0;
}
