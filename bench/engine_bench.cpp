#include <benchmark/benchmark.h>

#include <cstdint>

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

// One vertex position: the angle, its sine and cosine and the two pixels, in
// the integer model of the x87 unit. The goal is at most 2 us a vertex. The
// indices run through the walk of a 997-point figure (up to n x c, some
// 500,000), so the angles spread over many turns as a run's do.
void BM_VertexPoint(benchmark::State& state) {
  lumora::FigureSequencer s;
  s.SetGeometry(1680, 1050);
  s.PointCount = 997;
  s.BeginFigure();
  const std::int32_t c = lumora::FigureSequencer::FigureStep(s.PointCount);
  std::int32_t p = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(s.VertexPoint(p));
    p = p >= s.PointCount * c ? 0 : p + c;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_VertexPoint);

}  // namespace
