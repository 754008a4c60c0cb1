// Pixel copies of a 4096 x 4096 image, each timed beside a memcpy in the same run and with the same number of
// threads. The memcpy moves as many bytes as the larger of the source (4 bytes a pixel) and the destination, so
// that narrow destinations are not compared with a smaller copy than their own read. The counter vs_memcpy is
// memcpy time / copy time: 1.0 means as fast as memcpy, 0.5 half as fast.
// Two copies are also timed beside a peer doing the same conversion of the same pixels on the same threads:
// into LabA16 beside a batched Little CMS transform (vs_lcms), into RGBAF beside babl (vs_babl); the ratio is
// peer time / copy time.
// Same-format copies from a buffer run on the OpenCL device beside the software path (device_vs_software =
// software time / device time); a processor's OpenCL implementation serves where there is no graphics processor.
#include <babl/babl.h>
#include <benchmark/benchmark.h>
#include <lcms2.h>
#include <tbb/global_control.h>
#include <tbb/parallel_for.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "Raster/BMP.h"
#include "Raster/Buffer.h"
#include "Raster/DynamicBitmap.h"
#include "Raster/OpenCL.h"
#include "pixelformats/CopyDispatch.h"
#include "pixelformats/PixelRules.h"
#include "pixelformats/RowKernels.h"

namespace {

using Raster::Format;
constexpr int kSize = 4096;

const Raster::DynamicBMP* SourceImage(Format format) {
  static std::map<Format, Kernel::Counted<Raster::DynamicBMP>> images;
  auto& image = images[format];
  if (!image) {
    image = Raster::DynamicBMP::Create(format, kSize, kSize, true);
    std::mt19937 rng(42);
    std::uint8_t* p = image->GetBMP()->MutablePixel(0, 0);
    for (std::size_t i = 0; i < std::size_t(kSize) * kSize * 4; ++i) p[i] = std::uint8_t(rng());
  }
  return image.Get();
}

// Two buffers for the baseline, large enough for the widest destination.
std::byte* BaselineBuffer(int which) {
  static std::unique_ptr<std::byte[]> buffers[2];
  constexpr std::size_t kBytes = std::size_t(kSize) * kSize * 16;
  if (!buffers[which]) {
    buffers[which].reset(new std::byte[kBytes]);
    std::memset(buffers[which].get(), which, kBytes);
  }
  return buffers[which].get();
}

void ParallelMemcpy(std::byte* dst, const std::byte* src, std::size_t bytes) {
  constexpr std::size_t kChunk = 1 << 20;
  const std::size_t chunks = (bytes + kChunk - 1) / kChunk;
  tbb::parallel_for(std::size_t(0), chunks, [&](std::size_t i) {
    const std::size_t begin = i * kChunk;
    std::memcpy(dst + begin, src + begin, std::min(kChunk, bytes - begin));
  });
}

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

void BM_Copy(benchmark::State& state, Format dest, Format source) {
  const int threads = state.range(0) > 0 ? int(state.range(0)) : int(std::thread::hardware_concurrency());
  tbb::global_control limit(tbb::global_control::max_allowed_parallelism, std::size_t(threads));
  const Raster::DynamicBMP* src = SourceImage(source);
  auto dst = Raster::DynamicBitmap::Create(kSize, kSize, dest, Raster::kNoMipmaps, Raster::kDefaultCachePolicy);
  const std::size_t bytes =
      std::size_t(kSize) * kSize * std::size_t(std::max(4, Raster::GetFormatInfo(dest).PixelBytes()));
  std::byte* a = BaselineBuffer(0);
  std::byte* b = BaselineBuffer(1);
  // Warm-up: page faults, thread start and colour transforms are not measured.
  Raster::CopyConvert(dst.Get(), src);
  ParallelMemcpy(b, a, bytes);

  double copySeconds = 0, memcpySeconds = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    ParallelMemcpy(b, a, bytes);
    const auto t1 = std::chrono::steady_clock::now();
    Raster::CopyConvert(dst.Get(), src);
    const auto t2 = std::chrono::steady_clock::now();
    memcpySeconds += Seconds(t0, t1);
    copySeconds += Seconds(t1, t2);
    state.SetIterationTime(Seconds(t1, t2));
  }
  state.counters["threads"] = threads;
  state.counters["vs_memcpy"] = memcpySeconds / copySeconds;
  state.counters["Mpx/s"] = benchmark::Counter(double(kSize) * kSize * double(state.iterations()) / copySeconds / 1e6);
}

void ThreadArgs(benchmark::internal::Benchmark* b) {
  b->ArgName("threads")->Arg(1)->Arg(2)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(0.5);
}

BENCHMARK_CAPTURE(BM_Copy, RGBA8_from_RGBA8, Format::RGBA8, Format::RGBA8)->Apply(ThreadArgs);
BENCHMARK_CAPTURE(BM_Copy, RGBA16_from_RGBA8, Format::RGBA16, Format::RGBA8)->Apply(ThreadArgs);
BENCHMARK_CAPTURE(BM_Copy, RGBAF_from_RGBA16, Format::RGBAF, Format::RGBA16)->Apply(ThreadArgs);
BENCHMARK_CAPTURE(BM_Copy, RGBA8_from_RGBAF, Format::RGBA8, Format::RGBAF)->Apply(ThreadArgs);

void AllCores(benchmark::internal::Benchmark* b) {
  b->ArgName("threads")->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(0.5);
}

BENCHMARK_CAPTURE(BM_Copy, IA8_from_RGBA8, Format::IA8, Format::RGBA8)->Apply(AllCores);
BENCHMARK_CAPTURE(BM_Copy, CMYKA8_from_RGBA8, Format::CMYKA8, Format::RGBA8)->Apply(AllCores)->Arg(1)->Arg(4);
BENCHMARK_CAPTURE(BM_Copy, LabA16_from_RGBA8, Format::LabA16, Format::RGBA8)->Apply(AllCores);
BENCHMARK_CAPTURE(BM_Copy, A8_from_RGBA8, Format::A8, Format::RGBA8)->Apply(AllCores);

// The CMYK row kernel alone on one core, over a tile row of random pixels that stays in the first-level cache:
// the arithmetic's cost without the memory's. ns_per_px is the time of one pixel.
void BM_CmykKernel(benchmark::State& state, PixelFormats::KernelIsa isa) {
  if (!PixelFormats::ProcessorRuns(isa)) {
    state.SkipWithError("this processor does not run the set");
    return;
  }
  constexpr int kRow = 256;
  std::vector<std::uint8_t> pixels(4 * kRow), planes(4 * kRow);
  std::mt19937 rng(3);
  for (std::uint8_t& byte : pixels) byte = std::uint8_t(rng());
  std::uint8_t* const out[4] = {&planes[0], &planes[kRow], &planes[2 * kRow], &planes[3 * kRow]};
  const PixelFormats::RowKernels& kernels = PixelFormats::RowKernelsFor(isa);
  for (auto _ : state) {
    kernels.cmyk(pixels.data(), kRow, 1u, PixelFormats::kInv255, false, false, out);
    benchmark::DoNotOptimize(planes.data());
    benchmark::ClobberMemory();
  }
  state.counters["ns_per_px"] =
      benchmark::Counter(double(state.iterations()) * kRow, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK_CAPTURE(BM_CmykKernel, SSE2, PixelFormats::KernelIsa::Sse2);
BENCHMARK_CAPTURE(BM_CmykKernel, AVX2, PixelFormats::KernelIsa::Avx2);
BENCHMARK_CAPTURE(BM_CmykKernel, AVX512, PixelFormats::KernelIsa::Avx512);

// The CMYK copy with each instruction set's kernels forced in turn, beside the same memcpy as BM_Copy.
void BM_CmykCopyWithSet(benchmark::State& state, PixelFormats::KernelIsa isa) {
  if (!PixelFormats::ProcessorRuns(isa)) {
    state.SkipWithError("this processor does not run the set");
    return;
  }
  const PixelFormats::KernelIsa previous = PixelFormats::ActiveKernelIsa();
  PixelFormats::ForceKernelIsa(isa);
  BM_Copy(state, Format::CMYKA8, Format::RGBA8);
  PixelFormats::ForceKernelIsa(previous);
}
BENCHMARK_CAPTURE(BM_CmykCopyWithSet, SSE2, PixelFormats::KernelIsa::Sse2)->Apply(AllCores)->Arg(4);
BENCHMARK_CAPTURE(BM_CmykCopyWithSet, AVX2, PixelFormats::KernelIsa::Avx2)->Apply(AllCores)->Arg(4);

// Times `ours` and `peer` alternately on all cores and reports peer time / our time.
template <class Ours, class Peer>
void RunAgainstPeer(benchmark::State& state, const char* counter, Ours&& ours, Peer&& peer) {
  ours();
  peer();
  double ourSeconds = 0, peerSeconds = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    peer();
    const auto t1 = std::chrono::steady_clock::now();
    ours();
    const auto t2 = std::chrono::steady_clock::now();
    peerSeconds += Seconds(t0, t1);
    ourSeconds += Seconds(t1, t2);
    state.SetIterationTime(Seconds(t1, t2));
  }
  state.counters["threads"] = double(std::thread::hardware_concurrency());
  state.counters[counter] = peerSeconds / ourSeconds;
}

// The same unit RGBA floats our Lab conversion hands the colour manager, converted by one Little CMS transform
// (the same profiles, formats and flags) a whole row per call.
void BM_LabAgainstBatchedLcms(benchmark::State& state) {
  const Raster::DynamicBMP* src = SourceImage(Format::RGBA8);
  auto dst =
      Raster::DynamicBitmap::Create(kSize, kSize, Format::LabA16, Raster::kNoMipmaps, Raster::kDefaultCachePolicy);
  std::vector<float> unit(std::size_t(kSize) * kSize * 4);
  const std::uint8_t* bgra = src->GetBMP()->Data();
  for (std::size_t i = 0; i < std::size_t(kSize) * kSize; ++i) {
    unit[4 * i + 0] = float(bgra[4 * i + 2]) * 0.003921569f;
    unit[4 * i + 1] = float(bgra[4 * i + 1]) * 0.003921569f;
    unit[4 * i + 2] = float(bgra[4 * i + 0]) * 0.003921569f;
    unit[4 * i + 3] = float(bgra[4 * i + 3]) * 0.003921569f;
  }
  std::vector<std::uint16_t> lab(std::size_t(kSize) * kSize * 4);
  cmsHPROFILE rgb = cmsCreate_sRGBProfile();
  cmsHPROFILE labProfile = cmsCreateLab4Profile(nullptr);
  cmsHTRANSFORM transform = cmsCreateTransform(
      rgb, FLOAT_SH(1) | COLORSPACE_SH(PT_RGB) | CHANNELS_SH(3) | EXTRA_SH(1) | BYTES_SH(4), labProfile,
      COLORSPACE_SH(PT_Lab) | CHANNELS_SH(3) | EXTRA_SH(1) | BYTES_SH(2), INTENT_PERCEPTUAL, cmsFLAGS_NOCACHE);
  RunAgainstPeer(
      state, "vs_lcms", [&] { Raster::CopyConvert(dst.Get(), src); },
      [&] {
        tbb::parallel_for(0, kSize, [&](int y) {
          cmsDoTransform(transform, unit.data() + std::size_t(y) * kSize * 4, lab.data() + std::size_t(y) * kSize * 4,
                         kSize);
        });
      });
  cmsDeleteTransform(transform);
  cmsCloseProfile(rgb);
  cmsCloseProfile(labProfile);
}
BENCHMARK(BM_LabAgainstBatchedLcms)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(0.5);

// babl turning the same 8-bit pixels into unit floats, a row per call, rows spread over the same threads.
void BM_FloatAgainstBabl(benchmark::State& state) {
  babl_init();
  const Raster::DynamicBMP* src = SourceImage(Format::RGBA8);
  auto dst =
      Raster::DynamicBitmap::Create(kSize, kSize, Format::RGBAF, Raster::kNoMipmaps, Raster::kDefaultCachePolicy);
  const Babl* fish = babl_fish(babl_format("R'G'B'A u8"), babl_format("R'G'B'A float"));
  std::byte* out = BaselineBuffer(0);
  const std::uint8_t* in = src->GetBMP()->Data();
  RunAgainstPeer(
      state, "vs_babl", [&] { Raster::CopyConvert(dst.Get(), src); },
      [&] {
        tbb::parallel_for(0, kSize, [&](int y) {
          babl_process(fish, in + std::size_t(y) * kSize * 4, out + std::size_t(y) * kSize * 16, kSize);
        });
      });
}
BENCHMARK(BM_FloatAgainstBabl)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(0.5);

// The OpenCL device, a processor's implementation included; null when there is none or CAD_OPENCL=off.
Raster::HardwareLayer* BenchDevice() {
  static Raster::HardwareLayer* const layer =
      Raster::CreateOpenCLLayer(Raster::OpenCLSettings::AnyDeviceFromEnvironment()).release();
  return layer;
}

// Declines every kernel, so that the copy takes its software path whatever device the machine has.
class NoDevice : public Raster::HardwareLayer {
public:
  bool ShouldExecuteKernel(const Kernel::RectT<int>&) override { return false; }
  void* GetDefaultDevice() override { return nullptr; }
  Raster::HardwareKernelLanguage GetKernelLanguage(void*) override { return Raster::HardwareKernelLanguage::None; }
  const char* GetFragment(Raster::HardwareFragment, Format, Raster::HardwareKernelLanguage) override { return nullptr; }
  bool IsKernelBroken(const Raster::HardwareKernelDescriptor&, void*) override { return true; }
  bool SyncHardwareCache(const Raster::HardwareImage*, void*, Kernel::RectT<int>*, bool, bool*) override {
    return false;
  }
  void* RetainHardwareBuffer(const Raster::HardwareImage*, void*, int, bool, bool, Kernel::RectT<int>*,
                             Kernel::Interlocked**, Kernel::Semaphore**, Kernel::Interlocked**, Kernel::Semaphore**,
                             Kernel::Counted<const Kernel::Countable>*, bool*) override {
    return nullptr;
  }
  void* GetIdentityBuffer(void*) override { return nullptr; }
  int GetHardwareParams(const void*, float*, int) override { return 0; }
  bool ExecuteKernel(const Raster::KernelLaunch&) override { return false; }
};

// The device copy's time includes sending the buffer to the device and leaves the result there, as a chain of
// device operations would; the host reads it back only when it asks for the pixels.
void BM_SameFormatOnDevice(benchmark::State& state, Format format) {
  Raster::HardwareLayer* device = BenchDevice();
  if (!device) {
    state.SkipWithError("no OpenCL device");
    return;
  }
  auto source = Raster::DynamicBuffer::Create(format, kSize, kSize);
  std::mt19937 rng(7);
  std::byte* p = source->GetBuffer()->Data();
  for (std::size_t i = 0; i < source->GetBuffer()->ByteSize(); ++i) p[i] = std::byte(rng());
  auto make = [&] {
    return Raster::DynamicBitmap::Create(kSize, kSize, format, Raster::kNoMipmaps, Raster::kDefaultCachePolicy);
  };
  auto onDevice = make();
  auto inSoftware = make();
  NoDevice none;
  auto copy = [&](Raster::HardwareLayer* layer, Raster::DynamicBitmap* dest) {
    Raster::SetHardwareLayer(layer);
    Raster::CopySameFormat(dest, source.Get());
  };
  // Warm-up: the kernel is compiled and both destinations are touched before timing.
  copy(&none, inSoftware.Get());
  copy(device, onDevice.Get());
  if (onDevice->GetBitmap()->GetCacheCalls().hostInvalidations == 0) {
    Raster::SetHardwareLayer(nullptr);
    state.SkipWithError("the device declined the copy");
    return;
  }

  double softwareSeconds = 0, deviceSeconds = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    copy(&none, inSoftware.Get());
    const auto t1 = std::chrono::steady_clock::now();
    copy(device, onDevice.Get());
    const auto t2 = std::chrono::steady_clock::now();
    softwareSeconds += Seconds(t0, t1);
    deviceSeconds += Seconds(t1, t2);
    state.SetIterationTime(Seconds(t1, t2));
  }
  Raster::SetHardwareLayer(nullptr);
  state.counters["device_vs_software"] = softwareSeconds / deviceSeconds;
  state.counters["Mpx/s"] =
      benchmark::Counter(double(kSize) * kSize * double(state.iterations()) / deviceSeconds / 1e6);
}
BENCHMARK_CAPTURE(BM_SameFormatOnDevice, RGBA8, Format::RGBA8)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5);
BENCHMARK_CAPTURE(BM_SameFormatOnDevice, RGBAF, Format::RGBAF)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5);

} // namespace

BENCHMARK_MAIN();
