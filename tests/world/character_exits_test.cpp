// A character at the exits of its area, with world objects, speaking, showing a
// skill, in a party, and commanded through its console service.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character_world.h"
#include "core/debug_console.h"
#include "support/log_capture.h"
#include "ui/user_dialog.h"
#include "world/area_exit.h"
#include "world/character_actions.h"
#include "world/character_tasks.h"
#include "world/effect_sprite.h"
#include "world/placement.h"

namespace {

using Lines = std::vector<std::string>;

// Answers every user dialog and remembers "CAPTION|TEXT|OPTIONS".
struct Questions {
  Questions() {
    setUserDialogHook(
        [](const char* caption, const char* text, const CStringArray& options, void* data) -> uint8_t {
          auto* self = static_cast<Questions*>(data);
          std::string line = std::string(caption) + "|" + text + "|";
          for (int i = 0; i < options.getCount(); ++i) line += (i ? "/" : "") + std::string(options.textAt(i));
          self->asked.push_back(line);
          return self->answer;
        },
        this);
  }
  ~Questions() { setUserDialogHook(nullptr, nullptr); }
  Lines asked;
  uint8_t answer = 0;
};

class TestTerminal : public CConsoleTerminal {
 public:
  TestTerminal() : CConsoleTerminal("test") {}
  void print(const char* line) override { printed.push_back(line); }
  Lines printed;
};

// Home (6 x 3) has the exit Gate on columns 4 and 5, to Field's Arrival at (0,0) to
// (1,1); Field (4 x 4) has Arrival, back to Gate.
class ExitTest : public ::testing::Test {
 protected:
  ExitTest()
      : w("Objects:Objects { Portal:Fixed { Sound(Creak); } }"
          "CharacterAffects:CharacterAffects { Burn { Color(255, 0, 0); } }") {
    home = w.worldArea("Home", {"......", "......", "......"});
    field = w.worldArea("Field", {"....", "....", "....", "...."});
    gate = new CAreaExit("Gate", CCellRect(4, 0, 2, 3));
    arrival = new CAreaExit("Arrival", CCellRect(0, 0, 2, 2));
    home->addExit(gate);
    field->addExit(arrival);
    gate->link(field, arrival);
    arrival->link(home, gate);
    hero = w.make("Master", "Hero");
    guard = w.make("NPC", "Guard");
    w.view.shown = home;
    w.view.controlled = hero;
  }
  std::vector<uint32_t> delivered() {
    w.events.types.clear();
    w.bus.deliverPostedEvents();
    return w.events.types;
  }
  std::string where(CCharacter* c) {
    const CCharacterLocation* l = c->location();
    return l ? std::string(l->area()->name().c_str()) + " " + std::to_string(l->cell().column()) + "," +
                   std::to_string(l->cell().row())
             : "nowhere";
  }

  CharacterWorld w;
  Questions questions;
  CArea* home = nullptr;
  CArea* field = nullptr;
  CAreaExit* gate = nullptr;
  CAreaExit* arrival = nullptr;
  CCharacter* hero = nullptr;
  CCharacter* guard = nullptr;
};

const std::string kAskField = "Area Change|Do you wish to enter Field?|Enter/Stay";

}  // namespace

// ---- exits ----

TEST_F(ExitTest, EnteringAnExitTakesTheCharacterToTheTargetExitAskingNothingThere) {
  ASSERT_TRUE(hero->moveTo(home, CCellPos(3, 1), 2));
  EXPECT_TRUE(questions.asked.empty());
  ASSERT_TRUE(hero->moveTo(home, CCellPos(4, 1), 2));
  EXPECT_EQ(questions.asked, (Lines{kAskField}));
  EXPECT_EQ(where(hero), "Field 0,0");
  EXPECT_EQ(w.view.calls, (Lines{"control none", "show Field", "center 0,0", "control Hero"}));
  // The arrival exit is only recorded: the character was nobody's current one.
  EXPECT_EQ(hero->exitsInside().getCount(), 1);
  EXPECT_EQ(hero->exitsInside().at(0), arrival);
  EXPECT_EQ(delivered(), (std::vector<uint32_t>{etWorldExitEntered, etWorldExitEntered}));
  // Moving within the exit asks nothing.
  ASSERT_TRUE(hero->moveTo(field, CCellPos(1, 0), 0));
  EXPECT_EQ(questions.asked.size(), 1u);

  // Out of Arrival and back in asks again.
  ASSERT_TRUE(hero->moveTo(field, CCellPos(3, 3), 0));
  EXPECT_EQ(hero->exitsInside().getCount(), 0);
  questions.answer = 1;  // "Stay": back off the way out, onto the nearest cell beside it
  ASSERT_TRUE(hero->moveTo(field, CCellPos(1, 1), 0));
  EXPECT_EQ(questions.asked.back(), "Area Change|Do you wish to enter Home?|Enter/Stay");
  EXPECT_EQ(questions.asked.size(), 2u);
  EXPECT_EQ(where(hero), "Field 1,2");
  EXPECT_EQ(hero->exitsInside().getCount(), 0);
  // Leaving the area leaves the exits it is in (nobody's current character is
  // only recorded inside).
  w.view.controlled = nullptr;
  ASSERT_TRUE(hero->moveTo(field, CCellPos(0, 0), 0));
  EXPECT_EQ(hero->exitsInside().getCount(), 1);
  hero->removeFromArea();
  EXPECT_EQ(hero->exitsInside().getCount(), 0);
}

// Staying puts the character on the nearest free cell off every way out that it
// could walk to in as many steps: never across a gap in the cells (a wall or a
// hedge at the area's edge), and the question is not asked again on the way.
TEST_F(ExitTest, StayingStepsOffTheExitOntoTheNearestCellWithinReach) {
  CArea* yard = w.worldArea("Yard", {"...x..", "...x..", "......"});
  auto* way = new CAreaExit("Way", CCellRect(4, 0, 2, 3));
  yard->addExit(way);
  way->link(field, arrival);
  questions.answer = 1;
  ASSERT_TRUE(hero->moveTo(yard, CCellPos(4, 0), 2));
  EXPECT_EQ(questions.asked, (Lines{"Area Change|Do you wish to enter Field?|Enter/Stay"}));
  EXPECT_EQ(where(hero), "Yard 3,2") << "(2,0) is as near but lies beyond the gap";
  EXPECT_EQ(hero->exitsInside().getCount(), 0);
}

TEST_F(ExitTest, AStepIntoTwoOverlappingExitsEntersTheFirstOnly) {
  auto* wide = new CAreaExit("Wide", CCellRect(3, 0, 3, 3));
  home->addExit(wide);
  ASSERT_TRUE(hero->moveTo(home, CCellPos(4, 2), 2));
  EXPECT_EQ(questions.asked, (Lines{kAskField}));
  EXPECT_EQ(where(hero), "Field 0,0");

  // Refused: the first asks and the character steps off the way out, onto a cell
  // of the other, which leads nowhere and so only records it.
  w.view.controlled = guard;
  questions.answer = 1;
  ASSERT_TRUE(guard->moveTo(home, CCellPos(4, 2), 2));
  EXPECT_EQ(questions.asked.size(), 2u);
  EXPECT_EQ(where(guard), "Home 3,2");
  ASSERT_EQ(guard->exitsInside().getCount(), 1);
  EXPECT_EQ(guard->exitsInside().at(0), wide);
}

TEST_F(ExitTest, OnlyTheCurrentCharacterLeavingAFreePartyIsAsked) {
  const struct {
    const char* why;
    bool controlled, leader, battle;
  } cases[] = {
      {"not the current character", false, true, false},
      {"a follower", true, false, false},
      {"a party in battle", true, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    auto* party = new CParty(hero);
    party->setId(CUniqueId::makeNew());
    home->addParty(party);
    party->addMember(guard);
    CCharacter* mover = c.leader ? hero : guard;
    w.view.controlled = c.controlled ? mover : nullptr;
    w.game->battleGroups =
        c.battle ? std::vector<CUniqueId>{CUniqueId::makeNew(), party->id()} : std::vector<CUniqueId>{};
    ASSERT_TRUE(mover->moveTo(home, CCellPos(5, 1), 2));
    EXPECT_TRUE(questions.asked.empty());
    EXPECT_EQ(where(mover), "Home 5,1");
    EXPECT_EQ(delivered(), (std::vector<uint32_t>{etWorldExitEntered}));
    mover->removeFromArea();
    home->removeParty(party);
    delete party;
  }
  EXPECT_EQ(w.game->linesOf("flee"), (Lines{"flee " + serialOf(home->id()) + " ask=0"}));
}

TEST_F(ExitTest, ThePartyFollowsInPartyOrderAndMovesToTheTargetArea) {
  CCharacter* third = w.make("NPC", "Third");
  ASSERT_TRUE(guard->moveTo(home, CCellPos(0, 0), 2));
  ASSERT_TRUE(third->moveTo(home, CCellPos(0, 2), 2));
  auto* party = new CParty(hero);
  home->addParty(party);
  party->addMember(guard);
  party->addMember(third);
  ASSERT_TRUE(hero->moveTo(home, CCellPos(4, 0), 2));
  EXPECT_EQ(home->parties().getCount(), 0);
  ASSERT_EQ(field->parties().getCount(), 1);
  EXPECT_EQ(field->parties().at(0), party);
  // In member order (the Master, then by id), column by column.
  const CPtrList<CCharacter>& members = party->members();
  ASSERT_EQ(members.at(0), hero);
  EXPECT_EQ(where(members.at(1)), "Field 0,1");
  EXPECT_EQ(where(members.at(2)), "Field 1,0");
  EXPECT_EQ(w.view.controlled, hero);
}

TEST_F(ExitTest, TheCurrentCharacterFindingNoCellInTheTargetExitIsPlacedNearIt) {
  // Arrival is full: the others stay behind, the hero goes near its middle.
  CCharacter* a = w.make("NPC", "A");
  CCharacter* b = w.make("NPC", "B");
  CCharacter* c = w.make("NPC", "C");
  CCharacter* d = w.make("NPC", "D");
  ASSERT_TRUE(a->moveTo(field, CCellPos(0, 0), 0) && b->moveTo(field, CCellPos(0, 1), 0));
  ASSERT_TRUE(c->moveTo(field, CCellPos(1, 0), 0) && d->moveTo(field, CCellPos(1, 1), 0));
  ASSERT_TRUE(guard->moveTo(home, CCellPos(0, 0), 2));
  auto* party = new CParty(hero);
  home->addParty(party);
  party->addMember(guard);
  LogCapture log;
  ASSERT_TRUE(hero->moveTo(home, CCellPos(4, 1), 2));
  EXPECT_EQ(where(guard), "Home 0,0");
  // Ring 1 around the middle (1,1), columns first, with a path to it.
  EXPECT_EQ(CharacterWorld::standing(*field), (Lines{"AC..", "BD..", ".H..", "...."}));
  EXPECT_EQ(log.text(), (Lines{"Hero finds no free cell in the exit Arrival of Field; placed near it"}));
  EXPECT_EQ(field->parties().getCount(), 1);
  EXPECT_EQ(w.view.shown, field);
}

TEST_F(ExitTest, APostedExitEventDiesWithItsCharacterAreaOrExit) {
  w.view.controlled = nullptr;
  ASSERT_TRUE(hero->moveTo(home, CCellPos(4, 1), 2));
  home->deleteExit(gate);
  EXPECT_TRUE(delivered().empty());
  EXPECT_EQ(hero->exitsInside().getCount(), 0);

  ASSERT_TRUE(guard->moveTo(field, CCellPos(0, 0), 2));
  ASSERT_EQ(w.bus.getPostedCount(), 1);
  guard->removeFromArea();
  w.world->removeArea(field);
  EXPECT_TRUE(delivered().empty());
  EXPECT_EQ(home->exits().getCount(), 0);
}

// ---- objects ----

TEST_F(ExitTest, ExaminingAnObjectOnAnExitTellsWhereItLeads) {
  ASSERT_TRUE(hero->moveTo(home, CCellPos(2, 1), 2));
  CWorldObject* portal = w.make("Portal");
  CWorldObject* rug = w.make("Rug");
  ASSERT_TRUE(portal->placeInArea(home, CCellPos(5, 2), 0, 0));
  ASSERT_TRUE(rug->placeInArea(home, CCellPos(1, 1), 0, 0));
  EXPECT_FALSE(hero->examineObject(portal));
  EXPECT_FALSE(hero->examineObject(rug));
  EXPECT_EQ(questions.asked, (Lines{"Area Exit|This exit leads to Field.|OK"}));
  w.game->interact.registered = w.game->interact.executes = w.game->interact.handled = true;
  EXPECT_TRUE(hero->examineObject(portal));
  EXPECT_EQ(w.game->interact.mode, 2);
  EXPECT_EQ(w.game->interact.targetKind, 1);
  EXPECT_EQ(questions.asked.size(), 1u);
}

TEST_F(ExitTest, UsingAnObjectOnAnExitOffersTheAreaChangeAndAnItemIsPickedUp) {
  ASSERT_TRUE(hero->moveTo(home, CCellPos(2, 1), 2));
  CWorldObject* portal = w.make("Portal");
  CWorldObject* cup = w.make("Cup");
  CWorldObject* crate = w.make("Crate");
  ASSERT_TRUE(portal->placeInArea(home, CCellPos(5, 2), 0, 0));
  ASSERT_TRUE(cup->placeInArea(home, CCellPos(1, 1), 0, 0));
  ASSERT_TRUE(crate->placeInArea(home, CCellPos(0, 0), 0, 0));
  EXPECT_FALSE(hero->useObject(crate, 0));
  EXPECT_FALSE(hero->useObject(w.make("Cup"), 0)) << "lying nowhere";
  EXPECT_TRUE(hero->useObject(cup, 0));
  EXPECT_EQ(hero->inventory().indexOf(cup), 0);
  EXPECT_TRUE(questions.asked.empty());

  EXPECT_TRUE(hero->useObject(portal, 0));
  EXPECT_EQ(w.audio.played, (Lines{"Creak once"}));
  EXPECT_EQ(questions.asked, (Lines{kAskField}));
  EXPECT_EQ(where(hero), "Field 0,0");
}

// ---- speech and effects ----

TEST_F(ExitTest, SpeechShowsAboveTheHeadOnlyInTheShownArea) {
  hero->say("Hello");
  EXPECT_TRUE(w.view.speeches.empty()) << "on no area";
  ASSERT_TRUE(hero->moveTo(home, CCellPos(1, 2), 4));
  hero->say("Hello", "Bye");
  ASSERT_EQ(w.view.speeches.size(), 1u);
  EXPECT_EQ(w.view.speeches[0]->text, "Hello");
  EXPECT_EQ(w.view.speeches[0]->second, "Bye");
  CPoint foot = w.view.grid.cellToScreen(hero->anchor());
  EXPECT_EQ(w.view.speeches[0]->at, std::to_string(foot.x) + "," + std::to_string(foot.y - 30));
  hero->say("Again");
  ASSERT_EQ(w.view.speeches.size(), 1u);
  EXPECT_EQ(w.view.speeches[0]->text, "Again");
  // A move onto a cell closes it.
  ASSERT_TRUE(hero->moveTo(home, CCellPos(2, 2), 4));
  EXPECT_TRUE(w.view.speeches.empty());
  hero->say("Bye");
  hero->removeFromArea();
  w.world->characters().remove(hero);
  delete hero;
  EXPECT_TRUE(w.view.speeches.empty());
}

TEST_F(ExitTest, TheAffectFlashIsKeptAndRedraws) {
  ASSERT_TRUE(hero->moveTo(home, CCellPos(1, 1), 4));
  CAffectTemplate* affect = w.world->findCharacterAffect("Burn");
  ASSERT_NE(affect, nullptr);
  size_t dirty = w.view.dirty.size();
  hero->setAffectFlash(affect, 7);
  EXPECT_EQ(hero->flashAffect(), affect);
  EXPECT_EQ(hero->flashCount(), 7);
  EXPECT_GT(w.view.dirty.size(), dirty);
  CSkillTemplate* plain = w.world->findSkill("Heal");
  hero->showSkillEffect(plain);  // neither sound nor effect
  EXPECT_TRUE(w.view.cues.empty());
  EXPECT_EQ(hero->effectSprite(), nullptr);
}

// ---- party hooks ----

TEST_F(ExitTest, ThePartyBarThatShowsAPartyRebuildsAsMembersComeAndGo) {
  auto* party = new CParty(hero);
  home->addParty(party);
  party->addMember(guard);
  EXPECT_TRUE(w.view.calls.empty());
  w.view.partyBar = party;
  CCharacter* third = w.make("NPC", "Third");
  party->addMember(third);
  party->removeMember(third);
  w.view.partyBar = nullptr;
  w.view.enemyBar = party;
  party->removeMember(guard);
  EXPECT_EQ(w.view.calls, (Lines{"rebuild party bar", "rebuild party bar", "rebuild enemy bar"}));
}

TEST_F(ExitTest, MembersFollowTheirLeaderFromJoiningAndThroughLeaderChanges) {
  auto followed = [](CCharacter* c) -> CCharacter* {
    auto* follow = dynamic_cast<CFollowTask*>(c->task());
    return follow && follow->distance() == 0 ? follow->followed() : nullptr;
  };
  CCharacter* third = w.make("NPC", "Third");
  ASSERT_TRUE(hero->moveTo(home, CCellPos(0, 0), 4));
  ASSERT_TRUE(guard->moveTo(home, CCellPos(1, 0), 4));
  ASSERT_TRUE(third->moveTo(home, CCellPos(2, 0), 4));
  auto* party = new CParty(hero);
  home->addParty(party);
  party->addMember(guard);
  party->addMember(third);
  EXPECT_EQ(hero->task(), nullptr);
  EXPECT_EQ(followed(guard), hero);
  EXPECT_EQ(followed(third), hero);

  party->setLeader(guard);
  EXPECT_EQ(guard->task(), nullptr) << "it followed the old leader";
  EXPECT_EQ(followed(hero), guard);
  EXPECT_EQ(followed(third), guard);

  party->removeMember(third);
  EXPECT_EQ(third->task(), nullptr);
}

// ---- console ----

TEST(CharacterConsoleTest, TheCommandsAndTheirUsageLines) {
  CDebugConsole console;
  CharacterWorld w;
  CCharacter* hero = w.make("Master", "Hero");
  CArea* area = w.area({"...."});
  ASSERT_TRUE(hero->moveTo(area, CCellPos(0, 0), 4));
  w.view.shown = area;
  ASSERT_TRUE(hero->takeObject(w.make("Cup"), false));
  ASSERT_TRUE(hero->takeObject(w.make("Potion"), false));
  TestTerminal terminal;
  terminal.handleLine("connect Hero");
  ASSERT_TRUE(terminal.isConnected());
  EXPECT_STREQ(hero->prompt(), "Hero>");
  for (const char* line :
       {"inventory", "say", "say   hello  there ", "walk 3", "walk", "walk 256 1", "walk 1 -2", "dance 1 2", "", "   "})
    terminal.handleLine(line);
  console.flushAll();
  const char* walkUsage = "usage: walk <col> <row>";
  EXPECT_EQ(terminal.printed,
            (Lines{"00: Cup", "01: Potion", "usage: say <text>", walkUsage, walkUsage, walkUsage, walkUsage}));
  ASSERT_EQ(w.view.speeches.size(), 1u);
  EXPECT_EQ(w.view.speeches[0]->text, "hello  there ");
  EXPECT_EQ(hero->task(), nullptr) << "no walk without both numbers";

  const struct {
    const char* line;
    const char* task;
  } commands[] = {{"walk 3 0", "Walk"}, {"stand", "Stand"}, {"wander", "Wander"}};
  for (const auto& c : commands) {
    terminal.handleLine(c.line);
    ASSERT_NE(hero->task(), nullptr) << c.line;
    EXPECT_STREQ(hero->task()->name(), c.task);
  }
  terminal.handleLine("walk 3 0");
  for (int i = 0; i < 5 * 3 + 1; ++i) hero->onTick();
  EXPECT_EQ(hero->location()->cell(), CCellPos(3, 0));
  hero->removeFromArea();
}
