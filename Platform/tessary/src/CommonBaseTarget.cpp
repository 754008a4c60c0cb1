#include "Tessary/CommonBaseTarget.h"

#include <png.h>

#include <cstdint>
#include <vector>

#include "Aspecta/Nodes.h"
#include "Kernel/Log.h"
#include "Renderer/ImagePixels.h"

namespace Tessary {

namespace {

constexpr std::uintmax_t kMaxFileBytes = 256u << 20;
// 16384 × 16384 RGBA pixels are 1 GiB: the largest picture placed whole.
constexpr png_uint_32 kMaxSide = 16384;

Kernel::Counted<Node> EmbedPng(const std::vector<std::byte>& bytes) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return {};
  if (image.width == 0 || image.height == 0 || image.width > kMaxSide || image.height > kMaxSide) {
    png_image_free(&image);
    return {};
  }
  image.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> rgba(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
    png_image_free(&image);
    return {};
  }
  auto node = Kernel::MakeCounted<ImageNode>();
  node->SetImagePixels(Kernel::MakeCounted<Renderer::RGBA8Pixels>(static_cast<int>(image.width),
                                                                  static_cast<int>(image.height), std::move(rgba)));
  return Kernel::Counted<Node>(std::move(node));
}

} // namespace

Kernel::Counted<Node> CommonBaseTarget::CreateNodeForEmbed(const Kernel::Counted<DocumentController const>&,
                                                           const Kernel::Counted<Kernel::DataSource>& source) {
  if (!source) return {};
  if (source->Size() > kMaxFileBytes) {
    Kernel::Log().WriteLine("Place: %1 is too large to embed", source->Path().string());
    return {};
  }
  const std::vector<std::byte> bytes = source->Read(static_cast<std::size_t>(source->Size()));
  static constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  const bool png = bytes.size() >= 8 &&
                   std::equal(std::begin(kPngSignature), std::end(kPngSignature), bytes.begin(),
                              [](unsigned char a, std::byte b) { return a == std::to_integer<unsigned char>(b); });
  Kernel::Counted<Node> node = png ? EmbedPng(bytes) : Kernel::Counted<Node>();
  if (!node) Kernel::Log().WriteLine("Place: %1 is not a picture that can be embedded", source->Path().string());
  return node;
}

} // namespace Tessary
