// SVG files of many layer groups, each timed beside the same strokes written without groups in the same run. The
// counter vs_plain is plain time / grouped time: 1.0 means the groups cost nothing, 0.5 that they double the time.
// Drawings of thousands of layers hold mostly empty ones, or one short line a layer. The page has a background, as
// cadopen's pages do: without one, cairo's replay of such a page costs several times more, and dozens of times more
// with groups.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "Renderer/LineStyle.h"
#include "Renderer/SvgRenderTarget.h"

namespace {

using namespace Renderer;

constexpr int kLayers = 20000;

struct Drawing {
  int strokes;  // short lines drawn, one a layer while there are layers left
  bool grouped; // in layer groups, or all drawn at the top
};

double WriteSvg(const Drawing& drawing) {
  static const std::string path = "/tmp/bench_svggroups_" + std::to_string(getpid()) + ".svg";
  static const auto style = Kernel::Counted<const LineStyleDescriptor>(
      new LineStyleDescriptor(Kernel::ConsolidateObjectSacrifice(Kernel::MakeCounted<LineStyle>(0.5, false))));
  static const auto pen = FillDescriptor::CreateSolid(MakePixel(0, 0, 0, 255));
  SvgRenderTarget svg(path, 1000, 1000);
  svg.SetTransform(Raster::AffineTransform::Params(1, 0, 0, 0, 1, 0));
  svg.FillBackground(Kernel::RectT<double>(0, 0, 1000, 1000), MakePixel(255, 255, 255, 255));
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < (drawing.grouped ? kLayers : drawing.strokes); ++i) {
    if (drawing.grouped) svg.BeginGroup(std::to_string(i));
    if (i < drawing.strokes) {
      Geometry::PolyCurveDbl line;
      line.AddRectangle(Kernel::RectT<double>(i % 200 * 5, i / 200 * 5, i % 200 * 5 + 2, i / 200 * 5 + 2));
      svg.StrokeCurves(line, *style, *pen);
    }
    if (drawing.grouped) svg.EndGroup();
  }
  if (!svg.Finish()) std::fprintf(stderr, "%s\n", svg.Error().c_str());
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::remove(path.c_str());
  return seconds;
}

// Grouped and plain alternate, so that both see the same load.
void BM_SvgGroups(benchmark::State& state) {
  const int strokes = static_cast<int>(state.range(0));
  double grouped = 0, plain = 0;
  for (auto _ : state) {
    const double g = WriteSvg({strokes, true});
    state.SetIterationTime(g);
    grouped += g;
    plain += WriteSvg({strokes, false});
  }
  state.counters["vs_plain"] = grouped > 0 ? plain / grouped : 0.0;
}

} // namespace

// 20,000 layers holding 1,000 lines between them (the rest empty), and one line each.
BENCHMARK(BM_SvgGroups)->Arg(1000)->Arg(kLayers)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
