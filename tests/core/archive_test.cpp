/*
 * Tests the reading of archives and the overlaying of several of them. Archives are built byte by
 * byte in memory, opened through archiveOf(), and compared as text: listing() flattens a directory
 * tree into one line and contentOf() drains one file. The archive tests cover headers, merged
 * lists, cuts at every length, malformed entries, refused writes and names that point out of a
 * target folder. The overlay tests mount such archives together and check which file is served and
 * how often the merged tree is rebuilt.
 */
#include "core/archive_file_system.h"

#include <gtest/gtest.h>

#include <string>

#include "core/log.h"
#include "core/native_file_system.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"

namespace {

// Archive bytes, written entry by entry.
class ArchiveBytes {
 public:
  // The header takes 16 bytes: magic, a separator, version, a separator and the priority. append()
  // copies exactly 6 and 4 bytes, so the strings passed in must be at least that long.
  explicit ArchiveBytes(uint32_t priority = 0, const char* magic = "ZorWAD", const char* version = "Rev2") {
    mBytes.append(magic, 6).push_back(0);
    mBytes.append(version, 4).push_back(0);
    u32(priority);
  }
  ArchiveBytes& directory(const char* name) {
    u8(1);
    return this->name(name);
  }
  ArchiveBytes& end() { return u8(0); }
  ArchiveBytes& file(const char* name, const std::string& data, uint32_t stamp = 0) {
    u8(2);
    this->name(name);
    u32(uint32_t(data.size()));
    u32(stamp);
    mBytes += data;
    return *this;
  }
  // The stored length counts the closing NUL, so "a" is written as 2, 0, 'a', 0.
  ArchiveBytes& name(const char* text) {
    std::string s(text);
    u16(uint16_t(s.size() + 1));
    mBytes += s;
    mBytes.push_back(0);
    return *this;
  }
  ArchiveBytes& raw(const std::string& bytes) {
    mBytes += bytes;
    return *this;
  }
  ArchiveBytes& u8(uint8_t v) {
    mBytes.push_back(char(v));
    return *this;
  }
  // Low byte first: 0x1234 becomes 0x34, 0x12. u32() builds on this, so its low half comes first
  // too.
  ArchiveBytes& u16(uint16_t v) { return u8(uint8_t(v)).u8(uint8_t(v >> 8)); }
  ArchiveBytes& u32(uint32_t v) { return u16(uint16_t(v)).u16(uint16_t(v >> 16)); }

  const std::string& bytes() const { return mBytes; }

 private:
  std::string mBytes;
};

CArchiveFileSystem* archiveOf(const std::string& bytes) {
  return new CArchiveFileSystem(new CMemoryStream(bytes.data(), uint32_t(bytes.size())));
}

// Bracketed markers stand for a missing file and for one that does not open, so both stay distinct
// from an empty file, which gives an empty string.
std::string contentOf(CFileEntry* file) {
  if (!file) return "<none>";
  CInputStream* in = file->openRead();
  if (!in) return "<closed>";
  std::string bytes;
  char chunk[64];
  uint32_t got;
  while ((got = in->read(chunk, sizeof chunk)) > 0) bytes.append(chunk, got);
  delete in;
  return bytes;
}

// "name name/ ..." for a tree, directories with a trailing slash.
std::string listing(CDirectory* directory, const std::string& prefix = "") {
  // Files come before subdirectories, and each name carries its full path and a trailing space. A
  // file a beside a directory D holding b gives "a D/ D/b ", so one string comparison checks both
  // content and order.
  std::string out;
  for (int i = 0; i < directory->files().getCount(); ++i)
    out += prefix + directory->files().at(i)->name().c_str() + " ";
  for (int i = 0; i < directory->subdirectories().getCount(); ++i) {
    CDirectory* sub = directory->subdirectories().at(i);
    out += prefix + sub->name().c_str() + "/ ";
    out += listing(sub, prefix + sub->name().c_str() + "/");
  }
  return out;
}

}  // namespace

// ---- archives ----

TEST(Archive, ReadsTheTreeAndServesFilesInPlace) {
  ArchiveBytes wad(7);
  // The two end() calls close Icons and Gfx; the one after the root's files closes the root list.
  wad.directory("Gfx").file("Logo.png", "PNGDATA", 42).directory("Icons").file("a", "1").end().end();
  wad.file("readme", "hello", 5).file("empty", "").end();
  CArchiveFileSystem* archive = archiveOf(wad.bytes());
  EXPECT_TRUE(archive->hasHeader());
  EXPECT_EQ(archive->priority(), 7u);
  EXPECT_TRUE(archive->isReadOnly());
  // The entry readme is written before empty but listed after it: the order is not that of the
  // bytes.
  EXPECT_EQ(listing(archive->root()), "empty readme Gfx/ Gfx/Logo.png Gfx/Icons/ Gfx/Icons/a ");
  CFileEntry* logo = archive->root()->findFile("Gfx/Logo.png", false);
  ASSERT_NE(logo, nullptr);
  EXPECT_EQ(logo->size(), 7u);
  EXPECT_EQ(logo->stamp(), 42u);
  EXPECT_EQ(contentOf(logo), "PNGDATA");
  EXPECT_EQ(contentOf(archive->root()->findFile("readme", false)), "hello");
  EXPECT_EQ(contentOf(archive->root()->findFile("Gfx/Icons/a", false)), "1");
  EXPECT_EQ(contentOf(archive->root()->findFile("empty", false)), "");
  delete archive;
}

TEST(Archive, LaterListsJoinTheRootAndSameNamesMergeOrReplace) {
  ArchiveBytes wad;
  // The second end() closes the root, so the next line starts a second root list in the same
  // archive.
  wad.file("x", "first").directory("D").file("a", "A").end().end();
  wad.file("x", "second").directory("D").file("b", "B").end().end();
  CArchiveFileSystem* archive = archiveOf(wad.bytes());
  EXPECT_EQ(listing(archive->root()), "x D/ D/a D/b ");
  EXPECT_EQ(contentOf(archive->root()->findFile("x", false)), "second");
  delete archive;
}

TEST(Archive, AnotherHeaderGivesAnEmptyArchive) {
  struct Case {
    const char* magic;
    const char* version;
    bool accepted;
  } cases[] = {{"ZorWAD", "Rev2", true}, {"ZorWAD", "Rev3", false}, {"ZorWAX", "Rev2", false}, {"zorwad", "Rev2", false}};
  LogCapture log;
  for (const Case& c : cases) {
    ArchiveBytes wad(9, c.magic, c.version);
    wad.file("f", "data").end();
    log.reset();
    CArchiveFileSystem* archive = archiveOf(wad.bytes());
    // A refused header must leave nothing of itself behind: the priority 9 written here reads as 0
    // and the file f is missing, although the bytes after the tags are well formed.
    EXPECT_EQ(log.lines(), c.accepted ? 0 : 1);
    EXPECT_EQ(archive->hasHeader(), c.accepted) << c.magic << " " << c.version;
    EXPECT_EQ(archive->priority(), c.accepted ? 9u : 0u);
    EXPECT_EQ(archive->root()->files().getCount(), c.accepted ? 1 : 0);
    delete archive;
  }
  // The byte after each tag is not examined; a header cut short is no header.
  std::string bytes = ArchiveBytes(1).file("f", "x").end().bytes();
  bytes[6] = 'Q';
  bytes[11] = 'Q';
  CArchiveFileSystem* archive = archiveOf(bytes);
  EXPECT_EQ(archive->root()->files().getCount(), 1);
  delete archive;
  // Fourteen bytes end halfway through the priority, which lies at bytes 12 to 15, so the tags
  // alone do not make a header.
  archive = archiveOf(bytes.substr(0, 14));
  EXPECT_FALSE(archive->hasHeader());
  delete archive;
  archive = new CArchiveFileSystem(nullptr);
  EXPECT_EQ(archive->root()->files().getCount(), 0);
  delete archive;
}

TEST(Archive, CutShortItKeepsTheEntriesReadSoFar) {
  ArchiveBytes wad;
  wad.file("a", "aaa").directory("D").file("b", "bbbb").end().file("c", "cc").end();
  const std::string& full = wad.bytes();
  // Every cut must be read cleanly, with at most one log line (none where the cut
  // only drops end tags); where it falls decides what survives.
  LogCapture log;
  for (size_t cut = 0; cut <= full.size(); ++cut) {
    log.reset();
    CArchiveFileSystem* archive = archiveOf(full.substr(0, cut));
    EXPECT_LE(log.lines(), 1) << "cut at " << cut;
    // Past the header, the tools report the damage the log line tells of, and only that.
    if (archive->hasHeader()) EXPECT_EQ(archive->damage() != nullptr, log.lines() == 1) << "cut at " << cut;
    for (int i = 0; i < archive->root()->files().getCount(); ++i) {
      CFileEntry* file = archive->root()->files().at(i);
      EXPECT_EQ(contentOf(file).size(), file->size());
    }
    delete archive;
  }
  // Ends two bytes into b's data. The entry b is dropped, its directory D was already made and
  // stays, and c is not reached.
  size_t insideB = full.find("bbbb") + 2;
  CArchiveFileSystem* archive = archiveOf(full.substr(0, insideB));
  EXPECT_EQ(listing(archive->root()), "a D/ ");
  EXPECT_STREQ(archive->damage(), "file data runs past the end");
  delete archive;
  // Drops only the root's end tag, so each entry is complete and there is no damage to report.
  archive = archiveOf(full.substr(0, full.find("cc") + 2));
  EXPECT_EQ(listing(archive->root()), "a c D/ D/b ");
  EXPECT_EQ(archive->damage(), nullptr);
  delete archive;
}

TEST(Archive, HostileEntriesAreReadSafely) {
  LogCapture log;
  // A name whose bytes lack the NUL is still terminated inside its buffer.
  ArchiveBytes noNul;
  // The length 3 counts a NUL that is not there, so the third byte gives way to the terminator and
  // "ab" is left. The entry itself is kept.
  noNul.u8(2).u16(3).raw("abc").u32(1).u32(0).raw("x").end();
  CArchiveFileSystem* archive = archiveOf(noNul.bytes());
  ASSERT_EQ(archive->root()->files().getCount(), 1);
  EXPECT_STREQ(archive->root()->files().at(0)->name().c_str(), "ab");
  delete archive;

  // Sizes beyond the file drop the entry and end the reading.
  ArchiveBytes huge;
  // Added to a position in 32 bits, this size would wrap round: 40 + 0xFFFFFFF0 is 24. A check by
  // such a sum would pass, so the size has to be held against the bytes that are left.
  huge.file("kept", "k").u8(2).name("big").u32(0xFFFFFFF0u).u32(0).raw("tiny").end();
  archive = archiveOf(huge.bytes());
  EXPECT_EQ(listing(archive->root()), "kept ");
  delete archive;
  ArchiveBytes longName;
  longName.file("kept", "k").u8(1).u16(0xFFFF).raw("short");
  archive = archiveOf(longName.bytes());
  EXPECT_EQ(listing(archive->root()), "kept ");
  delete archive;

  // Nesting past the limit ends the reading; everything above stays.
  ArchiveBytes deep;
  deep.file("top", "t");
  for (int i = 0; i < kMaxDirectoryDepth + 10; ++i) deep.directory("d");
  deep.file("bottom", "b");
  archive = archiveOf(deep.bytes());
  CDirectory* directory = archive->root();
  int depth = 0;
  while (directory->subdirectories().getCount() == 1) {
    directory = directory->subdirectories().at(0);
    ++depth;
  }
  EXPECT_EQ(depth, kMaxDirectoryDepth);
  EXPECT_EQ(archive->root()->findFile("bottom", true), nullptr);
  EXPECT_NE(archive->root()->findFile("top", false), nullptr);
  delete archive;
}

TEST(Archive, WritingIsRefused) {
  CArchiveFileSystem* archive = archiveOf(ArchiveBytes().directory("D").file("f", "data").end().end().bytes());
  CFileEntry* file = archive->root()->findFile("D/f", false);
  ASSERT_NE(file, nullptr);
  EXPECT_TRUE(file->isReadOnly());
  EXPECT_EQ(file->openWrite(true), nullptr);
  EXPECT_EQ(file->openReadWrite(false), nullptr);
  EXPECT_FALSE(file->rename("g"));
  EXPECT_FALSE(file->remove());
  EXPECT_EQ(archive->root()->makeFile("new", 0), nullptr);
  EXPECT_EQ(archive->root()->makeDirectory("New"), nullptr);
  EXPECT_FALSE(archive->root()->findDirectory("D", false)->remove());
  EXPECT_EQ(archive->openRead("D/f"), nullptr);
  EXPECT_EQ(listing(archive->root()), "D/ D/f ");
  delete archive;
}

TEST(Archive, CopiedOutNamesCannotLeaveTheTargetFolder) {
  TempFolder tmp;
  mkdir((tmp / "Out").c_str(), 0777);
  ArchiveBytes wad;
  // Three of the four files try to leave Out: one named like the parent, one with a backslash path
  // and one inside a directory named like the parent. Only ok may arrive.
  wad.file("..", "up").file("..\\evil", "x").file("ok", "fine").directory("..").file("escape", "x").end().end();
  CArchiveFileSystem* archive = archiveOf(wad.bytes());
  CNativeFileSystem out((tmp / "Out").c_str());
  CPtrList<CFileEntry> files;
  archive->root()->collectFiles(nullptr, files, true);
  int copied = 0;
  for (int i = 0; i < files.getCount(); ++i) {
    CString path;
    files.at(i)->directory()->path(path);
    if (files.at(i)->copyTo(out.root()->makeDirectory(path.c_str()), nullptr)) ++copied;
  }
  EXPECT_EQ(copied, 1);
  EXPECT_EQ(TempFolder::read(tmp / "Out/ok"), "fine");
  EXPECT_FALSE(TempFolder::exists(tmp / "escape"));
  EXPECT_FALSE(TempFolder::exists(tmp / "evil"));
  // Where a backslash is an ordinary character, the name would land inside Out as a single file,
  // so that spelling is looked for as well.
  EXPECT_FALSE(TempFolder::exists(tmp / "Out/..\\evil"));
  delete archive;
}

// ---- overlay ----

TEST(Overlay, NewestStampWinsAndPriorityBreaksTies) {
  struct Case {
    uint32_t stamp5, stamp3;
    bool mountLowFirst;
    const char* served;
  } cases[] = {
      {10, 10, false, "five"}, {10, 10, true, "five"},   {10, 11, false, "three"},
      {10, 11, true, "three"}, {11, 10, true, "five"},
  };
  // The archives have priorities 5 and 3. At stamps 10 and 10 the higher priority serves, at 10
  // and 11 the newer file does despite its lower priority, and swapping the mount order changes
  // neither.
  for (const Case& c : cases) {
    CArchiveFileSystem* five = archiveOf(ArchiveBytes(5).directory("Gfx").file("Logo.png", "five", c.stamp5).end().end().bytes());
    CArchiveFileSystem* three = archiveOf(ArchiveBytes(3).directory("Gfx").file("Logo.png", "three", c.stamp3).end().end().bytes());
    COverlayFileSystem overlay;
    overlay.mount(c.mountLowFirst ? three : five);
    overlay.mount(c.mountLowFirst ? five : three);
    CFileEntry* logo = overlay.root()->findFile("Gfx/Logo.png", false);
    EXPECT_EQ(contentOf(logo), c.served) << c.stamp5 << " vs " << c.stamp3;
    EXPECT_EQ(logo->stamp(), std::string(c.served) == "five" ? c.stamp5 : c.stamp3);
    EXPECT_EQ(overlay.root()->findDirectory("Gfx", false)->files().getCount(), 1);
    // The overlay outlives the two deletes in this scope and does not own the archives, so it has
    // to let go of them first.
    overlay.unmountAll();
    delete five;
    delete three;
  }
}

TEST(Overlay, SameDirectoriesShowEveryFile) {
  LogCapture log;
  CArchiveFileSystem* a = archiveOf(ArchiveBytes(1).directory("Gfx").file("b", "B").end().file("top", "T").end().bytes());
  CArchiveFileSystem* b = archiveOf(ArchiveBytes(2).directory("Gfx").file("a", "A").directory("Sub").file("c", "C").end().end().end().bytes());
  CArchiveFileSystem* bad = archiveOf(ArchiveBytes(9, "ZorWAD", "Rev1").file("hidden", "H").end().bytes());
  COverlayFileSystem overlay;
  overlay.mount(a);
  overlay.mount(b);
  overlay.mount(bad);
  overlay.mount(nullptr);
  // The archive with the wrong version counts as mounted but adds no file; only the null is passed
  // over.
  EXPECT_EQ(overlay.mountedCount(), 3);
  EXPECT_EQ(listing(overlay.root()), "top Gfx/ Gfx/a Gfx/b Gfx/Sub/ Gfx/Sub/c ");
  CFileEntry* c = overlay.root()->findFile("c", true);
  EXPECT_EQ(contentOf(c), "C");
  EXPECT_EQ(c->size(), 1u);
  EXPECT_TRUE(overlay.isReadOnly());
  EXPECT_EQ(c->openWrite(true), nullptr);
  EXPECT_FALSE(c->remove());
  overlay.unmount(b);
  // With b gone, the files that only it supplied disappear, while Gfx stays because a has it too.
  EXPECT_EQ(listing(overlay.root()), "top Gfx/ Gfx/b ");
  overlay.unmountAll();
  EXPECT_EQ(listing(overlay.root()), "");
  delete a;
  delete b;
  delete bad;
}

TEST(Overlay, MountingInsideOneLockRebuildsOnce) {
  CArchiveFileSystem* archives[3];
  for (int i = 0; i < 3; ++i) {
    std::string name = "f" + std::to_string(i);
    archives[i] = archiveOf(ArchiveBytes(uint32_t(i)).file(name.c_str(), name).end().bytes());
  }
  COverlayFileSystem overlay;
  uint32_t before = overlay.rebuildCount();
  // Locks nest. The first unlock leaves one lock open, so the three mounts stay invisible until
  // the second, which does the work of all three in one rebuild.
  overlay.lockUpdates();
  overlay.lockUpdates();
  for (CArchiveFileSystem* archive : archives) overlay.mount(archive);
  overlay.unlockUpdates();
  EXPECT_EQ(overlay.rebuildCount(), before);
  EXPECT_EQ(listing(overlay.root()), "");
  overlay.unlockUpdates();
  EXPECT_EQ(overlay.rebuildCount(), before + 1);
  EXPECT_EQ(listing(overlay.root()), "f0 f1 f2 ");
  overlay.unlockUpdates();  // an unlock without a lock changes nothing
  EXPECT_EQ(overlay.rebuildCount(), before + 1);
  overlay.unmount(archives[1]);
  EXPECT_EQ(overlay.rebuildCount(), before + 2);
  overlay.unmountAll();
  for (CArchiveFileSystem* archive : archives) delete archive;
}
