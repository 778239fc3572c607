// A World for the character, party and area tests: the object tests' World with
// races, jobs, a model, skills, formations and map coordinates besides, and helpers
// that make characters of a class the way the World's factories do.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "object_world.h"
#include "world/character.h"
#include "world/character_kinds.h"
#include "world/character_list.h"
#include "world/party.h"

inline const std::string kCharacterLibrary = std::string(kObjectLibrary) +
                                             "Slots:Slots { Head; Hand; }"
                                             "Races:Races { Human { Slots { Head; Hand; } } Elf { Slots { Hand; } } }"
                                             "Jobs:Jobs { Smith; Guard; }"
                                             "Models:Models { Man { Height(30); } }"
                                             "Skills:Skills { Fireball; Heal; Sword; }"
                                             "Conversions { Hand(RightHand); Fireball(FireBall); }"
                                             "Roofs:Roofs { Thatch; }"
                                             "Formations { Standard { A(0, 0); B(1, 0); }"
                                             "  Wedge { A(0, 0); B(1, 1); C(255, 1); } }"
                                             "Coords { Home(4, 5, 2); Field(7, 8); }";

class CharacterWorld : public ObjectWorld {
 public:
  // Descriptions given are added to the character library.
  explicit CharacterWorld(const std::string& more = "") : ObjectWorld(kCharacterLibrary + more) {}
  ~CharacterWorld() {
    // Characters made here and never given to a list.
    for (CCharacter* character : loose) delete character;
  }

  // A new character of the class with a new id, set up from the names given, in the
  // World's list of characters outside areas.
  CCharacter* make(const char* className, const char* name, const char* race = "Human") {
    CClassFactory* factory = world->findCharacterClass(className);
    CCharacter* character = factory->create();
    character->setId(CUniqueId::makeNew());
    CCharacterCreation record;
    record.identifierName = name;
    record.displayName = name;
    record.level = 1;
    record.model = world->findModel("Man");
    record.race = world->findRace(race);
    record.job = world->findJob("Smith");
    character->setup(record);
    world->characters().add(character);
    return character;
  }
  using ObjectWorld::make;

  // An area drawn as text that the World's area list holds (and owns), named.
  CArea* worldArea(const char* name, const std::vector<std::string>& rows) {
    CArea* made = area(rows);
    areas.back().release();
    areas.pop_back();
    CAreaEdit edit;
    edit.name = name;
    edit.title = name;
    edit.columns = made->columns();
    edit.rows = made->rows();
    made->edit(edit);
    world->areas().add(made);
    return made;
  }

  // Every character's cell as text rows: the first letter of its identifier name,
  // '.' for a free cell, 'x' for no cell.
  static std::vector<std::string> standing(const CArea& area) {
    std::vector<std::string> rows;
    for (int y = 0; y < area.rows(); ++y) {
      std::string row;
      for (int x = 0; x < area.columns(); ++x) {
        const CAreaCell* cell = area.cellAt(uint8_t(x), uint8_t(y));
        row += !cell ? 'x' : !cell->character() ? '.' : cell->character()->identifierName().c_str()[0];
      }
      rows.push_back(row);
    }
    return rows;
  }

  std::vector<CCharacter*> loose;
};

inline std::string bytesOf(CMemoryStream& stream) {
  return std::string(reinterpret_cast<const char*>(stream.data()), stream.getSize());
}
