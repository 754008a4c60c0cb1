// JPEG through libjpeg, its errors turned into a jump back out of the decoder.

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

#include "PictureDecoders.h"

namespace PictureDecoders {

namespace {

struct JpegError {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

[[noreturn]] void JpegErrorExit(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1); }
// Messages stay out of the output; warnings (damaged data the decoder made up for) are counted, as libjpeg's own
// handler counts them.
void JpegMessage(j_common_ptr info, int level) {
  if (level < 0) ++info->err->num_warnings;
}

// Whether the file's frame is Huffman-coded DCT (baseline, extended or progressive), the kinds every PDF reader
// decodes; lossless and arithmetic-coded frames are not. Walks the marker segments up to the first frame header.
bool IsHuffmanDct(Bytes bytes) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data());
  std::size_t at = 2; // past the start-of-image marker
  while (at + 4 <= bytes.size()) {
    if (p[at] != 0xFF) return false;
    const unsigned marker = p[at + 1];
    if (marker == 0xFF) { // a fill byte before a marker
      ++at;
      continue;
    }
    // C4 (Huffman tables), C8 (reserved) and CC (arithmetic conditioning) share the range of frame headers.
    if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) return marker <= 0xC2;
    // Markers without a length (restarts, a second start of image, end of image) have no place before the frame.
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD9)) return false;
    at += 2 + (std::size_t(p[at + 2]) << 8 | p[at + 3]);
  }
  return false;
}

// The component count (1 or 3) of a file whose bytes a PDF reader decodes to the pixels libjpeg gives here: 8-bit
// Huffman-coded DCT, grey or YCbCr (shown as RGB by both); 0 for any other.
int StandInComponents(const jpeg_decompress_struct& info, Bytes bytes) {
  if (info.data_precision != 8 || info.arith_code || !IsHuffmanDct(bytes)) return 0;
  if (info.num_components == 1 && info.jpeg_color_space == JCS_GRAYSCALE) return 1;
  if (info.num_components == 3 && info.jpeg_color_space == JCS_YCbCr) return 3;
  return 0;
}

// Kept free of objects with destructors between setjmp and the calls that may jump back.
Refusal DecodeJpegInto(Bytes bytes, const Accept& accept, jpeg_decompress_struct& info, JpegError& error,
                       Decoded& out) {
  if (setjmp(error.jump)) return Refusal::Unreadable;
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) return Refusal::Unreadable;
  info.out_color_space = JCS_RGB;
  if (const Refusal size = CheckSize(info.image_width, info.image_height, accept); size != Refusal::None) return size;
  const int components = StandInComponents(info, bytes);
  jpeg_start_decompress(&info);
  if (info.output_components != 3) return Refusal::Unreadable;
  const int width = static_cast<int>(info.output_width);
  // Every row is written: libjpeg makes up the rows of a file that ends early (with a warning) or jumps out.
  std::uint8_t* rgba = out.Allocate(width, static_cast<int>(info.output_height));
  while (info.output_scanline < info.output_height) {
    std::uint8_t* row = rgba + static_cast<std::size_t>(info.output_scanline) * width * 4;
    JSAMPROW rgb = row;
    if (jpeg_read_scanlines(&info, &rgb, 1) != 1) return Refusal::Unreadable;
    // The row's RGB triples spread to RGBA in place, from the right: each pixel is read before it is overwritten.
    for (int x = width - 1; x >= 0; --x) {
      const std::uint8_t r = row[3 * x], g = row[3 * x + 1], b = row[3 * x + 2];
      row[4 * x] = r;
      row[4 * x + 1] = g;
      row[4 * x + 2] = b;
      row[4 * x + 3] = 255;
    }
  }
  jpeg_finish_decompress(&info);
  out.jpegComponents = error.manager.num_warnings == 0 ? components : 0;
  return Refusal::None;
}

} // namespace

Refusal DecodeJpeg(Bytes bytes, const Accept& accept, Decoded& out) {
  jpeg_decompress_struct info;
  JpegError error;
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = &JpegErrorExit;
  error.manager.emit_message = &JpegMessage;
  const Refusal refusal = DecodeJpegInto(bytes, accept, info, error, out);
  jpeg_destroy_decompress(&info);
  return refusal;
}

} // namespace PictureDecoders
