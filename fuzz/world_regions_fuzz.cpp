// Reads the World's "Regions" section from arbitrary bytes into a World of two
// areas, "Home" and "Field". Every exit read must belong to its area and link only
// to an area of the World and to one of that area's exits; what the World writes
// must read back whole into the same areas without their exits and, once settled,
// write the same bytes again.
#include <cstdint>
#include <cstdlib>

#include "core/log.h"
#include "world/area.h"
#include "world/area_exit.h"
#include "world/world_service.h"
#include "world_fuzz.h"

namespace {

void quiet(const char*) {}

CWorldFuzzSetup& setup() {
  static CWorldFuzzSetup& made = [&]() -> CWorldFuzzSetup& {
    CWorldFuzzSetup& s = worldFuzzSetup("Floors:Floors { Grass; }");
    for (const char* name : {"Home", "Field"}) {
      CAreaCreation record;
      record.name = name;
      record.columns = 6;
      record.rows = 5;
      s.world->areas().add(CArea::create(record));
    }
    return s;
  }();
  return made;
}

void dropExits(CWorldService& world) {
  for (int a = 0; a < world.areas().getCount(); ++a) {
    CArea* area = world.areas().at(a);
    while (area->exits().getCount() > 0) area->deleteExit(area->exits().at(0));
  }
}

void check(CWorldService& world) {
  for (int a = 0; a < world.areas().getCount(); ++a) {
    CArea* area = world.areas().at(a);
    for (int e = 0; e < area->exits().getCount(); ++e) {
      CAreaExit* exit = area->exits().at(e);
      CArea* target = exit->targetArea();
      if (!target && exit->targetExit()) std::abort();
      if (target && world.areas().indexOf(target) < 0) std::abort();
      if (exit->targetExit() && target->exits().indexOf(exit->targetExit()) < 0) std::abort();
    }
  }
}

// Reads `in` into the areas without exits, then writes the section to `out`.
bool pass(CWorldService& world, CInputStream& in, COutputStream& out) {
  dropExits(world);
  bool complete = world.readRegions(in);
  check(world);
  world.writeRegions(out);
  return complete;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CWorldService& world = *setup().world;
  setLogSink(quiet);
  CMemoryStream in(data, uint32_t(size));
  CMemoryStream first;
  pass(world, in, first);
  first.rewind();
  CMemoryStream second;
  if (!pass(world, first, second)) std::abort();
  second.rewind();
  CMemoryStream third;
  if (!pass(world, second, third)) std::abort();
  if (bytesOf(second) != bytesOf(third)) std::abort();
  setLogSink(nullptr);
  return 0;
}
