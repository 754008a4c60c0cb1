#pragma once
// The pixel format table: every format's tag, channel tuple, sample type and storage tile, in one place. Every
// dispatch over formats and every tile size is derived from here.
//
// A tile is always 256 rows of 256 bytes of one channel (64 KiB), so its width in pixels depends on the sample:
// 256 for 8-bit, 128 for 16-bit and 64 for float formats.

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace Raster {

// Tags as stored by callers; a tag outside 0..10 may arrive and must be treated like None.
enum class Format : std::uint32_t {
  RGBA8 = 0,
  RGBA16 = 1,
  IA8 = 2,
  IA16 = 3,
  CMYKA8 = 4,
  LabA16 = 5,
  A8 = 6,
  A16 = 7,
  None = 8,
  RGBAF = 9,
  AF = 10,
};

// Channel types. Sample is the stored element; the placeholders X1..X5 fill unused slots of the five-slot tuple.
struct Red8 {
  using Sample = std::uint8_t;
};
struct Green8 {
  using Sample = std::uint8_t;
};
struct Blue8 {
  using Sample = std::uint8_t;
};
struct Alpha8 {
  using Sample = std::uint8_t;
};
struct Intensity8 {
  using Sample = std::uint8_t;
};
struct Cyan8 {
  using Sample = std::uint8_t;
};
struct Magenta8 {
  using Sample = std::uint8_t;
};
struct Yellow8 {
  using Sample = std::uint8_t;
};
struct Black8 {
  using Sample = std::uint8_t;
};
struct Red16 {
  using Sample = std::uint16_t;
};
struct Green16 {
  using Sample = std::uint16_t;
};
struct Blue16 {
  using Sample = std::uint16_t;
};
struct Alpha16 {
  using Sample = std::uint16_t;
};
struct Intensity16 {
  using Sample = std::uint16_t;
};
struct Lightness16 {
  using Sample = std::uint16_t;
};
struct AOpponent16 {
  using Sample = std::uint16_t;
};
struct BOpponent16 {
  using Sample = std::uint16_t;
};
struct RedUF {
  using Sample = float;
};
struct GreenUF {
  using Sample = float;
};
struct BlueUF {
  using Sample = float;
};
struct AlphaF {
  using Sample = float;
};
struct X1 {
  using Sample = void;
};
struct X2 {
  using Sample = void;
};
struct X3 {
  using Sample = void;
};
struct X4 {
  using Sample = void;
};
struct X5 {
  using Sample = void;
};

// Selects every channel of a format (the only selection the copies use).
struct AllChannels {};

template <class C>
inline constexpr bool kIsChannel = !std::is_void_v<typename C::Sample>;

inline constexpr int kTileRows = 256;
inline constexpr std::size_t kTileBytes = 65536;

// What a five-slot channel tuple implies. All real channels of a format share one sample type.
template <class C1, class C2, class C3, class C4, class C5>
struct ChannelTuple {
  using Sample = typename C1::Sample;
  static constexpr int kChannels =
      int(kIsChannel<C1>) + int(kIsChannel<C2>) + int(kIsChannel<C3>) + int(kIsChannel<C4>) + int(kIsChannel<C5>);
  static constexpr int kTileWidth = int(256 / sizeof(Sample));
  static constexpr int kPixelBytes = kChannels * int(sizeof(Sample));

  template <template <class, class, class, class, class> class T>
  using Apply = T<C1, C2, C3, C4, C5>;
};

template <Format F>
struct FormatTable;

#define RASTER_FORMAT_ROW(tag, c1, c2, c3, c4, c5)  \
  template <>                                       \
  struct FormatTable<Format::tag> {                 \
    using Tuple = ChannelTuple<c1, c2, c3, c4, c5>; \
  };
RASTER_FORMAT_ROW(RGBA8, Red8, Green8, Blue8, Alpha8, X5)
RASTER_FORMAT_ROW(RGBA16, Red16, Green16, Blue16, Alpha16, X5)
RASTER_FORMAT_ROW(IA8, Intensity8, Alpha8, X3, X4, X5)
RASTER_FORMAT_ROW(IA16, Intensity16, Alpha16, X3, X4, X5)
RASTER_FORMAT_ROW(CMYKA8, Cyan8, Magenta8, Yellow8, Black8, Alpha8)
RASTER_FORMAT_ROW(LabA16, Lightness16, AOpponent16, BOpponent16, Alpha16, X5)
RASTER_FORMAT_ROW(A8, Alpha8, X2, X3, X4, X5)
RASTER_FORMAT_ROW(A16, Alpha16, X2, X3, X4, X5)
RASTER_FORMAT_ROW(RGBAF, RedUF, GreenUF, BlueUF, AlphaF, X5)
RASTER_FORMAT_ROW(AF, AlphaF, X2, X3, X4, X5)
#undef RASTER_FORMAT_ROW

template <Format F>
using TupleOf = typename FormatTable<F>::Tuple;

// Run-time view of the same table. Channels 0 means "no image" (None or an unknown tag).
struct FormatInfo {
  int channels = 0;
  int sampleBytes = 0;
  int tileWidth = 0;
  bool isFloat = false;
  int PixelBytes() const { return channels * sampleBytes; }
};

template <Format F>
constexpr FormatInfo MakeFormatInfo() {
  using T = TupleOf<F>;
  return {T::kChannels, int(sizeof(typename T::Sample)), T::kTileWidth, std::is_floating_point_v<typename T::Sample>};
}

constexpr FormatInfo GetFormatInfo(Format f) {
  switch (f) {
    case Format::RGBA8: return MakeFormatInfo<Format::RGBA8>();
    case Format::RGBA16: return MakeFormatInfo<Format::RGBA16>();
    case Format::IA8: return MakeFormatInfo<Format::IA8>();
    case Format::IA16: return MakeFormatInfo<Format::IA16>();
    case Format::CMYKA8: return MakeFormatInfo<Format::CMYKA8>();
    case Format::LabA16: return MakeFormatInfo<Format::LabA16>();
    case Format::A8: return MakeFormatInfo<Format::A8>();
    case Format::A16: return MakeFormatInfo<Format::A16>();
    case Format::RGBAF: return MakeFormatInfo<Format::RGBAF>();
    case Format::AF: return MakeFormatInfo<Format::AF>();
    case Format::None: return {};
  }
  return {};
}

constexpr bool IsImageFormat(Format f) { return GetFormatInfo(f).channels != 0; }

// The ten image formats in tag order, for callers that walk them all (tests, tools).
inline constexpr Format kImageFormats[] = {Format::RGBA8,  Format::RGBA16, Format::IA8, Format::IA16,  Format::CMYKA8,
                                           Format::LabA16, Format::A8,     Format::A16, Format::RGBAF, Format::AF};

const char* FormatName(Format f);

} // namespace Raster
