// Whole-screen canvas work at 480 x 640 against memcpy of the same 614,400 bytes:
// an opaque unfiltered fill and an unfiltered blit should each stay within twice the
// memcpy, comparing the medians of the five repetitions. A blit through GrayFilter
// and a fill at opacity 100 show what the per-pixel paths cost.
#include <benchmark/benchmark.h>

#include "screen_baseline.h"

#include <cstring>
#include <vector>

#include "media/canvas.h"
#include "media/filter.h"

namespace {

const CSize kScreen(480, 640);
const CRect kWhole(CPoint(0, 0), kScreen);

void fillOpaque(benchmark::State& state) {
  CBufferCanvas canvas(kScreen);
  canvas.setBackColor(CColor(200, 100, 50));
  for (auto _ : state) {
    canvas.fill(kWhole);
    benchmark::DoNotOptimize(canvas.pixelAddress(0, 0));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kScreen.area() * 2);
}
BENCHMARK(fillOpaque)->Repetitions(5)->ReportAggregatesOnly(true);

void blitUnfiltered(benchmark::State& state) {
  CBufferCanvas source(kScreen), target(kScreen);
  source.setBackColor(CColor(200, 100, 50));
  source.fill(kWhole);
  for (auto _ : state) {
    target.blit(&source, kWhole, CPoint(0, 0));
    benchmark::DoNotOptimize(target.pixelAddress(0, 0));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kScreen.area() * 2);
}
BENCHMARK(blitUnfiltered)->Repetitions(5)->ReportAggregatesOnly(true);

void blitGray(benchmark::State& state) {
  CBufferCanvas source(kScreen), target(kScreen);
  source.setBackColor(CColor(200, 100, 50));
  source.fill(kWhole);
  CGrayFilter gray;
  target.setFilter(&gray);
  for (auto _ : state) {
    target.blit(&source, kWhole, CPoint(0, 0));
    benchmark::DoNotOptimize(target.pixelAddress(0, 0));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kScreen.area() * 2);
}
BENCHMARK(blitGray)->Repetitions(5)->ReportAggregatesOnly(true);

void fillOpacity100(benchmark::State& state) {
  CBufferCanvas canvas(kScreen);
  canvas.setBackColor(CColor(200, 100, 50));
  canvas.setOpacity(100);
  for (auto _ : state) {
    canvas.fill(kWhole);
    benchmark::DoNotOptimize(canvas.pixelAddress(0, 0));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kScreen.area() * 2);
}
BENCHMARK(fillOpacity100)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
