// The area view's painting on the 480 x 640 screen with the view filling it, over the
// busy area (tests/interface/busy_area.h) in rotation 1, with the 480 program
// folder's pictures: a full repaint of the view's surface; the repaint after the
// current character steps one cell (its sprite re-inserted, the see-through flags
// updated, the dirty parts flushed); and, as the baseline, the view's paint of its
// whole surface onto the form's canvas, a plain opaque blit of the same pixels.
// Times are medians of 5 repetitions; after the table the three times are printed
// with each repaint's ratio to the baseline and its budget.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "bench_medians.h"
#include "busy_area.h"

namespace {

busy::Stage* gStage = nullptr;

busy::Stage& stage() { return *gStage; }

void surfaceBlit(benchmark::State& state) {
  for (auto _ : state) {
    stage().paintOntoForm();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(surfaceBlit)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

void fullRepaint(benchmark::State& state) {
  for (auto _ : state) {
    stage().view->repaint();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(fullRepaint)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

void stepRepaint(benchmark::State& state) {
  bool back = false;
  for (auto _ : state) {
    stage().step(back);
    back = !back;
    benchmark::ClobberMemory();
  }
}
BENCHMARK(stepRepaint)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  auto made = std::make_unique<busy::Stage>();
  CArea* area = nullptr;
  if (made->open(VELDMARIS_FOLDER_480, 480, 640)) area = made->buildBusyArea();
  if (!area) {
    std::fprintf(stderr, "area_view_bench: %s\n", made->why.c_str());
    return 1;
  }
  gStage = made.get();
  stage().show(area, stage().characters.front());
  stage().view->setRotation(1);
  stage().view->centerOnCell(busy::stepFrom(), false);
  stage().view->repaint();
  std::printf("busy area: %d sprites\n", stage().view->sprites().getCount());

  MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  double blit = reporter.medians["surfaceBlit"], full = reporter.medians["fullRepaint"],
         step = reporter.medians["stepRepaint"];
  if (blit > 0) {
    std::printf("\nblit of the surface: %.1f us\n", blit);
    std::printf("full repaint: %.1f us, %.1f times the blit (wanted 25, 60 at the least)\n", full, full / blit);
    std::printf("a step's repaint: %.1f us, %.1f times the blit (wanted 3, 6 at the least)\n", step, step / blit);
  }
  gStage = nullptr;
  made.reset();
  benchmark::Shutdown();
  return 0;
}
