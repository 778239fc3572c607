// The baseline of the drawing benchmarks: memcpy of a whole 480 x 640 RGB565 screen,
// registered in every binary that includes this, so each ratio is taken in one run.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

inline void memcpyBaseline(benchmark::State& state) {
  std::vector<uint16_t> from(size_t(480) * 640, 0x1234), to(size_t(480) * 640);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), to.size() * 2);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(to.size()) * 2);
}
BENCHMARK(memcpyBaseline)->Repetitions(5)->ReportAggregatesOnly(true);
