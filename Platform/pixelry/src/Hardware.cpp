#include "Raster/Hardware.h"

#include <atomic>
#include <cstdint>

#include "Raster/OpenCL.h"

namespace Raster {
namespace {

std::atomic<HardwareLayer*> g_layer{nullptr};

// With the default layer, copies of fewer pixels than this stay on the processor without asking for a device:
// moving so few to a device and back never pays, and finding the device at all (the OpenCL library enumerating
// its platforms, of which a processor's implementation brings a compiler of some 50 MB) would cost a small
// drawing with a picture more memory than all the rest of its import.
constexpr std::int64_t kDefaultLayerMinPixels = std::int64_t(1) << 20;

// Found at first use. It is never destroyed: device copies and the OpenCL implementation's own state may be torn
// down in any order at exit.
HardwareLayer* DefaultLayer() {
  static HardwareLayer* const layer = CreateOpenCLLayer(OpenCLSettings::FromEnvironment()).release();
  return layer;
}

} // namespace

void SetHardwareLayer(HardwareLayer* layer) { g_layer.store(layer, std::memory_order_release); }

HardwareLayer* GetHardwareLayer() {
  HardwareLayer* layer = g_layer.load(std::memory_order_acquire);
  return layer ? layer : DefaultLayer();
}

bool ShouldExecuteKernel(const Kernel::RectT<int>& rect) {
  HardwareLayer* layer = g_layer.load(std::memory_order_acquire);
  if (!layer) {
    const std::int64_t pixels = std::int64_t(rect.right - rect.left) * std::int64_t(rect.bottom - rect.top);
    if (pixels < kDefaultLayerMinPixels) return false;
    layer = DefaultLayer();
  }
  return layer && layer->ShouldExecuteKernel(rect);
}

HardwareKernelLanguage GetKernelLanguage(void* device) {
  HardwareLayer* layer = GetHardwareLayer();
  return layer ? layer->GetKernelLanguage(device) : HardwareKernelLanguage::None;
}

bool IsKernelBroken(const HardwareKernelDescriptor& descriptor, void* device) {
  HardwareLayer* layer = GetHardwareLayer();
  return !layer || layer->IsKernelBroken(descriptor, device);
}

const char* GetHardwareFragment(HardwareFragment kind, Format format, HardwareKernelLanguage language) {
  HardwareLayer* layer = GetHardwareLayer();
  return layer ? layer->GetFragment(kind, format, language) : nullptr;
}

bool ExecuteKernel(HardwareKernelLanguage language, HardwareExecutionMode mode, int pixelBytes, unsigned char reserved,
                   void* device, int writeQueue, Kernel::Counted<Prolongation> prolongation,
                   const HardwareKernelDescriptor* descriptor, void* sourceBuffer, int sourceWidth, int sourceHeight,
                   void* destBuffer, int destWidth, int destHeight, void* maskBuffer, int maskWidth, int maskHeight,
                   void* secondaryMaskBuffer, int secondaryMaskWidth, int secondaryMaskHeight, void* samplerBuffer,
                   int samplerWidth, int samplerHeight, const float* params, int paramCount, void* processBuffer,
                   Kernel::RectT<int> rect, bool flag1, bool flag2, bool flag3, bool flag4, bool* cancel, bool flag5,
                   bool flag6, const char* name) {
  HardwareLayer* layer = GetHardwareLayer();
  if (!layer) return false;
  const KernelLaunch launch{language,
                            mode,
                            pixelBytes,
                            reserved,
                            device,
                            writeQueue,
                            std::move(prolongation),
                            descriptor,
                            sourceBuffer,
                            sourceWidth,
                            sourceHeight,
                            destBuffer,
                            destWidth,
                            destHeight,
                            maskBuffer,
                            maskWidth,
                            maskHeight,
                            secondaryMaskBuffer,
                            secondaryMaskWidth,
                            secondaryMaskHeight,
                            samplerBuffer,
                            samplerWidth,
                            samplerHeight,
                            params,
                            paramCount,
                            processBuffer,
                            rect,
                            {flag1, flag2, flag3, flag4},
                            cancel,
                            {flag5, flag6},
                            name};
  return layer->ExecuteKernel(launch);
}

} // namespace Raster
