/*
 * Builds inputs whose content depends only on the arguments, and reads results back as raw
 * integers so that comparisons are exact to the bit, float samples included. PixelBits gathers a
 * pixel through SampleBits, and GuardBits gives the value that SampleBits returns for a sample
 * nobody has written.
 */
#pragma once
// Small helpers shared by the copy tests: seeded source images, reading destination samples as bits, and
// checking that no tile reference outlives a copy.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>

#include "Raster/BMP.h"
#include "Raster/Buffer.h"
#include "Raster/DynamicBitmap.h"
#include "ReferenceRules.h"

namespace PixelTest {

// One generator draw is spent per byte, in row order, and its low 8 bits are kept, so equal
// arguments give equal images.
inline Kernel::Counted<Raster::DynamicBMP> NoiseBMP(Format format, int width, int height, bool alphaValid,
                                                    unsigned seed) {
  auto bmp = Raster::DynamicBMP::Create(format, width, height, alphaValid);
  std::mt19937 rng(seed);
  // A format without storage, such as None, gives an image with no pixels; it is returned as it is
  // so that tests can still pass it to a copy.
  if (!bmp->GetBMP()) return bmp;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int b = 0; b < 4; ++b) bmp->GetBMP()->MutablePixel(x, y)[b] = std::uint8_t(rng());
  return bmp;
}

// A linear buffer of seeded random bytes.
inline Kernel::Counted<Raster::DynamicBuffer> NoiseBuffer(Format format, int w, int h, unsigned seed) {
  auto buffer = Raster::DynamicBuffer::Create(format, w, h);
  std::mt19937 rng(seed);
  std::byte* p = buffer->GetBuffer()->Data();
  for (std::size_t i = 0; i < buffer->GetBuffer()->ByteSize(); ++i) p[i] = std::byte(rng());
  return buffer;
}

// The colour arguments follow the byte order in memory: blue, green, red, alpha. The format must
// be one that has storage, as the pixel pointer is not checked.
inline Kernel::Counted<Raster::DynamicBMP> SolidBMP(Format format, int width, int height, bool alphaValid,
                                                    std::uint8_t b, std::uint8_t g, std::uint8_t r, std::uint8_t a) {
  auto bmp = Raster::DynamicBMP::Create(format, width, height, alphaValid);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      std::uint8_t* p = bmp->GetBMP()->MutablePixel(x, y);
      p[0] = b, p[1] = g, p[2] = r, p[3] = a;
    }
  return bmp;
}

inline std::uint32_t SampleBits(const Raster::BitmapBase& bitmap, int channel, int x, int y) {
  switch (bitmap.SampleBytes()) {
    case 1: return bitmap.ReadSample<std::uint8_t>(channel, x, y);
    case 2: return bitmap.ReadSample<std::uint16_t>(channel, x, y);
    default: return bitmap.ReadSample<std::uint32_t>(channel, x, y);
  }
}

// Entries past the bitmap's channel count stay 0, so pixels of formats with fewer channels still
// compare as whole arrays.
inline Samples PixelBits(const Raster::BitmapBase& bitmap, int x, int y) {
  Samples s{};
  for (int c = 0; c < bitmap.ChannelCount(); ++c) s[std::size_t(c)] = SampleBits(bitmap, c, x, y);
  return s;
}

// The bits that a sample filled with `guard` bytes reads as.
inline std::uint32_t GuardBits(const Raster::BitmapBase& bitmap, std::uint8_t guard) {
  // Starting from zero matters for narrow samples: guard 0xA5 gives 0xA5 for one byte, 0xA5A5 for
  // two and 0xA5A5A5A5 for four.
  std::uint32_t v = 0;
  std::memset(&v, guard, std::size_t(bitmap.SampleBytes()));
  return v;
}

// The fatal assertion returns from this helper only; the calling test carries on after it.
inline void ExpectNoTileHeld(const Raster::BitmapBase& bitmap) {
  for (int c = 0; c < bitmap.ChannelCount(); ++c)
    for (std::size_t i = 0; i < bitmap.Grid(c).TileCount(); ++i)
      ASSERT_EQ(bitmap.Grid(c).At(i).MutableRefCount(), 0) << "channel " << c << " tile " << i;
}

} // namespace PixelTest
