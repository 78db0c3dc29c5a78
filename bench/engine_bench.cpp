#include <benchmark/benchmark.h>

#include "engine/figure_sequencer.h"

namespace {

// Every tick of one 128-point figure on a full-HD surface: 128 edges and the
// completing tick that picks the next count.
void BM_Tick128PointFigure(benchmark::State& state) {
  lumora::FigureSequencer s;
  s.SetGeometry(1920, 1080);
  for (auto _ : state) {
    s.PointCount = 128;
    s.BeginFigure();
    for (int i = 0; i <= 128; ++i) {
      benchmark::DoNotOptimize(s.Tick());
    }
  }
  state.SetItemsProcessed(state.iterations() * 129);
}
BENCHMARK(BM_Tick128PointFigure);

}  // namespace
