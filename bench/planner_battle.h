// The planner benchmarks' real battle: the rules data of one race, one class, bare
// hands and six skills, and two groups of four that know them all; with the UI
// stand-in that takes the planner's count of considered nodes.
#pragma once

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/service_bus.h"
#include "rules/body_slots.h"
#include "rules/candidate_actions.h"
#include "rules/character_templates.h"
#include "rules/game_battle.h"
#include "rules/game_character.h"
#include "rules/game_group.h"
#include "rules/game_hooks.h"
#include "rules/materials.h"
#include "rules/races_classes.h"
#include "rules/skills.h"
#include "rules/token_reader.h"
#include "rules/ui_requests.h"
#include "rules/weapon_types.h"

namespace planner_bench {

constexpr int kSkills = 6;
constexpr int kPerGroup = 4;

inline CUniqueId fighterId(int i) { return CUniqueId(7, uint32_t(i + 1)); }
inline CUniqueId groupId(int g) { return CUniqueId(60, uint32_t(g + 1)); }

// Takes the planner's "Considered: %d nodes" line.
class NodeCounter : public CService {
 public:
  NodeCounter() : CService("UIService") { addRequestFactory(new Factory(this)); }
  int nodes = 0;

 private:
  struct Message final : CUIMessageRequest {
    explicit Message(NodeCounter* owner) : owner(owner) {}
    void setText(const char* text) override {
      int n = 0;
      if (text && std::sscanf(text, "Considered: %d nodes", &n) == 1) owner->nodes = n;
    }
    bool execute() override { return true; }
    NodeCounter* owner;
  };
  struct Factory final : CRequestFactory {
    explicit Factory(NodeCounter* owner) : CRequestFactory(rtUIMessage), owner(owner) {}
    CBusRequest* create() override { return new Message(owner); }
    NodeCounter* owner;
  };
};

// ---- the real battle ----

class BenchGame : public CRulesGameHooks {
 public:
  bool findCharacter(const CUniqueId&, const char**, int16_t*, int32_t*) override { return false; }
  void applySecondDeath(const CUniqueId&) override {}
  void removeCharacter(const CUniqueId&, int32_t) override {}
  CGameItem* createItem(const char*, int32_t, bool) override { return nullptr; }
  void showMessage(const char*, const char*) override {}
};

inline void addSkill(CSkill* skill, const char* keys) {
  CTokenReader reader(keys, int32_t(std::strlen(keys)));
  skill->readRecord(reader);
  gSkillCatalog.append(skill);
}

// The rules data of one race, one class, bare hands and the six skills: four
// attacks with bare hands, a flame on a whole group and a healing. Loaded once, for
// every battle of the program.
inline void loadRules() {
  static bool loaded = false;
  if (loaded) return;
  loaded = true;
  gBodySlots.add("Hand", 2);
  gMaterials.add(new CMaterial("Cloth"));
  gWeaponTypes.add(new CWeaponType("Hands"));
  auto* race = new CRaceDefinition;
  std::strcpy(race->mName, "Elf");
  for (int i = 0; i < kStatCount; ++i) {
    race->mStatBase[i] = 12;
    race->mStatMaxima[i] = 20;
  }
  race->mBodySlots.add(0);
  gRaces.add(race);
  auto* job = new CClassDefinition;
  std::strcpy(job->mName, "Scout");
  const int32_t rates[kVitalCount] = {10, 0, -50, 20};
  std::memcpy(job->mVitalRates, rates, sizeof rates);
  gClasses.add(job);

  addSkill(new CWeaponSkill, "NAME Brawl WEAPONTYPES Hands ~ #END");
  const char* attacks[] = {"Bite", "Claw", "Kick", "Punch"};
  for (int i = 0; i < 4; ++i) {
    std::string keys = std::string("NAME ") + attacks[i] +
                       " TARGETTYPE Single POWERBASE Physic WEAPONTYPES Hands ~ DAMAGEPERC 100 DAMAGETARGETMIN " +
                       std::to_string(4 + i) + " 0 0 0 DAMAGETARGETMAX " + std::to_string(8 + 2 * i) +
                       " 0 0 0 COSTACTORMIN 0 0 0 -" + std::to_string(5 + i) + " COSTACTORMAX 0 0 0 -" +
                       std::to_string(5 + i) + " #END";
    addSkill(new CWeaponAttackSkill, keys.c_str());
  }
  addSkill(new CBasicMagicSkill,
           "NAME Flame TARGETTYPE Group POWERBASE Magic DAMAGETARGETMIN 8 0 0 0 DAMAGETARGETMAX 12 0 0 0 "
           "COSTACTORMIN 0 10 0 -9 COSTACTORMAX 0 10 0 -9 #END");
  addSkill(new CBasicMagicSkill,
           "NAME Heal TARGETTYPE Single POWERBASE Magic NEG 0 DAMAGETARGETMIN -10 0 0 0 "
           "DAMAGETARGETMAX -20 0 0 0 COSTACTORMIN 0 5 0 -9 COSTACTORMAX 0 5 0 -9 #END");
}

// Two groups of four (or of perGroup) that know all six skills, each an opponent of
// its match in the other group; the first character is ready.
struct RealBattle {
  explicit RealBattle(int perGroup = kPerGroup) : battle(CUniqueId(40, 1)) {
    setRulesGameHooks(&game);
    loadRules();
    battle.mState = 0;
    const char* skills[] = {"Bite", "Claw", "Kick", "Punch", "Flame", "Heal"};
    for (int g = 0; g < 2; ++g) {
      groups.push_back(std::make_unique<CGameGroup>(groupId(g)));
      for (int i = 0; i < perGroup; ++i) {
        characters.push_back(std::make_unique<CGameCharacter>(0, 0, fighterId(g * perGroup + i), ctNPC, -1));
        CGameCharacter* c = characters.back().get();
        c->mMaxVitals[vtHP] = c->mVitals[vtHP] = 60 + 10 * i;
        c->mMaxVitals[vtMana] = c->mVitals[vtMana] = 80;
        c->mCombatValues[cvAtk] = c->mCombatValues[cvMatk] = 30;
        c->mSkills.addByName("Brawl", 50);
        for (const char* skill : skills) c->mSkills.addByName(skill, 60);
        battle.addCharacter(c);
        groups.back()->addMember(c, false);
      }
      battle.addGroup(groups.back().get(), CUniqueId());
    }
    for (int i = 0; i < perGroup; ++i) {
      characters[size_t(i)]->setOpponent(characters[size_t(i + perGroup)].get());
      characters[size_t(i + perGroup)]->setOpponent(characters[size_t(i)].get());
    }
    for (auto& c : characters) c->mVitals[vtTime] = 0;
  }

  BenchGame game;
  CGameBattle battle;
  std::vector<std::unique_ptr<CGameGroup>> groups;
  std::vector<std::unique_ptr<CGameCharacter>> characters;
};

}  // namespace planner_bench
