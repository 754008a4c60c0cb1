#include "Aspecta/ImageImporter.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <png.h>

#include "Kernel/Log.h"

namespace {

struct Decoded {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

using Refusal = ImageImporter::Refusal;

// Unknown or damaged pictures refuse as Unreadable; a size past the limit or declined refuses before any pixel is
// decoded.
Refusal CheckSize(long long width, long long height, const std::function<bool(int, int)>& accept) {
  if (width * height > ImageImporter::kMaxPixels) return Refusal::TooManyPixels;
  if (accept && !accept(static_cast<int>(width), static_cast<int>(height))) return Refusal::Declined;
  return Refusal::None;
}

Refusal DecodePng(const std::vector<std::byte>& bytes, const std::function<bool(int, int)>& accept, Decoded& out) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return Refusal::Unreadable;
  if (const Refusal size = CheckSize(image.width, image.height, accept); size != Refusal::None) {
    png_image_free(&image);
    return size;
  }
  image.format = PNG_FORMAT_RGBA;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.rgba.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) {
    png_image_free(&image);
    return Refusal::Unreadable;
  }
  return Refusal::None;
}

struct JpegError {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

[[noreturn]] void JpegErrorExit(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1); }
void JpegSilence(j_common_ptr, int) {}

// Kept free of objects with destructors between setjmp and the calls that may jump back.
Refusal DecodeJpegInto(const std::vector<std::byte>& bytes, const std::function<bool(int, int)>& accept,
                       jpeg_decompress_struct& info, JpegError& error, std::vector<std::uint8_t>& rgb, int& width,
                       int& height) {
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

Refusal DecodeJpeg(const std::vector<std::byte>& bytes, const std::function<bool(int, int)>& accept, Decoded& out) {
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

} // namespace

Kernel::Counted<Raster::DynamicBitmap> ImageImporter::DecodeBitmap(const Kernel::Counted<Kernel::DataSource>& source,
                                                                   const std::function<bool(int, int)>& accept,
                                                                   Refusal* why) const {
  Refusal ignored = Refusal::None;
  Refusal& refusal = why ? *why : ignored;
  refusal = Refusal::None;
  if (!source) {
    refusal = Refusal::NoSource;
    return nullptr;
  }
  if (source->Size() > kMaxFileBytes) {
    Kernel::Log().WriteLine("Image: %1 is too large", source->Path().string());
    refusal = Refusal::FileTooLarge;
    return nullptr;
  }
  const std::vector<std::byte> bytes = source->Read(kMaxFileBytes);
  static const unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Decoded decoded;
  refusal = Refusal::Unreadable;
  if (bytes.size() >= 8 && std::memcmp(bytes.data(), kPngSignature, 8) == 0)
    refusal = DecodePng(bytes, accept, decoded);
  else if (bytes.size() >= 3 && std::to_integer<int>(bytes[0]) == 0xFF && std::to_integer<int>(bytes[1]) == 0xD8)
    refusal = DecodeJpeg(bytes, accept, decoded);
  if (refusal == Refusal::None && (decoded.width <= 0 || decoded.height <= 0)) refusal = Refusal::Unreadable;
  if (refusal != Refusal::None) {
    Kernel::Log().WriteLine("Image: cannot read %1", source->Path().string());
    return nullptr;
  }
  auto bitmap = Raster::DynamicBitmap::Create(decoded.width, decoded.height, Raster::Format::RGBA8,
                                              Raster::kMipmapsMarkedOnCopy, Raster::kDefaultCachePolicy);
  if (!bitmap || !bitmap->GetBitmap()) {
    refusal = Refusal::TooManyPixels;
    return nullptr;
  }
  Raster::BitmapBase* target = bitmap->GetBitmap();
  for (int y = 0; y < decoded.height; ++y)
    for (int x = 0; x < decoded.width; ++x)
      for (int c = 0; c < 4; ++c)
        target->WriteSample<std::uint8_t>(c, x, y,
                                          decoded.rgba[(static_cast<std::size_t>(y) * decoded.width + x) * 4 + c]);
  return bitmap;
}

Kernel::Counted<ImageNode> ImageImporter::CreateNodeFromDataSource(
    const Kernel::Counted<Kernel::DataSource>& source) const {
  Kernel::Counted<Raster::DynamicBitmap> bitmap = DecodeBitmap(source, nullptr);
  if (!bitmap) return nullptr;
  auto node = Kernel::MakeCounted<ImageNode>();
  node->SetBitmap(bitmap);
  node->SetDataSource(source, false);
  (void)m_convert;
  return node;
}
