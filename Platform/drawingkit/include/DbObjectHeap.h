#pragma once
// Where the objects of a drawing being read are made. A read makes hundreds of thousands of small objects that
// live and die together with the database, and much of its cost is the memory itself: the general heap's
// bookkeeping, and a page fault for every new 4 KiB page. While a ReadScope is open on a thread, the objects that
// thread makes come one after another from 2 MiB chunks (huge pages where the system offers them). Each chunk
// counts its live objects and goes back to the system when the last one is deleted, so an object that outlives
// its database keeps only its own chunk, and closing a drawing returns its memory. Elsewhere, and under the
// address sanitizer (which must see every object on its own), objects come from the general heap.

#include <cstddef>
#include <new>

namespace OdDbObjectHeap {

// Opens a read's heap on the calling thread until the scope ends; a scope inside another one shares it.
class ReadScope {
public:
  ReadScope();
  ~ReadScope();
  ReadScope(const ReadScope&) = delete;
  ReadScope& operator=(const ReadScope&) = delete;

private:
  bool m_opened = false;
};

// Memory for one object of `size` bytes, aligned to 8 (the kit's objects need no more); throws std::bad_alloc.
void* allocate(std::size_t size);
void deallocate(void* p) noexcept;

// Zeroed memory of at least `bytes` mapped on its own, aligned to a huge page and offered to huge pages, so that
// a large table or list written all over is taken from the system 2 MiB at a time rather than 4 KiB at a time;
// null when it cannot be mapped. Given back with unmapHuge and the same size.
void* mapHuge(std::size_t bytes) noexcept;
void unmapHuge(void* p, std::size_t bytes) noexcept;
// Memory of mapHuge made newBytes long (newBytes > oldBytes), its contents kept, moved where the kernel finds room
// without copying; null (and p left as it was) when it cannot be.
void* remapHuge(void* p, std::size_t oldBytes, std::size_t newBytes) noexcept;

// For the containers of kit objects that a read fills once (a polyline's vertices, the database's object stubs):
// their memory then lies with the objects. A container that grows again and again is better left on the general
// heap, since a chunk does not reuse what is freed in it.
template <class T>
struct Allocator {
  static_assert(alignof(T) <= 8, "the read heap aligns to 8 bytes");
  using value_type = T;
  Allocator() = default;
  template <class U>
  Allocator(const Allocator<U>&) noexcept {}
  T* allocate(std::size_t n) {
    if (n > std::size_t(-1) / sizeof(T)) throw std::bad_array_new_length();
    return static_cast<T*>(OdDbObjectHeap::allocate(n * sizeof(T)));
  }
  void deallocate(T* p, std::size_t) noexcept { OdDbObjectHeap::deallocate(p); }
  template <class U>
  bool operator==(const Allocator<U>&) const noexcept {
    return true;
  }
};

} // namespace OdDbObjectHeap
