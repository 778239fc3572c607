// The area view's painting with the view filling the screen, at 240 x 320 and at
// 480 x 640 with each program folder's pictures, over the busy area
// (tests/interface/busy_area.h) in rotation 1: a full repaint of the view's surface;
// the repaint after the current character steps one cell (its sprite re-inserted,
// the see-through flags updated, the dirty parts flushed); a scroll by one cell, to
// the right and back (the surface moved, the exposed strip painted); and, as the
// baseline, the view's paint of its whole surface onto the form's canvas, a plain
// opaque blit of the same pixels. Times are medians of 5 repetitions; after each
// size's table the times are printed with each repaint's ratio to the baseline and
// its budget.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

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

void fullRepaint(benchmark::State& state) {
  for (auto _ : state) {
    stage().view->repaint();
    benchmark::ClobberMemory();
  }
}

void stepRepaint(benchmark::State& state) {
  bool back = false;
  for (auto _ : state) {
    stage().step(back);
    back = !back;
    benchmark::ClobberMemory();
  }
}

void cellScroll(benchmark::State& state) {
  CAreaView* view = stage().view;
  int16_t by = int16_t(view->cellSize());
  bool back = false;
  for (auto _ : state) {
    view->scrollTo(view->scrollOrigin() + CPoint(back ? int16_t(-by) : by, 0), false);
    view->flushDirty();
    back = !back;
    benchmark::ClobberMemory();
  }
}

// One size's table and figures; false when its folder cannot be shown.
bool runAt(const char* folder, int width, int height) {
  auto made = std::make_unique<busy::Stage>();
  CArea* area = nullptr;
  if (made->open(folder, width, height)) area = made->buildBusyArea();
  if (!area) {
    std::fprintf(stderr, "area_view_bench: %s\n", made->why.c_str());
    return false;
  }
  gStage = made.get();
  stage().show(area, stage().characters.front());
  stage().view->setRotation(1);
  stage().view->centerOnCell(busy::stepFrom(), false);
  stage().view->repaint();
  std::printf("\n%d x %d, busy area: %d sprites\n", width, height, stage().view->sprites().getCount());

  using Run = void (*)(benchmark::State&);
  const std::pair<const char*, Run> runs[] = {
      {"surfaceBlit", surfaceBlit}, {"fullRepaint", fullRepaint}, {"stepRepaint", stepRepaint}, {"cellScroll", cellScroll}};
  for (const auto& [name, run] : runs)
    benchmark::RegisterBenchmark(name, run)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
  MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::ClearRegisteredBenchmarks();
  double blit = reporter.medians["surfaceBlit"], full = reporter.medians["fullRepaint"],
         step = reporter.medians["stepRepaint"], scroll = reporter.medians["cellScroll"];
  if (blit > 0) {
    std::printf("\n%d x %d: blit of the surface: %.1f us\n", width, height, blit);
    std::printf("full repaint: %.1f us, %.1f times the blit (wanted 25)\n", full, full / blit);
    std::printf("a step's repaint: %.1f us, %.1f times the blit (wanted 3)\n", step, step / blit);
    std::printf("a one-cell scroll: %.1f us, %.1f times the blit\n", scroll, scroll / blit);
  }
  gStage = nullptr;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  bool ran = runAt(VELDMARIS_FOLDER_240, 240, 320) && runAt(VELDMARIS_FOLDER_480, 480, 640);
  benchmark::Shutdown();
  return ran ? 0 : 1;
}
