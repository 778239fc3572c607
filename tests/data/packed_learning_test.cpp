// An Apprentice with a learning mind in the first hunt of a new game on the packed
// store, with the real UI, World, AI and game services and the intelligence option 0:
// he fights the road's wolves on his own and learns from watching them.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ai/ai_character.h"
#include "ai/ai_experience.h"
#include "ai/ai_manager.h"
#include "core/host/host.h"
#include "packed_game.h"
#include "rules/candidate_actions.h"
#include "rules/game_events.h"
#include "support/log_capture.h"

namespace {

// The weight of an outcome table: every record with its sums and every count pair
// with its count. Learning only ever adds to it.
double tableWeight(const CActionStatistics* table) {
  double weight = 0.0;
  for (int32_t row = 0; table && row < table->mRowCount; ++row)
    for (int32_t column = 0; column < table->mColumnCounts[row]; ++column) {
      if (const COutcomeList* outcomes = table->mOutcomes[row][column])
        for (int32_t i = 0; i < outcomes->getCount(); ++i)
          weight += 1.0 + outcomes->at(i)->success + outcomes->at(i)->failure;
      if (const CCountPairList* pairs = table->mCountPairs[row][column])
        for (int32_t i = 0; i < pairs->getCount(); ++i) weight += 1.0 + pairs->at(i)->count;
    }
  return weight;
}

CLearningAICharacter* learningMindOf(const CUniqueId& id) {
  CAICharacter* mind = gAIManager ? gAIManager->findCharacter(id) : nullptr;
  return dynamic_cast<CLearningAICharacter*>(mind);
}

double watchedWeight(const CUniqueId& id) {
  CLearningAICharacter* mind = learningMindOf(id);
  return mind && mind->mExperience ? tableWeight(mind->mExperience->table(1)) : -1.0;
}

// Ahead of every service, so that its perform requests (19) are the ones made: each
// wraps the game's own. It notes the Apprentice's ready events and his requests,
// each checked against the game's usable skills of the moment, and the table 1
// weight of his mind before and after every other character's action.
class FightWatch : public CService {
 public:
  FightWatch(CServiceBus& bus, CService& game) : CService("FightWatch"), mGame(game) {
    addRequestFactory(new FakeFactory(this));
    std::vector<CService*> others;
    for (int i = 0; i < bus.getServiceCount(); ++i)
      if (bus.getService(i) != this) others.push_back(bus.getService(i));
    for (CService* service : others) bus.removeService(service);
    for (CService* service : others) bus.addService(service);
  }

  void onEvent(CBusEvent* event) override {
    auto* ready = event && event->getType() == etGameCharacterReady ? dynamic_cast<CCharacterReadyEvent*>(event)
                                                                    : nullptr;
    if (ready && ready->characterId().equals(apprentice)) ++readies;
  }

  CUniqueId apprentice;
  int readies = 0;
  int performs = 0;
  std::vector<int16_t> unusable;
  // The watched weight before and after each other character's action.
  std::vector<std::pair<double, double>> observed;

 private:
  class Perform : public CGamePerformActionRequest {
   public:
    Perform(FightWatch* owner, CGamePerformActionRequest* inner) : mOwner(owner), mInner(inner) {}
    CUniqueId* actorId() override { return mInner->actorId(); }
    CUniqueId* targetId() override { return mInner->targetId(); }
    const char** skillName() override { return mInner->skillName(); }
    int16_t* skillPosition() override { return mInner->skillPosition(); }
    bool execute() override {
      if (mInner->actorId()->equals(mOwner->apprentice)) {
        ++mOwner->performs;
        if (!mOwner->isUsable(*mInner->skillPosition())) mOwner->unusable.push_back(*mInner->skillPosition());
        return mInner->execute();
      }
      const double before = watchedWeight(mOwner->apprentice);
      const bool done = mInner->execute();
      if (done) mOwner->observed.push_back({before, watchedWeight(mOwner->apprentice)});
      return done;
    }

   private:
    FightWatch* mOwner;
    std::unique_ptr<CGamePerformActionRequest> mInner;
  };

  class FakeFactory : public CRequestFactory {
   public:
    explicit FakeFactory(FightWatch* owner) : CRequestFactory(rtGamePerformAction), mOwner(owner) {}
    CBusRequest* create() override {
      CRequestFactory* real = mOwner->mGame.findRequestFactory(rtGamePerformAction);
      auto* inner = real ? dynamic_cast<CGamePerformActionRequest*>(real->create()) : nullptr;
      return inner ? new Perform(mOwner, inner) : nullptr;
    }

   private:
    FightWatch* mOwner;
  };

  bool isUsable(int16_t position) const {
    std::unique_ptr<CGameUsableSkillsRequest> skills(createGameRequest<CGameUsableSkillsRequest>());
    if (!skills) return false;
    *skills->characterId() = apprentice;
    if (!skills->execute() || !*skills->usableSkillList()) return false;
    const CCandidateList& list = **skills->usableSkillList();
    for (int32_t i = 0; i < list.getCount(); ++i)
      if (list.at(i)->usable && list.at(i)->skillPosition == position) return true;
    return false;
  }

  CService& mGame;
};

bool alive(const CUniqueId& id) {
  const CGameCharacter* c = gGameManager ? gGameManager->findCharacter(id) : nullptr;
  return c && !c->isDead() && (c->mStateFlags & sfDead) == 0;
}

}  // namespace

TEST(PackedLearningTest, AnApprenticeWithALearningMindFightsTheWolvesAndLearnsFromThem) {
  LogCapture log;
  host::seedRandom(1);
  PackedGame game;
  game.intelligence = 0;
  ASSERT_TRUE(game.startNewGame());
  ASSERT_EQ(gGameManager->intelligenceOption(), 0);
  CGameCharacter* apprentice = game.apprenticeBesideTheMaster();
  ASSERT_NE(apprentice, nullptr);
  const CUniqueId apprenticeId = apprentice->mId;
  ASSERT_NE(learningMindOf(apprenticeId), nullptr) << "the Apprentice has no learning mind";
  // Both stand the whole fight: the Master makes no move, the Apprentice ends it.
  apprentice->mVitals[vtHP] = apprentice->mMaxVitals[vtHP] = 10000;
  CGameCharacter* master = gGameManager->findCharacter(game.master->id());
  ASSERT_NE(master, nullptr);
  master->mVitals[vtHP] = master->mMaxVitals[vtHP] = 10000;

  // The AI battles a played game's areas bring with their aiinfo.sav, made as the
  // designer makes them for every area it adds: the AI's save file is not built, and
  // without its battle no mind learns from what happens in an area.
  for (int i = 0; i < game.world->areas().getCount(); ++i)
    ASSERT_TRUE(gAIManager->addBattle(game.world->areas().at(i)->id(), CUniqueId(), CUniqueId()));

  FightWatch watch(game.bus, *game.game);
  watch.apprentice = apprenticeId;
  CGameBattle* record = game.meetThePack();
  ASSERT_NE(record, nullptr) << "the pack never attacked";
  // A choice without alternative teaches nothing, and a grey wolf knows one action:
  // each wolf learns the bare-handed strike, so that what it does is a choice.
  const int16_t wolfTemplate = findCharacterTemplate(gCharacterTemplates, "GreyWolf");
  int wolves = 0;
  for (int32_t i = 0; i < gGameManager->mCharacters.getCount(); ++i) {
    CGameCharacter* c = gGameManager->mCharacters.at(i);
    if (c->mMediator.mTemplate != wolfTemplate) continue;
    ASSERT_TRUE(c->mSkills.addByName("Strike", 70));
    // Few enough wounds left for the Apprentice's mana to end the fight.
    c->mVitals[vtHP] = std::min<int32_t>(c->mVitals[vtHP], 20);
    ++wolves;
  }
  ASSERT_EQ(wolves, 2);
  int rounds = 0;
  while (rounds < 400 && record->mGroups.getCount() >= 2) {
    game.advanceRounds(1);
    game.tick(10);
    ++rounds;
  }
  EXPECT_LT(rounds, 400) << "the battle never ended";
  EXPECT_TRUE(alive(apprenticeId));

  EXPECT_GT(watch.readies, 0);
  // Every ready event of his made his mind act.
  EXPECT_EQ(watch.performs, watch.readies);
  EXPECT_TRUE(watch.unusable.empty()) << watch.unusable.size() << " actions of a skill he could not use";
  ASSERT_FALSE(watch.observed.empty()) << "the wolves never acted";
  // Learning only adds: no wolf's action shrinks table 1, and the fight's actions
  // grow it.
  int grew = 0;
  for (const auto& [before, after] : watch.observed) {
    EXPECT_GE(after, before);
    grew += after > before;
  }
  EXPECT_GT(grew, 0) << "table 1 never grew after a wolf's action";
  EXPECT_GT(watch.observed.back().second, watch.observed.front().first);
}
