#pragma once
// A graphics-processor layer for tests: records every call by name, refuses the call named in `refuse`, sets the
// cancel flag after the call named in `cancelAfter`, and runs the copy kernel synchronously on the host.

#include <cstring>
#include <string>
#include <vector>

#include "Raster/Bitmap.h"
#include "Raster/Buffer.h"
#include "Raster/Hardware.h"

namespace PixelTest {

// Handed out as the owner of retained buffers, to see whether anything keeps them past the call.
struct Tracker : Kernel::Countable {};

class TestDevice : public Raster::HardwareLayer {
public:
  std::vector<std::string> calls;
  std::string refuse;
  std::string cancelAfter;
  bool* cancelFlag = nullptr;
  int paramCount = 0;
  bool noDefaultDevice = false;
  bool noConversionFragment = false;

  // What the last ExecuteKernel received.
  Raster::HardwareKernelDescriptor descriptor;
  std::vector<float> params;
  int mode = -1, pixelBytes = -1;
  void* launchDevice = nullptr;
  Kernel::RectT<int> launchRect;
  long prolongationRefsDuringLaunch = 0;

  Kernel::Counted<Tracker> tracker = Kernel::MakeCounted<Tracker>();
  int defaultDevice = 0;

  TestDevice() { Raster::SetHardwareLayer(this); }
  ~TestDevice() override { Raster::SetHardwareLayer(nullptr); }

  bool Step(const std::string& name) {
    calls.push_back(name);
    if (cancelFlag && name == cancelAfter) *cancelFlag = true;
    return name != refuse;
  }

  bool ShouldExecuteKernel(const Kernel::RectT<int>&) override { return Step("should"); }
  void* GetDefaultDevice() override { return Step("device") && !noDefaultDevice ? &defaultDevice : nullptr; }
  Raster::HardwareKernelLanguage GetKernelLanguage(void*) override {
    Step("language");
    return Raster::HardwareKernelLanguage::OpenCL;
  }
  const char* GetFragment(Raster::HardwareFragment kind, Raster::Format, Raster::HardwareKernelLanguage) override {
    static const char* const names[] = {"SourceTraits",       "DestTraits", "MaskTraits",
                                        "IdentityConversion", "PerPixel",   "SourceAccess",
                                        "DestAccess",         "Blend",      "Extend"};
    const std::string name = std::string("fragment:") + names[int(kind)];
    if (kind == Raster::HardwareFragment::IdentityConversion && noConversionFragment) {
      calls.push_back(name);
      return nullptr;
    }
    return Step(name) ? names[int(kind)] : nullptr;
  }
  bool IsKernelBroken(const Raster::HardwareKernelDescriptor&, void*) override { return !Step("broken"); }
  bool SyncHardwareCache(const Raster::HardwareImage*, void*, Kernel::RectT<int>*, bool forWriting, bool*) override {
    return Step(forWriting ? "sync:dest" : "sync:source");
  }
  void* RetainHardwareBuffer(const Raster::HardwareImage* image, void*, int, bool asSource, bool, Kernel::RectT<int>*,
                             Kernel::Interlocked**, Kernel::Semaphore**, Kernel::Interlocked**, Kernel::Semaphore**,
                             Kernel::Counted<const Kernel::Countable>* owner, bool*) override {
    *owner = Kernel::Counted<const Kernel::Countable>(tracker.Get());
    if (!Step(asSource ? "retain:source" : "retain:dest")) return nullptr;
    if (asSource) return const_cast<Raster::BufferBase*>(static_cast<const Raster::BufferBase*>(image));
    return const_cast<Raster::BitmapBase*>(static_cast<const Raster::BitmapBase*>(image));
  }
  void* GetIdentityBuffer(void*) override { return Step("identity") ? &defaultDevice : nullptr; }
  int GetHardwareParams(const void*, float* out, int capacity) override {
    Step("params");
    for (int i = 0; i < paramCount && i < capacity; ++i) out[i] = float(i);
    return paramCount;
  }
  bool ExecuteKernel(const Raster::KernelLaunch& launch) override {
    descriptor = *launch.descriptor;
    params.assign(launch.params, launch.params + launch.paramCount);
    mode = int(launch.mode);
    pixelBytes = launch.pixelBytes;
    launchDevice = launch.device;
    launchRect = launch.rect;
    prolongationRefsDuringLaunch = launch.prolongation->RefCount();
    if (!Step("execute")) return false;
    // The kernel: copy the rectangle's samples from the source buffer into the destination's planes.
    const auto* source = static_cast<const Raster::BufferBase*>(launch.sourceBuffer);
    auto* dest = static_cast<Raster::BitmapBase*>(launch.destBuffer);
    const int bytes = dest->SampleBytes();
    for (int y = launch.rect.top; y < launch.rect.bottom; ++y)
      for (int x = launch.rect.left; x < launch.rect.right; ++x)
        for (int c = 0; c < dest->ChannelCount(); ++c) {
          std::uint32_t v = 0;
          std::memcpy(&v, source->PixelAddress(x, y) + c * bytes, std::size_t(bytes));
          if (bytes == 1) dest->WriteSample<std::uint8_t>(c, x, y, std::uint8_t(v));
          if (bytes == 2) dest->WriteSample<std::uint16_t>(c, x, y, std::uint16_t(v));
          if (bytes == 4) dest->WriteSample<std::uint32_t>(c, x, y, v);
        }
    return true;
  }
};

} // namespace PixelTest
