/*
 * Runs the host file calls on real files: unique and fresh files, exchanges, replacements, path
 * resolution and the error codes left by failures. Each test works in a TempFolder of its own, and
 * most check both the returned result and what is then on disk. Stream tests provoke a failure
 * from outside, by an injected write fault or a file size limit, and lift it again before the
 * stream is used normally.
 */
#include "core/host/host_files.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cerrno>
#include <set>
#include <string>

#include "core/native_file_system.h"
#include "support/temp_folder.h"

namespace {

// Goes through a std::set so the order in which the folder is read doesn't matter. Each name is
// followed by a space: a folder holding only "old" gives "old ", and an empty one gives an empty
// string.
std::string listing(const std::string& folder) {
  std::set<std::string> names;
  host::FolderListing* list = host::openFolder(folder.c_str());
  host::FolderEntry entry;
  while (host::nextFolderEntry(list, &entry)) names.insert(entry.name);
  host::closeFolder(list);
  std::string out;
  for (const std::string& name : names) out += name + " ";
  return out;
}

}  // namespace

TEST(HostFiles, UniqueFilesNeverTouchAFileThatIsThere) {
  TempFolder tmp;
  std::string target = tmp / "data.wad";
  ASSERT_TRUE(TempFolder::write(target, "old archive"));
  std::set<std::string> names;
  for (int i = 0; i < 20; ++i) {
    char path[4096];
    int code = -1;
    host::HostFile* file = host::createUniqueFile(target.c_str(), path, sizeof path, &code);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(std::string(path).rfind(target + ".", 0), 0u) << path;
    // The suffix is seven characters long: the dot checked above and six more.
    EXPECT_EQ(std::string(path).size(), target.size() + 7);
    EXPECT_EQ(host::fileSize(file), 0u);
    EXPECT_EQ(host::writeFile(file, "x", 1), 1u);
    host::closeFile(file);
    names.insert(path);
  }
  // The files stay on disk after closing, so twenty different names means that no call reused an
  // earlier file.
  EXPECT_EQ(names.size(), 20u);
  EXPECT_EQ(TempFolder::read(target), "old archive");

  // "data.wad" with its seven-character suffix and a terminator already fills 16 bytes, so with
  // the folder in front the name cannot fit.
  char path[16];
  int code = 0;
  EXPECT_EQ(host::createUniqueFile(target.c_str(), path, sizeof path, &code), nullptr);  // no room for the name
  EXPECT_EQ(code, EINVAL);
  EXPECT_EQ(host::createUniqueFile((tmp / "gone/x").c_str(), nullptr, 0, &code), nullptr);
  char room[4096];
  EXPECT_EQ(host::createUniqueFile((tmp / "gone/x").c_str(), room, sizeof room, &code), nullptr);
  EXPECT_EQ(code, ENOENT);
  // The parent folder exists, so EINVAL here comes from the ".." in the path and not from a
  // missing folder.
  EXPECT_EQ(host::createUniqueFile((tmp / "../x").c_str(), room, sizeof room, &code), nullptr);
  EXPECT_EQ(code, EINVAL);
}

TEST(HostFiles, ReplaceAndExchangeMoveWholeFiles) {
  TempFolder tmp;
  ASSERT_TRUE(TempFolder::write(tmp / "new", "new"));
  ASSERT_TRUE(TempFolder::write(tmp / "old", "old"));
  ASSERT_TRUE(host::exchangePaths((tmp / "new").c_str(), (tmp / "old").c_str()));
  EXPECT_EQ(TempFolder::read(tmp / "old"), "new");
  EXPECT_EQ(TempFolder::read(tmp / "new"), "old");
  int code = 0;
  // Both paths must exist for an exchange; with one missing the call fails and reports why.
  EXPECT_FALSE(host::exchangePaths((tmp / "new").c_str(), (tmp / "missing").c_str(), &code));
  EXPECT_EQ(code, ENOENT);

  // After the exchange "new" holds the text "old", so this move puts that text back under "old"
  // and leaves no "new" behind.
  ASSERT_TRUE(host::replacePath((tmp / "new").c_str(), (tmp / "old").c_str()));
  EXPECT_EQ(TempFolder::read(tmp / "old"), "old");
  EXPECT_EQ(listing(tmp.path()), "old ");
  ASSERT_TRUE(host::makeFolder((tmp / "folder").c_str()));
  ASSERT_TRUE(TempFolder::write(tmp / "folder/inside", ""));
  // A file cannot take the place of a folder. The listing below shows that the source is still
  // there after the refusal.
  EXPECT_FALSE(host::replacePath((tmp / "old").c_str(), (tmp / "folder").c_str(), &code));
  EXPECT_EQ(code, EISDIR);
  EXPECT_EQ(listing(tmp.path()), "folder old ");
}

TEST(HostFiles, AReplaceTakesTheTemporaryAKillLeftAndLeavesNone) {
  TempFolder tmp;
  ASSERT_TRUE(TempFolder::write(tmp / "Cache.idx", "old"));
  // This is the name replaceFile needs for its own temporary, so a file left there must not block
  // the next replace.
  ASSERT_TRUE(TempFolder::write(tmp / "Cache.idx.tmp", "left by a kill"));
  int code = 0;
  ASSERT_TRUE(host::replaceFile((tmp / "Cache.idx").c_str(), "new", 3, &code)) << code;
  EXPECT_EQ(TempFolder::read(tmp / "Cache.idx"), "new");
  EXPECT_EQ(listing(tmp.path()), "Cache.idx ");
  // The replaced file's permissions stay.
  ASSERT_EQ(chmod((tmp / "Cache.idx").c_str(), 0640), 0);
  ASSERT_TRUE(host::replaceFile((tmp / "Cache.idx").c_str(), "new", 3, &code)) << code;
  struct stat st {};
  ASSERT_EQ(stat((tmp / "Cache.idx").c_str(), &st), 0);
  // The mask drops the file type bits and leaves the permission bits to compare with 0640.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  // A folder of that name is never taken away: the replace fails and changes nothing.
  ASSERT_TRUE(host::makeFolder((tmp / "Cache.idx.tmp").c_str()));
  EXPECT_FALSE(host::replaceFile((tmp / "Cache.idx").c_str(), "newer", 5, &code));
  EXPECT_EQ(code, EEXIST);
  EXPECT_EQ(TempFolder::read(tmp / "Cache.idx"), "new");
  host::HostFile* fresh = host::createFreshFile((tmp / "x.copy").c_str(), &code);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(host::writeFile(fresh, "abc", 3), 3u);
  host::closeFile(fresh);
  // The first call's file holds three bytes, so a size of 0 shows that the second call does not
  // reopen the old contents.
  fresh = host::createFreshFile((tmp / "x.copy").c_str(), &code);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(host::fileSize(fresh), 0u) << "made anew";
  host::closeFile(fresh);
}

TEST(HostFiles, AFailedSyncKeepsTheSystemsReason) {
  TempFolder tmp;
  CNativeFileStream stream((tmp / "full").c_str(), CNativeFileStream::kReadWrite, true);
  ASSERT_TRUE(stream.isOpen());
  // Room for exactly these bytes: the disk takes them, then cannot keep them.
  host::setWriteFault(3, ENOSPC);
  EXPECT_EQ(stream.write("abc", 3), 3u);
  bool synced = stream.sync();
  // The fault is lifted before the checks so that the reads and the last sync work normally. Only
  // the stored error still tells of the failure.
  host::setWriteFault(-1, 0);
  EXPECT_FALSE(synced);
  EXPECT_EQ(stream.error(), ENOSPC);
  stream.rewind();
  char back[3];
  EXPECT_EQ(stream.read(back, 3), 3u);
  EXPECT_EQ(stream.error(), ENOSPC) << "kept past the reads after it";
  EXPECT_TRUE(stream.sync());
}

TEST(HostFiles, AbsolutePathsResolveWhatAPersonTyped) {
  TempFolder tmp;
  ASSERT_TRUE(host::makeFolder((tmp / "a").c_str()));
  char out[4096];
  ASSERT_TRUE(host::absolutePath((tmp / "a/../a/.").c_str(), out, sizeof out));
  char expected[4096];
  // The expected path goes through the same call, so the comparison holds however the temporary
  // folder's own path is spelled.
  ASSERT_TRUE(host::absolutePath((tmp / "a").c_str(), expected, sizeof expected));
  EXPECT_STREQ(out, expected);
  EXPECT_TRUE(host::isSafePath(out));
  int code = 0;
  EXPECT_FALSE(host::absolutePath((tmp / "missing").c_str(), out, sizeof out, &code));
  EXPECT_EQ(code, ENOENT);
  EXPECT_FALSE(host::absolutePath(tmp.path().c_str(), out, 4, &code));
  EXPECT_EQ(code, ENAMETOOLONG);
}

TEST(HostFiles, AShortWriteKeepsTheSystemsReason) {
  TempFolder tmp;
  CNativeFileStream stream((tmp / "limited").c_str(), CNativeFileStream::kWrite, true);
  ASSERT_TRUE(stream.isOpen());
  EXPECT_EQ(stream.error(), 0);
  // With the file size limit at 1 KiB and its signal ignored, the write past it fails.
  rlimit saved {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  struct sigaction ignore {}, previous {};
  // SIGXFSZ ends the process by default; when it is ignored, the write returns EFBIG instead.
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &previous);
  rlimit limited = saved;
  // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
  // again afterwards.
  limited.rlim_cur = 1024;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  std::string bytes(4096, 'b');
  uint32_t put = stream.write(bytes.data(), uint32_t(bytes.size()));
  // The limit holds for the whole process, so it is lifted before the checks, which may write
  // output of their own.
  setrlimit(RLIMIT_FSIZE, &saved);
  sigaction(SIGXFSZ, &previous, nullptr);
  // Of the 4096 bytes, 1024 fit under the limit. The count reports those, while error() tells why
  // the rest did not follow.
  EXPECT_EQ(put, 1024u);
  EXPECT_EQ(stream.error(), EFBIG);
  EXPECT_EQ(stream.write("c", 1), 1u);  // a write that moves every byte clears it
  EXPECT_EQ(stream.error(), 0);
  EXPECT_TRUE(host::syncFile(stream.hostFile()));
}
