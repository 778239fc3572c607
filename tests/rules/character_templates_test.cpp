/*
 * Feeds small record texts to the loaders of emotions, item sets and character templates and
 * checks what became of them, then tries the lookups on hand-built registries. A template's record
 * names races, classes, items, item sets, emotions and dialog blocks and stores their positions,
 * so those must be in their global registries before the templates load. The fixture fills the
 * basic registries and empties them again. Random choices become repeatable because the draws are
 * scripted first.
 */
#include "rules/character_templates.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "core/host/host.h"
#include "data_files.h"
#include "rules/description_lines.h"
#include "rules/dialogs.h"
#include "rules/emotions.h"
#include "rules/item_templates.h"
#include "rules/races_classes.h"

namespace {

bool logHas(const LogCapture& log, const std::string& part) {
  for (const auto& line : log.text())
    if (line.find(part) != std::string::npos) return true;
  return false;
}

CItemSet* itemSet(int16_t race, int16_t characterClass, const char* alias = nullptr) {
  auto* set = new CItemSet;
  set->mRace = race;
  set->mClass = characterClass;
  if (alias) set->mAlias = strdup(alias);
  return set;
}

// Positions follow the order of adding: sword is item template 0 and purse 1, Elf is race 0 and
// Mage class 0. The checks compare with these numbers, so an entry added in front would shift
// them.
class CharacterTemplatesTest : public ::testing::Test {
 protected:
  CharacterTemplatesTest() {
    for (const char* alias : {"sword", "purse"}) {
      auto* t = new CItemTemplate;
      std::strcpy(t->mAlias, alias);
      gItemTemplates.add(t);
    }
    auto* elf = new CRaceDefinition;
    std::strcpy(elf->mName, "Elf");
    gRaces.add(elf);
    auto* mage = new CClassDefinition;
    std::strcpy(mage->mName, "Mage");
    gClasses.add(mage);
  }
  // Google Test builds a new fixture for each test, but the registries and the random script
  // outlive it; what stayed in them would reach the next test.
  ~CharacterTemplatesTest() override {
    host::clearRandomScript();
    gCharacterTemplates.clear();
    gItemSets.clear();
    gEmotions.clear();
    gItemTemplates.clear();
    gRaces.clear();
    gClasses.clear();
  }

  DataFiles files;
};

// Unknown words are mixed into good records: odd is dropped from the mediators and Foo from the
// traits while the reading goes on, so both counts come out as 2.
TEST_F(CharacterTemplatesTest, EmotionsAndTemplatesReadTheirRecords) {
  files.write({{"char/emotion.dsc",
                "#EMOTION NAME Joy MEDIATORS pls 5 dmg -3 odd 1 ~ QUALITY 2 ATTITUDE + glad PERS lazy Foo severe ~\n"
                "  Express smiles ~ when PrsStr yes ~ no ~ STRING first ~ STRING second ~ #END\n"
                "#EMOTION NAME Fear Express trembles ~ NAME #END"},
               {"char/itemsets.lst", "#Itemset Alias Guards Race Elf Item sword 1 0 50 #End"},
               {"char/apprentices.lst",
                "#CHARACTER ALIAS ann MODEL girl RACE Elf CLASS Mage LEVELS 2 9 ItemSet guards\n"
                "  PERS 1 2 3 4 5 6 7 8 9 10 11 EMOTIONEXPRESS Joy 1 0 -1 EMOTIONEXPRESS Rage 4 -1\n"
                "  ITEM nothing 1 2 3 ITEM purse 4 5 60 LevelInfo Young Ann ~ 1 255 0 256 LevelInfo Ann ~ 5 1 2 3\n"
                "  LevelInfo Old Ann ~ 5 0 0 0 CharType npc SoulAsylum bones Resurrect 0 ItemTrade sword ItemTrade x\n"
                "  StoreSize 12 ItemType WEAPON 120 80 ItemType GOLD 1 2 MoneyLevel 300 *Atk 7 3 ExpAdd 1 2\n"
                "  AddDF 1 2 3 4 LvlDF 5 6 7 8 VitPerc 9 10 11 12 Transp #END\n"
                "#CHARACTER ALIAS bob CharType Traveller #END #CHARACTER ALIAS ann CharType Wizard #END\n"
                "#END #CHARACTER ALIAS never #END"}});
  ASSERT_TRUE(gEmotions.load("char/emotion.dsc"));
  ASSERT_EQ(gEmotions.count(), 2);
  const CEmotion* joy = gEmotions.at(0);
  EXPECT_EQ(joy->mMediatorCount, 2);
  EXPECT_EQ(joy->mMediatorWeights[1], -3);
  EXPECT_EQ(joy->mQuality, 2);
  EXPECT_STREQ(joy->mPositiveAttitude, "glad");
  EXPECT_EQ(joy->mTraitCount, 2);
  EXPECT_STREQ(joy->mConditionalExpression, "smiles ");
  EXPECT_STREQ(joy->mSecondAnswer, "no ");
  ASSERT_EQ(joy->mTextCount, 2);
  // The token after an expression is consumed, even a key.
  EXPECT_STREQ(gEmotions.at(1)->mName, "Fear");
  EXPECT_STREQ(gEmotions.at(1)->mExpression, "trembles ");
  // Ids count from 1 and positions from 0, so id 2 is the emotion at position 1 and id 0 finds
  // none.
  EXPECT_EQ(gEmotions.emotionById(2), gEmotions.at(1));
  EXPECT_EQ(gEmotions.emotionById(0), nullptr);
  EXPECT_EQ(gEmotions.indexOf("joy"), -1);
  EXPECT_TRUE(logHas(files.log, "Unknown emotion (joy)"));

  ASSERT_TRUE(loadItemSets(gItemSets, "char/itemsets.lst"));
  ASSERT_TRUE(loadCharacterTemplates(gCharacterTemplates, "char/apprentices.lst"));
  // The records read are ann, bob and a second ann, which is kept although its alias repeats. The
  // extra #END where a record should begin ends the reading, so the record after it is not loaded.
  ASSERT_EQ(gCharacterTemplates.getCount(), 3);
  const CCharacterTemplate* ann = gCharacterTemplates.at(0);
  EXPECT_STREQ(ann->mModel, "girl");
  EXPECT_EQ(ann->mRace, 0);
  EXPECT_EQ(ann->mClass, 0);
  EXPECT_EQ(ann->mMaximumLevel, 9);
  EXPECT_EQ(ann->mSharedItemSet, 0);
  EXPECT_FLOAT_EQ(ann->mPersonality[10], 11.0f);
  // The numbers after an emotion's name are positions among its texts and stop at -1, so "Joy 1 0
  // -1" gives the entries 1 and 0. Rage is not a loaded emotion; its list is passed over and the
  // keys behind it still read.
  ASSERT_EQ(ann->mEmotionTextCounts[0], 2);
  EXPECT_EQ(ann->mEmotionTexts[0][0], 1);
  ASSERT_EQ(ann->mItemSet.mCount, 1);
  EXPECT_EQ(ann->mItemSet.mTemplates[0], 1);
  EXPECT_EQ(ann->mItemSet.mMinimumLevels[0], 4);
  EXPECT_EQ(ann->mItemSet.mLevelOffsets[0], 5);
  EXPECT_EQ(ann->mItemSet.mChances[0], 60);
  EXPECT_EQ(ann->mLevelInfos.at(0)->blue, 0);
  EXPECT_EQ(ann->mCharacterType, ctNPC);
  EXPECT_STREQ(ann->mRemains, "bones");
  EXPECT_EQ(ann->mResurrect, 0);
  ASSERT_EQ(ann->mTradeItemCount, 1);
  EXPECT_EQ(ann->mStoreSize, 12);
  ASSERT_EQ(ann->mPriceModifierCount, 2);
  EXPECT_EQ(ann->mPriceModifiers[0].itemType, 2);
  EXPECT_EQ(ann->mPriceModifiers[0].buyPercent, 120);
  EXPECT_EQ(ann->mPriceModifiers[0].sellPercent, 80);
  // A type word that is not known, here GOLD, still makes a modifier, with -1 as its type.
  EXPECT_EQ(ann->mPriceModifiers[1].itemType, -1);
  EXPECT_EQ(ann->mMoney, 300);
  EXPECT_EQ(ann->mAttackRadius, 7);
  EXPECT_EQ(ann->mAttackLevelDifference, 3);
  EXPECT_EQ(ann->mVitalPercents[3], 12);
  EXPECT_EQ(ann->mHidden, 1);
  EXPECT_EQ(gCharacterTemplates.at(1)->mCharacterType, ctTraveller);
  EXPECT_EQ(gCharacterTemplates.at(2)->mCharacterType, kCharacterTypeCount);

  // Level infos: the first of the greatest level not above.
  EXPECT_STREQ(ann->levelInfoFor(7)->name, "Ann ");
  EXPECT_STREQ(ann->levelInfoFor(4)->name, "Young Ann ");
  EXPECT_EQ(ann->levelInfoFor(0), nullptr);

  // A draw picks an entry of the template's list, and the entry is the text's position: draw 0
  // takes entry 1, "second ", and draw 1 takes entry 0, "first ".
  int draws[] = {0, 1};
  host::scriptRandom(draws, 2);
  EXPECT_STREQ(ann->emotionText(0), "second ");
  EXPECT_STREQ(ann->emotionText(0), "first ");
  EXPECT_EQ(ann->emotionText(1), nullptr);
  EXPECT_EQ(ann->emotionText(2), nullptr);

  // Of the two templates called ann the first is found. Templates are looked up with their case,
  // item sets without it.
  EXPECT_EQ(findCharacterTemplate(gCharacterTemplates, "ann"), 0);
  EXPECT_EQ(findCharacterTemplate(gCharacterTemplates, ""), -1);
  EXPECT_EQ(findCharacterTemplate(gCharacterTemplates, "Ann"), -1);
  EXPECT_TRUE(logHas(files.log, "Unknown character template : Ann"));
  EXPECT_EQ(findItemSet(gItemSets, "GUARDS"), 0);
  EXPECT_EQ(findItemSet(gItemSets, "Thieves"), -1);
  EXPECT_TRUE(logHas(files.log, "Cannot find itemset Thieves"));
  EXPECT_FALSE(loadCharacterTemplates(gCharacterTemplates, "char/missing.lst"));
}

TEST_F(CharacterTemplatesTest, DialogAndGlobalsKeysLinkTheScriptsBlocks) {
  registerDialogBlock("Greetings");
  registerDialogBlock("Trader");
  files.write({{"char/char_traders.lst",
                "#CHARACTER ALIAS tom Dialog Trader $met 1 | $G_gr 1 ~ $price $gold $who $me ~\n"
                "  Dialog Nobody $x 1 ~ $y 2 ~ Globals $gold 300 $me tom ~ MODEL trader Dialog Greetings ~ ~ #END"}});
  ASSERT_TRUE(loadCharacterTemplates(gCharacterTemplates, "char/char_traders.lst"));
  // The links hold block positions, not pointers, so they can still be read after the blocks are
  // gone.
  deleteDialogBlocks();
  const CCharacterTemplate* tom = gCharacterTemplates.at(0);
  ASSERT_EQ(tom->mDialogs.getCount(), 2);
  const CDialogLink* trade = tom->mDialogs.at(0);
  EXPECT_EQ(trade->mBlock, 1);
  ASSERT_EQ(trade->mConditions.getCount(), 2);
  EXPECT_EQ(trade->mConditions.joiner(0), 0);
  ASSERT_EQ(trade->mVariables.getCount(), 2);
  // The value stays the name $me; loading does not replace it, though the template's own globals
  // give $me a value.
  EXPECT_STREQ(trade->mVariables.at(1)->mValue.text(), "$me");
  EXPECT_EQ(tom->mDialogs.at(1)->mBlock, 0);
  EXPECT_EQ(tom->mDialogs.at(1)->mConditions.getCount(), 0);
  // The unknown block's lists are skipped as unknown tokens; the keys after them read.
  EXPECT_TRUE(logHas(files.log, "Error in dialog info for character template"));
  ASSERT_EQ(tom->mGlobals.getCount(), 2);
  EXPECT_STREQ(tom->mGlobals.at(0)->mValue.text(), "300");
  EXPECT_STREQ(tom->mModel, "trader");
}

TEST_F(CharacterTemplatesTest, WithoutEmotionsTemplatesHaveNoTexts) {
  CCharacterTemplate lonely;
  EXPECT_EQ(lonely.mEmotionCount, 0);
  EXPECT_EQ(lonely.emotionText(0), nullptr);
  EXPECT_TRUE(logHas(files.log, "Emotions are not loaded"));
}

TEST_F(CharacterTemplatesTest, ItemSetsFallBackFromRaceAndClass) {
  CItemSetRegistry sets(true);
  EXPECT_EQ(findItemSetFor(sets, 1, 1), nullptr);
  CItemSet* raceOnly = itemSet(2, 7);
  CItemSet* classOnly = itemSet(5, 3);
  CItemSet* both = itemSet(2, 3);
  sets.add(raceOnly);
  sets.add(classOnly);
  sets.add(both);
  struct Case {
    int16_t race, characterClass;
    CItemSet* expected;
  } cases[] = {{2, 3, both}, {4, 3, classOnly}, {2, 9, raceOnly}, {8, 9, raceOnly}};
  // For race 2 and class 3 the last set wins although raceOnly stands before it, as it fits both.
  // No set has race 4, so the first with class 3 is taken; none has class 9, so the first with
  // race 2. When neither fits, the first set of all serves.
  for (const auto& c : cases) EXPECT_EQ(findItemSetFor(sets, c.race, c.characterClass), c.expected);
}

// The pair (2, 4) shows the order: template 1 fits race 2 and template 0 fits class 4, and the
// race wins. (9, 6) takes the first template of class 6, and (9, 9) fits nothing and falls back on
// template 0.
TEST_F(CharacterTemplatesTest, TemplatesFallBackFromRaceBeforeClass) {
  CCharacterTemplateRegistry templates(true);
  int types[] = {ctNPC, ctTraveller, ctNPC, ctTraveller};
  int16_t races[] = {1, 2, 3, 2}, classes[] = {4, 5, 6, 6};
  const char* models[] = {"a", "b", "c", "b"};
  for (int i = 0; i < 4; ++i) {
    auto* t = new CCharacterTemplate;
    t->mCharacterType = types[i];
    t->mRace = races[i];
    t->mClass = classes[i];
    std::strcpy(t->mModel, models[i]);
    templates.add(t);
  }
  struct Case {
    int16_t race, characterClass, expected;
  } cases[] = {{2, 6, 3}, {2, 4, 1}, {9, 6, 2}, {9, 9, 0}};
  for (const auto& c : cases) EXPECT_EQ(findTemplateForRaceAndClass(templates, c.race, c.characterClass), c.expected);

  // A draw counts among the templates of the wanted type: travellers stand at 1 and 3, so draw 1
  // gives 3; NPCs stand at 0 and 2, so draw 0 gives 0.
  int draws[] = {1, 0};
  host::scriptRandom(draws, 2);
  EXPECT_EQ(randomTemplateOfType(templates, ctTraveller), 3);
  EXPECT_EQ(randomTemplateOfType(templates, ctNPC), 0);
  EXPECT_EQ(randomTemplateOfType(templates, ctMaster), -1);

  templates.at(1)->mHidden = 1;
  // Both templates of race 2 use model "b" and one is now hidden, so the name comes out once. The
  // caller owns the returned list.
  std::unique_ptr<CStringList> models2(modelNamesOfRace(templates, 2));
  ASSERT_EQ(models2->count(), 1);
  EXPECT_STREQ(models2->line(0), "b");
}

}  // namespace
