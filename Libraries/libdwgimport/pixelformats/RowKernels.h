#pragma once
// Vector row kernels of the converting copy, built for SSE2 and for AVX2 (the AVX-512 set adds its own CMYK kernel
// to the AVX2 ones); the widest set the processor runs is chosen on first use. Each reads n 32-bit BMP pixels
// (bytes blue, green, red, alpha) and writes one destination plane. They do exactly the arithmetic of the scalar rules (integer steps, or single-precision
// products and sums in the same order, each rounded on its own), so every path gives the same bits.

#include <cstdint>

namespace PixelFormats {

struct RowKernels {
  // d[i] = byte b of pixel i.
  void (*byte8)(const std::uint8_t* s, int n, int b, std::uint8_t* d);
  // d[b][i] = byte b of pixel i, for all four bytes.
  void (*split8)(const std::uint8_t* s, int n, std::uint8_t* const* d);
  // d[i] = byte b of pixel i times 257.
  void (*byte16)(const std::uint8_t* s, int n, int b, std::uint16_t* d);
  // d[i] = float(byte b of pixel i * mul) * scale.
  void (*byteFloat)(const std::uint8_t* s, int n, int b, std::uint32_t mul, float scale, float* d);
  // Intensity of red (byte 2), green (byte 1) and blue (byte 0), each unit value u = float(v * mul) * scale, clamped
  // to 1 when `clamp`: IA8 weights them, q8((g * wg + r * wr) + b * wb); IA16 averages, q16(((r + b) + g) / 3).
  void (*grey8)(const std::uint8_t* s, int n, std::uint32_t mul, float scale, bool clamp, std::uint8_t* d);
  void (*grey16)(const std::uint8_t* s, int n, std::uint32_t mul, float scale, bool clamp, std::uint16_t* d);
  // CMYK of red, green and blue with the same unit values: inks 1 - u, black their least, each ink
  // q8((ink - black) / (1 - black)) (0 where black is 1), black q8(black); d[0..3] cyan, magenta, yellow, black,
  // and, when `alpha`, d[4] byte 3 of each pixel in the same pass.
  void (*cmyk)(const std::uint8_t* s, int n, std::uint32_t mul, float scale, bool clamp, bool alpha,
               std::uint8_t* const* d);
};

enum class KernelIsa { Sse2, Avx2, Avx512 };

const RowKernels& RowKernelsFor(KernelIsa isa);
// The kernels in use: the widest set the processor runs, unless a test forced another.
const RowKernels& ActiveRowKernels();
// Whether the processor runs the AVX2 set (AVX2 and FMA), and the AVX-512 set (that and AVX-512 F and BW).
bool ProcessorHasAvx2();
bool ProcessorHasAvx512();
// Whether the processor runs the set.
bool ProcessorRuns(KernelIsa isa);
// For tests: run every later copy with the given set (or the widest below it that the processor runs).
void ForceKernelIsa(KernelIsa isa);
KernelIsa ActiveKernelIsa();

} // namespace PixelFormats
