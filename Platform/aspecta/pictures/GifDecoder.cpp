// GIF through giflib, read from memory: the first image of the file on its logical screen, the colour the
// image's graphic control names as transparent left clear, as is the screen the image does not cover.

#include <algorithm>
#include <cstring>
#include <memory>

#include <gif_lib.h>

#include "PictureDecoders.h"

namespace PictureDecoders {

namespace {

struct MemoryFile {
  Bytes bytes;
  std::size_t position = 0;
};

int ReadProc(GifFileType* gif, GifByteType* buffer, int size) {
  auto* file = static_cast<MemoryFile*>(gif->UserData);
  if (size <= 0 || file->position >= file->bytes.size()) return 0;
  const std::size_t n = std::min(static_cast<std::size_t>(size), file->bytes.size() - file->position);
  std::memcpy(buffer, file->bytes.data() + file->position, n);
  file->position += n;
  return static_cast<int>(n);
}

struct GifCloser {
  void operator()(GifFileType* gif) const {
    int error = 0;
    DGifCloseFile(gif, &error);
  }
};

// Skips the sub-blocks of an extension; the transparent colour of a graphic control extension is kept.
bool ReadExtension(GifFileType* gif, int& transparent) {
  int code = 0;
  GifByteType* block = nullptr;
  if (DGifGetExtension(gif, &code, &block) != GIF_OK) return false;
  if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4) transparent = (block[1] & 1) ? block[4] : -1;
  while (block)
    if (DGifGetExtensionNext(gif, &block) != GIF_OK) return false;
  return true;
}

// Reads the rows of the image just described onto the screen in `out`.
bool ReadImage(GifFileType* gif, int transparent, Decoded& out) {
  const GifImageDesc& image = gif->Image;
  const ColorMapObject* colours = image.ColorMap ? image.ColorMap : gif->SColorMap;
  if (!colours || !colours->Colors || image.Width <= 0 || image.Height <= 0) return false;
  std::vector<GifPixelType> line(static_cast<std::size_t>(image.Width));
  // Interlaced rows come in four passes: every 8th from 0, every 8th from 4, every 4th from 2, every 2nd from 1.
  static const int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
  const int passes = image.Interlace ? 4 : 1;
  for (int pass = 0; pass < passes; ++pass) {
    const int start = image.Interlace ? kStart[pass] : 0, step = image.Interlace ? kStep[pass] : 1;
    for (int row = start; row < image.Height; row += step) {
      if (DGifGetLine(gif, line.data(), image.Width) != GIF_OK) return false;
      const long long y = static_cast<long long>(image.Top) + row;
      if (y >= out.height && !image.Interlace) return true; // the rest lies below the screen
      if (y < 0 || y >= out.height) continue;
      for (int column = 0; column < image.Width; ++column) {
        const long long x = static_cast<long long>(image.Left) + column;
        const int index = line[static_cast<std::size_t>(column)];
        // A colour past the map's end is left clear, as the transparent one is.
        if (x < 0 || x >= out.width || index == transparent || index >= colours->ColorCount) continue;
        std::uint8_t* pixel = &out.rgba[(static_cast<std::size_t>(y) * out.width + static_cast<std::size_t>(x)) * 4];
        pixel[0] = colours->Colors[index].Red;
        pixel[1] = colours->Colors[index].Green;
        pixel[2] = colours->Colors[index].Blue;
        pixel[3] = 255;
      }
    }
  }
  return true;
}

} // namespace

Refusal DecodeGif(Bytes bytes, const Accept& accept, Decoded& out) {
  MemoryFile file{bytes};
  int error = 0;
  std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&file, &ReadProc, &error));
  if (!gif) return Refusal::Unreadable;
  int transparent = -1;
  for (;;) {
    GifRecordType record = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif.get(), &record) != GIF_OK) return Refusal::Unreadable;
    if (record == EXTENSION_RECORD_TYPE) {
      if (!ReadExtension(gif.get(), transparent)) return Refusal::Unreadable;
      continue;
    }
    if (record != IMAGE_DESC_RECORD_TYPE) return Refusal::Unreadable; // the file ends without an image
    if (DGifGetImageDesc(gif.get()) != GIF_OK) return Refusal::Unreadable;
    // Writers that leave the screen size at zero mean the image's own.
    const GifImageDesc& image = gif->Image;
    const long long width = gif->SWidth > 0 ? gif->SWidth : static_cast<long long>(image.Left) + image.Width;
    const long long height = gif->SHeight > 0 ? gif->SHeight : static_cast<long long>(image.Top) + image.Height;
    // The image's own rows are decoded whether they show or not: their number is bounded as a picture's is.
    if (const Refusal size = CheckSize(image.Width, image.Height, nullptr); size != Refusal::None) return size;
    if (const Refusal size = CheckSize(width, height, accept); size != Refusal::None) return size;
    // The screen starts clear: the image need not cover it.
    out.Allocate(static_cast<int>(width), static_cast<int>(height));
    return ReadImage(gif.get(), transparent, out) ? Refusal::None : Refusal::Unreadable;
  }
}

} // namespace PictureDecoders
