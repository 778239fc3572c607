// The apprentice's talk: the talk statistics, the knowledge and emotion pickers on
// small tables built by hand, and the two talks through requests 31 and 32 with the
// fake UI service answering the dialog from its script.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ai/ai_experience.h"
#include "ai/feature_table.h"
#include "ai/random_strings.h"
#include "ai/talk_statistics.h"
#include "ai_bus.h"
#include "rules/emotions.h"
#include "rules/skills.h"

namespace {

using Lines = std::vector<std::string>;

// Keys 1 to 6 go into a row of five, so 1 drops out and the rest stay oldest first. A key belongs
// to its own row only: 6 among the actions says nothing about the emotions. Row 3 does not exist,
// so remembering a key there is ignored.
TEST(TalkStatistics, ARowKeepsItsLastFiveKeysAndMinusOneEmptiesIt) {
  CTalkStatistics talk;
  for (int32_t key = 1; key <= 6; ++key) talk.remember(key, CTalkStatistics::kActions);
  EXPECT_EQ(std::vector<int32_t>(talk.mKeys[0], talk.mKeys[0] + 5), (std::vector<int32_t>{2, 3, 4, 5, 6}));
  EXPECT_FALSE(talk.contains(1, CTalkStatistics::kActions));
  EXPECT_TRUE(talk.contains(6, CTalkStatistics::kActions));
  EXPECT_FALSE(talk.contains(6, CTalkStatistics::kEmotions));
  talk.remember(7, 3);
  EXPECT_FALSE(talk.contains(7, 3));
  talk.remember(-1, CTalkStatistics::kActions);
  EXPECT_EQ(std::vector<int32_t>(talk.mKeys[0], talk.mKeys[0] + 5), (std::vector<int32_t>(5, -1)));
}

// A learning speaker (5) and a listener (6) on the AI bus, with four skills: Bolt and
// Hex have a negative effect, Frost and Lunge do not.
class TalkTest : public AIBusTest {
 protected:
  // The skills come first because their ids become the action keys of the outcome cells, and their
  // "SkillNames." strings are what the dialog prints.
  TalkTest() {
    mBolt = addSkill(new CBasicMagicSkill, "Bolt", 1);
    mHex = addSkill(new CBasicMagicSkill, "Hex", 1);
    mFrost = addSkill(new CBasicMagicSkill, "Frost", 0);
    mLunge = addSkill(new CWeaponAttackSkill, "Lunge", 0);
    for (const char* name : {"Bolt", "Hex", "Frost", "Lunge"}) ui.strings[std::string("SkillNames.") + name] = name;
    ui.files["char/feature.dsc"] =
        "#FEATURE Name state ValueStr at the start~ ValueStr early on~ ValueStr late~ #END";
    // The three value strings are looked up by value: 0 prints "at the start", 1 "early on" and 2
    // "late". The expected dialog texts rest on this order.
    gFeatures.load("char/feature.dsc");
    ui.files["char/strrand.lst"] =
        "#STRRND Name Guess0 Str I guess~ #END #STRRND Name SAction0 Str I should use~ #END "
        "#STRRND Name Others0 Str others~ #END #STRRND Name Prefer0 Str prefer~ #END "
        "#STRRND Name Negative0 Str but not~ #END";
    // Every phrase has a single variant here, so the composed sentence is the same in each run and
    // can be compared as a whole. A second variant would make those comparisons depend on the
    // draw.
    loadRandomStrings("char/strrand.lst");
    speaker = new CLearningAICharacter(id(5), nullptr);
    gAIManager->mCharacters.add(speaker);
    createMind(6, 2);
  }
  // The catalogues are globals and outlive the fixture. Without the clearing, the next test would
  // add its four skills to those left by this one.
  ~TalkTest() override {
    gSkillCatalog.clear();
    gFeatures.clear();
    gEmotions.clear();
    freeRandomStrings();
  }

  // The negative flag exists only in CEffectSkill, hence the check before the cast; for a skill of
  // another kind the argument is dropped. The id returned is the action key used in the tables.
  static int32_t addSkill(CSkill* skill, const char* name, uint8_t negative) {
    std::strncpy(skill->mName, name, CSkill::kNameSize - 1);
    skill->mTargetType = ttSingle;
    if (skill->isEffect()) static_cast<CEffectSkill*>(skill)->mNegative = negative;
    gSkillCatalog.append(skill);
    return skill->id();
  }

  struct Cell {
    int32_t column;
    int32_t action;
    // Sums of outcomes, not rates: 8 and 1 mean nine outcomes, eight of them good.
    float success, failure;
  };

  // One row of the feature, a column per value, in outcome table `n`.
  void buildRow(int32_t featureId, int32_t columns, const std::vector<Cell>& cells, int32_t n = 0) {
    CAIExperience& experience = *speaker->mExperience;
    // The row count before the row is added is the index of the new row. Both tables grow together
    // below, so the number holds for either.
    int32_t row = experience.table(n)->mRowCount;
    for (int32_t value = 0; value < columns; ++value) experience.mContextTable.add(featureId, value);
    // Both tables get the row and its columns, though only table `n` gets cells, because a row
    // number means the same feature in each of them and in the context table.
    for (int32_t t = 0; t < 2; ++t) {
      experience.table(t)->addRow();
      for (int32_t c = 0; c < columns; ++c) experience.table(t)->addColumn(row);
    }
    for (const Cell& cell : cells) {
      // The row is new, so outcome() has to hand back a record for a pair it has not seen before;
      // the result is written to without a check.
      COutcomeRecord* record = experience.table(n)->outcome(row, cell.column, cell.action);
      record->success = cell.success;
      record->failure = cell.failure;
    }
  }
  // Row 0 is fixed, so this reaches only the first feature built into the current experience. It
  // goes through `speaker` and cannot be used once that mind is deleted.
  COutcomeRecord* record(int32_t column, int32_t action, int32_t n = 0) {
    return speaker->mExperience->table(n)->outcome(0, column, action);
  }

  // Bolt and Hex swap between columns 0 and 1; in column 0 Frost did well and Lunge
  // badly, by a sum just above the negative pair's, though Bolt with Lunge would
  // sum higher still; in column 2 they swap.
  void buildMainTable(int32_t featureId = 3000, int32_t n = 0) {
    // Every record has at least 5 outcomes, the least being 6 for Frost and Lunge in column 1, so
    // none is left out for being too small and the choice rests on the ratios alone.
    buildRow(featureId, 3,
             {{0, mBolt, 8, 1}, {0, mHex, 1, 8}, {0, mFrost, 6, 1}, {0, mLunge, 1, 9},
              {1, mBolt, 1, 8}, {1, mHex, 8, 1}, {1, mFrost, 3, 3}, {1, mLunge, 3, 3},
              {2, mBolt, 4, 4}, {2, mHex, 4, 4}, {2, mFrost, 1, 6}, {2, mLunge, 6, 1}},
             n);
  }

  // The listener is always 6; a test that needs another one builds its request by hand. With
  // ownActions off the question comes from table 1 instead of table 0.
  bool talk(uint32_t speakerWord, bool ownActions = true) {
    std::unique_ptr<CAIKnowledgeTalkRequest> request(createAIRequest<CAIKnowledgeTalkRequest>());
    *request->speakerId() = id(speakerWord);
    *request->listenerId() = id(6);
    *request->ownActions() = ownActions ? 1 : 0;
    return request->execute();
  }
  bool emotionTalk() {
    std::unique_ptr<CAIEmotionTalkRequest> request(createAIRequest<CAIEmotionTalkRequest>());
    *request->speakerId() = id(5);
    *request->listenerId() = id(6);
    return request->execute();
  }

  // The manager's list holds this mind too, and a reset or load of the manager leaves the pointer
  // stale. Tests that do so must look the character up again.
  CLearningAICharacter* speaker = nullptr;
  int32_t mBolt = 0, mHex = 0, mFrost = 0, mLunge = 0;
};

// ---- knowledge picker ----

TEST_F(TalkTest, TheKnowledgePickerTakesTheBetterGroupAndTheColumnWhereThePairSwaps) {
  buildMainTable();
  CKnowledgeQuestion question;
  EXPECT_NEAR(speaker->pickOwnQuestion(&question), 1.6309, 0.0005);
  EXPECT_EQ(question.row, 0);
  EXPECT_EQ(question.column, 0);
  // Column 2 is the contrast because the pair turns round there: Frost goes from 6 against 1 to 1
  // against 6, Lunge from 1 against 9 to 6 against 1. In column 1 both stand at 3 against 3.
  EXPECT_EQ(question.contrastColumn, 2);
  EXPECT_EQ(question.preferred, record(0, mFrost));
  EXPECT_EQ(question.avoided, record(0, mLunge));
  // Table 1 is empty.
  EXPECT_EQ(speaker->pickOthersQuestion(&question), 0.0f);
  // The question still held the records of the first pick, so the null pointers show that a picker
  // which finds nothing clears them.
  EXPECT_EQ(question.preferred, nullptr);
  EXPECT_EQ(question.avoided, nullptr);
}

// What the talk statistics hold and what was taught is left out; five further
// actions make the first one askable again.
TEST_F(TalkTest, TaughtRecordsAndRecentActionsAndFeaturesAreNotAskedAbout) {
  buildMainTable();
  struct Case {
    const char* name;
    std::vector<std::pair<int32_t, int32_t>> remembered;  // key, row
    bool teachFrost;
    // With Frost out, Lunge has no partner of its own group, so Bolt and Hex are asked about, with
    // column 1 as contrast, where they swap. The zeros and -1 of the last case stand for no
    // question at all.
    int32_t preferred, avoided, column, contrast;
  } cases[] = {
      {"taught", {}, true, mBolt, mHex, 0, 1},
      {"asked", {{mFrost, 0}}, false, mBolt, mHex, 0, 1},
      {"asked before four others", {{mFrost, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}, false, mBolt, mHex, 0, 1},
      {"asked before five others", {{mFrost, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}}, false, mFrost, mLunge, 0, 2},
      {"feature asked", {{3000, 2}}, false, 0, 0, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Keys and the taught state would otherwise carry over to the next case. Frost followed by
    // four keys just fills the row of five; a fifth pushes Frost out.
    gTalkStatistics->reset();
    for (auto [key, row] : c.remembered) gTalkStatistics->remember(key, row);
    record(0, mFrost)->taughtState = c.teachFrost ? 2 : 0;
    CKnowledgeQuestion question;
    speaker->pickOwnQuestion(&question);
    EXPECT_EQ(question.preferred ? question.preferred->actionId : 0, c.preferred);
    EXPECT_EQ(question.avoided ? question.avoided->actionId : 0, c.avoided);
    EXPECT_EQ(question.column, c.column);
    EXPECT_EQ(question.contrastColumn, c.contrast);
  }
}

// A record needs success + failure of 5 to be asked about: 3.0 + 1.5 is too little.
TEST_F(TalkTest, ARecordOfTooFewOutcomesIsNeverTheSubject) {
  for (float failure : {1.5f, 2.0f}) {
    SCOPED_TRACE(failure);
    // buildRow appends, so without a new experience the second pass would land in row 1 while
    // record() still read row 0.
    delete speaker->mExperience;
    speaker->mExperience = new CAIExperience;
    buildRow(3000, 2, {{0, mFrost, 3.0f, failure}, {0, mLunge, 1, 6}, {1, mFrost, 2, 3}, {1, mLunge, 3, 2}});
    CKnowledgeQuestion question;
    speaker->pickOwnQuestion(&question);
    ASSERT_NE(question.preferred, nullptr);
    // 3.0 + 2.0 reaches 5 exactly and is enough. With 1.5 there is still a question, but about
    // another record.
    EXPECT_EQ(question.preferred == record(0, mFrost), failure == 2.0f);
    EXPECT_NE(question.avoided, record(0, mFrost));
  }
}

// ---- emotion picker ----

// Emotion 1 is counted 3 times in column 0 (frequency 0 there) and 8 in column 1;
// row 1 has one column with a count far above them.
TEST_F(TalkTest, TheEmotionPickerTakesTheSpreadOfFrequenciesAboveThreeCounts) {
  buildRow(3000, 2, {});
  buildRow(3001, 1, {});
  CActionStatistics& table = *speaker->mExperience->table(0);
  table.countPair(0, 0, 1)->count = 3;
  table.countPair(0, 0, 2)->count = 6;
  table.countPair(0, 1, 1)->count = 8;
  table.countPair(0, 1, 2)->count = 2;
  // A single column offers nothing to compare with, so even a count of 50 must not win over row 0.
  table.countPair(1, 0, 3)->count = 50;
  CEmotionQuestion question;
  EXPECT_FLOAT_EQ(speaker->pickEmotionQuestion(&question), 1.0f);
  EXPECT_EQ(question.row, 0);
  EXPECT_EQ(question.leastColumn, 0);
  EXPECT_EQ(question.greatestColumn, 1);
  EXPECT_EQ(question.least, table.countPair(0, 0, 1));
  EXPECT_EQ(question.greatest, table.countPair(0, 1, 1));

  // With emotion 1 recently asked, emotion 2 is left. It has 6 counts in column 0 and 2 in column
  // 1, so the greatest moves to column 0.
  gTalkStatistics->remember(1, CTalkStatistics::kEmotions);
  speaker->pickEmotionQuestion(&question);
  EXPECT_EQ(question.greatest, table.countPair(0, 0, 2));

  // Only the row of one column is left.
  gTalkStatistics->remember(0, CTalkStatistics::kFeatures);
  EXPECT_EQ(speaker->pickEmotionQuestion(&question), 0.0f);
  EXPECT_EQ(question.least, nullptr);
  EXPECT_EQ(question.greatest, nullptr);
}

// ---- knowledge talk ----

TEST_F(TalkTest, AKnowledgeTalkWithoutAQuestionSaysSoAndFails) {
  // The experience is empty, so no question can be found whatever is remembered. The key is there
  // to show that such a talk forgets the recent actions.
  gTalkStatistics->remember(mFrost, CTalkStatistics::kActions);
  ui.answers = {0};
  EXPECT_FALSE(talk(5));
  EXPECT_EQ(ui.dialogs, Lines{"AITalk|I have no ideas about this|OK"});
  EXPECT_FALSE(gTalkStatistics->contains(mFrost, CTalkStatistics::kActions));
}

TEST_F(TalkTest, TheQuestionShowsBothConditionsAndItsAnswerSetsTheTaughtStates) {
  buildMainTable();
  uint8_t talkingDuring = 0;
  // The flag is up only while the dialog is open, so it has to be sampled from inside; after the
  // talk it reads 0 again.
  ui.duringDialog = [&] { talkingDuring = gAIManager->mTalking; };
  // Answers count from 0 in the order of the buttons, so 2 is "You are entirely wrong": the
  // preferred record gets state 3 and the replaced one state 1.
  ui.answers = {2};
  EXPECT_TRUE(talk(5));
  EXPECT_EQ(ui.dialogs, Lines{"AITalk|I guess I should use #005500Frost## (instead of Lunge) #000055at the start##, "
                              "but not #000055late##|You are right/\t\tThis skill is irrelevant to this condition/"
                              "\t\tYou are entirely wrong/\t\tI don't know"});
  EXPECT_EQ(talkingDuring, 1);
  EXPECT_EQ(gAIManager->mTalking, 0);
  EXPECT_EQ(record(0, mFrost)->taughtState, 3);
  EXPECT_EQ(record(0, mLunge)->taughtState, 1);
  EXPECT_TRUE(gTalkStatistics->contains(3000, CTalkStatistics::kFeatures));
  EXPECT_TRUE(gTalkStatistics->contains(mFrost, CTalkStatistics::kActions));
}

TEST_F(TalkTest, EveryAnswerSetsItsPairOfTaughtStates) {
  buildMainTable();
  struct Case {
    int32_t answer;
    // "Right" and "entirely wrong" mirror each other, 1 and 3 against 3 and 1, while the other two
    // buttons give both records the same state. -1 presses no button: the states stay 0, yet the
    // talk succeeds.
    uint8_t preferred, replaced;
  } cases[] = {{0, 1, 3}, {1, 2, 2}, {2, 3, 1}, {3, 4, 4}, {-1, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    // Each talk remembers its feature and its action, and a taught record is not asked about
    // again. Without these three resets the next case would not get the Frost and Lunge question.
    gTalkStatistics->reset();
    record(0, mFrost)->taughtState = 0;
    record(0, mLunge)->taughtState = 0;
    ui.answers = {c.answer};
    EXPECT_TRUE(talk(5));
    EXPECT_EQ(record(0, mFrost)->taughtState, c.preferred);
    EXPECT_EQ(record(0, mLunge)->taughtState, c.replaced);
  }
}

// An affect's feature shows only the question's condition; watched actions take
// the other phrases.
TEST_F(TalkTest, TheFormatFollowsTheFeatureAndWhoseActionsAreMeant) {
  struct Case {
    int32_t featureId;
    bool own;
    const char* text;
  } cases[] = {
      {4000, true, "I guess I should use #005500Frost## (instead of Lunge) #000055when I'm not affected by 'Blind'##"},
      {4000, false,
       "I guess others prefer #005500Frost## (instead of Lunge) #000055when I'm not affected by 'Blind'##"},
      {3000, false,
       "I guess others prefer #005500Frost## (instead of Lunge) #000055at the start##, but not "
       "#000055late##"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    delete speaker->mExperience;
    speaker->mExperience = new CAIExperience;
    gTalkStatistics->reset();
    // Watched actions are read from table 1, so the cells must go there when `own` is off.
    buildMainTable(c.featureId, c.own ? 0 : 1);
    ui.dialogs.clear();
    EXPECT_TRUE(talk(5, c.own));
    ASSERT_EQ(ui.dialogs.size(), 1u);
    EXPECT_EQ(ui.dialogs[0].substr(0, ui.dialogs[0].find("|You are right")), std::string("AITalk|") + c.text);
  }
}

// The records the answer would set go with the minds that a reset or a load deletes.
TEST_F(TalkTest, AResetOrALoadDuringTheDialogDropsTheAnswer) {
  buildMainTable();
  // The speaker is in no battle: the world level's file holds it.
  std::unique_ptr<CAISaveRequest> save(createAIRequest<CAISaveRequest>());
  // The file is written before any talk, so it holds the records with taught state 0.
  save->setArea(CUniqueId());
  ASSERT_TRUE(save->execute());
  auto load = [] {
    std::unique_ptr<CAILoadRequest> request(createAIRequest<CAILoadRequest>());
    request->setArea(CUniqueId());
    EXPECT_TRUE(request->execute());
  };
  // The load runs while the dialog waits, so the records in question are gone by the time answer 0
  // arrives. The talk still returns true.
  ui.duringDialog = load;
  ui.answers = {0};
  EXPECT_TRUE(talk(5));
  EXPECT_EQ(gAIManager->mTalkSpeakers.getCount(), 0);
  // The speaker read back from the file was never taught.
  auto* read = dynamic_cast<CLearningAICharacter*>(gAIManager->findCharacter(id(5)));
  ASSERT_NE(read, nullptr);
  // Answer 0 would have set state 1 on Frost. The record is reached through the mind just found,
  // as record() would follow the old `speaker`.
  EXPECT_EQ(read->mExperience->table(0)->outcome(0, 0, mFrost)->taughtState, 0);

  ui.duringDialog = [] { gAIManager->reset(); };
  ui.answers = {0};
  // The first talk's feature and action must not keep the second from finding its question.
  gTalkStatistics->reset();
  EXPECT_TRUE(talk(5));
  EXPECT_EQ(gAIManager->mCharacters.getCount(), 0);
  EXPECT_EQ(gAIManager->mTalkSpeakers.getCount(), 0);
}

TEST_F(TalkTest, OnlyALearningSpeakerTalksToAListenerWithAMind) {
  buildMainTable();
  // Character 7 has a mind, but not a learning one, and 8 has none. The table is filled so that
  // the refusals cannot come from the want of a question.
  createMind(7, 2);
  EXPECT_FALSE(talk(7));
  EXPECT_FALSE(talk(8));
  std::unique_ptr<CAIKnowledgeTalkRequest> request(createAIRequest<CAIKnowledgeTalkRequest>());
  *request->speakerId() = id(5);
  *request->listenerId() = id(8);
  EXPECT_FALSE(request->execute());
  EXPECT_TRUE(ui.dialogs.empty());
}

// ---- emotion talk ----

TEST_F(TalkTest, TheEmotionTalkNamesTheEmotionsTraitsAndTexts) {
  ui.files["char/emotion.dsc"] =
      "#EMOTION NAME Joy PERS gedonic sympathy ~ Express is glad~ none PrsStr That went well.~ It did.~ #END "
      "#EMOTION NAME Fear PERS selfpres ~ Express is afraid~ when #END";
  ASSERT_TRUE(gEmotions.load("char/emotion.dsc"));
  // The emotions are loaded but the speaker has no rows yet, so there is nothing to ask and no
  // dialog appears.
  EXPECT_FALSE(emotionTalk());

  buildRow(3000, 2, {});
  CActionStatistics& table = *speaker->mExperience->table(0);
  // Counts of 3 and 8 give the greatest frequency in column 1, which is why the dialog says "early
  // on".
  table.countPair(0, 0, 1)->count = 3;
  table.countPair(0, 1, 1)->count = 8;
  uint8_t talkingDuring = 0;
  ui.duringDialog = [&] { talkingDuring = gAIManager->mTalking; };
  EXPECT_TRUE(emotionTalk());
  EXPECT_EQ(talkingDuring, 1);
  EXPECT_EQ(gAIManager->mTalking, 0);
  EXPECT_TRUE(gTalkStatistics->contains(0, CTalkStatistics::kFeatures));
  EXPECT_TRUE(gTalkStatistics->contains(1, CTalkStatistics::kEmotions));

  // Fear has only its "when" expression and no texts; emotion 9 is unknown.
  table.countPair(0, 0, 2)->count = 1;
  table.countPair(0, 1, 2)->count = 9;
  gTalkStatistics->reset();
  // With Joy remembered, the pick falls on Fear. The reset before it also frees row 0, which the
  // first talk had put among the recent features.
  gTalkStatistics->remember(1, CTalkStatistics::kEmotions);
  EXPECT_TRUE(emotionTalk());
  gTalkStatistics->reset();
  gTalkStatistics->remember(1, CTalkStatistics::kEmotions);
  gTalkStatistics->remember(2, CTalkStatistics::kEmotions);
  table.countPair(0, 0, 9)->count = 1;
  table.countPair(0, 1, 9)->count = 9;
  // With 1 and 2 remembered only emotion 9 is left, and no loaded emotion has that number, so the
  // talk fails without a dialog.
  EXPECT_FALSE(emotionTalk());
  // The buttons are the traits, then "It's normal", then the emotion's own texts. Fear has none,
  // so its list ends there, and only two dialogs are logged for the four talks.
  EXPECT_EQ(ui.dialogs, (Lines{"AITalk|is glad \n early on,\n ma=1.000000|gedonic/sympathy/It's normal/That went well./"
                               "It did.",
                               "AITalk|is afraid \n early on,\n ma=1.000000|selfpres/It's normal"}));
}

}  // namespace
