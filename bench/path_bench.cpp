// Path search: CArea::findPath's bucket queue against the linear scan of the open list,
// in one run, on a 255 x 255 area of open ground whose goal is walled in by solid
// walls (out of reach: every other cell is expanded), the walker in the middle and
// in a corner, and on a 64 x 64 area of rooms with a reachable goal across it. After the runs each case prints its
// ratio, reference time over fast time; "blocks" is what one fast search allocates.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "core/description_registry.h"
#include "core/memory.h"
#include "core/memory_block.h"
#include "core/service_bus.h"
#include "core/stream.h"
#include "tests/support/counting_allocator.h"
#include "world/area.h"
#include "world/area_cell.h"
#include "world/area_path_p.h"
#include "world/character_kinds.h"
#include "world/wall_sprite.h"
#include "world/world_service.h"

namespace {

// The World of both cases: one wall template.
struct PathWorld {
  PathWorld() {
    CMemoryStream stream(kLibrary, uint32_t(sizeof(kLibrary) - 1));
    registry.addDocument(new CDescriptionDocument(stream));
    world = std::make_unique<CWorldService>();
  }

  static constexpr char kLibrary[] = "Walls:Walls { Stone; }";
  CHostMovableMemory memory;
  CServiceBus bus;
  CDescriptionRegistry registry;
  std::unique_ptr<CWorldService> world;
};

PathWorld& theWorld() {
  static PathWorld* w = new PathWorld;
  return *w;
}

// An area of size x size cells, owned by the World, with a walker on it.
struct PathCase {
  explicit PathCase(int size) {
    CAreaCreation record;
    record.name = "Bench";
    record.columns = uint8_t(size);
    record.rows = uint8_t(size);
    area = CArea::create(record);
    theWorld().world->addArea(area);
    for (int x = 0; x < size; ++x)
      for (int y = 0; y < size; ++y) area->makeCell(uint8_t(x), uint8_t(y));
    walker = new CNPC("NPC");
    theWorld().world->characters().add(walker);
  }
  void wall(int x, int y, int side) {
    area->cellAt(uint8_t(x), uint8_t(y))->setWall(side, theWorld().world->findWall("Stone"), false);
  }

  CArea* area = nullptr;
  CCharacter* walker = nullptr;
  CCellPos goal;
};

// Open ground, the goal's four sides walled, the walker in the middle.
PathCase& walledIn() {
  static PathCase* c = [] {
    auto* c = new PathCase(255);
    c->goal = CCellPos(200, 180);
    for (int side = 0; side < 4; ++side) c->wall(200, 180, side);
    c->walker->moveTo(c->area, CCellPos(127, 127), 2);
    return c;
  }();
  return *c;
}

// The same ground with the walker in a corner, where the open list stays short.
PathCase& walledInCorner() {
  static PathCase* c = [] {
    auto* c = new PathCase(255);
    c->goal = CCellPos(200, 180);
    for (int side = 0; side < 4; ++side) c->wall(200, 180, side);
    c->walker->moveTo(c->area, CCellPos(0, 0), 2);
    return c;
  }();
  return *c;
}

// Rooms of 16 x 16: solid wall lines every 16 columns and rows with a doorway and a
// gap in each room's stretch, a few cells without ground; the goal in the far corner.
PathCase& typical() {
  static PathCase* c = [] {
    auto* c = new PathCase(64);
    for (int line = 16; line < 64; line += 16)
      for (int i = 0; i < 64; ++i) {
        if (i % 16 == 5) continue;  // the gap
        c->wall(line, i, 3);
        c->wall(i, line, 0);
        if (i % 16 == 11) {
          c->area->cellAt(uint8_t(line), uint8_t(i))->wall(3)->setState(wtDoorway);
          c->area->cellAt(uint8_t(i), uint8_t(line))->wall(0)->setState(wtDoorway);
        }
      }
    for (int i = 3; i < 60; i += 7) c->area->deleteCell(uint8_t(i), uint8_t((i * 5) % 64));
    c->goal = CCellPos(61, 58);
    c->walker->moveTo(c->area, CCellPos(2, 3), 2);
    return c;
  }();
  return *c;
}

template <bool kFast>
void search(benchmark::State& state, PathCase& w) {
  CCellList path(1024);
  bool found = false;
  for (auto _ : state) {
    found = kFast ? w.area->findPath(w.walker, w.goal, path, false, false)
                  : findPathByLinearScan(*w.area, w.walker, w.goal, path, false, false);
    benchmark::DoNotOptimize(found);
  }
  state.counters["cells"] = path.getCount();
  state.counters["found"] = found;
  if (kFast) {
    CountingAllocator counting;
    w.area->findPath(w.walker, w.goal, path, false, false);
    state.counters["blocks"] = counting.blocks;
  }
}

void walledInFast(benchmark::State& state) { search<true>(state, walledIn()); }
void walledInReference(benchmark::State& state) { search<false>(state, walledIn()); }
void cornerFast(benchmark::State& state) { search<true>(state, walledInCorner()); }
void cornerReference(benchmark::State& state) { search<false>(state, walledInCorner()); }
void typicalFast(benchmark::State& state) { search<true>(state, typical()); }
void typicalReference(benchmark::State& state) { search<false>(state, typical()); }

BENCHMARK(walledInFast)->Unit(benchmark::kMillisecond);
BENCHMARK(walledInReference)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(cornerFast)->Unit(benchmark::kMillisecond);
BENCHMARK(cornerReference)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(typicalFast)->Unit(benchmark::kMicrosecond);
BENCHMARK(typicalReference)->Unit(benchmark::kMicrosecond);

// Keeps every run's time per iteration, to print the ratios after the table.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) times[run.benchmark_name()] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  void ratio(const char* name, const char* fast, const char* reference) {
    if (!times.count(fast) || !times.count(reference) || times[fast] <= 0) return;
    std::printf("%s: the linear scan takes %.1f times as long as the fast search\n", name,
                times[reference] / times[fast]);
  }
  std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.ratio("255 x 255, goal walled in, walker in the middle", "walledInFast", "walledInReference/iterations:3");
  reporter.ratio("255 x 255, goal walled in, walker in a corner", "cornerFast", "cornerReference/iterations:3");
  reporter.ratio("64 x 64, typical goal", "typicalFast", "typicalReference");
  benchmark::Shutdown();
  return 0;
}
