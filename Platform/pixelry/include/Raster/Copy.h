#pragma once
// The copy operation, its optional parameter record, and the identity operations a plain copy combines with.

#include <atomic>

#include "Kernel/Rect.h"

namespace Raster {

// Dispatch hints: the formats of source and destination may differ, or are known to be the same.
struct NoHint {};
struct DynamicsAreSameFormatHint {};

// Operations that a plain copy combines with; none of them has anything to configure.
struct IdentityMask {
  struct Params {};
};
struct IdentitySampler {
  struct Params {};
};
struct IdentityTransform {
  struct Params {};
};
struct Safe {
  struct Params {};
};
struct NormalBlend {
  struct Params {};
};

// Reads a flag that another thread may set while a copy runs; a plain load could be hoisted out of the loops.
inline bool IsFlagSet(bool* flag) { return flag && std::atomic_ref<bool>(*flag).load(std::memory_order_relaxed); }

// One copy. Params is the caller's optional record; the Copy object itself is the per-call state that the engine
// fills from it (clipped region, the caller's cancel flag, progress callback and executed flag).
struct Copy {
  struct Params {
    Kernel::RectT<int>* region = nullptr;     // destination coordinates; null = whole destination
    bool* cancel = nullptr;                   // may be set from any thread while the copy runs
    void (*progress)(void*, float) = nullptr; // may be called from several worker threads at once
    void* progressContext = nullptr;
    bool executed = false; // set once a non-empty region starts; never cleared
  };

  Kernel::RectT<int> region;
  bool* cancel = nullptr;
  void (*progress)(void*, float) = nullptr;
  void* progressContext = nullptr;
  bool* executed = nullptr;

  bool IsCancelled() const { return IsFlagSet(cancel); }
};

} // namespace Raster
