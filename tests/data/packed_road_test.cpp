// The starter world's opening played headless on the packed store with the real UI,
// World, AI and game services: the bet, the candidate taken on, a kill quest from
// Mara fought out by the party, the first round of the Tournament at the Arena on
// day 3, and the game saved and loaded. The player's side is a scripted service
// ahead of the UI service that answers rtUIDialog and rtUIAreaList, and the test,
// which walks the Master and strikes when his gauge is full; the monsters and the
// Apprentice act through the AI service.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ai/ai_manager.h"
#include "core/host/host.h"
#include "core/journal.h"
#include "core/strings.h"
#include "fake_services.h"
#include "game/quests.h"
#include "game/score_board.h"
#include "game/tournament.h"
#include "packed_game.h"
#include "rules/game_events.h"
#include "support/log_capture.h"
#include "world/character_actions.h"
#include "world/party.h"

namespace {

using Lines = std::vector<std::string>;

// The player: answers every rtUIDialog with the first option that holds one of the
// wanted phrases (a lone option, an "OK", is taken; anything else is closed), and
// every rtUIAreaList without a choice. Notes each dialog as "caption|text|options"
// and the Master's ready events.
class ScriptedPlayer : public CService {
 public:
  explicit ScriptedPlayer(CServiceBus& bus) : CService("ScriptedPlayer") {
    addRequestFactory(new FakeFactory<ScriptedPlayer, Dialog>(this));
    addRequestFactory(new FakeFactory<ScriptedPlayer, AreaList>(this));
    std::vector<CService*> others;
    for (int i = 0; i < bus.getServiceCount(); ++i)
      if (bus.getService(i) != this) others.push_back(bus.getService(i));
    for (CService* service : others) bus.removeService(service);
    for (CService* service : others) bus.addService(service);
  }

  void onEvent(CBusEvent* event) override {
    auto* ready = event && event->getType() == etGameCharacterReady ? dynamic_cast<CCharacterReadyEvent*>(event)
                                                                    : nullptr;
    if (ready && ready->characterId().equals(master)) masterReady = true;
  }

  Lines wanted;
  Lines dialogs;
  CUniqueId master;
  bool masterReady = false;

 private:
  class Dialog : public CUIDialogRequest {
   public:
    explicit Dialog(ScriptedPlayer* owner) : mOwner(owner) {}
    CUniqueId* askingId() override { return &mAsking; }
    CUniqueId* answeringId() override { return &mAnswering; }
    const char** caption() override { return &mCaption; }
    const char** text() override { return &mText; }
    const char** options() override { return &mOptions; }
    void addOption(const char* option) override { mAdded.push_back(option ? option : ""); }
    int32_t* chosen() override { return &mChosen; }
    bool execute() override {
      Lines options = mAdded;
      if (mOptions) {
        std::string all = mOptions;
        for (size_t at = 0; at < all.size();) {
          size_t end = all.find('\n', at);
          if (end == std::string::npos) end = all.size();
          options.push_back(all.substr(at, end - at));
          at = end + 1;
        }
      }
      std::string line = std::string(mCaption ? mCaption : "") + "|" + (mText ? mText : "") + "|";
      for (const std::string& option : options) line += option + "/";
      mOwner->dialogs.push_back(line);
      mChosen = -1;
      for (const std::string& phrase : mOwner->wanted)
        for (size_t i = 0; mChosen < 0 && i < options.size(); ++i)
          if (options[i].find(phrase) != std::string::npos) mChosen = int32_t(i);
      if (mChosen < 0 && options.size() == 1) mChosen = 0;
      return mChosen >= 0;
    }

   private:
    ScriptedPlayer* mOwner;
    CUniqueId mAsking, mAnswering;
    const char* mCaption = nullptr;
    const char* mText = nullptr;
    const char* mOptions = nullptr;
    Lines mAdded;
    int32_t mChosen = -1;
  };

  class AreaList : public CUIAreaListRequest {
   public:
    explicit AreaList(ScriptedPlayer* owner) : mOwner(owner) {}
    void setCaption(const char* caption) override { mCaption = caption ? caption : ""; }
    void setMessage(const char*) override {}
    bool addArea(const CUniqueId&, const char*) override { return true; }
    void chosenArea(CUniqueId* area) override { area->initNull(); }
    const char* chosenRegion() override { return nullptr; }
    bool execute() override {
      mOwner->dialogs.push_back("AreaList|" + mCaption);
      return false;
    }

   private:
    ScriptedPlayer* mOwner;
    std::string mCaption;
  };
};

// The World's area-change questions are answered "Enter".
uint8_t enterEverywhere(const char*, const char*, const CStringArray&, void*) { return 0; }

bool alive(const CGameCharacter* c) { return c && !c->isDead() && (c->mStateFlags & sfDead) == 0; }

// What one run of the road saw, for comparing runs.
struct RoadRecord {
  Lines journal;
  std::vector<int32_t> storyStates;
};

// The record as one text, each line ending in a newline.
std::string recordText(const RoadRecord& record) {
  std::string text;
  for (const std::string& line : record.journal) text += "journal " + line + "\n";
  for (int32_t state : record.storyStates) text += "story " + std::to_string(state) + "\n";
  return text;
}

class StarterRoad {
 public:
  StarterRoad() : player(game.bus) { setUserDialogHook(enterEverywhere, nullptr); }
  ~StarterRoad() { setUserDialogHook(nullptr, nullptr); }

  CGameCharacter* masterTwin() const { return game.master ? gGameManager->findCharacter(game.master->id()) : nullptr; }

  // A round of game time with the World's steps in it, the story state noted when it
  // changes, and the Master's blow struck when his gauge filled.
  void step() {
    game.tick(5);
    game.advanceRounds(1);
    if (record.storyStates.empty() || record.storyStates.back() != gGameManager->mStoryState)
      record.storyStates.push_back(gGameManager->mStoryState);
    if (player.masterReady) {
      player.masterReady = false;
      strikeAFoe();
    }
  }

  // Steps until the condition holds; false after the given number of rounds.
  bool stepUntil(const std::function<bool()>& done, int rounds) {
    for (int i = 0; i < rounds; ++i) {
      if (done()) return true;
      step();
    }
    return done();
  }

  // The Master walks out of his area by the exit leading to the named one; his party
  // goes with him. False when there is no such exit or he never arrives.
  bool walkTo(const char* areaName) {
    auto where = [this]() -> CArea* { return game.master->location() ? game.master->location()->area() : nullptr; };
    CArea* here = game.master->location() ? game.master->location()->area() : nullptr;
    CArea* there = game.world->findAreaByName(areaName);
    const CAreaExit* way = nullptr;
    for (int i = 0; here && there && !way && i < here->exits().getCount(); ++i)
      if (here->exits().at(i)->targetArea() == there) way = here->exits().at(i);
    if (!way) return false;
    // Standing on the exit already (as one does on arriving by it), he steps off first:
    // the World asks again only once he is out of it.
    if (way->cellRect().contains(game.master->location()->cell())) {
      game.master->setTask(new CPathTask(game.master, CCellPos(uint8_t(here->columns() / 2), uint8_t(here->rows() / 2)),
                                         false, true));
      stepUntil([&] { return !way->cellRect().contains(game.master->location()->cell()) || inBattle(); }, 100);
    }
    // A pack that attacks on the way is fought off first.
    for (int tries = 0; tries < 5 && where() == here; ++tries) {
      if (inBattle() && !stepUntil([&] { return !inBattle(); }, 2000)) return false;
      if (!alive(masterTwin())) return false;
      game.master->setTask(new CPathTask(game.master, way->cellRect(), false, true));
      stepUntil([&] { return where() != here || inBattle(); }, 400);
    }
    if (where() != there) {
      const CCellPos at = game.master->location() ? game.master->location()->cell() : CCellPos();
      trouble = std::string("the walk to ") + areaName + " stopped at " + std::to_string(at.column()) + "," +
                std::to_string(at.row()) + (inBattle() ? " in a battle" : "");
      return false;
    }
    game.ui.sendEvent(new CUIAreaSelectedEventImpl(there));
    game.bus.deliverPostedEvents();
    return true;
  }

  bool inBattle() const {
    CGameCharacter* boss = masterTwin();
    return boss && gGameManager->findBattleOfGroup(boss->mGroupId) != nullptr;
  }

  // The Master walks up to the character and talks to it (code 29 in talk mode).
  bool talkTo(const CGameCharacter& other) {
    CCharacter* them = game.world->findCharacter(other.mId, true);
    if (!them || !them->location()) return false;
    const CCellPos at = them->location()->cell();
    const CCellRect beside(uint8_t(std::max(0, at.column() - 1)), uint8_t(std::max(0, at.row() - 1)), 3, 3);
    game.master->setTask(new CPathTask(game.master, beside, false, true));
    auto near = [&] {
      if (!game.master->location() || !them->location()) return false;
      const CCellPos a = game.master->location()->cell(), b = them->location()->cell();
      return std::abs(a.column() - b.column()) <= 1 && std::abs(a.row() - b.row()) <= 1;
    };
    stepUntil(near, 100);
    if (!near()) {
      trouble = std::string("the Master never came beside ") + other.mName;
      return false;
    }
    std::unique_ptr<CGameInteractRequest> talk(createGameRequest<CGameInteractRequest>());
    if (!talk) return false;
    *talk->actorId() = game.master->id();
    *talk->targetId() = other.mId;
    *talk->actorKind() = CGameInteractRequest::ikCharacter;
    *talk->targetKind() = CGameInteractRequest::ikCharacter;
    *talk->mode() = 1;
    bool done = talk->execute();
    game.bus.deliverPostedEvents();
    return done;
  }

  // The player's blow: "Strike" on the first living foe in the Master's battle.
  void strikeAFoe() {
    CGameCharacter* boss = masterTwin();
    CGameBattle* battle = boss ? gGameManager->findBattle(boss->mBattleId, false) : nullptr;
    if (!battle) return;
    for (int32_t i = 0; i < battle->mCharacters.getCount(); ++i) {
      CGameCharacter* foe = battle->mCharacters.at(i);
      if (!alive(foe) || foe->mGroupId.equals(boss->mGroupId) || !gGameManager->findBattleOfGroup(foe->mGroupId))
        continue;
      std::unique_ptr<CGamePerformActionRequest> blow(createGameRequest<CGamePerformActionRequest>());
      if (!blow) return;
      *blow->actorId() = boss->mId;
      *blow->targetId() = foe->mId;
      *blow->skillName() = "Strike";
      if (blow->execute()) ++strikes;
      game.bus.deliverPostedEvents();
      return;
    }
  }

  CGameCharacter* characterOfTemplate(const char* alias) {
    const int16_t index = findCharacterTemplate(gCharacterTemplates, alias);
    for (int32_t i = 0; i < gGameManager->mCharacters.getCount(); ++i)
      if (gGameManager->mCharacters.at(i)->mMediator.mTemplate == index) return gGameManager->mCharacters.at(i);
    return nullptr;
  }

  Lines journal() const {
    Lines lines;
    for (int i = 0; gJournal && i < gJournal->entries().getCount(); ++i) {
      const CJournalEntry* entry = gJournal->entries().at(i);
      lines.push_back(std::string(entry->topic().c_str()) + "|" + entry->title().c_str() + "|" +
                      std::to_string(entry->time()) + "|" + entry->text().c_str());
    }
    return lines;
  }

  bool hasJournalTitle(const char* title) const {
    for (const std::string& line : journal())
      if (line.find(std::string("|") + title + "|") != std::string::npos) return true;
    return false;
  }

  // First, so that it keeps every line of the game's life.
  LogCapture log;
  PackedGame game;
  ScriptedPlayer player;
  RoadRecord record;
  int strikes = 0;
  // Why the last walk or talk did not get there.
  std::string trouble;
};

// The log's fault lines but the spells that missed their skill roll, which are the
// fights' own luck.
Lines faultsBesideMisses(const LogCapture& log) {
  Lines found;
  for (const std::string& line : faults(log))
    if (line != "Skill failed") found.push_back(line);
  return found;
}

// ---- the road ----

// The home's people came with their minds and its parties with their AI groups, from
// the store's aiinfo.sav: the AI's console lines "list ai chars" and "list ai groups"
// name each of them.
void checkTheHomesMinds(StarterRoad& road) {
  const size_t before = road.log.text().size();
  road.game.ui.sendEvent(new CUICommandEventImpl("list", {"ai", "chars"}));
  road.game.ui.sendEvent(new CUICommandEventImpl("list", {"ai", "groups"}));
  road.game.bus.deliverPostedEvents();
  auto listed = [&](const std::string& start) {
    for (size_t i = before; i < road.log.text().size(); ++i)
      if (road.log.text()[i].find(start) != std::string::npos) return true;
    return false;
  };
  CArea* home = road.game.home;
  for (int i = 0; i < home->characters().getCount(); ++i) {
    CCharacter* c = home->characters().at(i);
    if (c == road.game.master) continue;
    EXPECT_NE(gAIManager->findCharacter(c->id()), nullptr) << c->identifierName().c_str() << " has no mind";
    EXPECT_TRUE(listed("Char: Id=" + std::to_string(int(c->id().getRandom())) + " "))
        << c->identifierName().c_str();
  }
  ASSERT_GT(home->parties().getCount(), 0);
  for (int i = 0; i < home->parties().getCount(); ++i) {
    CParty* party = home->parties().at(i);
    CAIGroup* group = gAIManager->findGroup(party->id());
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->mMembers.getCount(), party->members().getCount());
    EXPECT_TRUE(listed("Group: Id=" + std::to_string(int(party->id().getRandom()))));
  }
}

// The opening: the bet, the home's minds, and a candidate greeted with the first
// answer and accepted into the Master's group.
void playTheOpening(StarterRoad& road) {
  road.player.wanted = {"Come closer", "Accept"};
  ASSERT_TRUE(road.game.startNewGame());
  road.player.master = road.game.master->id();
  EXPECT_TRUE(road.hasJournalTitle("Bet with old Master"));
  checkTheHomesMinds(road);
  ASSERT_TRUE(road.stepUntil([] { return gGameManager->mStoryState >= 4; }, 3000))
      << "story state " << gGameManager->mStoryState;
  CGameCharacter* apprentice = gGameManager->firstApprentice();
  CGameCharacter* boss = road.masterTwin();
  ASSERT_NE(apprentice, nullptr);
  ASSERT_NE(boss, nullptr);
  EXPECT_EQ(gGameManager->mStoryState, 4);
  EXPECT_TRUE(apprentice->mGroupId.equals(boss->mGroupId));
  EXPECT_NE(gAIManager->findCharacter(apprentice->mId), nullptr) << "the Apprentice has no mind";
  bool greeted = false, asked = false;
  for (const std::string& line : road.player.dialogs) {
    greeted = greeted || line.rfind(std::string(apprentice->mName) + "|Greetings, Master!", 0) == 0;
    asked = asked || line.find("teach me") != std::string::npos;
  }
  EXPECT_TRUE(greeted);
  EXPECT_TRUE(asked);
}

// Walks toward a living character of the template in the Master's area until a
// battle holds his group, then steps until it ends; false when none begins or ends.
bool fightOne(StarterRoad& road, const char* alias) {
  CGameCharacter* boss = road.masterTwin();
  const CUniqueId here = boss->mBattleId;
  const int16_t index = findCharacterTemplate(gCharacterTemplates, alias);
  CCharacter* target = nullptr;
  for (int32_t i = 0; !target && i < gGameManager->mCharacters.getCount(); ++i) {
    CGameCharacter* c = gGameManager->mCharacters.at(i);
    if (c->mMediator.mTemplate == index && alive(c) && c->mBattleId.equals(here))
      target = road.game.world->findCharacter(c->mId, true);
  }
  if (!target || !target->location()) return false;
  const CCellPos at = target->location()->cell();
  const CCellRect beside(uint8_t(std::max(0, at.column() - 2)), uint8_t(std::max(0, at.row() - 1)), 3, 3);
  road.game.master->setTask(new CPathTask(road.game.master, beside, false, true));
  if (!road.stepUntil([&] { return gGameManager->findBattleOfGroup(boss->mGroupId) != nullptr; }, 200)) return false;
  return road.stepUntil([&] { return gGameManager->findBattleOfGroup(boss->mGroupId) == nullptr; }, 2000);
}

// Mara's kill quest taken with "Easy", its target killed by the party where it
// lives, and the reward fetched from her: 3 gems. The Master leaving home on the way
// moves the story to state 5.
void playTheQuest(StarterRoad& road) {
  CGameCharacter* mara = road.characterOfTemplate("Mara");
  ASSERT_NE(mara, nullptr);
  road.player.wanted = {"Is there a beast", "Easy"};
  ASSERT_TRUE(road.talkTo(*mara)) << road.trouble;
  CQuest* quest = findQuestByGiver(mara->mId);
  ASSERT_NE(quest, nullptr) << road.player.dialogs.back();
  EXPECT_EQ(quest->mType, CQuest::qtKill);
  EXPECT_EQ(quest->mState, CQuest::qsActive);
  EXPECT_EQ(quest->mGems, 3);
  ASSERT_TRUE(quest->mHasArea);
  const std::string area = quest->mArea;
  EXPECT_NE(area, road.game.home->name().c_str());
  EXPECT_FALSE(gScoreBoard->isVisited(area.c_str())) << area;

  // The way out of the village runs along the road; the wood lies beyond it.
  ASSERT_TRUE(road.walkTo("Greenway")) << road.trouble;
  road.step();
  EXPECT_EQ(gGameManager->mStoryState, 5);
  CGameCharacter* apprentice = gGameManager->firstApprentice();
  ASSERT_NE(apprentice, nullptr);
  EXPECT_TRUE(apprentice->mBattleId.equals(road.masterTwin()->mBattleId)) << "the Apprentice stayed behind";
  if (area != "Greenway") ASSERT_TRUE(road.walkTo(area.c_str())) << road.trouble;
  // A pack that attacked on the way may have been the target's already.
  if (quest->mState == CQuest::qsActive) ASSERT_TRUE(fightOne(road, quest->mTarget.c_str())) << quest->mTarget;
  ASSERT_TRUE(alive(road.masterTwin()));
  EXPECT_EQ(quest->mState, CQuest::qsDone);

  if (area != "Greenway") ASSERT_TRUE(road.walkTo("Greenway")) << road.trouble;
  ASSERT_TRUE(road.walkTo(road.game.home->name().c_str())) << road.trouble;
  const int32_t gems = road.masterTwin()->mGems;
  road.player.wanted = {"Is there a beast", "OK"};
  ASSERT_TRUE(road.talkTo(*mara)) << road.trouble;
  EXPECT_EQ(quest->mState, CQuest::qsRewarded);
  EXPECT_EQ(road.masterTwin()->mGems, gems + 3);
}

// The party camps, as the area form's camping does: a minute of the clock at a
// time, until the game's day (counted from 0) is the given one.
void campUntilDay(StarterRoad& road, int32_t day) {
  std::unique_ptr<CGameCampingRequest> camp(createGameRequest<CGameCampingRequest>());
  ASSERT_NE(camp, nullptr);
  camp->setCharacter(road.game.master->id());
  camp->setStart(true);
  ASSERT_TRUE(camp->execute());
  for (int minutes = 0; minutes < 4 * 1440 && int32_t(gGameManager->mGameTime / CQuest::kDayMs) < day; ++minutes) {
    gGameClock->advance(60000);
    road.game.bus.deliverPostedEvents();
  }
  std::unique_ptr<CGameCampingRequest> stop(createGameRequest<CGameCampingRequest>());
  ASSERT_NE(stop, nullptr);
  stop->setCharacter(road.game.master->id());
  stop->setStart(false);
  ASSERT_TRUE(stop->execute());
  EXPECT_EQ(int32_t(gGameManager->mGameTime / CQuest::kDayMs), day);
}

// The party walks to the Arena, camps there until day 3 and asks Osric for the
// Tournament's next round; the Apprentice fights the rival on the training ground
// until the round ends, with its journal entry.
void playTheFirstRound(StarterRoad& road) {
  ASSERT_TRUE(road.walkTo("Greenway")) << road.trouble;
  ASSERT_TRUE(road.walkTo("Arena")) << road.trouble;
  CGameCharacter* apprentice = gGameManager->firstApprentice();
  ASSERT_TRUE(alive(apprentice));
  ASSERT_TRUE(apprentice->mBattleId.equals(road.masterTwin()->mBattleId)) << "the Apprentice stayed behind";
  campUntilDay(road, 2);
  if (::testing::Test::HasFatalFailure()) return;
  CGameCharacter* osric = road.characterOfTemplate("Osric");
  ASSERT_NE(osric, nullptr);
  road.player.wanted = {"Mine: the next round", "OK"};
  ASSERT_TRUE(road.talkTo(*osric)) << road.trouble;
  ASSERT_TRUE(gTournament->mActive) << road.player.dialogs.back();
  // Both fighters stand on the training ground.
  CArea* arena = road.game.world->findAreaByName("Arena");
  CGameBattle* arenaRecord = gGameManager->findBattle(arena->id(), false);
  ASSERT_NE(arenaRecord, nullptr);
  const CAreaDesc* rules = areaDescriptor(arenaRecord->mDescriptorIndex);
  ASSERT_NE(rules, nullptr);
  const uint8_t* ground = rules->trainingArea;
  ASSERT_FALSE(apprentice->mOpponentId.equalsInt(0)) << "the Apprentice has no rival";
  for (const CUniqueId& id : {apprentice->mId, apprentice->mOpponentId}) {
    CCharacter* fighter = road.game.world->findCharacter(id, true);
    ASSERT_TRUE(fighter && fighter->location());
    const CCellPos at = fighter->location()->cell();
    EXPECT_TRUE(at.column() >= ground[0] && at.column() <= ground[1] && at.row() >= ground[2] && at.row() <= ground[3])
        << fighter->identifierName().c_str() << " at " << int(at.column()) << "," << int(at.row());
  }
  ASSERT_TRUE(road.stepUntil([] { return !gTournament->mActive; }, 3000)) << "the round never ended";
  EXPECT_TRUE(road.hasJournalTitle("Round 1 day 3"));
}

// The game saved (code 44 for every loaded area and "Void") and loaded (43) as the
// UI service does, then saved again: every gameinfo.sav has the same bytes, and the
// cache store passes storetool's checks.
void saveAndLoad(StarterRoad& road) {
  PackedGame& game = road.game;
  const std::vector<std::string> loaded = game.loadedAreas();
  CArea* shown = game.master->location()->area();
  const std::string here = shown->name().c_str();
  std::vector<std::string> paths = {"Void/gameinfo.sav"};
  for (const std::string& name : loaded) paths.push_back("Areas/" + name + "/gameinfo.sav");
  // Showing an area starts its round counter again, as the load's showing will: the
  // shown area is shown anew first, so that both saves count from the showing.
  game.showArea(nullptr);
  game.showArea(shown);
  game.form.controlled = game.master;
  game.saveGame();
  std::vector<std::string> first;
  for (const std::string& path : paths) {
    first.push_back(game.cacheFile(path.c_str()));
    EXPECT_GT(first.back().size(), 29u) << path;
  }
  game.loadGame(here.c_str(), loaded);
  ASSERT_NE(game.master, nullptr);
  EXPECT_EQ(game.loadedAreas(), loaded);
  game.saveGame();
  for (size_t i = 0; i < paths.size(); ++i) {
    const std::string again = game.cacheFile(paths[i].c_str());
    size_t at = 0;
    while (at < again.size() && at < first[i].size() && again[at] == first[i][at]) ++at;
    EXPECT_TRUE(again == first[i]) << paths[i] << ": " << first[i].size() << " bytes, then " << again.size()
                                   << ", first difference at " << at;
  }
  for (const std::string& name : loaded)
    EXPECT_FALSE(game.cacheFile(("Areas/" + name + "/aiinfo.sav").c_str()).empty()) << name;
  CString reason;
  EXPECT_TRUE(game.cacheStore->verify(&reason)) << reason.c_str();
  EXPECT_TRUE(game.cacheStore->verifyFiles(&reason)) << reason.c_str();
}

// One run of the whole road from the generator's fixed seed, every step checked;
// what it saw.
RoadRecord playTheRoad() {
  // As at the program's start: the generator's seed, and new ids counted from 0.
  host::seedRandom(2);
  CUniqueId::resetSerialCounter();
  StarterRoad road;
  playTheOpening(road);
  if (!::testing::Test::HasFatalFailure()) playTheQuest(road);
  if (!::testing::Test::HasFatalFailure()) playTheFirstRound(road);
  if (!::testing::Test::HasFatalFailure()) saveAndLoad(road);
  // The player struck in the party's fights.
  EXPECT_GT(road.strikes, 0);
  // Taken on (4), then away from home (5), and no candidate sent away between.
  const std::vector<int32_t>& states = road.record.storyStates;
  const auto four = std::find(states.begin(), states.end(), 4);
  EXPECT_TRUE(four != states.end() && four + 1 != states.end() && four[1] == 5 && four + 2 == states.end())
      << ::testing::PrintToString(states);
  EXPECT_EQ(std::count(states.begin(), states.end(), 3), 0);
  EXPECT_EQ(faultsBesideMisses(road.log), Lines{});
  road.record.journal = road.journal();
  return road.record;
}

}  // namespace

TEST(PackedRoadTest, TheOpeningTheQuestAndTheFirstRoundOfTheTournament) { playTheRoad(); }

// Two new games in one program from the fixed seed give the same journal and story
// states.
TEST(PackedRoadTest, TheFixedSeedPlaysTheSameJourneyTwice) {
  const std::string first = recordText(playTheRoad());
  ASSERT_FALSE(::testing::Test::HasFailure());
  const std::string second = recordText(playTheRoad());
  EXPECT_NE(first.find("|Round 1 day 3|"), std::string::npos) << first;
  EXPECT_EQ(second, first);
}
