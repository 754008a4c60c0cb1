// The row kernels for AVX2 (this file alone is built with -mavx2 -mfma; they run only where the processor has it).
#define ROW_KERNELS_NAME RowKernelsAvx2
#define ROW_KERNELS_AVX2 1
#define ROW_KERNELS_AVX512 0
#include "pixelformats/RowKernelsBody.inc"
