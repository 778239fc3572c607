// The game service on the bus, over a recording World, with a small world of game
// data for the character and skill requests: race "Elf" (every stat 10, maxima 20)
// and class "Scout", characters, battle records and groups in the game manager's
// own lists, skills and affects read from their records; string-table texts are
// "[key]" for the keys a test names.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "fake_services.h"
#include "game_world.h"
#include "game/game_manager.h"
#include "game/game_requests.h"
#include "game/game_service.h"
#include "rules/affects.h"
#include "rules/character_templates.h"
#include "rules/game_events.h"
#include "rules/game_battle.h"
#include "rules/game_character.h"
#include "rules/game_group.h"
#include "rules/races_classes.h"
#include "rules/skills.h"
#include "rules/token_reader.h"

// The readiness events that reach the bus, as "character-serial group-serial".
class ReadyEvents : public CService {
 public:
  ReadyEvents() : CService("ready events") {}
  void onEvent(CBusEvent* event) override {
    if (auto* ready = dynamic_cast<CCharacterReadyEvent*>(event))
      heard.push_back(std::to_string(ready->characterId().getSerial()) + " " +
                      std::to_string(ready->groupId().getSerial()));
  }
  std::vector<std::string> heard;
};

class RequestWorld : public ::testing::Test {
 protected:
  RequestWorld() {
    game = std::make_unique<CGameService>();
    manager = gGameManager;
    auto* elf = new CRaceDefinition;
    std::strcpy(elf->mName, "Elf");
    for (int i = 0; i < kStatCount; ++i) {
      elf->mStatBase[i] = 10;
      elf->mStatMaxima[i] = 20;
    }
    gRaces.add(elf);
    auto* scout = new CClassDefinition;
    std::strcpy(scout->mName, "Scout");
    gClasses.add(scout);
  }
  // The manager empties the registries with its game.
  ~RequestWorld() override { game.reset(); }

  template <class T>
  std::unique_ptr<T> make() {
    return std::unique_ptr<T>(createGameRequest<T>());
  }

  // An Elf Scout with the id (7, serial) and 50 HP in the game's list.
  CGameCharacter* character(uint32_t serial, int32_t type = ctNPC) {
    CGameCharacter* made = manager->mCharacters.add(new CGameCharacter(0, 0, CUniqueId(7, serial), type, -1));
    made->mMaxVitals[vtHP] = made->mVitals[vtHP] = 50;
    return made;
  }
  // The battle record of the area (40, serial), in the game's list.
  CGameBattle* record(uint32_t serial, std::initializer_list<CGameCharacter*> standing = {}) {
    CGameBattle* battle = manager->mBattles.add(new CGameBattle(CUniqueId(40, serial)));
    battle->mState = 0;
    for (CGameCharacter* c : standing) battle->addCharacter(c);
    return battle;
  }
  // A group (60, serial) of the members, in the game's list.
  CGameGroup* group(uint32_t serial, std::initializer_list<CGameCharacter*> members) {
    CGameGroup* made = manager->mGroups.add(new CGameGroup(CUniqueId(60, serial)));
    for (CGameCharacter* c : members) made->addMember(c, false);
    return made;
  }

  static CSkill* addSkill(CSkill* skill, const char* keys) {
    CTokenReader reader(keys, int32_t(std::strlen(keys)));
    skill->readRecord(reader);
    gSkillCatalog.append(skill);
    return skill;
  }
  static const CAffectDefinition* addAffect(EAffectKind kind, const char* keys) {
    CTokenReader reader(keys, int32_t(std::strlen(keys)));
    auto* affect = new CAffectDefinition;
    int32_t position = affect->read(reader, kind);
    gAffects.enter(kind == akCharacter ? kAreaAffectCount + position : position, affect);
    return affect;
  }

  // The events of a type that reached the AI stand-in once the queue is delivered.
  int delivered(uint32_t type) {
    bus.deliverPostedEvents();
    int n = 0;
    for (uint32_t t : ai.events) n += t == type;
    return n;
  }
  void texts(std::initializer_list<const char*> keys) {
    for (const char* key : keys) ui.strings[key] = std::string("[") + key + "]";
  }
  bool logged(const std::string& part) const {
    for (const std::string& line : ui.log)
      if (line.find(part) != std::string::npos) return true;
    return false;
  }

  CServiceBus bus;
  FakeUIService ui;
  RecordingWorld world;
  FakeAIService ai;
  ReadyEvents ready;
  std::unique_ptr<CGameService> game;
  CGameManager* manager = nullptr;
};
