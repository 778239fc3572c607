// The learning mind's costs on the planner benchmarks' real battle, in one run: one
// real planner choice (the baseline: its time per considered node), one request 23
// learning step (`updateActions`) and one AI step, whose passes 1 to 3 express the
// personalities and note the learning mind's context and emotion. The battle has
// one learning mind, in the first group, whose experience a few hundred watched
// actions of the other group grew before the timing. A stand-in game service
// answers requests 20 and 22 from the battle. Times are medians of 5 repetitions;
// after the table each is printed against the real node (at most 2 wanted).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "ai/ai_character.h"
#include "ai/ai_experience.h"
#include "ai/ai_manager.h"
#include "ai/ai_service.h"
#include "bench_medians.h"
#include "planner_battle.h"
#include "world/game_requests.h"

namespace {

using namespace planner_bench;

constexpr int kWatched = 300;

// Requests 20 and 22 of the real battle's characters.
class StandInGame : public CService {
 public:
  explicit StandInGame(RealBattle& real) : CService("GameService"), mReal(real) {
    addRequestFactory(new Factory<Skills>(this));
    addRequestFactory(new Factory<Battle>(this));
  }

 private:
  CGameCharacter* find(const CUniqueId& id) const {
    for (auto& c : mReal.characters)
      if (c->mId.equals(id)) return c.get();
    return nullptr;
  }

  class Skills : public CGameUsableSkillsRequest {
   public:
    explicit Skills(StandInGame* owner) : mOwner(owner) {}
    ~Skills() override { delete mList; }
    CUniqueId* characterId() override { return &mId; }
    CCandidateList** usableSkillList() override { return &mList; }
    int32_t entryCount() override { return mList ? mList->getCount() : 0; }
    const char* skillName(int32_t i) override { return mList->at(i)->skillName; }
    bool usable(int32_t i) override { return mList->at(i)->usable != 0; }
    int16_t skillPosition(int32_t i) override { return mList ? mList->at(i)->skillPosition : int16_t(-1); }
    int16_t targetType(int32_t i) override { return mList ? mList->at(i)->targetType : int16_t(-1); }
    bool execute() override {
      CGameCharacter* c = mOwner->find(mId);
      if (!c) return false;
      delete mList;
      mList = c->usableActions(&mOwner->mReal.battle.mAffects);
      return mList != nullptr;
    }

   private:
    StandInGame* mOwner;
    CUniqueId mId;
    CCandidateList* mList = nullptr;
  };

  class Battle : public CGameCharacterBattleRequest {
   public:
    explicit Battle(StandInGame* owner) : mOwner(owner) {}
    CUniqueId* characterId() override { return &mId; }
    CGameBattle** battleRecord() override { return &mRecord; }
    bool execute() override {
      mRecord = mOwner->find(mId) ? &mOwner->mReal.battle : nullptr;
      return mRecord != nullptr;
    }

   private:
    StandInGame* mOwner;
    CUniqueId mId;
    CGameBattle* mRecord = nullptr;
  };

  template <class R>
  struct Factory final : CRequestFactory {
    explicit Factory(StandInGame* owner) : CRequestFactory(R::kType), owner(owner) {}
    CBusRequest* create() override { return new R(owner); }
    StandInGame* owner;
  };

  RealBattle& mReal;
};

// The services, the battle, its AI battle with a planning mind for every fighter but
// the first, whose mind learns; its experience grown by watched actions.
struct LearningWorld {
  LearningWorld() : game(real) {
    gAIManager->addBattle(real.battle.id(), groupId(0), groupId(1));
    CAIBattle* battle = gAIManager->findBattle(real.battle.id());
    mind = new CLearningAICharacter(fighterId(0), &real.characters[0]->mMediator);
    mind->mGroupId = groupId(0);
    gAIManager->mCharacters.add(mind);
    gAIManager->joinBattle(battle, mind);
    for (int i = 1; i < 2 * kPerGroup; ++i) {
      CAICharacter* other = gAIManager->addCharacter(fighterId(i), &real.characters[size_t(i)]->mMediator, 2);
      if (other) {
        other->mGroupId = groupId(i / kPerGroup);
        gAIManager->joinBattle(battle, other);
      }
    }
    skills.reset(real.characters[size_t(kPerGroup)]->usableActions(&real.battle.mAffects));
    for (int i = 0; i < kWatched; ++i) watch(i);
  }
  // An action of the other group on the first, as request 23 reports it.
  void watch(int i) {
    const int32_t skill = skills->at(i % skills->getCount())->skillId;
    gAIManager->updateActions(&real.battle, fighterId(kPerGroup + i % kPerGroup), fighterId(i % kPerGroup), skill);
  }

  CServiceBus bus;
  NodeCounter counter;
  CAIService ai;
  RealBattle real;
  StandInGame game;
  CLearningAICharacter* mind = nullptr;
  std::unique_ptr<CCandidateList> skills;
};

LearningWorld& theWorld() {
  static LearningWorld* w = new LearningWorld;
  return *w;
}

void realChoice(benchmark::State& state) {
  LearningWorld& w = theWorld();
  std::unique_ptr<CCandidateList> candidates(w.real.characters[0]->usableActions(&w.real.battle.mAffects));
  CPlanningAICharacter planner(fighterId(0));
  planner.mGroupId = groupId(0);
  for (auto _ : state) {
    CUniqueId target;
    benchmark::DoNotOptimize(planner.chooseAction(&w.real.battle, candidates.get(), &target));
  }
  state.counters["nodes"] = w.counter.nodes;
}

void updateActions(benchmark::State& state) {
  LearningWorld& w = theWorld();
  int i = kWatched;
  for (auto _ : state) w.watch(i++);
}

// A new clock value for every step, so that the context change is not refused.
void aiStep(benchmark::State& state) {
  LearningWorld& w = theWorld();
  for (auto _ : state) {
    ++gAIManager->mClockTime;
    gAIManager->step();
  }
  benchmark::DoNotOptimize(w.mind->mCurrentContext);
}

BENCHMARK(realChoice)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(updateActions)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(aiStep)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const int nodes = theWorld().counter.nodes;
  BenchMedians& m = reporter.medians;
  if (nodes > 0 && m.count("realChoice") && m.count("updateActions") && m.count("aiStep")) {
    const double node = m["realChoice"] / nodes;
    std::printf("real planner node: %.3f us (%d nodes)\n", node, nodes);
    CAIExperience* experience = theWorld().mind->mExperience;
    const CActionStatistics* watched = experience ? experience->table(1) : nullptr;
    int64_t records = 0;
    for (int32_t r = 0; watched && r < watched->mRowCount; ++r)
      for (int32_t c = 0; c < watched->mColumnCounts[r]; ++c)
        if (watched->mOutcomes[r][c]) records += watched->mOutcomes[r][c]->getCount();
    std::printf("the learning mind: %lld records in table 1, %s personality, %s current context\n",
                static_cast<long long>(records), theWorld().mind->personality() ? "a" : "no",
                theWorld().mind->mCurrentContext ? "a" : "no");
    std::printf("updateActions: %.3f us, %.2f times a real node (at most 2 wanted)\n", m["updateActions"],
                m["updateActions"] / node);
    std::printf("AI step: %.3f us, %.2f times a real node (at most 2 wanted)\n", m["aiStep"], m["aiStep"] / node);
  }
  benchmark::Shutdown();
  return 0;
}
