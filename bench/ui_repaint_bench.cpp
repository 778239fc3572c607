// A 480 x 640 form on the headless display holding 360 controls in nested frames
// (boxes, buttons, and a label in the tests' "Small" font under each inner frame), each drawn
// by its look: the whole form invalidated and redrawn (the naive way to
// show a change) against one small control invalidated and redrawn. After the table
// it prints the ratio of the medians of the five repetitions, which should be at
// least 20, and fullRepaint's median beside 1.6 ms (a tenth of a 60 fps frame),
// which has no target.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "core/description.h"
#include "core/host/headless_host.h"
#include "core/memory_block.h"
#include "media/display.h"
#include "media/graphics.h"
#include "support/look_fixture.h"
#include "ui/button.h"
#include "ui/control.h"
#include "ui/form.h"
#include "ui/frame.h"
#include "ui/label.h"
#include "ui/look_registry.h"
#include "ui/ui_manager.h"

namespace {

const char kStyles[] =
    "Plain { Panel { BackColor(60, 60, 70); ForeColor(200, 200, 210); Border(2); }"
    " Inner { BackColor(30, 30, 90); ForeColor(90, 90, 160); Border(1); }"
    " Box { BackColor(180, 120, 40); ForeColor(250, 230, 200); Border(1); }"
    " Caption:Label { Font(\"Test.Small\"); TextColor(250, 250, 250); }"
    " Button { BackColor(120, 140, 60); ForeColor(230, 240, 200); Side(4); Height(18); } }";

// Everything the scene needs, made in the program's order and deleted backwards.
class Scene {
 public:
  bool open() {
    host::useHeadless();
    if (!host::headless()->openWindow("bench", 480, 640)) return false;
    memory = std::make_unique<CHostMovableMemory>();
    graphics = std::make_unique<CGraphicsRegistry>();
    display = std::make_unique<CHostDisplay>();
    manager = std::make_unique<CUIManager>();
    if (!gLookRegistry) looks = std::make_unique<CLookRegistry>();
    if (!fixture.load()) return false;
    text.assign(kStyles, kStyles + sizeof kStyles);
    char* cursor = text.data();
    root.parseBlock(cursor);
    scheme = std::make_unique<CLookScheme>(*root.findChild("Plain"));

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
    form->setScheme(scheme.get());
    form->Open();
    manager->redraw();
    // The labels sized themselves in the scheme's font.
    return caption && caption->getWidth() > 0;
  }
  ~Scene() {
    if (manager) delete form;
    scheme.reset();
    looks.reset();
    manager.reset();
    display.reset();
    graphics.reset();
    memory.reset();
  }

  CForm* form = nullptr;
  CControl* small = nullptr;
  CLabel* caption = nullptr;
  std::unique_ptr<CUIManager> manager;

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

  std::unique_ptr<CHostMovableMemory> memory;
  std::unique_ptr<CGraphicsRegistry> graphics;
  std::unique_ptr<CHostDisplay> display;
  std::unique_ptr<CLookRegistry> looks;
  looks::TestLooks fixture;
  std::string text;
  CDescriptionNode root;
  std::unique_ptr<CLookScheme> scheme;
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
    scene.manager->redraw();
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
    scene.manager->redraw();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(smallRepaint)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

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
    double full = medians["fullRepaint"], small = medians["smallRepaint"];
    if (full <= 0 || small <= 0) return;
    std::printf("the full repaint takes %.1f times as long as the small one (at least 20 wanted)\n", full / small);
    std::printf("the full repaint takes %.3f ms, %.2f of 1.6 ms\n", full / 1000, full / 1600);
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
