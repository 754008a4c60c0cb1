#pragma once
// The graphics-processor path of the same-format copy. It describes a copy kernel to the raster library, brings
// both images' device copies up to date, retains their device buffers and asks the library to run the kernel over
// the rectangle. It answers true only when the kernel ran; every refusal or failure answers false, and the caller
// then runs the software copy. Nothing here is reported or logged.
//
// The kernel parameter block holds a 7-float header and at most 1017 destination parameters (1024 floats in all).
// The destination is asked for its parameters with that capacity, so a destination with more cannot write past
// the block; it is refused instead.

#include <cstdint>

#include "Kernel/Counted.h"
#include "Raster/Buffer.h"
#include "Raster/Bitmap.h"
#include "Raster/Copy.h"
#include "Raster/Hardware.h"

namespace Raster {

struct DefaultImplementation {};
template <class Implementation>
struct Hardware;

// The five kernel functions the copy supplies itself, the same for every format and kernel language.
extern const char* const kCopyKernelReadMask;
extern const char* const kCopyKernelProcess;
extern const char* const kCopyKernelTransform;
extern const char* const kCopyKernelSample;
extern const char* const kCopyKernelFilter;

template <>
struct Hardware<DefaultImplementation> {
  static constexpr int kMaxParams = 1017;
  static constexpr int kHeaderFloats = 7;

  static void* GetDevice() {
    HardwareLayer* layer = GetHardwareLayer();
    return layer ? layer->GetDefaultDevice() : nullptr;
  }
  static void* GetIdentityBuffer(void* device) {
    HardwareLayer* layer = GetHardwareLayer();
    return layer ? layer->GetIdentityBuffer(device) : nullptr;
  }

  // Execution mode 1 for pixels of 4, 8 or 16 bytes, else 0.
  template <Format F>
  static constexpr HardwareExecutionMode ExecutionMode() {
    constexpr int bytes = TupleOf<F>::kPixelBytes;
    return bytes == 4 || bytes == 8 || bytes == 16 ? HardwareExecutionMode::Packed : HardwareExecutionMode::Planar;
  }

  template <Format F>
  static bool Process(const BufferOf<F>* source, BitmapOf<F>* dest, Copy& copy, Kernel::RectT<int> rect,
                      const IdentityMask::Params*, const IdentityTransform::Params*, const IdentitySampler::Params*,
                      const NormalBlend::Params*) {
    if (!ShouldExecuteKernel(rect)) return false;
    void* device = dest->GetHardwareDevice();
    if (!device) device = GetDevice();
    if (!device) return false;
    const int queue = dest->GetHardwareWriteQueue();
    const HardwareKernelLanguage language = GetKernelLanguage(device);

    HardwareKernelDescriptor descriptor;
    descriptor.flag = true;
    if (!(descriptor.sourceTraits = GetSourceTraitsFragment<F>(language))) return false;
    if (!(descriptor.destTraits = GetDestTraitsFragment<F>(language))) return false;
    if (!(descriptor.maskTraits = GetMaskTraitsFragment(language))) return false;
    // A library without its own conversion fragment can still assemble the identity copy.
    descriptor.conversion = GetIdentityConversionFragment(language);
    if (!(descriptor.perPixel = GetHardwareFragment(HardwareFragment::PerPixel, F, language))) return false;
    if (!(descriptor.sourceAccess = GetHardwareFragment(HardwareFragment::SourceAccess, F, language))) return false;
    if (!(descriptor.destAccess = GetHardwareFragment(HardwareFragment::DestAccess, F, language))) return false;
    descriptor.readMask = kCopyKernelReadMask;
    descriptor.process = kCopyKernelProcess;
    descriptor.transform = kCopyKernelTransform;
    descriptor.sample = kCopyKernelSample;
    if (!(descriptor.blend = GetHardwareFragment(HardwareFragment::Blend, F, language))) return false;
    if (!(descriptor.extend = GetHardwareFragment(HardwareFragment::Extend, F, language))) return false;
    descriptor.filter = kCopyKernelFilter;
    if (IsKernelBroken(descriptor, device)) return false;

    Kernel::RectT<int> region = rect;
    if (!dest->SyncHardwareCache(device, &region, true, copy.cancel) || copy.IsCancelled()) return false;
    if (!source->SyncHardwareCache(device, nullptr, false, copy.cancel) || copy.IsCancelled()) return false;

    // Every way out from here releases this reference.
    const Kernel::Counted<Prolongation> prolongation = Kernel::MakeCounted<Prolongation>();
    Prolongation& p = *prolongation;
    auto usable = [&](void* buffer) { return buffer != nullptr && !copy.IsCancelled(); };
    void* destBuffer =
        dest->RetainHardwareBuffer(device, queue, false, false, &region, &p.interlocked[0], &p.semaphores[0],
                                   &p.secondInterlocked[0], &p.secondSemaphores[0], &p.owners[0], copy.cancel);
    if (!usable(destBuffer)) return false;
    void* sourceBuffer =
        source->RetainHardwareBuffer(device, queue, true, false, &region, &p.interlocked[1], &p.semaphores[1],
                                     &p.secondInterlocked[1], &p.secondSemaphores[1], &p.owners[1], copy.cancel);
    if (!usable(sourceBuffer)) return false;
    void* identity[4];
    for (void*& buffer : identity) {
      buffer = GetIdentityBuffer(device);
      if (!usable(buffer)) return false;
    }

    float block[kHeaderFloats + kMaxParams];
    const int n = BitmapBase::GetHardwareParams(dest, block + kHeaderFloats, kMaxParams);
    if (n < 0 || n > kMaxParams) return false;
    block[0] = float(kHeaderFloats);
    block[1] = float(kHeaderFloats);
    for (int i = 2; i < kHeaderFloats; ++i) block[i] = float(n + kHeaderFloats);

    const bool ran =
        ExecuteKernel(language, ExecutionMode<F>(), TupleOf<F>::kPixelBytes, 0, device, queue, prolongation,
                      &descriptor, sourceBuffer, source->Width(), source->Height(), destBuffer, dest->Width(),
                      dest->Height(), identity[0], 0, 0, identity[1], 0, 0, identity[2], 0, 0, block, n + kHeaderFloats,
                      identity[3], rect, false, false, false, false, copy.cancel, false, false, nullptr);
    if (!ran) return false;
    dest->InvalidateHostCache(rect);
    return true;
  }
};

} // namespace Raster
