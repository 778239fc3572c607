// The services sold through dialogs: money changing, tournament and trial fights,
// advice on the next rival, work, trade and houses, run as their commands.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "game/tournament.h"
#include "service_fixture.h"

namespace {

// One day in milliseconds, 24 x 60 x 60 x 1000, the unit of mGameTime.
constexpr uint32_t kDay = 86400000;

class ServicesTest : public ServiceFixture {
 protected:
  ServicesTest() {
    // The purses start empty so that the tests can compare exact sums after setting their own.
    for (CGameCharacter* c : {master, apprentice}) c->mGold = c->mGems = 0;
    CTournament::install(new CTournament(apprentice->mId));
  }
  // The tournament is a global, so it is taken down here, before the base fixture ends the game
  // and before another test installs its own.
  ~ServicesTest() override { CTournament::install(nullptr); }

  // A rival template of the race and class the fixture has.
  void rival(const char* alias) {
    auto* t = new CCharacterTemplate;
    std::strcpy(t->mAlias, alias);
    std::strcpy(t->mModel, "Ogre");
    // These are indexes into the race and class lists, where the base fixture put Human and
    // Warrior first.
    t->mRace = 0;
    t->mClass = 0;
    gRivals.add(t);
  }
  // The Apprentice stands in an area with a training rectangle.
  void arena() {
    CGameBattle* field = battle(41);
    auto* d = new CAreaDesc;
    std::strcpy(d->alias, "Arena");
    d->hasTrainingArea = 1;
    gAreaDescriptors.add(d);
    // The area refers to its descriptor by index, so the index is taken right after the add, while
    // the new descriptor is still the last one.
    field->mDescriptorIndex = int16_t(gAreaDescriptors.getCount() - 1);
    for (CGameCharacter* c : {master, apprentice}) {
      // Membership is kept on both sides, the area id in the character and the character in the
      // area's list, and both must be set to agree.
      c->mBattleId = field->mAreaId;
      field->addCharacter(c);
    }
  }
  bool called(const std::string& line) const {
    return std::find(ui.calls.begin(), ui.calls.end(), line) != ui.calls.end();
  }
};

// The amounts are fixed: 2000 gold buys 10 gems and 10 gems bring 500 gold. One unit less changes
// nothing, so there is no partial exchange.
TEST_F(ServicesTest, ChangingMoneyNeedsTheWholeAmountOfTheSpeakersOwn) {
  struct Case {
    const char* token;
    int32_t gold, gems;
    int32_t goldAfter, gemsAfter;
    const char* shown;
  };
  for (const Case& c : {Case{"@ConvertGold", 2000, 0, 0, 10, "Gems|Done!|OK"},
                        // The money text counts amounts above 1000 in whole hundreds.
                        Case{"@ConvertGold", 1999, 0, 1999, 0, "Gems|You have not enough resources (1900 gold)|OK"},
                        Case{"@ConvertGems", 0, 10, 500, 0, "Gems|Done!|OK"},
                        Case{"@ConvertGems", 0, 9, 0, 9, "Gems|You have not enough resources (9 gems)|OK"}}) {
    master->mGold = c.gold;
    master->mGems = c.gems;
    // The Apprentice could pay for each exchange, so the refusals show that the purse of the rest
    // of the party is not used.
    apprentice->mGold = 5000;
    apprentice->mGems = 50;
    ui.dialogs.clear();
    command(c.token, apprentice);
    EXPECT_EQ(master->mGold, c.goldAfter) << c.token << c.gold;
    EXPECT_EQ(master->mGems, c.gemsAfter);
    EXPECT_EQ(ui.dialogs, Lines{c.shown});
    EXPECT_EQ(apprentice->mGold, 5000);
  }
}

TEST_F(ServicesTest, ATournamentFightWaitsForItsEarliestDayAndThenStarts) {
  rival("Brute");
  arena();
  // The earliest day is 2 counted from zero, so on day 1 the wait is 2 - 1 = 1 day, and on day 2
  // the fight starts.
  manager->mGameTime = 1 * kDay;
  const int32_t before = manager->mCharacters.getCount();
  command("@Arena", master);
  EXPECT_EQ(ui.dialogs, Lines{"Information|You should wait 1 days for the next fight|OK"});
  EXPECT_EQ(manager->mCharacters.getCount(), before);

  manager->mGameTime = 2 * kDay;
  ui.dialogs.clear();
  command("@Arena", master);
  ASSERT_EQ(manager->mCharacters.getCount(), before + 1);
  // The rival is appended to the list, so the old count is its index.
  CGameCharacter* brute = manager->mCharacters.at(before);
  EXPECT_EQ(apprentice->mTrainingRole, 1);
  EXPECT_TRUE(apprentice->mOpponentId.equals(brute->mId));
  // This mark tells a tournament fight from a trial, which leaves it at 0.
  EXPECT_EQ(gTournament->mActive, 1);
  EXPECT_TRUE(called("select 2"));
  EXPECT_TRUE(called("locate 41 2"));
}

TEST_F(ServicesTest, ATrialIsPaidFromThePartyAndRepaidWhenNoRivalCanBeMade) {
  arena();
  conversation.setVariable("$cost", "150");
  // A tournament won has no more fights, and says so in its own words.
  gTournament->mRounds = 7;
  // Both purses are empty here, so the single dialog also shows that the won tournament is noticed
  // before the cost is.
  command("@ArTrial", master);
  EXPECT_EQ(ui.dialogs, Lines{"Tournament|You have already win the tournament!|OK"});
  gTournament->mRounds = 0;
  // The run without a rival must come first, since the other one puts the Apprentice into a fight.
  for (bool rivals : {false, true}) {
    if (rivals) rival("Brute");
    master->mGold = 100;
    apprentice->mGold = 200;
    ui.log.clear();
    command("@ArTrial", master);
    // Paying gathers the party's gold with the Master: 100 + 200 - 150 leaves him 150 and the
    // Apprentice 0. When no rival can be made, the 150 is given back to the Master, who then holds
    // 300; the Apprentice's 200 does not return to him.
    EXPECT_EQ(master->mGold, rivals ? 150 : 300) << rivals;
    EXPECT_EQ(apprentice->mGold, 0);
    EXPECT_EQ(logged("Failed"), rivals ? 0u : 1u);
    EXPECT_EQ(apprentice->mTrainingRole, rivals ? 1 : 0);
    EXPECT_EQ(gTournament->mActive, 0);
  }
  // Without the Apprentice (now in its fight) nothing is paid.
  ui.dialogs.clear();
  command("@ArTrial", master);
  EXPECT_EQ(ui.dialogs, Lines{"<<not found>>|Apprentice should be in your group|OK"});
  EXPECT_EQ(master->mGold, 150);
}

TEST_F(ServicesTest, AdviceCountsTheDaysFromOneAndIsPaidAfterIt) {
  rival("Brute");
  conversation.setVariable("$cost", "40");
  master->mGold = 100;
  command("@Advise", master);
  char expected[512];
  // The level and the scheduled day are read from the tournament, which works them out. Days are
  // stored from zero and shown from one, so the stored earliest day 2 reads as day 3.
  std::snprintf(expected, sizeof expected,
                "Information|The next rival will be Brute. This Human Warrior right now has %d level.\t\tYou are "
                "allowed to fight not earlier than day 3.\t\tScheduled day is %d.|OK",
                gTournament->rivalLevel(), gTournament->scheduledDay() + 1);
  EXPECT_EQ(ui.dialogs, Lines{expected});
  EXPECT_EQ(master->mGold, 60);
}

TEST_F(ServicesTest, WorkWaitsForTheEmployersCountdownAndSkipsAnUnknownStat) {
  CGameCharacter* smith = character(9, ctNPC, 5, "Smith");
  // Without luck there is no random part: Str 5 earns (2 x 5) x 5.
  master->mBaseStats[stStr] = 5;
  struct Case {
    int32_t countdown;
    bool works;
  };
  // Any countdown above zero refuses the work, even 1, and leaves the clock and the countdown
  // alone. Work done at 0 passes a day and starts the countdown again at 10000.
  for (Case c : {Case{0, true}, Case{10000, false}, Case{1, false}, Case{0, true}}) {
    smith->mWaitingCountdown = c.countdown;
    const uint32_t before = manager->mGameTime;
    ui.dialogs.clear();
    ui.log.clear();
    command("@Work(Str,Foo,Dex)", smith);
    if (!c.works) {
      EXPECT_EQ(ui.dialogs, Lines{"Work|I'm sorry, but I don't need an assistant.\nCome later.|OK"});
      EXPECT_EQ(smith->mWaitingCountdown, c.countdown);
      EXPECT_EQ(manager->mGameTime, before);
      continue;
    }
    ASSERT_EQ(ui.dialogs.size(), 2u);
    EXPECT_EQ(ui.dialogs[0], "Time|Time: 24h passed.|OK");
    // Just the start of the text is compared, up to the Apprentice's earnings, whose amount is
    // left open. Foo is logged and skipped without stopping the work.
    EXPECT_EQ(ui.dialogs[1].rfind("<<not found>>|You earn 50 gold\nLina earns ", 0), 0u) << ui.dialogs[1];
    EXPECT_EQ(logged("Unknown string constant Foo\n"), 1u);
    EXPECT_EQ(smith->mWaitingCountdown, 10000);
    EXPECT_EQ(manager->mGameTime, before + kDay);
  }
}

TEST_F(ServicesTest, TradeRestocksBothSidesBeforeTheViewOpens) {
  CItemTemplate* cap = itemTemplate("Cap");
  int16_t hob = characterTemplate("Hob", 10, 2);
  CCharacterTemplate* t = gCharacterTemplates.at(hob);
  t->mTradeItems = static_cast<uint16_t*>(std::malloc(sizeof(uint16_t)));
  // Goods are listed by their index among the item templates. With one kind of goods and a store
  // size of 3, each side should hold three items.
  t->mTradeItems[0] = uint16_t(templateIndexOf(cap));
  t->mTradeItemCount = 1;
  t->mStoreSize = 3;
  CGameCharacter* trader = character(9, ctNPC, 5, "Hob", hob);
  CGameCharacter* pedlar = character(10, ctNPC, 5, "Ada", hob);
  int32_t stocked[2] = {0, 0};
  // The stocks are counted at the moment the view opens; a count after the command could not show
  // that the restocking came first.
  ui.onTrade = [&] {
    stocked[0] = trader->mInventory->getCount();
    stocked[1] = pedlar->mInventory->getCount();
  };
  // The pedlar speaks in place of the Master, so both sides have a template with goods to restock.
  command("@Trade", trader, pedlar);
  EXPECT_EQ(stocked[0], 3);
  EXPECT_EQ(stocked[1], 3);
  EXPECT_EQ(ui.calls, Lines{"trade 9 10"});
}

// The hut exists and has a name but is given no descriptor with a gymnasium and a trophy region,
// so it cannot become the home, and neither can an unknown area. Both refusals cost nothing and
// show no dialog; only the lack of money is told to the player.
TEST_F(ServicesTest, AHouseIsPaidOnlyWhenItsAreaCanBecomeTheHome) {
  CGameBattle* villa = battle(42);
  auto* d = new CAreaDesc;
  std::strcpy(d->alias, "Villa");
  std::strcpy(d->gymnasium, "Gym");
  std::strcpy(d->trophyRegion, "Trophies");
  gAreaDescriptors.add(d);
  villa->mDescriptorIndex = int16_t(gAreaDescriptors.getCount() - 1);
  manager->rememberAreaName(villa->mAreaId, "Villa");
  CGameBattle* hut = battle(43);
  manager->rememberAreaName(hut->mAreaId, "Hut");
  conversation.setVariable("$cost", "700");
  CGameCharacter* agent = character(9, ctNPC, 5, "Agent");
  struct Case {
    const char* area;
    int32_t gold;
    bool bought;
  };
  // The purchase stands last because it takes the agent out of the game, and each run needs him as
  // the listener. The first case is one gold short of the 700.
  for (const Case& c : {Case{"Villa", 699, false}, Case{"Nowhere", 1000, false}, Case{"Hut", 1000, false},
                        Case{"Villa", 1000, true}}) {
    conversation.setVariable("$Area", c.area);
    master->mGold = c.gold;
    ui.dialogs.clear();
    command("@BuyHouse", agent);
    EXPECT_EQ(master->mGold, c.bought ? 300 : c.gold) << c.area;
    EXPECT_EQ(master->mHomeId.equals(villa->mAreaId), c.bought);
    // The agent is looked up by id, since his pointer may no longer be used once the house is
    // bought.
    EXPECT_EQ(manager->findCharacter(CUniqueId(9, 0)) == nullptr, c.bought);
    EXPECT_EQ(ui.dialogs, c.gold < 700 ? Lines{"Failed|You have not enough money|OK"} : Lines{});
  }
}

}  // namespace
