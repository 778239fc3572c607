// Costs of the engine core's hot paths: allocation through the statistics-keeping
// heap, list and string growth, and an event broadcast over the four services.
#include <benchmark/benchmark.h>

#include "core/memory.h"
#include "core/ptr_list.h"
#include "core/service_bus.h"
#include "core/strings.h"

static void newDelete(benchmark::State& state) {
  for (auto _ : state) {
    char* p = new char[64];
    benchmark::DoNotOptimize(p);
    delete[] p;
  }
}
BENCHMARK(newDelete);

static void listAppend(benchmark::State& state) {
  int item = 0;
  for (auto _ : state) {
    CPtrList<int> list;
    for (int i = 0; i < 1000; ++i) list.add(&item);
    benchmark::DoNotOptimize(list.getCount());
  }
}
BENCHMARK(listAppend);

static void stringBuild(benchmark::State& state) {
  for (auto _ : state) {
    CString s;
    for (int i = 0; i < 100; ++i) s.appendChar('a');
    benchmark::DoNotOptimize(s.c_str());
  }
}
BENCHMARK(stringBuild);

static void postAndDeliver(benchmark::State& state) {
  CServiceBus bus;
  CService ui("UI"), world("World"), ai(nullptr), game(nullptr);
  for (auto _ : state) {
    for (int i = 0; i < 10; ++i) ui.postEvent(new CBusEvent(4098));
    bus.deliverPostedEvents();
  }
}
BENCHMARK(postAndDeliver);
