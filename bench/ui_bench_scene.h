// What the UI benchmarks share: the headless window with the UI stack and the tests'
// looks under a scheme of the benchmark's own styles, and a main that prints the
// benchmark's figures from the medians after the table.
#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench_medians.h"
#include "core/description.h"
#include "core/host/headless_host.h"
#include "core/memory_block.h"
#include "media/display.h"
#include "media/graphics.h"
#include "support/look_fixture.h"
#include "ui/look_registry.h"
#include "ui/ui_manager.h"

// Made in the program's order and deleted backwards; the form the scene builds on it
// must be deleted first.
class UiBenchStack {
 public:
  // styles holds one "Plain" scheme; size counts its terminating zero.
  bool open(const char* styles, size_t size) {
    host::useHeadless();
    if (!host::headless()->openWindow("bench", 480, 640)) return false;
    memory = std::make_unique<CHostMovableMemory>();
    graphics = std::make_unique<CGraphicsRegistry>();
    display = std::make_unique<CHostDisplay>();
    manager = std::make_unique<CUIManager>();
    if (!gLookRegistry) looks = std::make_unique<CLookRegistry>();
    if (!fixture.load()) return false;
    text.assign(styles, styles + size);
    char* cursor = text.data();
    root.parseBlock(cursor);
    scheme = std::make_unique<CLookScheme>(*root.findChild("Plain"));
    return true;
  }
  ~UiBenchStack() {
    scheme.reset();
    looks.reset();
    manager.reset();
    display.reset();
    graphics.reset();
    memory.reset();
  }

  std::unique_ptr<CUIManager> manager;
  std::unique_ptr<CLookScheme> scheme;

 private:
  std::unique_ptr<CHostMovableMemory> memory;
  std::unique_ptr<CGraphicsRegistry> graphics;
  std::unique_ptr<CHostDisplay> display;
  std::unique_ptr<CLookRegistry> looks;
  looks::TestLooks fixture;
  std::string text;
  CDescriptionNode root;
};

inline int runBenchmarksWithSummary(int argc, char** argv, void (*summary)(BenchMedians& medians)) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  summary(reporter.medians);
  benchmark::Shutdown();
  return 0;
}
