#include "ai/personality.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "ai/ai_character.h"
#include "ai_bus.h"
#include "core/stream.h"
#include "rules/character_templates.h"
#include "rules/game_battle.h"
#include "rules/game_character.h"
#include "rules/mediator_record.h"

namespace {

// Mediator counters by code: 0 exc, 1 rlx, 3 pls, 4 dmg.
constexpr int kExc = 0, kRlx = 1, kPls = 3, kDmg = 4;

class PersonalityTest : public AIBusTest {
 protected:
  ~PersonalityTest() override {
    gEmotions.clear();
    gCharacterTemplates.clear();
  }

  void loadEmotions(const char* text) {
    ui.files["char/emotion.dsc"] = text;
    ASSERT_TRUE(gEmotions.load("char/emotion.dsc"));
  }

  // A game character of the id in the game manager, which owns it.
  CGameCharacter* addCharacter(uint32_t word) {
    if (!gameManager) useGameManager(0);
    auto* character = new CGameCharacter;
    character->mId = id(word);
    gameManager->mCharacters.add(character);
    return character;
  }

  void script(std::initializer_list<int> values) {
    draws.assign(values);
    host::scriptRandom(draws.data(), int(draws.size()));
  }

  std::vector<int> draws;
};

std::string bytesOf(CMemoryStream& stream) {
  return std::string(reinterpret_cast<const char*>(stream.data()), stream.getSize());
}

// ---- strength ----

TEST_F(PersonalityTest, AnEmotionsStrengthFollowsItsTermsAndTheValueChange) {
  loadEmotions(
      "#EMOTION NAME Calm MEDIATORS rlx 10 ~ QUALITY 0 #END\n"
      "#EMOTION NAME Glee MEDIATORS pls 1 ~ QUALITY 2 #END\n"
      "#EMOTION NAME Rage MEDIATORS dmg 1 exc 1 ~ QUALITY 0 #END\n"
      "#EMOTION NAME Void QUALITY 1 #END\n"
      "#EMOTION NAME Lust MEDIATORS pls 1 ~ PERS curious gedonic ~ #END\n"
      "#EMOTION NAME Grim MEDIATORS dmg -2 ~ #END\n"
      "#EMOTION NAME Huge MEDIATORS exc 127 ~ QUALITY 127 #END\n");
  ASSERT_EQ(gEmotions.count(), 7);
  double defaults[kTraitCount];
  for (int i = 0; i < kTraitCount; ++i) defaults[i] = kDefaultWeights[i];
  double keen[kTraitCount];
  std::memcpy(keen, defaults, sizeof keen);
  keen[0] = 100.0;  // curious: not the last trait listed, so no effect
  keen[2] = 2.0;    // gedonic, default 1.0
  double odd[kTraitCount];
  std::memcpy(odd, defaults, sizeof odd);
  odd[2] = std::numeric_limits<double>::quiet_NaN();

  struct Case {
    int emotion;
    int counter;
    int32_t stimulus;
    int32_t change;
    const double* traits;
    int32_t strength;
  } cases[] = {
      {0, kRlx, 15, -100000, defaults, 150},  // quality 0: the value change never holds it back
      {0, kRlx, 14, 0, defaults, 0},          // term 140 below 150
      {1, kPls, 150, 75, defaults, 300},      // quality 2 needs a change of 75
      {1, kPls, 150, 74, defaults, 0},
      {3, kPls, 1000, 10000, defaults, 0},  // without mediators never
      {4, kPls, 100, 0, keen, 200},         // factor of the last trait: 2.0 / 1.0
      {4, kPls, 100, 0, defaults, 0},
      {4, kPls, 1000, 0, odd, 0},  // a trait that is not a number gives a term of 0
      {5, kDmg, -100, 0, defaults, 200},
      {5, kDmg, 100, 0, defaults, 0},
      // Near the int32 limits the products and the sum are taken in 64 bits.
      {6, kExc, INT32_MAX, INT32_MAX, defaults, INT32_MAX},
      {6, kExc, 20000000, 20000000, defaults, INT32_MAX},
      {6, kExc, INT32_MIN, 0, defaults, 0},
  };
  for (const Case& c : cases) {
    int32_t recent[kEmotionCount] = {};
    recent[c.counter] = c.stimulus;
    EXPECT_EQ(gEmotions.at(c.emotion)->score(recent, c.traits, c.change, 150), c.strength)
        << gEmotions.at(c.emotion)->mName << " " << c.stimulus << " " << c.change;
  }

  // One term of 149 suppresses the emotion, whatever the other.
  int32_t recent[kEmotionCount] = {};
  recent[kDmg] = 149;
  recent[kExc] = 100000;
  EXPECT_EQ(gEmotions.at(2)->score(recent, defaults, 0, 150), 0);
  recent[kDmg] = 150;
  EXPECT_EQ(gEmotions.at(2)->score(recent, defaults, 0, 150), 100150);
}

TEST_F(PersonalityTest, TheBestEmotionIsTheStrongestAndTheEarliestOfEquals) {
  loadEmotions(
      "#EMOTION NAME A MEDIATORS pls 1 ~ #END #EMOTION NAME B MEDIATORS rlx 1 ~ #END\n"
      "#EMOTION NAME C MEDIATORS pls 1 ~ #END");
  struct Case {
    int32_t pls, rlx;
    int32_t index, strength;
  } cases[] = {{200, 300, 1, 300}, {300, 300, 0, 300}, {300, 0, 0, 300}, {100, 100, -1, 0}};
  for (const Case& c : cases) {
    int32_t recent[kEmotionCount] = {};
    recent[kPls] = c.pls;
    recent[kRlx] = c.rlx;
    int32_t strength = -7;
    EXPECT_EQ(gEmotions.bestEmotion(recent, kDefaultWeights, 0, 150, &strength), c.index) << c.pls << " " << c.rlx;
    EXPECT_EQ(strength, c.strength);
  }
}

// ---- statistics ----

TEST_F(PersonalityTest, TheStatisticsStandOutAboveTheMeanByTheFactor) {
  CEmotionState state;
  for (int32_t x : {100, 200, 300}) state.add(x);
  EXPECT_EQ(state.samples, 3u);
  EXPECT_FLOAT_EQ(state.mean, 200.0f);
  EXPECT_FLOAT_EQ(state.variance, 20000.0f / 3.0f);
  // sqrt(2 x 6666.7) = 115.47
  struct Case {
    int32_t x;
    bool byTwo, byZero;
  } cases[] = {{316, true, true}, {315, false, true}, {201, false, true}, {200, false, false}, {199, false, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(state.isOutstanding(c.x, 2.0f), c.byTwo) << c.x;
    EXPECT_EQ(state.isOutstanding(c.x, 0.0f), c.byZero) << c.x;
  }
  CEmotionState flat;
  for (int32_t x : {5, 5, 5}) flat.add(x);
  EXPECT_FALSE(flat.isOutstanding(1000, 0.0f));  // variance below 1
  CEmotionState one;
  one.add(10);
  one.variance = 50.0f;
  EXPECT_FALSE(one.isOutstanding(1000, 0.0f));  // a single sample
  state.clear();
  EXPECT_EQ(state.samples, 0u);
  EXPECT_EQ(state.mean, 0.0f);
  EXPECT_EQ(state.variance, 0.0f);
}

// ---- the emotion step ----

class ExpressTest : public PersonalityTest {
 protected:
  ExpressTest() {
    loadEmotions("#EMOTION NAME Joy MEDIATORS pls 1 ~ QUALITY 0 STRING hurrah ~ #END");
    wolf = addCharacter(5);
    personality = std::make_unique<CPersonality>(&wolf->mMediator);
    ui.log.clear();
  }

  CGameCharacter* wolf = nullptr;
  std::unique_ptr<CPersonality> personality;
};

// The first feeling (one sample) is said only above ten times the threshold; a
// feeling that is not above its mean counts as none, the stimuli folded only when
// the draw is 3.
TEST_F(ExpressTest, AFirstFeelingIsSaidOnlyAboveTenTimesTheThreshold) {
  struct Case {
    int32_t stimulus;
    int fold;  // the 1-in-10 draw; -1 when none is taken
    bool said;
    int32_t current;
    bool folded;
  } cases[] = {
      {1501, -1, true, 1, true},
      {1500, 3, false, 0, true},
      {1500, 13, false, 0, true},
      {1500, 4, false, 0, false},
  };
  for (const Case& c : cases) {
    personality->mStates[0].clear();
    wolf->mMediator.clear();
    wolf->mMediator.mRecent[kPls] = c.stimulus;
    ui.said.clear();
    ui.log.clear();
    if (c.fold < 0)
      script({0});
    else
      script({0, c.fold});
    personality->express(40, id(5));
    EXPECT_EQ(ui.said, c.said ? std::vector<std::string>{"5: hurrah "} : std::vector<std::string>{}) << c.stimulus;
    EXPECT_EQ(ui.log, std::vector<std::string>{"5 : Joy"});
    EXPECT_EQ(personality->mCurrentEmotion, c.current) << c.stimulus << " " << c.fold;
    EXPECT_EQ(wolf->mMediator.mRecent[kPls], c.folded ? 0 : c.stimulus) << c.fold;
    EXPECT_EQ(wolf->mMediator.mAccumulated[kPls], c.folded ? c.stimulus : 0) << c.fold;
    EXPECT_EQ(personality->mLastValue, 40);
    EXPECT_EQ(personality->mStates[0].samples, 1u);
  }
}

// After the first, a feeling is said more than sqrt(2) standard deviations above
// the mean, counts when above it, and is none below it.
TEST_F(ExpressTest, LaterFeelingsAreSaidWhenTheyStandOut) {
  struct Case {
    int32_t stimulus;
    bool said;
    int32_t current;
  } cases[] = {{1200, true, 1}, {1080, false, 1}, {990, false, 0}};
  for (const Case& c : cases) {
    personality->mStates[0] = CEmotionState{100, 1000.0f, 10000.0f};
    wolf->mMediator.clear();
    wolf->mMediator.mRecent[kPls] = c.stimulus;
    ui.said.clear();
    script({0, 5});
    personality->express(0, id(5));
    EXPECT_EQ(ui.said.size(), c.said ? 1u : 0u) << c.stimulus;
    EXPECT_EQ(personality->mCurrentEmotion, c.current) << c.stimulus;
    EXPECT_EQ(personality->mStates[0].samples, 101u);
  }
  // Nothing arises: no line, no sample, and the stimuli stay but on the draw of 3.
  wolf->mMediator.clear();
  wolf->mMediator.mRecent[kPls] = 149;
  ui.log.clear();
  script({2});
  personality->express(10, id(5));
  EXPECT_TRUE(ui.log.empty());
  EXPECT_EQ(personality->mCurrentEmotion, 0);
  EXPECT_EQ(personality->mLastValue, 10);
  EXPECT_EQ(personality->mStates[0].samples, 101u);
  EXPECT_EQ(wolf->mMediator.mRecent[kPls], 149);
}

// The template's text for the emotion when it has one, else one of the emotion's
// texts; an emotion without texts says nothing.
TEST_F(ExpressTest, TheTextComesFromTheTemplateElseTheEmotion) {
  gEmotions.clear();
  loadEmotions(
      "#EMOTION NAME Joy MEDIATORS pls 1 ~ STRING one ~ STRING two ~ STRING three ~ #END\n"
      "#EMOTION NAME Mute MEDIATORS rlx 1 ~ #END");
  ui.files["char/wolves.lst"] = "#CHARACTER ALIAS wolf EMOTIONEXPRESS Joy 2 -1 #END #CHARACTER ALIAS cub #END";
  ASSERT_TRUE(loadCharacterTemplates(gCharacterTemplates, "char/wolves.lst"));
  struct Case {
    int16_t characterTemplate;
    int counter;
    std::initializer_list<int> draws;
    const char* said;
  } cases[] = {
      {0, kPls, {0}, "5: three "}, {1, kPls, {1}, "5: two "}, {-1, kPls, {0}, "5: one "}, {0, kRlx, {}, nullptr}};
  uint32_t word = 100;
  for (const Case& c : cases) {
    CGameCharacter* character = addCharacter(++word);
    character->mMediator.mTemplate = c.characterTemplate;
    character->mMediator.mRecent[c.counter] = 2000;
    CPersonality fresh(&character->mMediator);
    ui.said.clear();
    script(c.draws);
    fresh.express(0, character->mId);
    std::string expected = c.said ? c.said : "";
    if (c.said) expected.replace(0, 1, std::to_string(character->mId.getRandom()));
    EXPECT_EQ(ui.said, c.said ? std::vector<std::string>{expected} : std::vector<std::string>{}) << c.said;
    EXPECT_EQ(fresh.mCurrentEmotion, c.counter == kPls ? 1 : 2);
  }
}

// A personality made before the catalogue was loaded has no states: they grow,
// zeroed, before the step counts in them. Values near the int32 limits change by
// no more than the int32 range.
TEST_F(ExpressTest, TheStatesGrowToTheCatalogueAndTheChangeStaysInRange) {
  CPersonality early;
  early.bindMediator(&wolf->mMediator);
  gEmotions.clear();
  loadEmotions("#EMOTION NAME Dull MEDIATORS rlx 1 ~ #END #EMOTION NAME Rush MEDIATORS pls 1 ~ QUALITY 1 #END");
  EXPECT_EQ(early.mStateCount, 0);
  early.mLastValue = INT32_MIN;
  early.mCurrentEmotion = 77;  // from a save: names no emotion
  EXPECT_EQ(gEmotions.emotionById(early.mCurrentEmotion), nullptr);
  wolf->mMediator.mRecent[kPls] = 2000;
  script({5});
  early.express(INT32_MAX, id(5));
  ASSERT_EQ(early.mStateCount, 2);
  EXPECT_EQ(early.mStates[0].samples, 0u);
  EXPECT_EQ(early.mStates[1].samples, 1u);
  EXPECT_FLOAT_EQ(early.mStates[1].mean, float(INT32_MAX));
  EXPECT_EQ(early.mCurrentEmotion, 2);
}

TEST_F(ExpressTest, OnlyABoundPersonalityWithItsCharacterTakesAStep) {
  wolf->mMediator.mRecent[kPls] = 5000;
  CPersonality unbound(nullptr);
  unbound.express(30, id(5));
  EXPECT_EQ(unbound.mLastValue, 0);
  // A record whose character is gone: no step, and the record is not touched.
  CMediatorRecord loose;
  loose.mRecent[kPls] = 5000;
  CPersonality stranger(&loose);
  stranger.express(30, id(6));
  EXPECT_EQ(stranger.mLastValue, 0);
  EXPECT_EQ(loose.mRecent[kPls], 5000);
  EXPECT_TRUE(ui.log.empty());
  EXPECT_TRUE(ui.said.empty());
}

// The game deletes its characters when it unloads an area and makes new ones
// under the same ids when it loads it again: the mind expresses from the new
// character's record, its traits untouched.
TEST_F(ExpressTest, AMindFollowsItsCharacterMadeAgainUnderTheSameId) {
  ui.files["char/wolves.lst"] = "#CHARACTER ALIAS wolf PERS 1 1 1 1 1 3 1 1 1 1 1 #END";
  ASSERT_TRUE(loadCharacterTemplates(gCharacterTemplates, "char/wolves.lst"));
  auto* first = new CGameCharacter;
  first->mId = id(7);
  first->mMediator.mTemplate = 0;
  gameManager->mCharacters.add(first);
  CPersonality wolfish(&first->mMediator);
  EXPECT_DOUBLE_EQ(wolfish.mTraits[5], kDefaultWeights[5] * 3.0);
  gameManager->mCharacters.remove(first);  // deletes it, as unloading the area does

  CGameCharacter* again = addCharacter(7);
  again->mMediator.mTemplate = 0;
  again->mMediator.mRecent[kPls] = 1600;
  script({0});
  wolfish.express(0, id(7));
  EXPECT_EQ(wolfish.mMediator, &again->mMediator);
  EXPECT_EQ(wolfish.mCurrentEmotion, 1);
  EXPECT_EQ(again->mMediator.mAccumulated[kPls], 1600);
  EXPECT_DOUBLE_EQ(wolfish.mTraits[5], kDefaultWeights[5] * 3.0);
}

// ---- the AIPI record ----

// A kind-3 mind as it is saved: the AICD record, then AIPI.
std::string savedMind(CAICharacter& mind) {
  CMemoryStream out;
  EXPECT_TRUE(mind.save(out));
  return bytesOf(out);
}

std::unique_ptr<CAICharacter> readMind(const std::string& bytes) {
  CMemoryStream in(bytes.data(), uint32_t(bytes.size()));
  return std::unique_ptr<CAICharacter>(CAICharacter::readFromSave(in));
}

constexpr size_t kAIPIBytes = 4 + 2 + 88 + 2 + 4 + 4 + 2;

class AIPITest : public PersonalityTest {
 protected:
  AIPITest() {
    loadEmotions("#EMOTION NAME Joy #END #EMOTION NAME Fear #END #EMOTION NAME Awe #END");
    mind = std::make_unique<CEmotionalAICharacter>(id(5), nullptr);
    CPersonality* p = mind->mPersonality;
    for (int i = 0; i < kTraitCount; ++i) p->mTraits[i] = 0.5 + i;
    p->mTraits[3] = -0.0;
    p->mThreshold = -12;
    p->mLastValue = INT32_MIN;
    p->mCurrentEmotion = 2;
    p->mStates[0] = CEmotionState{7, 1.5f, 2.25f};
    p->mStates[2] = CEmotionState{UINT32_MAX, -3.0f, 1e30f};
  }

  std::unique_ptr<CEmotionalAICharacter> mind;
};

TEST_F(AIPITest, TheKind3RecordRoundTripsByteForByte) {
  std::string bytes = savedMind(*mind);
  ASSERT_EQ(bytes.size(), size_t(CAICharacter::kRecordSize) + kAIPIBytes + 3 * 12);
  EXPECT_EQ(bytes.substr(37, 6), std::string("AIPI\2\0", 6));
  for (int32_t kind : {3, 4}) {
    std::string record = bytes;
    record[4] = char(kind);
    // Kind 4 adds what it learned: here nothing, and no contexts.
    if (kind == 4) record += std::string("AILDCWCS\0\0\0\0CAAS\0\0\0\0CAAS\0\0\0\0\0\0\0\0", 32);
    std::unique_ptr<CAICharacter> read = readMind(record);
    ASSERT_NE(read, nullptr) << kind;
    EXPECT_EQ(read->mKind, kind);
    EXPECT_EQ(savedMind(*read), record) << kind;
    EXPECT_EQ(read->personality()->mCurrentEmotion, 2);
    EXPECT_EQ(read->personality()->mStates[2].samples, UINT32_MAX);
  }
  EXPECT_TRUE(ui.log.empty());
}

// AIPD (version 1) has no states: the catalogue's are made zeroed.
TEST_F(AIPITest, AnAIPDRecordHasNoStates) {
  std::string bytes = savedMind(*mind);
  std::string old = bytes.substr(0, 37) + "AIPD" + bytes.substr(37 + 6, 88 + 2 + 4 + 4);
  std::unique_ptr<CAICharacter> read = readMind(old);
  ASSERT_NE(read, nullptr);
  CPersonality* p = read->personality();
  EXPECT_DOUBLE_EQ(p->mTraits[10], 10.5);
  EXPECT_EQ(p->mThreshold, -12);
  EXPECT_EQ(p->mLastValue, INT32_MIN);
  ASSERT_EQ(p->mStateCount, 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(p->mStates[i].samples, 0u);
  EXPECT_TRUE(ui.log.empty());
}

// Written with fewer emotions than the catalogue has now: the warning, and the
// extra states zero; with more, the states grow to hold them all.
TEST_F(AIPITest, AChangedNumberOfEmotionsIsReadWithAWarning) {
  std::string three = savedMind(*mind);
  gEmotions.clear();
  loadEmotions("#EMOTION NAME Joy #END #EMOTION NAME Fear #END");
  std::string two = savedMind(*mind);
  ASSERT_EQ(two.size(), three.size() - 12);
  gEmotions.clear();
  loadEmotions("#EMOTION NAME A #END #EMOTION NAME B #END #EMOTION NAME C #END #EMOTION NAME D #END");
  struct Case {
    const std::string* bytes;
    int32_t states;
    uint32_t last;
  } cases[] = {{&two, 4, 0}, {&three, 4, UINT32_MAX}};
  for (const Case& c : cases) {
    ui.log.clear();
    std::unique_ptr<CAICharacter> read = readMind(*c.bytes);
    ASSERT_NE(read, nullptr);
    CPersonality* p = read->personality();
    EXPECT_EQ(ui.log, std::vector<std::string>{"Warning! Number of emotions has been changed"});
    ASSERT_EQ(p->mStateCount, c.states);
    EXPECT_EQ(p->mStates[0].samples, 7u);
    EXPECT_EQ(p->mStates[2].samples, c.last);
    EXPECT_EQ(p->mStates[3].samples, 0u);
  }
  gEmotions.clear();
  loadEmotions("#EMOTION NAME A #END");
  ui.log.clear();
  std::unique_ptr<CAICharacter> read = readMind(three);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->personality()->mStateCount, 3);
  EXPECT_EQ(ui.log, std::vector<std::string>{"Warning! Number of emotions has been changed"});
}

TEST_F(AIPITest, ABadPersonalityRecord) {
  std::string bytes = savedMind(*mind);
  // Another tag: the line, and the mind keeps its personality as made.
  std::string other = bytes.substr(0, 37) + "AIPX" + bytes.substr(41);
  std::unique_ptr<CAICharacter> read = readMind(other);
  ASSERT_NE(read, nullptr);
  EXPECT_DOUBLE_EQ(read->personality()->mTraits[0], kDefaultWeights[0]);
  EXPECT_EQ(ui.log, std::vector<std::string>{"Incorrect AI character description format"});
  // Data that ends inside the record gives no mind.
  for (size_t size = 37; size < bytes.size(); ++size) {
    ui.log.clear();
    EXPECT_EQ(readMind(bytes.substr(0, size)), nullptr) << size;
    EXPECT_EQ(ui.log, std::vector<std::string>{"Error in saved game"}) << size;
  }
  // A count the data cannot hold is refused before anything is made; a negative
  // one reads no states.
  std::string counted = bytes.substr(0, 37 + kAIPIBytes);
  size_t countAt = counted.size() - 2;
  counted[countAt] = char(0xFF);
  counted[countAt + 1] = char(0x7F);
  EXPECT_EQ(readMind(counted + std::string(36, '\0')), nullptr);
  counted[countAt] = char(0xFF);
  counted[countAt + 1] = char(0xFF);
  ui.log.clear();
  read = readMind(counted);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->personality()->mStateCount, 3);
  EXPECT_EQ(ui.log, std::vector<std::string>{"Warning! Number of emotions has been changed"});
}

// Read from a save and bound again to its character, whose template has
// coefficients: the saved traits stay as they were.
TEST_F(AIPITest, AReadPersonalityKeepsItsSavedTraits) {
  ui.files["char/wolves.lst"] = "#CHARACTER ALIAS wolf PERS 1 1 1 1 1 3 1 1 1 1 1 #END";
  ASSERT_TRUE(loadCharacterTemplates(gCharacterTemplates, "char/wolves.lst"));
  CGameCharacter* wolf = addCharacter(5);
  wolf->mMediator.mTemplate = 0;
  ui.log.clear();
  std::unique_ptr<CAICharacter> read = readMind(savedMind(*mind));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->personality()->mMediator, &wolf->mMediator);
  EXPECT_DOUBLE_EQ(read->personality()->mTraits[5], 5.5);
  EXPECT_TRUE(ui.log.empty());
}

}  // namespace
