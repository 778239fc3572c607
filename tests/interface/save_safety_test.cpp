// Saves that a full disk, a kill or a damaged file cannot lose: every fault during
// a slot save leaves the slot as it was, a process killed while it saves leaves a
// slot and a cache that read whole, and a damaged slot or cache is refused before
// anything of the running game goes.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <thread>

#include "core/block_store.h"
#include "core/game_clock.h"
#include "core/host/headless_host.h"
#include "core/host/host_files.h"
#include "core/native_file_system.h"
#include "flow_program.h"
#include "interface/area_form.h"
#include "interface/game_records.h"
#include "interface/main_form.h"
#include "support/log_capture.h"
#include "world/area.h"
#include "world/character.h"
#include "world/character_kinds.h"

namespace {

class SaveSafetyTest : public FlowProgramTest {
 protected:
  void TearDown() override {
    host::setWriteFault(-1, 0);
    host::setMoveFault(-1, 0);
    FlowProgramTest::TearDown();
  }
  // A running game with a Master, in the area, saved to "Saved".
  bool startSavedGame() {
    // With the title form.
    writeFile("MainForm.dat", TempFolder::read(std::string(VELDMARIS_PROGRAM_FOLDER) + "/MainForm.dat"));
    if (!startFlow()) return false;
    gWorldService->loadAreas();
    if (!gUIService->createCacheStore()) return false;
    CCharacterCreation record;
    record.identifierName = "Hero1";
    record.displayName = "Aldric";
    if (!gWorldService->createCharacter(gWorldService->findCharacterClass("Master"), record)) return false;
    gAreaForm->setArea(gWorldService->findAreaByName("Greenway"));
    return gUIService->saveSlot("Saved");
  }
  // Every file of the program folder by name, with its bytes.
  std::map<std::string, std::string> folder() const {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(home.path()))
      files[entry.path().filename().string()] = entry.is_regular_file() ? TempFolder::read(entry.path().string()) : "<folder>";
    return files;
  }
  static std::vector<std::string> names(const std::map<std::string, std::string>& files) {
    std::vector<std::string> out;
    for (const auto& [name, bytes] : files) out.push_back(name);
    return out;
  }
  size_t boxes() { return machine().messageBoxes().size(); }
  std::string lastBox() {
    const auto& all = machine().messageBoxes();
    return all.empty() ? "" : all.back().caption + ": " + all.back().text;
  }
  // The store's file, read whole, from a pair opened read-only.
  std::string slotFile(const char* slot, const char* path) {
    CBlockFileSystem* store =
        CBlockFileSystem::open(new CNativeFileStream((home / (std::string(slot) + ".idx")).c_str(), 0, false),
                               new CNativeFileStream((home / (std::string(slot) + ".img")).c_str(), 0, false));
    std::string bytes = store ? storeFile(store->root(), path) : "";
    delete store;
    return bytes;
  }
  std::string areaName() { return gAreaForm->area() ? gAreaForm->area()->name().c_str() : ""; }
};

uint32_t timeOf(const std::string& saveInfo) {
  if (saveInfo.size() < 4) return 0;
  const auto* end = reinterpret_cast<const uint8_t*>(saveInfo.data() + saveInfo.size() - 4);
  return end[0] | end[1] << 8 | end[2] << 16 | uint32_t(end[3]) << 24;
}

}  // namespace

// ---- faults ----

TEST_F(SaveSafetyTest, EveryFullDiskDuringASlotSaveLeavesTheSlotAndSaysSo) {
  ASSERT_TRUE(startSavedGame());
  const std::map<std::string, std::string> before = folder();
  gAreaForm->setArea(gWorldService->findAreaByName("Millbrook"));
  // How many bytes one save writes.
  host::setWriteFault(int64_t(1) << 40, ENOSPC);
  ASSERT_TRUE(gUIService->saveSlot("Probe"));
  const int64_t total = (int64_t(1) << 40) - host::setWriteFault(-1, 0);
  for (const char* name : {"Probe.idx", "Probe.img"}) std::filesystem::remove(home / name);
  ASSERT_GT(total, 1000);

  const int64_t stride = total / 150 + 1;
  for (int64_t n = 0; n < total; n += (n < 600 ? 37 : stride)) {
    SCOPED_TRACE(n);
    size_t shown = boxes();
    host::setWriteFault(n, ENOSPC);
    EXPECT_FALSE(gUIService->saveSlot("Saved"));
    host::setWriteFault(-1, 0);
    ASSERT_EQ(boxes(), shown + 1);
    EXPECT_NE(lastBox().find("could not be saved: No space left on device"), std::string::npos) << lastBox();
    std::map<std::string, std::string> after = folder();
    EXPECT_EQ(names(after), names(before)) << "no temporary stays";
    EXPECT_EQ(after["Saved.idx"], before.at("Saved.idx"));
    EXPECT_EQ(after["Saved.img"], before.at("Saved.img"));
    EXPECT_TRUE(gUIService->checkSaved("Cache")) << "the cache stands as of a whole save";
    EXPECT_EQ(gUIService->busyCount(), 0);
    // With room again, the next save goes through: no fault is left to stop it.
    if (n % 3 == 0) {
      EXPECT_TRUE(gUIService->saveSlot("Probe"));
      for (const char* name : {"Probe.idx", "Probe.img"}) std::filesystem::remove(home / name);
    }
  }
  // The disk full just after the game's own files, in the SaveInfo: the next save
  // with room writes it anew.
  host::setWriteFault(int64_t(1) << 40, ENOSPC);
  ASSERT_TRUE(gUIService->saveGame());
  const int64_t game = (int64_t(1) << 40) - host::setWriteFault(-1, 0);
  const std::string savedIndex = fileBytes("Saved.idx");
  host::setWriteFault(game + 3, ENOSPC);
  EXPECT_FALSE(gUIService->saveSlot("Saved"));
  host::setWriteFault(-1, 0);
  EXPECT_EQ(fileBytes("Saved.idx"), savedIndex);
  EXPECT_NE(lastBox().find("could not be saved: No space left on device"), std::string::npos) << lastBox();
  EXPECT_TRUE(gUIService->saveSlot("Saved"));
  EXPECT_TRUE(gUIService->loadSlot("Saved"));
  EXPECT_EQ(areaName(), "Millbrook");
  gGameClock->stop();
}

TEST_F(SaveSafetyTest, AnAreaWhoseUnloadMeetsAFullDiskStaysLoadedAndTheNextSaveKeepsIt) {
  ASSERT_TRUE(startSavedGame());
  CArea* millbrook = gWorldService->findAreaByName("Millbrook");
  ASSERT_NE(millbrook, nullptr);
  millbrook->loadContents();
  ASSERT_TRUE(gUIService->saveGame());
  const char* files[] = {"Info", "Map", "Cells", "Objects", "Characters", "Parties"};
  std::map<std::string, std::string> whole;
  for (const char* name : files) {
    whole[name] = slotFile("Cache", ("Areas/Millbrook/" + std::string(name)).c_str());
    ASSERT_FALSE(whole[name].empty()) << name;
  }
  const int characters = millbrook->characters().getCount();
  // The disk fills at points inside the area's files.
  for (int64_t room : {0, 20, 60, 200, 600}) {
    SCOPED_TRACE(room);
    host::setWriteFault(room, ENOSPC);
    millbrook->onUnloadTimer();
    host::setWriteFault(-1, 0);
    EXPECT_TRUE(millbrook->isLoaded());
    EXPECT_EQ(millbrook->characters().getCount(), characters);
    ASSERT_TRUE(gUIService->saveGame());
    for (const char* name : files)
      EXPECT_EQ(slotFile("Cache", ("Areas/Millbrook/" + std::string(name)).c_str()), whole[name]) << name;
  }
  // With room on the disk the area unloads, its files whole.
  host::setWriteFault(int64_t(1) << 40, ENOSPC);
  millbrook->onUnloadTimer();
  const int64_t unload = (int64_t(1) << 40) - host::setWriteFault(-1, 0);
  EXPECT_FALSE(millbrook->isLoaded());
  for (const char* name : files)
    EXPECT_EQ(slotFile("Cache", ("Areas/Millbrook/" + std::string(name)).c_str()), whole[name]) << name;
  // The files written whole but the index not: the area stays, and the game's part,
  // let go with the save, is read back.
  millbrook->loadContents();
  game->lines.clear();
  host::setWriteFault(unload - 1, ENOSPC);
  millbrook->onUnloadTimer();
  host::setWriteFault(-1, 0);
  EXPECT_TRUE(millbrook->isLoaded());
  const std::string serial = std::to_string(millbrook->id().getSerial());
  EXPECT_EQ(game->lines, (std::vector<std::string>{"save " + serial, "save 0", "load " + serial}));
  ASSERT_TRUE(gUIService->saveGame());
  for (const char* name : files)
    EXPECT_EQ(slotFile("Cache", ("Areas/Millbrook/" + std::string(name)).c_str()), whole[name]) << name;
  gGameClock->stop();
}

TEST_F(SaveSafetyTest, ACutSlotOrCacheIsRefusedAndTheGameOrTheTitleStays) {
  ASSERT_TRUE(startSavedGame());
  gAreaForm->setArea(gWorldService->findAreaByName("Millbrook"));
  ASSERT_TRUE(gUIService->saveGame());
  const std::string slotIndex = fileBytes("Saved.idx"), slotBlocks = fileBytes("Saved.img");
  const std::string cacheIndex = fileBytes("Cache.idx"), cacheBlocks = fileBytes("Cache.img");
  ASSERT_GT(slotBlocks.size(), 512u);
  struct Cut {
    const char* what;
    const char* file;
    std::string bytes;
  };
  const Cut slotCuts[] = {{"an empty block file", "Saved.img", ""},
                          {"half a block file", "Saved.img", slotBlocks.substr(0, slotBlocks.size() / 2)},
                          {"an empty index", "Saved.idx", ""}};
  for (const Cut& cut : slotCuts) {
    SCOPED_TRACE(cut.what);
    writeFile(cut.file, cut.bytes);
    size_t shown = boxes();
    EXPECT_FALSE(gUIService->loadSlot("Saved"));
    ASSERT_EQ(boxes(), shown + 1);
    EXPECT_EQ(lastBox(), "Load Game: The saved game \"Saved\" cannot be read.");
    EXPECT_EQ(areaName(), "Millbrook");
    EXPECT_EQ(fileBytes("Cache.idx"), cacheIndex);
    EXPECT_EQ(fileBytes("Cache.img"), cacheBlocks);
    writeFile("Saved.idx", slotIndex);
    writeFile("Saved.img", slotBlocks);
  }

  // At the title, Continue on a cut cache shows the same box and the title stays.
  gUIService->endGame();
  ASSERT_NE(gMainForm, nullptr);
  ASSERT_TRUE(gMainForm->isOpen());
  const Cut cacheCuts[] = {{"an empty block file", "Cache.img", ""},
                           {"half a block file", "Cache.img", cacheBlocks.substr(0, cacheBlocks.size() / 2)},
                           {"an empty index", "Cache.idx", ""}};
  const std::string endedIndex = fileBytes("Cache.idx"), endedBlocks = fileBytes("Cache.img");
  for (const Cut& cut : cacheCuts) {
    SCOPED_TRACE(cut.what);
    writeFile(cut.file, cut.bytes);
    size_t shown = boxes();
    gMainForm->Continue();
    ASSERT_EQ(boxes(), shown + 1);
    EXPECT_EQ(lastBox(), "Load Game: The saved game \"Cache\" cannot be read.");
    EXPECT_TRUE(gMainForm->isOpen());
    EXPECT_FALSE(gAreaForm->isOpen());
    writeFile("Cache.idx", endedIndex);
    writeFile("Cache.img", endedBlocks);
  }
  // At the title, a load whose copy fails (the disk full) says so, and the title
  // comes back with the ended game still there to continue.
  gMainForm->ShowLoadMenu();
  auto* content = dynamic_cast<CFrame*>(gMainForm->panel("LoadMenu")->findChild("ContentFrame", nullptr));
  auto* row = content && content->getChildren().getCount() ? dynamic_cast<CGameRecord*>(content->getChildren().at(0))
                                                          : nullptr;
  ASSERT_NE(row, nullptr);
  gMainForm->slotSelected(row, true);
  ASSERT_STREQ(gMainForm->selectedSlot(), "Saved");
  size_t shown = boxes();
  host::setWriteFault(0, ENOSPC);
  gMainForm->Load();
  host::setWriteFault(-1, 0);
  ASSERT_EQ(boxes(), shown + 1);
  EXPECT_NE(lastBox().find("cannot be loaded"), std::string::npos) << lastBox();
  EXPECT_TRUE(gMainForm->isOpen());
  EXPECT_EQ(gMainForm->shownPanel(), gMainForm->panel("MainMenu"));
  EXPECT_FALSE(gAreaForm->isOpen());
  EXPECT_EQ(fileBytes("Cache.idx"), endedIndex);

  gMainForm->Continue();
  EXPECT_EQ(areaName(), "Millbrook");
  gGameClock->stop();
}

TEST_F(SaveSafetyTest, ALoadThatMeetsAFullDiskLeavesTheRunningGameItsStore) {
  ASSERT_TRUE(startSavedGame());
  const std::vector<std::string> files = names(folder());
  // The running game goes on past its last save: what it wrote since is in the store
  // alone, not yet on the disk.
  auto goOn = [&] {
    gAreaForm->setArea(gWorldService->findAreaByName("Millbrook"));
    COutputStream* out = gUIService->cacheStore()->root()->makeFile("Void/Since", 0)->openWrite(true);
    out->write("since", 5);
    delete out;
  };
  goOn();
  host::setWriteFault(int64_t(1) << 40, ENOSPC);
  ASSERT_TRUE(gUIService->loadSlot("Saved"));
  const int64_t total = (int64_t(1) << 40) - host::setWriteFault(-1, 0);
  ASSERT_EQ(areaName(), "Greenway");
  gGameClock->stop();
  // Through the copies, then into the flush of the running store, which comes last.
  std::vector<int64_t> rooms;
  for (int64_t n = 0; n < total; n += total / 40 + 1) rooms.push_back(n);
  rooms.insert(rooms.end(), {total - 1, int64_t(1) << 40});
  int kept = 0;
  for (int64_t n : rooms) {
    SCOPED_TRACE(n);
    goOn();
    CBlockFileSystem* running = gUIService->cacheStore();
    size_t shown = boxes();
    host::setWriteFault(n, ENOSPC);
    bool loaded = gUIService->loadSlot("Saved");
    host::setWriteFault(-1, 0);
    EXPECT_EQ(names(folder()), files) << "no temporary stays";
    if (loaded) {
      EXPECT_EQ(areaName(), "Greenway");
      EXPECT_EQ(storeFile(gUIService->cacheStore()->root(), "Void/Since"), "");
      gGameClock->stop();
      continue;
    }
    ASSERT_EQ(boxes(), shown + 1);
    EXPECT_NE(lastBox().find("Load Game: The saved game \"Saved\" cannot be loaded"), std::string::npos) << lastBox();
    ++kept;
    EXPECT_EQ(areaName(), "Millbrook");
    ASSERT_EQ(gUIService->cacheStore(), running) << "the store of the running game stays";
    EXPECT_EQ(storeFile(running->root(), "Void/Since"), "since");
    ASSERT_TRUE(gUIService->saveGame());
    EXPECT_EQ(slotFile("Cache", "Void/Since"), "since");
  }
  EXPECT_EQ(kept, int(rooms.size()) - 1) << "only the last has room for the whole load";
}

TEST_F(SaveSafetyTest, ASaveThatCannotBeFinishedKeepsThePairFromBeingReadOrWritten) {
  ASSERT_TRUE(startSavedGame());
  const std::string oldIndex = fileBytes("Saved.idx"), oldBlocks = fileBytes("Saved.img");
  const uint32_t oldTime = timeOf(slotFile("Saved", "Void/SaveInfo"));
  gGameClock->advance(60000);
  ASSERT_TRUE(gUIService->saveSlot("Saved"));
  const std::string newIndex = fileBytes("Saved.idx"), newBlocks = fileBytes("Saved.img");
  const uint32_t newTime = timeOf(slotFile("Saved", "Void/SaveInfo"));
  ASSERT_NE(oldTime, newTime);
  // A save killed once both new files lay there.
  auto cutOff = [&] {
    writeFile("Saved.idx", oldIndex);
    writeFile("Saved.img", oldBlocks);
    writeFile("Saved.idx.new", newIndex);
    writeFile("Saved.img.new", newBlocks);
  };
  struct Case {
    const char* what;
    int moves;  // the renames that still work
  } cases[] = {{"the block file moves, the index does not", 1}, {"neither moves", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cutOff();
    host::setMoveFault(c.moves, EIO);
    size_t shown = boxes();
    EXPECT_FALSE(gUIService->checkSaved("Saved"));
    EXPECT_EQ(boxes(), shown + 1);
    EXPECT_EQ(lastBox(), "Load Game: The saved game \"Saved\" cannot be read.");
    EXPECT_FALSE(gUIService->loadSlot("Saved"));
    EXPECT_EQ(areaName(), "Greenway") << "the running game stays";
    // A save to the slot neither drops nor overwrites what waits to be put in place.
    shown = boxes();
    EXPECT_FALSE(gUIService->saveSlot("Saved"));
    EXPECT_EQ(boxes(), shown + 1);
    EXPECT_EQ(lastBox().rfind("Save Game: The game could not be saved", 0), 0u) << lastBox();
    EXPECT_EQ(fileBytes("Saved.idx.new"), newIndex);
    if (c.moves == 0) EXPECT_EQ(fileBytes("Saved.img.new"), newBlocks);
    host::setMoveFault(-1, 0);
    // Once the renames work again, the pair is the new one.
    EXPECT_TRUE(gUIService->checkSaved("Saved"));
    EXPECT_FALSE(exists("Saved.idx.new"));
    EXPECT_FALSE(exists("Saved.img.new"));
    EXPECT_EQ(fileBytes("Saved.idx"), newIndex);
    EXPECT_EQ(fileBytes("Saved.img"), newBlocks);
    EXPECT_EQ(timeOf(slotFile("Saved", "Void/SaveInfo")), newTime);
  }
  gGameClock->stop();
}

// Each state a kill can leave between the renames of a save gives the old pair or
// the new one whole, and nothing else stays.
TEST_F(SaveSafetyTest, EveryStateAKilledSaveLeavesSettlesToAWholePair) {
  ASSERT_TRUE(startSavedGame());
  const std::vector<std::string> files = names(folder());
  const std::string oldIndex = fileBytes("Saved.idx"), oldBlocks = fileBytes("Saved.img");
  gGameClock->advance(60000);
  {
    LogCapture log;
    ASSERT_TRUE(gUIService->saveSlot("Saved"));
    for (const std::string& line : log.text())
      EXPECT_EQ(line.find("cut off"), std::string::npos) << "a whole save finishes nothing cut off: " << line;
  }
  const std::string newIndex = fileBytes("Saved.idx"), newBlocks = fileBytes("Saved.img");
  ASSERT_NE(newIndex + newBlocks, oldIndex + oldBlocks);
  struct State {
    const char* what;
    std::map<std::string, std::string> files;  // over the old pair
    bool isNew;
  };
  const State states[] = {
      {"the new block file alone", {{"Saved.img.new", newBlocks}}, false},
      {"both new files", {{"Saved.img.new", newBlocks}, {"Saved.idx.new", newIndex}}, true},
      {"the new index beside the new block file in place", {{"Saved.img", newBlocks}, {"Saved.idx.new", newIndex}}, true},
      {"the temporaries of a copy and of an index replace",
       {{"Saved.idx.copy", newIndex}, {"Saved.img.copy", newBlocks.substr(0, 100)}, {"Saved.idx.tmp", "cut"}},
       false},
  };
  for (const State& state : states) {
    SCOPED_TRACE(state.what);
    writeFile("Saved.idx", oldIndex);
    writeFile("Saved.img", oldBlocks);
    for (const auto& [name, bytes] : state.files) writeFile(name, bytes);
    LogCapture log;
    EXPECT_TRUE(gUIService->checkSaved("Saved"));
    EXPECT_EQ(names(folder()), files);
    EXPECT_EQ(fileBytes("Saved.idx"), state.isNew ? newIndex : oldIndex);
    EXPECT_EQ(fileBytes("Saved.img"), state.isNew ? newBlocks : oldBlocks);
    bool finished = false;
    for (const std::string& line : log.text()) finished = finished || line == "Saved: a save that was cut off is finished";
    EXPECT_EQ(finished, state.isNew);
  }
  gGameClock->stop();
}

TEST_F(SaveSafetyTest, ACacheStoreThatCannotBeMadeSaysSoAndSoDoesEverySave) {
  std::filesystem::create_directory(home / "Cache.idx");  // refuses to be a file
  ASSERT_TRUE(startFlow());
  gWorldService->loadAreas();
  size_t shown = boxes();
  EXPECT_FALSE(gUIService->createCacheStore());
  ASSERT_EQ(boxes(), shown + 1);
  EXPECT_NE(lastBox().find("New Game: The game cannot be saved: the file \"Cache.idx\""), std::string::npos)
      << lastBox();
  EXPECT_EQ(gUIService->cacheStore(), nullptr);
  CCharacterCreation record;
  record.identifierName = "Hero1";
  record.displayName = "Aldric";
  ASSERT_NE(gWorldService->createCharacter(gWorldService->findCharacterClass("Master"), record), nullptr);
  EXPECT_FALSE(gUIService->saveSlot("Saved"));
  EXPECT_EQ(lastBox(), "Save Game: The game could not be saved: no game store is open.");
  EXPECT_FALSE(gUIService->saveGame());
  EXPECT_EQ(boxes(), shown + 3);
  EXPECT_FALSE(exists("Saved.idx"));
}

// ---- kills ----

// A child saves the game to "Saved" in a loop, each save one game millisecond on and
// in the other area, and is killed at random moments: half of them just after the
// slot's index changed. After every kill the slot and the cache read whole, and the
// slot is one whole save: its SaveInfo and its View are of the same round, and the
// game goes on from it.
TEST_F(SaveSafetyTest, AGameKilledWhileSavingLeavesWholeSaves) {
  ASSERT_TRUE(startSavedGame());
  const uint32_t base = gGameClock->time();
  const char* areas[2] = {"Greenway", "Millbrook"};
  std::mt19937 random(20240611);
  const std::string index = home / "Saved.idx";
  auto inode = [&]() {
    struct stat st {};
    return ::stat(index.c_str(), &st) == 0 ? st.st_ino : ino_t(0);
  };
  int loaded = 0;
  const std::vector<std::string> files = names(folder());
  for (int kill = 0; kill < 60; ++kill) {
    SCOPED_TRACE(kill);
    const uint32_t start = gGameClock->time();
    std::fflush(nullptr);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (uint32_t round = 1; round < 100000; ++round) {
        gGameClock->advance(1);
        gAreaForm->setArea(gWorldService->findAreaByName(areas[(gGameClock->time() - base) % 2]));
        gUIService->saveSlot("Saved");
      }
      _exit(0);
    }
    if (kill % 2) {
      // Just after the index changed, by up to 2 ms.
      ino_t was = inode();
      auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
      while (inode() == was && std::chrono::steady_clock::now() < until) std::this_thread::yield();
      std::this_thread::sleep_for(std::chrono::microseconds(random() % 2000));
    } else {
      std::this_thread::sleep_for(std::chrono::microseconds(random() % 30000));
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);

    ASSERT_TRUE(gUIService->checkSaved("Saved"));
    ASSERT_TRUE(gUIService->checkSaved("Cache"));
    EXPECT_EQ(names(folder()), files) << "the temporaries of a kill go";
    const uint32_t time = timeOf(slotFile("Saved", "Void/SaveInfo"));
    ASSERT_GE(time, start);
    std::string view = slotFile("Saved", "Void/View");
    EXPECT_NE(view.find(areas[(time - base) % 2]), std::string::npos) << "the View and SaveInfo of one round";
    // The child wrote the cache store on the disk behind this process's own copy of
    // it, so the game goes on from the slot the kill left, as a new start would.
    ASSERT_TRUE(gUIService->loadSlot("Saved"));
    ++loaded;
    EXPECT_EQ(areaName(), areas[(time - base) % 2]);
    gGameClock->stop();
    gGameClock->setTime(0, 0, 0, 0);
    gGameClock->advance(time);
  }
  EXPECT_EQ(loaded, 60);
}
