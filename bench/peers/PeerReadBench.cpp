// The DXF read beside dxflib's, in one process, so that neither program's start is counted: for each drawing our
// reader builds its database (as `cadopen --stats` does) and dxflib parses the same file into a counting adapter
// (its bare parse: nothing is kept), alternately, each timed by the processor time of the whole process.
//
// Drawings: those in PEER_READ_FILES (separated by ':'), else the generated drawing of mixed entities (bench/dxfread)
// of PEER_READ_MB megabytes (default 10) and every ASCII DXF of at least 100 KB under the corpus (CAD_CORPUS_DIR, else
// ../shared/corpus beside the project). Reported per drawing: ours_ms and dxflib_ms (processor milliseconds a read,
// the median of PEER_READ_RUNS reads each, default 11) and dxflib_over_ours (above 1: our read takes less processor
// time).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include <dxflib/dl_dxf.h>

#include "DrawingKit.h"
#include "DxfGenerator.h"
#include "DxflibCounter.h"

namespace {

double processorSeconds() {
  timespec t{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}

bool binaryDxf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  char head[18] = {};
  in.read(head, sizeof head);
  return std::string(head, sizeof head) == "AutoCAD Binary DXF";
}

void readBoth(benchmark::State& state, const std::string& path) {
  OdStaticRxObject<OdDbHostAppServices> host;
  std::vector<double> ours, theirs;
  for (auto _ : state) {
    double t0 = processorSeconds();
    {
      OdDbDatabasePtr db = host.readFile(OdString(path));
      benchmark::DoNotOptimize(db.get());
    }
    ours.push_back(processorSeconds() - t0);
    t0 = processorSeconds();
    DxflibCounter counter;
    DL_Dxf dxf;
    dxf.in(path, &counter);
    benchmark::DoNotOptimize(counter.n);
    theirs.push_back(processorSeconds() - t0);
  }
  const double o = median(ours), t = median(theirs);
  state.counters["ours_ms"] = o * 1e3;
  state.counters["dxflib_ms"] = t * 1e3;
  state.counters["dxflib_over_ours"] = o > 0 ? t / o : 0.0;
  state.counters["file_kb"] = double(std::filesystem::file_size(path)) / 1024;
}

std::vector<std::string> drawings(std::string& generated) {
  std::vector<std::string> out;
  if (const char* list = std::getenv("PEER_READ_FILES")) {
    std::string s = list;
    for (std::size_t start = 0; start <= s.size();) {
      const std::size_t end = std::min(s.find(':', start), s.size());
      if (end > start) out.push_back(s.substr(start, end - start));
      start = end + 1;
    }
    return out;
  }
  const char* mb = std::getenv("PEER_READ_MB");
  const std::uint64_t bytes = (mb ? std::strtoull(mb, nullptr, 10) : 10) << 20;
  if (bytes > 0) {
    generated = "/tmp/bench_peer_read_" + std::to_string(::getpid()) + ".dxf";
    DxfBench::WriteMixedDxf(generated, bytes);
    out.push_back(generated);
  }
  const char* env = std::getenv("CAD_CORPUS_DIR");
  const std::filesystem::path corpus = env ? env : CAD_CORPUS_DIR;
  std::error_code error;
  std::vector<std::string> found;
  for (auto it = std::filesystem::recursive_directory_iterator(corpus, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    const auto& p = it->path();
    std::string ext = p.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (it->is_regular_file() && ext == ".dxf" && it->file_size() >= 100 * 1024 && !binaryDxf(p.string()))
      found.push_back(p.string());
  }
  std::sort(found.begin(), found.end());
  out.insert(out.end(), found.begin(), found.end());
  return out;
}

} // namespace

int main(int argc, char** argv) {
  odInitialize(nullptr);
  const char* runs = std::getenv("PEER_READ_RUNS");
  const long iterations = std::max(1l, runs ? std::strtol(runs, nullptr, 10) : 11l);
  std::string generated;
  for (const std::string& path : drawings(generated)) {
    const std::string name = path == generated ? "generated" : std::filesystem::path(path).filename().string();
    benchmark::RegisterBenchmark(("read/" + name).c_str(), [path](benchmark::State& s) { readBoth(s, path); })
        ->Iterations(iterations)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (!generated.empty()) std::remove(generated.c_str());
  odUninitialize();
  return 0;
}
