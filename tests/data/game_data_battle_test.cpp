// A new game's first hunt, played headless on the packed store: the Master put in
// his place at home, his walk through the home's exit onto the road, the wolf pack
// that the road's first visit brings, and the fight it starts, fought to its end
// with every blow of the pack chosen by the AI service. The test plays the player:
// it answers the question at the exit, walks the Master and strikes when he is ready,
// and passes the time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ai/ai_manager.h"
#include "core/host/host.h"
#include "game/difficulty.h"
#include "game/score_board.h"
#include "packed_game.h"
#include "rules/area_descriptors.h"
#include "rules/character_templates.h"
#include "rules/game_events.h"
#include "support/log_capture.h"
#include "ui/user_dialog.h"
#include "world/area_exit.h"
#include "world/character_tasks.h"

namespace {

// A dead monster's body leaves the game: the character is asked for by its id.
bool alive(const CUniqueId& id) {
  const CGameCharacter* c = gGameManager ? gGameManager->findCharacter(id) : nullptr;
  return c && !c->isDead() && (c->mStateFlags & sfDead) == 0;
}

// Every skill that took effect or failed on someone, as "ACTOR SKILL TARGET" with the
// hunt's own names for the characters. It stands for the player too: when the Master
// is ready, he strikes the first wolf still standing, as the player would.
class ActionLog : public CService {
 public:
  ActionLog() : CService("ActionLog") {}
  void onEvent(CBusEvent* event) override {
    if (!event) return;
    if (event->getType() == etGameCharacterReady) {
      auto* ready = dynamic_cast<CCharacterReadyEvent*>(event);
      if (ready && ready->characterId().equals(names["Master"])) strike();
      return;
    }
    auto* skill = event->getType() == etGameSkillApplied ? dynamic_cast<CGameSkillEvent*>(event) : nullptr;
    if (!skill) return;
    actors.push_back(skill->actorId());
    lines.push_back(nameOf(skill->actorId()) + " " + skill->skillName() + " " + nameOf(skill->targetId()) +
                    (skill->applied() ? "" : " (failed)"));
  }
  std::string nameOf(const CUniqueId& id) const {
    for (const auto& [name, known] : names)
      if (known.equals(id)) return name;
    return "someone";
  }

  std::map<std::string, CUniqueId> names;
  std::vector<std::string> lines;
  std::vector<CUniqueId> actors;

 private:
  void strike() {
    for (const char* wolf : {"wolf 1", "wolf 2"}) {
      if (!alive(names[wolf])) continue;
      auto blow = std::unique_ptr<CGamePerformActionRequest>(createGameRequest<CGamePerformActionRequest>());
      if (!blow) return;
      *blow->actorId() = names["Master"];
      *blow->targetId() = names[wolf];
      *blow->skillName() = "Strike";
      blow->execute();
      return;
    }
  }
};

// The player enters wherever the World asks.
struct Player {
  Player() {
    setUserDialogHook([](const char*, const char*, const CStringArray&, void*) -> uint8_t { return 0; }, nullptr);
  }
  ~Player() { setUserDialogHook(nullptr, nullptr); }
};

bool inside(const CCellRect& rect, const CCharacter* c) {
  return c && c->location() && rect.contains(c->location()->cell());
}

bool inside(const uint8_t rect[4], const CCellPos& cell) {
  return cell.column() >= rect[0] && cell.column() <= rect[2] && cell.row() >= rect[1] && cell.row() <= rect[3];
}

int cellsApart(const CCellPos& a, const CCellPos& b) {
  return std::max(std::abs(a.column() - b.column()), std::abs(a.row() - b.row()));
}

struct Hunt {
  std::vector<std::string> actions;
  std::string outcome;
};

// One whole hunt from a fresh program, the generator at its start state; every step
// is checked on the way.
Hunt hunt() {
  Hunt result;
  host::seedRandom(1);
  Player player;
  PackedGame game;
  ActionLog actions;
  if (!game.startNewGame()) {
    ADD_FAILURE() << "no new game";
    return result;
  }
  actions.names["Master"] = game.master->id();
  EXPECT_STREQ(gScoreBoard ? gScoreBoard->difficulty().name() : "", "Normal");

  CGameBattle* homeRecord = gGameManager->findBattle(game.home->id(), false);
  const CAreaDesc* homeRules = homeRecord ? areaDescriptor(homeRecord->mDescriptorIndex) : nullptr;
  const CAreaExit* place = homeRules ? game.home->exitByName(homeRules->masterPlace) : nullptr;
  const CAreaExit* out = homeRules ? game.home->exitByName(homeRules->exitRegion) : nullptr;
  if (!place || !out || !out->targetArea()) {
    ADD_FAILURE() << "the home has no place for the Master or no way out";
    return result;
  }
  // The first round the game counts puts the Master in his place at home (the
  // clock's first report only sets the game's time).
  game.advanceRounds(2);
  EXPECT_TRUE(inside(place->cellRect(), game.master)) << "the Master is not in " << place->name().c_str();

  // Out through the home's exit; the party enters where the World asks.
  CArea* road = out->targetArea();
  game.master->setTask(new CPathTask(game.master, out->cellRect(), false, false));
  for (int i = 0; i < 600 && game.master->location()->area() != road; ++i) game.tick(1);
  if (game.master->location()->area() != road) {
    ADD_FAILURE() << "the Master never reached " << road->name().c_str();
    return result;
  }
  // The area form shows the area the World moved the party into.
  game.ui.sendEvent(new CUIAreaSelectedEventImpl(road));
  game.bus.deliverPostedEvents();

  // The first visit of an active record brings the pack: two wolves of the levels
  // asked, the first inside the placement and leading, the other beside it, each
  // with a mind.
  CGameBattle* record = gGameManager->findBattle(road->id(), false);
  const CAreaDesc* rules = record ? areaDescriptor(record->mDescriptorIndex) : nullptr;
  if (!record || !rules || rules->npcGroups.getCount() != 1) {
    ADD_FAILURE() << "the road has no record or no pack";
    return result;
  }
  EXPECT_EQ(record->mState, 0);
  const CNpcGroupDesc& pack = *rules->npcGroups.at(0);
  const int16_t wolfTemplate = findCharacterTemplate(gCharacterTemplates, "GreyWolf");
  std::vector<CGameCharacter*> wolves;
  for (int32_t i = 0; i < gGameManager->mCharacters.getCount(); ++i)
    if (gGameManager->mCharacters.at(i)->mMediator.mTemplate == wolfTemplate)
      wolves.push_back(gGameManager->mCharacters.at(i));
  if (wolves.size() != 2) {
    ADD_FAILURE() << wolves.size() << " wolves";
    return result;
  }
  CCharacter* leader = game.world->findCharacter(wolves[0]->mId, true);
  CCharacter* follower = game.world->findCharacter(wolves[1]->mId, true);
  if (!leader || !follower || !leader->location() || !follower->location()) {
    ADD_FAILURE() << "a wolf has no World twin or stands nowhere";
    return result;
  }
  EXPECT_TRUE(inside(pack.placement, leader->location()->cell()));
  EXPECT_LE(cellsApart(leader->location()->cell(), follower->location()->cell()), 2);
  CGameGroup* wolfGroup = gGameManager->findGroup(wolves[0]->mGroupId);
  EXPECT_TRUE(wolfGroup && wolfGroup->count() == 2 && wolfGroup->mLeader.equals(wolves[0]->mId));
  EXPECT_TRUE(wolves[1]->mGroupId.equals(wolves[0]->mGroupId));
  for (size_t i = 0; i < wolves.size(); ++i) {
    EXPECT_TRUE(record->mCharacters.contains(wolves[i]));
    EXPECT_GE(wolves[i]->mLevel, 1);
    EXPECT_LE(wolves[i]->mLevel, 3);
    EXPECT_NE(gAIManager->findCharacter(wolves[i]->mId), nullptr) << "wolf " << i + 1 << " has no mind";
    actions.names["wolf " + std::to_string(i + 1)] = wolves[i]->mId;
  }

  // East along the road toward the leader, the rounds passing as he goes; the pack
  // attacks once he comes within its reach.
  const CCellPos at = leader->location()->cell();
  const CCellRect beside(uint8_t(std::max(1, at.column() - 2)), uint8_t(std::max(0, at.row() - 1)), 2, 3);
  game.master->setTask(new CPathTask(game.master, beside, false, false));
  CGameCharacter* master = gGameManager->findCharacter(game.master->id());
  for (int round = 0; round < 100 && record->mGroups.getCount() < 2; ++round) {
    game.tick(5);
    game.advanceRounds(1);
  }
  if (!master || record->mGroups.getCount() != 2) {
    ADD_FAILURE() << "the pack never attacked";
    return result;
  }
  EXPECT_TRUE(record->mGroups.contains(wolfGroup));
  EXPECT_TRUE(record->mGroups.contains(gGameManager->findGroup(master->mGroupId)));
  EXPECT_TRUE(wolves[0]->mOpponentId.equals(master->mId) || wolves[1]->mOpponentId.equals(master->mId));

  // The fight, round after round, with the World walking those who must come near.
  const CUniqueId masterId = master->mId, wolf1 = wolves[0]->mId, wolf2 = wolves[1]->mId;
  auto packAlive = [&] { return alive(wolf1) || alive(wolf2); };
  int rounds = 0;
  while (rounds < 400 && alive(masterId) && packAlive() && record->mGroups.getCount() >= 2) {
    game.advanceRounds(1);
    game.tick(10);
    ++rounds;
  }
  EXPECT_LT(rounds, 400) << "the battle never ended";
  result.actions = actions.lines;
  result.outcome = !alive(masterId) ? "the Master fell" : !packAlive() ? "the pack fell" : "one side fled";
  // The wolves fought on their own: the test made no request for them.
  int wolfActions = 0;
  for (const CUniqueId& actor : actions.actors) wolfActions += actor.equals(wolf1) || actor.equals(wolf2);
  EXPECT_GT(wolfActions, 0) << "the pack never acted";
  return result;
}

}  // namespace

TEST(GameDataBattleTest, TheMastersFirstHuntIsFoughtToItsEndTheSameWayEveryTime) {
  LogCapture log;
  const Hunt first = hunt();
  ASSERT_FALSE(first.actions.empty());
  EXPECT_FALSE(first.outcome.empty());
  const Hunt second = hunt();
  EXPECT_EQ(second.actions, first.actions);
  EXPECT_EQ(second.outcome, first.outcome);
}
