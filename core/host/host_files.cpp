#include "core/host/host_files.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <new>

namespace host {

// ---- paths ----

bool isSafePath(const char* path) {
  if (!path) return false;
  const char* part = path;
  for (const char* p = path;; ++p) {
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
};

HostFile* openFile(const char* path, FileMode mode, bool truncate, int* error) {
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
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    if (error) *error = EISDIR;
    return nullptr;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  auto* file = new (std::nothrow) HostFile{fd};
  if (!file) {
    close(fd);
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
  while (done < length) {
    ssize_t got = read(file->fd, static_cast<char*>(buffer) + done, length - done);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += uint32_t(got);
  }
  return done;
}

uint32_t writeFile(HostFile* file, const void* buffer, uint32_t length) {
  if (!file) return 0;
  uint32_t done = 0;
  while (done < length) {
    ssize_t put = write(file->fd, static_cast<const char*>(buffer) + done, length - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) break;
    done += uint32_t(put);
  }
  return done;
}

bool seekFile(HostFile* file, uint64_t position) {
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

// ---- folders ----

namespace {

// Follows a link to a file, never one to a folder (a link cycle would make a scan
// endless).
bool describe(int dirFd, const char* name, FolderEntry* entry) {
  struct stat st {};
  if (fstatat(dirFd, name, &st, 0) != 0) return false;
  if (S_ISDIR(st.st_mode)) {
    struct stat own {};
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

bool movePath(const char* from, const char* to) {
  if (!isSafePath(from) || !isSafePath(to) || !*from || !*to) return false;
  if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // File systems without the no-replace flag: the check and the move are two steps.
  struct stat st {};
  if (lstat(to, &st) == 0 || errno != ENOENT) return false;
  return rename(from, to) == 0;
}

bool deleteFile(const char* path) { return isSafePath(path) && *path && unlink(path) == 0; }

}  // namespace host
