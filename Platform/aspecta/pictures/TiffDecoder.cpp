// TIFF through libtiff, read from memory: the first image of the file, in any layout libtiff's RGBA interface
// takes (strips or tiles, any compression it was built with, palette, grey, RGB, CMYK, YCbCr).

#include <algorithm>
#include <bit>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include <tiffio.h>

#include "PictureDecoders.h"

namespace PictureDecoders {

namespace {

struct MemoryFile {
  Bytes bytes;
  toff_t position = 0;
};

tmsize_t ReadProc(thandle_t handle, void* buffer, tmsize_t size) {
  auto* file = static_cast<MemoryFile*>(handle);
  if (size <= 0 || file->position >= file->bytes.size()) return 0;
  const toff_t left = file->bytes.size() - file->position;
  const toff_t n = std::min<toff_t>(static_cast<toff_t>(size), left);
  std::memcpy(buffer, file->bytes.data() + file->position, n);
  file->position += n;
  return static_cast<tmsize_t>(n);
}

tmsize_t WriteProc(thandle_t, void*, tmsize_t) { return -1; }

toff_t SeekProc(thandle_t handle, toff_t offset, int whence) {
  auto* file = static_cast<MemoryFile*>(handle);
  toff_t base = 0;
  if (whence == SEEK_CUR)
    base = file->position;
  else if (whence == SEEK_END)
    base = file->bytes.size();
  // A position past the end is kept (reads there give nothing); one that wraps round is refused.
  if (offset > ~toff_t(0) - base) return static_cast<toff_t>(-1);
  file->position = base + offset;
  return file->position;
}

int CloseProc(thandle_t) { return 0; }
toff_t SizeProc(thandle_t handle) { return static_cast<MemoryFile*>(handle)->bytes.size(); }
int MapProc(thandle_t, void**, toff_t*) { return 0; }
void UnmapProc(thandle_t, void*, toff_t) {}

// libtiff's messages about a damaged file stay out of the output: the refusal says it.
int Quiet(TIFF*, void*, const char*, const char*, va_list) { return 1; }

} // namespace

Refusal DecodeTiff(Bytes bytes, const Accept& accept, Decoded& out) {
  MemoryFile file{bytes};
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  if (!options) return Refusal::Unreadable;
  TIFFOpenOptionsSetErrorHandlerExtR(options, &Quiet, nullptr);
  TIFFOpenOptionsSetWarningHandlerExtR(options, &Quiet, nullptr);
  // No single allocation of libtiff's own may exceed what the largest picture takes decoded.
  TIFFOpenOptionsSetMaxSingleMemAlloc(options, static_cast<tmsize_t>(kMaxPicturePixels * 4));
  // "m": never map; the bytes are already in memory.
  TIFF* tiff = TIFFClientOpenExt("picture", "rm", &file, &ReadProc, &WriteProc, &SeekProc, &CloseProc, &SizeProc,
                                 &MapProc, &UnmapProc, options);
  TIFFOpenOptionsFree(options);
  if (!tiff) return Refusal::Unreadable;
  std::uint32_t width = 0, height = 0;
  Refusal refusal = Refusal::Unreadable;
  char message[1024];
  if (TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width) == 1 && TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height) == 1 &&
      TIFFRGBAImageOK(tiff, message))
    refusal = CheckSize(width, height, accept);
  if (refusal == Refusal::None) {
    // libtiff's pixels are words whose bytes, lowest first, are R, G, B, A: on a little-endian machine the RGBA
    // bytes themselves, read straight into the picture.
    std::uint8_t* rgba = out.Allocate(static_cast<int>(width), static_cast<int>(height));
    if (TIFFReadRGBAImageOriented(tiff, width, height, reinterpret_cast<std::uint32_t*>(rgba), ORIENTATION_TOPLEFT,
                                  1) != 1) {
      refusal = Refusal::Unreadable;
    } else if constexpr (std::endian::native != std::endian::little) {
      for (std::size_t i = 0, n = std::size_t(width) * height; i < n; ++i) {
        std::uint32_t word;
        std::memcpy(&word, rgba + 4 * i, 4);
        rgba[4 * i] = static_cast<std::uint8_t>(TIFFGetR(word));
        rgba[4 * i + 1] = static_cast<std::uint8_t>(TIFFGetG(word));
        rgba[4 * i + 2] = static_cast<std::uint8_t>(TIFFGetB(word));
        rgba[4 * i + 3] = static_cast<std::uint8_t>(TIFFGetA(word));
      }
    }
  }
  TIFFClose(tiff);
  return refusal;
}

} // namespace PictureDecoders
