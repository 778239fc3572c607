/*
 * Runs the UI requests the way a caller does: createUIRequest makes one, the caller fills its
 * fields through pointers, execute answers true or false, and the results are read from the same
 * object before it is deleted. The first tests need just a bus, a UI service and a small folder
 * mounted in an overlay. The later ones start the whole program, to show that a message leaves no
 * trace on the screen and that save files go to the cache store or the World store depending on
 * mode. Creating a request needs a living UI service.
 */
#include "rules/ui_requests.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <memory>
#include <string>

#include "core/archive_file_system.h"
#include "core/debug_console.h"
#include "core/native_file_system.h"
#include "core/settings.h"
#include "core/stream.h"
#include "core/string_table.h"
#include "interface/ui_service.h"
#include "support/description_text.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"
#include "support/ui_fixture.h"
#include "support/world_store.h"
#include "ui/ui_manager.h"
#include "world/area.h"
#include "world/world_service.h"

namespace {

class UIRequestsTest : public ::testing::Test {
 protected:
  // Parent folders are made before their children, and the files are written before the folder is
  // mounted. The service gets the overlay last, when it can already answer.
  UIRequestsTest() {
    mkdir((folder / "world").c_str(), 0777);
    mkdir((folder / "world/items").c_str(), 0777);
    TempFolder::write(folder / "world/races.lst", "Human Elf $");
    TempFolder::write(folder / "world/items/swords.lst", "#ITEM_TEMPLATE");
    TempFolder::write(folder / "empty.lst", "");
    native = std::make_unique<CNativeFileSystem>(folder.path().c_str());
    overlay.mount(native.get());
    ui.setArchives(&overlay);
  }
  // The native file system is declared after the overlay and so destroyed before it; unmounting
  // here keeps the overlay from holding a mount that is gone.
  ~UIRequestsTest() override { overlay.unmountAll(); }

  // The bytes the request read, or "<failed>".
  static std::string contents(CUIReadFileRequest* request) {
    // The bytes are taken by size and not up to a zero byte, so an empty file gives "" and stays
    // distinct from "<failed>".
    if (!request->execute()) return "<failed>";
    return std::string(reinterpret_cast<const char*>(request->data()), request->size());
  }

  CServiceBus bus;
  CUIService ui;
  TempFolder folder;
  COverlayFileSystem overlay;
  std::unique_ptr<CNativeFileSystem> native;
};

// A name with a '/' is resolved from the root, with or without a leading '/', so
// "items/swords.lst" fails although world/items/swords.lst exists. A bare name is looked for in
// all folders, which is how "swords.lst" is found two levels down.
TEST_F(UIRequestsTest, ReadFileFindsPathsAndBareNamesBelowTheRoot) {
  struct Case {
    const char* name;
    const char* expected;
  } cases[] = {
      {"world/races.lst", "Human Elf $"},
      {"/world/races.lst", "Human Elf $"},
      {"swords.lst", "#ITEM_TEMPLATE"},  // no '/': searched in every folder
      {"items/swords.lst", "<failed>"},  // a path is taken from the root only
      {"empty.lst", ""},
      {"world/missing.lst", "<failed>"},
      {"World/races.lst", "<failed>"},  // names keep their case
  };
  for (const Case& c : cases) {
    CUIReadFileRequest* request = createUIRequest<CUIReadFileRequest>();
    ASSERT_NE(request, nullptr);
    *request->fileName() = c.name;
    EXPECT_EQ(contents(request), c.expected) << c.name;
    delete request;
  }
}

// Two separate reasons to fail: first no name is set, then the name is good but the service has no
// archives. After a failure data is null and size 0, so a caller never sees a half-filled result.
TEST_F(UIRequestsTest, ReadFileWithoutANameOrArchivesFails) {
  CUIReadFileRequest* request = createUIRequest<CUIReadFileRequest>();
  EXPECT_FALSE(request->execute());
  *request->fileName() = "world/races.lst";
  ui.setArchives(nullptr);
  EXPECT_FALSE(request->execute());
  EXPECT_EQ(request->data(), nullptr);
  EXPECT_EQ(request->size(), 0u);
  delete request;
}

// Under the sanitizer a first buffer that is not freed shows as a leak.
TEST_F(UIRequestsTest, ReadFileTwiceFreesTheFirstBufferAndFailureDropsIt) {
  // One request is executed three times. The second success replaces the first buffer, and the
  // failing third run leaves data null instead of the old "#ITEM_TEMPLATE".
  CUIReadFileRequest* request = createUIRequest<CUIReadFileRequest>();
  *request->fileName() = "world/races.lst";
  EXPECT_EQ(contents(request), "Human Elf $");
  *request->fileName() = "swords.lst";
  EXPECT_EQ(contents(request), "#ITEM_TEMPLATE");
  *request->fileName() = "nothing";
  EXPECT_FALSE(request->execute());
  EXPECT_EQ(request->data(), nullptr);
  delete request;
}

// With ownsData at 0 when the request is deleted, the buffer survives and the caller must free it
// with delete[]. One pass also clears the flag before execute, to show that this does not disturb
// the read; both clear it afterwards, which is what counts at deletion.
TEST_F(UIRequestsTest, AKeptBufferBelongsToTheSender) {
  for (bool clearFirst : {true, false}) {
    CUIReadFileRequest* request = createUIRequest<CUIReadFileRequest>();
    *request->fileName() = "world/races.lst";
    if (clearFirst) *request->ownsData() = 0;
    ASSERT_TRUE(request->execute());
    const uint8_t* kept = request->data();
    *request->ownsData() = 0;
    delete request;
    // The length is given by hand, 11 being the characters of "Human Elf $", because the request
    // that knew the size is already deleted.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(kept), 11), "Human Elf $");
    delete[] kept;
  }
}

TEST_F(UIRequestsTest, MessagesEndInTheLogAsOneLine) {
  LogCapture log;
  // Four texts give three log lines: trailing line ends are cut, the percent sign comes through as
  // plain text, and the null text logs nothing although execute still answers true.
  const char* texts[] = {"Unknown string constant lava\n", "100% sure", "two\r\n", nullptr};
  for (const char* text : texts) {
    CUIMessageRequest* request = createUIRequest<CUIMessageRequest>();
    ASSERT_NE(request, nullptr);
    request->setText(text);
    EXPECT_TRUE(request->execute());
    delete request;
  }
  EXPECT_EQ(log.text(), (std::vector<std::string>{"Unknown string constant lava", "100% sure", "two"}));
}

TEST_F(UIRequestsTest, StringsComeFromTheTableElseFromTheDefault) {
  // Both sections hold the key Sword, so the order of addSection below decides the bare lookup:
  // Items is added first and "Sword" gives "A sword". "Places.Sword" skips that order by naming
  // its section.
  DescriptionText text(
      "Items:Strings { Sword(\"A sword\"); Bare; }"
      "Places:Strings { Sword(\"Swordfield\"); Inn(\"The inn\"); }");
  CStringTable table;
  table.addSection(text.root().findChild("Items"));
  table.addSection(text.root().findChild("Places"));
  const struct {
    const char* key;
    const char* fallback;
    const char* result;  // null: execute answers false
  } cases[] = {
      {"Places.Sword", nullptr, "Swordfield"},
      {"Sword", nullptr, "A sword"},  // a bare key: the first section that has it
      {"Inn", nullptr, "The inn"},
      {"Items.Inn", nullptr, nullptr},  // a named section only
      {"Lava", nullptr, nullptr},
      {"Lava", "<<lava>>", "<<lava>>"},
      {"Items.Bare", "no text", "no text"},  // a key without a text is not found
      {nullptr, "none", "none"},
      {nullptr, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    CUIStringRequest* request = createUIRequest<CUIStringRequest>();
    ASSERT_NE(request, nullptr);
    *request->key() = c.key;
    *request->defaultText() = c.fallback;
    const char* shown = c.key ? c.key : "(null)";
    // execute answers true whenever there is a text to show, and the default counts as one. "Lava"
    // therefore fails without a fallback and succeeds with "<<lava>>"; on failure resultText is
    // null.
    EXPECT_EQ(request->execute(), c.result != nullptr) << shown;
    EXPECT_STREQ(request->resultText(), c.result) << shown;
    delete request;
  }
}

// A bus alone is not enough: the creator answers null for each of the three request classes, so
// callers have to check the pointer before they fill in fields.
TEST(UIRequests, NoneWithoutTheUIService) {
  CServiceBus bus;
  EXPECT_EQ(createUIRequest<CUIMessageRequest>(), nullptr);
  EXPECT_EQ(createUIRequest<CUIReadFileRequest>(), nullptr);
  EXPECT_EQ(createUIRequest<CUIStringRequest>(), nullptr);
}

// ---- in the running program ----

class UIMessageProgramTest : public UITest {};

class RecordingTerminal : public CConsoleTerminal {
 public:
  RecordingTerminal() : CConsoleTerminal("tester") {}
  // Lines are copied, as the pointer is only known to be good during the call.
  void print(const char* line) override { printed.push_back(line ? line : "(null)"); }
  std::vector<std::string> printed;
};

// A log line is the message line's whole effect: the screen, the forms and a
// terminal on the console endpoint "ui" see none of it.
TEST_F(UIMessageProgramTest, AMessageIsLoggedAndShownNowhere) {
  // The World store has to be in the folder before the program starts on it.
  ASSERT_TRUE(writeEmptyWorldStore(home.path()));
  // The game's data readers log the files this folder lacks as it starts.
  LogCapture log;
  ASSERT_TRUE(start(240, true));
  ASSERT_NE(gDebugConsole, nullptr);
  RecordingTerminal terminal;
  terminal.connect(gDebugConsole->findService("ui"));
  ASSERT_TRUE(terminal.isConnected());
  const CRect screenRect(CPoint(), CSize(240, 320));
  Screenshot before, after;
  // These locals are captured by reference in the driver's steps and compared after run, so they
  // must outlive it.
  int forms = -1;
  driver.act("logs a line", [&] {
    // Drops what start-up logged, so that the final comparison sees the request's line alone.
    log.reset();
    // A forced redraw settles the screen first; otherwise a late paint could make the two pictures
    // differ without the message having any part in it.
    gUIManager->redraw();
    readScreen(screenRect, before);
    forms = gUIManager->getFormList().getCount();
    CUIMessageRequest* request = createUIRequest<CUIMessageRequest>();
    request->setText("rtUITrade failed");
    EXPECT_TRUE(request->execute());
    delete request;
  });
  // The second picture is taken after a wait, to give anything the message might have opened the
  // time to appear.
  driver.wait(200).act("looks again", [&] { readScreen(screenRect, after); });
  EXPECT_TRUE(driver.run());
  EXPECT_EQ(log.text(), std::vector<std::string>{"rtUITrade failed"});
  EXPECT_EQ(terminal.printed, std::vector<std::string>{});
  EXPECT_EQ(terminal.session()->queuedLines(), 0);
  EXPECT_EQ(gUIManager->getFormList().getCount(), forms);
  // Checks the size first, because two empty pictures would also compare equal.
  ASSERT_EQ(after.pixels.size(), 240u * 320u);
  EXPECT_EQ(after.pixels, before.pixels);
}

}  // namespace

// ---- save files ----

// rtUIOpenFileRead and rtUIOpenFileWrite over the UI service's own stores: the
// program over an empty World store, with a cache store made, and the area
// "Meadow" in the World.
class UISaveFilesTest : public UITest {
 protected:
  // The order matters: the World store must exist before start, the cache store is made through
  // the service that start brings up, and the area is added once the World service is there. The
  // test keeps the area only as a plain pointer and never deletes it.
  void SetUp() override {
    ASSERT_TRUE(writeEmptyWorldStore(home.path()));
    ASSERT_TRUE(start(240, true));
    ASSERT_NE(gWorldService, nullptr);
    gUIService->createCacheStore();
    ASSERT_NE(gUIService->cacheFolder(), nullptr);
    CAreaCreation record;
    record.name = "Meadow";
    meadow = CArea::create(record);
    ASSERT_NE(meadow, nullptr);
    gWorldService->addArea(meadow);
  }

  // Both settings change together, since a Designer setting has no effect while System is off.
  static void setDesigner(bool on) {
    gSettings->setBoolean("System", on);
    gSettings->setBoolean("Designer", on);
  }

  // The bytes rtUIOpenFileRead gives, "<failed>" when it answers false.
  static std::string readVia(const CUniqueId* area, const char* name) {
    std::unique_ptr<CUIOpenFileReadRequest> request(createUIRequest<CUIOpenFileReadRequest>());
    if (!request) return "<no request>";
    if (area) *request->areaId() = *area;
    *request->fileName() = name;
    if (!request->execute()) return "<failed>";
    std::string bytes;
    // The small chunk makes longer files take several reads; the loop ends at the first read of 0
    // bytes. A file of 100 bytes would arrive as at most 64 and then the rest.
    char chunk[64];
    while (uint32_t n = request->read(chunk, sizeof chunk)) bytes.append(chunk, n);
    return bytes;
  }

  // True only if every byte was taken. The request is destroyed on return, so a caller that reads
  // the file back does so with the writing request gone.
  static bool writeVia(const CUniqueId* area, const char* name, const std::string& bytes) {
    std::unique_ptr<CUIOpenFileWriteRequest> request(createUIRequest<CUIOpenFileWriteRequest>());
    if (!request) return false;
    if (area) *request->areaId() = *area;
    *request->fileName() = name;
    if (!request->execute()) return false;
    return request->write(bytes.data(), uint32_t(bytes.size())) == bytes.size();
  }

  // The file at the path of the store's root; "<none>" when it is not there.
  static std::string fileIn(CDirectory* root, const char* path) {
    CFileEntry* file = root ? root->findFile(path, false) : nullptr;
    std::unique_ptr<CInputStream> in(file ? file->openRead() : nullptr);
    if (!in) return "<none>";
    std::string bytes(in->getSize(), '\0');
    if (!bytes.empty()) bytes.resize(in->read(bytes.data(), uint32_t(bytes.size())));
    return bytes;
  }

  // Returns void because the ASSERT macros need it. A failed one leaves only this helper, and the
  // calling test goes on.
  static void put(CDirectory* root, const char* folder, const char* name, const std::string& bytes) {
    CDirectory* into = root->makeDirectory(folder);
    ASSERT_NE(into, nullptr);
    CFileEntry* file = into->makeFile(name, 0);
    ASSERT_NE(file, nullptr);
    std::unique_ptr<COutputStream> out(file->openWrite(true));
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->write(bytes.data(), uint32_t(bytes.size())), bytes.size());
  }

  // Every folder and file below the root, as paths.
  static std::string listing(CDirectory* root) {
    std::string out;
    // A std::function, so that the lambda can call itself. Each folder lists its files before its
    // subfolders, which are marked with a trailing '/': one file World in Void gives "Void/
    // Void/World ". A null root lists as "".
    std::function<void(CDirectory*, const std::string&)> walk = [&](CDirectory* dir, const std::string& at) {
      for (int i = 0; i < dir->files().getCount(); ++i) out += at + dir->files().at(i)->name().c_str() + " ";
      for (int i = 0; i < dir->subdirectories().getCount(); ++i) {
        CDirectory* sub = dir->subdirectories().at(i);
        out += at + sub->name().c_str() + "/ ";
        walk(sub, at + sub->name().c_str() + "/");
      }
    };
    if (root) walk(root, "");
    return out;
  }

  CDirectory* world() const { return gUIService->worldFolder(); }
  CDirectory* cache() const { return gUIService->cacheFolder(); }

  // The game's data readers log the files this folder lacks as it starts.
  LogCapture log;
  CArea* meadow = nullptr;
  const CUniqueId none{};
};

// Reading takes the cache store's folder, else the World store's; writing goes to
// the cache store's; the designer reads and writes the World store's.
TEST_F(UISaveFilesTest, TheFolderFollowsTheStoresAndTheMode) {
  const struct {
    const char* what;
    bool designer, cacheHasVoid, withCache;
    const char* read;
  } cases[] = {
      {"the cache's own", false, true, true, "cache"},
      {"the World's when the cache has none", false, false, true, "world"},
      {"the World's without a cache store", false, false, false, "world"},
      {"the designer's", true, true, true, "world"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    setDesigner(c.designer);
    // Made anew for every row: the second row counts on a cache without Void although the first
    // row put one there, and the third row deletes its store.
    gUIService->createCacheStore();
    put(world(), "Void", "gameinfo.sav", "world");
    if (c.cacheHasVoid) put(cache(), "Void", "gameinfo.sav", "cache");
    if (!c.withCache) gUIService->deleteCacheStore();
    EXPECT_EQ(readVia(&none, "gameinfo.sav"), c.read);
    // In the second row the cache has the area's folder but no Void, so one request reads the
    // World's file and the next the cache's. The choice is made for each folder, not once for the
    // store.
    if (c.withCache) put(cache(), "Areas/Meadow", "aiinfo.sav", "cache area");
    put(world(), "Areas/Meadow", "aiinfo.sav", "world area");
    // The first two rows expect "cache area". The third has no cache store and the fourth is the
    // designer's, so both expect "world area".
    EXPECT_EQ(readVia(&meadow->id(), "aiinfo.sav"), c.withCache && !c.designer ? "cache area" : "world area");
  }
  // Writing, and reading back what was written.
  for (bool designer : {false, true}) {
    SCOPED_TRACE(designer ? "designer" : "game");
    setDesigner(designer);
    gUIService->createCacheStore();
    // The World's files are set again in each pass, so that an untouched file is known by its old
    // text.
    put(world(), "Void", "gameinfo.sav", "world");
    put(world(), "Areas/Meadow", "aiinfo.sav", "world area");
    EXPECT_TRUE(writeVia(&none, "gameinfo.sav", "NEW VOID"));
    EXPECT_TRUE(writeVia(&meadow->id(), "aiinfo.sav", "NEW AREA"));
    CDirectory* written = designer ? world() : cache();
    EXPECT_EQ(fileIn(written, "Void/gameinfo.sav"), "NEW VOID");
    EXPECT_EQ(fileIn(written, "Areas/Meadow/aiinfo.sav"), "NEW AREA");
    // Only the game leaves the World store alone. For the designer it is the very store just
    // written, so this check would not hold.
    if (!designer) {
      EXPECT_EQ(fileIn(world(), "Void/gameinfo.sav"), "world");
      EXPECT_EQ(fileIn(world(), "Areas/Meadow/aiinfo.sav"), "world area");
    }
    // Reading must find what was just written, so the folder chosen for reading has to agree with
    // the one for writing in both modes.
    EXPECT_EQ(readVia(&none, "gameinfo.sav"), "NEW VOID");
    EXPECT_EQ(readVia(&meadow->id(), "aiinfo.sav"), "NEW AREA");
  }
  // A game without a cache store has nowhere to write.
  setDesigner(false);
  gUIService->deleteCacheStore();
  put(world(), "Void", "gameinfo.sav", "world");
  // The write is refused and not turned to the World store, whose file keeps its text.
  EXPECT_FALSE(writeVia(&none, "gameinfo.sav", "LOST"));
  EXPECT_EQ(fileIn(world(), "Void/gameinfo.sav"), "world");
}

// A missing file reads as empty, and neither store gains a file or a folder for it.
TEST_F(UISaveFilesTest, AMissingFileReadsEmptyAndMakesNothing) {
  put(world(), "Void", "World", "clock");
  for (bool withCache : {true, false}) {
    SCOPED_TRACE(withCache ? "with a cache store" : "without a cache store");
    if (!withCache) gUIService->deleteCacheStore();
    // Taken before the reads and compared after them. In the second pass cache() is null and both
    // of its listings are "".
    const std::string worldBefore = listing(world()), cacheBefore = listing(cache());
    // Two kinds of missing: Void exists without this file, while the area has no folder at all.
    // Both expect "" and not "<failed>", so execute answers true.
    EXPECT_EQ(readVia(&none, "gameinfo.sav"), "");
    EXPECT_EQ(readVia(&meadow->id(), "gameinfo.sav"), "");
    EXPECT_EQ(listing(world()), worldBefore);
    EXPECT_EQ(listing(cache()), cacheBefore);
  }
  EXPECT_EQ(listing(world()), "Void/ Void/World ");
}
