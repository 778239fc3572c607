// The game service over a recording World, with a story, quests, tournament and
// score board that the test scripts (ScriptedProgress), and characters, templates
// and records made by hand: no data files are read.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fake_services.h"
#include "game/game_manager.h"
#include "game/game_progress.h"
#include "game/game_service.h"
#include "game_world.h"
#include "rules/area_descriptors.h"
#include "rules/character_templates.h"
#include "rules/game_battle.h"
#include "rules/game_character.h"
#include "rules/game_events.h"
#include "rules/game_group.h"
#include "rules/item_templates.h"
#include "rules/items.h"

// Works in both directions: a test sets some fields to choose the answers the game gets, and reads
// others afterwards to see what the game reported. The fields are public for that reason.
class ScriptedProgress : public CGameProgress {
 public:
  int32_t storyState() override { return story; }
  void storyStep() override { ++storySteps; }
  void checkQuestTimes() override { ++questChecks; }
  int32_t questCount() override { return int32_t(questItems.size()); }
  // An item is wanted only if the alias is not null, equals the entry's area and the entry has no
  // item yet. With areas Cave, Field, Cave and the third already made, "Cave" gets an item for
  // index 0 and null for 2. The index is not checked, so it must stay below questCount().
  const CItemTemplate* questItemWanted(int32_t index, const char* alias) override {
    return alias && questAreas[size_t(index)] == alias && questMade[size_t(index)].equalsInt(0)
               ? questItems[size_t(index)]
               : nullptr;
  }
  // Storing a nonzero id also ends the wish: questItemWanted then returns null for this index, so
  // a later visit makes no second item.
  void setQuestItem(int32_t index, const CUniqueId& item) override { questMade[size_t(index)] = item; }
  // Returns the state from before the kill. A state of 0 moves on to 4, so the first kill reports
  // 0 and the next one 4; another value, such as the default -1, comes back unchanged.
  int32_t killQuest(const char* alias, const CUniqueId&, const char* area) override {
    killQuests.push_back(std::string(alias) + "@" + (area ? area : "(none)"));
    int32_t before = killQuestState;
    if (killQuestState == 0) killQuestState = 4;
    return before;
  }
  bool tournamentRunning() override { return tournament; }
  // Ends the tournament whether won or lost. A win returns the raised count, a loss the count as
  // it was.
  int32_t endTournamentRound(bool won) override {
    tournament = false;
    return won ? ++roundsWon : roundsWon;
  }
  void winGame() override { ++wins; }
  void recordKill(const CGameCharacter& victim, int32_t average, int32_t points, int16_t level) override {
    kills.push_back(std::string(victim.mName) + " " + std::to_string(average) + " " + std::to_string(points) + " " +
                    std::to_string(level));
  }
  void noteCharacter(const CGameCharacter& character) override { noted.push_back(character.mName); }
  // Simple multiples, so a test can work out the change by hand: level 4 gives 8 here and 12 for
  // power.
  int16_t monsterDefenceBonus(int16_t level) override { return int16_t(level * 2); }
  int16_t monsterPowerBonus(int16_t level) override { return int16_t(level * 3); }

  int32_t story = 5;
  int32_t storySteps = 0;
  int32_t questChecks = 0;
  std::vector<const CItemTemplate*> questItems;
  std::vector<std::string> questAreas;
  // A zero id means that the item has not been made. A test must give this list and questAreas as
  // many entries as questItems, since all three share one index.
  std::vector<CUniqueId> questMade;
  int32_t killQuestState = -1;
  std::vector<std::string> killQuests;
  bool tournament = false;
  int32_t roundsWon = 0;
  int32_t wins = 0;
  std::vector<std::string> kills;
  std::vector<std::string> noted;
};

// The game events that reach the bus once delivered, one line each ("10 c=7 g=9",
// the first words of its ids).
class GameEventLog : public CService {
 public:
  GameEventLog() : CService("events") {}
  void onEvent(CBusEvent* event) override {
    std::string line = std::to_string(event->getType());
    // The known event classes are told apart by their real type, and each adds its own fields. An
    // event of another class is dropped if its type is below 20; from 20 up it is logged by number
    // alone.
    if (auto* ready = dynamic_cast<CCharacterReadyEvent*>(event))
      line += " c=" + word(ready->characterId()) + " g=" + word(ready->groupId());
    else if (auto* started = dynamic_cast<CBattleStartedEvent*>(event))
      line += " " + word(started->attackerGroupId()) + " " + word(started->defenderGroupId()) + " " +
              word(started->attackerId()) + " " + word(started->defenderId()) + " " + word(started->areaId());
    else if (auto* closed = dynamic_cast<CBattleClosedEvent*>(event))
      line += " " + word(closed->areaId());
    else if (auto* over = dynamic_cast<CGameOverEvent*>(event))
      line += " " + std::to_string(over->outcome()) + (over->text() ? std::string(" ") + over->text() : "");
    else if (event->getType() < 20)
      return;
    lines.push_back(line);
  }
  // The lines of events of that type.
  std::vector<std::string> of(uint32_t type) const {
    std::vector<std::string> found;
    // The space is part of the comparison, so asking for type 1 does not also return a line
    // starting with "10 ".
    for (const std::string& l : lines)
      if (l.compare(0, std::to_string(type).size() + 1, std::to_string(type) + " ") == 0) found.push_back(l);
    return found;
  }
  std::vector<std::string> lines;

 private:
  static std::string word(const CUniqueId& id) { return std::to_string(id.getRandom()); }
};

class GameFixture : public ::testing::Test {
 protected:
  GameFixture() {
    // Creating the service is what makes gGameManager usable, so the manager is read only
    // afterwards. The fixture keeps ownership of the progress object and hands over just its
    // address.
    game = std::make_unique<CGameService>();
    manager = gGameManager;
    manager->setProgress(&progress);
  }
  ~GameFixture() override {
    // The service has to go first. The progress object is declared after it and would otherwise be
    // destroyed while the game could still hold its address; the global templates are likewise
    // cleared only once the game's objects no longer need them.
    game.reset();
    gCharacterTemplates.clear();
    gItemTemplates.clear();
    gAreaDescriptors.clear();
  }

  // A character of the type and level in the game's list, with the id (n, 0).
  CGameCharacter* character(uint32_t n, int32_t type, int16_t level, const char* name, int16_t templateIndex = -1) {
    auto* c = new CGameCharacter(0, 0, CUniqueId(n, 0), type, templateIndex);
    c->mLevel = level;
    c->setName(name);
    // Added straight to the list, without going through createCharacter, so the World and the AI
    // hear nothing and their recorded calls stay empty.
    manager->mCharacters.add(c);
    return c;
  }

  // A group of the characters in the game's list, the first leading.
  CGameGroup* group(uint32_t n, std::initializer_list<CGameCharacter*> members) {
    auto* g = new CGameGroup(CUniqueId(n, 0));
    // Members join in the order given, directly on the group, so no party request is recorded.
    for (CGameCharacter* c : members) g->addMember(c, false);
    manager->mGroups.add(g);
    return g;
  }

  CGameBattle* battle(uint32_t area, int32_t state = 0) {
    auto* b = new CGameBattle(CUniqueId(area, 0));
    b->mState = state;
    // The record gets no area name here; tests that need a name go through createBattle or
    // rememberAreaName.
    manager->mBattles.add(b);
    return b;
  }

  // A character template of the alias; its index.
  int16_t characterTemplate(const char* alias, int16_t base, int16_t perLevel) {
    auto* t = new CCharacterTemplate;
    std::strcpy(t->mAlias, alias);
    t->mExperience[0] = base;
    t->mExperience[1] = perLevel;
    gCharacterTemplates.add(t);
    // The new template is the last in the list, so its index is the count less one: 0 for the
    // first.
    return int16_t(gCharacterTemplates.getCount() - 1);
  }

  CItemTemplate* itemTemplate(const char* alias) {
    auto* t = new CItemTemplate;
    std::strcpy(t->mAlias, alias);
    gItemTemplates.add(t);
    return t;
  }

  size_t logged(const std::string& line) const {
    size_t n = 0;
    // The comparison is worth 1 or 0, so n counts the lines equal to the whole text; a line that
    // merely contains it does not count.
    for (const std::string& l : ui.log) n += l == line;
    return n;
  }

  // Message boxes shown with that caption and text.
  size_t shown(const std::string& caption, const std::string& text) const {
    size_t n = 0;
    for (const std::string& d : ui.dialogs) n += d == caption + "|" + text + "|OK";
    return n;
  }

  // Members are built in this order and destroyed in reverse, so the bus exists before the
  // services and outlives them. The game itself is made later, in the constructor's body, when all
  // of these are ready.
  CServiceBus bus;
  FakeUIService ui;
  RecordingWorld world;
  FakeAIService ai;
  GameEventLog events;
  std::unique_ptr<CGameService> game;
  // Borrowed from the service, not owned; it must not be used after game has been reset.
  CGameManager* manager = nullptr;
  ScriptedProgress progress;
};
