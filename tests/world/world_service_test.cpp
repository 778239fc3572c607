// The World service: its life, timer and clock, game events, characters and
// objects made, found and deleted, name conversions, skill states, and its save
// sections in "Void".
#include "world/world_service.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "character_world.h"
#include "core/debug_console.h"
#include "core/game_clock.h"
#include "core/journal.h"
#include "memory_store.h"
#include "support/log_capture.h"
#include "world/area_exit.h"
#include "world/character_tasks.h"
#include "world/skill_template.h"

namespace {

using Lines = std::vector<std::string>;

// GoogleTest builds a fresh fixture for each test, so a test starts with its own world, clock and
// journal and nothing carries over. The definition text names Chest as the default container; a
// CharacterWorld made without that text has none, which the life test relies on.
class WorldServiceTest : public ::testing::Test {
 protected:
  FakeGame& game() { return *w.game; }
  CharacterWorld w{"Defaults { Container(Chest); }"};
};

}  // namespace

// ---- life ----

TEST(WorldServiceLifeTest, TheServiceOwnsTheClockAndJournalAndIsTheConsoleServiceWorld) {
  // The console is declared outside the inner scope so that it outlives the world. That lets the
  // end of the test ask it whether the service was taken off its list.
  CDebugConsole console;
  {
    CharacterWorld w;
    EXPECT_TRUE(w.world->isReady());
    EXPECT_STREQ(w.world->getName(), "World");
    EXPECT_EQ(console.findService("world"), static_cast<CConsoleService*>(w.world.get()));
    EXPECT_STREQ(w.world->prompt(), "world>");
    w.world->handleLine(nullptr, "anything");  // takes no commands
    ASSERT_NE(gGameClock, nullptr);
    ASSERT_NE(gJournal, nullptr);
    // The World sends the clock's changes.
    gGameClock->advance(1000);
    // The comparison is exact: one advance gives one event, and building the world has left none
    // behind it.
    EXPECT_EQ(w.events.types, (std::vector<uint32_t>{etWorldClockChanged}));
    EXPECT_EQ(w.world->defaultContainer(), nullptr);
  }
  // The closing brace has destroyed the world, so both globals must be null again rather than
  // point at freed objects, and the console must no longer find the name.
  EXPECT_EQ(gGameClock, nullptr);
  EXPECT_EQ(gJournal, nullptr);
  EXPECT_EQ(console.findService("world"), nullptr);
}

// Five timer calls are made, but only the two between start and stop count: the first two come
// before the clock runs and the last one after it has stopped.
TEST_F(WorldServiceTest, TheTimerCountsOnlyWhileTheClockRuns) {
  EXPECT_STREQ(w.world->defaultContainer()->name(), "Chest");
  w.world->onTimer();
  w.world->onTimer();
  EXPECT_EQ(w.world->tickCount(), 0u);
  gGameClock->start();
  w.world->onTimer();
  w.world->onTimer();
  gGameClock->stop();
  w.world->onTimer();
  EXPECT_EQ(w.world->tickCount(), 2u);
}

namespace {

// A task that runs a step of the test's once, then is over.
class StepTask : public CCharacterTask {
 public:
  StepTask(CCharacter* character, std::function<void(CCharacter*)> step)
      : CCharacterTask(character), mStep(std::move(step)) {}
  // The step runs inside the timer's walk over the characters, so whatever it removes or deletes
  // changes the lists being walked. After the step returns no member is read, which matters to a
  // step that deletes the very character it was given.
  CCharacterAction* nextAction() override {
    mStep(mCharacter);
    return nullptr;
  }

 private:
  std::function<void(CCharacter*)> mStep;
};

}  // namespace

// The steps change the lists of characters and areas during the walk. In Home the order is Ann,
// Bob, Cid; once Ann leaves, Bob is at place 0 and Cid at place 1, so the walk goes on with Cid
// and passes Bob over until the next tick. In Field, Dan's leaving puts Eve at place 0 and ends
// that area's walk.
TEST_F(WorldServiceTest, TheTimerStepsEveryCharacterOfEveryAreaSurvivingWhatTheStepsDo) {
  CArea* home = w.worldArea("Home", {"...."});
  CArea* field = w.worldArea("Field", {"...."});
  CArea* yard = w.worldArea("Yard", {"...."});
  std::vector<std::string> stepped;
  auto record = [&](CCharacter* c) { stepped.push_back(c->identifierName().c_str()); };
  const char* names[] = {"Ann", "Bob", "Cid", "Dan", "Eve"};
  std::vector<CCharacter*> people;
  // Ann, Bob and Cid go to Home at columns 0, 1 and 2. For Dan and Eve i is 3 and 4, so i % 3 puts
  // them at columns 0 and 1 of Field.
  for (int i = 0; i < 5; ++i) {
    people.push_back(w.make("NPC", names[i]));
    ASSERT_TRUE(people.back()->moveTo(i < 3 ? home : field, CCellPos(uint8_t(i % 3), 0), 4));
    people.back()->setTask(new StepTask(people.back(), record));
  }
  // This character has a task but is never moved into an area, so its name turning up in the
  // record would mean that the timer walks the world's characters instead of the areas'.
  CCharacter* outside = w.make("NPC", "Out");
  outside->setTask(new StepTask(outside, record));
  // Ann leaves her area in her step, Dan is deleted in his, and Eve deletes the
  // third area.
  people[0]->setTask(new StepTask(people[0], [&](CCharacter* c) {
    record(c);
    c->removeFromArea();
  }));
  people[3]->setTask(new StepTask(people[3], [&](CCharacter* c) {
    // The name must be recorded first, because the character may not be used after
    // deleteCharacter.
    record(c);
    c->removeFromArea();
    w.world->deleteCharacter(c, true);
  }));
  people[4]->setTask(new StepTask(people[4], [&](CCharacter* c) {
    record(c);
    // Yard comes after Field in the list of areas and holds nobody. Eve removes it while the walk
    // stands at Field, so the walk must notice that the list has become shorter.
    w.world->removeArea(yard);
  }));
  // The id is turned into text before the tick, since people[3] no longer points at a living
  // character afterwards.
  std::string dan = serialOf(people[3]->id());
  gGameClock->start();
  w.world->onTimer();
  // Bob and Eve moved into the places of those who left and wait for the next tick;
  // nobody outside areas steps.
  EXPECT_EQ(stepped, (std::vector<std::string>{"Ann", "Cid", "Dan"}));
  EXPECT_EQ(w.world->findCharacterByName("Dan", true), nullptr);
  // The game is told of the deletion exactly once. Ann, who merely left her area, causes no
  // request.
  EXPECT_EQ(game().requests, (Lines{"delete " + dan}));
  stepped.clear();
  w.world->onTimer();
  // Bob and Eve get the turn they missed. Cid's task was over after his one step, and Ann now
  // stands outside the areas.
  EXPECT_EQ(stepped, (std::vector<std::string>{"Bob", "Eve"}));
  EXPECT_EQ(w.world->areas().getCount(), 2);
  gGameClock->stop();
}

// A step that asks the player runs a modal loop whose ticks reach the timer again:
// while it runs nobody steps, the asking character least of all.
TEST_F(WorldServiceTest, TheTimerStepsNobodyWhileAStepWaitsForThePlayer) {
  CArea* home = w.worldArea("Home", {"...."});
  std::vector<std::string> stepped;
  CCharacter* asking = w.make("NPC", "Ann");
  CCharacter* other = w.make("NPC", "Bob");
  ASSERT_TRUE(asking->moveTo(home, CCellPos(0, 0), 4));
  ASSERT_TRUE(other->moveTo(home, CCellPos(2, 0), 4));
  auto record = [&](CCharacter* c) { stepped.push_back(c->identifierName().c_str()); };
  asking->setTask(new StepTask(asking, [&](CCharacter* c) {
    record(c);
    // The modal loop's ticks.
    w.world->onTimer();
    w.world->onTimer();
  }));
  other->setTask(new StepTask(other, record));
  // The clock must run here. With a stopped clock the inner timer calls would do nothing anyway,
  // and the test would not show that the step under way is what holds them back.
  gGameClock->start();
  w.world->onTimer();
  // Ann appears once although the timer was called twice inside her step, and Bob still gets his
  // turn when the outer walk goes on after her. The tick count of 1 shows that the inner calls are
  // not counted either.
  EXPECT_EQ(stepped, (std::vector<std::string>{"Ann", "Bob"}));
  EXPECT_EQ(w.world->tickCount(), 1u);
  gGameClock->stop();
}

TEST_F(WorldServiceTest, ClearEmptiesTheWorldTheJournalAndTheClock) {
  CArea* area = w.worldArea("Home", {"..."});
  CCharacter* hero = w.make("Master", "Hero");
  ASSERT_TRUE(hero->moveTo(area, CCellPos(0, 0), 4));
  w.make("NPC", "Guard");
  w.make("Cup");
  gJournal->addEntry("Quest", "Start", "Go", 0);
  gGameClock->advance(5000);
  gGameClock->start();
  // The events so far are dropped right before the clear, so the last check shows that clearing
  // itself sends none, even though it sets the clock back from 5000 to 0.
  w.events.types.clear();
  w.world->clear();
  EXPECT_EQ(w.world->areas().getCount(), 0);
  EXPECT_EQ(w.world->characters().getCount(), 0);
  EXPECT_EQ(w.world->looseObjects().getCount(), 0);
  EXPECT_EQ(gJournal->entries().getCount(), 0);
  EXPECT_EQ(gGameClock->time(), 0u);
  EXPECT_FALSE(gGameClock->isRunning());
  EXPECT_TRUE(w.events.types.empty());
}

// ---- game events ----

TEST_F(WorldServiceTest, GameEventsRefreshTheCharacterAndCloseTheAreasBattle) {
  CArea* area = w.worldArea("Home", {"..."});
  CCharacter* hero = w.make("Master", "Hero");
  ASSERT_TRUE(hero->moveTo(area, CCellPos(0, 0), 4));
  FakeCharacter& script = game().character(hero->id());
  script.vitals[0] = 17;
  script.level = 3;
  // The event carries just the character's id. The new values, 17 and 3, sit in the fake game's
  // script, so the character can show them only if the world asks the game again.
  game().sendVitalsChanged(hero->id());
  game().sendExperienceGained(hero->id());
  EXPECT_EQ(hero->vital(0), 17);
  EXPECT_EQ(hero->level(), 3);
  game().sendVitalsChanged(CUniqueId::makeNew());  // nobody: nothing

  game().sendBattleClosed(CUniqueId::makeNew());
  // The same event for the same area is sent twice with only the designer flag changed: in the
  // designer a closed battle leaves the unload timer alone, in the game it starts it.
  w.view.designer = true;
  game().sendBattleClosed(area->id());
  EXPECT_FALSE(area->isUnloadTimerRunning());
  w.view.designer = false;
  game().sendBattleClosed(area->id());
  EXPECT_TRUE(area->isUnloadTimerRunning());
}

// ---- characters ----

TEST_F(WorldServiceTest, ANewCharacterIsTheGamesFirstAndTakesTheNamesItGives) {
  CCharacterCreation record;
  record.identifierName = "Smith1";
  record.displayName = "Old Smith";
  record.level = 3;
  record.race = w.world->findRace("Human");
  record.job = w.world->findJob("Guard");
  record.hasColor = 1;
  record.translucent = 1;
  // The record asks for a Human but the game answers Elf. The answer must win, while the job, for
  // which no other answer is set, stays as asked.
  game().raceAnswer = "Elf";
  game().characters.clear();
  CCharacter* smith = w.world->createCharacter(w.world->findCharacterClass("NPC"), record);
  ASSERT_NE(smith, nullptr);
  // The request for creation is the first thing the game hears, and it carries the record's own
  // race, Human, because the answer is not known yet. The world has already given the new
  // character its id at this point.
  EXPECT_EQ(game().lines[0], "create " + serialOf(smith->id()) + " NPC Smith1 Human Guard 3 Old Smith");
  EXPECT_EQ(smith->race(), w.world->findRace("Elf"));
  EXPECT_EQ(smith->job(), w.world->findJob("Guard"));
  EXPECT_FALSE(smith->isTranslucent());
  EXPECT_TRUE(smith->hasColor());
  EXPECT_EQ(smith->equipment().getCount(), 1);  // the elf's slots
  EXPECT_TRUE(w.world->characters().contains(smith));
  // Vitals and experience are each asked for once during creation, so the new character does not
  // wait for an event to have them.
  EXPECT_EQ(w.game->linesOf("vitals").size(), 1u);
  EXPECT_EQ(w.game->linesOf("experience").size(), 1u);
  EXPECT_EQ(w.events.types, (std::vector<uint32_t>{etWorldCharacterCreated}));

  // Refused, or nobody to ask: nothing is left.
  w.events.types.clear();
  // Three ways to fail follow: the game refuses, the request has no one to take it, and the class
  // is null. The count of 1 afterwards is smith alone, so a half-made character is not left in the
  // list, and no created event is sent.
  game().failing = {rtGameCreateCharacter};
  EXPECT_EQ(w.world->createCharacter(w.world->findCharacterClass("NPC"), record), nullptr);
  game().missing = {rtGameCreateCharacter};
  EXPECT_EQ(w.world->createCharacter(w.world->findCharacterClass("NPC"), record), nullptr);
  EXPECT_EQ(w.world->createCharacter(nullptr, record), nullptr);
  EXPECT_EQ(w.world->characters().getCount(), 1);
  EXPECT_TRUE(w.events.types.empty());
}

TEST_F(WorldServiceTest, PartiesAreFoundAndTakenOutByTheirIds) {
  CArea* area = w.worldArea("Home", {"..."});
  CCharacter* hero = w.make("Master", "Hero");
  auto* party = new CParty(hero);
  party->setId(CUniqueId::makeNew());
  area->addParty(party);
  EXPECT_EQ(w.world->findParty(party->id()), party);
  // Taking the party out does not free it: its id is still read on the next line, where the second
  // call finds nothing and returns false, and the test deletes the party itself at the end.
  EXPECT_TRUE(w.world->deleteParty(party->id()));
  EXPECT_FALSE(w.world->deleteParty(party->id()));
  EXPECT_EQ(area->parties().getCount(), 0);
  delete party;
}

// ---- objects ----

TEST_F(WorldServiceTest, FindingAnObjectLooksOnlyWhereTheOutsAsk) {
  CArea* area = w.worldArea("Home", {"...."});
  CCharacter* hero = w.make("Master", "Hero");
  CCharacter* guard = w.make("NPC", "Guard");
  ASSERT_TRUE(guard->moveTo(area, CCellPos(3, 0), 4));
  CWorldObject* loose = w.make("Cup");
  CWorldObject* chest = w.make("Chest");
  CWorldObject* inChest = w.make("Cup");
  chest->contents()->add(inChest, CObjectCollection::kNoSlot);
  CWorldObject* carried = w.make("Cup");
  hero->takeObject(carried, false);
  CWorldObject* lying = w.make("Cup");
  ASSERT_TRUE(lying->placeInArea(area, CCellPos(0, 0), 0, 0));
  CWorldObject* areaChest = w.make("Chest");
  ASSERT_TRUE(areaChest->placeInArea(area, CCellPos(1, 0), 0, 0));
  CWorldObject* inAreaChest = w.make("Cup");
  areaChest->contents()->add(inAreaChest, CObjectCollection::kNoSlot);
  CWorldObject* guardCarries = w.make("Cup");
  guard->takeObject(guardCarries, false);

  CArea* foundArea = nullptr;
  CWorldObject* container = nullptr;
  CCharacter* carrier = nullptr;
  CWorldService& world = *w.world;
  // With the id alone, the search covers just the loose objects. Things in a container, carried by
  // somebody or lying in an area give null, although they exist.
  EXPECT_EQ(world.findObject(loose->id()), loose);
  EXPECT_EQ(world.findObject(inChest->id()), nullptr);
  EXPECT_EQ(world.findObject(carried->id()), nullptr);
  EXPECT_EQ(world.findObject(lying->id()), nullptr);
  EXPECT_EQ(world.findObject(CUniqueId()), nullptr);

  // Each out pointer that is passed widens the search to one more kind of place and receives where
  // the object was found. A null in its position leaves that kind out.
  EXPECT_EQ(world.findObject(inChest->id(), nullptr, &container), inChest);
  EXPECT_EQ(container, chest);
  EXPECT_EQ(world.findObject(carried->id(), nullptr, nullptr, &carrier), carried);
  EXPECT_EQ(carrier, hero);
  EXPECT_EQ(world.findObject(lying->id(), &foundArea), lying);
  EXPECT_EQ(foundArea, area);
  // The cup lies in a chest in the area, but no container out is given, so it is not found.
  // foundArea still held the area from the search before, and the failed search must set it back
  // to null.
  EXPECT_EQ(world.findObject(inAreaChest->id(), &foundArea), nullptr);
  EXPECT_EQ(foundArea, nullptr);
  // Nested places need all their outs: this cup needs area and container, and the one the guard
  // carries inside the area needs the carrier too.
  EXPECT_EQ(world.findObject(inAreaChest->id(), &foundArea, &container), inAreaChest);
  EXPECT_EQ(foundArea, area);
  EXPECT_EQ(container, areaChest);
  EXPECT_EQ(world.findObject(guardCarries->id(), &foundArea, &container, &carrier), guardCarries);
  EXPECT_EQ(carrier, guard);
  EXPECT_EQ(foundArea, area);
  guard->removeFromArea();
}

// ---- names and skills ----

TEST_F(WorldServiceTest, NamesConvertBothWaysAndPassUnchangedWithoutAConversion) {
  EXPECT_STREQ(w.world->toGameName("Hand"), "RightHand");
  EXPECT_STREQ(w.world->fromGameName("RightHand"), "Hand");
  EXPECT_STREQ(w.world->toGameName("Head"), "Head");
  EXPECT_STREQ(w.world->fromGameName("Head"), "Head");
  // Null comes back as null, so a caller may pass on an absent name without checking it first.
  EXPECT_EQ(w.world->toGameName(nullptr), nullptr);
  EXPECT_EQ(w.world->fromGameName(nullptr), nullptr);
}

TEST_F(WorldServiceTest, SkillStatesFollowTheCataloguesTargetTypes) {
  CSkillTemplate* fireball = w.world->findSkill("Fireball");
  CSkillTemplate* heal = w.world->findSkill("Heal");
  CSkillTemplate* sword = w.world->findSkill("Sword");
  // 7 is a state the sync does not give in this test, so a skill that was passed over would show
  // up at once.
  for (CSkillTemplate* skill : {fireball, heal, sword}) skill->setState(7);
  // The last number of each entry decides the state: 0 gives 2, 1 gives 1 and 3 gives 0. FireBall
  // still reaches the skill Fireball despite its capital B, and Nothing, which has no skill here,
  // is passed over.
  game().catalogue = {{"FireBall", 1, 0, 0}, {"Heal", 1, 0, 1}, {"Sword", 1, 0, 3}, {"Nothing", 1, 0, 0}};
  w.world->syncSkillStates();
  EXPECT_EQ(fireball->state(), 2);
  EXPECT_EQ(heal->state(), 1);
  EXPECT_EQ(sword->state(), 0);
  game().catalogue = {{"Heal", 1, 0, 2}};  // an item target leaves the state
  w.world->syncSkillStates();
  EXPECT_EQ(heal->state(), 1);
  EXPECT_EQ(game().linesOf("skills"), (Lines{"skills 0 recompute=1", "skills 0 recompute=1"}));
}

// ---- save sections ----

namespace {

// The five files that a save puts into the "Void" folder. The round trip test goes through this
// list both to see that they were written and to compare their bytes.
const char* const kSections[] = {"World", "Objects", "Characters", "Regions", "Journal"};

// Regions in its own bytes: strings as u16 count with the NUL, then the bytes.
std::string text(const std::string& s) {
  // The count includes the closing NUL and has its low byte first: text("Home") is 05 00, the four
  // letters, then 00. An empty string would thus be 01 00 00, which differs from the bare 00 00
  // that stands for no string.
  std::string out;
  uint16_t n = uint16_t(s.size() + 1);
  out += char(n & 0xFF);
  out += char(n >> 8);
  return out + s + '\0';
}
// Low byte first: u16(2) is 02 00, and u16(60000), which is EA60 in hex, is 60 EA.
std::string u16(int v) { return std::string{char(v & 0xFF), char(v >> 8)}; }

// Gives the world two stores in memory, so that a test can tell which of them a save went to. The
// helpers go past the stores and pass the bytes of Regions straight to and from the service.
class SectionTest : public WorldServiceTest {
 protected:
  SectionTest() {
    w.view.worldStore = worldStore.root();
    w.view.cacheStore = cacheStore.root();
  }
  std::string regions() {
    CMemoryStream out;
    w.world->writeRegions(out);
    return bytesOf(out);
  }
  void readRegions(const std::string& bytes) {
    CMemoryStream in(bytes.data(), uint32_t(bytes.size()));
    w.world->readRegions(in);
  }
  MemoryStore worldStore, cacheStore;
};

}  // namespace

TEST_F(SectionTest, AWorldWithoutAreasWritesRegionsAsTwoZeroBytes) {
  // The two bytes are the count of areas, 0. The part with the links has no count of its own, so
  // without areas it adds nothing.
  EXPECT_EQ(regions(), std::string(2, '\0'));
  w.world->saveSections();
  EXPECT_EQ(cacheStore.read("Void/Regions"), std::string(2, '\0'));
  EXPECT_EQ(game().linesOf("save"), (Lines{"save 0 0"}));
}

TEST_F(SectionTest, RegionsHoldEveryAreasExitsAndTheirLinks) {
  CArea* home = w.worldArea("Home", {"...."});
  CArea* field = w.worldArea("Field", {"...."});
  auto* gate = new CAreaExit("Gate", CCellRect(3, 0, 1, 1));
  auto* back = new CAreaExit("Back", CCellRect(0, 0, 1, 1));
  auto* loose = new CAreaExit("Loose", CCellRect(1, 0, 2, 1));
  home->addExit(gate);
  home->addExit(loose);
  field->addExit(back);
  gate->link(field, back);
  back->link(home, nullptr);  // the area alone
  // First comes the count of areas, then for each its name, its count of exits and each exit's
  // name with four bytes for column, row, width and height. The links follow in the same order,
  // after all exits are known, so Gate can name Back in a later area. Loose has no target and is a
  // single 00 00; Back leads to an area alone, so it is "Home" followed by 00 00. The explicit
  // length 4 keeps the zero bytes in the literals.
  const std::string bytes = u16(2) + text("Home") + u16(2) + text("Gate") + std::string("\x03\x00\x01\x01", 4) +
                            text("Loose") + std::string("\x01\x00\x02\x01", 4) + text("Field") + u16(1) + text("Back") +
                            std::string("\x00\x00\x01\x01", 4) + text("Home") + u16(2) + text("Field") + text("Back") +
                            u16(0) + text("Field") + u16(1) + text("Home") + u16(0);
  EXPECT_EQ(regions(), bytes);

  // Read back into areas without exits; an area renamed since loses its exits.
  home->deleteExit(gate);
  home->deleteExit(loose);
  field->deleteExit(back);
  CAreaEdit edit;
  edit.name = "Meadow";
  edit.columns = 4;
  edit.rows = 1;
  // Field keeps its size and changes just its name. Exits are matched to areas by name, so the
  // records for Field no longer find an owner, yet their bytes must still be read past to reach
  // Home's links.
  field->edit(edit);
  readRegions(bytes);
  ASSERT_EQ(home->exits().getCount(), 2);
  EXPECT_EQ(field->exits().getCount(), 0);
  EXPECT_EQ(home->exits().at(0)->cellRect(), CCellRect(3, 0, 1, 1));
  EXPECT_EQ(home->exits().at(0)->targetArea(), nullptr);  // Field is gone
  EXPECT_EQ(home->exits().at(1)->targetArea(), nullptr);

  // The new Field is added behind Home, the same order as in the bytes, which is what lets the
  // section come out identical when written again.
  w.world->removeArea(field);
  field = w.worldArea("Field", {"...."});
  // Index 0 twice is right: after the first deletion the remaining exit moves to the front.
  home->deleteExit(home->exits().at(0));
  home->deleteExit(home->exits().at(0));
  readRegions(bytes);
  EXPECT_EQ(regions(), bytes);
  EXPECT_EQ(field->exits().at(0)->targetArea(), home);
  EXPECT_EQ(field->exits().at(0)->targetExit(), nullptr);
}

TEST_F(SectionTest, CutRegionsKeepWhatWasRead) {
  CArea* home = w.worldArea("Home", {"...."});
  CArea* field = w.worldArea("Field", {"...."});
  const std::string pass1 = u16(2) + text("Home") + u16(1) + text("Gate") + std::string("\x03\x00\x01\x01", 4) +
                            text("Field") + u16(1) + text("Back") + std::string("\x00\x00\x01\x01", 4);
  readRegions(pass1);  // no links at all: every exit unlinked, nothing said
  ASSERT_EQ(home->exits().getCount(), 1);
  ASSERT_EQ(field->exits().getCount(), 1);
  EXPECT_EQ(home->exits().at(0)->targetArea(), nullptr);

  home->deleteExit(home->exits().at(0));
  field->deleteExit(field->exits().at(0));
  LogCapture log;
  // Home's link is complete, but Field's name breaks off: its count promises 6 bytes and one
  // follows. The link already read from Gate to Back must stay, and the cut is reported once.
  readRegions(pass1 + text("Home") + u16(1) + text("Field") + text("Back") + text("Field").substr(0, 3));
  EXPECT_EQ(home->exits().at(0)->targetExit(), field->exits().at(0));
  EXPECT_EQ(log.text(), (Lines{"Regions: the section ends inside a record; reading stops"}));
  // A count far beyond the bytes stops at the end.
  log.reset();
  // Both the count of areas and Home's count of exits claim 60000. The loops must end with the
  // bytes instead of running through the counts, and a single line in the log shows that neither
  // loop goes on complaining.
  readRegions(u16(60000) + text("Home") + u16(60000));
  EXPECT_EQ(log.lines(), 1);
}

TEST_F(SectionTest, TheSectionsRoundTripByteForByteFromStoreToStore) {
  CArea* home = w.worldArea("Home", {"...."});
  CArea* field = w.worldArea("Field", {"...."});
  auto* gate = new CAreaExit("Gate", CCellRect(3, 0, 1, 1));
  home->addExit(gate);
  field->addExit(new CAreaExit("Back", CCellRect(0, 0, 1, 1)));
  gate->link(field, field->exits().at(0));
  CCharacter* hero = w.make("Master", "Hero");
  hero->takeObject(w.make("Cup"), false);
  w.make("NPC", "Guard");
  w.make("Potion");
  gJournal->addEntry("Quest", "Start", "Go north", 2);
  gGameClock->setTime(3, 14, 30, 0);
  w.world->saveSections();
  EXPECT_EQ(game().linesOf("save"), (Lines{"save 0 0"}));
  // The memory store answers "missing" for a file it does not have, so this checks that each of
  // the five sections was written, whatever it holds.
  for (const char* name : kSections) EXPECT_NE(cacheStore.read(std::string("Void/") + name), "missing") << name;

  // A new game from the World store's areas reads the cache's sections...
  w.world->clear();
  // The areas are made again by hand because the sections do not bring them back. Regions only
  // hangs exits on areas that already exist under the saved names.
  w.worldArea("Home", {"...."});
  w.worldArea("Field", {"...."});
  w.world->loadSections();
  EXPECT_EQ(game().linesOf("load"), (Lines{"load 0"}));
  EXPECT_EQ(w.world->characters().getCount(), 2);
  // The Potion is the one loose object. The Cup must come back in the hero's hands and not be
  // counted here.
  EXPECT_EQ(w.world->looseObjects().getCount(), 1);
  EXPECT_EQ(gJournal->entries().getCount(), 1);
  EXPECT_EQ(gGameClock->day(), 3u);
  // ...and writes the same bytes into another store.
  MemoryStore other;
  // The second save goes to another store, so the first store's bytes stay untouched for the
  // comparison. A field that is lost or changed on loading would show as a difference.
  w.view.cacheStore = other.root();
  w.world->saveSections();
  for (const char* name : kSections) {
    std::string path = std::string("Void/") + name;
    EXPECT_EQ(other.read(path), cacheStore.read(path)) << name;
  }
}

TEST_F(SectionTest, TheFolderIsTheDesignersWorldStoreOrTheCacheFallingBackToIt) {
  // The designer saves into the World store.
  w.view.designer = true;
  gJournal->addEntry("Designer", "Note", "", 0);
  w.world->saveSections();
  EXPECT_NE(worldStore.read("Void/Journal"), "missing");
  EXPECT_EQ(cacheStore.read("Void/Journal"), "missing");

  // A game whose cache has no "Void" reads the World store's.
  w.view.designer = false;
  gJournal->clear();
  w.world->loadSections();
  EXPECT_EQ(gJournal->entries().getCount(), 1);
  // Falling back to the World store is a pure read: looking for the folder must not create "Void"
  // in the cache, or the next load would find it there and stop falling back.
  EXPECT_EQ(cacheStore.root()->findDirectory("Void", false), nullptr);

  // Once the cache has one, the World store's is not read, not even for a section
  // the cache lacks.
  gJournal->clear();
  // This save creates the cache's folder. The entry added next exists only in memory, and then the
  // cache's Journal file is removed, so the load finds the folder but not that section.
  w.world->saveSections();
  gJournal->addEntry("Game", "Only", "", 0);
  cacheStore.root()->findFile("Void/Journal", false)->remove();
  w.world->loadSections();
  // A missing section leaves the journal as it is, so the entry "Game" survives. Had the World
  // store been read, its entry "Designer" would be here.
  EXPECT_EQ(gJournal->entries().getCount(), 1);
  EXPECT_STREQ(gJournal->entries().at(0)->topic().c_str(), "Game");

  // Without stores nothing is read or written.
  w.view.cacheStore = nullptr;
  w.view.worldStore = nullptr;
  // The folder is null whether it is asked for writing or for reading, and the save and the load
  // that follow must cope with that and simply do nothing.
  EXPECT_EQ(w.world->saveFolder(true), nullptr);
  EXPECT_EQ(w.world->saveFolder(false), nullptr);
  w.world->saveSections();
  w.world->loadSections();
}
