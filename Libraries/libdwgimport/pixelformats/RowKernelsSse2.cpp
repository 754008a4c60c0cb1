// The row kernels for SSE2, the baseline of every x86-64 processor.
#define ROW_KERNELS_NAME RowKernelsSse2
#define ROW_KERNELS_AVX2 0
#define ROW_KERNELS_AVX512 0
#include "pixelformats/RowKernelsBody.inc"
