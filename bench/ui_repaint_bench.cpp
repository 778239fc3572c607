// A 480 x 640 form on the headless display holding 360 controls in nested frames
// (boxes, buttons, and a label in the tests' "Small" font under each inner frame), each drawn
// by its look: the whole form invalidated and redrawn (the naive way to
// show a change) against one small control invalidated and redrawn. After the table
// it prints the ratio of the medians of the five repetitions, which should be at
// least 20, and fullRepaint's median beside 1.6 ms (a tenth of a 60 fps frame),
// which has no target.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <type_traits>
#include <vector>

#include "ui_bench_scene.h"
#include "ui/button.h"
#include "ui/control.h"
#include "ui/form.h"
#include "ui/frame.h"
#include "ui/label.h"

namespace {

const char kStyles[] =
    "Plain { Panel { BackColor(60, 60, 70); ForeColor(200, 200, 210); Border(2); }"
    " Inner { BackColor(30, 30, 90); ForeColor(90, 90, 160); Border(1); }"
    " Box { BackColor(180, 120, 40); ForeColor(250, 230, 200); Border(1); }"
    " Caption:Label { Font(\"Test.Small\"); TextColor(250, 250, 250); }"
    " Button { BackColor(120, 140, 60); ForeColor(230, 240, 200); Side(4); Height(18); } }";

class Scene {
 public:
  bool open() {
    if (!stack.open(kStyles, sizeof kStyles)) return false;
    form = new CForm(flWindow, 0, 0, 480, 640);
    form->setClassName("Panel");
    form->create();
    captions.reserve(24);  // the labels point at them
    // 4 x 6 frames, each with an inner frame of 3 x 3 boxes above a row of 3 buttons.
    for (int column = 0; column < 4; ++column) {
      for (int row = 0; row < 6; ++row) {
        auto* frame = make<CFrame>(form, "Panel", 4 + column * 118, 4 + row * 105, 114, 101);
        auto* inner = make<CFrame>(frame, "Inner", 4, 4, 104, 91);
        captions.push_back("Panel " + std::to_string(column * 6 + row));
        auto* label = new CLabel(frame, 4, 95, 0, 0, captions.back().c_str());
        label->setClassName("Caption");
        label->create();
        if (!caption) caption = label;
        for (int i = 0; i < 9; ++i) {
          CControl* box = make<CControl>(inner, "Box", 4 + i % 3 * 33, 4 + i / 3 * 21, 30, 18);
          if (!small) small = box;
        }
        for (int i = 0; i < 3; ++i) make<CButton>(inner, "Button", 4 + i * 33, 4 + 3 * 21, 30, 18);
      }
    }
    form->setScheme(stack.scheme.get());
    form->Open();
    stack.manager->redraw();
    // The labels sized themselves in the scheme's font.
    return caption && caption->getWidth() > 0;
  }
  ~Scene() {
    if (stack.manager) delete form;
  }
  void redraw() { stack.manager->redraw(); }

  CForm* form = nullptr;
  CControl* small = nullptr;
  CLabel* caption = nullptr;

 private:
  template <class T>
  T* make(CFrame* parent, const char* look, int x, int y, int w, int h) {
    T* control = nullptr;
    if constexpr (std::is_same_v<T, CButton>)
      control = new T(parent, int16_t(x), int16_t(y), int16_t(w), int16_t(h), btNormal);
    else
      control = new T(parent, int16_t(x), int16_t(y), int16_t(w), int16_t(h));
    control->setClassName(look);
    control->create();
    return control;
  }

  UiBenchStack stack;
  std::vector<std::string> captions;
};

void fullRepaint(benchmark::State& state) {
  Scene scene;
  if (!scene.open()) {
    state.SkipWithError("no headless window");
    return;
  }
  for (auto _ : state) {
    scene.form->invalidate();
    scene.redraw();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(fullRepaint)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

void smallRepaint(benchmark::State& state) {
  Scene scene;
  if (!scene.open()) {
    state.SkipWithError("no headless window");
    return;
  }
  for (auto _ : state) {
    scene.small->invalidate();
    scene.redraw();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(smallRepaint)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

void summary(BenchMedians& medians) {
  double full = medians["fullRepaint"], small = medians["smallRepaint"];
  if (full <= 0 || small <= 0) return;
  std::printf("the full repaint takes %.1f times as long as the small one (at least 20 wanted)\n", full / small);
  std::printf("the full repaint takes %.3f ms, %.2f of 1.6 ms\n", full / 1000, full / 1600);
}

}  // namespace

int main(int argc, char** argv) { return runBenchmarksWithSummary(argc, argv, &summary); }
