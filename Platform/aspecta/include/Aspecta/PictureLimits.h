#pragma once
// Why a picture gives no bitmap, and the bounds every picture reader keeps to. Apart from ImageImporter so that
// the picture decoders loaded on demand (a module of their own) need nothing else of this library.

#include <cstddef>

enum class PictureRefusal {
  None,
  NoSource,      // no source (a path that names no regular file)
  FileTooLarge,  // more than kMaxPictureFileBytes
  Unreadable,    // not a picture of a kind read here, or a damaged one
  TooManyPixels, // more than kMaxPicturePixels
  Declined,      // the caller's accept declined the size
  NoDecoder,     // a kind read here, whose decoder module could not be loaded
};

inline constexpr long long kMaxPicturePixels = 1LL << 26;
inline constexpr std::size_t kMaxPictureFileBytes = std::size_t(1) << 28;
