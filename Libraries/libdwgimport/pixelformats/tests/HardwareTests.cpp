// The graphics-processor path of the same-format copy, driven through a test device.
#include <gtest/gtest.h>

#include <random>

#include "CopyTestSupport.h"
#include "Raster/Buffer.h"
#include "TestDevice.h"
#include "pixelformats/CopyDispatch.h"
#include "pixelformats/HardwareCopy.h"

namespace PixelTest {
namespace {

using Kernel::RectT;

// A source and a destination of equal size and format, held by counted references for the length
// of a test.
struct Images {
  Kernel::Counted<Raster::DynamicBuffer> source;
  Kernel::Counted<Raster::DynamicBitmap> dest;
};

// Fills the source with noise from a fixed seed, so each run sees the same pixels. Setting the
// lowest bit keeps every source byte non-zero, so a sample that was merely cleared cannot pass for
// a copied one.
Images MakeImages(Format format = Format::RGBA8, int w = 40, int h = 30) {
  Images images{Raster::DynamicBuffer::Create(format, w, h),
                Raster::DynamicBitmap::Create(w, h, format, Raster::kNoMipmaps, Raster::kDefaultCachePolicy)};
  std::mt19937 rng(5);
  std::byte* p = images.source->GetBuffer()->Data();
  for (std::size_t i = 0; i < images.source->GetBuffer()->ByteSize(); ++i) p[i] = std::byte(rng() | 1);
  return images;
}

// Compares raw bits, because the noise in a float format may form NaNs, which are unequal even to
// themselves. Each source sample is copied into the low bytes of a zeroed word, which suits a
// little-endian processor and samples of up to four bytes.
bool AllCopied(const Images& images) {
  const Raster::BitmapBase& bitmap = *images.dest->GetBitmap();
  const Raster::BufferBase& buffer = *images.source->GetBuffer();
  for (int y = 0; y < bitmap.Height(); ++y)
    for (int x = 0; x < bitmap.Width(); ++x)
      for (int c = 0; c < bitmap.ChannelCount(); ++c) {
        std::uint32_t want = 0;
        std::memcpy(&want, buffer.PixelAddress(x, y) + c * bitmap.SampleBytes(), std::size_t(bitmap.SampleBytes()));
        if (SampleBits(bitmap, c, x, y) != want) return false;
      }
  return true;
}

// The calls one successful copy makes on the device, in order. Tests compare the whole list, so an
// added, dropped or moved call fails. The destination is synchronised and retained before the
// source, and the identity buffer is asked for four times.
const std::vector<std::string> kFullRun = {"should",
                                           "device",
                                           "language",
                                           "fragment:SourceTraits",
                                           "fragment:DestTraits",
                                           "fragment:MaskTraits",
                                           "fragment:IdentityConversion",
                                           "fragment:PerPixel",
                                           "fragment:SourceAccess",
                                           "fragment:DestAccess",
                                           "fragment:Blend",
                                           "fragment:Extend",
                                           "broken",
                                           "sync:dest",
                                           "sync:source",
                                           "retain:dest",
                                           "retain:source",
                                           "identity",
                                           "identity",
                                           "identity",
                                           "identity",
                                           "params",
                                           "execute"};

TEST(HardwarePath, WithoutADeviceTheSoftwarePathRuns) {
  Images images = MakeImages();
  Raster::Copy::Params params;
  Raster::CopySameFormat(images.dest.Get(), images.source.Get(), &params);
  EXPECT_TRUE(params.executed);
  EXPECT_TRUE(AllCopied(images));
  // The software path writes the host copy, so it brings that copy up to date first and has no
  // reason to mark it stale.
  EXPECT_EQ(images.dest->GetBitmap()->GetCacheCalls().hostSyncs, 1);
  EXPECT_EQ(images.dest->GetBitmap()->GetCacheCalls().hostInvalidations, 0);
}

TEST(HardwarePath, AcceptedKernelCopiesAndMarksTheHostCopyStale) {
  TestDevice device;
  Images images = MakeImages();
  // Reaches past the left and bottom edges of the 40 by 30 image. Clipping turns it into (0, 2,
  // 30, 30), and both the launch and the invalidation must use that rectangle.
  RectT<int> region(-5, 2, 30, 100);
  Raster::Copy::Params params{&region, nullptr, nullptr, nullptr, false};
  Raster::CopySameFormat(images.dest.Get(), images.source.Get(), &params);
  EXPECT_EQ(device.calls, kFullRun);
  EXPECT_TRUE(params.executed);
  const auto& cache = images.dest->GetBitmap()->GetCacheCalls();
  EXPECT_EQ(cache.hostInvalidations, 1);
  EXPECT_EQ(cache.lastHostInvalidation, RectT<int>(0, 2, 30, 30));
  EXPECT_EQ(cache.hostSyncs, 0) << "the software path did not run";
  EXPECT_EQ(cache.hardwareInvalidations, 0);
  EXPECT_EQ(device.launchRect, RectT<int>(0, 2, 30, 30));
  // The destination names no device of its own, so the default one is used.
  EXPECT_EQ(device.launchDevice, &device.defaultDevice);
  EXPECT_STREQ(device.descriptor.process, Raster::kCopyKernelProcess);
  EXPECT_STREQ(device.descriptor.readMask, Raster::kCopyKernelReadMask);
  EXPECT_STREQ(device.descriptor.filter, Raster::kCopyKernelFilter);
  EXPECT_STREQ(device.descriptor.blend, "Blend");
  EXPECT_TRUE(device.descriptor.flag);
  // The header is seven floats long, and with nothing after it each entry reads 7.
  EXPECT_EQ(device.params, std::vector<float>(7, 7.0f)) << "no destination parameters: header only";
  // One reference belongs to the test device, so a count of two or more shows that the copy holds
  // its own while the kernel runs.
  EXPECT_GE(device.prolongationRefsDuringLaunch, 2);
}

// Regression: the kernel could run after the call returned, still using the caller's buffers and cancel flag.
// Here nothing the kernel was given is held once the copy returns.
TEST(HardwarePath, NothingIsHeldPastTheCall) {
  TestDevice device;
  Images images = MakeImages();
  Raster::CopySameFormat(images.dest.Get(), images.source.Get());
  EXPECT_EQ(device.tracker->RefCount(), 1);
}

// Refuses one step at a time and expects the software path to finish the copy. The conversion
// fragment is not in the list because the copy can do without it, as
// DevicesAndMissingConversionFragment shows; the parameter step has its own test in
// ParameterCountLimit.
TEST(HardwarePath, EveryRefusalFallsBackToSoftware) {
  for (const char* step :
       {"should", "fragment:SourceTraits", "fragment:DestTraits", "fragment:MaskTraits", "fragment:PerPixel",
        "fragment:SourceAccess", "fragment:DestAccess", "fragment:Blend", "fragment:Extend", "broken", "sync:dest",
        "sync:source", "retain:dest", "retain:source", "identity", "execute"}) {
    SCOPED_TRACE(step);
    TestDevice device;
    device.refuse = step;
    Images images = MakeImages();
    Raster::Copy::Params params;
    Raster::CopySameFormat(images.dest.Get(), images.source.Get(), &params);
    EXPECT_TRUE(params.executed);
    EXPECT_TRUE(AllCopied(images));
    // No kernel wrote the device copy, so marking the host copy stale would let old device pixels
    // replace the good ones.
    EXPECT_EQ(images.dest->GetBitmap()->GetCacheCalls().hostInvalidations, 0);
    EXPECT_EQ(images.dest->GetBitmap()->GetCacheCalls().hostSyncs, 1);
    EXPECT_EQ(device.calls.back(), step) << "the attempt ends at the refusal";
    EXPECT_EQ(device.tracker->RefCount(), 1) << "the Prolongation is released";
  }
}

// The question comes before everything else, so a refusal costs no device lookup and no fragment
// requests.
TEST(HardwarePath, ShouldExecuteKernelFalseTouchesNoDevice) {
  TestDevice device;
  device.refuse = "should";
  Images images = MakeImages();
  Raster::CopySameFormat(images.dest.Get(), images.source.Get());
  EXPECT_EQ(device.calls, std::vector<std::string>{"should"});
}

TEST(HardwarePath, DevicesAndMissingConversionFragment) {
  {
    TestDevice device;
    device.noConversionFragment = true;
    Images images = MakeImages();
    // Only the address matters: it stands for a device that differs from the default one.
    int own = 0;
    images.dest->GetBitmap()->SetHardwareDevice(&own);
    Raster::CopySameFormat(images.dest.Get(), images.source.Get());
    EXPECT_EQ(device.calls.back(), "execute");
    // A missing conversion fragment is passed on as null and the kernel still runs, unlike the
    // other fragments, whose absence ends the attempt.
    EXPECT_EQ(device.descriptor.conversion, nullptr);
    EXPECT_EQ(device.launchDevice, &own) << "the destination's device comes first";
  }
  {
    TestDevice device;
    device.noDefaultDevice = true;
    Images images = MakeImages();
    Raster::CopySameFormat(images.dest.Get(), images.source.Get());
    // With no device to ask, the attempt ends before the kernel language is requested.
    EXPECT_EQ(device.calls.back(), "device");
    EXPECT_TRUE(AllCopied(images));
  }
}

// A cancel must not be taken for a refusal. After a refusal the software path does the work, but
// here it must not start, so neither image's host copy is synchronised. The flag is raised during
// the named step, and no further step may follow.
TEST(HardwarePath, CancelSeenOnTheDeviceStopsTheSoftwarePathToo) {
  for (const char* step : {"sync:dest", "sync:source", "retain:dest", "retain:source", "identity"}) {
    SCOPED_TRACE(step);
    TestDevice device;
    bool cancel = false;
    device.cancelFlag = &cancel;
    device.cancelAfter = step;
    Images images = MakeImages();
    Raster::Copy::Params params{nullptr, &cancel, nullptr, nullptr, false};
    Raster::CopySameFormat(images.dest.Get(), images.source.Get(), &params);
    EXPECT_EQ(device.calls.back(), step);
    // A cancelled copy still counts as executed.
    EXPECT_TRUE(params.executed);
    EXPECT_EQ(images.dest->GetBitmap()->GetCacheCalls().hostSyncs, 0);
    EXPECT_EQ(images.source->GetBuffer()->HostSyncCount(), 0);
  }
}

// Regression: the destination's parameters were written into the fixed block before their count was checked.
TEST(HardwarePath, ParameterCountLimit) {
  struct Case {
    int count;
    bool accepted;
  };
  // The block holds 1024 floats and the header takes 7, which leaves 1017 for the destination. One
  // more is refused, and 5000 would run far past the end.
  for (const Case& c : {Case{1017, true}, Case{1018, false}, Case{5000, false}}) {
    SCOPED_TRACE(c.count);
    TestDevice device;
    device.paramCount = c.count;
    Images images = MakeImages();
    Raster::CopySameFormat(images.dest.Get(), images.source.Get());
    // A count that is too large ends the attempt at the parameter step, before any launch.
    EXPECT_EQ(device.calls.back(), c.accepted ? "execute" : "params");
    if (c.accepted) {
      ASSERT_EQ(device.params.size(), 1024u);
      // Entry 2 grows with the parameters: 7 + 1017 = 1024, where the header alone gave 7. The
      // parameters follow from entry 7, numbered from 0, so the last entry holds 1016.
      EXPECT_EQ(device.params[2], 1024.0f);
      EXPECT_EQ(device.params[7], 0.0f);
      EXPECT_EQ(device.params[1023], 1016.0f);
    }
    // The pixels must arrive in all three cases, by the kernel or by the software path.
    EXPECT_TRUE(AllCopied(images));
  }
}

TEST(HardwarePath, ExecutionModeAndPixelBytesPerFormat) {
  struct Case {
    Format format;
    int mode, bytes;
  };
  // Bytes are channels times sample size, so five one-byte CMYKA8 channels make 5. In this table
  // the mode is 1 exactly where that size is a multiple of 4: IA16 with 4 bytes has it, A16 with 2
  // does not.
  const Case cases[] = {{Format::RGBA8, 1, 4}, {Format::RGBA16, 1, 8}, {Format::RGBAF, 1, 16}, {Format::IA8, 0, 2},
                        {Format::IA16, 1, 4},  {Format::CMYKA8, 0, 5}, {Format::LabA16, 1, 8}, {Format::A8, 0, 1},
                        {Format::A16, 0, 2},   {Format::AF, 1, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(Raster::FormatName(c.format));
    TestDevice device;
    Images images = MakeImages(c.format, 9, 4);
    Raster::CopySameFormat(images.dest.Get(), images.source.Get());
    EXPECT_EQ(device.mode, c.mode);
    EXPECT_EQ(device.pixelBytes, c.bytes);
    EXPECT_TRUE(AllCopied(images));
  }
}

} // namespace
} // namespace PixelTest
