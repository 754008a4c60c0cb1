#include "pixelformats/RowKernels.h"

#include <atomic>

namespace PixelFormats {

const RowKernels& RowKernelsSse2();
const RowKernels& RowKernelsAvx2();
const RowKernels& RowKernelsAvx512();

namespace {

// -1: not chosen yet; otherwise a KernelIsa.
std::atomic<int> g_isa{-1};

KernelIsa Usable(KernelIsa isa) {
  if (isa == KernelIsa::Avx512 && !ProcessorHasAvx512()) isa = KernelIsa::Avx2;
  return isa == KernelIsa::Avx2 && !ProcessorHasAvx2() ? KernelIsa::Sse2 : isa;
}

} // namespace

bool ProcessorHasAvx2() {
  static const bool has = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0 && __builtin_cpu_supports("fma") != 0;
  }();
  return has;
}

bool ProcessorHasAvx512() {
  static const bool has =
      ProcessorHasAvx2() && __builtin_cpu_supports("avx512f") != 0 && __builtin_cpu_supports("avx512bw") != 0;
  return has;
}

bool ProcessorRuns(KernelIsa isa) { return Usable(isa) == isa; }

const RowKernels& RowKernelsFor(KernelIsa isa) {
  switch (Usable(isa)) {
    case KernelIsa::Avx512: return RowKernelsAvx512();
    case KernelIsa::Avx2: return RowKernelsAvx2();
    case KernelIsa::Sse2: break;
  }
  return RowKernelsSse2();
}

KernelIsa ActiveKernelIsa() {
  int isa = g_isa.load(std::memory_order_relaxed);
  if (isa < 0) {
    isa = int(Usable(KernelIsa::Avx512));
    g_isa.store(isa, std::memory_order_relaxed);
  }
  return KernelIsa(isa);
}

const RowKernels& ActiveRowKernels() { return RowKernelsFor(ActiveKernelIsa()); }

void ForceKernelIsa(KernelIsa isa) { g_isa.store(int(Usable(isa)), std::memory_order_relaxed); }

} // namespace PixelFormats
