#include <benchmark/benchmark.h>

#include <string>

#include "app/readme_lines.h"

namespace {

// The help window's lines of a readme at the bound: one line of a megabyte
// without a space (a sparse file's zeros, say), or prose in short lines.
// Each piece of a long line is looked at once, so both stay linear.
void BM_ReadmeLinesOfAMegabyte(benchmark::State& state) {
  std::string text;
  if (state.range(0) == 0) {
    text.assign(lumora::kReadmeBytes, '\0');
  } else {
    const std::string line =
        "Lumora draws star polygons, one edge at a time; each figure is one star.\n";
    while (text.size() + line.size() <= lumora::kReadmeBytes) text += line;
  }
  for (auto _ : state) benchmark::DoNotOptimize(lumora::ReadmeLines(text, true));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ReadmeLinesOfAMegabyte)
    ->ArgName("prose")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
