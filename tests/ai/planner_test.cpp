// The lookahead planner on scripted battles: character 5 of group 30 plans in the
// state "root"; states without an actor end the battle.
#include "ai/planner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ai/ai_character.h"
#include "ai/ai_experience.h"
#include "ai_bus.h"
#include "scripted_battle.h"

namespace {

using Lines = std::vector<std::string>;

class PlannerTest : public AIBusTest {
 protected:
  PlannerTest() { script.states["over"] = {}; }

  void root(std::vector<ScriptedMove> moves) { script.states["root"] = {5, 30, 1, std::move(moves)}; }
  // A state of the value whose actor, of the group, has the moves.
  void state(const char* name, int32_t value, uint32_t actor = 6, uint32_t group = 31,
             std::vector<ScriptedMove> moves = {}) {
    script.states[name] = {actor, group, value, std::move(moves)};
  }

  // The choice of a planning mind of the group, handed the root's candidates; the
  // tree and every clone are gone afterwards.
  int16_t choose(CUniqueId* target, uint32_t group = 30) {
    CPlanningAICharacter mind(id(5));
    mind.mGroupId = id(group);
    ScriptedBattle live(script, "root");
    std::unique_ptr<CCandidateList> handed(ScriptedBattle::candidatesOf(script.states["root"]));
    ui.log.clear();
    script.asked.clear();
    int16_t chosen = mind.chooseAction(&live, handed.get(), target);
    EXPECT_EQ(script.alive, 1);
    return chosen;
  }

  BattleScript script;
};

TEST_F(PlannerTest, ARootWithoutAMoveThatFindsATargetChoosesNothing) {
  const std::vector<ScriptedMove> cases[] = {
      {},
      {{false, 11, "over"}, {false, 12, "over"}},
      {{true, 0, "over"}, {true, 0, "over"}},
  };
  for (const auto& moves : cases) {
    root(moves);
    CUniqueId target = id(77);
    EXPECT_EQ(choose(&target), -1) << moves.size();
    EXPECT_EQ(ui.log, Lines{"Considered: 1 nodes"});
    EXPECT_TRUE(target.equals(id(77)));
    EXPECT_TRUE(script.steps().empty());
    EXPECT_TRUE(script.asked.empty()) << "the root asks no candidates of its own";
  }
}

// The tie rules show in the order of expansion: A, B and C come from the root with
// equal scores and values, A's only child A1 adds nothing to the score. A goes
// first, then C (moved to A's place, so earlier than B), then B (shallower than
// A1, which stands before it), then A1.
TEST_F(PlannerTest, EqualScoresAndValuesGoToTheSmallerDepthThenTheEarlierEntry) {
  root({{true, 11, "A"}, {true, 12, "B"}, {true, 13, "C"}});
  state("A", 1, 6, 31, {{true, 5, "A1"}});
  state("A1", 1);
  state("B", 1);
  state("C", 1);
  CUniqueId target;
  choose(&target);
  EXPECT_EQ(script.steps(), (Lines{"A", "C", "B", "A1"}));
  EXPECT_EQ(ui.log, Lines{"Considered: 5 nodes"});
}

// Values 5, 7, 7 and 3 after an unusable first entry: the index is the entry's
// place in the handed list, and of the two best the last one is taken.
TEST_F(PlannerTest, OfTheBestRootChildrenTheLastIsChosen) {
  root({{false, 10, "over"}, {true, 11, "v5"}, {true, 12, "v7a"}, {true, 13, "v7b"}, {true, 14, "v3"}});
  state("v5", 5, 0);
  state("v7a", 7, 0);
  state("v7b", 7, 0);
  state("v3", 3, 0);
  CUniqueId target;
  EXPECT_EQ(choose(&target), 3);
  EXPECT_TRUE(target.equals(id(13)));
}

// A child of value 0.0 is never expanded, yet its value is the best one backed up.
TEST_F(PlannerTest, AChildOfValueZeroIsALeafWhoseValueCounts) {
  root({{true, 11, "zero"}, {true, 12, "low"}});
  state("zero", 0, 6, 31, {{true, 5, "over"}});
  state("low", -5, 6, 31, {{true, 5, "lower"}});
  state("lower", -6, 0);
  CUniqueId target;
  EXPECT_EQ(choose(&target), 0);
  EXPECT_TRUE(target.equals(id(11)));
  EXPECT_EQ(script.steps(), (Lines{"low", "lower"}));
}

// P and Q are turns of character 6 of group 30, each of two moves that end the
// battle. Where group 30 is the planner's own, its turns take their best value (9
// against 5, so P); else their worst (1 against 4, so Q). Children that are all
// terminal still give their values.
TEST_F(PlannerTest, TurnsOfTheOwnGroupTakeTheGreatestValueAndOthersTheSmallest) {
  root({{true, 11, "P"}, {true, 12, "Q"}});
  state("P", 2, 6, 30, {{true, 5, "p1"}, {true, 5, "p9"}});
  state("Q", 3, 6, 30, {{true, 5, "q4"}, {true, 5, "q5"}});
  state("p1", 1, 0);
  state("p9", 9, 0);
  state("q4", 4, 0);
  state("q5", 5, 0);
  struct Case {
    uint32_t group;
    int16_t chosen;
  } cases[] = {{30, 0}, {31, 1}};
  for (const Case& c : cases) {
    CUniqueId target;
    EXPECT_EQ(choose(&target, c.group), c.chosen) << c.group;
  }
}

// The emotional mind weighs every value and target with its personality's traits,
// the planning mind with the evaluator's defaults.
TEST_F(PlannerTest, OnlyTheEmotionalMindWeighsWithAPersonality) {
  root({{true, 11, "A"}, {true, 12, "over"}});
  state("A", 4, 6, 31, {{true, 5, "over"}});
  script.states["over"].value = 2;
  std::unique_ptr<CCandidateList> handed(ScriptedBattle::candidatesOf(script.states["root"]));
  CPlanningAICharacter planning(id(5));
  CEmotionalAICharacter emotional(id(5), nullptr);
  struct Case {
    CAICharacter* mind;
    bool weighted;
  } cases[] = {{&planning, false}, {&emotional, true}};
  for (const Case& c : cases) {
    script.weighted = script.unweighted = 0;
    ScriptedBattle live(script, "root");
    CUniqueId target;
    EXPECT_NE(c.mind->chooseAction(&live, handed.get(), &target), -1);
    EXPECT_EQ(script.weighted > 0, c.weighted) << c.mind->mKind;
    EXPECT_EQ(script.unweighted > 0, !c.weighted) << c.mind->mKind;
  }
}

// Four usable moves, one without a target: each child is one of n = 4 before the
// normalisation and one of k = 3 after it.
TEST_F(PlannerTest, WithoutExperienceAMoveIsOneOfNThenOneOfK) {
  root({{true, 11, "over"}, {true, 0, "over"}, {true, 12, "over"}, {false, 13, "over"}, {true, 14, "over"}});
  std::unique_ptr<CCandidateList> handed(ScriptedBattle::candidatesOf(script.states["root"]));
  CActionPlannerNode node(nullptr, 0.0, 1.0, 0, 1);
  node.mEvaluator = new ScriptedBattle(script, "root");
  node.mCandidates = handed.get();
  node.mActorId = node.mOwnId = id(5);
  node.mActorGroupId = node.mOwnGroupId = id(30);

  CActionPlannerNode single(&node, CPlannerNode::kUnset, 1.0, 0, 1);
  single.setProbabilityFromExperience(id(11), 1000, 4);
  EXPECT_DOUBLE_EQ(single.mProbability, std::log(4.0));

  ASSERT_TRUE(node.ensureExpanded());
  ASSERT_EQ(node.mChildCount, 3);
  const int16_t indexes[] = {0, 2, 4};
  for (int32_t i = 0; i < 3; ++i) {
    auto* child = static_cast<CActionPlannerNode*>(node.mChildren[i]);
    EXPECT_NEAR(child->mProbability, std::log(3.0), 1e-12);
    EXPECT_NEAR(child->mCumulativeScore, std::log(3.0), 1e-12);
    EXPECT_EQ(child->mDepth, 2);
    EXPECT_EQ(child->mCandidateIndex, indexes[i]);
    EXPECT_EQ(child->actionId(), 1000 + indexes[i]);
  }
  EXPECT_EQ(node.actionId(), 0);
}

// Move A (action 1000) is new in the battle's context, B (1001) has been seen there
// (success 2.0 in every cell). A gets 1000000.0: never expanded, out of the
// normalisation (B alone becomes certain), yet its value 9 is the best backed up.
TEST_F(PlannerTest, AMoveOfPositiveNoveltyIsALeafOutsideTheNormalisation) {
  script.context = {{3000, 1}, {3001, 0}, {4000, 0}};
  root({{true, 11, "a"}, {true, 12, "b"}});
  state("a", 9, 6, 31, {{true, 5, "over"}});
  state("b", 1, 6, 31, {{true, 5, "over"}});
  CAIExperience experience;
  {
    ScriptedBattle scratch(script, "root");
    CBattleContext built;
    scratch.buildContext(id(5), id(11), &built);
    CContextRecord record{built.ids, built.values, built.count, 0};
    experience.registerContext(&record);
    for (int32_t j = 0; j < record.count; ++j)
      experience.table(0)->outcome(record.featureIds[j], record.values[j], 1001)->success = 2.0f;
    std::free(built.ids);
    std::free(built.values);
  }
  std::unique_ptr<CCandidateList> handed(ScriptedBattle::candidatesOf(script.states["root"]));
  CActionPlannerNode node(nullptr, 0.0, 1.0, 0, 1);
  node.mEvaluator = new ScriptedBattle(script, "root");
  node.mCandidates = handed.get();
  node.mActorId = node.mOwnId = id(5);
  node.mActorGroupId = node.mOwnGroupId = id(30);
  node.mExperience = &experience;
  ASSERT_TRUE(node.ensureExpanded());
  ASSERT_EQ(node.mChildCount, 2);
  EXPECT_EQ(node.mChildren[0]->mProbability, CPlannerNode::kImpossible);
  EXPECT_NEAR(node.mChildren[1]->mProbability, 0.0, 1e-6);

  ScriptedBattle live(script, "root");
  script.asked.clear();
  CUniqueId target;
  EXPECT_EQ(choosePlannedAction(&live, handed.get(), id(5), id(30), nullptr, &experience, &target), 0);
  EXPECT_TRUE(target.equals(id(11)));
  EXPECT_EQ(script.steps(), Lines{"b"});
}

// 1 + 200 considered nodes pass the budget of 200 before any child is expanded;
// 1 + 199 do not, and every child gets its turn.
TEST_F(PlannerTest, TheBudgetStopsTheSearchAfterTheExpansionThatPassesIt) {
  state("next", 1);
  struct Case {
    size_t children;
    const char* considered;
    size_t expanded;
  } cases[] = {{200, "Considered: 201 nodes", 0}, {199, "Considered: 200 nodes", 199}};
  for (const Case& c : cases) {
    root(std::vector<ScriptedMove>(c.children, ScriptedMove{true, 11, "next"}));
    CUniqueId target;
    EXPECT_EQ(choose(&target), int16_t(c.children - 1));
    EXPECT_EQ(ui.log, Lines{c.considered});
    EXPECT_EQ(script.steps().size(), c.expanded);
  }
}

}  // namespace
