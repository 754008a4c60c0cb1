#include "pixelformats/RowKernels.h"

#include <atomic>

namespace PixelFormats {

const RowKernels& RowKernelsSse2();
const RowKernels& RowKernelsAvx2();

namespace {

// -1: not chosen yet; otherwise a KernelIsa.
std::atomic<int> g_isa{-1};

KernelIsa Usable(KernelIsa isa) { return isa == KernelIsa::Avx2 && !ProcessorHasAvx2() ? KernelIsa::Sse2 : isa; }

} // namespace

bool ProcessorHasAvx2() {
  static const bool has = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0 && __builtin_cpu_supports("fma") != 0;
  }();
  return has;
}

const RowKernels& RowKernelsFor(KernelIsa isa) {
  return Usable(isa) == KernelIsa::Avx2 ? RowKernelsAvx2() : RowKernelsSse2();
}

KernelIsa ActiveKernelIsa() {
  int isa = g_isa.load(std::memory_order_relaxed);
  if (isa < 0) {
    isa = int(Usable(KernelIsa::Avx2));
    g_isa.store(isa, std::memory_order_relaxed);
  }
  return KernelIsa(isa);
}

const RowKernels& ActiveRowKernels() { return RowKernelsFor(ActiveKernelIsa()); }

void ForceKernelIsa(KernelIsa isa) { g_isa.store(int(Usable(isa)), std::memory_order_relaxed); }

} // namespace PixelFormats
