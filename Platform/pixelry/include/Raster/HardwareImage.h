#pragma once
// The two copies of an image's pixels. Every bitmap and buffer keeps its pixels on the host and, once a hardware
// layer has run a kernel on it, a device copy that the layer made. The cache calls keep the two in step:
//   - InvalidateDeviceCopy after the host wrote pixels: the device copy is out of date;
//   - InvalidateHostCopy after a kernel wrote the device copy: the host copy is out of date;
//   - SyncHostCopy before the host reads or writes pixels: brings the host copy up to date;
//   - SyncDeviceCopy before a kernel uses the image: brings the device copy up to date, making it if needed.
// The whole image is one unit: a stale copy is brought up to date whole.
//
// Both copies hold the same bytes in the same order: the image's chunks (a bitmap's tiles, channel by channel in
// grid order; a buffer's one block of pixels) one after another.

#include <atomic>
#include <cstddef>
#include <functional>
#include <mutex>

#include "Kernel/Counted.h"
#include "Kernel/Interlocked.h"
#include "Kernel/Rect.h"

namespace Raster {

class HardwareImage;

// A device copy, made and understood by one hardware layer. It keeps whatever it needs to reach the device alive
// itself, so it may outlive the layer that made it.
class DeviceCopy : public Kernel::Countable {
public:
  // The layer that made it: a layer uses only its own copies.
  virtual const void* Maker() const = 0;
  // Host to device and back, every chunk; false when the device failed.
  virtual bool Upload(const HardwareImage& image) = 0;
  virtual bool Download(const HardwareImage& image) = 0;

  // A kernel that failed part way may have written some of the copy: it matches neither the host nor itself.
  void MarkUnreliable() { m_unreliable.store(true, std::memory_order_release); }
  bool TakeUnreliable() { return m_unreliable.exchange(false, std::memory_order_acq_rel); }

private:
  std::atomic<bool> m_unreliable{false};
};

class HardwareImage : public Kernel::Countable {
public:
  // The host chunks, all of ChunkBytes() bytes.
  virtual std::size_t ChunkCount() const = 0;
  virtual std::size_t ChunkBytes() const = 0;
  virtual std::byte* ChunkData(std::size_t index) const = 0;
  std::size_t DeviceBytes() const { return ChunkCount() * ChunkBytes(); }

  using CopyMaker = std::function<Kernel::Counted<DeviceCopy>(std::size_t bytes)>;
  // The device copy of `maker`'s layer, current; null when it cannot be made or filled. A copy made by another
  // layer is first read back when it holds the newer pixels, then dropped.
  Kernel::Counted<DeviceCopy> SyncDeviceCopy(const void* maker, const CopyMaker& make) const;
  // False when the device copy held the newer pixels and could not be read back.
  bool SyncHostCopy() const;
  void InvalidateDeviceCopy() const { m_deviceStale.store(true, std::memory_order_release); }
  void InvalidateHostCopy() const;
  bool IsHostCopyStale() const { return m_hostStale.load(std::memory_order_acquire); }
  bool HasDeviceCopy() const;

  // Graphics-processor side, answered by the installed hardware layer (Hardware.h); without one there is no
  // device and every call refuses.
  bool SyncHardwareCache(void* device, Kernel::RectT<int>* rect, bool forWriting, bool* cancel) const;
  void* RetainHardwareBuffer(void* device, int queue, bool asSource, bool second, Kernel::RectT<int>* rect,
                             Kernel::Interlocked** interlocked, Kernel::Semaphore** semaphore,
                             Kernel::Interlocked** secondInterlocked, Kernel::Semaphore** secondSemaphore,
                             Kernel::Counted<const Kernel::Countable>* owner, bool* cancel) const;

private:
  mutable std::mutex m_mutex;
  mutable Kernel::Counted<DeviceCopy> m_copy;
  mutable std::atomic<bool> m_deviceStale{true};
  mutable std::atomic<bool> m_hostStale{false};
};

} // namespace Raster
