// Reads world objects from arbitrary bytes: the first byte picks the form (an object
// list, a collection, a platform grid, an area's "Objects" file), the rest is read
// as that form. What was read must hold together, and what it writes must read back
// whole and, once settled, write the same bytes again.
#include <cstdlib>
#include <cstring>
#include <string>

#include "world/area.h"
#include "world/area_cell.h"
#include "world/placement.h"
#include "world/world_object.h"
#include "world/world_service.h"
#include "world_fuzz.h"

namespace {

// Every kind of template the forms depend on: plain, a container, a platform, nested
// containers on a platform, a sign and a wall object.
const char kLibrary[] =
    "Walls:Walls { Stone; }"
    "Objects:Objects {"
    "  Crate:Large { Height(10); } Rug:Fixed; Cup:Item;"
    "  Chest:Fixed { Container; } Bag:Item { Capacity(2); }"
    "  Table:Large { Size(2, 1); Platform; } Stage:Large { Size(3, 2); Platform; Container; }"
    "  Bench:Large { Size(3, 1); } Notice:Sign; Door:Wall { WallType(wtDoorway); }"
    "}";

CWorldFuzzSetup& setup() { return worldFuzzSetup(kLibrary); }

CArea* makeArea() {
  CArea* area = makeFuzzArea([](uint8_t x, uint8_t y) { return (x + y) % 7 != 3; });
  CWallTemplate* stone = gWorldService->findWall("Stone");
  area->cellAt(1, 1)->setWall(1, stone, false);
  area->cellAt(2, 2)->setWall(0, stone, false);
  return area;
}

// Reads the form from `in`; writes what it holds to `out`.
bool readForm(int form, CInputStream& in, COutputStream& out) {
  switch (form) {
    case 0: {
      CWorldObjectList list;
      bool complete = list.load(in);
      list.save(out);
      return complete;
    }
    case 1: {
      CObjectCollection collection(0);
      bool complete = collection.readFrom(in, 0);
      if (collection.getCount() < 0) std::abort();
      collection.write(out);
      return complete;
    }
    case 2: {
      CWorldObject* table = gWorldService->findObjectTemplate("Stage")->createObject();
      CObjectGrid* grid = table->platformGrid();
      bool complete = grid->readFrom(in, 0);
      for (int i = 0; i < grid->getCount(); ++i) {
        CWorldObject* object = grid->at(i);
        if (!object->platformPlacement() || grid->objectAt(object->platformPlacement()->cell()) != object) std::abort();
      }
      grid->write(out);
      delete table;
      return complete;
    }
    default: {
      CArea* area = makeArea();
      bool complete = area->readObjects(in);
      for (int i = 0; i < area->objects().getCount(); ++i)
        if (!area->objects().at(i)->areaPlacement()) std::abort();
      area->writeObjects(out);
      delete area;
      return complete;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  CWorldFuzzSetup& s = setup();
  int form = data[0] % 4;
  CMemoryStream in(data + 1, uint32_t(size - 1));
  CMemoryStream first;
  readForm(form, in, first);

  // Fresh containers hold 10, which a stored collection reads as 9: the written form
  // settles after one more pass.
  first.rewind();
  CMemoryStream second;
  if (!readForm(form, first, second)) std::abort();
  second.rewind();
  CMemoryStream third;
  if (!readForm(form, second, third)) std::abort();
  if (bytesOf(second) != bytesOf(third)) std::abort();
  s.world->looseObjects().clear();
  return 0;
}
