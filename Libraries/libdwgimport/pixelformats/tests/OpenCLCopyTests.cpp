// The graphics-processor path of the same-format copy on a real OpenCL device: the kernel assembled from the
// library's fragments and the copy's own texts is compiled and run, and must give the software copy's bytes.
// Where no graphics processor is present a processor's OpenCL implementation serves; without any device the
// tests are skipped.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>

#include "CopyTestSupport.h"
#include "Kernel/Log.h"
#include "Raster/Buffer.h"
#include "Raster/OpenCL.h"
#include "TestDevice.h"
#include "pixelformats/CopyDispatch.h"

namespace PixelTest {
namespace {

using Kernel::RectT;

// One layer for the whole run: compiled programs are cached in it, and compiling is the slow part.
Raster::HardwareLayer* OpenCLLayer() {
  static Raster::HardwareLayer* const layer =
      Raster::CreateOpenCLLayer(Raster::OpenCLSettings::AnyDeviceFromEnvironment()).release();
  return layer;
}

class OpenCLCopy : public ::testing::Test {
protected:
  void SetUp() override {
    if (!OpenCLLayer()) GTEST_SKIP() << "no OpenCL device (or CAD_OPENCL=off): the device path is not tested";
    Raster::SetHardwareLayer(OpenCLLayer());
    Kernel::TakeRecentLogLines();
  }
  void TearDown() override { Raster::SetHardwareLayer(nullptr); }
};

Kernel::Counted<Raster::DynamicBitmap> GuardedBitmap(Format format, int w, int h) {
  auto bitmap = Raster::DynamicBitmap::Create(w, h, format, Raster::kNoMipmaps, Raster::kDefaultCachePolicy);
  bitmap->GetBitmap()->FillBytes(0xA5);
  return bitmap;
}

// Runs the copy with the installed layer's device refused at its first question: the software path.
void SoftwareCopy(Raster::DynamicBitmap* dest, const Raster::DynamicBuffer* source, RectT<int>* region) {
  Raster::HardwareLayer* device = Raster::GetHardwareLayer();
  {
    TestDevice refusing;
    refusing.refuse = "should";
    Raster::Copy::Params params{region, nullptr, nullptr, nullptr, false};
    Raster::CopySameFormat(dest, source, &params);
  }
  Raster::SetHardwareLayer(device);
}

// Every sample of both bitmaps, as bits; the first difference is reported.
::testing::AssertionResult SameBits(const Raster::BitmapBase& got, const Raster::BitmapBase& want) {
  for (int y = 0; y < want.Height(); ++y)
    for (int x = 0; x < want.Width(); ++x)
      for (int c = 0; c < want.ChannelCount(); ++c)
        if (SampleBits(got, c, x, y) != SampleBits(want, c, x, y))
          return ::testing::AssertionFailure()
                 << "channel " << c << " of (" << x << ", " << y << "): " << std::hex << SampleBits(got, c, x, y)
                 << " instead of " << SampleBits(want, c, x, y);
  return ::testing::AssertionSuccess();
}

struct Shape {
  const char* name;
  int width, height; // in tile widths and tile rows, plus the extra pixels below
  int extraWidth, extraHeight;
  bool clipped; // a region that reaches past the top-left corner and ends inside the last tile
};

// Sizes one short of, at and one past a tile's width and height, and a clipped region across tile edges.
const Shape kShapes[] = {
    {"one short of a tile", 1, 0, -1, 3, false},
    {"one tile wide", 1, 0, 0, 2, false},
    {"one past a tile, two tile rows", 1, 1, 1, 1, false},
    {"clipped across four tiles", 2, 1, 3, 5, true},
};

TEST_F(OpenCLCopy, SameFormatCopyGivesTheSoftwareBytes) {
  for (Format format : Raster::kImageFormats) {
    const int tileWidth = Raster::GetFormatInfo(format).tileWidth;
    for (const Shape& shape : kShapes) {
      SCOPED_TRACE(std::string(Raster::FormatName(format)) + ", " + shape.name);
      const int w = shape.width * tileWidth + shape.extraWidth;
      const int h = shape.height * Raster::kTileRows + shape.extraHeight;
      auto source = NoiseBuffer(format, w, h, unsigned(w * 31 + h));
      auto viaDevice = GuardedBitmap(format, w, h);
      auto viaSoftware = GuardedBitmap(format, w, h);
      RectT<int> region = shape.clipped ? RectT<int>(-7, -3, w - 2, h - 1) : RectT<int>(0, 0, w, h);
      RectT<int> softwareRegion = region;
      Raster::Copy::Params params{&region, nullptr, nullptr, nullptr, false};
      Raster::CopySameFormat(viaDevice.Get(), source.Get(), &params);
      SoftwareCopy(viaSoftware.Get(), source.Get(), &softwareRegion);

      const Raster::CacheCalls& calls = viaDevice->GetBitmap()->GetCacheCalls();
      EXPECT_TRUE(params.executed);
      EXPECT_EQ(calls.hostInvalidations, 1) << "the kernel ran";
      EXPECT_EQ(calls.hostSyncs, 0) << "the software path did not run";
      EXPECT_TRUE(SameBits(*viaDevice->GetBitmap(), *viaSoftware->GetBitmap()));
    }
  }
  EXPECT_EQ(Kernel::TakeRecentLogLines(), std::vector<std::string>{});
}

// Hands out the OpenCL layer's answers, except a blend fragment that is not OpenCL C.
class BreakingLayer : public Raster::HardwareLayer {
public:
  explicit BreakingLayer(Raster::HardwareLayer* real) : m_real(real) {}
  bool ShouldExecuteKernel(const RectT<int>& rect) override { return m_real->ShouldExecuteKernel(rect); }
  void* GetDefaultDevice() override { return m_real->GetDefaultDevice(); }
  Raster::HardwareKernelLanguage GetKernelLanguage(void* device) override { return m_real->GetKernelLanguage(device); }
  const char* GetFragment(Raster::HardwareFragment kind, Format format,
                          Raster::HardwareKernelLanguage language) override {
    if (kind == Raster::HardwareFragment::Blend) return "\ninline dest_type Blend(this is not a kernel)\n";
    return m_real->GetFragment(kind, format, language);
  }
  bool IsKernelBroken(const Raster::HardwareKernelDescriptor& descriptor, void* device) override {
    return m_real->IsKernelBroken(descriptor, device);
  }
  bool SyncHardwareCache(const Raster::HardwareImage* image, void* device, RectT<int>* rect, bool forWriting,
                         bool* cancel) override {
    return m_real->SyncHardwareCache(image, device, rect, forWriting, cancel);
  }
  void* RetainHardwareBuffer(const Raster::HardwareImage* image, void* device, int queue, bool asSource, bool second,
                             RectT<int>* rect, Kernel::Interlocked** interlocked, Kernel::Semaphore** semaphore,
                             Kernel::Interlocked** secondInterlocked, Kernel::Semaphore** secondSemaphore,
                             Kernel::Counted<const Kernel::Countable>* owner, bool* cancel) override {
    return m_real->RetainHardwareBuffer(image, device, queue, asSource, second, rect, interlocked, semaphore,
                                        secondInterlocked, secondSemaphore, owner, cancel);
  }
  void* GetIdentityBuffer(void* device) override { return m_real->GetIdentityBuffer(device); }
  int GetHardwareParams(const void* bitmap, float* out, int capacity) override {
    return m_real->GetHardwareParams(bitmap, out, capacity);
  }
  bool ExecuteKernel(const Raster::KernelLaunch& launch) override { return m_real->ExecuteKernel(launch); }

private:
  Raster::HardwareLayer* m_real;
};

TEST_F(OpenCLCopy, AKernelThatDoesNotBuildFallsBackToSoftware) {
  BreakingLayer breaking(OpenCLLayer());
  Raster::SetHardwareLayer(&breaking);
  auto source = NoiseBuffer(Format::RGBA8, 70, 20, 3);
  for (int attempt = 0; attempt < 2; ++attempt) {
    SCOPED_TRACE(attempt);
    auto viaDevice = GuardedBitmap(Format::RGBA8, 70, 20);
    auto viaSoftware = GuardedBitmap(Format::RGBA8, 70, 20);
    RectT<int> region(3, 4, 60, 19), softwareRegion = region;
    Raster::Copy::Params params{&region, nullptr, nullptr, nullptr, false};
    Raster::CopySameFormat(viaDevice.Get(), source.Get(), &params);
    SoftwareCopy(viaSoftware.Get(), source.Get(), &softwareRegion);
    EXPECT_TRUE(params.executed);
    EXPECT_EQ(viaDevice->GetBitmap()->GetCacheCalls().hostSyncs, 1) << "the software path ran";
    EXPECT_EQ(viaDevice->GetBitmap()->GetCacheCalls().hostInvalidations, 0);
    EXPECT_TRUE(SameBits(*viaDevice->GetBitmap(), *viaSoftware->GetBitmap()));
    // One line for the failed build; the second attempt is refused as a known broken kernel, without a build.
    const std::vector<std::string> lines = Kernel::TakeRecentLogLines();
    EXPECT_EQ(lines.size(), attempt == 0 ? 1u : 0u);
    if (!lines.empty()) {
      EXPECT_NE(lines[0].find("kernel does not build"), std::string::npos) << lines[0];
    }
  }
}

// Copies through the device and through software in turn into one bitmap: each path must see what the other wrote.
TEST_F(OpenCLCopy, HostAndDeviceCopiesStayInStep) {
  const int w = 150, h = 40;
  auto first = NoiseBuffer(Format::RGBA16, w, h, 1);
  auto second = NoiseBuffer(Format::RGBA16, w, h, 2);
  auto third = NoiseBuffer(Format::RGBA16, w, h, 3);
  auto mixed = GuardedBitmap(Format::RGBA16, w, h);
  auto software = GuardedBitmap(Format::RGBA16, w, h);
  const Raster::BitmapBase& bitmap = *mixed->GetBitmap();

  RectT<int> a(0, 0, w, h), b(20, 5, 140, 30), c(100, 10, 150, 40);
  RectT<int> a2 = a, b2 = b, c2 = c;
  Raster::Copy::Params params{&a, nullptr, nullptr, nullptr, false};
  Raster::CopySameFormat(mixed.Get(), first.Get(), &params);
  SoftwareCopy(software.Get(), first.Get(), &a2);
  EXPECT_TRUE(bitmap.IsHostCopyStale()) << "the kernel wrote the device copy";
  EXPECT_EQ(SampleBits(bitmap, 2, 149, 39), SampleBits(*software->GetBitmap(), 2, 149, 39));
  EXPECT_FALSE(bitmap.IsHostCopyStale()) << "reading brought the host copy up to date";

  SoftwareCopy(mixed.Get(), second.Get(), &b);
  SoftwareCopy(software.Get(), second.Get(), &b2);
  params.region = &c;
  Raster::CopySameFormat(mixed.Get(), third.Get(), &params);
  SoftwareCopy(software.Get(), third.Get(), &c2);
  EXPECT_EQ(bitmap.GetCacheCalls().hostInvalidations, 2);
  EXPECT_TRUE(SameBits(bitmap, *software->GetBitmap())) << "the device saw the software copy's pixels";
}

// A small picture's copy with no layer installed stays on the processor and does not go looking for the default
// device: the OpenCL library (and the platforms it would load) stay out of the process.
TEST(DefaultLayer, SmallCopyLoadsNoOpenCL) {
  if (dlopen("libOpenCL.so.1", RTLD_LAZY | RTLD_NOLOAD)) GTEST_SKIP() << "an earlier test of this run loaded it";
  Raster::SetHardwareLayer(nullptr);
  const int w = 300, h = 200;
  auto source = Raster::DynamicBuffer::Create(Format::RGBA8, w, h);
  std::byte* p = source->GetBuffer()->Data();
  for (std::size_t i = 0; i < source->GetBuffer()->ByteSize(); ++i) p[i] = std::byte(i * 7);
  auto dest = GuardedBitmap(Format::RGBA8, w, h);
  Raster::CopySameFormat(dest.Get(), source.Get(), nullptr);
  const std::byte* last = source->GetBuffer()->PixelAddress(w - 1, h - 1);
  EXPECT_EQ(SampleBits(*dest->GetBitmap(), 1, w - 1, h - 1), std::uint32_t(last[1]));
  EXPECT_EQ(dlopen("libOpenCL.so.1", RTLD_LAZY | RTLD_NOLOAD), nullptr);
}

TEST(OpenCLSettings, NoLibraryOrDeviceSwitchedOffMeansNoLayer) {
  Kernel::TakeRecentLogLines();
  EXPECT_EQ(Raster::CreateOpenCLLayer({Raster::HardwareDeviceChoice::Off, "libOpenCL.so.1"}), nullptr);
  EXPECT_EQ(Kernel::TakeRecentLogLines(), std::vector<std::string>{}) << "switched off: nothing is tried";
  EXPECT_EQ(Raster::CreateOpenCLLayer({Raster::HardwareDeviceChoice::Any, "libNoSuchOpenCL.so.9"}), nullptr);
  const std::vector<std::string> lines = Kernel::TakeRecentLogLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("cannot load libNoSuchOpenCL.so.9"), std::string::npos) << lines[0];
}

} // namespace
} // namespace PixelTest
