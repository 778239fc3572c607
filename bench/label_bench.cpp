// A 480 x 640 form filled with 320 labels of one-line captions in the tests' "Small"
// font (no icon, no shadow), each drawn as the form paints it (clip and origin,
// then the look's apply and draw), against the same texts drawn straight with
// drawTextInRect into the same rectangles under the same clip and origin. After the
// table it prints the ratio of the medians of the five repetitions, which should
// stay within 1.5: auto-size runs on changes, never in a paint. The same labels with
// the stStroke shadow (the text drawn nine times) are reported without a target.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "ui_bench_scene.h"
#include "media/canvas.h"
#include "media/font.h"
#include "ui/form.h"
#include "ui/label.h"
#include "ui/label_look.h"

namespace {

const char kStyles[] =
    "Plain { Desk { BackColor(20, 20, 40); }"
    " Label { Font(\"Test.Small\"); TextColor(250, 230, 200); BackColor(0, 0, 0); }"
    " Stroke:Label { Font(\"Test.Small\"); TextColor(250, 230, 200); BackColor(0, 0, 0); Shadow(stStroke); } }";

constexpr int kColumns = 4, kRows = 80;

class Scene {
 public:
  bool open(const char* labelClass) {
    if (!stack.open(kStyles, sizeof kStyles)) return false;
    form = new CForm(flWindow, 0, 0, 480, 640);
    form->setClassName("Desk");
    form->create();
    form->setScheme(stack.scheme.get());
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
    stack.manager->redraw();
    font = gGraphicsRegistry->findFont("Test.Small");
    return font && labels.back()->getLook() && labels.back()->getWidth() > 0;
  }
  ~Scene() {
    if (stack.manager) delete form;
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
  UiBenchStack stack;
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

void summary(BenchMedians& medians) {
  double look = medians["labels"], bare = medians["bareText"], stroke = medians["strokeLabels"];
  if (look <= 0 || bare <= 0) return;
  std::printf("labels through their look take %.2f times the bare text (at most 1.5 wanted)\n", look / bare);
  if (stroke > 0) std::printf("stStroke labels take %.2f times the bare text (no target)\n", stroke / bare);
}

}  // namespace

int main(int argc, char** argv) { return runBenchmarksWithSummary(argc, argv, &summary); }
