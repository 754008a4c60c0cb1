#pragma once
// Intrusive reference counting: the count lives in the object (Countable); Counted<T> holds one reference and
// releases it on every path; the last release destroys the object.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

namespace Kernel {

class Countable {
public:
  Countable() = default;
  Countable(const Countable&) : m_refCount(0) {}
  Countable& operator=(const Countable&) { return *this; }

  void AddRef() const noexcept { m_refCount.fetch_add(1, std::memory_order_relaxed); }
  void Release() const noexcept {
    if (m_refCount.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
  }
  long RefCount() const noexcept { return m_refCount.load(std::memory_order_relaxed); }

protected:
  virtual ~Countable() = default;

private:
  // 32 bits leave the rest of the word to the first small member of a derived class.
  mutable std::atomic<std::int32_t> m_refCount{0};
};

template <typename T>
class Counted {
public:
  using element_type = T;

  Counted() noexcept = default;
  Counted(std::nullptr_t) noexcept {}
  // Takes a new reference to p (p may be null).
  explicit Counted(T* p) noexcept : m_ptr(p) { Retain(); }
  Counted(const Counted& other) noexcept : m_ptr(other.m_ptr) { Retain(); }
  Counted(Counted&& other) noexcept : m_ptr(std::exchange(other.m_ptr, nullptr)) {}
  template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Counted(const Counted<U>& other) noexcept : m_ptr(other.Get()) {
    Retain();
  }
  template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Counted(Counted<U>&& other) noexcept : m_ptr(other.Detach()) {}
  ~Counted() { Drop(); }

  Counted& operator=(Counted other) noexcept {
    std::swap(m_ptr, other.m_ptr);
    return *this;
  }

  T* Get() const noexcept { return m_ptr; }
  T* operator->() const noexcept { return m_ptr; }
  T& operator*() const noexcept { return *m_ptr; }
  explicit operator bool() const noexcept { return m_ptr != nullptr; }

  void Reset() noexcept { Drop(); }
  // Gives up ownership without releasing.
  T* Detach() noexcept { return std::exchange(m_ptr, nullptr); }

  friend bool operator==(const Counted& a, const Counted& b) noexcept { return a.m_ptr == b.m_ptr; }
  friend bool operator==(const Counted& a, std::nullptr_t) noexcept { return a.m_ptr == nullptr; }

private:
  void Retain() noexcept {
    if (m_ptr) static_cast<const Countable*>(m_ptr)->AddRef();
  }
  void Drop() noexcept {
    if (T* p = std::exchange(m_ptr, nullptr)) static_cast<const Countable*>(p)->Release();
  }

  T* m_ptr = nullptr;
};

// A borrowed pointer: no reference is taken.
template <typename T>
class NonCounted {
public:
  NonCounted(T* p = nullptr) noexcept : m_ptr(p) {}
  template <typename U>
  NonCounted(const Counted<U>& c) noexcept : m_ptr(c.Get()) {}
  T* Get() const noexcept { return m_ptr; }
  T* operator->() const noexcept { return m_ptr; }
  T& operator*() const noexcept { return *m_ptr; }
  explicit operator bool() const noexcept { return m_ptr != nullptr; }

private:
  T* m_ptr;
};

template <typename T, typename... Args>
Counted<T> MakeCounted(Args&&... args) {
  return Counted<T>(new T(std::forward<Args>(args)...));
}

template <typename To, typename From>
Counted<To> fast_dynamic_cast(const Counted<From>& from) noexcept {
  return Counted<To>(dynamic_cast<To*>(from.Get()));
}

} // namespace Kernel
