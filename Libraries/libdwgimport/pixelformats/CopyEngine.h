#pragma once
// The tiled copy engine: clip, cache calls, the split along the destination's storage tiles, the parallel work
// units and the row walk. It knows formats only through the destination's tile width and channel count; what
// happens to pixels is the source kernel's business.
//
// A source kernel K provides:
//   using Dest = Raster::Bitmap<...>;               the destination type
//   static constexpr bool kSyncsSource;             whether the source has a host cache to sync before reading
//   void SyncSource(bool* cancel) const;            (only when kSyncsSource)
//   int Width() const, Height() const;              the source's extent; the region is clipped to it as well
//   void Convert(int x, int y, int n, Dest::Sample* const* planes) const;
//                                                   writes pixels x..x+n-1 of row y, each plane pointer at x
//
// Rows are converted in runs that end at the cached tile's right edge. Since a work unit (or the inline case)
// never leaves its tile, a run is the whole row segment of the unit; the values equal a pixel-by-pixel walk.
//
// Cancellation is polled (relaxed atomic loads) before the host-cache sync, after it, on entry to the split,
// before the inline walk, at the start of each unit and of each row. A cancelled copy leaves the rows it wrote and
// does not invalidate the hardware cache; units skipped by cancellation still count towards progress.
//
// Progress: a single-tile copy reports on the caller's thread after every row whose absolute index is a multiple
// of 16, with (y - top) / (bottom - top) and no final 1.0. A multi-tile copy reports d / n after each unit, from
// worker threads, possibly concurrently and out of order, and only when progressContext is not null.

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <vector>

#include "Kernel/Dispatch.h"
#include "Kernel/Rect.h"
#include "Raster/Copy.h"

namespace Raster {

struct Multithreaded {};
struct Horizontal {};
template <class Mode>
struct Software;
template <class Direction>
struct PixelProcessor;
template <class Op>
struct ProcessBase;

inline Kernel::RectT<int> NormalisedRect(Kernel::RectT<int> r) {
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  return r;
}

// Both normalised first; rectangles that do not meet give (0, 0, 0, 0), rectangles that only touch give a zero
// width or height.
inline Kernel::RectT<int> IntersectRects(Kernel::RectT<int> a, Kernel::RectT<int> b) {
  a = NormalisedRect(a);
  b = NormalisedRect(b);
  if (a.bottom < b.top || a.left > b.right || a.right < b.left || a.top > b.bottom) return {};
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

template <>
struct PixelProcessor<Horizontal> {
  template <class K>
  static void Process(const K& source, typename K::Dest* dest, Copy& state, Kernel::RectT<int> region,
                      bool reportProgress) {
    typename K::Dest::template HomogenousChannelAccessor<AllChannels> accessor(dest);
    if (state.IsCancelled()) return;
    for (int y = region.top; y < region.bottom; ++y) {
      if (state.IsCancelled()) return;
      accessor.PlaceAt(region.left, y);
      for (int x = region.left;;) {
        const int n = std::min(region.right - x, accessor.RunLength());
        source.Convert(x, y, n, accessor.Planes());
        x += n;
        if (x >= region.right) break;
        accessor.Advance(n);
      }
      // Hold tiles for at most 256 rows: a unit takes its tiles for its first row, then again for the rest.
      if ((y & 255) == 0) accessor.Release();
      if (reportProgress && y % 16 == 0 && state.progress)
        state.progress(state.progressContext, float(double(y - region.top) / double(region.bottom - region.top)));
    }
    accessor.Release();
  }
};

template <>
struct Software<Multithreaded> {
  template <class K>
  struct WorkUnitParams {
    const K* source;
    typename K::Dest* dest;
    Copy* state;
    Kernel::RectT<int> region;
    std::atomic<std::int64_t>* counter;
    std::int32_t total;
  };

  template <class K>
  static void Process(const K& source, typename K::Dest* dest, Copy& state, Kernel::RectT<int> region) {
    if (state.IsCancelled()) return;
    constexpr std::int64_t kW = K::Dest::kTileWidth;
    constexpr std::int64_t kH = kTileRows;
    const std::int64_t tx0 = region.left / kW, ty0 = region.top / kH;
    const std::int64_t tx1 = region.right / kW + (region.right % kW != 0);
    const std::int64_t ty1 = region.bottom / kH + (region.bottom % kH != 0);
    const std::int64_t count = (ty1 - ty0) * (tx1 - tx0);
    if (count == 1) {
      if (state.IsCancelled()) return;
      PixelProcessor<Horizontal>::Process(source, dest, state, region, true);
      return;
    }
    std::atomic<std::int64_t> counter{0};
    std::vector<WorkUnitParams<K>> records;
    records.reserve(std::size_t(count));
    for (std::int64_t ty = ty0; ty < ty1; ++ty) {
      for (std::int64_t tx = tx0; tx < tx1; ++tx) {
        const Kernel::RectT<int> cell(int(tx * kW), int(ty * kH), int(tx * kW + kW), int(ty * kH + kH));
        records.push_back({&source, dest, &state, IntersectRects(cell, region), &counter, std::int32_t(count)});
      }
    }
    Kernel::Dispatch::DispatchParallelFor(&WorkUnit<K>, static_cast<unsigned long>(count), records.data(),
                                          Kernel::Dispatch::DispatchPriorityDefault,
                                          Kernel::Dispatch::ThreadPurposeCompute, 0);
  }

  template <class K>
  static void WorkUnit(void* records, unsigned long index) {
    const WorkUnitParams<K>& record = static_cast<WorkUnitParams<K>*>(records)[index];
    Copy& state = *record.state;
    if (!state.IsCancelled())
      PixelProcessor<Horizontal>::Process(*record.source, record.dest, state, record.region, false);
    if (state.progressContext && state.progress) {
      const std::int64_t done = record.counter->fetch_add(1, std::memory_order_relaxed) + 1;
      state.progress(state.progressContext, float(done) / float(record.total));
    }
  }
};

template <>
struct ProcessBase<Copy> {
  // The converting copy: clip the requested region to the destination and to the source, fill the state, run the
  // software path. An empty clipped region leaves everything, the executed flag included, untouched.
  template <class K>
  static void Execute(Copy& state, typename K::Dest* dest, const K& source, Copy::Params* params) {
    const Kernel::RectT<int> bounds(0, 0, dest->Width(), dest->Height());
    const Kernel::RectT<int> requested = params && params->region ? *params->region : bounds;
    // The source is read at destination coordinates; a source smaller than the region must not be read past.
    const Kernel::RectT<int> clipped =
        IntersectRects(IntersectRects(requested, bounds), Kernel::RectT<int>(0, 0, source.Width(), source.Height()));
    Fill(state, clipped, params);
    if (clipped.IsEmpty()) return;
    ExecuteSoftware(source, dest, state, clipped);
  }

  static void Fill(Copy& state, Kernel::RectT<int> clipped, Copy::Params* params) {
    state.region = clipped;
    state.cancel = params ? params->cancel : nullptr;
    state.progress = params ? params->progress : nullptr;
    state.progressContext = params ? params->progressContext : nullptr;
    state.executed = params ? &params->executed : nullptr;
  }

  template <class K>
  static void ExecuteSoftware(const K& source, typename K::Dest* dest, Copy& state, Kernel::RectT<int> region) {
    if (state.executed) *state.executed = true;
    if (state.IsCancelled()) return;
    if constexpr (K::kSyncsSource) {
      source.SyncSource(state.cancel);
      if (state.IsCancelled()) return;
    }
    dest->SyncHostCache(&region, true, state.cancel);
    if (state.IsCancelled()) return;
    Software<Multithreaded>::Process(source, dest, state, region);
    if (!state.IsCancelled()) dest->InvalidateHardwareCache(region);
  }
};

} // namespace Raster
