// A stand-in for the AI service that plays every side of a battle through the game's
// requests only, as the AI does: on each readiness event (10) it asks the battle
// record of the ready character (code 22) and its usable skills (code 20), and
// performs the first usable one (code 19) on the first living member of another
// group of that record. It notes each action as "skill" or "wait".
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/service_bus.h"
#include "rules/game_battle.h"
#include "rules/game_character.h"
#include "rules/game_events.h"
#include "rules/game_group.h"
#include "world/game_requests.h"

class RequestDriver : public CService {
 public:
  RequestDriver() : CService("AIService") {}

  void onEvent(CBusEvent* event) override {
    if (!event || event->getType() != etGameCharacterReady) return;
    auto* ready = dynamic_cast<CCharacterReadyEvent*>(event);
    if (!ready) return;
    ++readiness;
    act(ready->characterId(), ready->groupId());
  }

  int readiness = 0;
  std::vector<std::string> used;

 private:
  template <class T>
  static std::unique_ptr<T> make() {
    return std::unique_ptr<T>(createGameRequest<T>());
  }

  void act(const CUniqueId& actor, const CUniqueId& group) {
    auto battle = make<CGameCharacterBattleRequest>();
    *battle->characterId() = actor;
    CGameBattle* record = battle->execute() ? *battle->battleRecord() : nullptr;
    CUniqueId target = record ? enemyOf(*record, group) : CUniqueId();
    auto skills = make<CGameUsableSkillsRequest>();
    *skills->characterId() = actor;
    int32_t chosen = -1;
    if (skills->execute())
      for (int32_t i = 0; i < skills->entryCount() && chosen < 0; ++i)
        if (skills->usable(i)) chosen = i;
    if (chosen < 0 || target.equalsInt(0)) {
      used.push_back("wait");
      return;
    }
    auto perform = make<CGamePerformActionRequest>();
    *perform->actorId() = actor;
    *perform->targetId() = target;
    *perform->skillPosition() = skills->skillPosition(chosen);
    used.push_back(perform->execute() ? skills->skillName(chosen) : "refused");
  }

  static CUniqueId enemyOf(CGameBattle& record, const CUniqueId& own) {
    for (int32_t g = 0; g < record.mGroups.getCount(); ++g) {
      CGameGroup* group = record.mGroups.at(g);
      if (group->mId.equals(own)) continue;
      for (int32_t i = 0; i < group->count(); ++i)
        if (!group->member(i)->isDead()) return group->member(i)->mId;
    }
    return CUniqueId();
  }
};
