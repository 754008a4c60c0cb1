#pragma once
// Makes image nodes from picture files (PNG, JPEG, BMP, TIFF and GIF). The node spans (0, 0)-(width, height) in pixels, holds
// an 8-bit RGBA bitmap and stays linked to its data source.

#include <cstddef>
#include <functional>
#include <span>
#include <string>

#include "Aspecta/Nodes.h"
#include "Aspecta/PictureLimits.h"

enum ConvertToDefaultProfile_t : int { ConvertToDefaultProfileNo = 0, ConvertToDefaultProfileYes = 1 };

class ImageImporter {
public:
  // The profile choice is kept as given; pictures are taken as device RGB.
  explicit ImageImporter(ConvertToDefaultProfile_t convert = ConvertToDefaultProfileNo) : m_convert(convert) {}

  // Null (with a log line) for a missing source, an unknown or damaged file, or a picture larger than
  // kMaxPixels.
  Kernel::Counted<ImageNode> CreateNodeFromDataSource(const Kernel::Counted<Kernel::DataSource>& source) const;

  // Why a source gives no bitmap.
  using Refusal = PictureRefusal;
  // The source's picture as an 8-bit RGBA bitmap, or null with the refusal in why (when given). accept, when
  // given, sees the picture's width and height before any pixel is decoded and may decline it.
  Kernel::Counted<Raster::DynamicBitmap> DecodeBitmap(const Kernel::Counted<Kernel::DataSource>& source,
                                                      const std::function<bool(int, int)>& accept,
                                                      Refusal* why = nullptr) const;

  // The same from a file's bytes, for callers that hold them (and fuzz targets). The kind is told by the bytes'
  // signature, never by a file name.
  static Kernel::Counted<Raster::DynamicBitmap> DecodeBytes(std::span<const std::byte> bytes,
                                                            const std::function<bool(int, int)>& accept,
                                                            Refusal* why = nullptr);

  static constexpr long long kMaxPixels = kMaxPicturePixels;
  static constexpr std::size_t kMaxFileBytes = kMaxPictureFileBytes;

  // Why the decoders of JPEG, TIFF and GIF pictures (a module loaded on the first such picture, or now) cannot be
  // loaded; empty when they load.
  static std::string DecoderModuleProblem();

private:
  ConvertToDefaultProfile_t m_convert;
};
