// The learned statistics: registration of contexts, the learned probability and
// novelty, learning from a choice, and the saved body.
#include "ai/ai_experience.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/service_bus.h"
#include "core/stream.h"
#include "game/fake_services.h"
#include "rules/candidate_actions.h"
#include "rules/save_data.h"
#include "rules/skills.h"

namespace {

// A context record of the given pairs, as the evaluator makes it.
CContextRecord* makeContext(const std::vector<std::pair<int32_t, int32_t>>& pairs) {
  // Both arrays come from malloc, to go with freeContextRecord. The one spare element keeps the
  // size above zero when there are no pairs.
  auto* record = new CContextRecord;
  record->count = int32_t(pairs.size());
  record->featureIds = static_cast<int32_t*>(std::malloc(sizeof(int32_t) * (pairs.size() + 1)));
  record->values = static_cast<int32_t*>(std::malloc(sizeof(int32_t) * (pairs.size() + 1)));
  for (size_t i = 0; i < pairs.size(); ++i) {
    record->featureIds[i] = pairs[i].first;
    record->values[i] = pairs[i].second;
  }
  return record;
}

// The 102 features of a battle context, every value 0 but the first.
std::vector<std::pair<int32_t, int32_t>> battlePairs(int32_t state) {
  // The three ranges hold 22, 42 and 38 features. Registered first, they take rows in this order:
  // 3000 is row 0, 4000 row 22, 5000 row 64 and 5037 row 101.
  std::vector<std::pair<int32_t, int32_t>> pairs;
  for (int32_t f = 3000; f <= 3021; ++f) pairs.push_back({f, f == 3000 ? state : 0});
  for (int32_t f = 4000; f <= 4041; ++f) pairs.push_back({f, 0});
  for (int32_t f = 5000; f <= 5037; ++f) pairs.push_back({f, 0});
  return pairs;
}

// A context owns its arrays as well as itself, so a plain delete would leave the arrays behind.
struct ContextDeleter {
  void operator()(CContextRecord* record) const { freeContextRecord(record); }
};
using Context = std::unique_ptr<CContextRecord, ContextDeleter>;

// The saved body serves as a snapshot: two experiences, or one at two moments, are compared by
// comparing these bytes.
std::string bytesOf(const CAIExperience& experience) {
  CMemoryStream out;
  EXPECT_TRUE(experience.write(out));
  return std::string(reinterpret_cast<const char*>(out.data()), out.getSize());
}

// Gives each test an empty experience and three skills, whose ids serve as action ids. The skill
// catalogue is global, so the destructor clears it and the next test starts without these skills.
class AIExperienceTest : public ::testing::Test {
 protected:
  AIExperienceTest() {
    mMagic = addSkill(new CBasicMagicSkill, "Bolt", ttSingle);
    mOther = addSkill(new CBasicMagicSkill, "Frost", ttSingle);
    mThird = addSkill(new CWeaponAttackSkill, "Lunge", ttSingle);
  }
  ~AIExperienceTest() override { gSkillCatalog.clear(); }

  // The id is read only after the append, when the skill has its place in the catalogue; the tests
  // use that id and never a fixed number.
  static int32_t addSkill(CSkill* skill, const char* name, int32_t targetType) {
    std::strncpy(skill->mName, name, CSkill::kNameSize - 1);
    skill->mTargetType = targetType;
    gSkillCatalog.append(skill);
    return skill->id();
  }

  // A registered context of the pairs.
  Context registered(const std::vector<std::pair<int32_t, int32_t>>& pairs) {
    // Registration rewrites the record in place: feature ids become row indexes and values become
    // column indexes. Scoring, learning and recording below all take these indexes, so a context
    // must pass through here before it is handed to them.
    Context context(makeContext(pairs));
    experience.registerContext(context.get());
    return context;
  }

  float scoreOf(const Context& c, int32_t action, int16_t* novelty, int32_t table = 0) {
    return experience.score(c->featureIds, c->values, c->count, action, novelty, table);
  }

  // The j-th pair's record for the action. A missing record is added with zeros, so a test that
  // wants to know whether a cell is empty must look at the list's count instead.
  COutcomeRecord* cell(const Context& c, int32_t j, int32_t action, int32_t table = 0) {
    return experience.table(table)->outcome(c->featureIds[j], c->values[j], action);
  }

  static CCandidateAction* candidate(int32_t skillId, int16_t level, bool usable = true) {
    auto* made = new CCandidateAction;
    made->skillId = skillId;
    made->level = level;
    made->usable = usable ? 1 : 0;
    return made;
  }

  // The bus is declared first, so it is built before the service and the experience and destroyed
  // after them.
  CServiceBus bus;
  FakeUIService ui;
  CAIExperience experience;
  int32_t mMagic = 0, mOther = 0, mThird = 0;
};

TEST_F(AIExperienceTest, TheFirstContextMakesEveryPairNewAndALaterValueAColumn) {
  Context first = registered(battlePairs(2));
  ASSERT_EQ(experience.mNewPairCount, 102);
  EXPECT_EQ(experience.mNewPairFeatures[101], 5037);
  ASSERT_EQ(experience.mContextTable.getCount(), 102);
  for (int32_t r = 0; r < 102; ++r) {
    // Registration itself counts each new pair once, so the counters start at 1 and not 0.
    const CContextRow* row = experience.mContextTable.at(r);
    ASSERT_EQ(row->mValueCount, 1) << r;
    EXPECT_EQ(row->mCounters[0], 1) << r;
    EXPECT_EQ(first->featureIds[r], r);
    EXPECT_EQ(first->values[r], 0);
    // Both outcome tables grow in step with the context table, with the same rows and columns; the
    // later reads of a body rely on this shared shape.
    for (int32_t t = 0; t < 2; ++t) {
      ASSERT_EQ(experience.table(t)->mRowCount, 102);
      EXPECT_EQ(experience.table(t)->mColumnCounts[r], 1);
    }
  }
  // findRow takes the original feature id, unlike the calls that work on a registered context.
  EXPECT_EQ(experience.mContextTable.findRow(3021), 21);
  EXPECT_EQ(experience.mContextTable.at(0)->mValues[0], 2);

  // A second context of one new value: one new pair, one column more, no counting.
  Context second = registered(battlePairs(4));
  // The new-pair list describes only the latest registration: it falls from 102 to 1 and does not
  // add up.
  ASSERT_EQ(experience.mNewPairCount, 1);
  EXPECT_EQ(experience.mNewPairFeatures[0], 3000);
  EXPECT_EQ(experience.mNewPairValues[0], 4);
  EXPECT_EQ(second->values[0], 1);
  EXPECT_EQ(experience.mContextTable.at(0)->mValueCount, 2);
  EXPECT_EQ(experience.table(1)->mColumnCounts[0], 2);
  // A pair already known is not counted by registering it again; that is left to countContext.
  EXPECT_EQ(experience.mContextTable.at(1)->mCounters[0], 1);
  // Adds one for each pair of the context: value 4 of feature 3000 goes from 1 to 2, its value 2
  // stays at 1, and the repeated pairs of the other rows go from 1 to 2.
  experience.countContext(second.get());
  EXPECT_EQ(experience.mContextTable.at(0)->mCounters[0], 1);
  EXPECT_EQ(experience.mContextTable.at(0)->mCounters[1], 2);
  EXPECT_EQ(experience.mContextTable.at(1)->mCounters[0], 2);
  EXPECT_EQ(experience.table(2), nullptr);
}

// A fresh action has no sums, so its probability is (0 + 5) / (0 + 0 + 10).
TEST_F(AIExperienceTest, AFreshActionScoresAHalfWithNoveltyNinetyFive) {
  Context c = registered(battlePairs(0));
  int16_t novelty = -1;
  EXPECT_FLOAT_EQ(scoreOf(c, mMagic, &novelty), 0.5f);
  EXPECT_EQ(novelty, 95);
  for (int32_t j = 0; j < c->count; ++j) {
    // Scoring is not a pure read: it leaves a zeroed record for the action in each cell of the
    // table it was asked about, while the other table stays empty.
    COutcomeList* list = experience.table(0)->mOutcomes[c->featureIds[j]][c->values[j]];
    ASSERT_EQ(list->getCount(), 1) << j;
    EXPECT_EQ(list->at(0)->success, 0.0f);
    EXPECT_EQ(list->at(0)->failure, 0.0f);
    EXPECT_EQ(experience.table(1)->mOutcomes[c->featureIds[j]][c->values[j]]->getCount(), 0);
  }

  // No cells: no division by their count.
  EXPECT_FLOAT_EQ(experience.score(nullptr, nullptr, 0, mMagic, &novelty, 0), 0.5f);
  // Without cells nothing can be new, so the novelty is 0 even for an action never tried.
  EXPECT_EQ(novelty, 0);
  ui.log.clear();
  // Only tables 0 and 1 exist; any other number logs the error and scores 0.
  EXPECT_EQ(scoreOf(c, mMagic, &novelty, 2), 0.0f);
  EXPECT_EQ(ui.log, std::vector<std::string>{"Error InContext"});
}

// Cells of ten features set to a state and sums, then scored.
TEST_F(AIExperienceTest, TaughtStatesAndSumsShapeTheProbabilityAndTheNovelty) {
  // The probabilities fit (P + 5) / (P + Q + 10), with P and Q the mean success and failure per
  // cell, times 1 + n for n cells of state 1, or divided by 1 + n / 2 for n of state 3. So six of
  // state 1 give 0.5 x 7 = 3.5, seven of state 3 give 0.5 / 4.5 = 5 / 45, and one of state 3 turns
  // 7 / 12 into 7 / 18.
  struct Case {
    const char* name;
    int32_t cells;
    int32_t marked;  // how many cells get the state and sums below
    uint8_t state;
    float success, failure;
    float probability;
    int16_t novelty;
  } cases[] = {
      {"fresh", 10, 0, 0, 0, 0, 0.5f, 9},
      // Counted as taught (g = 86), nothing else: its success is not summed.
      {"state 2 only counts", 10, 1, 2, 50, 0, 0.5f, 7},
      {"state 4 is normal", 10, 6, 4, 0, 0, 0.5f, 9},
      {"six taught give g 46", 10, 6, 1, 0, 0, 3.5f, 4},
      {"seven still 46", 10, 7, 3, 0, 0, 5.0f / 45.0f, 4},
      // P = 4, Q = 2: (4 + 5) / (4 + 2 + 10).
      {"sums", 10, 10, 0, 4, 2, 9.0f / 16.0f, 0},
      // All seen and untaught: a negative novelty becomes 0.
      {"seen untaught", 102, 102, 0, 2, 0, 7.0f / 12.0f, 0},
      // One cell taught to avoid keeps the negative novelty: -(14 x 102) / 100.
      {"seen and taught", 102, 102, 3, 2, 0, 7.0f / 18.0f, -14},
  };
  for (const Case& k : cases) {
    // A new experience for each case, so that states and sums of one do not reach the next.
    CAIExperience fresh;
    std::vector<std::pair<int32_t, int32_t>> pairs;
    for (int32_t i = 0; i < k.cells; ++i) pairs.push_back({3000 + i, 0});
    Context c(makeContext(pairs));
    fresh.registerContext(c.get());
    for (int32_t j = 0; j < k.marked; ++j) {
      COutcomeRecord* record = fresh.table(0)->outcome(c->featureIds[j], c->values[j], mMagic);
      // In the cases of ten cells every marked cell takes the state; in those of 102 only the
      // first does, and the others take just the sums.
      record->taughtState = j == 0 || k.cells == 10 ? k.state : 0;
      record->success = k.success;
      record->failure = k.failure;
    }
    int16_t novelty = 0;
    float p = fresh.score(c->featureIds, c->values, c->count, mMagic, &novelty, 0);
    EXPECT_FLOAT_EQ(p, k.probability) << k.name;
    // The novelties fit (g x unseen - (100 - g) x seen) / 100, cut to a whole number, where g is
    // 94 less 8 for each taught cell up to six, and a cell with sums is seen. One cell of state 2
    // with success 50 gives (86 x 9 - 14 x 1) / 100 = 7; six taught without sums give 46 x 10 /
    // 100 = 4.
    EXPECT_EQ(novelty, k.novelty) << k.name;
  }
}

TEST_F(AIExperienceTest, NormalisedScoresShareOneAmongTheUsable) {
  Context c = registered(battlePairs(0));
  CCandidateList candidates;
  candidates.add(candidate(mMagic, 30));
  candidates.add(candidate(mOther, 30, false));
  candidates.add(candidate(mThird, 30));
  int16_t* novelty = nullptr;
  // Returns one probability per candidate and sets novelty to a second array; both come from
  // malloc and belong to the caller, who must free them.
  float* p = experience.normalisedScores(c->featureIds, c->values, c->count, candidates, &novelty, 0);
  ASSERT_NE(p, nullptr);
  ASSERT_NE(novelty, nullptr);
  // Both usable skills score 0.5, and each is divided by their sum of 1. The unusable one keeps
  // its slot with 0 and adds nothing to the sum; if it did, the shares would be a third each.
  EXPECT_FLOAT_EQ(p[0], 0.5f);
  EXPECT_EQ(p[1], 0.0f);
  EXPECT_FLOAT_EQ(p[2], 0.5f);
  EXPECT_EQ(novelty[0], 95);
  EXPECT_EQ(novelty[2], 95);
  std::free(p);
  std::free(novelty);
}

TEST_F(AIExperienceTest, LearningWithoutAlternativeOrWithoutAListOnlyCountsTheUse) {
  Context c = registered({{3000, 1}, {3001, 2}, {4003, 1}});
  CCandidateList single;
  single.add(candidate(mMagic, 50));
  single.add(candidate(mOther, 50, false));
  // With one usable candidate there was no real choice, so nothing is learned, and no record is
  // even created.
  experience.learn(c->featureIds, c->values, c->count, &single, mMagic, 0);
  // Looks at the lists directly, since cell would add the records it is meant to find missing. The
  // first context takes rows 0 to 2, so j is also the row, and each value is in column 0.
  for (int32_t j = 0; j < c->count; ++j) EXPECT_EQ(experience.table(0)->mOutcomes[j][0]->getCount(), 0) << j;

  // Without a list there are no others to compare with, so the action just gains 1 in each cell of
  // table 1.
  experience.learn(c->featureIds, c->values, c->count, nullptr, mMagic, 1);
  for (int32_t j = 0; j < c->count; ++j) {
    EXPECT_EQ(cell(c, j, mMagic, 1)->success, 1.0f) << j;
    EXPECT_EQ(cell(c, j, mMagic, 1)->failure, 0.0f) << j;
  }
  ui.log.clear();
  experience.learn(c->featureIds, c->values, c->count, nullptr, mMagic, -1);
  experience.recordUse(c->featureIds, c->values, c->count, mMagic, 2);
  experience.recordCount(c->featureIds, c->values, c->count, 3, 5);
  // A table number below or above the two valid ones is refused by all three calls with one log
  // line each, and the sums stay as they were.
  EXPECT_EQ(ui.log, (std::vector<std::string>(3, "Error InContext")));
  EXPECT_EQ(cell(c, 0, mMagic, 1)->success, 1.0f);

  // Counts are kept per cell under a key, here 3: the first call creates the pair and the second
  // raises it to 2.
  experience.recordCount(c->featureIds, c->values, c->count, 3, 0);
  experience.recordCount(c->featureIds, c->values, c->count, 3, 0);
  EXPECT_EQ(experience.table(0)->countPair(c->featureIds[2], c->values[2], 3)->count, 2);
}

// Bolt chosen over Frost (both level 30 or more, both fresh): 2 and -2 in the cells
// the chosen spell can care about (not "targtype"); a level-29 Lunge takes no part.
TEST_F(AIExperienceTest, TheChosenGainsAndTheOthersLoseByHowProbableTheySeemed) {
  Context c = registered({{3000, 1}, {3001, 2}, {4003, 1}});
  CCandidateList candidates;
  candidates.add(candidate(mMagic, 30));
  candidates.add(candidate(mOther, 60));
  candidates.add(candidate(mThird, 29));
  ui.log.clear();
  experience.learn(c->featureIds, c->values, c->count, &candidates, mMagic, 0);
  // Positions 0 and 2 learn. The chosen gains in success, and the rejected one gains the same
  // amount in failure while its success stays 0, so a loss is never a negative sum.
  for (int32_t j : {0, 2}) {
    EXPECT_FLOAT_EQ(cell(c, j, mMagic)->success, 2.0f) << j;
    EXPECT_FLOAT_EQ(cell(c, j, mOther)->failure, 2.0f) << j;
    EXPECT_EQ(cell(c, j, mOther)->success, 0.0f) << j;
  }
  // Position 1 is the pair that the chosen spell does not care about, so none of the three actions
  // learns there.
  for (int32_t action : {mMagic, mOther, mThird}) {
    EXPECT_EQ(cell(c, 1, action)->success, 0.0f);
    EXPECT_EQ(cell(c, 1, action)->failure, 0.0f);
  }
  for (int32_t j = 0; j < 3; ++j) {
    EXPECT_EQ(cell(c, j, mThird)->success, 0.0f);
    EXPECT_EQ(cell(c, j, mThird)->failure, 0.0f);
  }
  // One line for each skill that took part, the chosen one first; the level-29 skill leaves none.
  ASSERT_EQ(ui.log.size(), 2u);
  EXPECT_NE(ui.log[0].find(" : 0.500000, Update : 2.000000\n"), std::string::npos) << ui.log[0];
  EXPECT_EQ(ui.log[0].rfind("Probability of ", 0), 0u);
  EXPECT_NE(ui.log[1].find(" : 0.500000, Update : -2.000000\n"), std::string::npos) << ui.log[1];
}

// Bolt taught to avoid (1/3), Frost taught to prefer (1): 0.25 against 0.75, both
// past the caps.
TEST_F(AIExperienceTest, AnExtremeProbabilityCapsTheUpdate) {
  Context c = registered({{3000, 1}});
  // The states are set before learning, because learn scores the candidates first. The raw scores
  // 1/3 and 1 sum to 4/3, which gives the shares 1/4 and 3/4.
  cell(c, 0, mMagic)->taughtState = 3;
  cell(c, 0, mOther)->taughtState = 1;
  CCandidateList candidates;
  candidates.add(candidate(mMagic, 30));
  candidates.add(candidate(mOther, 30));
  ui.log.clear();
  experience.learn(c->featureIds, c->values, c->count, &candidates, mMagic, 0);
  // Both updates stop at 3, the gain of the chosen as well as the loss of the other.
  EXPECT_FLOAT_EQ(cell(c, 0, mMagic)->success, 3.0f);
  EXPECT_FLOAT_EQ(cell(c, 0, mOther)->failure, 3.0f);
  // Each capped update logs a warning ahead of its own line, so there are four lines and the order
  // matters; the two warnings differ in their prefix.
  ASSERT_EQ(ui.log.size(), 4u);
  EXPECT_EQ(ui.log[0], "AI: Strange behaviour!!!");
  EXPECT_NE(ui.log[1].find(" : 0.250000, Update : 3.000000\n"), std::string::npos) << ui.log[1];
  EXPECT_EQ(ui.log[2], "Strange behaviour!!!");
  EXPECT_NE(ui.log[3].find(" : 0.750000, Update : -3.000000\n"), std::string::npos) << ui.log[3];
}

// ---- the saved body ----

class AIExperienceSaveTest : public AIExperienceTest {
 protected:
  // Two contexts, scores, learning, taught states and counts in both tables.
  void fill(CAIExperience& e) {
    // The first pass makes three pairs with the values 1, 7 and 0. The second brings 3, 7 and 1,
    // so features 3000 and 4003 get a second column, 3020 keeps one, and the new-pair list ends
    // with two entries.
    for (int32_t state : {1, 3}) {
      Context c(makeContext({{3000, state}, {3020, 7}, {4003, state >> 1}}));
      e.registerContext(c.get());
      e.countContext(c.get());
      e.recordUse(c->featureIds, c->values, c->count, mMagic, 0);
      e.recordUse(c->featureIds, c->values, c->count, mOther, 1);
      e.recordCount(c->featureIds, c->values, c->count, 4, 0);
      e.table(0)->outcome(c->featureIds[0], c->values[0], mThird)->taughtState = 2;
      // A negative amount goes to failure as a positive number: two passes on the same cell of
      // feature 3020 add up to 3.
      e.table(1)->addOutcome(c->featureIds[1], c->values[1], mMagic, -1.5f);
    }
  }
};

TEST_F(AIExperienceSaveTest, WrittenAndReadBackTheSameTablesInOrder) {
  fill(experience);
  std::string bytes = bytesOf(experience);
  ASSERT_EQ(bytes.substr(0, 4), "CWCS");
  CMemoryStream in(bytes.data(), uint32_t(bytes.size()));
  CAIExperience back;
  ASSERT_TRUE(back.read(in));
  // The read must use up the body exactly, because in a mind's save more data follows it.
  EXPECT_EQ(in.getPosition(), bytes.size());
  ASSERT_EQ(back.mContextTable.getCount(), 3);
  const CContextRow* row = back.mContextTable.at(0);
  ASSERT_EQ(row->mValueCount, 2);
  EXPECT_EQ(row->mFeatureId, 3000);
  EXPECT_EQ(row->mValues[1], 3);
  // One from registering and one from countContext. Feature 3020 comes to 3, as the second pass
  // counts its pair but does not register it anew.
  EXPECT_EQ(row->mCounters[0], 2);
  EXPECT_EQ(back.mContextTable.at(1)->mCounters[0], 3);
  ASSERT_EQ(back.table(0)->mRowCount, 3);
  EXPECT_EQ(back.table(0)->mColumnCounts[2], 2);
  // Row 0, column 1 is feature 3000 with value 3. Its records keep the order in which they were
  // added: the use of the first skill, then the taught state of the third.
  COutcomeList& records = *back.table(0)->mOutcomes[0][1];
  ASSERT_EQ(records.getCount(), 2);
  EXPECT_EQ(records.at(0)->actionId, mMagic);
  EXPECT_EQ(records.at(0)->success, 1.0f);
  EXPECT_EQ(records.at(1)->actionId, mThird);
  EXPECT_EQ(records.at(1)->taughtState, 2);
  EXPECT_EQ(back.table(1)->mOutcomes[1][0]->at(1)->failure, 3.0f);
  EXPECT_EQ(back.table(0)->mCountPairs[1][0]->at(0)->count, 2);
  ASSERT_EQ(back.mNewPairCount, 2);
  EXPECT_EQ(back.mNewPairFeatures[1], 4003);
  EXPECT_EQ(back.mNewPairValues[1], 1);
  // Writing the copy again compares all that the checks above pass over.
  EXPECT_EQ(bytesOf(back), bytes);
}

// Every refusal logs its chunk's message and keeps what the experience held, so the
// three tables keep one shape.
TEST_F(AIExperienceSaveTest, ABadBodyIsRefusedWholeAndKeepsTheExperience) {
  CAIExperience source;
  fill(source);
  std::string good = bytesOf(source);
  // Offsets: CWCS 4 + 4, row 0 = id, n = 2, 2 values, 2 counters.
  const size_t wcsRows = 4, firstValueCount = 12, caas = good.find("CAAS");
  // The search for the second table starts behind the first tag, or it would find the same one
  // again.
  const size_t caasRows = caas + 4, caas2 = good.find("CAAS", caas + 4);
  // Overwrites four bytes of a good body and leaves its length alone, so each case differs from a
  // readable body in one count or tag. On a little-endian machine 0x53414158 becomes the letters
  // XAAS.
  auto with = [&](size_t at, int32_t value) {
    std::string b = good;
    std::memcpy(&b[at], &value, 4);
    return b;
  };
  // The cuts follow from the layout. Row 0 of the context table ends at byte 32, so 30 bytes stop
  // inside its counters. The new-pair block is a two-byte count and two pairs of eight bytes, 18
  // in all; taking off 4 loses only the last value.
  struct Case {
    const char* name;
    std::string bytes;
    const char* message;
  } cases[] = {
      {"wrong tag", "CWCX" + good.substr(4), "Incorrect AI character description format"},
      {"rows past the bytes left", with(wcsRows, 0x10000000), "Incorrect AI character description format"},
      {"values past the bytes left", with(firstValueCount, 400000), "Incorrect AI character description format"},
      {"short context table", good.substr(0, 30), "Incorrect AI character description format"},
      {"wrong outcome tag", with(caas, 0x53414158), "Error in AI save file"},
      {"other row count", with(caasRows, 2), "Error in AI save file"},
      {"other column count", with(caasRows + 4, 3), "Error in AI save file"},
      {"records past the bytes left", with(caasRows + 16, 0x7fffffff), "Error in AI save file"},
      {"second table short", good.substr(0, caas2 + 20), "Error in AI save file"},
      {"no new-pair block", good.substr(0, good.size() - 18), "Error in AI save file"},
      {"new pairs past the end", good.substr(0, good.size() - 4), "Error in AI save file"},
  };
  fill(experience);
  // One more pair makes this experience differ from the body being read, so a table taken over
  // before the refusal would show in the bytes.
  Context extra = registered({{3005, 9}});
  std::string before = bytesOf(experience);
  for (const Case& k : cases) {
    CMemoryStream in(k.bytes.data(), uint32_t(k.bytes.size()));
    ui.log.clear();
    EXPECT_FALSE(experience.read(in)) << k.name;
    EXPECT_EQ(ui.log, std::vector<std::string>{k.message}) << k.name;
    // The same experience serves all cases, so a change made by one refusal would also fail those
    // after it.
    EXPECT_EQ(bytesOf(experience), before) << k.name;
  }
}

TEST_F(AIExperienceSaveTest, NegativeCountsReadNothing) {
  std::string bytes;
  auto put = [&](int32_t v) { bytes.append(reinterpret_cast<const char*>(&v), 4); };
  bytes += "CWCS";
  // One row for feature 3007 with -4 values, which counts as no values. The first outcome table
  // has the matching one row without columns, while the second has -1 rows, which counts as none
  // and so does not fit.
  put(1);
  put(3007);
  put(-4);
  bytes += "CAAS";
  put(1);
  put(0);
  bytes += "CAAS";
  put(-1);
  // The length is given because this is a 16-bit count in raw bytes, here -1.
  bytes += std::string("\xff\xff", 2);
  CMemoryStream in(bytes.data(), uint32_t(bytes.size()));
  ui.log.clear();
  EXPECT_FALSE(experience.read(in)) << "the second table has another shape";
  EXPECT_EQ(ui.log, std::vector<std::string>{"Error in AI save file"});

  bytes = "CWCS";
  put(-2);
  bytes += "CAAS";
  put(-3);
  bytes += "CAAS";
  put(0);
  bytes += std::string("\xfe\xff", 2);
  // Filled first, so that the zeros below show that an empty body replaces what was held and is
  // not merely ignored.
  fill(experience);
  CMemoryStream empty(bytes.data(), uint32_t(bytes.size()));
  ASSERT_TRUE(experience.read(empty));
  EXPECT_EQ(experience.mContextTable.getCount(), 0);
  EXPECT_EQ(experience.table(0)->mRowCount, 0);
  EXPECT_EQ(experience.table(1)->mRowCount, 0);
  EXPECT_EQ(experience.mNewPairCount, 0);
}

}  // namespace
