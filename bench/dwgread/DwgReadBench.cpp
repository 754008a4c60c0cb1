// Decoding speed of DWG files against their size, timed beside a memcpy of the file's bytes in the same run:
// BM_DwgRead opens each corpus drawing (container, decompression, header, classes, object map) and frames and
// checksums every object record; BM_DwgDatabase reads it whole into a drawing database. vs_memcpy is memcpy time /
// decode time; MB/s is file bytes decoded per second. Files of the corpus that are absent are skipped.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "DrawingKit.h"
#include "DwgFile.h"

namespace {

// The environment variable wins over the folder compiled in. Set but empty, it still wins, and the
// corpus names then resolve against the working directory.
std::filesystem::path CorpusDir() {
  if (const char* env = std::getenv("CAD_CORPUS_DIR")) return env;
  return CAD_CORPUS_DIR;
}

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

// Sums what the two common readers return, so the caller has a result to keep alive and the work
// cannot be optimised away. A file that does not open gives 0.
std::size_t DecodeAll(const std::vector<std::uint8_t>& bytes) {
  Dwg::DwgFile file;
  if (file.Open(bytes) != Dwg::ContainerStatus::Ok) return 0;
  std::size_t framed = 0;
  for (const auto& loc : file.Map().Locations()) {
    Dwg::ObjectRecord rec;
    // A record that cannot be opened is passed over and the rest are still decoded.
    if (!file.OpenObjectAt(loc.offset, rec)) continue;
    if (file.IsEntityType(rec.type)) {
      Dwg::EntityCommon e;
      framed += Dwg::ReadEntityCommon(rec, e);
    } else {
      Dwg::ObjectCommon o;
      framed += Dwg::ReadObjectCommon(rec, o);
    }
  }
  return framed;
}

// The library is set up once, on the first call, and before the host because statics are
// initialised in the order control reaches them. BM_Decode makes that first call outside its timed
// loop.
std::size_t ReadDatabase(const std::vector<std::uint8_t>& bytes) {
  static const bool initialized = (odInitialize(nullptr), true);
  (void)initialized;
  static OdStaticRxObject<OdDbHostAppServices> host;
  // The returned database handle is a temporary dropped at the end of this statement, so any
  // clean-up it brings falls inside the measured time.
  return host.readBuffer(bytes.data(), bytes.size(), OdString("bench.dwg"))->numObjects();
}

// The loop shared by both benchmarks. The decoder is a template argument, and relative is a path
// below CorpusDir.
template <std::size_t (*Decode)(const std::vector<std::uint8_t>&)>
void BM_Decode(benchmark::State& state, const char* relative) {
  std::vector<std::uint8_t> bytes;
  {
    // A missing file leaves the stream failed, which yields no bytes and leads to the skip below.
    // The inner block closes the file before any timing.
    std::ifstream f(CorpusDir() / relative, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(f), {});
  }
  if (bytes.empty()) {
    // SkipWithError only marks the run, so the return is needed to leave the function.
    state.SkipWithError("corpus file not present");
    return;
  }
  // Allocated and filled with zeros here, so the timed memcpy does not pay for it.
  std::vector<std::uint8_t> copy(bytes.size());
  // An untimed first decode, which takes one-time set-up and cold caches out of the figures.
  benchmark::DoNotOptimize(Decode(bytes));
  double decodeSeconds = 0, memcpySeconds = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    std::memcpy(copy.data(), bytes.data(), bytes.size());
    // Makes the compiler treat the copied bytes as read; without it the memcpy could be removed.
    benchmark::ClobberMemory();
    const auto t1 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(Decode(bytes));
    const auto t2 = std::chrono::steady_clock::now();
    memcpySeconds += Seconds(t0, t1);
    decodeSeconds += Seconds(t1, t2);
    // Only the decode is reported as the iteration's time; the memcpy goes into the ratio alone.
    // This needs UseManualTime, set in Options.
    state.SetIterationTime(Seconds(t1, t2));
  }
  state.counters["file_KB"] = double(bytes.size()) / 1024.0;
  // Totals over the same iterations: 1 ms of memcpy against 50 ms of decoding gives 0.02, and
  // higher is faster.
  state.counters["vs_memcpy"] = memcpySeconds / decodeSeconds;
  // A file of 2,000,000 bytes decoded 10 times in 0.5 s gives 40. A megabyte here is 10^6 bytes,
  // while file_KB divides by 1024.
  state.counters["MB/s"] = double(bytes.size()) * double(state.iterations()) / decodeSeconds / 1e6;
}

// Each registration has to apply this, or the manual times are not used.
void Options(benchmark::internal::Benchmark* b) { b->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(0.3); }

// Plain function names for BENCHMARK_CAPTURE, which builds the reported name from them, as in
// BM_DwgRead/r2000_small.
void BM_DwgRead(benchmark::State& state, const char* relative) { BM_Decode<DecodeAll>(state, relative); }
void BM_DwgDatabase(benchmark::State& state, const char* relative) { BM_Decode<ReadDatabase>(state, relative); }

// Small to large, one per container.
BENCHMARK_CAPTURE(BM_DwgRead, r2000_small, "libredwg/2000/TS1.dwg")->Apply(Options);
BENCHMARK_CAPTURE(BM_DwgRead, r2000_large, "acadsharp/samples/sample_AC1015.dwg")->Apply(Options);
BENCHMARK_CAPTURE(BM_DwgRead, r13_many_objects, "libredwg/example_r13.dwg")->Apply(Options);
BENCHMARK_CAPTURE(BM_DwgRead, r2004_small, "libredwg/2004/HatchG.dwg")->Apply(Options);
BENCHMARK_CAPTURE(BM_DwgRead, r2004_large, "acadsharp/samples/sample_AC1018.dwg")->Apply(Options);
BENCHMARK_CAPTURE(BM_DwgRead, r2007_small, "libredwg/2007/Spline.dwg")->Apply(Options);
BENCHMARK_CAPTURE(BM_DwgRead, r2007_large, "acadsharp/samples/sample_AC1021.dwg")->Apply(Options);
BENCHMARK_CAPTURE(BM_DwgRead, r2018_small, "acadsharp/xdata/xdata.dwg")->Apply(Options);
BENCHMARK_CAPTURE(BM_DwgRead, r2018_large, "acadsharp/samples/sample_AC1032.dwg")->Apply(Options);
// The same nine drawings as above, so each pair shows what building the database costs beyond
// framing the records.
BENCHMARK_CAPTURE(BM_DwgDatabase, r2000_small, "libredwg/2000/TS1.dwg")->Apply(Options);
BENCHMARK_CAPTURE(BM_DwgDatabase, r2000_large, "acadsharp/samples/sample_AC1015.dwg")->Apply(Options);
BENCHMARK_CAPTURE(BM_DwgDatabase, r13_many_objects, "libredwg/example_r13.dwg")->Apply(Options);
BENCHMARK_CAPTURE(BM_DwgDatabase, r2004_small, "libredwg/2004/HatchG.dwg")->Apply(Options);
BENCHMARK_CAPTURE(BM_DwgDatabase, r2004_large, "acadsharp/samples/sample_AC1018.dwg")->Apply(Options);
BENCHMARK_CAPTURE(BM_DwgDatabase, r2007_small, "libredwg/2007/Spline.dwg")->Apply(Options);
BENCHMARK_CAPTURE(BM_DwgDatabase, r2007_large, "acadsharp/samples/sample_AC1021.dwg")->Apply(Options);
BENCHMARK_CAPTURE(BM_DwgDatabase, r2018_small, "acadsharp/xdata/xdata.dwg")->Apply(Options);
BENCHMARK_CAPTURE(BM_DwgDatabase, r2018_large, "acadsharp/samples/sample_AC1032.dwg")->Apply(Options);
// Releases before R13, read through the R12 DXF reader's builders.
BENCHMARK_CAPTURE(BM_DwgDatabase, r11_real, "libredwg/r11/ACEB10.dwg")->Apply(Options);
BENCHMARK_CAPTURE(BM_DwgDatabase, r11_small, "libredwg/r11/entities-2d.dwg")->Apply(Options);
BENCHMARK_CAPTURE(BM_DwgDatabase, r10_small, "libredwg/r10/entities.dwg")->Apply(Options);
BENCHMARK_CAPTURE(BM_DwgDatabase, r2_6_small, "libredwg/r2.6/dim.dwg")->Apply(Options);
BENCHMARK_CAPTURE(BM_DwgDatabase, r1_4_small, "libredwg/r1.4/entities.dwg")->Apply(Options);

} // namespace

// The library's main accepts its usual flags; --benchmark_filter=BM_DwgDatabase runs one group.
BENCHMARK_MAIN();
