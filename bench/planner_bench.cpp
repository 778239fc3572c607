// One battle choice of a planning mind, three times in one run: on a scripted
// evaluator whose operations cost next to nothing (what is measured is the
// planner's own work), on a real battle record of two groups of four, six usable
// skills each, and on that battle with learned statistics, where every child also
// builds, registers and scores its context of 102 cells. The experience is made by
// such choices, each followed by setting every record's success to 2.0, until one
// meets no new record: then no move is new. Each reports the nodes the planner considered; after the table each run's
// time per considered node is printed, the ratios (a real node clones the battle
// and simulates an action on every possible target; a learning node adds the
// lookups), and the real choice against 16 ms, a frame at 60 fps. The real choice
// is also taken in battles of 2, 4 and 16 fighters (two groups of 1, 2 and 8), to
// show its growth with the fighters beside the 8 of the real row. Times are
// medians of 5 repetitions.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ai/ai_character.h"
#include "ai/ai_experience.h"
#include "ai/ai_service.h"
#include "ai/planner.h"
#include "planner_battle.h"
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

namespace {

using namespace planner_bench;

// ---- the scripted evaluator ----

// Eight characters take turns in order, six actions each, each aimed at the first
// character of the other group; the value of a situation is a number drawn from the
// actions that led to it, never 0.
class ScriptedBattle : public CGameBattle {
 public:
  ScriptedBattle(int turn, uint32_t seed) : CGameBattle(CUniqueId(40, 1)), mTurn(turn), mSeed(seed) {}

  bool step(CUniqueId* group, CUniqueId* character) override {
    *character = fighterId(mTurn % (2 * kPerGroup));
    *group = groupId(mTurn % (2 * kPerGroup) / kPerGroup);
    return true;
  }
  bool performAction(const CUniqueId&, const CUniqueId&, int16_t position, uint8_t) override {
    mSeed = mSeed * 1103515245u + 12345u + uint32_t(position);
    ++mTurn;
    return true;
  }
  int32_t situationValue(const CUniqueId&, const double*) override {
    int32_t value = int32_t((mSeed >> 8) % 2001) - 1000;
    return value != 0 ? value : 1;
  }
  CCandidateList* candidateActions(const CUniqueId&) override { return skills(); }
  CGameBattle* clone() override { return new ScriptedBattle(mTurn, mSeed); }
  CUniqueId chooseBattleTarget(const CUniqueId& actor, const CCandidateAction&, const double*,
                               int32_t* bestScore) override {
    *bestScore = 0;
    return fighterId(actor.getSerial() <= uint32_t(kPerGroup) ? kPerGroup : 0);
  }

  static CCandidateList* skills() {
    auto* list = new CCandidateList;
    for (int i = 0; i < kSkills; ++i) {
      auto* action = new CCandidateAction;
      action->usable = 1;
      action->targetType = 1;
      action->skillPosition = int16_t(i);
      action->skillId = 1000 + i;
      list->add(action);
    }
    return list;
  }

 private:
  int mTurn;
  uint32_t mSeed;
};

struct PlannerWorld {
  CServiceBus bus;
  NodeCounter counter;
  CAIService ai;
};

PlannerWorld& theWorld() {
  static PlannerWorld* w = new PlannerWorld;
  return *w;
}

RealBattle& theBattle() {
  static RealBattle* b = new RealBattle;
  return *b;
}

// The battle of two groups of perGroup, made once.
RealBattle& battleOf(int perGroup) {
  if (perGroup == kPerGroup) return theBattle();
  static std::map<int, RealBattle*> battles;
  RealBattle*& b = battles[perGroup];
  if (!b) b = new RealBattle(perGroup);
  return *b;
}

void choose(benchmark::State& state, CGameBattle& evaluator, CCandidateList* candidates) {
  CPlanningAICharacter mind(fighterId(0));
  mind.mGroupId = groupId(0);
  int16_t chosen = -1;
  for (auto _ : state) {
    CUniqueId target;
    chosen = mind.chooseAction(&evaluator, candidates, &target);
    benchmark::DoNotOptimize(chosen);
  }
  state.counters["nodes"] = theWorld().counter.nodes;
  state.counters["chosen"] = chosen;
}

void scriptedChoice(benchmark::State& state) {
  theWorld();
  ScriptedBattle battle(0, 1);
  std::unique_ptr<CCandidateList> candidates(ScriptedBattle::skills());
  choose(state, battle, candidates.get());
}

// The real battle's first fighter's usable actions; null, the benchmark skipped,
// when it does not have its six skills.
CCandidateList* firstFightersSkills(benchmark::State& state, RealBattle& real) {
  theWorld();
  std::unique_ptr<CCandidateList> candidates(real.characters[0]->usableActions(&real.battle.mAffects));
  if (countUsableActions(*candidates) == kSkills) return candidates.release();
  state.SkipWithError("the first fighter does not have six usable skills");
  return nullptr;
}

void realChoice(benchmark::State& state) {
  theWorld();
  RealBattle& real = theBattle();
  std::unique_ptr<CCandidateList> candidates(firstFightersSkills(state, real));
  if (!candidates) return;
  choose(state, real.battle, candidates.get());
}

// The argument is the number of fighters, half of them in each group.
void realChoiceOfFighters(benchmark::State& state) {
  theWorld();
  RealBattle& real = battleOf(int(state.range(0)) / 2);
  std::unique_ptr<CCandidateList> candidates(firstFightersSkills(state, real));
  if (!candidates) return;
  choose(state, real.battle, candidates.get());
}

// Every record of both tables seen: success 2.0. Answers how many there are.
int64_t markSeen(CAIExperience& experience) {
  int64_t records = 0;
  for (int32_t t = 0; t < 2; ++t) {
    CActionStatistics* table = experience.table(t);
    for (int32_t r = 0; r < table->mRowCount; ++r)
      for (int32_t c = 0; c < table->mColumnCounts[r]; ++c) {
        COutcomeList& list = *table->mOutcomes[r][c];
        for (int32_t i = 0; i < list.getCount(); ++i) list.at(i)->success = 2.0f;
        records += list.getCount();
      }
  }
  return records;
}

void learningChoice(benchmark::State& state) {
  theWorld();
  RealBattle& real = theBattle();
  std::unique_ptr<CCandidateList> candidates(firstFightersSkills(state, real));
  if (!candidates) return;
  // One choice registers the contexts of the moves it considers, but a move first
  // met is new and stays a leaf, so the moves below it are met only by the next
  // choice: choices and marking are repeated until a choice meets no new record.
  CAIExperience experience;
  CUniqueId target;
  for (int64_t records = -1, round = 0; round < 20; ++round) {
    choosePlannedAction(&real.battle, candidates.get(), fighterId(0), groupId(0), nullptr, &experience, &target);
    int64_t now = markSeen(experience);
    if (now == records) break;
    records = now;
  }
  int16_t chosen = -1;
  for (auto _ : state) {
    chosen = choosePlannedAction(&real.battle, candidates.get(), fighterId(0), groupId(0), nullptr, &experience,
                                 &target);
    benchmark::DoNotOptimize(chosen);
  }
  state.counters["nodes"] = theWorld().counter.nodes;
  state.counters["chosen"] = chosen;
}

BENCHMARK(scriptedChoice)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(realChoice)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(learningChoice)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(realChoiceOfFighters)
    ->Arg(2)
    ->Arg(4)
    ->Arg(16)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Keeps the medians and the node counts, to print the figures after the table.
class PlannerReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.aggregate_name != "median") continue;
      std::string name = run.run_name.function_name;
      // The fighter rows by their number of fighters, the real row as the 8.
      if (name == "realChoiceOfFighters") name = "fighters" + run.run_name.args;
      if (name == "realChoice") times["fighters8"] = run.GetAdjustedRealTime() * timeUnitMultiplier(run.time_unit);
      times[name] = run.GetAdjustedRealTime() * timeUnitMultiplier(run.time_unit);
      auto found = run.counters.find("nodes");
      if (found != run.counters.end()) nodes[name] = found->second.value;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void figures() {
    if (!times.count("scriptedChoice") || !times.count("realChoice") || nodes["scriptedChoice"] <= 0 ||
        nodes["realChoice"] <= 0)
      return;
    double scripted = times["scriptedChoice"] / nodes["scriptedChoice"];
    double real = times["realChoice"] / nodes["realChoice"];
    std::printf("scripted: %.0f nodes, %.3f us per choice, %.3f us per node\n", nodes["scriptedChoice"],
                times["scriptedChoice"] * 1e6, scripted * 1e6);
    std::printf("real:     %.0f nodes, %.3f ms per choice, %.3f us per node\n", nodes["realChoice"],
                times["realChoice"] * 1e3, real * 1e6);
    std::printf("a real node takes %.1f times as long as a scripted one (at least 20 wanted)\n", real / scripted);
    std::printf("the real choice takes %.1f%% of a 16 ms frame\n", times["realChoice"] * 1e3 / 16.0 * 100.0);
    if (times.count("learningChoice") && nodes["learningChoice"] > 0) {
      double learning = times["learningChoice"] / nodes["learningChoice"];
      std::printf("learning: %.0f nodes, %.3f ms per choice, %.3f us per node\n", nodes["learningChoice"],
                  times["learningChoice"] * 1e3, learning * 1e6);
      std::printf("a learning node takes %.2f times as long as a real one (at most 2 wanted)\n", learning / real);
    }
    const char* counts[] = {"2", "4", "8", "16"};
    std::string line = "the real choice with 2/4/8/16 fighters:";
    char figure[64];
    for (int k = 0; k < 4; ++k) {
      auto found = times.find(std::string("fighters") + counts[k]);
      if (found == times.end()) return;
      std::snprintf(figure, sizeof figure, "%s %.2f", k == 0 ? "" : " /", found->second * 1e3);
      line += figure;
    }
    std::printf("%s ms; 16 fighters take %.1f times as long as 8\n", line.c_str(),
                times["fighters16"] / times["fighters8"]);
  }

 private:
  static double timeUnitMultiplier(benchmark::TimeUnit unit) { return 1.0 / benchmark::GetTimeUnitMultiplier(unit); }
  std::map<std::string, double> times;
  std::map<std::string, double> nodes;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  PlannerReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.figures();
  benchmark::Shutdown();
  return 0;
}
