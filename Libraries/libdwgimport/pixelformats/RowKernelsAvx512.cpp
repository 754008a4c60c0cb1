// The CMYK row kernel for AVX-512 (this file alone is built with -mavx512f -mavx512bw -mfma; it runs only where the
// processor has them); the other kernels of the set are the AVX2 ones.
// GCC 12's AVX-512 intrinsics hand an undefined register to their masked builtins, which its own
// -Wmaybe-uninitialized then reports wherever they are inlined: a false alarm about the header, not this code.
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#define ROW_KERNELS_NAME RowKernelsAvx512
#define ROW_KERNELS_AVX2 0
#define ROW_KERNELS_AVX512 1
#include "pixelformats/RowKernelsBody.inc"
