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
void JpegSilence(j_common_ptr, int) {}

// Kept free of objects with destructors between setjmp and the calls that may jump back.
Refusal DecodeJpegInto(Bytes bytes, const Accept& accept, jpeg_decompress_struct& info, JpegError& error,
                       std::vector<std::uint8_t>& rgb, int& width, int& height) {
  if (setjmp(error.jump)) return Refusal::Unreadable;
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) return Refusal::Unreadable;
  info.out_color_space = JCS_RGB;
  if (const Refusal size = CheckSize(info.image_width, info.image_height, accept); size != Refusal::None) return size;
  jpeg_start_decompress(&info);
  width = static_cast<int>(info.output_width);
  height = static_cast<int>(info.output_height);
  if (info.output_components != 3) return Refusal::Unreadable;
  rgb.resize(static_cast<std::size_t>(width) * height * 3);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = rgb.data() + static_cast<std::size_t>(info.output_scanline) * width * 3;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  return Refusal::None;
}

} // namespace

Refusal DecodeJpeg(Bytes bytes, const Accept& accept, Decoded& out) {
  jpeg_decompress_struct info;
  JpegError error;
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = &JpegErrorExit;
  error.manager.emit_message = &JpegSilence;
  std::vector<std::uint8_t> rgb;
  int width = 0, height = 0;
  const Refusal refusal = DecodeJpegInto(bytes, accept, info, error, rgb, width, height);
  jpeg_destroy_decompress(&info);
  if (refusal != Refusal::None) return refusal;
  out.width = width;
  out.height = height;
  out.rgba.resize(static_cast<std::size_t>(width) * height * 4);
  for (std::size_t i = 0, n = static_cast<std::size_t>(width) * height; i < n; ++i) {
    std::memcpy(&out.rgba[4 * i], &rgb[3 * i], 3);
    out.rgba[4 * i + 3] = 255;
  }
  return Refusal::None;
}

} // namespace PictureDecoders
