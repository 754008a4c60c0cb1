#include "DbObjectHeap.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include <sys/mman.h>

#if defined(__SANITIZE_ADDRESS__)
#define OD_OBJECT_HEAP_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer) || __has_feature(thread_sanitizer)
#define OD_OBJECT_HEAP_OFF 1
#endif
#endif

namespace OdDbObjectHeap {

namespace {

constexpr std::size_t kChunkBytes = std::size_t(2) << 20;
// Address space set aside for chunks, once per process: reserved, not memory (a page is memory once touched).
// A read that needs more than this makes its further objects on the general heap.
constexpr std::size_t kRegionChunks = 8192;
// Objects larger than this that do not fit in what is left of the current chunk start a chunk of their own
// (see allocate); objects larger than a chunk holds come from the general heap.
constexpr std::size_t kLargest = kChunkBytes / 16;
constexpr std::size_t kAlign = 8;

// At the start of every chunk. `live` counts the chunk's objects not yet deleted, plus one while a reading
// thread may still allocate from it; whoever takes it to zero gives the chunk back.
struct alignas(64) Chunk {
  std::atomic<std::int64_t> live{1};
};

// The chunks, side by side in one reserved range, so that an object's address alone tells whether it is in a
// chunk, and which: objects carry no header.
class Region {
public:
  static Region& get() {
    // Never destroyed: objects may be deleted while the process exits.
    static Region* region = new Region();
    return *region;
  }
  // Whether `p` lies in a chunk; false for everything when no range could be reserved.
  static bool contains(const void* p) {
    const std::uintptr_t base = s_base.load(std::memory_order_relaxed);
    return reinterpret_cast<std::uintptr_t>(p) - base < s_bytes.load(std::memory_order_relaxed);
  }
  static Chunk* chunkOf(const void* p) {
    return reinterpret_cast<Chunk*>(reinterpret_cast<std::uintptr_t>(p) & ~(std::uintptr_t(kChunkBytes) - 1));
  }

  // A chunk whose pages are all untouched, or null when the range is used up or was never reserved.
  Chunk* acquire() {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::uintptr_t at = 0;
    if (!m_free.empty()) {
      at = m_free.back();
      m_free.pop_back();
    } else if (m_used < m_chunks) {
      at = s_base.load(std::memory_order_relaxed) + m_used++ * kChunkBytes;
    } else {
      return nullptr;
    }
    return new (reinterpret_cast<void*>(at)) Chunk();
  }

  // Returns the chunk's pages to the system and its place to the range.
  void release(Chunk* chunk) noexcept {
    chunk->~Chunk();
    ::madvise(chunk, kChunkBytes, MADV_DONTNEED);
    std::lock_guard<std::mutex> lock(m_mutex);
    try {
      m_free.push_back(reinterpret_cast<std::uintptr_t>(chunk));
    } catch (const std::bad_alloc&) {
      // The place is lost; the memory is not.
    }
  }

private:
  Region() {
    // Reserved without commitment: untouched pages of the range are neither memory nor swap.
    void* p = ::mmap(nullptr, (kRegionChunks + 1) * kChunkBytes, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p == MAP_FAILED) return;
    // Chunks aligned to their size, so that one huge page can back each and an address finds its chunk.
    const std::uintptr_t base =
        (reinterpret_cast<std::uintptr_t>(p) + kChunkBytes - 1) & ~(std::uintptr_t(kChunkBytes) - 1);
#ifdef MADV_HUGEPAGE
    ::madvise(reinterpret_cast<void*>(base), kRegionChunks * kChunkBytes, MADV_HUGEPAGE);
#endif
    m_chunks = kRegionChunks;
    s_bytes.store(kRegionChunks * kChunkBytes, std::memory_order_relaxed);
    s_base.store(base, std::memory_order_release);
  }

  static inline std::atomic<std::uintptr_t> s_base{0};
  static inline std::atomic<std::size_t> s_bytes{0};
  std::mutex m_mutex;
  std::size_t m_chunks = 0, m_used = 0;
  std::vector<std::uintptr_t> m_free;
};

void drop(Chunk* chunk) noexcept {
  if (chunk->live.fetch_sub(1, std::memory_order_acq_rel) == 1) Region::get().release(chunk);
}

// Readies the chunks a read will need next on a thread of its own, with their pages already in place: on a
// machine where the first touch of a page is dear (a virtual machine's, above all), that cost is then paid beside
// the read rather than in it. One chunk waits at a time.
class ChunkSupply {
public:
  ChunkSupply() : m_thread([this] { run(); }) {}
  ~ChunkSupply() {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
    if (m_ready) drop(m_ready);
  }
  ChunkSupply(const ChunkSupply&) = delete;
  ChunkSupply& operator=(const ChunkSupply&) = delete;

  // The chunk made ready ahead, or null when it is not ready yet (the caller then takes one itself rather than
  // wait).
  Chunk* take() {
    Chunk* c = nullptr;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      std::swap(c, m_ready);
    }
    if (c) m_wake.notify_one();
    return c;
  }

private:
  void run() {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
      m_wake.wait(lock, [this] { return m_stop || !m_ready; });
      if (m_stop) return;
      lock.unlock();
      Chunk* c = Region::get().acquire();
#ifdef MADV_POPULATE_WRITE
      if (c) ::madvise(c, kChunkBytes, MADV_POPULATE_WRITE);
#endif
      lock.lock();
      if (!c) return; // the range is used up: the reader finds that out for itself
      m_ready = c;
    }
  }

  std::mutex m_mutex;
  std::condition_variable m_wake;
  Chunk* m_ready = nullptr;
  bool m_stop = false;
  std::thread m_thread;
};

// The heap of the reads on one thread.
struct Heap {
  int scopes = 0;
  int chunksTaken = 0;
  Chunk* chunk = nullptr;
  char* next = nullptr;
  char* end = nullptr;
  std::unique_ptr<ChunkSupply> supply;

  void seal() noexcept {
    if (chunk) drop(chunk);
    chunk = nullptr;
    next = end = nullptr;
  }

  Chunk* fresh() {
    // Small reads never start the supply's thread: only a read that has filled a few chunks gets one.
    if (!supply && ++chunksTaken == kSupplyAfter) {
      try {
        supply = std::make_unique<ChunkSupply>();
      } catch (const std::system_error&) {
        // No thread to be had: chunks are taken as they are needed.
      }
    }
    if (supply)
      if (Chunk* c = supply->take()) return c;
    return Region::get().acquire();
  }

  void close() noexcept {
    seal();
    supply.reset();
    chunksTaken = 0;
  }

  static constexpr int kSupplyAfter = 2;
};

thread_local Heap t_heap;

} // namespace

ReadScope::ReadScope() {
#ifndef OD_OBJECT_HEAP_OFF
  m_opened = true;
  ++t_heap.scopes;
#endif
}

ReadScope::~ReadScope() {
  if (m_opened && --t_heap.scopes == 0) t_heap.close();
}

void* allocate(std::size_t size) {
  Heap& heap = t_heap;
  constexpr std::size_t kRoom = kChunkBytes - sizeof(Chunk);
  if (heap.scopes == 0 || size > kRoom) return ::operator new(size);
  const std::size_t bytes = (size + kAlign - 1) / kAlign * kAlign;
  const std::size_t left = static_cast<std::size_t>(heap.end - heap.next);
  if (left < bytes) {
    Chunk* fresh = heap.fresh();
    if (!fresh) return ::operator new(size);
    // A large object (a big record's data, a long list) starts a chunk; where the current chunk has more room
    // left than the new one would after it, the current one stays the one that smaller objects come from, and
    // the new chunk holds only the large object (its count is already one: the object in place of the thread).
    // Such objects were once taken from the general heap, where each of their 4 KiB pages is a fault of its
    // own, and that costs far more than the objects themselves on a virtual machine.
    if (bytes > kLargest && left > kRoom - bytes) return reinterpret_cast<char*>(fresh) + sizeof(Chunk);
    heap.seal();
    heap.chunk = fresh;
    heap.next = reinterpret_cast<char*>(fresh) + sizeof(Chunk);
    heap.end = reinterpret_cast<char*>(fresh) + kChunkBytes;
  }
  void* p = heap.next;
  heap.next += bytes;
  heap.chunk->live.fetch_add(1, std::memory_order_relaxed);
  return p;
}

namespace {

constexpr std::size_t kHugePage = std::size_t(2) << 20;

std::size_t HugeExtent(std::size_t bytes) { return (bytes + kHugePage - 1) / kHugePage * kHugePage; }

} // namespace

void* mapHuge(std::size_t bytes) noexcept {
  if (bytes == 0 || bytes > std::size_t(-1) / 2) return nullptr;
  // Mapped a huge page longer than needed, then trimmed to an aligned range, so that a huge page can back every
  // part of it.
  const std::size_t extent = HugeExtent(bytes);
  void* p =
      ::mmap(nullptr, extent + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (p == MAP_FAILED) return nullptr;
  const auto start = reinterpret_cast<std::uintptr_t>(p);
  const std::uintptr_t aligned = (start + kHugePage - 1) & ~std::uintptr_t(kHugePage - 1);
  if (aligned != start) ::munmap(p, aligned - start);
  const std::uintptr_t end = aligned + extent;
  if (end != start + extent + kHugePage) ::munmap(reinterpret_cast<void*>(end), start + extent + kHugePage - end);
#ifdef MADV_HUGEPAGE
  ::madvise(reinterpret_cast<void*>(aligned), extent, MADV_HUGEPAGE);
#endif
  return reinterpret_cast<void*>(aligned);
}

void unmapHuge(void* p, std::size_t bytes) noexcept {
  if (p) ::munmap(p, HugeExtent(bytes));
}

void* remapHuge(void* p, std::size_t oldBytes, std::size_t newBytes) noexcept {
  if (!p || newBytes > std::size_t(-1) / 2) return nullptr;
  const std::size_t extent = HugeExtent(newBytes);
  void* q = ::mremap(p, HugeExtent(oldBytes), extent, MREMAP_MAYMOVE);
  if (q == MAP_FAILED) return nullptr;
#ifdef MADV_HUGEPAGE
  ::madvise(q, extent, MADV_HUGEPAGE);
#endif
  return q;
}

void deallocate(void* p) noexcept {
  if (Region::contains(p))
    drop(Region::chunkOf(p));
  else
    ::operator delete(p);
}

} // namespace OdDbObjectHeap
