/*
 * Encodes a cairo ARGB32 surface as a PNG through libpng, writing straight into the replacement
 * file. The pixels are scanned first to choose RGB or RGBA, then converted and written one row at
 * a time through a single row buffer. Errors inside libpng, including failed file writes, jump
 * back into Encode, which returns false so that the caller can free libpng's structures and record
 * the failure.
 */
#include "PngFile.h"

#include <csetjmp>
#include <cstring>
#include <vector>

#include <png.h>

namespace Renderer {
namespace {

struct Output {
  Kernel::FileReplacement* file;
};

void WriteData(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<Output*>(png_get_io_ptr(png));
  // png_error does not return: it reaches OnError, whose jump ends the encoding at the first
  // failed write.
  if (!out->file->Write(data, length)) png_error(png, "the file could not be written");
}

void FlushNothing(png_structp) {}

// libpng requires that an error handler never returns. The jump lands at the setjmp in Encode,
// which must still be active.
[[noreturn]] void OnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

// Replaces libpng's default handler, which prints warnings to stderr.
void OnWarning(png_structp, png_const_charp) {}

// Stops at the first pixel that is not fully opaque, so only an opaque image is scanned to its
// end.
bool IsOpaque(const unsigned char* data, int width, int height, int stride) {
  for (int y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < width; ++x)
      if ((row[x] >> 24) != 0xFF) return false;
  }
  return true;
}

// One row of premultiplied ARGB as straight RGBA, or as RGB when `opaque`.
void ConvertRow(const std::uint32_t* in, int width, bool opaque, png_byte* out) {
  if (opaque) {
    for (int x = 0; x < width; ++x, out += 3) {
      const std::uint32_t v = in[x];
      out[0] = png_byte(v >> 16);
      out[1] = png_byte(v >> 8);
      out[2] = png_byte(v);
    }
    return;
  }
  for (int x = 0; x < width; ++x, out += 4) {
    const std::uint32_t v = in[x];
    const std::uint32_t a = v >> 24;
    if (a == 0) {
      std::memset(out, 0, 4);
      continue;
    }
    // Opaque pixels, most of a page, are their own straight colour: no division.
    if (a == 0xFF) {
      out[0] = png_byte(v >> 16);
      out[1] = png_byte(v >> 8);
      out[2] = png_byte(v);
      out[3] = 0xFF;
      continue;
    }
    // Rounded division by alpha: c = 100 with a = 200 gives (25500 + 100) / 200 = 128. A
    // premultiplied component is at most its alpha, which keeps the result within 255.
    auto straight = [a](std::uint32_t c) { return png_byte((c * 255 + a / 2) / a); };
    out[0] = straight((v >> 16) & 0xFF);
    out[1] = straight((v >> 8) & 0xFF);
    out[2] = straight(v & 0xFF);
    out[3] = png_byte(a);
  }
}

// PNG stores integers with the high byte first, whatever the machine's order: 11811 (300 dpi)
// becomes 00 00 2E 23.
void PutBigEndian(png_byte* p, std::uint32_t v) {
  p[0] = png_byte(v >> 24);
  p[1] = png_byte(v >> 16);
  p[2] = png_byte(v >> 8);
  p[3] = png_byte(v);
}

// libpng leaves by a long jump on failure: no object with a destructor lives in this frame, and `row` is the
// caller's. False when libpng gave up.
bool Encode(png_structp png, png_infop info, const unsigned char* data, int width, int height, int stride, bool opaque,
            std::uint32_t pixelsPerMetre, png_byte* row) {
  // Returns zero when set and nonzero after a jump from OnError. It has to precede the libpng
  // calls below, since any of them may fail.
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8,
               opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
  png_set_compression_level(png, 4);
  png_set_compression_buffer_size(png, 1 << 16);
  // The header, then the resolution straight after it, then a white background for viewers.
  png_write_info_before_PLTE(png, info);
  if (pixelsPerMetre > 0) {
    // Nine bytes: pixels per unit across, the same down, then the unit.
    png_byte phys[9];
    PutBigEndian(phys, pixelsPerMetre);
    PutBigEndian(phys + 4, pixelsPerMetre);
    phys[8] = PNG_RESOLUTION_METER;
    png_write_chunk(png, reinterpret_cast<png_const_bytep>("pHYs"), phys, sizeof phys);
  }
  png_color_16 white{};
  white.red = white.green = white.blue = white.gray = 0xFF;
  png_set_bKGD(png, info, &white);
  // Continues after the part already written above, adding the background colour; it has to come
  // before the first row.
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    ConvertRow(reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride), width, opaque,
               row);
    png_write_row(png, row);
  }
  png_write_end(png, info);
  return true;
}

} // namespace

void WritePngFile(cairo_surface_t* image, std::uint32_t pixelsPerMetre, Kernel::FileReplacement& file) {
  // An earlier failure stays as recorded, and no encoding is attempted.
  if (!file.IsOk()) return;
  if (!image || cairo_surface_status(image) != CAIRO_STATUS_SUCCESS ||
      cairo_image_surface_get_format(image) != CAIRO_FORMAT_ARGB32) {
    file.Fail("there is no image to write");
    return;
  }
  cairo_surface_flush(image);
  const unsigned char* data = cairo_image_surface_get_data(image);
  const int width = cairo_image_surface_get_width(image), height = cairo_image_surface_get_height(image);
  const int stride = cairo_image_surface_get_stride(image);
  if (!data || width < 1 || height < 1) {
    file.Fail("there is no image to write");
    return;
  }
  const bool opaque = IsOpaque(data, width, height, stride);
  // Four bytes a pixel is enough for either format. The vector lives here rather than in Encode,
  // so a jump skips no destructor.
  std::vector<png_byte> row(static_cast<std::size_t>(width) * 4);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  Output out{&file};
  bool written = false;
  if (info) {
    png_set_write_fn(png, &out, WriteData, FlushNothing);
    written = Encode(png, info, data, width, height, stride, opaque, pixelsPerMetre, row.data());
  }
  // Reached on success and failure alike, since the jump ends inside Encode; a null `png` is
  // accepted.
  png_destroy_write_struct(&png, info ? &info : nullptr);
  if (!written) file.Fail("the PNG could not be made");
}

} // namespace Renderer
