// A whole 480 x 640 canvas copied onto a headless display with copyToDisplay, each
// copy in its own drawing bracket, against memcpy of the same 614,400 bytes. On the
// portrait frame buffer the median of the five repetitions should stay within twice
// memcpyBaseline's; the two landscape layouts, which write a stride apart along
// every source row, are shown without a target.
#include <benchmark/benchmark.h>

#include "screen_baseline.h"

#include <cstring>
#include <vector>

#include "core/host/headless_host.h"
#include "media/canvas.h"
#include "media/display.h"

namespace {

const CSize kScreen(480, 640);
const CRect kWhole(CPoint(0, 0), kScreen);

void copyToDisplay(benchmark::State& state, host::FrameLayout layout) {
  host::useHeadless();
  host::CHeadlessHost* machine = host::headless();
  machine->display().setLayout(layout);
  if (!machine->openWindow("bench", kScreen.width, kScreen.height)) {
    state.SkipWithError("no headless window");
    return;
  }
  CHostDisplay display;
  CBufferCanvas canvas(kScreen);
  canvas.setBackColor(CColor(200, 100, 50));
  canvas.fill(kWhole);
  for (auto _ : state) {
    display.beginDraw();
    canvas.copyToDisplay(kWhole, CPoint(0, 0));
    display.endDraw();
    benchmark::DoNotOptimize(machine->frameBuffer());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kScreen.area() * 2);
}
BENCHMARK_CAPTURE(copyToDisplay, portrait, host::FrameLayout::kPortrait)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(copyToDisplay, landscape, host::FrameLayout::kLandscape)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(copyToDisplay, landscape_pitch2, host::FrameLayout::kLandscapePitch2)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
