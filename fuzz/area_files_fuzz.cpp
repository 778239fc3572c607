// Reads an area's files from arbitrary bytes: the first byte picks the file (Info,
// Map, Cells, Characters, Parties; Objects has its own target), the rest is read as
// that file into an area of 6 x 5 cells with three characters on it. What was read
// must hold together, and what it writes must read back whole and, once settled,
// write the same bytes again.
#include <cstdlib>
#include <cstring>
#include <string>

#include "world/area.h"
#include "world/area_cell.h"
#include "world/character.h"
#include "world/world_service.h"
#include "world_fuzz.h"

namespace {

// The templates the worldtool sample names, and a few more kinds for inventories.
const char kLibrary[] =
    "Floors:Floors { Grass; Stone; Planks; }"
    "Carpets:Carpets { Mud { Resistance(90); } Water { Resistance(255); } }"
    "Walls:Walls { Brick; Fence; } Roofs:Roofs { Thatch; }"
    "Slots:Slots { Head; Hand; }"
    "Objects:Objects { Crate:Large; Cup:Item; Chest:Fixed { Container; } Bag:Item { Capacity(2); } }"
    "Races:Races { Human { Slots { Head; Hand; } } Imp { Slots { Hand; } } }"
    "Jobs:Jobs { Smith; Farmer; } Models:Models { Man { Height(30); } Woman { Height(28); } }"
    "Skills:Skills { Heal; }"
    "Formations { Standard { A(0, 0); } Line { A(0, 0); B(0, 1); } }";

CWorldFuzzSetup& setup() { return worldFuzzSetup(kLibrary); }

// Six by five cells, one missing, three characters with the ids (1, 0) to (3, 0).
CArea* makeArea() {
  CArea* area = makeFuzzArea([](uint8_t x, uint8_t y) { return x != 2 || y != 2; });
  for (uint32_t i = 1; i <= 3; ++i) {
    CCharacter* character = gWorldService->findCharacterClass(i == 1 ? "Master" : "NPC")->create();
    character->setId(CUniqueId(i, 0));
    CCharacterCreation creation;
    creation.identifierName = "Someone";
    creation.race = gWorldService->findRace("Human");
    character->setup(creation);
    gWorldService->characters().add(character);
    if (!character->moveTo(area, CCellPos(uint8_t(i), 0), 0)) std::abort();
  }
  area->buildMapData();
  return area;
}

// Every character stands on its own cell of the area, and every party's members
// point back at it.
void checkArea(CArea& area) {
  for (int i = 0; i < area.characters().getCount(); ++i) {
    CCharacter* character = area.characters().at(i);
    if (!character->location() || character->location()->area() != &area) std::abort();
    CAreaCell* cell = area.cellAtPos(character->location()->cell());
    if (cell && cell->character() && !area.characters().contains(cell->character())) std::abort();
  }
  for (int i = 0; i < area.parties().getCount(); ++i) {
    CParty* party = area.parties().at(i);
    if (!party->leader()) std::abort();
    for (int k = 0; k < party->members().getCount(); ++k)
      if (party->members().at(k)->party() != party) std::abort();
  }
  for (int x = 0; x < area.columns(); ++x)
    for (int y = 0; y < area.rows(); ++y)
      if (CAreaCell* cell = area.cellAt(uint8_t(x), uint8_t(y)))
        if (cell->position() != CCellPos(uint8_t(x), uint8_t(y))) std::abort();
}

// Reads the file from `in`; writes what the area holds of it to `out`.
bool readFile(int file, CInputStream& in, COutputStream& out) {
  CArea* area = makeArea();
  bool complete = false;
  switch (file) {
    case 0:
      complete = area->readInfo(in);
      area->writeInfo(out);
      break;
    case 1:
      complete = area->readMap(in);
      area->writeMap(out);
      break;
    case 2:
      complete = area->readCells(in);
      area->writeCells(out);
      break;
    case 3:
      complete = area->readCharacters(in);
      area->writeCharacters(out);
      break;
    default:
      complete = area->readParties(in);
      area->writeParties(out);
      break;
  }
  checkArea(*area);
  delete area;
  gWorldService->characters().deleteItems();
  gWorldService->looseObjects().clear();
  return complete;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  setup();
  int file = data[0] % 5;
  CMemoryStream in(data + 1, uint32_t(size - 1));
  CMemoryStream first;
  readFile(file, in, first);

  // Collections of 10 read as 9: the written form settles after one more pass.
  first.rewind();
  CMemoryStream second;
  if (!readFile(file, first, second)) std::abort();
  second.rewind();
  CMemoryStream third;
  if (!readFile(file, second, third)) std::abort();
  if (bytesOf(second) != bytesOf(third)) std::abort();
  return 0;
}
