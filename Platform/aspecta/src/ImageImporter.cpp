#include "Aspecta/ImageImporter.h"

#include <cstring>

#include "Kernel/Log.h"
#include "Kernel/PrivateModule.h"
#include "Raster/PixelMemory.h"
#include "PictureDecoders.h"

namespace {

using Refusal = ImageImporter::Refusal;
using namespace PictureDecoders;

// Enough of a file's first bytes to tell its kind.
constexpr std::size_t kSignatureBytes = 8;

struct Module {
  const ModuleDecoders* decoders = nullptr;
  std::string problem;
};

// The module beside this library, loaded on first use and kept for the process.
const Module& LoadedModule() {
  static const Module module = [] {
    Module loaded;
    loaded.decoders =
        OpenModule(Kernel::FolderOfLibraryHolding(reinterpret_cast<const void*>(&LoadedModule)), loaded.problem);
    if (!loaded.decoders) Kernel::Log().WriteLine("Image: no JPEG, TIFF or GIF decoders: %1", loaded.problem);
    return loaded;
  }();
  return module;
}

template <Decoder ModuleDecoders::*kDecoder>
Refusal InModule(Bytes bytes, const Accept& accept, Decoded& out) {
  const Module& module = LoadedModule();
  return module.decoders ? (module.decoders->*kDecoder)(bytes, accept, out) : Refusal::NoDecoder;
}

// The decoder of the picture kind the first bytes announce; null for anything else.
Decoder DecoderFor(Bytes head) {
  const auto starts = [&](const char* signature, std::size_t n) {
    return head.size() >= n && std::memcmp(head.data(), signature, n) == 0;
  };
  if (starts("\x89PNG\r\n\x1A\n", 8)) return &DecodePng;
  if (starts("\xFF\xD8", 2)) return &InModule<&ModuleDecoders::jpeg>;
  if (starts("BM", 2)) return &DecodeBmp;
  // Little- and big-endian TIFF, and the same of BigTIFF.
  if (starts("II*\0", 4) || starts("MM\0*", 4) || starts("II+\0", 4) || starts("MM\0+", 4))
    return &InModule<&ModuleDecoders::tiff>;
  if (starts("GIF87a", 6) || starts("GIF89a", 6)) return &InModule<&ModuleDecoders::gif>;
  return nullptr;
}

} // namespace

std::string ImageImporter::DecoderModuleProblem() { return LoadedModule().problem; }

namespace {

// Decoded pixels in the memory a bitmap's tiles take: a large picture's zero pages come from the system, with no
// pass to clear them, and in huge pages where it offers them (a page fault each 2 MiB instead of each 4 KiB).
class DecodedPixels final : public Decoded {
public:
  std::uint8_t* Allocate(int w, int h) override {
    width = w;
    height = h;
    m_memory = Raster::PixelMemory(std::size_t(w) * std::size_t(h) * 4);
    rgba = reinterpret_cast<std::uint8_t*>(m_memory.Data());
    return rgba;
  }

private:
  Raster::PixelMemory m_memory;
};

// The picture of `bytes` as a bitmap, or null with the refusal. A file that may stand for its pixels is kept with
// the bitmap: `file` (the same bytes, when the caller holds them in a vector it gives up) or a copy.
Kernel::Counted<Raster::DynamicBitmap> Decode(Bytes bytes, const Accept& accept, Refusal& refusal,
                                              std::vector<std::byte>* file) {
  const Decoder decode = DecoderFor(bytes);
  DecodedPixels decoded;
  refusal = decode ? decode(bytes, accept, decoded) : Refusal::Unreadable;
  if (refusal == Refusal::None && (decoded.width <= 0 || decoded.height <= 0 || !decoded.rgba))
    refusal = Refusal::Unreadable;
  if (refusal != Refusal::None) return nullptr;
  auto bitmap = Raster::DynamicBitmap::Create(decoded.width, decoded.height, Raster::Format::RGBA8,
                                              Raster::kMipmapsMarkedOnCopy, Raster::kDefaultCachePolicy);
  if (!bitmap || !bitmap->GetBitmap()) {
    refusal = Refusal::TooManyPixels;
    return nullptr;
  }
  Raster::BitmapBase* target = bitmap->GetBitmap();
  const std::size_t rowBytes = std::size_t(decoded.width) * 4;
  for (int y = 0; y < decoded.height; ++y) target->WriteInterleavedRow(y, decoded.rgba + std::size_t(y) * rowBytes);
  if (decoded.jpegComponents) {
    std::vector<std::byte> kept = file ? std::move(*file) : std::vector<std::byte>(bytes.begin(), bytes.end());
    target->SetEncodedPicture(Kernel::MakeCounted<Raster::EncodedPicture>(
        Raster::EncodedPicture::Kind::Jpeg, decoded.width, decoded.height, decoded.jpegComponents, std::move(kept)));
  }
  return bitmap;
}

} // namespace

Kernel::Counted<Raster::DynamicBitmap> ImageImporter::DecodeBytes(std::span<const std::byte> bytes,
                                                                  const std::function<bool(int, int)>& accept,
                                                                  Refusal* why) {
  Refusal ignored = Refusal::None;
  return Decode(bytes, accept, why ? *why : ignored, nullptr);
}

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
  // A file that is no picture is read no further than its first bytes.
  Kernel::Counted<Raster::DynamicBitmap> bitmap;
  refusal = Refusal::Unreadable;
  if (DecoderFor(source->Read(kSignatureBytes))) {
    std::vector<std::byte> file = source->Read(kMaxFileBytes);
    bitmap = Decode(file, accept, refusal, &file);
  }
  if (refusal == Refusal::Unreadable) Kernel::Log().WriteLine("Image: cannot read %1", source->Path().string());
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
