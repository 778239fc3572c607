// Pets bought, sold and sent away, and training fights, through the dialog commands
// with the UI answering from its script.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/dialog_commands.h"
#include "game/pets_training.h"
#include "game_fixture.h"
#include "rules/dialogs.h"
#include "rules/races_classes.h"

namespace {

using Lines = std::vector<std::string>;

// Puts a Master and an apprentice in one party, both housed and standing in area 40. Pets come
// from pet() and commands go through command(), with the Master as speaker and the UI picking the
// option numbers a test put in ui.answers.
class PetsTrainingTest : public GameFixture {
 protected:
  PetsTrainingTest() {
    master = character(1, ctMaster, 4, "Aren");
    apprentice = character(2, ctApprentice, 4, "Lina");
    party = group(8, {master, apprentice});
    home = battle(40);
    // Home keeps one pet at most and has no training area; the tests of leaving and of training
    // depend on both.
    home->mDescriptorIndex = descriptor("Home", 1, false);
    for (CGameCharacter* c : {master, apprentice}) {
      c->mHomeId = home->mAreaId;
      home->addCharacter(c);
    }
    manager->mCurrentArea = home->mAreaId;
    ui.dialogs.clear();
  }
  ~PetsTrainingTest() override {
    // The race and class lists are global and outlive the fixture, so entries added by the
    // training test are dropped here.
    gRaces.clear();
    gClasses.clear();
  }

  int16_t descriptor(const char* alias, int16_t petCapacity, bool training) {
    auto* d = new CAreaDesc;
    std::strcpy(d->alias, alias);
    std::strcpy(d->animalRegion, "Pen");
    d->petCapacity = petCapacity;
    d->hasTrainingArea = training ? 1 : 0;
    gAreaDescriptors.add(d);
    return int16_t(gAreaDescriptors.getCount() - 1);
  }
  // The speaker runs the talk command on the listener.
  void command(const char* token, CGameCharacter* listener) {
    CDialogCommandContext context{*manager, master, listener, nullptr, conversation, token, "Well?"};
    runTalkCommand(context);
  }
  // Makes a level 4 wolf owned by the Master and already in the party. The template carries the
  // same 10 and 2 as in the price tests, so buying such a pet would cost 810 gold.
  CGameCharacter* pet(uint32_t n, const char* name) {
    CGameCharacter* p = character(n, ctNPC, 4, name, characterTemplate("wolf", 10, 2));
    p->mOwnerId = master->mId;
    party->addMember(p, false);
    return p;
  }

  CGameCharacter* master = nullptr;
  CGameCharacter* apprentice = nullptr;
  CGameGroup* party = nullptr;
  CGameBattle* home = nullptr;
  CConversation conversation;
};

TEST_F(PetsTrainingTest, APetCostsByItsTemplateAndLevel) {
  auto* t = new CCharacterTemplate;
  t->mExperience[0] = 10;
  t->mExperience[1] = 2;
  struct Case {
    uint8_t resurrect;
    int32_t gems;
  };
  // The gold stays 810 at level 4 in both cases; mResurrect alone switches the gem part between 3
  // and 0.
  for (Case c : {Case{0, 3}, Case{1, 0}}) {
    t->mResurrect = c.resurrect;
    CPetPrice price = petPrice(*t, 4);
    EXPECT_EQ(price.gold, 810);
    EXPECT_EQ(price.gems, c.gems);
  }
  delete t;
}

TEST_F(PetsTrainingTest, BuyingWithExactlyEnoughLeavesNothingAndTooLittleBuysNothing) {
  int16_t wolf = characterTemplate("wolf", 10, 2);
  gCharacterTemplates.at(wolf)->mResurrect = 0;
  struct Case {
    int32_t gold;
    bool bought;
  };
  // 809 is one gold short and 810 is the exact price. The gems are set back to 3 for each case, so
  // gold alone decides.
  for (Case c : {Case{809, false}, Case{810, true}}) {
    master->mGold = c.gold;
    master->mGems = 3;
    int32_t before = manager->mCharacters.getCount();
    ui.answers = {0, 0};
    ui.dialogs.clear();
    command("@BuyPet(wolf,nobody)", master);
    ASSERT_FALSE(ui.dialogs.empty());
    EXPECT_EQ(ui.dialogs[0], "Aren|You have " + std::to_string(c.gold) + " gold and 3 gems|wolf (810 gold and 3 gems)/Cancel");
    EXPECT_EQ(manager->mCharacters.getCount(), before + (c.bought ? 1 : 0)) << c.gold;
    if (!c.bought) {
      EXPECT_EQ(ui.dialogs.back(), "<<not found>>|You have not enough money|OK");
      continue;
    }
    CGameCharacter* bought = manager->mCharacters.at(manager->mCharacters.getCount() - 1);
    EXPECT_EQ(master->mGold, 0);
    EXPECT_EQ(master->mGems, 0);
    EXPECT_TRUE(bought->isOwnedBy(master->mId));
    EXPECT_TRUE(bought->mGroupId.equals(master->mGroupId));
    EXPECT_TRUE(bought->mHomeId.equals(home->mAreaId));
  }
  // The unknown name nobody is logged and left out of the choices while wolf stays on offer. The
  // command ran once per case, hence two lines.
  EXPECT_EQ(logged("Incorrect character template name (nobody) in BuyPetDialog"), 2u);
}

TEST_F(PetsTrainingTest, SellingAPetWhoseItemsGiveNoGoldStillPaysTheirGems) {
  CGameCharacter* rex = pet(3, "Rex");
  CUniqueId collar(77, 0);
  CGameItem* item = new CGameItem(&collar);
  item->mGold = 1;
  item->mGems = 4;
  manager->mItems.add(item);
  rex->pickItem(item, false);
  // All three purses start empty, so what the Master holds afterwards comes from the sale.
  for (CGameCharacter* c : {master, apprentice, rex}) c->mGold = c->mGems = 0;
  ui.answers = {0};
  command("@SellPet", rex);
  EXPECT_EQ(ui.dialogs, Lines{"Aren|Are you sure you want to sell this character for 405 gold?|Yes/No"});
  EXPECT_EQ(manager->findCharacter(CUniqueId(3, 0)), nullptr);
  // 405 is half of the 810 a level 4 wolf costs. The collar's single gold piece adds nothing,
  // while its 4 gems bring 2.
  EXPECT_EQ(master->mGold, 405);
  EXPECT_EQ(master->mGems, 2);
}

TEST_F(PetsTrainingTest, APetLeavesAtHomeOnlyWithRoomAndAwayAfterTheWarning) {
  CGameCharacter* rex = pet(3, "Rex");
  // The old dog takes the one place Home has, so Rex is refused there and stays in the party.
  CGameCharacter* kept = character(4, ctNPC, 2, "Old dog");
  home->addCharacter(kept);
  command("@LeaveGroup", rex);
  EXPECT_EQ(ui.dialogs,
            Lines{"Failed|There is no room in your house to keep more pets. To switch pets join another one.|OK"});
  EXPECT_TRUE(rex->mGroupId.equals(party->mId));

  manager->mCurrentArea = CUniqueId(41, 0);
  // The No, answer 1, has to come first: it leaves Rex in the party with his owner, so the second
  // pass can ask again. The Yes takes away both.
  for (int32_t answer : {1, 0}) {
    ui.dialogs.clear();
    ui.answers = {answer};
    command("@LeaveGroup", rex);
    EXPECT_EQ(ui.dialogs, Lines{"Warning|If you exclude your pet from the group outside your home, it will attack "
                                "you. Are you sure?|Yes/No"});
    EXPECT_EQ(rex->mGroupId.equals(party->mId), answer == 1);
    EXPECT_EQ(rex->mOwnerId.equalsInt(0), answer == 0);
  }
}

TEST_F(PetsTrainingTest, JoiningANewPetAsksToLetTheOldOneGo) {
  CGameCharacter* rex = pet(3, "Rex");
  CGameCharacter* fang = character(4, ctNPC, 2, "Fang");
  fang->mOwnerId = master->mId;
  // Option 1 is No and changes nothing, which lets the same question come up again for Yes. After
  // the swap Fang is in the party and Rex is out.
  for (int32_t answer : {1, 0}) {
    ui.dialogs.clear();
    ui.answers = {answer};
    command("@JoinGroup", fang);
    EXPECT_EQ(ui.dialogs, Lines{"<<not found>>|You already controll Rex. Do you want to replace him?|Yes/No"});
    EXPECT_EQ(rex->mGroupId.equals(party->mId), answer == 1);
    EXPECT_EQ(fang->mGroupId.equals(party->mId), answer == 0);
  }
  // At home the old pet keeps its owner and walks to the animal place.
  EXPECT_TRUE(rex->isOwnedBy(master->mId));
  Lines walks = world.of("CharacterAction");
  // The space after 3 keeps ids such as 30 from matching; the rest of the recorded line is left
  // open.
  EXPECT_TRUE(std::any_of(walks.begin(), walks.end(),
                          [](const std::string& l) { return l.rfind("CharacterAction 3 ", 0) == 0; }));
}

TEST_F(PetsTrainingTest, ATrainerFightEndsInTheRoundStepWithTheTraineeBack) {
  command("@Train", master);
  EXPECT_EQ(ui.dialogs, Lines{"Training impossible|No room in this area for training|OK"});

  // One race and one class: the draw stays inside them.
  gRaces.add(new CRaceDefinition);
  gClasses.add(new CClassDefinition);
  CGameBattle* arena = battle(41);
  arena->mDescriptorIndex = descriptor("Arena", 0, true);
  for (CGameCharacter* c : {master, apprentice}) arena->addCharacter(c);
  int32_t before = manager->mCharacters.getCount();
  ui.dialogs.clear();
  ui.answers = {1};
  command("@Train", master);
  ASSERT_EQ(manager->mCharacters.getCount(), before + 1);
  CGameCharacter* opponent = manager->mCharacters.at(before);
  EXPECT_EQ(ui.dialogs, Lines{"Aren|Choose character|Aren/Lina/Cancel"});
  EXPECT_EQ(opponent->mRace, 0);
  EXPECT_EQ(opponent->mLevel, 4);
  // Role 1 marks the trainee and 2 the opponent. The trainee leaves the party for the fight, and
  // mTrainingReturnGroup remembers which group to go back to.
  EXPECT_EQ(apprentice->mTrainingRole, 1);
  EXPECT_EQ(opponent->mTrainingRole, 2);
  EXPECT_TRUE(apprentice->mTrainingReturnGroup.equals(party->mId));
  EXPECT_TRUE(apprentice->mOpponentId.equals(opponent->mId));
  EXPECT_TRUE(apprentice->mGroupId.differs(party->mId));

  // The sparring partner is beaten: the battle clears the trainee's opponent.
  apprentice->mOpponentId.initNull();
  ui.dialogs.clear();
  manager->roundStep(1000);
  // The second step comes a full round length after the first, so a round has passed by the time
  // the return to the party is checked.
  manager->roundStep(1000 + manager->mRoundLength);
  EXPECT_TRUE(apprentice->mGroupId.equals(party->mId));
  EXPECT_EQ(apprentice->mTrainingRole, 0);
  EXPECT_NE(std::find(ui.dialogs.begin(), ui.dialogs.end(), "<<not found>>|Train fighting is over|OK"),
            ui.dialogs.end());
}

}  // namespace
