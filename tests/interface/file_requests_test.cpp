// The save files behind rtUIOpenFileRead and rtUIOpenFileWrite: reading makes
// nothing, writing is whole or absent.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "core/file_system.h"
#include "core/service_bus.h"
#include "core/stream.h"
#include "interface/ui_file_requests.h"
#include "rules/ui_requests.h"
#include "world/area.h"
#include "world/game_interface.h"
#include "world/world_service.h"

namespace {

// Files as strings by path; a write past `room` bytes (all files together) takes
// only what fits.
class MemoryFiles : public CFileSystem {
 public:
  // Paths are compared and listed with a forward slash on every platform, so the expected listings
  // are the same text everywhere.
  MemoryFiles() { setSeparator('/'); }

  // An unknown path gives null and leaves the map as it was, because find() is used where
  // operator[] would add an entry.
  CInputStream* openRead(const char* path) override {
    auto found = bytes.find(path);
    return found == bytes.end() ? nullptr : new CMemoryStream(found->second.data(), uint32_t(found->second.size()));
  }
  // operator[] makes the entry even when nothing is written, so opening alone is enough for an
  // empty file to show in listing(). The Writer keeps a reference into the map; std::map leaves it
  // valid when other files are added, but erasing or renaming this one ends it.
  COutputStream* openWrite(const char* path, bool truncate) override {
    if (truncate) bytes[path].clear();
    return new Writer(*this, bytes[path]);
  }
  // A taken target is refused, so a caller that replaces a file has to remove the old one first.
  bool renameFile(const char* from, const char* to) override {
    auto found = bytes.find(from);
    if (found == bytes.end() || bytes.count(to)) return false;
    bytes[to] = found->second;
    bytes.erase(from);
    return true;
  }
  bool removeFile(const char* path) override { return bytes.erase(path) == 1; }

  // The names in the root, as "name=bytes" joined with blanks.
  std::string listing() {
    std::string out;
    // The map is sorted by path, so the expected text doesn't depend on the order of writing:
    // "/Areas/..." comes before "/Void/...".
    for (const auto& [path, content] : bytes) out += (out.empty() ? "" : " ") + path + "=" + content;
    return out;
  }

  std::map<std::string, std::string> bytes;
  // A budget that only shrinks: truncating or removing a file gives nothing back.
  size_t room = SIZE_MAX;

 private:
  class Writer : public COutputStream {
   public:
    Writer(MemoryFiles& files, std::string& into) : mFiles(files), mInto(into) {}
    uint32_t write(const void* buffer, uint32_t length) override {
      // A short write is reported by its count, not by an error. With room 5, two writes of 4
      // bytes store 4 and then 1, and the second returns 1.
      size_t n = std::min<size_t>(length, mFiles.room);
      mFiles.room -= n;
      mInto.append(static_cast<const char*>(buffer), n);
      return uint32_t(n);
    }

   private:
    MemoryFiles& mFiles;
    std::string& mInto;
  };
};

// A file of the root made with its bytes.
void put(MemoryFiles& files, const char* name, const std::string& content) {
  // The directory entry and the bytes are kept apart, so both are set: fileNamed() asks the
  // directory, while openRead() looks in the map.
  files.root()->makeFile(name, uint32_t(content.size()));
  files.bytes[name] = content;
}

TEST(SaveFiles, ReadingAMissingFileGivesAnEmptyStreamAndMakesNothing) {
  MemoryFiles files;
  std::unique_ptr<CInputStream> in(openSaveFileRead(files.root(), "gameinfo.sav"));
  ASSERT_NE(in, nullptr);
  char byte = 0;
  EXPECT_EQ(in->read(&byte, 1), 0u);
  // Looked up in the directory as well as in the bytes, since either could have gained an entry
  // from the read.
  EXPECT_EQ(files.root()->fileNamed("gameinfo.sav"), nullptr);
  EXPECT_EQ(files.listing(), "");

  put(files, "gameinfo.sav", "ITEMS");
  in.reset(openSaveFileRead(files.root(), "gameinfo.sav"));
  ASSERT_NE(in, nullptr);
  EXPECT_EQ(in->getSize(), 5u);

  // Names that climb, name a folder or are empty get null, unlike a missing file, which gets an
  // empty stream. The backslash is refused although the separator here is '/'.
  for (const char* name : {"../gameinfo.sav", "Void/gameinfo.sav", "..", "", "a\\b"}) {
    EXPECT_EQ(openSaveFileRead(files.root(), name), nullptr) << name;
    CSaveFileWrite write;
    EXPECT_FALSE(write.open(files.root(), name)) << name;
  }
}

TEST(SaveFiles, AWriteTakesTheFilesPlaceOnlyWhenEveryByteWentThrough) {
  struct Case {
    const char* old;
    size_t room;
    // Whether commit() is called at all; `committed` is what it then has to return.
    bool commit;
    bool committed;
    std::string after;
  };
  const Case cases[] = {
      {nullptr, SIZE_MAX, true, true, "gameinfo.sav=NEW DATA"},
      {"OLD", SIZE_MAX, true, true, "gameinfo.sav=NEW DATA"},
      {"OLD", 5, true, false, "gameinfo.sav=OLD"},
      {nullptr, 5, true, false, ""},
      // Never committed: the old file stays.
      {"OLD", SIZE_MAX, false, false, "gameinfo.sav=OLD"},
  };
  for (const Case& c : cases) {
    MemoryFiles files;
    if (c.old) put(files, "gameinfo.sav", c.old);
    // put() stores its bytes without a Writer, so the old content uses up none of the room.
    files.room = c.room;
    {
      // The inner scope destroys the write before the checks, so the case without a commit shows
      // what the destructor leaves behind.
      CSaveFileWrite write;
      ASSERT_TRUE(write.open(files.root(), "gameinfo.sav"));
      // The counts of both writes are ignored on purpose of the case: with room 5 the second one
      // falls short, and commit() has to report it.
      write.write("NEW ", 4);
      write.write("DATA", 4);
      if (c.commit) EXPECT_EQ(write.commit(), c.committed) << c.after;
    }
    EXPECT_EQ(files.listing(), c.after);
    // The directory is asked too, because listing() shows just the bytes and would miss an entry
    // left under the temporary name.
    EXPECT_EQ(files.root()->fileNamed("gameinfo.sav.new"), nullptr);
    EXPECT_EQ(files.root()->fileNamed("gameinfo.sav") != nullptr, !c.after.empty());
  }
}

// ---- through the bus ----

// The requests of a UI service over two stores in memory, for "Void" and one area.
class FileRequestsTest : public ::testing::Test, public CGameInterface {
 protected:
  FileRequestsTest() {
    // The fixture is itself the game interface, so the requests get designer mode and both folders
    // from the overrides below.
    install(this);
    ui.addRequestFactory(newOpenFileReadFactory());
    ui.addRequestFactory(newOpenFileWriteFactory());
    CAreaCreation creation;
    creation.name = "Greenway";
    area = CArea::create(creation);
    world.areas().add(area);
  }
  // Uninstalled before the fixture is gone, so no pointer to it outlives the test.
  ~FileRequestsTest() override { install(nullptr); }

  bool isDesignerMode() override { return designer; }
  CDirectory* worldFolder() override { return worldStore.root(); }
  CDirectory* cacheFolder() override { return cacheStore.root(); }

  // False for a refused request and for a short write alike. The request is destroyed on return,
  // before a test looks at the stores.
  bool save(const CUniqueId& id, const char* text) {
    std::unique_ptr<CUIOpenFileWriteRequest> file(createUIRequest<CUIOpenFileWriteRequest>());
    *file->fileName() = "gameinfo.sav";
    *file->areaId() = id;
    if (!file->execute()) return false;
    return file->write(text, uint32_t(std::strlen(text))) == std::strlen(text);
  }
  // "(refused)" when the request fails.
  std::string read(const CUniqueId& id) {
    std::unique_ptr<CUIOpenFileReadRequest> file(createUIRequest<CUIOpenFileReadRequest>());
    *file->fileName() = "gameinfo.sav";
    *file->areaId() = id;
    if (!file->execute()) return "(refused)";
    std::string bytes;
    char chunk[16];
    // Reads in pieces of 16 bytes until a read gives 0, so a missing file comes out as "" and
    // stays distinct from "(refused)".
    for (uint32_t n; (n = file->read(chunk, sizeof chunk)) > 0;) bytes.append(chunk, n);
    return bytes;
  }

  // Declared ahead of the services, so it is constructed before them and destroyed after them.
  CServiceBus bus;
  CService ui{"UI"};
  CWorldService world;
  MemoryFiles worldStore, cacheStore;
  CArea* area = nullptr;
  bool designer = false;
};

// A designer's save lands in the world store, and play reads it from there until a save in play
// puts a copy in the cache store, which then hides it. Back in designer mode the world store's
// copy is read again.
TEST_F(FileRequestsTest, ReadsFindTheCacheThenTheWorldStoreAndMakeNothing) {
  EXPECT_EQ(read(CUniqueId()), "");
  EXPECT_EQ(read(area->id()), "");
  // Looking for a file must not make the "Areas" or "Void" folder on the way.
  EXPECT_EQ(cacheStore.root()->subdirectories().getCount(), 0);
  EXPECT_EQ(worldStore.root()->subdirectories().getCount(), 0);

  designer = true;
  ASSERT_TRUE(save(area->id(), "designed"));
  EXPECT_EQ(worldStore.listing(), "/Areas/Greenway/gameinfo.sav=designed");
  designer = false;
  EXPECT_EQ(read(area->id()), "designed");
  ASSERT_TRUE(save(area->id(), "played"));
  ASSERT_TRUE(save(CUniqueId(), "void"));
  EXPECT_EQ(cacheStore.listing(), "/Areas/Greenway/gameinfo.sav=played /Void/gameinfo.sav=void");
  EXPECT_EQ(read(area->id()), "played");
  EXPECT_EQ(read(CUniqueId()), "void");
  designer = true;
  EXPECT_EQ(read(area->id()), "designed");
}

TEST_F(FileRequestsTest, AnAreaTheWorldDoesNotKnowOrAnIdNeverSetIsRefused) {
  for (const CUniqueId& id : {CUniqueId(77, 1), CUniqueId(0xFFFFFFFFu, 0)}) {
    EXPECT_EQ(read(id), "(refused)");
    EXPECT_FALSE(save(id, "x"));
  }
  std::unique_ptr<CUIOpenFileReadRequest> unnamed(createUIRequest<CUIOpenFileReadRequest>());
  *unnamed->areaId() = CUniqueId();
  // The default id is accepted when a name is given, as the test above shows, so the refusal here
  // comes from the missing file name.
  EXPECT_FALSE(unnamed->execute());
  EXPECT_EQ(cacheStore.listing(), "");
}

}  // namespace
