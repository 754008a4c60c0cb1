// DXF reading throughput and peak memory on a generated drawing of mixed entities (100 MB by default, or
// DXFREAD_MB megabytes), against copying the same bytes as the baseline.
//
// Reported: bytes_per_second (the reader's MB/s of elapsed time), cpu_mb_per_s (its MB/s of processor time: the
// time of all the process's threads, so that work moved to another core is counted; steadier than elapsed time on
// a busy or small machine), cpu_over_wall (processor time / elapsed time), ratio_to_memcpy (reader time / copy
// time of the same bytes), peak_over_file (the highest resident memory during the read, above what was resident before it, divided by
// the file size), getline_over_read and its processor-time twin getline_cpu_over_read (the time of a loop reading
// the same file line by line with std::getline, over the reader's time: 0.5 means the read goes at half the loop's
// speed; each the best of the iterations).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <time.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "DrawingKit.h"
#include "DxfGenerator.h"

namespace {

std::uint64_t kbFromStatus(const char* key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(key, 0) == 0) return std::strtoull(line.c_str() + std::strlen(key), nullptr, 10);
  return 0;
}

void resetPeak() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
}

struct Drawing {
  std::string path;
  std::uint64_t size = 0;
  Drawing() {
    const char* mb = std::getenv("DXFREAD_MB");
    std::uint64_t bytes = (mb ? std::strtoull(mb, nullptr, 10) : 100) << 20;
    path = "/tmp/bench_dxfread_" + std::to_string(::getpid()) + ".dxf";
    size = DxfBench::WriteMixedDxf(path, bytes);
  }
  ~Drawing() { std::remove(path.c_str()); }
};

Drawing& drawing() {
  static Drawing d;
  return d;
}

// Processor time of all the process's threads so far.
double processorSeconds() {
  timespec t{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double copySeconds(std::uint64_t size) {
  std::vector<char> a(size, 'x'), b(size);
  auto t0 = std::chrono::steady_clock::now();
  std::memcpy(b.data(), a.data(), size);
  benchmark::DoNotOptimize(b.data());
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The elapsed and processor seconds of reading the file line by line, as a program that only splits it would.
std::pair<double, double> getlineSeconds(const std::string& path) {
  const double cpu0 = processorSeconds();
  auto t0 = std::chrono::steady_clock::now();
  std::ifstream in(path, std::ios::binary);
  std::string line;
  std::size_t lines = 0;
  while (std::getline(in, line)) ++lines;
  benchmark::DoNotOptimize(lines);
  return {std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(), processorSeconds() - cpu0};
}

void BM_ReadMixedDxf(benchmark::State& state) {
  odInitialize(nullptr);
  Drawing& d = drawing();
  OdStaticRxObject<OdDbHostAppServices> host;
  const double baseline = copySeconds(d.size);
  double seconds = 0.0, cpuSeconds = 0.0, peakRatio = 0.0;
  double bestRead = 1e300, bestReadCpu = 1e300, bestLines = 1e300, bestLinesCpu = 1e300;
  std::size_t objects = 0;
  for (auto _ : state) {
    const auto [lineSeconds, lineCpu] = getlineSeconds(d.path);
    bestLines = std::min(bestLines, lineSeconds);
    bestLinesCpu = std::min(bestLinesCpu, lineCpu);
    std::uint64_t before = kbFromStatus("VmRSS:");
    resetPeak();
    const double cpu0 = processorSeconds();
    auto t0 = std::chrono::steady_clock::now();
    OdDbDatabasePtr db = host.readFile(OdString(d.path));
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const double cpu = processorSeconds() - cpu0;
    cpuSeconds += cpu;
    seconds += s;
    bestRead = std::min(bestRead, s);
    bestReadCpu = std::min(bestReadCpu, cpu);
    std::uint64_t peak = kbFromStatus("VmHWM:");
    peakRatio = std::max(peakRatio, double(peak > before ? peak - before : 0) * 1024.0 / double(d.size));
    objects = db->numObjects();
    state.SetIterationTime(s);
  }
  state.SetBytesProcessed(static_cast<int64_t>(d.size) * state.iterations());
  state.counters["file_mb"] = double(d.size) / (1 << 20);
  state.counters["objects"] = double(objects);
  const double bytes = double(d.size) * double(state.iterations());
  state.counters["cpu_mb_per_s"] = cpuSeconds > 0 ? bytes / (1 << 20) / cpuSeconds : 0.0;
  state.counters["cpu_over_wall"] = seconds > 0 ? cpuSeconds / seconds : 0.0;
  state.counters["ratio_to_memcpy"] = (seconds / double(state.iterations())) / baseline;
  state.counters["peak_over_file"] = peakRatio;
  state.counters["getline_over_read"] = bestLines / bestRead;
  state.counters["getline_cpu_over_read"] = bestLinesCpu / bestReadCpu;
  odUninitialize();
}

BENCHMARK(BM_ReadMixedDxf)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
