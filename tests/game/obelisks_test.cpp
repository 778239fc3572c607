// Obelisks seen and deactivated, the final battle by the obelisks that still stand,
// and the artefact Morvathel, over the progress fixture's atlas and journal.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "game/dialog_commands.h"
#include "game/item_interactions.h"
#include "game/knowledge.h"
#include "game/obelisks.h"
#include "game/portals.h"
#include "progress_fixture.h"
#include "rules/dialogs.h"
#include "rules/game_battle.h"
#include "rules/game_group.h"
#include "rules/items.h"
#include "rules/races_classes.h"

namespace {

using Lines = std::vector<std::string>;

// Builds the kind of name array an obelisk record holds, with array and strings both on the C
// heap. It has no end marker, so the record's count must be set to match.
char** names(std::initializer_list<const char*> list) {
  auto** made = static_cast<char**>(std::calloc(list.size(), sizeof(char*)));
  size_t i = 0;
  for (const char* name : list) made[i++] = strdup(name);
  return made;
}

// Puts a level 6 master, alone in his group, into the area Town and offers helpers that make
// obelisks, items, foes and item commands around him.
class ObeliskTest : public ProgressFixture {
 protected:
  ObeliskTest() {
    gRaces.add(new CRaceDefinition);
    gClasses.add(new CClassDefinition);
    // The second text is the title shown to the player, which is why the journal lines below say
    // Old Town.
    area(1, "Town", "Old Town");
    hero = character(51, ctMaster, 6, "Hero");
    // The id is that of Town, and the fights below create their battle under the same id so that
    // the hero is in it.
    hero->mBattleId = CUniqueId(1, 0);
    party = new CGameGroup(CUniqueId(60, 0));
    party->addMember(hero, false);
    manager->mGroups.add(party);
    ui.dialogs.clear();
  }

  // The obelisk accepting Bone, Skull and Heart and calling up a Ghoul, and its item.
  CGameItem* obelisk() {
    // The record is tied to the item by template name, Obelisk, while the player sees the item's
    // own name, Black Obelisk. The order of the accepted names matters, because the state after
    // deactivation depends on it.
    auto* record = new CObeliskDesc;
    record->mTemplate = strdup("Obelisk");
    record->mActTemplates = names({"Bone", "Skull", "Heart"});
    record->mActTemplateCount = 3;
    record->mText = strdup("A dark stone");
    record->mSummon = names({"Ghoul"});
    record->mSummonCount = 1;
    gObelisks.add(record);
    characterTemplate(gCharacterTemplates, "Ghoul");
    return held(90, "Black Obelisk", itemTemplate("Obelisk", 0), nullptr);
  }
  // With a null holder the item is known to the manager but carried by nobody, as an obelisk is. A
  // template index of -1 makes an item without a template.
  CGameItem* held(uint32_t n, const char* name, int16_t templateIndex, CGameCharacter* holder) {
    CUniqueId id(n, 0);
    auto* made = new CGameItem(&id);
    made->setName(name);
    made->mTemplate = templateIndex;
    manager->mItems.add(made);
    if (holder) EXPECT_TRUE(holder->pickItem(made, false));
    return made;
  }
  // A character made as the guardians are, for its plain vitals.
  CGameCharacter* plain(const char* alias, int16_t level) {
    // Gives the unstrengthened vitals for an alias and level, against which the guardians'
    // multiples are measured, so the figures need not be written into the tests.
    CCreationRecord record;
    record.level = level;
    record.templateIndex = findCharacterTemplate(gCharacterTemplates, alias);
    return manager->createCharacter(0, 0, record);
  }
  // Relies on new characters being added at the end, so it must be called before anything else is
  // created. The list must not be empty.
  CGameCharacter* lastCharacter() const { return manager->mCharacters.at(manager->mCharacters.getCount() - 1); }
  CGameGroup* enemies(uint32_t n, std::initializer_list<CGameCharacter*> members) {
    auto* g = new CGameGroup(CUniqueId(n, 0));
    for (CGameCharacter* c : members) g->addMember(c, false);
    manager->mGroups.add(g);
    return g;
  }

  // Runs one item command for the hero. The conversation belongs to the fixture, so a variable
  // such as $0 keeps its value from one command to the next.
  void command(const char* token, CGameItem& on) {
    CDialogCommandContext context{*manager, hero, nullptr, &on, conversation, token, "?"};
    runItemCommand(context);
  }

  CGameCharacter* hero = nullptr;
  CGameGroup* party = nullptr;
  CConversation conversation;
};

TEST_F(ObeliskTest, TheFirstTouchWithoutAnItemShowsTheTextAndNotesTheObeliskOnce) {
  CGameItem* stone = obelisk();
  // The hero does carry something, but Rope is not among the accepted items, so no choice is
  // offered.
  held(20, "Rope", itemTemplate("Rope", 0), hero);
  // Both touches show the text, but only the first may write to the journal.
  for (int touch = 0; touch < 2; ++touch) {
    ui.dialogs.clear();
    EXPECT_TRUE(useObelisk(*manager, *hero, *stone));
    EXPECT_EQ(ui.dialogs, Lines{"Black Obelisk|A dark stone|OK"});
  }
  EXPECT_EQ(atlas.journal, Lines{"Event|Black Obelisk (at Old Town)|A dark stone"});
  // State 0 means noted but still standing. The index check after it makes sure that the 0 belongs
  // to a real entry.
  EXPECT_EQ(manager->obeliskState(manager->obeliskIndex("Obelisk")), 0);
  EXPECT_GE(manager->obeliskIndex("Obelisk"), 0);
  EXPECT_EQ(logged("Unknown string constant Rope\n"), 2u);
}

TEST_F(ObeliskTest, TheThirdAcceptedItemDeactivatesWithStateThreeAndCallsUpAStrongGuardian) {
  CGameItem* stone = obelisk();
  held(20, "Rope", itemTemplate("Rope", 0), hero);
  held(21, "Heart", itemTemplate("Heart", 0), hero);
  const int32_t before = manager->mCharacters.getCount();
  // The first answer closes the text, the second picks Heart, the only item offered besides
  // Cancel.
  ui.answers = {0, 0};
  EXPECT_TRUE(useObelisk(*manager, *hero, *stone));
  EXPECT_EQ(ui.dialogs, (Lines{"Black Obelisk|A dark stone|OK",
                               "Black Obelisk|What do you want to apply to Black Obelisk?|Heart/Cancel"}));
  // Heart is the third accepted name, and the state is its place counted from 1. The item itself
  // is used up.
  EXPECT_EQ(manager->obeliskState(manager->obeliskIndex("Obelisk")), 3);
  EXPECT_EQ(manager->findItem(CUniqueId(21, 0)), nullptr);
  EXPECT_EQ(atlas.journal,
            Lines{"Event|Black Obelisk (obelisk)|Obelisk \"Black Obelisk\" was deactivated at area Old Town."});

  ASSERT_EQ(manager->mCharacters.getCount(), before + 1);
  CGameCharacter* guardian = lastCharacter();
  EXPECT_EQ(guardian->mCharacterType, ctNPC);
  // The guardian takes the hero's level, 6.
  EXPECT_EQ(guardian->mLevel, 6);
  EXPECT_FALSE(guardian->mGroupId.equalsInt(0));
  // Created only after the guardian was fetched, because the reference now becomes the last
  // character itself.
  CGameCharacter* reference = plain("Ghoul", 6);
  ASSERT_GT(reference->mMaxVitals[vtHP], 0);
  // The maximum is doubled and the current value rises by one plain maximum: a plain 30 of 40
  // would become 70 of 80.
  EXPECT_EQ(guardian->mMaxVitals[vtHP], 2 * reference->mMaxVitals[vtHP]);
  EXPECT_EQ(guardian->mVitals[vtHP], reference->mVitals[vtHP] + reference->mMaxVitals[vtHP]);

  ui.dialogs.clear();
  EXPECT_TRUE(useObelisk(*manager, *hero, *stone));
  EXPECT_EQ(ui.dialogs, Lines{"Black Obelisk|This obelisk is deactivated|OK"});
}

TEST_F(ObeliskTest, TheFinalBattleIsSixTimesAsHardWithNoObeliskDownAndPlainWithFive) {
  for (const char* alias : {"ElfSpeller", "DarkElfShaman", "Knight"}) characterTemplate(gCharacterTemplates, alias);
  CGameBattle* field = new CGameBattle(CUniqueId(1, 0));
  manager->mBattles.add(field);
  CGameCharacter* reference = plain("Knight", 40);
  ASSERT_GT(reference->mMaxVitals[vtHP], 0);
  // The factor is 6 less the number of obelisks down: none gives 6, two give 4, five give 1, which
  // is the plain strength.
  struct Case {
    int32_t deactivated;
    int32_t factor;
    const char* opening;
  };
  const char* names[] = {"O1", "O2", "O3", "O4", "O5"};
  for (Case c : {Case{0, 6, "Guardians of Essence of Creation are supported by all"},
                 Case{2, 4, "You feel strong power flows feeding guardians"},
                 Case{5, 1, "Guardians of Nameless Cult are deprived of support"}}) {
    // The states carry over from one case to the next, so the cases must run in rising order;
    // setting the same obelisk again adds nothing to the number.
    for (int32_t i = 0; i < c.deactivated; ++i) manager->setObeliskState(names[i], 1);
    // The previous round left the hero facing a guardian, so that tie is cut before the next fight
    // is started.
    hero->setOpponent(nullptr);
    ui.dialogs.clear();
    startEssenceFight(*manager, *hero);
    ASSERT_EQ(ui.dialogs.size(), 1u);
    // Finding the text at position 0 tests the beginning only; the rest of the message is left
    // open.
    EXPECT_EQ(ui.dialogs[0].rfind(std::string("Essence of Creation|") + c.opening, 0), 0u) << ui.dialogs[0];
    // The knight is the last of the three guardians to be made, which is why it can be compared
    // with the plain Knight of level 40.
    CGameCharacter* knight = lastCharacter();
    EXPECT_EQ(knight->mLevel, 40);
    for (int32_t vital : {vtHP, vtMana, vtStamina}) {
      EXPECT_EQ(knight->mMaxVitals[vital], c.factor * reference->mMaxVitals[vital]) << c.deactivated;
      EXPECT_EQ(knight->mVitals[vital], knight->mMaxVitals[vital]);
    }
    CGameGroup* guardians = manager->findGroup(knight->mGroupId);
    ASSERT_NE(guardians, nullptr);
    EXPECT_EQ(guardians->count(), 3);
    // The hero and the first guardian must be set against each other from both sides.
    EXPECT_TRUE(hero->mOpponentId.equals(guardians->member(0)->mId));
    EXPECT_TRUE(guardians->member(0)->mOpponentId.equals(hero->mId));
  }
}

TEST_F(ObeliskTest, MorvathelStrikesEveryEnemyGroupInABattleAndCountsDownOutsideOne) {
  CGameBattle* field = new CGameBattle(CUniqueId(1, 0));
  manager->mBattles.add(field);
  // The hero's own group has to be in the battle as well, so that the artefact can be seen to
  // spare it.
  field->mGroups.add(party);
  auto* artefact = held(30, "Morvathel", -1, hero);
  // The artefact's remaining uses are kept in this variable as text.
  conversation.setVariable("$0", "3");
  hero->mMaxVitals[vtHP] = hero->mVitals[vtHP] = 30;

  std::vector<CGameCharacter*> foes;
  for (uint32_t n : {70u, 71u, 72u}) {
    CGameCharacter* foe = character(n, ctNPC, 3, "Foe");
    // 31 is more than the 20 points a strike takes, so each foe lives on with 11 and the loss can
    // be read exactly.
    foe->mMaxVitals[vtHP] = foe->mVitals[vtHP] = 31;
    foes.push_back(foe);
  }
  CGameGroup* wolves = enemies(80, {foes[0], foes[1]});
  CGameGroup* bandits = enemies(81, {foes[2]});
  field->mGroups.add(wolves);
  field->mGroups.add(bandits);
  command("@Morvathel", *artefact);
  for (CGameCharacter* foe : foes) EXPECT_EQ(foe->mVitals[vtHP], 31 - 20);
  EXPECT_EQ(hero->mVitals[vtHP], 30);
  // A strike that finds enemies leaves the count at 3 and shows no dialog.
  EXPECT_STREQ(conversation.value("$0"), "3");
  EXPECT_EQ(ui.dialogs, Lines{});

  // The battle and the hero's group stay, yet without enemy groups this counts as being outside a
  // fight: the use is wasted, with a message and the count down from 3 to 2.
  field->mGroups.remove(wolves);
  field->mGroups.remove(bandits);
  command("@Morvathel", *artefact);
  EXPECT_STREQ(conversation.value("$0"), "2");
  EXPECT_EQ(ui.dialogs, Lines{"Morvathel|Nothing has happened. You should use this item during fight.|OK"});

  // Once its power is gone it strikes nobody, even in a battle.
  field->mGroups.add(bandits);
  gKnowledge.add("$MorvathelObsolete", CKnowledgeList::kTopic);
  ui.dialogs.clear();
  command("@Morvathel", *artefact);
  // 11 is what the first strike left, so nothing more was lost. The count still falls, from 2 to
  // 1, although an enemy is present.
  EXPECT_EQ(foes[2]->mVitals[vtHP], 11);
  EXPECT_EQ(ui.dialogs, Lines{"Failed|Morvathel's power is unreachable.|OK"});
  EXPECT_STREQ(conversation.value("$0"), "1");
}

}  // namespace
