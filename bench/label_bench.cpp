// A 480 x 640 form filled with 320 labels of one-line captions in the tests' "Small"
// font (no icon, no shadow), each drawn as the form paints it (clip and origin,
// then the look's apply and draw), against the same texts drawn straight with
// drawTextInRect into the same rectangles under the same clip and origin. After the
// table it prints the ratio of the medians of the five repetitions, which should
// stay within 1.5: auto-size runs on changes, never in a paint. The same labels with
// the stStroke shadow (the text drawn nine times) are reported without a target.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/description.h"
#include "core/host/headless_host.h"
#include "core/memory_block.h"
#include "media/canvas.h"
#include "media/display.h"
#include "media/font.h"
#include "media/graphics.h"
#include "support/look_fixture.h"
#include "ui/form.h"
#include "ui/label.h"
#include "ui/label_look.h"
#include "ui/look_registry.h"
#include "ui/ui_manager.h"

namespace {

const char kStyles[] =
    "Plain { Desk { BackColor(20, 20, 40); }"
    " Label { Font(\"Test.Small\"); TextColor(250, 230, 200); BackColor(0, 0, 0); }"
    " Stroke:Label { Font(\"Test.Small\"); TextColor(250, 230, 200); BackColor(0, 0, 0); Shadow(stStroke); } }";

constexpr int kColumns = 4, kRows = 80;

// Everything the scene needs, made in the program's order and deleted backwards.
class Scene {
 public:
  bool open(const char* labelClass) {
    host::useHeadless();
    if (!host::headless()->openWindow("bench", 480, 640)) return false;
    memory = std::make_unique<CHostMovableMemory>();
    graphics = std::make_unique<CGraphicsRegistry>();
    display = std::make_unique<CHostDisplay>();
    manager = std::make_unique<CUIManager>();
    if (!fixture.load()) return false;
    text.assign(kStyles, kStyles + sizeof kStyles);
    char* cursor = text.data();
    root.parseBlock(cursor);
    scheme = std::make_unique<CLookScheme>(*root.findChild("Plain"));

    form = new CForm(flWindow, 0, 0, 480, 640);
    form->setClassName("Desk");
    form->create();
    form->setScheme(scheme.get());
    captions.reserve(kColumns * kRows);
    for (int i = 0; i < kColumns * kRows; ++i) captions.push_back("Label " + std::to_string(i * 37 % 1000));
    for (int i = 0; i < kColumns * kRows; ++i) {
      auto* label = new CLabel(form, int16_t(4 + i % kColumns * 118), int16_t(2 + i / kColumns * 8), 0, 0,
                               captions[size_t(i)].c_str());
      label->setClassName(labelClass);
      label->create();
      labels.push_back(label);
    }
    form->Open();
    manager->redraw();
    font = gGraphicsRegistry->findFont("Test.Small");
    return font && labels.back()->getLook() && labels.back()->getWidth() > 0;
  }
  ~Scene() {
    if (manager) delete form;
    scheme.reset();
    manager.reset();
    display.reset();
    graphics.reset();
    memory.reset();
  }

  // Each label under its own clip and origin, as the form paints it.
  template <class Draw>
  void paintAll(Draw draw) {
    CMemoryCanvas* surface = form->getSurface();
    surface->beginDraw();
    surface->makeCurrent();
    for (CLabel* label : labels) {
      if (!surface->setClip(label->getVisibleRect())) continue;
      surface->setOrigin(label->getOrigin());
      draw(*label);
    }
    surface->resetOrigin();
    surface->resetClip();
    surface->endDraw();
  }

  CForm* form = nullptr;
  CFont* font = nullptr;
  std::vector<CLabel*> labels;

 private:
  std::unique_ptr<CHostMovableMemory> memory;
  std::unique_ptr<CGraphicsRegistry> graphics;
  std::unique_ptr<CHostDisplay> display;
  std::unique_ptr<CUIManager> manager;
  looks::TestLooks fixture;
  std::string text;
  CDescriptionNode root;
  std::unique_ptr<CLookScheme> scheme;
  std::vector<std::string> captions;
};

void throughLook(benchmark::State& state, const char* labelClass) {
  Scene scene;
  if (!scene.open(labelClass)) {
    state.SkipWithError("no headless window or no font");
    return;
  }
  for (auto _ : state) {
    scene.paintAll([](CLabel& label) {
      label.getLook()->apply(label);
      label.getLook()->draw(label);
    });
    benchmark::ClobberMemory();
  }
}

void labels(benchmark::State& state) { throughLook(state, "Label"); }
BENCHMARK(labels)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

void bareText(benchmark::State& state) {
  Scene scene;
  if (!scene.open("Label")) {
    state.SkipWithError("no headless window or no font");
    return;
  }
  CFont* font = scene.font;
  for (auto _ : state) {
    scene.paintAll([font](CLabel& label) {
      font->drawTextInRect(CRect(CPoint(), label.getExtent()), label.getCaption(), taLeft, false);
    });
    benchmark::ClobberMemory();
  }
}
BENCHMARK(bareText)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

void strokeLabels(benchmark::State& state) { throughLook(state, "Stroke"); }
BENCHMARK(strokeLabels)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

// Keeps each benchmark's median time per iteration (in microseconds), to print the
// figures after the table.
class MedianReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.aggregate_name == "median") medians[run.run_name.function_name] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  void summary() {
    double look = medians["labels"], bare = medians["bareText"], stroke = medians["strokeLabels"];
    if (look <= 0 || bare <= 0) return;
    std::printf("labels through their look take %.2f times the bare text (at most 1.5 wanted)\n", look / bare);
    if (stroke > 0) std::printf("stStroke labels take %.2f times the bare text (no target)\n", stroke / bare);
  }
  std::map<std::string, double> medians;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.summary();
  benchmark::Shutdown();
  return 0;
}
