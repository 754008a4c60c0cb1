#pragma once
// Where the objects of a drawing being read are made. A read makes hundreds of thousands of small objects that
// live and die together with the database, and most of its cost was the memory itself: the general heap's
// bookkeeping, and a page fault for every new 4 KiB page. While a ReadScope is open on a thread, the objects that
// thread makes come one after another from 2 MiB chunks (huge pages where the system offers them). Each chunk
// counts its live objects and goes back to the system when the last one is deleted, so an object that outlives
// its database keeps only its own chunk, and closing a drawing returns its memory. Elsewhere, and under the
// address sanitizer (which must see every object on its own), objects come from the general heap.

#include <cstddef>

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

} // namespace OdDbObjectHeap
