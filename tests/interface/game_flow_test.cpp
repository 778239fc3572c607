// The game flow on the program's own data (flow_program.h): saves and loads checked
// on the bytes of the cache store and the slots, the end of a game, a finished game
// and its hall of fame, and the run on both roads.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/block_store.h"
#include "core/game_clock.h"
#include "core/host/headless_host.h"
#include "core/stream.h"
#include "flow_program.h"
#include "interface/area_form.h"
#include "interface/area_view.h"
#include "interface/game_records.h"
#include "interface/main_form.h"
#include "interface/task_kinds.h"
#include "interface/ui_event_classes.h"
#include "rules/game_events.h"
#include "rules/ui_events.h"
#include "ui/message_box.h"
#include "ui/ui_manager.h"
#include "world/area.h"
#include "world/character.h"
#include "world/character_kinds.h"
#include "world/party.h"

namespace {

// Builds the expected bytes of views, save infos and hall of fame entries by hand and compares
// them with what the UI service writes. Each test brings up the flow, makes a cache store where it
// needs one, changes the area form, view or clock, and then saves, loads or ends the game.
// FlowGame's requests and the Listener's UI events go into one list of lines, so tests can check
// their order. Several tests change the live state between a save and a load, to tell a restored
// value from one merely left alone.
std::string le16(uint16_t v) { return std::string{char(v & 0xFF), char(v >> 8)}; }
// The low half goes first: 45 becomes the bytes 2D 00 00 00.
std::string le32(uint32_t v) { return le16(uint16_t(v)) + le16(uint16_t(v >> 16)); }
// A string as CString writes one made from the text.
std::string str(const std::string& text) { return le16(uint16_t(text.size() + 1)) + text + '\0'; }
// The bytes the string's own buffer writes.
std::string bytesOf(const CString& text) {
  // The string writes itself, so spare bytes in its buffer are counted as well; str() would be
  // wrong for such a string.
  CMemoryStream out;
  text.write(out);
  return std::string(reinterpret_cast<const char*>(out.data()), out.getSize());
}

// The UI events heard, as words, into the game's own lines so the order shows.
class Listener : public CService {
 public:
  explicit Listener(std::vector<std::string>& lines) : CService("Listener"), mLines(lines) {}
  void onEvent(CBusEvent* event) override {
    // Other events are dropped, so the lines hold these four kinds and the game's requests and can
    // be compared by index.
    switch (event->getType()) {
      case etUIReset: mLines.push_back("reset"); break;
      case etUIGameStarted:
        mLines.push_back("started " + std::to_string(static_cast<CUIGameStartedEvent*>(event)->playFlag()));
        break;
      case etUIGameClosed: mLines.push_back("closed"); break;
      case etUIControlSignal: mLines.push_back("signal"); break;
      default: break;
    }
  }

 private:
  std::vector<std::string>& mLines;
};

class GameFlowTest : public FlowProgramTest {
 protected:
  void TearDown() override {
    // The listener refers to the game's lines and is a service on the bus, so it goes before the
    // base deletes the game and the bus.
    listener.reset();
    FlowProgramTest::TearDown();
  }
  bool startGame() {
    if (!startFlow()) return false;
    // Made after startFlow(), which creates both the bus it joins and the game whose lines it
    // fills.
    listener = std::make_unique<Listener>(game->lines);
    // The areas a new game has.
    gWorldService->loadAreas();
    return true;
  }
  // A character of the class, outside areas.
  CCharacter* character(const char* className, const char* identifier, const char* display) {
    // One of the class "Master" also becomes gMaster, whose name the slot tests read.
    CCharacterCreation record;
    record.identifierName = identifier;
    record.displayName = display;
    return gWorldService->createCharacter(gWorldService->findCharacterClass(className), record);
  }
  CArea* area(const char* name) { return gWorldService->findAreaByName(name); }
  // Empty when the view file is missing, as storeFile() gives no error.
  std::string view() { return storeFile(gUIService->cacheFolder(), "Void/View"); }
  bool storeChecks() {
    // The paths are quoted because either may hold blanks, and the tool's output is dropped: its
    // exit status alone decides.
    std::string command = std::string("\"") + VELDMARIS_STORETOOL + "\" check \"" + (home / "Cache") + "\" >/dev/null";
    return std::system(command.c_str()) == 0;
  }

  std::unique_ptr<Listener> listener;
};

}  // namespace

// ---- saving and loading ----

TEST_F(GameFlowTest, ASaveWithoutAreaWritesAnEmptyNameAndLoadsBackWithNone) {
  ASSERT_TRUE(startGame());
  gUIService->createCacheStore();
  gUIService->saveGame();
  CPoint origin = gAreaView->scrollOrigin();
  // 13 bytes: a zero length for the area name, two 16-bit scroll values, a 32-bit rotation, then
  // three zeros, which are the empty character name's length and the battle flag.
  EXPECT_EQ(view(), std::string("\0\0", 2) + le16(uint16_t(origin.x)) + le16(uint16_t(origin.y)) +
                        le32(uint32_t(gAreaView->rotation())) + std::string("\0\0\0", 3));
  for (const char* section : {"World", "Objects", "Characters", "Regions", "Journal"})
    EXPECT_NE(gUIService->cacheFolder()->findFile((std::string("Void/") + section).c_str(), false), nullptr)
        << section;
  EXPECT_EQ(game->linesOf("save"), (std::vector<std::string>{"save 0"}));
  // A save or load has to give back each busy mark it takes, or the count would stay above 0.
  EXPECT_EQ(gUIService->busyCount(), 0);

  gUIService->loadGame();
  EXPECT_EQ(gAreaForm->area(), nullptr);
  EXPECT_EQ(gAreaForm->character(), nullptr);
  EXPECT_FALSE(gAreaForm->inBattle());
  EXPECT_TRUE(gGameClock->isRunning());
  EXPECT_EQ(game->linesOf("load"), (std::vector<std::string>{"load 0"}));
  EXPECT_EQ(gUIService->busyCount(), 0);
  // The load started the clock, so it is stopped before the teardown.
  gGameClock->stop();
}

TEST_F(GameFlowTest, TheViewKeepsAreaTurnCharacterAndTheBattlesPartyExactlyInBattle) {
  ASSERT_TRUE(startGame());
  gUIService->createCacheStore();
  CArea* meadow = area("Millbrook");
  ASSERT_NE(meadow, nullptr);
  gAreaForm->setArea(meadow);
  ASSERT_TRUE(meadow->isLoaded());
  CCharacter* hero = character("Master", "Hero1", "Aldric");
  ASSERT_NE(hero, nullptr);
  gAreaForm->setCharacter(hero);
  // A turn other than 0, so the load further down has something to restore.
  gAreaView->setRotation(2);
  auto* party = new CParty(hero);
  meadow->parties().add(party);
  // Copied, because the load brings the party back with its area and the pointer can't be relied
  // on after that.
  const CUniqueId partyId = party->id();

  // The first round saves outside battle, the second in it, over the same view file. The second
  // view is longer by the 8 bytes of the party's id.
  for (bool battle : {false, true}) {
    SCOPED_TRACE(battle);
    if (battle) gAreaForm->battleStart(party);
    gUIService->saveGame();
    CPoint origin = gAreaView->scrollOrigin();
    // In order: area name, scroll x and y, rotation, the character's identifier name, battle flag.
    std::string expected = bytesOf(meadow->name()) + le16(uint16_t(origin.x)) + le16(uint16_t(origin.y)) + le32(2) +
                           bytesOf(hero->identifierName()) + char(battle ? 1 : 0);
    // The id follows the flag in battle alone, its random part before its serial. Outside battle
    // the file ends with the flag.
    if (battle) expected += le32(partyId.getRandom()) + le32(partyId.getSerial());
    EXPECT_EQ(view(), expected);
    // Either form is accepted, so the test doesn't depend on whether the area is kept as one file
    // or as a folder.
    EXPECT_TRUE(gUIService->cacheFolder()->findFile("Areas/Millbrook", false) ||
                gUIService->cacheFolder()->findDirectory("Areas/Millbrook", false))
        << "the loaded area saves its files";
    EXPECT_TRUE(storeChecks());
  }

  // The live state is moved away from the saved one, so battle and rotation 2 can come only from
  // the file.
  gAreaForm->battleEnd();
  gAreaView->setRotation(0);
  gUIService->loadGame();
  ASSERT_NE(gAreaForm->area(), nullptr);
  EXPECT_STREQ(gAreaForm->area()->name().c_str(), "Millbrook");
  EXPECT_EQ(gAreaView->rotation(), 2);
  ASSERT_NE(gAreaForm->character(), nullptr);
  EXPECT_STREQ(gAreaForm->character()->identifierName().c_str(), "Hero1");
  EXPECT_TRUE(gAreaForm->inBattle());
  EXPECT_EQ(gAreaForm->enemyPartyId(), partyId) << "the party comes back with its area";
  EXPECT_FALSE(game->linesOf("skills").empty()) << "the character's skills are listed again";
  gGameClock->stop();
}

TEST_F(GameFlowTest, AViewThatEndsEarlyKeepsTheFieldsItHoldsWhole) {
  ASSERT_TRUE(startGame());
  gUIService->createCacheStore();
  gAreaForm->setArea(area("Millbrook"));
  gUIService->saveGame();
  std::string whole = view();
  // The area name, the scroll origin and the first half of the rotation.
  CFileEntry* file = gUIService->cacheFolder()->findFile("Void/View", false);
  COutputStream* out = file->openWrite(true);
  // The 6 bytes after the name are 4 of scroll origin and 2 of the rotation's 4.
  out->write(whole.data(), uint32_t(bytesOf(area("Millbrook")->name()).size() + 6));
  // The stream is closed before the flush, and the flush comes before the load, so the load meets
  // the shortened file.
  delete out;
  gUIService->cacheStore()->flush();
  // Set after the save, so a rotation pieced together from the two bytes present would show as a
  // change from 3.
  gAreaView->setRotation(3);
  gUIService->loadGame();
  ASSERT_NE(gAreaForm->area(), nullptr);
  EXPECT_STREQ(gAreaForm->area()->name().c_str(), "Millbrook");
  EXPECT_EQ(gAreaView->rotation(), 3) << "a rotation cut short is not applied";
  EXPECT_FALSE(gAreaForm->inBattle());
  EXPECT_TRUE(gGameClock->isRunning());
  gGameClock->stop();
}

TEST_F(GameFlowTest, AViewCutShortInsideTheAreaNameReadsNothingAfterIt) {
  ASSERT_TRUE(startGame());
  gUIService->createCacheStore();
  gUIService->cacheStore()->flush();
  // A name buffer of 40 bytes with spare zeros, cut after 30 of them: what follows
  // the cut would read as a scroll origin "Mi", "ll" and rotation 0.
  std::string name = std::string("Mill") + std::string(36, '\0');
  // The length announces 40 bytes but 30 follow, so the whole file is 32 bytes long and the name
  // can't be read in full.
  std::string cut = le16(40) + name.substr(0, 30);
  CDirectory* folder = gUIService->cacheFolder()->makeDirectory("Void");
  ASSERT_NE(folder, nullptr);
  COutputStream* out = folder->makeFile("View", 0)->openWrite(true);
  out->write(cut.data(), uint32_t(cut.size()));
  delete out;
  gUIService->cacheStore()->flush();
  // An area and a turn are set first to show the two outcomes apart: the load leaves no area,
  // since no name was read, while the turn stays at 1.
  gAreaForm->setArea(area("Millbrook"));
  gAreaView->setRotation(1);
  gUIService->loadGame();
  EXPECT_EQ(gAreaForm->area(), nullptr);
  EXPECT_EQ(gAreaView->rotation(), 1);
  // None of the bytes of the broken name may be taken for a scroll position, so the origin is the
  // default one.
  EXPECT_EQ(gAreaView->scrollOrigin(), CPoint());
  EXPECT_FALSE(gAreaForm->inBattle());
  gGameClock->stop();
}

TEST_F(GameFlowTest, AViewWhoseRotationIsNoQuarterTurnKeepsTheTurnTheViewHas) {
  ASSERT_TRUE(startGame());
  gUIService->createCacheStore();
  gAreaForm->setArea(area("Millbrook"));
  gUIService->saveGame();
  const std::string whole = view();
  // The rotation sits after the name and the two 16-bit scroll values, hence the 4.
  const size_t at = bytesOf(area("Millbrook")->name()).size() + 4;
  // 4 is the first value past the turns 0 to 3. The other two are negative when read as signed
  // 32-bit numbers, so a check of the upper bound alone would let them through.
  for (uint32_t rotation : {4u, 0x80000000u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(rotation);
    std::string damaged = whole;
    damaged.replace(at, 4, le32(rotation));
    COutputStream* out = gUIService->cacheFolder()->findFile("Void/View", false)->openWrite(true);
    out->write(damaged.data(), uint32_t(damaged.size()));
    delete out;
    gUIService->cacheStore()->flush();
    // Set again in each round, so every damaged value is tested against a known turn.
    gAreaView->setRotation(1);
    gUIService->loadGame();
    ASSERT_NE(gAreaForm->area(), nullptr);
    EXPECT_STREQ(gAreaForm->area()->name().c_str(), "Millbrook") << "the fields before it stay applied";
    EXPECT_EQ(gAreaView->rotation(), 1);
    EXPECT_TRUE(gGameClock->isRunning());
    gGameClock->stop();
  }
}

TEST_F(GameFlowTest, WithoutCacheStoreOrViewFileALoadGoesOnWithoutAView) {
  ASSERT_TRUE(startGame());
  // "Cache.idx" alone is no store.
  writeFile("Cache.idx", "");
  gUIService->loadGame();
  // The index file was there without its image, and the load neither opens a store from it nor
  // makes a new one.
  EXPECT_EQ(gUIService->cacheStore(), nullptr);
  EXPECT_EQ(gAreaForm->area(), nullptr);
  EXPECT_TRUE(gGameClock->isRunning());
  EXPECT_EQ(gUIService->busyCount(), 0);
  gGameClock->stop();
  // A store without the file.
  gUIService->createCacheStore();
  // Puts the empty store on disk, so this load finds a valid store and lacks just the view.
  gUIService->cacheStore()->flush();
  gUIService->loadGame();
  EXPECT_NE(gUIService->cacheStore(), nullptr);
  EXPECT_TRUE(gGameClock->isRunning());
  gGameClock->stop();
}

// ---- slots ----

TEST_F(GameFlowTest, ASavedSlotCarriesTheSaveInfoAndBothCacheFiles) {
  ASSERT_TRUE(startGame());
  // Tried before there is a cache store: no slot file appears and the game isn't even asked to
  // save.
  gUIService->saveSlot("Slot1");
  EXPECT_FALSE(exists("Slot1.idx")) << "nothing without a cache store";
  EXPECT_TRUE(game->linesOf("save").empty());

  gUIService->createCacheStore();
  ASSERT_NE(character("Master", "Hero1", "Aldric"), nullptr);
  // 5 hours and 7 milliseconds, 18,000,007 in all; the odd 7 shows that the time is saved
  // unrounded.
  gGameClock->advance(5 * 3600000u + 7);
  // Taken before the save, so the expected time is the clock's own value.
  uint32_t time = gGameClock->time();
  gUIService->saveSlot("Slot1");
  EXPECT_EQ(storeFile(gUIService->cacheFolder(), "Void/SaveInfo"), bytesOf(gMaster->displayName()) + str("General") + le32(time));
  // Guards the comparison above: the name's buffer has no spare bytes, just a length of 7, six
  // letters and the closing zero.
  EXPECT_EQ(bytesOf(gMaster->displayName()), str("Aldric"));
  EXPECT_FALSE(view().empty());
  // The slot is a copy of both store files byte for byte, so the cache must be fully written out
  // before it is copied.
  EXPECT_EQ(fileBytes("Slot1.idx"), fileBytes("Cache.idx"));
  EXPECT_EQ(fileBytes("Slot1.img"), fileBytes("Cache.img"));
  EXPECT_EQ(gUIService->busyCount(), 0);
}

TEST_F(GameFlowTest, LoadingASlotResetsTheGameThenLoadsTheSlotsCopy) {
  ASSERT_TRUE(startGame());
  gUIService->createCacheStore();
  gAreaForm->setArea(area("Greenway"));
  gUIService->saveSlot("Slot2");
  // The cache store now holds Millbrook while the slot holds Greenway, so the area found after the
  // load tells which of them was read.
  gAreaForm->setArea(area("Millbrook"));
  gUIService->saveGame();
  // Cleared so that index 0 is the first thing the load does; the reset has to come before the
  // game's own load.
  game->lines.clear();

  gUIService->loadSlot("Slot2");
  ASSERT_GE(game->lines.size(), 2u);
  EXPECT_EQ(game->lines[0], "reset");
  EXPECT_EQ(game->lines[1], "load 0");
  ASSERT_NE(gAreaForm->area(), nullptr);
  EXPECT_STREQ(gAreaForm->area()->name().c_str(), "Greenway");
  // The slot's image has replaced the cache's, so play goes on from the copy and the slot itself
  // stays as saved.
  EXPECT_EQ(fileBytes("Cache.img"), fileBytes("Slot2.img"));
  EXPECT_EQ(gUIService->busyCount(), 0);
  gGameClock->stop();
}

TEST_F(GameFlowTest, ASlotWithADamagedIndexIsNamedAndTheRunningGameStays) {
  ASSERT_TRUE(startGame());
  gUIService->createCacheStore();
  gAreaForm->setArea(area("Millbrook"));
  gUIService->saveGame();
  writeFile("Broken.idx", "not an index at all");
  writeFile("Broken.img", std::string(256, 'x'));
  // Kept to prove that a refused slot leaves both files of the running game's store untouched.
  std::string index = fileBytes("Cache.idx"), blocks = fileBytes("Cache.img");
  game->lines.clear();

  // Three ways to fail: an index that can't be read, no files at all, and a name that climbs out
  // of the folder.
  for (const char* slot : {"Broken", "Missing", "../Broken"}) {
    SCOPED_TRACE(slot);
    // The machine keeps the boxes of earlier rounds, so the check is for one more than before.
    size_t boxes = machine().messageBoxes().size();
    gUIService->loadSlot(slot);
    ASSERT_EQ(machine().messageBoxes().size(), boxes + 1);
    EXPECT_NE(machine().messageBoxes().back().text.find(slot), std::string::npos);
    EXPECT_EQ(fileBytes("Cache.idx"), index);
    EXPECT_EQ(fileBytes("Cache.img"), blocks);
    EXPECT_TRUE(game->lines.empty()) << "nothing is sent";
    EXPECT_NE(gAreaForm->area(), nullptr);
    EXPECT_EQ(gUIService->busyCount(), 0);
  }
}

// ---- the end of a game ----

TEST_F(GameFlowTest, AnEndedGameResumesFromTheCacheFilesAndItsPostedEventsAreDropped) {
  ASSERT_TRUE(startGame());
  gUIService->createCacheStore();
  gAreaForm->show();
  gAreaForm->setArea(area("Whisperwood"));
  CCharacter* hero = character("Master", "Hero1", "Aldric");
  gAreaForm->setCharacter(hero);
  // Posting only queues the event: it would be delivered at the tick after endGame(), which is too
  // late.
  listener->postEvent(new CUIControlSignalEventImpl(3));

  gUIService->endGame();
  gUIService->onTick();
  EXPECT_TRUE(game->linesOf("signal").empty()) << "posted before the end, never delivered";
  EXPECT_FALSE(gAreaForm->isOpen());
  EXPECT_EQ(gAreaForm->area(), nullptr);
  // With the World emptied, the area and character found after the load must have been made anew
  // from the cache files.
  EXPECT_EQ(gWorldService->areas().getCount(), 0);
  EXPECT_EQ(game->lines.back(), "reset");
  // Ending a game keeps its cache files so that it can be resumed, while a game over removes them.
  EXPECT_TRUE(exists("Cache.idx") && exists("Cache.img"));
  EXPECT_EQ(gUIService->busyCount(), 0);

  gUIService->loadGame();
  ASSERT_NE(gAreaForm->area(), nullptr);
  EXPECT_STREQ(gAreaForm->area()->name().c_str(), "Whisperwood");
  ASSERT_NE(gAreaForm->character(), nullptr);
  EXPECT_STREQ(gAreaForm->character()->identifierName().c_str(), "Hero1");
  gGameClock->stop();
}

TEST_F(GameFlowTest, AGameOverTextShowsInAGameOverBoxAndNoneWithoutOne) {
  ASSERT_TRUE(startGame());
  struct Seen {
    int depth = -1;
    std::string caption, text;
  };
  std::vector<Seen> seen;
  // Copies the box's texts while it is open, since the checks run after the driver has finished
  // and the box is gone.
  auto note = [&] {
    Seen s;
    s.depth = gUIManager->getModalDepth();
    // The top dialog is asked for only when the depth isn't 0; otherwise the cast gets null and
    // both texts stay empty.
    if (auto* box = dynamic_cast<CMessageBox*>(s.depth ? gUIManager->getModalTop() : nullptr)) {
      CControl* bar = box->getTitleBar();
      s.caption = bar && bar->getCaption() ? bar->getCaption() : "";
      CControl* message = box->findChild("Message", nullptr);
      s.text = message && message->getCaption() ? message->getCaption() : "";
    }
    seen.push_back(s);
  };
  // These calls queue steps, and nothing happens until run() plays them in order.
  driver.act("loses", [&] { gUIService->gameOver(false, "The party has fallen."); });
  // Enter closes the first box; left open, it would still count in the depth seen after the second
  // game over.
  driver.act("reads the box", note).key(host::kKeyEnter);
  driver.act("wins without a text", [&] { gUIService->gameOver(true, nullptr); });
  driver.act("looks for a box", note);
  EXPECT_TRUE(driver.run());
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].depth, 1);
  EXPECT_EQ(seen[0].caption, "Game Over");
  EXPECT_EQ(seen[0].text, "The party has fallen.");
  EXPECT_EQ(seen[1].depth, 0);
}

TEST_F(GameFlowTest, ALostGameEventShowsItsTextUnderGameOverAndTheCacheFilesGo) {
  ASSERT_TRUE(startGame());
  gUIService->createCacheStore();
  ASSERT_TRUE(exists("Cache.idx") && exists("Cache.img"));
  std::string caption, text;
  // Goes in as the game's event instead of a direct gameOver() call, so the path from the event to
  // the box is tested too.
  driver.act("the game sends its end", [] { sendGameEvent(new CGameOverEvent(0, "The party has fallen.")); });
  driver.act("reads the box", [&] {
    if (auto* box = dynamic_cast<CMessageBox*>(gUIManager->getModalDepth() ? gUIManager->getModalTop() : nullptr)) {
      CControl* bar = box->getTitleBar();
      caption = bar && bar->getCaption() ? bar->getCaption() : "";
      CControl* message = box->findChild("Message", nullptr);
      text = message && message->getCaption() ? message->getCaption() : "";
    }
  }).key(host::kKeyEnter);
  EXPECT_TRUE(driver.run());
  EXPECT_EQ(caption, "Game Over");
  EXPECT_EQ(text, "The party has fallen.");
  // The end of the game removes both files, so a lost game can't be continued from them.
  EXPECT_FALSE(exists("Cache.idx"));
  EXPECT_FALSE(exists("Cache.img"));
}

TEST_F(GameFlowTest, TheHallOfFameCountsItsEntriesAndAppendsTheNewOne) {
  ASSERT_TRUE(startGame());
  ASSERT_NE(character("Master", "Hero1", "Aldric"), nullptr);
  // One entry is 35 bytes: 9 for "Aldric", 10 for each "General", 4 for the score and 2 for the
  // hours.
  auto entry = [](int32_t score, uint16_t hours) {
    return str("Aldric") + str("General") + str("General") + le32(uint32_t(score)) + le16(hours);
  };
  // The first entry makes the file; the cache files go.
  gUIService->createCacheStore();
  // The categories add up to 30, and the bonus of 50 percent raises that to the 45 expected below.
  game->categories = {40, -10};
  game->bonus = 50;
  // One millisecond short of 71 hours: the entry counts whole hours, so it says 70.
  gGameClock->advance(70u * 3600000u + 3599999u);
  gUIService->gameOver(true, nullptr);
  EXPECT_EQ(fileBytes("Veldmaris.hsc"), le16(1) + entry(45, 70));
  EXPECT_FALSE(exists("Cache.idx") || exists("Cache.img"));
  EXPECT_FALSE(gGameClock->isRunning());
  EXPECT_EQ(game->lines.back(), "reset");

  // The tenth rewrites the count and follows the ninth.
  std::string nine = le16(9);
  // Eight proper entries and then loose bytes in the ninth's place, so the test fails if the file
  // is parsed and written anew instead of being appended to.
  for (int i = 0; i < 8; ++i) nine += entry(i, uint16_t(i));
  nine += std::string("odd bytes of the ninth");
  writeFile("Veldmaris.hsc", nine);
  // Each score is the sum of the categories changed by the bonus percent and kept from going below
  // 0: -5 with 50 gives 0, 100 with -50 gives 50, and 15 with 0 stays 15.
  struct Case {
    std::vector<int32_t> categories;
    int32_t bonus;
    int32_t score;
  } cases[] = {
      {{-5}, 50, 0},
      {{100}, -50, 50},
      {{7, 8}, 0, 15},
  };
  std::string expected = nine;
  uint16_t count = 9;
  for (const Case& c : cases) {
    game->categories = c.categories;
    game->bonus = c.bonus;
    // Every finished game empties the World: each has a Master of its own.
    ASSERT_NE(character("Master", "Hero2", "Aldric"), nullptr);
    // A lost game gets its entry just as a won one does.
    gUIService->gameOver(false, nullptr);
    ++count;
    // Only the two count bytes at the front change, to 10, 11 and 12 in turn, and the new entry
    // goes at the end. Its hours are 0 because the clock starts over after each finished game.
    expected = le16(count) + expected.substr(2) + entry(c.score, 0);
    EXPECT_EQ(fileBytes("Veldmaris.hsc"), expected) << c.score;
  }

  // A file too short for its count starts again.
  writeFile("Veldmaris.hsc", std::string(1, '\x7F'));
  ASSERT_NE(character("Master", "Hero3", "Aldric"), nullptr);
  game->categories = {3};
  game->bonus = 0;
  gUIService->gameOver(false, nullptr);
  EXPECT_EQ(fileBytes("Veldmaris.hsc"), le16(1) + entry(3, 0));
}

// ---- the run ----

TEST_F(GameFlowTest, InTheDesignerALoadReloadsTheWorldButNotTheViewNorTheClock) {
  // Written before the start, since startFlow() copies the program's Preferences.dat unless the
  // test has its own.
  inDesigner();
  ASSERT_TRUE(startGame());
  ASSERT_TRUE(gUIService->isDesignerMode());
  game->lines.clear();
  gUIService->loadGame();
  EXPECT_GT(gWorldService->areas().getCount(), 0);
  // The designer loads every area's contents as well.
  EXPECT_EQ(game->linesOf("load").back(), "load 0");
  // The designer's load leaves the view alone, so no area is opened and the clock isn't started,
  // though the areas themselves are loaded.
  EXPECT_EQ(gAreaForm->area(), nullptr);
  EXPECT_FALSE(gGameClock->isRunning());
  EXPECT_EQ(gUIService->busyCount(), 0);
}

TEST_F(GameFlowTest, TheDesignersRunOpensTheHomeAreaWithTheCompass) {
  inDesigner();
  ASSERT_TRUE(startGame());
  // The script ends the program, so that run() returns and the lines can be checked.
  ASSERT_TRUE(machine().loadScriptText("wait 10\nquit\n"));
  game->lines.clear();
  gUIService->run();
  ASSERT_GE(game->lines.size(), 3u);
  EXPECT_EQ(game->lines[0], "started 0");
  // The world is made sure of once, between the start and the close of the game.
  EXPECT_EQ(game->linesOf("ensure").size(), 1u);
  EXPECT_EQ(game->lines.back(), "closed");
  ASSERT_NE(gAreaForm->area(), nullptr);
  EXPECT_STREQ(gAreaForm->area()->name().c_str(), "Millbrook");
  ASSERT_NE(gCompassTask, nullptr);
  EXPECT_TRUE(gCompassTask->isActive());
  EXPECT_TRUE(game->linesOf("save").empty()) << "the designer saves nothing at the end";
}

TEST_F(GameFlowTest, PlayWithoutTheTitleFormSaysSoAndStartsNothing) {
  ASSERT_TRUE(startGame());
  ASSERT_TRUE(machine().loadScriptText("wait 10\nquit\n"));
  // copyProgram() leaves MainForm.dat out, so there is no title form here unless a test writes the
  // file itself.
  gUIService->run();
  ASSERT_EQ(machine().messageBoxes().size(), 1u);
  EXPECT_NE(machine().messageBoxes()[0].text.find("\"MainForm\""), std::string::npos);
  // Not even "started" or "closed" may appear: the run gives up before it announces a game.
  EXPECT_TRUE(game->lines.empty());
}

// ---- the title over play ----

// The System menu's pause is the title form's to release, once, however the player
// leaves it; a game whose Master is gone (a dead Master's game, continued) still
// gets its pause back, so later dialogs stop the clock again. A load the title
// refuses keeps the title, and its pause, over the game.
TEST_F(GameFlowTest, TheMenuOverPlayReleasesItsOnePauseHoweverThePlayerLeavesIt) {
  // The title form's data has to be in place before startFlow(), which brings up the UI service
  // that makes the form.
  writeFile("MainForm.dat", TempFolder::read(std::string(VELDMARIS_PROGRAM_FOLDER) + "/MainForm.dat"));
  ASSERT_TRUE(startFlow());
  ASSERT_NE(gMainForm, nullptr);
  // `masterGone` deletes the Master before the menu opens, `saved` says whether the slot's image
  // is intact when the menu is left, and `leave` lists the form's methods called in turn to leave
  // it.
  struct Case {
    const char* name;
    const char* menu;
    bool masterGone;
    bool saved;
    std::vector<void (CMainForm::*)()> leave;
  } cases[] = {
      {"cancel", "ShowLoadMenu", false, true, {&CMainForm::Cancel}},
      {"save", "ShowSaveMenu", false, true, {&CMainForm::Save}},
      {"load", "ShowLoadMenu", false, true, {&CMainForm::Load}},
      {"load without a Master", "ShowLoadMenu", true, true, {&CMainForm::Load}},
      {"a new game", "ShowLoadMenu", false, true, {&CMainForm::ShowNewGameMenu, &CMainForm::StartNewGame}},
      {"cancel without a Master, then continue", "ShowLoadMenu", true, true, {&CMainForm::Cancel, &CMainForm::Continue}},
      {"a load refused", "ShowLoadMenu", true, false, {&CMainForm::Load}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every round starts from a cleared form, a fresh World and a new store, so a pause or Master
    // left by one case can't reach the next.
    gAreaForm->reset();
    gWorldService->clear();
    gWorldService->loadAreas();
    ASSERT_TRUE(gUIService->createCacheStore());
    CCharacterCreation record;
    record.identifierName = "Hero1";
    record.displayName = "Aldric";
    ASSERT_NE(gWorldService->createCharacter(gWorldService->findCharacterClass("Master"), record), nullptr);
    gAreaForm->setArea(gWorldService->findAreaByName("Greenway"));
    gAreaForm->show();
    ASSERT_TRUE(gUIService->saveSlot("Saved"));
    gGameClock->start();
    // The count must start at 0 for the single pause taken by the menu to show as 1.
    ASSERT_EQ(gAreaForm->pauseDepth(), 0);
    // Deleted after the slot was saved, so the slot still holds a Master although the game in play
    // has none.
    if (c.masterGone) gWorldService->deleteCharacter(gMaster, false);
    gMainForm->runOverPlay(c.menu);
    EXPECT_EQ(gAreaForm->pauseDepth(), 1);
    EXPECT_FALSE(gGameClock->isRunning());
    auto* content = dynamic_cast<CFrame*>(
        gMainForm->panel(c.menu == std::string("ShowLoadMenu") ? "LoadMenu" : "SaveMenu")->findChild("ContentFrame", nullptr));
    ASSERT_TRUE(content && content->getChildren().getCount());
    // Picks the record as a click would, because loading and saving work on the selected slot.
    gMainForm->slotSelected(dynamic_cast<CGameRecord*>(content->getChildren().at(0)), true);
    ASSERT_STREQ(gMainForm->selectedSlot(), "Saved");
    const std::string blocks = fileBytes("Saved.img");
    // Emptied after the selection, so the slot is still listed and it is the load itself that
    // fails.
    if (!c.saved) writeFile("Saved.img", "");
    // Calls each method on the form through its member pointer, in the order given.
    for (auto leave : c.leave) (gMainForm->*leave)();
    if (!c.saved) {
      // The refused load must leave the title open with its one pause still held, so the game
      // behind it doesn't run on.
      EXPECT_TRUE(gMainForm->isOpen());
      EXPECT_TRUE(gMainForm->holdsPlayPaused());
      EXPECT_EQ(gAreaForm->pauseDepth(), 1);
      // The image is put back before the title is left by Cancel and Continue, which then have to
      // release the pause like the other cases.
      writeFile("Saved.img", blocks);
      gMainForm->Cancel();
      gMainForm->Continue();
    }
    EXPECT_FALSE(gMainForm->holdsPlayPaused());
    EXPECT_EQ(gAreaForm->pauseDepth(), 0);
    // A dialog over play stops the running clock again.
    gGameClock->start();
    gAreaForm->pause(true);
    EXPECT_FALSE(gGameClock->isRunning());
    // Balances the pause above; back at depth 0, the clock has to run again without another
    // start().
    gAreaForm->pause(false);
    EXPECT_TRUE(gGameClock->isRunning());
    gGameClock->stop();
  }
}
