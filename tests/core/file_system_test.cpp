/*
 * Checks the directory tree with its paths and lookups, and the streams that read and write native
 * files. CTreeFileSystem runs the tree with no storage behind it, while CNativeFileSystem works
 * over a temporary folder, where results are checked on disk as well as in the tree. Two tests
 * drive long pseudo-random runs from a fixed seed and compare each step with a simple model: a
 * walk through the lists in one, a string of the file's bytes in the other. Streams returned by
 * openRead and openWrite are deleted by the caller.
 */
#include "core/file_system.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>

#include "core/host/host_files.h"
#include "core/native_file_system.h"
#include "support/temp_folder.h"

namespace {

// A plain file system over nothing: its nodes live in the tree only.
class CTreeFileSystem : public CFileSystem {
 public:
  explicit CTreeFileSystem(const char* basePath = "", char separator = '/') {
    setBasePath(basePath);
    setSeparator(separator);
  }
};

// c_str() can be null for a null string, and building a std::string from null is undefined, so
// null gets a text of its own.
std::string text(const CString& s) { return s.c_str() ? s.c_str() : "<null>"; }

std::string namesOf(const CPtrList<CFileEntry>& files) {
  std::string out;
  for (int i = 0; i < files.getCount(); ++i) out += (out.empty() ? "" : " ") + text(files.at(i)->name());
  return out;
}

std::string namesOf(const CStringArray& names) {
  std::string out;
  for (int i = 0; i < names.getCount(); ++i) out += (out.empty() ? "" : " ") + std::string(names.textAt(i));
  return out;
}

// A read may return fewer bytes than asked, so just the count it reports is appended; 0 ends the
// loop.
std::string readAll(CInputStream* in) {
  std::string bytes;
  char chunk[64];
  uint32_t got;
  while ((got = in->read(chunk, sizeof chunk)) > 0) bytes.append(chunk, got);
  return bytes;
}

}  // namespace

// ---- names, patterns and paths ----

TEST(FileSystem, WildcardsMatchWithoutBacktracking) {
  // A star runs to the first place where the pattern character after it occurs and is not extended
  // later. For a.b.dat against *.dat it stops at the first dot, and then 'd' meets 'b'. A star at
  // the end needs at least one character, so abc* refuses abc. A null pattern accepts the name.
  struct Case {
    const char* name;
    const char* pattern;
    bool matches;
  } cases[] = {
      {"World.dat", "*.dat", true},  {"World.DAT", "*.dat", false}, {"a.b.dat", "*.dat", false},
      {"abcd", "abc*", true},        {"abc", "abc*", false},        {"abc", "a?c", true},
      {"ac", "a?c", false},          {"anything", nullptr, true},   {"abc", "abc", true},
      {"abcd", "abc", false},        {"Map", "*", true},            {"a.dat.dat", "*.dat.dat", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(matchesPattern(c.name, c.pattern), c.matches) << c.name << " against " << (c.pattern ? c.pattern : "null");
}

// The parts are joined with single separators, and slashes inside them are turned into the
// system's own separator. A null name leaves no separator at the end, and an empty base leaves
// none at the start.
TEST(FileSystem, MakePathJoinsBaseDirectoryAndName) {
  struct Case {
    const char* base;
    char separator;
    const char* directory;
    const char* name;
    const char* expected;
  } cases[] = {
      {"/Data", '\\', "/Areas/", "Map", "\\Data\\Areas\\Map"},
      {"/Data", '\\', "/", nullptr, "\\Data"},
      {"", '/', "/", "Map", "Map"},
      {"", '/', "/", nullptr, ""},
      {"/Data", '/', "/Areas", "Map", "/Data/Areas/Map"},
  };
  for (const Case& c : cases) {
    CTreeFileSystem fs(c.base, c.separator);
    CString out;
    fs.makePath(out, c.directory, c.name);
    EXPECT_EQ(text(out), c.expected) << c.base << " + " << c.directory;
  }
  // Given just a base path, the native system uses the backslash by itself, even where the host's
  // paths use '/'.
  CNativeFileSystem native("/Data");
  CString out;
  native.makePath(out, "/Areas/", "Map");
  EXPECT_EQ(text(out), "\\Data\\Areas\\Map");
}

// ---- the tree ----

TEST(FileSystem, MakeFileBuildsTheDirectoriesAndKeepsAnExistingFile) {
  CTreeFileSystem fs;
  CFileEntry* info = fs.root()->makeFile("/Areas/Home/Info", 12);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->size(), 12u);
  CString path;
  info->directory()->path(path);
  EXPECT_EQ(text(path), "/Areas/Home");
  fs.root()->path(path);
  EXPECT_EQ(text(path), "/");
  // A leading slash makes no difference, and the size 99 is ignored because the file already
  // exists.
  EXPECT_EQ(fs.root()->makeFile("Areas/Home/Info", 99), info);
  EXPECT_EQ(info->size(), 12u);
  // Doubled and trailing slashes are skipped, so no directory with an empty name appears.
  EXPECT_EQ(fs.root()->makeDirectory("Areas//Home/"), info->directory());
  EXPECT_EQ(fs.root()->subdirectories().getCount(), 1);
}

TEST(FileSystem, FindDescendsOrSearchesEverySubtree) {
  CTreeFileSystem fs;
  CFileEntry* info = fs.root()->makeFile("Areas/Home/Info", 1);
  CDirectory* home = info->directory();

  EXPECT_EQ(fs.root()->findFile("Areas/Home/Info", false), info);
  EXPECT_EQ(fs.root()->findFile("//Areas/Home/Info", false), info);
  // Without the deep search a path has to start at this directory, and Home lies one level down.
  EXPECT_EQ(fs.root()->findFile("Home/Info", false), nullptr);
  EXPECT_EQ(fs.root()->findFile("Home/Info", true), info);  // no top-level Home: every subtree
  EXPECT_EQ(fs.root()->findFile("Info", true), info);
  EXPECT_EQ(fs.root()->findFile(nullptr, true), nullptr);
  // A path with no names in it, whether empty or only slashes, means the directory itself, while
  // null finds nothing.
  EXPECT_EQ(fs.root()->findDirectory("///", false), fs.root());
  EXPECT_EQ(fs.root()->findDirectory("", false), fs.root());
  EXPECT_EQ(fs.root()->findDirectory(nullptr, false), nullptr);
  EXPECT_EQ(fs.root()->findDirectory("Areas/Home", false), home);
  EXPECT_EQ(fs.root()->findDirectory("Home", false), nullptr);
  EXPECT_EQ(fs.root()->findDirectory("Home", true), home);

  // A top-level Home decides the search, even though it lacks Info.
  fs.root()->makeDirectory("Home");
  EXPECT_EQ(fs.root()->findFile("Home/Info", true), nullptr);
  EXPECT_EQ(fs.root()->findFile("home/Info", true), nullptr);  // names keep their case
}

TEST(FileSystem, CollectFilesGoesDepthFirstOwnEntriesFirst) {
  CTreeFileSystem fs;
  for (const char* path : {"a.dat", "Sub/Deep/d.dat", "b.txt", "Sub/c.dat", "Sub/e.txt", "Other/f.dat"})
    fs.root()->makeFile(path, 0);
  CPtrList<CFileEntry> found;
  fs.root()->collectFiles("*.dat", found, true);
  // d.dat was added before c.dat but comes after it, because the files of Sub are taken before
  // those of Sub/Deep.
  EXPECT_EQ(namesOf(found), "a.dat c.dat d.dat f.dat");
  found.removeAll();
  fs.root()->collectFiles(nullptr, found, false);
  EXPECT_EQ(namesOf(found), "a.dat b.txt");
}

TEST(FileSystem, SortOrdersByBytes) {
  CTreeFileSystem fs;
  for (const char* name : {"b", "a", "C", "Sub/z", "Sub/y"}) fs.root()->makeFile(name, 0);
  fs.root()->makeDirectory("Alpha");
  fs.root()->sort(true);
  // Bytes are compared, so the capital C (0x43) comes before a (0x61).
  EXPECT_EQ(namesOf(fs.root()->files()), "C a b");
  EXPECT_EQ(text(fs.root()->subdirectories().at(0)->name()), "Alpha");
  // The argument true carried the sort down into Sub, whose files were added as z, y.
  EXPECT_EQ(namesOf(fs.root()->findDirectory("Sub", false)->files()), "y z");
}

TEST(FileSystem, PlainTreeRefusesRenameAndRemoveOfFiles) {
  CTreeFileSystem fs;
  // This file system overrides no storage operation, so renaming and removing fail, and a failed
  // call has to leave the entry in place under its old name.
  CFileEntry* file = fs.root()->makeFile("Dir/file", 0);
  EXPECT_FALSE(file->rename("other"));
  EXPECT_FALSE(file->remove());
  EXPECT_EQ(fs.root()->findFile("Dir/file", false), file);
  EXPECT_FALSE(fs.root()->remove());  // the root never goes
  EXPECT_FALSE(fs.root()->rename("x"));
  EXPECT_EQ(fs.root()->findFile("Dir/file", false), file);
}

// ---- lookups by name ----

namespace {

// Renames and removals succeed in the tree alone, so the index sees every change.
class CWritableTreeFileSystem : public CTreeFileSystem {
 public:
  bool renameFile(const char*, const char*) override { return true; }
  bool removeFile(const char*) override { return true; }
};

// The reference answer for an index: among entries with equal names the first in list order wins,
// which matters because renames create duplicates. The directory helper below follows the same
// rule.
CFileEntry* firstFileNamed(const CDirectory& d, const std::string& name) {
  for (int i = 0; i < d.files().getCount(); ++i)
    if (text(d.files().at(i)->name()) == name) return d.files().at(i);
  return nullptr;
}

CDirectory* firstDirectoryNamed(const CDirectory& d, const std::string& name) {
  for (int i = 0; i < d.subdirectories().getCount(); ++i)
    if (text(d.subdirectories().at(i)->name()) == name) return d.subdirectories().at(i);
  return nullptr;
}

}  // namespace

// Random adds, removals, renames onto names already held, and sorts of one large
// directory: every lookup must give what walking the list gives.
TEST(FileSystem, LookupsByNameAgreeWithTheListsThroughEveryChange) {
  CWritableTreeFileSystem fs;
  CDirectory* dir = fs.root()->makeDirectory("Big");
  uint32_t seed = 12345;
  // A linear congruential generator whose unsigned overflow wraps by definition. The result is
  // taken from the high bits, since the low bits of such a generator repeat after short periods.
  // The fixed seed makes a failing step repeatable.
  auto next = [&seed](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  auto nameOf = [](uint32_t n) { return "n" + std::to_string(n); };
  for (int step = 0; step < 4000; ++step) {
    switch (next(8)) {
      case 0:
      case 1:
      case 2:
        // Three of the eight cases add files, so the list grows despite the removals. A name that
        // already exists adds nothing.
        dir->makeFile(nameOf(next(300)).c_str(), 0);
        break;
      case 3:
        // The constructor puts the new directory into dir's list by itself, so the pointer is not
        // kept here.
        new CDirectory(&fs, dir, nameOf(next(300)).c_str());  // duplicates allowed here
        break;
      case 4:
        // The index may equal the count, for which at() gives null and the step does nothing. The
        // added 1 also keeps next from dividing by zero while the list is empty.
        if (CFileEntry* f = dir->files().at(int(next(dir->files().getCount() + 1)))) f->remove();
        break;
      case 5:
        // The new name may already be in use, so from here on files can share a name and list
        // order decides which is found.
        if (CFileEntry* f = dir->files().at(int(next(dir->files().getCount() + 1)))) f->rename(nameOf(next(300)).c_str());
        break;
      case 6:
        if (CDirectory* d = dir->subdirectories().at(int(next(dir->subdirectories().getCount() + 1)))) {
          // Deleting a directory also has to take it out of the parent's list and index, or the
          // probes below would meet a dead pointer.
          if (next(2)) d->setName(nameOf(next(300)).c_str());
          else delete d;
        }
        break;
      case 7:
        // Runs about once in 160 steps. Sorting moves entries, so an index that remembers
        // positions has to follow.
        if (next(20) == 0) dir->sort(false);
        break;
    }
    for (int probe = 0; probe < 4; ++probe) {
      // Names run up to n319 but entries are created only up to n299, so some probes ask for names
      // that never existed.
      std::string name = nameOf(next(320));
      ASSERT_EQ(dir->fileNamed(name.c_str()), firstFileNamed(*dir, name)) << "step " << step << " " << name;
      ASSERT_EQ(dir->subdirectoryNamed(name.c_str()), firstDirectoryNamed(*dir, name)) << "step " << step << " " << name;
    }
  }
  // Guards against a run that proves nothing because the lists stayed nearly empty.
  EXPECT_GT(dir->files().getCount(), 100);
  EXPECT_GT(dir->subdirectories().getCount(), 20);
  EXPECT_EQ(fs.root()->findFile("Big/n7", false), firstFileNamed(*dir, "n7"));
}

// ---- native folders ----

TEST(NativeFileSystem, ScanBuildsASortedTree) {
  TempFolder tmp;
  ASSERT_FALSE(tmp.path().empty());
  mkdir((tmp / "Sub").c_str(), 0777);
  mkdir((tmp / "Sub/Deep").c_str(), 0777);
  TempFolder::write(tmp / "b.txt", "bbb");
  TempFolder::write(tmp / "a.txt", "a");
  TempFolder::write(tmp / "Sub/Deep/c", "");
  TempFolder::write(tmp / "with\\backslash", "x");  // cannot be named inside the system

  CNativeFileSystem fs(tmp.path().c_str());
  EXPECT_EQ(fs.separator(), '\\');
  // b.txt was written first, so this order comes from sorting. The file with a backslash in its
  // name is left out of the tree.
  EXPECT_EQ(namesOf(fs.root()->files()), "a.txt b.txt");
  EXPECT_EQ(fs.root()->findFile("b.txt", false)->size(), 3u);
  CFileEntry* deep = fs.root()->findFile("Sub/Deep/c", false);
  ASSERT_NE(deep, nullptr);
  CString path;
  deep->fullPath(path);
  // fullPath answers with backslashes, so the host path is converted before the two are compared.
  CString expected(tmp.path().c_str());
  expected.append("/Sub/Deep/c");
  expected.replaceChar('/', '\\');
  EXPECT_EQ(text(path), text(expected));
  CInputStream* in = fs.root()->findFile("b.txt", false)->openRead();
  ASSERT_NE(in, nullptr);
  EXPECT_EQ(readAll(in), "bbb");
  delete in;
}

// Reading ignores the truncate flag and needs an existing file. Writing without truncation needs
// one too, while read-write without truncation creates a missing file and keeps the bytes of an
// existing one.
TEST(NativeFileSystem, StreamModesOpenAsTheTableSays) {
  struct Case {
    int mode;
    bool truncate;
    bool opensExisting;
    const char* existingAfter;
    bool opensMissing;
  } cases[] = {
      {CNativeFileStream::kRead, false, true, "old", false},
      {CNativeFileStream::kRead, true, true, "old", false},
      {CNativeFileStream::kWrite, true, true, "", true},
      {CNativeFileStream::kWrite, false, true, "old", false},
      {CNativeFileStream::kReadWrite, true, true, "", true},
      {CNativeFileStream::kReadWrite, false, true, "old", true},
  };
  TempFolder tmp;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " truncate " << c.truncate);
    // Both files are reset for each row, since earlier rows may have emptied one and created the
    // other.
    TempFolder::write(tmp / "existing", "old");
    unlink((tmp / "missing").c_str());
    {
      // The inner scope closes this stream before the file's content is read back.
      CNativeFileStream stream((tmp / "existing").c_str(), c.mode, c.truncate);
      EXPECT_EQ(stream.isOpen(), c.opensExisting);
      EXPECT_EQ(stream.error() == 0, c.opensExisting);
    }
    EXPECT_EQ(TempFolder::read(tmp / "existing"), c.existingAfter);
    CNativeFileStream missing((tmp / "missing").c_str(), c.mode, c.truncate);
    EXPECT_EQ(missing.isOpen(), c.opensMissing);
    // Checked while the stream is open: the file appears on opening, not on the first write.
    EXPECT_EQ(TempFolder::exists(tmp / "missing"), c.opensMissing);
    if (!c.opensMissing) {
      EXPECT_NE(missing.error(), 0);
    }
  }
}

TEST(NativeFileSystem, OldTailSurvivesUntilFlush) {
  TempFolder tmp;
  TempFolder::write(tmp / "file", "0123456789");
  CNativeFileSystem fs(tmp.path().c_str());
  CFileEntry* file = fs.root()->findFile("file", false);
  // The argument false keeps the old bytes, so writing two of them changes the first two only.
  COutputStream* out = file->openWrite(false);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(out->write("ab", 2), 2u);
  delete out;
  EXPECT_EQ(TempFolder::read(tmp / "file"), "ab23456789");

  out = file->openWrite(false);
  out->write("xy", 2);
  // flush cuts the file at the current position, here 2. The earlier stream was closed without a
  // flush, and its old tail stayed.
  out->flush();
  delete out;
  EXPECT_EQ(TempFolder::read(tmp / "file"), "xy");
}

TEST(NativeFileSystem, SeekFromStartPositionAndEnd) {
  TempFolder tmp;
  TempFolder::write(tmp / "file", "0123456789");
  CNativeFileStream stream((tmp / "file").c_str(), CNativeFileStream::kRead, false);
  char c = 0;
  stream.seek(4, CStreamBase::kFromStart);
  stream.read(&c, 1);
  EXPECT_EQ(c, '4');
  // Reading one byte at 4 moved the position to 5, so two more make 7.
  stream.seek(2, CStreamBase::kFromPosition);
  EXPECT_EQ(stream.getPosition(), 7u);
  stream.seek(-1, CStreamBase::kFromEnd);
  stream.read(&c, 1);
  EXPECT_EQ(c, '9');
  EXPECT_EQ(stream.getSize(), 10u);
  // The seek went to 9 and the read moved on to 10, which equals the size.
  EXPECT_TRUE(stream.isAtEnd());
}

// Reads are buffered and the position and size kept in the stream: a long mix of
// reads, writes, seeks and flushes, across buffer boundaries and past the end, must
// move the same bytes as a plain model of the file.
TEST(NativeFileSystem, MixedReadsWritesAndSeeksMatchAModelOfTheFile) {
  TempFolder tmp;
  std::string model;
  for (int i = 0; i < 30000; ++i) model += char('a' + (i * 7) % 26);
  TempFolder::write(tmp / "file", model);
  CNativeFileStream stream((tmp / "file").c_str(), CNativeFileStream::kReadWrite, false);
  ASSERT_TRUE(stream.isOpen());
  uint32_t position = 0, seed = 12345;
  auto next = [&seed](uint32_t range) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % range;
  };
  // The lengths lie on both sides of 8192, and the largest exceeds the 30000 bytes the file starts
  // with. The got buffer has to be as long as the largest of them.
  const uint32_t lengths[] = {1, 2, 4, 17, 500, 4095, 8191, 8192, 9000, 40000};
  std::string got(40000, '\0');
  for (int step = 0; step < 3000; ++step) {
    SCOPED_TRACE(step);
    uint32_t length = lengths[next(10)];
    switch (next(6)) {
      case 0:
      case 1: {
        // At or past the end nothing is expected; testing that first also keeps the unsigned
        // subtraction from wrapping.
        uint32_t expected = position < model.size() ? std::min<uint32_t>(length, uint32_t(model.size()) - position) : 0;
        ASSERT_EQ(stream.read(got.data(), length), expected);
        if (expected > 0) ASSERT_EQ(got.compare(0, expected, model, position, expected), 0);
        position += expected;
        break;
      }
      case 2: {
        std::string bytes(length % 1000 + 1, char('A' + step % 26));
        ASSERT_EQ(stream.write(bytes.data(), uint32_t(bytes.size())), bytes.size());
        // A write that starts past the end leaves a gap, which must read as zeros, so the model is
        // padded before the bytes are placed.
        if (model.size() < position + bytes.size()) model.resize(position + bytes.size(), '\0');
        model.replace(position, bytes.size(), bytes);
        position += uint32_t(bytes.size());
        break;
      }
      case 3: {
        int whence = int(next(3));
        int32_t offset = int32_t(next(12000)) - 6000;
        // The numbers 0, 1 and 2 go straight to seek and stand for start, position and end. The
        // base is 64 bits wide so that a negative sum can be seen and held at 0 below.
        int64_t base = whence == 0 ? 0 : whence == 1 ? position : int64_t(model.size());
        // From the start the offset is never negative, but it may lie up to 99 bytes past the end.
        if (whence == 0) offset = int32_t(next(uint32_t(model.size()) + 100));
        stream.seek(offset, whence);
        position = uint32_t(std::max<int64_t>(0, base + offset));
        break;
      }
      case 4:
        if (next(8) == 0) {
          stream.flush();
          // flush makes the file end at the position: later bytes are dropped, and a position past
          // the end extends the file with zeros.
          model.resize(position, '\0');
        }
        break;
      default:
        // Seeking to where the stream already stands must change nothing, even in the middle of
        // buffered data.
        stream.seek(int32_t(position), CStreamBase::kFromStart);
        break;
    }
    ASSERT_EQ(stream.getPosition(), position);
    ASSERT_EQ(stream.getSize(), model.size());
  }
  // The stream is still open here, so its writes must have reached the file without waiting for it
  // to close.
  EXPECT_EQ(TempFolder::read(tmp / "file"), model);
}

TEST(NativeFileSystem, StreamOverAnOpenedHostFileStartsWhereTheFileStands) {
  TempFolder tmp;
  TempFolder::write(tmp / "file", "0123456789");
  host::HostFile* file = host::openFile((tmp / "file").c_str(), host::kOpenReadWrite, false);
  ASSERT_NE(file, nullptr);
  // Moving the host file first shows that the stream takes over its position instead of assuming
  // 0.
  ASSERT_TRUE(host::seekFile(file, 6));
  CNativeFileStream stream(file);
  char bytes[8] = {};
  EXPECT_EQ(stream.getPosition(), 6u);
  // Eight bytes are asked for, but just four remain after position 6.
  EXPECT_EQ(stream.read(bytes, 8), 4u);
  EXPECT_EQ(std::string(bytes, 4), "6789");
  stream.seek(2, CStreamBase::kFromStart);
  EXPECT_EQ(stream.write("xy", 2), 2u);
  // The write at 2 moved the position to 4, so this read gives "45" and ends at 6, where flush
  // then cuts the file. Bytes buffered by the earlier read must not get in the way.
  EXPECT_EQ(stream.read(bytes, 2), 2u);
  EXPECT_EQ(std::string(bytes, 2), "45");
  stream.flush();
  EXPECT_EQ(stream.getSize(), 6u);
  EXPECT_EQ(TempFolder::read(tmp / "file"), "01xy45");
}

TEST(NativeFileSystem, MakeRenameCopyAndRemoveReachTheFolder) {
  TempFolder tmp;
  CNativeFileSystem fs(tmp.path().c_str());
  // Making a file in the tree creates the folders on disk at once; the file itself appears when it
  // is opened for writing.
  CFileEntry* file = fs.root()->makeFile("Saves/Slot1/game.sav", 0);
  ASSERT_NE(file, nullptr);
  EXPECT_TRUE(TempFolder::exists(tmp / "Saves/Slot1"));
  EXPECT_FALSE(TempFolder::exists(tmp / "Saves/Slot1/game.sav"));  // only in the tree so far
  COutputStream* out = file->openWrite(true);
  ASSERT_NE(out, nullptr);
  out->write("saved", 5);
  delete out;
  EXPECT_EQ(TempFolder::read(tmp / "Saves/Slot1/game.sav"), "saved");

  // A null name keeps the name of the source.
  CFileEntry* copy = file->copyTo(fs.root()->makeDirectory("Backup"), nullptr);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(TempFolder::read(tmp / "Backup/game.sav"), "saved");
  EXPECT_EQ(file->copyTo(fs.root(), "renamed.sav")->size(), 0u);  // the source's recorded size
  EXPECT_EQ(TempFolder::read(tmp / "renamed.sav"), "saved");
  CTreeFileSystem tree;  // its files cannot be opened
  CFileEntry* unreadable = tree.root()->makeFile("renamed.sav", 0);
  // renamed.sav already exists in the target, so the source has to be opened before the target is
  // truncated, or its content would be lost.
  EXPECT_EQ(unreadable->copyTo(fs.root(), nullptr), nullptr);  // nothing copied, and said so
  EXPECT_EQ(TempFolder::read(tmp / "renamed.sav"), "saved");  // the target was not emptied
  EXPECT_EQ(unreadable->copyTo(fs.root(), "fresh.sav"), nullptr);
  EXPECT_EQ(fs.root()->findFile("fresh.sav", false), nullptr) << "a copy that failed leaves no file of its own";

  EXPECT_TRUE(file->rename("other.sav"));
  EXPECT_EQ(text(file->name()), "other.sav");
  EXPECT_EQ(TempFolder::read(tmp / "Saves/Slot1/other.sav"), "saved");
  // A new name must be a single plain one: separators of either kind and the dot names are
  // refused.
  EXPECT_FALSE(copy->rename("../../escape"));
  EXPECT_FALSE(copy->rename("."));
  EXPECT_FALSE(copy->rename("a\\b"));

  CDirectory* saves = fs.root()->findDirectory("Saves", false);
  EXPECT_TRUE(saves->rename("Games"));
  // The rename carries the whole subtree along, on disk as well as in the tree.
  EXPECT_TRUE(TempFolder::exists(tmp / "Games/Slot1/other.sav"));
  EXPECT_FALSE(fs.root()->findDirectory("Backup", false)->rename("Games"));  // the target exists

  // Removal takes everything below along: Games still holds Slot1 with other.sav.
  EXPECT_TRUE(saves->remove());
  EXPECT_FALSE(TempFolder::exists(tmp / "Games"));
  EXPECT_EQ(fs.root()->findDirectory("Games", false), nullptr);
}

TEST(NativeFileSystem, NamesThatWouldLeaveTheFolderAreRefused) {
  TempFolder tmp;
  mkdir((tmp / "Inner").c_str(), 0777);
  // The system's root is a folder inside the temporary one, so a file that got out would land in
  // tmp, where the test can look for it.
  CNativeFileSystem fs((tmp / "Inner").c_str());
  EXPECT_EQ(fs.root()->makeDirectory(".."), nullptr);
  EXPECT_EQ(fs.root()->makeFile("../escape", 0), nullptr);
  // The refusal has to come before any directory is made, as the check for Inner/Sub below
  // confirms.
  EXPECT_EQ(fs.root()->makeFile("./Sub/x", 0), nullptr);
  // Backslashes separate names here too, so the ".." parts are recognised between them.
  EXPECT_EQ(fs.root()->makeFile("a\\..\\..\\escape", 0), nullptr);
  // newDirectory takes one name, not a path, so a slash is refused even though nothing here leads
  // outside.
  EXPECT_EQ(fs.newDirectory(fs.root(), "x/y"), nullptr);
  CString path;
  // makePath joins the parts and leaves the result unchecked here; the refusal comes from
  // openWrite.
  fs.makePath(path, "/", "..\\escape");
  EXPECT_EQ(fs.openWrite(path.c_str(), true), nullptr);
  EXPECT_FALSE(TempFolder::exists(tmp / "escape"));
  EXPECT_FALSE(TempFolder::exists(tmp / "Inner/Sub"));
  EXPECT_EQ(fs.root()->subdirectories().getCount(), 0);
}

TEST(NativeFileSystem, ListingsAreSorted) {
  TempFolder tmp;
  for (const char* folder : {"Zeta", "Alpha", "Empty"}) mkdir((tmp / folder).c_str(), 0777);
  for (const char* file : {"b.dat", "a.dat", "c.txt", "Alpha/inner.dat"}) TempFolder::write(tmp / file, "x");
  CNativeFileSystem fs(tmp.path().c_str());
  CStringArray names;
  CString native;
  // The pattern takes the place of the file name, so the path carries both the folder and the
  // filter.
  fs.makePath(native, "/", "*.dat");
  fs.listFiles(names, native.c_str());
  EXPECT_EQ(namesOf(names), "a.dat b.dat");
  fs.root()->nativePath(native);
  fs.listDirectories(names, native.c_str());
  // The earlier file names are gone: each listing replaces what the array held.
  EXPECT_EQ(namesOf(names), "Alpha Empty Zeta");
  fs.root()->findDirectory("Empty", false)->nativePath(native);
  fs.listDirectories(names, native.c_str());
  EXPECT_EQ(namesOf(names), "..");  // the search found nothing at all
  fs.root()->findDirectory("Alpha", false)->nativePath(native);
  fs.listDirectories(names, native.c_str());
  // Alpha holds a file but no folder, so the search finds something and the list is empty, unlike
  // the ".." that a completely empty folder gives.
  EXPECT_EQ(namesOf(names), "");
}
