// The learning mind on scripted battles and scripted random values: its choice
// between the planner's pick and the least familiar action, its contexts, what it
// learns from watching, the emotions it notes, and its save record.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ai/ai_character.h"
#include "ai/ai_experience.h"
#include "ai/ai_manager.h"
#include "ai/feature_table.h"
#include "ai/personality.h"
#include "ai_bus.h"
#include "core/host/host.h"
#include "core/stream.h"
#include "rules/emotions.h"
#include "scripted_battle.h"

namespace {

using Lines = std::vector<std::string>;

constexpr int kSentinel = 4242;

class LearningMindTest : public AIBusTest {
 protected:
  LearningMindTest() {
    script.states["over"] = {};
    script.context = {{3000, 0}, {3001, 0}};
    mind.mGroupId = id(30);
    gAIManager->mClockTime = 1000;
  }
  ~LearningMindTest() override {
    gEmotions.clear();
    host::clearRandomScript();
  }

  // Character 5 of group 30 chooses between move 0 (to a situation of value 9,
  // target 11) and move 1 (value 5, target 12): the planner takes move 0.
  int16_t choose(std::vector<int> draws, CUniqueId* target) {
    script.states["root"] = {5, 30, 1, {{true, 11, "nine"}, {true, 12, "five"}}};
    script.states["nine"] = {0, 0, 9, {}};
    script.states["five"] = {0, 0, 5, {}};
    draws.push_back(kSentinel);
    host::scriptRandom(draws.data(), int(draws.size()));
    ScriptedBattle live(script, "root");
    std::unique_ptr<CCandidateList> handed(ScriptedBattle::candidatesOf(script.states["root"]));
    int16_t chosen = mind.chooseAction(&live, handed.get(), target);
    EXPECT_EQ(host::random(), kSentinel) << "rand() called only where a test is reached";
    EXPECT_EQ(script.alive, 1);
    return chosen;
  }

  // The script's context, registered with the mind's experience.
  CContextRecord* registered() {
    auto* record = new CContextRecord;
    record->count = int32_t(script.context.size());
    record->featureIds = static_cast<int32_t*>(std::malloc(sizeof(int32_t) * script.context.size()));
    record->values = static_cast<int32_t*>(std::malloc(sizeof(int32_t) * script.context.size()));
    for (size_t i = 0; i < script.context.size(); ++i) {
      record->featureIds[i] = script.context[i].first;
      record->values[i] = script.context[i].second;
    }
    mind.mExperience->registerContext(record);
    return record;
  }

  float success(int32_t actionId, int32_t table) {
    return mind.mExperience->table(table)->outcome(0, 0, actionId)->success;
  }

  BattleScript script;
  CLearningAICharacter mind{id(5), nullptr};
};

// ---- the choice ----

// Both moves seen twice in the context: every novelty is 0.
TEST_F(LearningMindTest, WithEveryNoveltyZeroThePlannerPickIsMostlyKept) {
  CContextRecord* context = registered();
  for (int32_t action : {1000, 1001})
    for (int i = 0; i < 2; ++i) mind.mExperience->recordUse(context->featureIds, context->values, 2, action, 0);
  freeContextRecord(context);
  struct Case {
    std::vector<int> draws;  // the tie, then the tests reached
    int16_t chosen;
  } cases[] = {
      {{0, 79}, 0},      // kept at the first test
      {{0, 80, 80}, 0},  // the chain goes on; the last test keeps it
      {{0, 80, 81}, 1},  // the later of equal novelties, one time in four
      {{1, 80, 81}, 0},  // the earlier stays: the learned pick is the planner's
      {{3, 99, 99}, 0},
  };
  for (const Case& c : cases) {
    CUniqueId target = id(77);
    EXPECT_EQ(choose(c.draws, &target), c.chosen) << c.draws[0] << " " << c.draws[1];
    EXPECT_TRUE(target.equals(id(c.chosen == 0 ? 11 : 12)));
  }
}

// A fresh experience finds both moves new: the planner never expands them
// (probability 1000000.0), and both have novelty 1.
TEST_F(LearningMindTest, AnUnexpandedPlannerPickGivesWayToTheLearnedOne) {
  struct Case {
    std::vector<int> draws;
    int16_t chosen;
  } cases[] = {
      {{0, 91}, 1}, {{0, 99}, 1}, {{0, 90, 0}, 0}, {{0, 90, 80}, 0}, {{0, 90, 81}, 1}, {{0, 0, 99}, 1},
  };
  for (const Case& c : cases) {
    CLearningAICharacter fresh(id(5), nullptr);
    std::swap(fresh.mExperience, mind.mExperience);
    gAIManager->mClockTime += 1000;
    CUniqueId target;
    EXPECT_EQ(choose(c.draws, &target), c.chosen) << c.draws[1];
    EXPECT_TRUE(target.equals(id(c.chosen == 0 ? 11 : 12)));
    // A learned pick enters its context and records its use.
    EXPECT_EQ(mind.mCurrentContext != nullptr, c.chosen == 1);
    EXPECT_EQ(success(1001, 0), c.chosen == 1 ? 1.0f : 0.0f);
    EXPECT_EQ(success(1000, 0), 0.0f);
    std::swap(fresh.mExperience, mind.mExperience);
    freeContextRecord(mind.mCurrentContext);
    mind.mCurrentContext = nullptr;
  }
}

TEST_F(LearningMindTest, WithoutAMoveTheMindChoosesNothing) {
  script.states["root"] = {5, 30, 1, {{false, 11, "over"}}};
  ScriptedBattle live(script, "root");
  std::unique_ptr<CCandidateList> handed(ScriptedBattle::candidatesOf(script.states["root"]));
  CUniqueId target = id(77);
  EXPECT_EQ(mind.chooseAction(&live, handed.get(), &target), -1);
  EXPECT_TRUE(target.equals(id(77)));
}

// ---- contexts ----

TEST_F(LearningMindTest, AContextChangesOncePerClockValueAndOnlyForNewValues) {
  CContextRecord* first = registered();
  ui.log.clear();
  ASSERT_TRUE(mind.enterContext(first));
  EXPECT_EQ(ui.log, Lines{"NewContext"});
  ASSERT_NE(mind.mCurrentContext, first);
  EXPECT_EQ(mind.mCurrentContext->stamp, 1000);
  EXPECT_EQ(mind.mPreviousContext, nullptr);
  EXPECT_EQ(mind.mExperience->mContextTable.at(0)->mCounters[0], 2);

  script.context = {{3000, 1}, {3001, 0}};
  CContextRecord* second = registered();
  EXPECT_FALSE(mind.enterContext(second)) << "a second change at one clock value";
  gAIManager->mClockTime = 2000;
  EXPECT_FALSE(mind.enterContext(first)) << "the same values";
  // Only the value positions are compared.
  CContextRecord* moved = copyContextRecord(*first);
  moved->featureIds[0] = 1;
  EXPECT_FALSE(mind.enterContext(moved));
  ASSERT_TRUE(mind.enterContext(second));
  EXPECT_EQ(mind.mPreviousContext->stamp, 1000);
  EXPECT_EQ(mind.mCurrentContext->values[0], 1);
  for (CContextRecord* record : {first, second, moved}) freeContextRecord(record);
}

TEST_F(LearningMindTest, WatchingItsOwnCharacterTeachesNothing) {
  script.context = {{3000, 0}};
  CLearningAICharacter other(id(6), nullptr);
  auto* context = new CContextRecord;
  context->count = 1;
  context->featureIds = static_cast<int32_t*>(std::malloc(4));
  context->values = static_cast<int32_t*>(std::malloc(4));
  context->featureIds[0] = 3000;
  context->values[0] = 0;
  mind.learnFromObserved(&mind, &other, context, nullptr, 1003);
  EXPECT_EQ(mind.mExperience->mContextTable.getCount(), 0);
  EXPECT_EQ(mind.mCurrentContext, nullptr);

  mind.learnFromObserved(&other, &mind, context, nullptr, 1003);
  EXPECT_EQ(context->featureIds[0], 3000) << "the caller's record stays as it was";
  ASSERT_NE(mind.mCurrentContext, nullptr);
  EXPECT_EQ(success(1003, 1), 1.0f);
  EXPECT_EQ(mind.mExperience->table(0)->mOutcomes[0][0]->getCount(), 0);
  freeContextRecord(context);
}

// Emotion 1 is known, 99 is not.
TEST_F(LearningMindTest, AContextChangeLogsTheEmotionThatChangedMostPerChangedFeature) {
  ui.files["char/emotion.dsc"] = "#EMOTION NAME Calm QUALITY 0 #END\n";
  ASSERT_TRUE(gEmotions.load("char/emotion.dsc"));
  ScriptedBattle live(script, "root");
  auto feel = [&](int32_t emotion) {
    mind.mPersonality->mCurrentEmotion = emotion;
    mind.noteBestEmotion(&live);
  };
  ui.log.clear();
  mind.noteContextChange(&live);  // A: 3000 at 0
  feel(99);
  feel(1);
  feel(0);
  EXPECT_EQ(ui.log, (Lines{"NewContext", "best emotion : <<Undefined>> (99)", "best emotion : Calm (1)"}));

  gAIManager->mClockTime = 2000;
  script.context = {{3000, 1}, {3001, 0}};
  ui.log.clear();
  mind.noteContextChange(&live);  // B: the new cell has no pairs yet
  EXPECT_EQ(ui.log, Lines{"NewContext"});
  feel(1);
  feel(1);
  feel(1);
  mind.noteContextChange(&live);
  EXPECT_EQ(ui.log.size(), 4u) << "one change per clock value";

  gAIManager->mClockTime = 3000;
  script.context = {{3000, 0}, {3001, 0}};
  ui.log.clear();
  mind.noteContextChange(&live);  // back to A: 99 changed by +1, Calm by 1 - 3
  std::string feature = featureName(3000);
  EXPECT_EQ(ui.log, (Lines{"NewContext", "---->Changed feature " + feature +
                                             " emotion Calm (of 2) with value 3.000000/2->1.000000/3"}));
  EXPECT_EQ(mind.mExperience->table(0)->countPair(1, 0, 1)->count, 4);
}

// ---- the record ----

std::string bytesOf(CMemoryStream& stream) {
  return std::string(reinterpret_cast<const char*>(stream.data()), stream.getSize());
}

TEST_F(LearningMindTest, TheRecordWithBothContextsRoundTripsByteForByte) {
  ScriptedBattle live(script, "root");
  mind.noteContextChange(&live);
  mind.mPersonality->mCurrentEmotion = 2;
  mind.noteBestEmotion(&live);
  gAIManager->mClockTime = 2000;
  script.context = {{3000, 1}, {3001, 0}};
  mind.noteContextChange(&live);
  ASSERT_NE(mind.mPreviousContext, nullptr);
  CMemoryStream out;
  ASSERT_TRUE(mind.save(out));
  std::string bytes = bytesOf(out);

  CMemoryStream in(bytes.data(), uint32_t(bytes.size()));
  std::unique_ptr<CAICharacter> read(CAICharacter::readFromSave(in));
  ASSERT_NE(read, nullptr);
  ASSERT_EQ(read->mKind, 4);
  auto* learning = static_cast<CLearningAICharacter*>(read.get());
  ASSERT_NE(learning->mCurrentContext, nullptr);
  EXPECT_EQ(learning->mCurrentContext->stamp, 2000);
  EXPECT_EQ(learning->mPreviousContext->stamp, 1000);
  CMemoryStream again;
  ASSERT_TRUE(read->save(again));
  EXPECT_EQ(bytesOf(again), bytes);

  // Every cut of the record: no mind, or, cut before "AILD", a mind with nothing
  // learned.
  size_t learned = bytes.find("AILD");
  ASSERT_NE(learned, std::string::npos);
  for (size_t size = 4; size < bytes.size(); ++size) {
    CMemoryStream cut(bytes.data(), uint32_t(size));
    std::unique_ptr<CAICharacter> partial(CAICharacter::readFromSave(cut));
    if (size < learned + 4 && size >= learned) {
      ASSERT_NE(partial, nullptr) << size;
    } else if (size > learned) {
      EXPECT_EQ(partial, nullptr) << size;
    }
  }
}

TEST_F(LearningMindTest, ARecordWithoutAILDKeepsAnEmptyExperienceAndNoContexts) {
  CMemoryStream out;
  ASSERT_TRUE(mind.CEmotionalAICharacter::save(out));
  std::string bytes = bytesOf(out);
  for (std::string tail : {std::string(), std::string("AIPD"), std::string("AILX\1\2\3")}) {
    std::string record = bytes + tail;
    CMemoryStream in(record.data(), uint32_t(record.size()));
    ui.log.clear();
    std::unique_ptr<CAICharacter> read(CAICharacter::readFromSave(in));
    ASSERT_NE(read, nullptr) << tail;
    auto* learning = static_cast<CLearningAICharacter*>(read.get());
    EXPECT_EQ(learning->mExperience->mContextTable.getCount(), 0);
    EXPECT_EQ(learning->mCurrentContext, nullptr);
    EXPECT_EQ(learning->mPreviousContext, nullptr);
    EXPECT_EQ(ui.log.back(), "Incorrect AI character description format");
  }
}

// Saved contexts come from outside: a count the data cannot hold is refused before
// anything is allocated, a negative one gives no arrays, and a present byte other
// than 0 or 1 is not a record.
TEST_F(LearningMindTest, ASavedContextIsCheckedBeforeUse) {
  CMemoryStream out;
  ASSERT_TRUE(mind.save(out));
  std::string base = bytesOf(out);
  base.resize(base.size() - 2);  // both present bytes
  auto int32 = [](int32_t v) {
    std::string s;
    for (int i = 0; i < 4; ++i) s += char((uint32_t(v) >> (8 * i)) & 0xFF);
    return s;
  };
  struct Case {
    std::string contexts;
    bool read;
  } cases[] = {
      {std::string("\1") + int32(7) + int32(0x7FFFFFFF) + "\0"[0], false},
      {std::string("\1", 1) + int32(7) + int32(-5) + std::string("\0", 1), true},
      {std::string("\2", 1) + std::string("\0", 1), false},
      {std::string("\1", 1) + int32(7) + int32(1) + int32(3000), false},
  };
  for (const Case& c : cases) {
    std::string record = base + c.contexts;
    CMemoryStream in(record.data(), uint32_t(record.size()));
    std::unique_ptr<CAICharacter> read(CAICharacter::readFromSave(in));
    ASSERT_EQ(read != nullptr, c.read) << c.contexts.size();
    if (!read) continue;
    auto* learning = static_cast<CLearningAICharacter*>(read.get());
    ASSERT_NE(learning->mCurrentContext, nullptr);
    EXPECT_EQ(learning->mCurrentContext->count, 0);
    EXPECT_EQ(learning->mCurrentContext->featureIds, nullptr);
  }
}

}  // namespace
