#include "Raster/HardwareImage.h"

#include "Raster/Hardware.h"

namespace Raster {

Kernel::Counted<DeviceCopy> HardwareImage::SyncDeviceCopy(const void* maker, const CopyMaker& make) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_copy && m_copy->Maker() != maker) {
    if (m_hostStale.load(std::memory_order_acquire)) {
      if (!m_copy->Download(*this)) return nullptr;
      m_hostStale.store(false, std::memory_order_release);
    }
    m_copy.Reset();
  }
  if (!m_copy) {
    m_copy = make(DeviceBytes());
    if (!m_copy) return nullptr;
    m_deviceStale.store(true, std::memory_order_release);
  }
  // After a failed kernel the host copy is what the pixels should be, unless the device held the newer ones: then
  // the device copy stays the one to read (the failed kernel wrote only pixels the caller writes again).
  if (m_copy->TakeUnreliable() && !m_hostStale.load(std::memory_order_acquire))
    m_deviceStale.store(true, std::memory_order_release);
  if (m_deviceStale.load(std::memory_order_acquire)) {
    if (!m_copy->Upload(*this)) return nullptr;
    m_deviceStale.store(false, std::memory_order_release);
  }
  return m_copy;
}

bool HardwareImage::SyncHostCopy() const {
  if (!m_hostStale.load(std::memory_order_acquire)) return true;
  std::lock_guard<std::mutex> lock(m_mutex);
  if (!m_hostStale.load(std::memory_order_acquire)) return true;
  if (!m_copy || !m_copy->Download(*this)) return false;
  m_hostStale.store(false, std::memory_order_release);
  return true;
}

void HardwareImage::InvalidateHostCopy() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_copy) m_hostStale.store(true, std::memory_order_release);
}

bool HardwareImage::HasDeviceCopy() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return static_cast<bool>(m_copy);
}

bool HardwareImage::SyncHardwareCache(void* device, Kernel::RectT<int>* rect, bool forWriting, bool* cancel) const {
  HardwareLayer* layer = GetHardwareLayer();
  return layer && layer->SyncHardwareCache(this, device, rect, forWriting, cancel);
}

void* HardwareImage::RetainHardwareBuffer(void* device, int queue, bool asSource, bool second, Kernel::RectT<int>* rect,
                                          Kernel::Interlocked** interlocked, Kernel::Semaphore** semaphore,
                                          Kernel::Interlocked** secondInterlocked, Kernel::Semaphore** secondSemaphore,
                                          Kernel::Counted<const Kernel::Countable>* owner, bool* cancel) const {
  HardwareLayer* layer = GetHardwareLayer();
  if (!layer) return nullptr;
  return layer->RetainHardwareBuffer(this, device, queue, asSource, second, rect, interlocked, semaphore,
                                     secondInterlocked, secondSemaphore, owner, cancel);
}

} // namespace Raster
