/*
 * Wraps POSIX descriptors and directory streams in small heap handles that the caller gives back
 * with closeFile or closeFolder. Paths pass isSafePath before the system sees them, except in
 * absolutePath, which resolves them. replaceFile runs createFreshFile, writeFile, fsync and rename
 * in that order, then syncFolderOf. Three static fault settings, for opens, writes and moves,
 * outlast a single handle and make later calls fail with a chosen error.
 */
#include "core/host/host_files.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <new>

#include "core/memory.h"

namespace host {

// ---- paths ----

bool isSafePath(const char* path) {
  if (!path) return false;
  const char* part = path;
  for (const char* p = path;; ++p) {
    // The terminator ends a component as '/' does, so the last one is checked too: "a/.." is
    // refused, while "a..b" and the empty path pass. Callers that need a name test for the empty
    // path themselves.
    if (*p == '/' || *p == 0) {
      size_t length = size_t(p - part);
      if ((length == 1 && part[0] == '.') || (length == 2 && part[0] == '.' && part[1] == '.')) return false;
      if (*p == 0) return true;
      part = p + 1;
    }
  }
}

// ---- files ----

struct HostFile {
  int fd;
  int error = 0;  // of the last read or write that fell short
};

namespace {

int gOpenFaultError = 0;

}  // namespace

int setOpenFault(int error) {
  int was = gOpenFaultError;
  gOpenFaultError = error;
  return was;
}

HostFile* openFile(const char* path, FileMode mode, bool truncate, int* error) {
  if (gOpenFaultError) {
    if (error) *error = gOpenFaultError;
    return nullptr;
  }
  int flags = O_CLOEXEC | O_NONBLOCK;
  switch (mode) {
    case kOpenRead: flags |= O_RDONLY; break;
    case kOpenWrite: flags |= O_WRONLY | (truncate ? O_CREAT | O_TRUNC : 0); break;
    case kOpenReadWrite: flags |= O_RDWR | O_CREAT | (truncate ? O_TRUNC : 0); break;
    default:
      if (error) *error = EINVAL;
      return nullptr;
  }
  if (!isSafePath(path) || !*path) {
    if (error) *error = EINVAL;
    return nullptr;
  }
  // O_NONBLOCK keeps a pipe from blocking the open; it is dropped again once the
  // file is known to be a regular one.
  int fd = open(path, flags, 0666);
  if (fd < 0) {
    if (error) *error = errno;
    return nullptr;
  }
  struct stat st {};
  // Asking the open descriptor, not the path, tells the kind of the very file that was opened.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    if (error) *error = EISDIR;
    return nullptr;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  auto* file = new (std::nothrow) HostFile{fd, 0};
  if (!file) {
    close(fd);
    if (error) *error = ENOMEM;
    return nullptr;
  }
  if (error) *error = 0;
  return file;
}

HostFile* createUniqueFile(const char* beside, char* path, uint32_t capacity, int* error) {
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  size_t length = beside ? strlen(beside) : 0;
  // Eight more bytes hold the dot, six letters and the terminator: "save" needs 12, with the dot
  // at 4, the letters at 5 to 10 and the zero at 11.
  if (!isSafePath(beside) || !length || !path || length + 8 > capacity) {
    if (error) *error = EINVAL;
    return nullptr;
  }
  // The letters need only make a clash unlikely: O_EXCL is what keeps other files safe.
  struct timespec now {};
  clock_gettime(CLOCK_REALTIME, &now);
  static uint64_t sCalls = 0;
  uint64_t seed = uint64_t(now.tv_nsec) ^ (uint64_t(now.tv_sec) << 20) ^ (uint64_t(getpid()) << 40) ^ ++sCalls;
  memcpy(path, beside, length);
  path[length] = '.';
  path[length + 7] = 0;
  int code = EEXIST;
  // Only a name already taken is tried again, up to 100 times; another error ends the loop at
  // once.
  for (int attempt = 0; attempt < 100 && code == EEXIST; ++attempt) {
    for (int i = 0; i < 6; ++i) {
      seed = seed * 6364136223846793005u + 1442695040888963407u;
      // The upper bits are used because the low bits of such a generator repeat in short cycles.
      // The 1 taken off sizeof leaves out the string's terminator.
      path[length + 1 + i] = kLetters[(seed >> 33) % (sizeof kLetters - 1)];
    }
    int fd = open(path, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      auto* file = new (std::nothrow) HostFile{fd, 0};
      if (file) {
        if (error) *error = 0;
        return file;
      }
      close(fd);
      unlink(path);
      code = ENOMEM;
    } else {
      code = errno;
    }
  }
  // The last name tried is wiped, so the caller is not left with the path of a file it does not
  // own.
  path[0] = 0;
  if (error) *error = code;
  return nullptr;
}

HostFile* createFreshFile(const char* path, int* error) {
  if (!isSafePath(path) || !*path) {
    if (error) *error = EINVAL;
    return nullptr;
  }
  // Only a regular file is ever taken away.
  struct stat st {};
  // lstat does not follow a link, so a link at this path stays in place and the exclusive open
  // below then fails with EEXIST.
  if (lstat(path, &st) == 0 && S_ISREG(st.st_mode)) unlink(path);
  int fd = open(path, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    if (error) *error = errno;
    return nullptr;
  }
  auto* file = new (std::nothrow) HostFile{fd, 0};
  if (!file) {
    close(fd);
    unlink(path);
    if (error) *error = ENOMEM;
    return nullptr;
  }
  if (error) *error = 0;
  return file;
}

void closeFile(HostFile* file) {
  if (!file) return;
  close(file->fd);
  delete file;
}

uint32_t readFile(HostFile* file, void* buffer, uint32_t length) {
  if (!file) return 0;
  uint32_t done = 0;
  file->error = 0;
  // One read may bring fewer bytes than asked, so it is repeated. At the end of the file the loop
  // stops with error still 0.
  while (done < length) {
    ssize_t got = read(file->fd, static_cast<char*>(buffer) + done, length - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) file->error = errno;
    if (got <= 0) break;
    done += uint32_t(got);
  }
  return done;
}

namespace {

// Bytes that all files together may still write; negative means no fault.
int64_t gWriteFaultBytes = -1;
int gWriteFaultError = 0;

}  // namespace

int64_t setWriteFault(int64_t bytes, int error) {
  int64_t left = gWriteFaultBytes;
  gWriteFaultBytes = bytes;
  gWriteFaultError = error;
  return left;
}

uint32_t writeFile(HostFile* file, const void* buffer, uint32_t length) {
  if (!file) return 0;
  uint32_t done = 0;
  file->error = 0;
  uint32_t allowed = length;
  // With 10 bytes left, a write of 16 is cut to 10, leaves 0 and reports the fault's error. done
  // never exceeds the bytes left, so the count cannot fall below 0, which would end the fault.
  if (gWriteFaultBytes >= 0 && int64_t(length) > gWriteFaultBytes) allowed = uint32_t(gWriteFaultBytes);
  while (done < allowed) {
    ssize_t put = write(file->fd, static_cast<const char*>(buffer) + done, allowed - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      file->error = put < 0 ? errno : EIO;
      break;
    }
    done += uint32_t(put);
  }
  if (gWriteFaultBytes >= 0) {
    gWriteFaultBytes -= done;
    if (done < length && file->error == 0) file->error = gWriteFaultError;
  }
  return done;
}

int fileError(HostFile* file) { return file ? file->error : EBADF; }

bool syncFile(HostFile* file, int* error) {
  int code = !file ? EBADF : fsync(file->fd) == 0 ? 0 : errno;
  // A disk that filled up may refuse the bytes it took only when they go to it.
  if (!code && gWriteFaultBytes == 0) code = gWriteFaultError;
  if (error) *error = code;
  return code == 0;
}

bool seekFile(HostFile* file, uint64_t position) {
  // off_t is signed, so a position above INT64_MAX is refused before the cast could make it
  // negative.
  return file && position <= uint64_t(INT64_MAX) && lseek(file->fd, off_t(position), SEEK_SET) >= 0;
}

uint64_t filePosition(HostFile* file) {
  if (!file) return 0;
  off_t at = lseek(file->fd, 0, SEEK_CUR);
  return at < 0 ? 0 : uint64_t(at);
}

uint64_t fileSize(HostFile* file) {
  struct stat st {};
  if (!file || fstat(file->fd, &st) != 0) return 0;
  return uint64_t(st.st_size);
}

bool setEndOfFile(HostFile* file) {
  if (!file) return false;
  off_t at = lseek(file->fd, 0, SEEK_CUR);
  return at >= 0 && ftruncate(file->fd, at) == 0;
}

// ---- whole files ----

bool readWholeFile(const char* path, uint32_t maxBytes, uint8_t*& bytes, uint32_t& size, int* error) {
  bytes = nullptr;
  size = 0;
  int code = 0;
  HostFile* file = openFile(path, kOpenRead, false, &code);
  if (file) {
    uint64_t length = fileSize(file);
    // The limit is tested first, so the later casts to uint32_t lose nothing. The extra byte keeps
    // the request above zero for an empty file. errno is cleared before the read so that a file
    // ending early, with no system error, gives EIO and not an older code.
    if (length > maxBytes)
      code = EFBIG;
    else if (!(bytes = static_cast<uint8_t*>(memAllocate(size_t(length) + 1))))
      code = ENOMEM;
    else if ((errno = 0, readFile(file, bytes, uint32_t(length))) != length)
      code = errno ? errno : EIO;
    else
      size = uint32_t(length);
    closeFile(file);
  }
  if (code) {
    memFree(bytes);
    bytes = nullptr;
    size = 0;
  }
  if (error) *error = code;
  return code == 0;
}

namespace {

// A rename is only on the disk once the folder holding it is.
void syncFolderOf(const char* path) {
  const char* slash = strrchr(path, '/');
  char folder[4096];
  // For "saves/a.dat" the folder is the first 5 bytes, for "/a.dat" the single slash, and for
  // "a.dat" nothing, which becomes "." below.
  size_t length = !slash ? 0 : slash == path ? 1 : size_t(slash - path);
  if (length >= sizeof folder) return;
  if (length == 0) {
    folder[0] = '.';
    length = 1;
  } else {
    memcpy(folder, path, length);
  }
  folder[length] = 0;
  int fd = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

}  // namespace

bool replaceFile(const char* path, const void* bytes, uint32_t size, int* error, HostFile** kept) {
  int code = 0;
  size_t length = path ? strlen(path) : 0;
  char temporary[4096];
  if (!isSafePath(path) || !length || length + 8 > sizeof temporary) {
    if (error) *error = EINVAL;
    return false;
  }
  memcpy(temporary, path, length);
  memcpy(temporary + length, ".tmp", 5);
  HostFile* file = createFreshFile(temporary, &code);
  if (!file) {
    if (error) *error = code;
    return false;
  }
  int fd = file->fd;
  // The new file keeps the permissions of the one it replaces.
  struct stat old {};
  // fchmod sets the mode exactly, where the mode given to open is cut by the umask.
  if (stat(path, &old) == 0 && S_ISREG(old.st_mode)) fchmod(fd, old.st_mode & 07777);
  errno = 0;
  if (writeFile(file, bytes, size) != size)
    code = file->error ? file->error : EIO;
  else if (fsync(fd) != 0)
    code = errno ? errno : EIO;
  // A handle kept open is closed only when the caller is done with it.
  if (!kept && close(fd) != 0 && !code) code = errno;
  // The rename comes only after the bytes were written and flushed; done earlier, a crash could
  // leave the final name on incomplete contents.
  if (!code && rename(temporary, path) != 0) code = errno;
  if (code) {
    unlink(temporary);
    // Without kept the descriptor was closed above, and closing its number again could hit a file
    // opened since. So the handle is deleted here and not passed to closeFile.
    if (kept) close(fd);
    delete file;
  } else {
    syncFolderOf(path);
    if (kept)
      *kept = file;
    else
      delete file;
  }
  if (error) *error = code;
  return code == 0;
}

// ---- folders ----

namespace {

// Follows a link to a file, never one to a folder (a link cycle would make a scan
// endless).
bool describe(int dirFd, const char* name, FolderEntry* entry) {
  struct stat st {};
  if (fstatat(dirFd, name, &st, 0) != 0) return false;
  if (S_ISDIR(st.st_mode)) {
    struct stat own {};
    // The first look followed links; this second one, at the name itself, tells a real folder from
    // a link to one.
    if (fstatat(dirFd, name, &own, AT_SYMLINK_NOFOLLOW) != 0 || S_ISLNK(own.st_mode)) return false;
  } else if (!S_ISREG(st.st_mode)) {
    return false;
  }
  entry->size = uint64_t(st.st_size);
  entry->stamp = uint32_t(uint64_t(st.st_mtim.tv_sec));
  entry->isDirectory = S_ISDIR(st.st_mode);
  return true;
}

}  // namespace

struct FolderListing {
  DIR* dir;
};

FolderListing* openFolder(const char* path) {
  if (!isSafePath(path)) return nullptr;
  DIR* dir = opendir(*path ? path : ".");
  if (!dir) return nullptr;
  auto* listing = new (std::nothrow) FolderListing{dir};
  // With no listing to return, the stream would have no owner left to close it.
  if (!listing) closedir(dir);
  return listing;
}

bool nextFolderEntry(FolderListing* listing, FolderEntry* entry) {
  if (!listing) return false;
  for (;;) {
    dirent* found = readdir(listing->dir);
    if (!found) return false;
    const char* name = found->d_name;
    if (strcmp(name, ".") == 0 || strcmp(name, "..") == 0) continue;
    if (!describe(dirfd(listing->dir), name, entry)) continue;
    // The name lies in the stream's own storage, so the next readdir or closedir on it ends its
    // life.
    entry->name = name;
    return true;
  }
}

void closeFolder(FolderListing* listing) {
  if (!listing) return;
  closedir(listing->dir);
  delete listing;
}

bool pathInfo(const char* path, FolderEntry* entry) {
  if (!isSafePath(path) || !*path) return false;
  entry->name = nullptr;
  return describe(AT_FDCWD, path, entry);
}

bool makeFolder(const char* path) { return isSafePath(path) && *path && mkdir(path, 0777) == 0; }

bool removeFolder(const char* path) { return isSafePath(path) && *path && rmdir(path) == 0; }

namespace {

int gMovesLeft = -1;
int gMoveFaultError = 0;

// False, with errno set, once the moves the fault allows are used up.
bool moveAllowed() {
  if (gMovesLeft < 0) return true;
  if (gMovesLeft == 0) {
    errno = gMoveFaultError;
    return false;
  }
  // With 2 moves left, two pass and the third fails. The count drops before the rename is tried,
  // so a rename that fails uses one up as well.
  --gMovesLeft;
  return true;
}

}  // namespace

void setMoveFault(int moves, int error) {
  gMovesLeft = moves < 0 ? -1 : moves;
  gMoveFaultError = error;
}

bool movePath(const char* from, const char* to) {
  if (!isSafePath(from) || !isSafePath(to) || !*from || !*to) return false;
  // This comes after the path checks, so a refused path uses up none of the allowed moves.
  if (!moveAllowed()) return false;
  if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return true;
  // Only these two codes suggest that the flag is not supported; others, such as EEXIST for a
  // taken target, are final.
  if (errno != EINVAL && errno != ENOSYS) return false;
  // File systems without the no-replace flag: the check and the move are two steps.
  struct stat st {};
  // lstat counts a link that points nowhere as existing, and an error other than ENOENT stops the
  // move, since it does not prove the name free.
  if (lstat(to, &st) == 0 || errno != ENOENT) return false;
  return rename(from, to) == 0;
}

bool replacePath(const char* from, const char* to, int* error) {
  int code = 0;
  if (!isSafePath(from) || !isSafePath(to) || !*from || !*to)
    code = EINVAL;
  else if (!moveAllowed() || rename(from, to) != 0)
    code = errno;
  else
    syncFolderOf(to);
  if (error) *error = code;
  return code == 0;
}

bool exchangePaths(const char* first, const char* second, int* error) {
  // A kernel without the call gives ENOSYS, which is turned into EINVAL so that the caller has one
  // code to test for a swap that cannot be done here.
  int code = 0;
  if (!isSafePath(first) || !isSafePath(second) || !*first || !*second)
    code = EINVAL;
  else if (renameat2(AT_FDCWD, first, AT_FDCWD, second, RENAME_EXCHANGE) != 0)
    code = errno == ENOSYS ? EINVAL : errno;
  if (error) *error = code;
  return code == 0;
}

bool absolutePath(const char* path, char* out, uint32_t capacity, int* error) {
  // realpath may fill PATH_MAX bytes, more than out may hold, so it works in a local buffer and
  // out is written only on success. "/home/a" has 7 characters and needs a capacity of 8.
  char resolved[PATH_MAX];
  int code = 0;
  if (!path || !*path || !out)
    code = EINVAL;
  else if (!realpath(path, resolved))
    code = errno;
  else if (strlen(resolved) >= capacity)
    code = ENAMETOOLONG;
  else
    strcpy(out, resolved);
  if (error) *error = code;
  return code == 0;
}

bool deleteFile(const char* path) { return isSafePath(path) && *path && unlink(path) == 0; }

}  // namespace host
