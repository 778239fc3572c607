// The typed senders over the stand-in UI, World and AI services and the real game
// service: what each fills, answers and logs, and what happens when no service
// makes its request.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fake_services.h"
#include "game/game_manager.h"
#include "game/game_service.h"
#include "rules/body_slots.h"
#include "rules/character_templates.h"
#include "rules/game_battle.h"
#include "rules/game_character.h"
#include "rules/game_events.h"
#include "rules/game_group.h"
#include "rules/game_hooks.h"
#include "rules/service_calls.h"
#include "rules/world_senders.h"
#include "world/game_events.h"

namespace {

using Lines = std::vector<std::string>;

// Keeps the fields of every etGameCharacterCreated it hears.
class CreatedListener : public CService {
 public:
  CreatedListener() : CService("listener") {}
  // The bus hands over events of several kinds, so the cast picks out the created ones and the
  // rest are passed over.
  void onEvent(CBusEvent* event) override {
    auto* created = dynamic_cast<CGameCharacterCreatedEvent*>(event);
    if (!created) return;
    heard.push_back(idText(created->characterId()) + " " + std::to_string(created->raceIndex()) + " " +
                    std::to_string(created->classIndex()) + " " + std::to_string(created->characterType()));
    // The record is kept as the bare address from the event, so a test can check that it is the
    // character's own record and not a copy. It can be followed only while that character lives.
    records.push_back(created->mediatorRecord());
  }
  Lines heard;
  std::vector<CMediatorRecord*> records;
};

class Senders : public ::testing::Test {
 protected:
  Senders() {
    game = std::make_unique<CGameService>();
    ui.log.clear();
  }
  ~Senders() override { game.reset(); }

  // A character the game manager knows.
  CGameCharacter* character(uint32_t id, int32_t type, uint8_t automatic) {
    auto* c = new CGameCharacter;
    // The second part of the id is 1 here and in the ids the tests look up; a lookup with another
    // second part would name a different character.
    c->mId = CUniqueId(id, 1);
    c->mCharacterType = type;
    c->mMediator.mAutomaticControl = automatic;
    gGameManager->mCharacters.add(c);
    return c;
  }

  CServiceBus bus;
  FakeUIService ui;
  FakeWorldService world;
  FakeAIService ai;
  CreatedListener listener;
  std::unique_ptr<CGameService> game;
};

// The rectangle is first column, first row, last column, last row, both ends included. The limit
// on tries is its cells plus two: 1 x 1 gives 1 + 2 = 3 and 2 x 2 gives 4 + 2 = 6, while a
// reversed side leaves no cells and gives 0 instead of 2. The cells are random, so success is
// tested on the single-cell rectangle, where the first try must hit the free cell.
TEST_F(Senders, AnObjectIsPlacedOnRandomCellsOfItsRectangleUpToItsCellsAndTwoMoreTimes) {
  struct Case {
    uint8_t rect[4];
    const char* freeCell;
    size_t tries;
    bool placed;
  } cases[] = {
      {{3, 4, 3, 4}, nullptr, 3, false},  // 1 x 1
      {{3, 4, 3, 4}, "3,4", 1, true},
      {{0, 0, 1, 1}, nullptr, 6, false},  // 2 x 2
      {{5, 4, 3, 4}, nullptr, 0, false},  // columns reversed: nothing tried
      {{3, 5, 3, 4}, nullptr, 0, false},  // rows reversed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rect[0]) + "," + std::to_string(c.rect[1]) + " " + std::to_string(c.rect[2]) +
                 "," + std::to_string(c.rect[3]));
    world.calls.clear();
    world.freeCells.clear();
    if (c.freeCell) world.freeCells.insert(c.freeCell);
    ui.log.clear();
    EXPECT_EQ(sendPlaceObjectInRect(CUniqueId(9, 1), CUniqueId(40, 1), c.rect), c.placed);
    ASSERT_EQ(world.calls.size(), c.tries);
    for (const std::string& call : world.calls) {
      // In a call such as "place 9 40 3,4" the column follows the last space and the row follows
      // the comma; atoi stops at the comma by itself.
      int column = std::atoi(call.c_str() + call.rfind(' ') + 1);
      int row = std::atoi(call.c_str() + call.rfind(',') + 1);
      EXPECT_EQ(call.substr(0, 11), "place 9 40 ");
      EXPECT_TRUE(column >= c.rect[0] && column <= c.rect[2] && row >= c.rect[1] && row <= c.rect[3]) << call;
    }
    // The failure is logged once for the whole rectangle, not once for each refused cell, and also
    // when no cell was tried.
    EXPECT_EQ(ui.log, c.placed ? Lines{} : Lines{"rtWorldPlaceObject failed"});
  }
}

// Answer 0 is the first button. The second button (1) and a dialog that gives no choice (-1) both
// return false with the same log line, so neither the caller nor the log can tell a "No" from a
// failure.
TEST_F(Senders, AChoiceIsTrueOnlyForTheFirstAnswerAndEveryOtherEndLogsTheDialogFailure) {
  struct Case {
    std::deque<int32_t> answers;
    bool expected;
  } cases[] = {{{0}, true}, {{1}, false}, {{-1}, false}};
  for (const Case& c : cases) {
    ui.answers = c.answers;
    ui.dialogs.clear();
    ui.log.clear();
    EXPECT_EQ(showChoiceDialog("Pet", "Replace him?", "Yes", "No"), c.expected);
    EXPECT_EQ(ui.dialogs, Lines{"Pet|Replace him?|Yes/No"});
    EXPECT_EQ(ui.log, c.expected ? Lines{} : Lines{"rtUIDialog failed"});
  }
}

TEST_F(Senders, TheRulesMessageBoxesAndQuestionsAreTheGamesDialogs) {
  CRulesGameHooks* hooks = rulesGameHooks();
  ASSERT_NE(hooks, nullptr);
  // One answer is used up by each dialog in turn: the first message gets 0, the second gets -1 and
  // causes the single log line, and the question gets 0, its first button.
  ui.answers = {0, -1, 0};
  hooks->showMessage("Warning", "master has no home");
  hooks->showMessage("Failed", "closed");
  EXPECT_TRUE(hooks->askQuestion("Scroll", "Use it?", "OK", "Cancel"));
  EXPECT_EQ(ui.dialogs, (Lines{"Warning|master has no home|OK", "Failed|closed|OK", "Scroll|Use it?|OK/Cancel"}));
  EXPECT_EQ(ui.log, Lines{"rtUIDialog failed"});
}

TEST_F(Senders, TextsComeFromTheStringTableAndAMissingKeyShowsItself) {
  ui.strings["Cap.Failed"] = "It failed";
  const char* text = lookupText("Cap.Failed");
  EXPECT_STREQ(text, "It failed");
  // The same address shows that the text is not copied: it belongs to the string table, so a
  // caller must not free it or keep it past a change of that entry.
  EXPECT_EQ(text, ui.strings["Cap.Failed"].c_str());
  EXPECT_STREQ(lookupText("Cap.Missing"), "<<not found>>");
}

// The first number of an AI request line is its code, and a code in the refuse set makes the AI
// fail it. The World request fails in each case that reaches it, so the results show which
// failures count: creating and deleting report the World's failure, while joining and leaving
// return true even when both services fail. Deleting the mind only stops after the AI, hence its
// empty log.
TEST_F(Senders, PartyAndCharacterSendersAskTheAIFirstAndLogEachFailure) {
  const CUniqueId who(5, 1), group(8, 1);
  struct Case {
    const char* name;
    std::function<bool()> send;
    std::set<uint32_t> refuse;
    bool expected;
    Lines aiRequests;
    Lines log;
  } cases[] = {
      {"create party", [&] { return sendCreateParty(who, group); }, {}, false, {"33 5 8"},
       {"rtWorldCreateParty failed"}},
      {"delete party", [&] { return sendDeleteParty(group); }, {34}, false, {"34 8"},
       {"rtAIDeleteParty failed", "rtWorldDeleteParty failed"}},
      {"join", [&] { return sendModifyParty(who, group, true); }, {35}, true, {"35 5 8 1"},
       {"rtAIModifyParty failed", "rtWorldModifyParty failed"}},
      {"leave", [&] { return sendModifyParty(who, group, false); }, {}, true, {"35 5 8 0"},
       {"rtWorldModifyParty failed"}},
      {"delete mind only", [&] { return sendDeleteCharacter(who, true); }, {}, true, {"36 5"}, {}},
      {"delete both", [&] { return sendDeleteCharacter(who, false); }, {}, false, {"36 5"},
       {"rtWorldDeleteCharacter failed"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ai.requests.clear();
    ai.refuse = c.refuse;
    ui.log.clear();
    EXPECT_EQ(c.send(), c.expected);
    EXPECT_EQ(ai.requests, c.aiRequests);
    EXPECT_EQ(ui.log, c.log);
  }
}

TEST_F(Senders, CharacterActionsCarryTheirCodesAndProximityReadsThePath) {
  const CUniqueId actor(5, 1), target(6, 1);
  // The starting -3 marks a distance nobody wrote. The variable is shared by the cases, so their
  // order matters: three actions leave it alone, the first proximity query writes 7, and the 0
  // after the second shows that the old 7 was overwritten.
  int16_t distance = -3;
  struct Case {
    std::function<bool()> send;
    const char* call;
    int16_t distance;
  } cases[] = {
      {[&] { return sendStopAction(actor); }, "action 1 5 0 (null) (null)", -3},
      {[&] { return sendWalkToRegion(actor, "Gate"); }, "action 5 5 0 Gate (null)", -3},
      {[&] { return sendTurnTowards(actor, target); }, "action 6 5 6 (null) (null)", -3},
      {[&] { return queryProximity(actor, target, "Bite", &distance, true); }, "action 2 5 6 (null) Bite", 7},
      {[&] { return queryProximity(actor, target, "Bite", &distance, false); }, "action 7 5 6 (null) Bite", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    world.calls.clear();
    EXPECT_TRUE(c.send());
    EXPECT_EQ(world.calls, Lines{c.call});
    EXPECT_EQ(distance, c.distance);
  }
  EXPECT_TRUE(ui.log.empty());
}

TEST_F(Senders, AreaNamesAreAskedOnlyForARealArea) {
  world.calls.clear();
  // A null id is answered without any request to the World, while the unknown area 41 further down
  // is asked for and fails; both give a null name.
  EXPECT_EQ(areaDisplayName(CUniqueId()), nullptr);
  EXPECT_TRUE(world.calls.empty());
  EXPECT_STREQ(areaDisplayName(world.areaId), "The Greenway");
  EXPECT_EQ(areaDisplayName(CUniqueId(41, 1)), nullptr);
  EXPECT_STREQ(areaDisplayNameByName("Greenway"), "The Greenway");
  int16_t x = -1, y = -1;
  uint32_t level = 9;
  // A failed query leaves the outputs as they were, so a caller must set them beforehand, as here
  // with -1, to notice that nothing was found.
  areaMapInfo("Nowhere", CUniqueId(), &x, &y, &level);
  EXPECT_EQ(x, -1);
  areaMapInfo("Greenway", CUniqueId(), &x, &y, &level);
  EXPECT_EQ(std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(level), "12 34 2");
}

// The return value follows the AI's answer, but the event goes out either way, so listeners may
// hear of a character the AI has refused.
TEST_F(Senders, AnAnnouncedCharacterIsPostedEvenWhenTheAIRefusesIt) {
  CGameCharacter* c = character(5, ctApprentice, 0);
  c->mRace = 2;
  c->mClass = 3;
  for (bool refuse : {false, true}) {
    SCOPED_TRACE(refuse ? "refused" : "accepted");
    ai.refuse = refuse ? std::set<uint32_t>{rtAICreateCharacter} : std::set<uint32_t>{};
    ai.requests.clear();
    listener.heard.clear();
    ui.log.clear();
    EXPECT_EQ(announceCharacter(*c), !refuse);
    EXPECT_EQ(ai.requests, Lines{"37 5 2 3 1 record"});
    EXPECT_EQ(ui.log, refuse ? Lines{"rtAICreateCharacter failed"} : Lines{});
    // A posted event waits in the bus until deliverPostedEvents runs, so the listener has nothing
    // at this point.
    EXPECT_TRUE(listener.heard.empty()) << "posted, not sent";
    bus.deliverPostedEvents();
    EXPECT_EQ(listener.heard, Lines{"5 2 3 1"});
    EXPECT_EQ(listener.records.back(), &c->mMediator);
  }
  CCharacterCreatedEvent event(c->mId, 2, 3, ctApprentice, &c->mMediator);
  // The match is by the address of the mediator record inside the character; the address of the
  // character itself does not count.
  EXPECT_TRUE(event.refersTo(&c->mMediator));
  EXPECT_FALSE(event.refersTo(c));
}

TEST_F(Senders, TheJournalAndTheShortcutsAreWrittenByTheirOperationsAlone) {
  world.calls.clear();
  addJournalEntry("Event", "The wolves", "Two grey wolves", 1);
  EXPECT_EQ(world.calls, Lines{"journal Event|The wolves|Two grey wolves|1"});
  sendCharacterAction(CUniqueId(5, 1), "Rest");
  // The UI calls were not cleared before, so this also checks that neither the game's start nor
  // the journal entry called the UI.
  EXPECT_EQ(ui.calls, Lines{"shortcut 5 Rest"});
}

TEST_F(Senders, APartyMovesWholeAndALoneCharacterJoinsTheRecordThenTheViewFollows) {
  CGameBattle battle(world.areaId);
  CGameCharacter* alone = character(5, ctMaster, 0);
  CGameCharacter* member = character(6, ctApprentice, 0);
  member->mGroupId = CUniqueId(8, 1);
  // Nobody is added to the group: the group id on the member is what turns the move into a party
  // move.
  gGameManager->mGroups.add(new CGameGroup(member->mGroupId));

  world.calls.clear();
  EXPECT_TRUE(moveToRegion(*alone, battle, "MasterPlace"));
  EXPECT_EQ(world.calls, Lines{"place character 5 40 MasterPlace"});
  EXPECT_EQ(battle.findCharacter(alone->mId), alone);

  world.calls.clear();
  EXPECT_TRUE(moveToRegion(*member, battle, "Gate"));
  EXPECT_EQ(world.calls, Lines{"move party 8 40 Gate"});
  // The party path leaves the area's record unchanged, unlike the path for a lone character, who
  // is in the record as soon as the call returns.
  EXPECT_EQ(battle.findCharacter(member->mId), nullptr);

  // These calls cover both moves: after each one the view locates the character in area 40 first
  // and then selects it.
  EXPECT_EQ(ui.calls, (Lines{"locate 40 5", "select 5", "locate 40 6", "select 6"}));
  EXPECT_TRUE(ui.log.empty());
  // The lone character is in the manager's list too, so the local record lets go of it before
  // going out of scope.
  battle.mCharacters.clear();
}

// The flag makes a character of any listed type automatic. Without it, just an apprentice is, and
// only while mIntelligence is 0: type ctApprentice with flag 0 gives true at 0 and false at 1,
// whereas a master with flag 0 stays false at 0.
TEST_F(Senders, ACharacterIsAutomaticByItsFlagOrAsAnApprenticeWhileTheOptionIsOff) {
  struct Case {
    int32_t type;
    uint8_t flag;
    int16_t intelligence;
    bool automatic;
  } cases[] = {
      {ctApprentice, 0, 0, true}, {ctApprentice, 0, 1, false}, {ctApprentice, 1, 1, true},
      {ctMaster, 1, 0, true},     {ctMaster, 0, 0, false},     {ctNPC, 1, 1, true},
  };
  uint32_t id = 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(id);
    character(id, c.type, c.flag);
    gGameManager->mIntelligence = c.intelligence;
    EXPECT_EQ(isCharacterAutomatic(CUniqueId(id++, 1)), c.automatic);
  }
  // With the option back at 0 an apprentice would count as automatic, so the false for id 99 comes
  // from the character being unknown.
  gGameManager->mIntelligence = 0;
  EXPECT_FALSE(isCharacterAutomatic(CUniqueId(99, 1)));
}

TEST_F(Senders, TheUIStandInServesDataFilesAndSaveFilesFromMemory) {
  // The $ ends the list and is not counted as a slot, so two lines give a count of 2.
  ui.files["world/body_slots.lst"] = "Head 1\nBody 2\n$";
  loadBodySlots("world/body_slots.lst");
  EXPECT_EQ(gBodySlots.count(), 2);
  loadBodySlots("world/missing.lst");
  EXPECT_EQ(ui.log, Lines{"Cannot read file world/missing.lst"});

  std::unique_ptr<CUIOpenFileWriteRequest> out(createUIRequest<CUIOpenFileWriteRequest>());
  *out->fileName() = "gameinfo.sav";
  // The area must be set before execute, even if it is set to the null id as below; a file name
  // alone is not enough.
  EXPECT_FALSE(out->execute()) << "no area set";
  *out->areaId() = CUniqueId();
  ASSERT_TRUE(out->execute());
  EXPECT_EQ(out->write("GBFD", 4), 4u);
  out.reset();
  std::unique_ptr<CUIOpenFileReadRequest> in(createUIRequest<CUIOpenFileReadRequest>());
  *in->areaId() = CUniqueId();
  *in->fileName() = "gameinfo.sav";
  ASSERT_TRUE(in->execute());
  char tag[8] = {};
  // Eight bytes are asked for and four exist, so the read is short and returns 4. The zeroed
  // buffer supplies the end of the string for the next check.
  EXPECT_EQ(in->read(tag, sizeof tag), 4u);
  EXPECT_STREQ(tag, "GBFD");
}

// Only the UI stand-in: no World, AI or game service makes the other requests.
TEST(SendersAlone, RequestsNoServiceMakesCountAsFailedWithTheirLines) {
  CServiceBus bus;
  FakeUIService ui;
  EXPECT_TRUE(sendModifyParty(CUniqueId(5, 1), CUniqueId(8, 1), true));
  int16_t distance = -3;
  // With no service to answer, the query still returns true, writes no distance and logs nothing,
  // so the result alone does not prove that a distance was found.
  EXPECT_TRUE(queryProximity(CUniqueId(5, 1), CUniqueId(6, 1), "Bite", &distance, true));
  EXPECT_EQ(distance, -3);
  const uint8_t cell[4] = {1, 1, 1, 1};
  EXPECT_FALSE(sendPlaceObjectInRect(CUniqueId(9, 1), CUniqueId(40, 1), cell));
  CGameCharacter c;
  EXPECT_FALSE(announceCharacter(c));
  EXPECT_FALSE(isCharacterAutomatic(CUniqueId(5, 1)));
  EXPECT_EQ(ui.log, (Lines{"rtAIModifyParty failed", "rtWorldModifyParty failed", "rtWorldPlaceObject failed",
                           "rtAICreateCharacter failed"}));
  // A waiting event may hold the address of the record inside c, and c is destroyed before the
  // bus, so the events are delivered while c still exists.
  bus.deliverPostedEvents();
}

}  // namespace
