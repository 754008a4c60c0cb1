#pragma once
// The graphics-processor side: kernel descriptors, the Prolongation that keeps a kernel's synchronisation objects
// alive, and the calls a copy makes to run a kernel on a device.
//
// Every call goes to the current HardwareLayer: the one installed with SetHardwareLayer, else the default one,
// found at first use (OpenCL.h: the first graphics-processor device, a processor device only when the settings
// ask for one). Without a layer ShouldExecuteKernel answers false and the copies take their software path.

#include <cstdint>

#include "Kernel/Counted.h"
#include "Kernel/Interlocked.h"
#include "Kernel/Rect.h"
#include "Raster/Format.h"
#include "Raster/HardwareImage.h"

namespace Raster {

enum class HardwareKernelLanguage : int { None = 0, OpenCL = 1 };
enum class HardwareExecutionMode : int { Planar = 0, Packed = 1 };

// The text fragments a kernel is assembled from, in the order the library expects them.
struct HardwareKernelDescriptor {
  const char* sourceTraits = nullptr;
  const char* destTraits = nullptr;
  const char* maskTraits = nullptr;
  const char* conversion = nullptr;
  const char* perPixel = nullptr;
  const char* sourceAccess = nullptr;
  const char* destAccess = nullptr;
  const char* readMask = nullptr;
  const char* process = nullptr;
  const char* transform = nullptr;
  const char* sample = nullptr;
  const char* blend = nullptr;
  const char* extend = nullptr;
  const char* filter = nullptr;
  bool flag = false;
};

// Holds what the retained device buffers of one kernel need until the kernel has run. Entry 0 of each array
// serves the destination, entry 1 the source.
class Prolongation : public Kernel::Countable {
public:
  Kernel::Interlocked* interlocked[6] = {};
  Kernel::Semaphore* semaphores[6] = {};
  Kernel::Interlocked* secondInterlocked[6] = {};
  Kernel::Semaphore* secondSemaphores[6] = {};
  Kernel::Counted<const Kernel::Countable> owners[6];
};

// Which library fragment a getter asks for.
enum class HardwareFragment {
  SourceTraits,
  DestTraits,
  MaskTraits,
  IdentityConversion,
  PerPixel,
  SourceAccess,
  DestAccess,
  Blend,
  Extend,
};

// Everything ExecuteKernel receives, in its argument order.
struct KernelLaunch {
  HardwareKernelLanguage language;
  HardwareExecutionMode mode;
  int pixelBytes;
  unsigned char reserved;
  void* device;
  int writeQueue;
  Kernel::Counted<Prolongation> prolongation;
  const HardwareKernelDescriptor* descriptor;
  void* sourceBuffer;
  int sourceWidth, sourceHeight;
  void* destBuffer;
  int destWidth, destHeight;
  void* maskBuffer;
  int maskWidth, maskHeight;
  void* secondaryMaskBuffer;
  int secondaryMaskWidth, secondaryMaskHeight;
  void* samplerBuffer;
  int samplerWidth, samplerHeight;
  const float* params;
  int paramCount;
  void* processBuffer;
  Kernel::RectT<int> rect;
  bool flags1[4];
  bool* cancel;
  bool flags2[2];
  const char* name;
};

// A device implementation. Images are passed as the bitmap or buffer object they belong to; the device copy of
// each is kept by the image (HardwareImage.h).
class HardwareLayer {
public:
  virtual ~HardwareLayer() = default;
  virtual bool ShouldExecuteKernel(const Kernel::RectT<int>& rect) = 0;
  virtual void* GetDefaultDevice() = 0;
  virtual HardwareKernelLanguage GetKernelLanguage(void* device) = 0;
  virtual const char* GetFragment(HardwareFragment kind, Format format, HardwareKernelLanguage language) = 0;
  virtual bool IsKernelBroken(const HardwareKernelDescriptor& descriptor, void* device) = 0;
  virtual bool SyncHardwareCache(const HardwareImage* image, void* device, Kernel::RectT<int>* rect, bool forWriting,
                                 bool* cancel) = 0;
  virtual void* RetainHardwareBuffer(const HardwareImage* image, void* device, int queue, bool asSource, bool second,
                                     Kernel::RectT<int>* rect, Kernel::Interlocked** interlocked,
                                     Kernel::Semaphore** semaphore, Kernel::Interlocked** secondInterlocked,
                                     Kernel::Semaphore** secondSemaphore,
                                     Kernel::Counted<const Kernel::Countable>* owner, bool* cancel) = 0;
  virtual void* GetIdentityBuffer(void* device) = 0;
  // Writes at most `capacity` floats and returns how many parameters the bitmap has (possibly more).
  virtual int GetHardwareParams(const void* bitmap, float* out, int capacity) = 0;
  // Must have finished with everything it was given (buffers, cancel flag) when it returns.
  virtual bool ExecuteKernel(const KernelLaunch& launch) = 0;
};

// Installs a layer in place of the default one; null goes back to the default. The caller keeps the layer alive
// while it is installed.
void SetHardwareLayer(HardwareLayer* layer);
// The installed layer, else the default one (null when there is no device).
HardwareLayer* GetHardwareLayer();

// Whether the device path is to be tried for the rectangle. Without an installed layer, a copy of fewer than
// 1,048,576 pixels is answered no before the default layer is looked for.
bool ShouldExecuteKernel(const Kernel::RectT<int>& rect);
HardwareKernelLanguage GetKernelLanguage(void* device);
bool IsKernelBroken(const HardwareKernelDescriptor& descriptor, void* device);
const char* GetHardwareFragment(HardwareFragment kind, Format format, HardwareKernelLanguage language);

template <Format F>
const char* GetSourceTraitsFragment(HardwareKernelLanguage language) {
  return GetHardwareFragment(HardwareFragment::SourceTraits, F, language);
}
template <Format F>
const char* GetDestTraitsFragment(HardwareKernelLanguage language) {
  return GetHardwareFragment(HardwareFragment::DestTraits, F, language);
}
// The traits of an absent mask.
inline const char* GetMaskTraitsFragment(HardwareKernelLanguage language) {
  return GetHardwareFragment(HardwareFragment::MaskTraits, Format::None, language);
}
inline const char* GetIdentityConversionFragment(HardwareKernelLanguage language) {
  return GetHardwareFragment(HardwareFragment::IdentityConversion, Format::None, language);
}

bool ExecuteKernel(HardwareKernelLanguage language, HardwareExecutionMode mode, int pixelBytes, unsigned char reserved,
                   void* device, int writeQueue, Kernel::Counted<Prolongation> prolongation,
                   const HardwareKernelDescriptor* descriptor, void* sourceBuffer, int sourceWidth, int sourceHeight,
                   void* destBuffer, int destWidth, int destHeight, void* maskBuffer, int maskWidth, int maskHeight,
                   void* secondaryMaskBuffer, int secondaryMaskWidth, int secondaryMaskHeight, void* samplerBuffer,
                   int samplerWidth, int samplerHeight, const float* params, int paramCount, void* processBuffer,
                   Kernel::RectT<int> rect, bool flag1, bool flag2, bool flag3, bool flag4, bool* cancel, bool flag5,
                   bool flag6, const char* name);

} // namespace Raster
