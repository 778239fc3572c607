// Sections: names and patterns, CDirectory (lifetime, paths, finding, making,
// sorting, removing), CFileEntry, CFileSystem.
#include "core/file_system.h"

#include <cstdlib>
#include <cstring>

namespace {

const char* textOf(const CString& s) { return s.c_str() ? s.c_str() : ""; }


const char* skipSlashes(const char* path) {
  while (*path == '/') ++path;
  return path;
}

// The first part of a path and what follows its '/', if any.
struct PathSplit {
  const char* part;
  size_t length;
  const char* rest;  // null when the part is the last one
};

// Points into `path` without copying, so the part is not terminated at its length:
// "ui/forms/a.dat" gives "ui", 2 and "forms/a.dat". A closing slash, as in "ui/", gives an empty
// rest, not null.
PathSplit splitPath(const char* path) {
  const char* slash = std::strchr(path, '/');
  if (!slash) return {path, std::strlen(path), nullptr};
  return {path, size_t(slash - path), slash + 1};
}

int compareDirectories(const void* a, const void* b) {
  return std::strcmp(textOf((*static_cast<CDirectory* const*>(a))->name()),
                     textOf((*static_cast<CDirectory* const*>(b))->name()));
}

int compareFiles(const void* a, const void* b) {
  return std::strcmp(textOf((*static_cast<CFileEntry* const*>(a))->name()),
                     textOf((*static_cast<CFileEntry* const*>(b))->name()));
}

}  // namespace

// ---- names and patterns ----

bool matchesPattern(const char* name, const char* pattern) {
  if (!pattern) return true;
  if (!name) name = "";
  while (*name && *pattern) {
    if (*pattern == '?') {
      ++name;
      ++pattern;
    } else if (*pattern == '*') {
      // The '*' skips to just behind the first occurrence of the character that follows it in the
      // pattern. For "look.dat" and "*.dat" that is the '.', after which "dat" is compared
      // character by character.
      char c = pattern[1];
      if (c == 0) return true;
      const char* found = std::strchr(name, c);
      if (!found) return false;
      name = found + 1;
      pattern += 2;
    } else {
      if (*pattern != *name) return false;
      ++name;
      ++pattern;
    }
  }
  // Both strings must be used up: "look.da" against "*.dat" ends with the 't' left over and fails.
  return *name == 0 && *pattern == 0;
}

bool isPlainName(const char* name, char separator) {
  // Keeps a renamed entry in its own directory: an empty name, ".", ".." and names holding '/' or
  // the medium's own separator are turned down. Both rename() methods rely on this.
  if (!name || !*name) return false;
  if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return false;
  return !std::strchr(name, '/') && !std::strchr(name, separator);
}

// ---- CDirectory: lifetime ----

CDirectory::CDirectory(CFileSystem* fileSystem, CDirectory* parent, const char* name)
    : mFileSystem(fileSystem),
      mParent(parent),
      mName(name),
      mDirectoryIndex([](const void* d) { return static_cast<const CDirectory*>(d)->mName.c_str(); }),
      mFileIndex([](const void* f) { return static_cast<const CFileEntry*>(f)->mName.c_str(); }) {
  if (!mParent) return;
  // A node the parent's list refuses drops its parent link again, so its destructor will not try
  // to leave a list it never entered; newDirectory() sees this through isJoined() and deletes it.
  // The index comes second because it is handed the list.
  if (!mParent->mSubdirectories.add(this)) {
    mParent = nullptr;
    mJoined = false;
    return;
  }
  mParent->mDirectoryIndex.add(this, mParent->mSubdirectories);
}

CDirectory::~CDirectory() {
  deleteContents();
  if (mParent) {
    mParent->mDirectoryIndex.remove(this, mParent->mSubdirectories);
    mParent->mSubdirectories.remove(this);
  }
}

void CDirectory::deleteContents() {
  // Children must not try to leave the lists that are being emptied.
  for (int i = 0; i < mSubdirectories.getCount(); ++i) mSubdirectories.at(i)->mParent = nullptr;
  for (int i = 0; i < mFiles.getCount(); ++i) mFiles.at(i)->mDirectory = nullptr;
  for (int i = 0; i < mSubdirectories.getCount(); ++i) delete mSubdirectories.at(i);
  for (int i = 0; i < mFiles.getCount(); ++i) delete mFiles.at(i);
  mSubdirectories.removeAll();
  mFiles.removeAll();
  mDirectoryIndex.clear();
  mFileIndex.clear();
}

bool CDirectory::setName(const char* name) {
  // The index gets its key from mName, so the node leaves under the old name and returns under the
  // new one; a change while it is indexed could make it unfindable. It returns even when the name
  // could not be stored.
  if (mParent) mParent->mDirectoryIndex.remove(this, mParent->mSubdirectories);
  bool done = mName.assignText(name);
  if (mParent) mParent->mDirectoryIndex.add(this, mParent->mSubdirectories);
  return done;
}

int CDirectory::depth() const {
  int depth = 0;
  for (const CDirectory* d = mParent; d; d = d->mParent) ++depth;
  return depth;
}

// ---- CDirectory: paths ----

void CDirectory::path(CString& out) const {
  if (!mParent) {
    out.assignText("/");
    return;
  }
  out.assignText("");
  appendPath(out);
}

void CDirectory::appendPath(CString& out) const {
  // The recursion climbs to the root before anything is appended, so names come out from the top
  // down, and the root itself adds nothing.
  if (!mParent) return;
  mParent->appendPath(out);
  out.appendChar('/');
  out.append(textOf(mName));
}

void CDirectory::nativePath(CString& out) const {
  CString own;
  path(own);
  mFileSystem->makePath(out, own.c_str(), nullptr);
}

// ---- CDirectory: finding ----

CDirectory* CDirectory::subdirectoryNamed(const char* name) const {
  return name ? subdirectoryNamed(name, std::strlen(name)) : nullptr;
}

CFileEntry* CDirectory::fileNamed(const char* name) const {
  return name ? fileNamed(name, std::strlen(name)) : nullptr;
}

// Takes a length so that one part of a longer path can be looked up in place, without a terminated
// copy.
CDirectory* CDirectory::subdirectoryNamed(const char* name, size_t length) const {
  return static_cast<CDirectory*>(mDirectoryIndex.find(name, length, mSubdirectories));
}

CFileEntry* CDirectory::fileNamed(const char* name, size_t length) const {
  return static_cast<CFileEntry*>(mFileIndex.find(name, length, mFiles));
}

CDirectory* CDirectory::findDirectory(const char* path, bool recursive) {
  if (!path) return nullptr;
  path = skipSlashes(path);
  if (!*path) return this;
  PathSplit split = splitPath(path);
  // A matching first part settles the search: the rest is looked for below that child only,
  // without recursion. Other subdirectories are tried, each with the whole path, only when no
  // child here has the name.
  if (CDirectory* child = subdirectoryNamed(split.part, split.length))
    return split.rest ? child->findDirectory(split.rest, false) : child;
  if (recursive) {
    for (int i = 0; i < mSubdirectories.getCount(); ++i)
      if (CDirectory* hit = mSubdirectories.at(i)->findDirectory(path, true)) return hit;
  }
  return nullptr;
}

CFileEntry* CDirectory::findFile(const char* path, bool recursive) {
  if (!path) return nullptr;
  path = skipSlashes(path);
  PathSplit split = splitPath(path);
  if (split.rest) {
    if (CDirectory* child = subdirectoryNamed(split.part, split.length)) return child->findFile(split.rest, false);
  } else if (CFileEntry* file = fileNamed(split.part, split.length)) {
    return file;
  }
  if (recursive) {
    for (int i = 0; i < mSubdirectories.getCount(); ++i)
      if (CFileEntry* hit = mSubdirectories.at(i)->findFile(path, true)) return hit;
  }
  return nullptr;
}

void CDirectory::collectFiles(const char* pattern, CPtrList<CFileEntry>& list, bool recursive) {
  // Matches are appended to whatever `list` already holds, and a null pattern takes every file.
  for (int i = 0; i < mFiles.getCount(); ++i)
    if (matchesPattern(mFiles.at(i)->mName.c_str(), pattern)) list.add(mFiles.at(i));
  if (recursive)
    for (int i = 0; i < mSubdirectories.getCount(); ++i) mSubdirectories.at(i)->collectFiles(pattern, list, true);
}

// ---- CDirectory: making ----

CDirectory* CDirectory::makeDirectory(const char* path) {
  // Finds or makes one part after the other; a null or empty path gives this directory itself.
  // When a part cannot be made the result is null, but those made before it stay in the tree.
  CDirectory* directory = this;
  if (!path) return directory;
  for (;;) {
    path = skipSlashes(path);
    if (!*path) return directory;
    PathSplit split = splitPath(path);
    CString part(split.part, int(split.length));
    CDirectory* next = directory->subdirectoryNamed(textOf(part));
    if (!next) next = mFileSystem->newDirectory(directory, textOf(part));
    if (!next) return nullptr;
    directory = next;
    if (!split.rest) return directory;
    path = split.rest;
  }
}

CFileEntry* CDirectory::makeFile(const char* path, uint32_t size) {
  if (!path) return nullptr;
  path = skipSlashes(path);
  // The last slash divides the path: "ui/forms/a.dat" becomes directory "ui/forms", made where
  // missing, and name "a.dat". An entry that already exists comes back as it is, and `size` is
  // then ignored.
  const char* slash = std::strrchr(path, '/');
  CDirectory* directory = this;
  const char* name = path;
  if (slash) {
    CString directoryPath(path, int(slash - path));
    directory = makeDirectory(textOf(directoryPath));
    if (!directory) return nullptr;
    name = slash + 1;
  }
  if (CFileEntry* existing = directory->fileNamed(name)) return existing;
  return mFileSystem->newFile(directory, name, size);
}

// ---- CDirectory: sorting and removing ----

void CDirectory::sort(bool recursive) {
  if (mSubdirectories.getCount() > 1)
    std::qsort(mSubdirectories.items(), size_t(mSubdirectories.getCount()), sizeof(CDirectory*), compareDirectories);
  if (mFiles.getCount() > 1)
    std::qsort(mFiles.items(), size_t(mFiles.getCount()), sizeof(CFileEntry*), compareFiles);
  if (recursive)
    for (int i = 0; i < mSubdirectories.getCount(); ++i) mSubdirectories.at(i)->sort(true);
}

bool CDirectory::removeContents() {
  bool all = true;
  // A removed node leaves the list, a failed one stays: walk from the end.
  for (int i = mSubdirectories.getCount() - 1; i >= 0; --i)
    if (!mSubdirectories.at(i)->remove()) all = false;
  for (int i = mFiles.getCount() - 1; i >= 0; --i)
    if (!mFiles.at(i)->remove()) all = false;
  return all;
}

bool CDirectory::remove() {
  // The contents go before the directory itself. The root is emptied but stays, and the answer for
  // it is false.
  bool all = removeContents();
  if (!mParent) return false;
  CString own;
  nativePath(own);
  if (!mFileSystem->removeDirectory(own.c_str())) return false;
  // `all` is a local, so it can still be returned after this. The object is gone even when `all`
  // is false, so a false answer does not prove that the directory still exists.
  delete this;
  return all;
}

bool CDirectory::rename(const char* newName) {
  if (!mParent || !isPlainName(newName, mFileSystem->separator())) return false;
  CString parentPath, from, to;
  mParent->path(parentPath);
  mFileSystem->makePath(to, parentPath.c_str(), newName);
  nativePath(from);
  // Both native paths were built under the old name, and the tree changes only after the file
  // system has agreed, so a refused rename leaves the node as it was.
  if (!mFileSystem->renameDirectory(from.c_str(), to.c_str())) return false;
  return setName(newName);
}

// ---- CFileEntry ----

CFileEntry::CFileEntry(CDirectory* directory, const char* name, uint32_t size)
    : mDirectory(directory), mName(name), mSize(size) {
  if (!mDirectory) return;
  if (!mDirectory->mFiles.add(this)) {
    mDirectory = nullptr;
    mJoined = false;
    return;
  }
  mDirectory->mFileIndex.add(this, mDirectory->mFiles);
}

CFileEntry::~CFileEntry() {
  if (mDirectory) {
    mDirectory->mFileIndex.remove(this, mDirectory->mFiles);
    mDirectory->mFiles.remove(this);
  }
}

CFileSystem* CFileEntry::fileSystem() const { return mDirectory ? mDirectory->fileSystem() : nullptr; }

void CFileEntry::fullPath(CString& out) const {
  if (!mDirectory) {
    out.clear();
    return;
  }
  CString directoryPath;
  mDirectory->path(directoryPath);
  mDirectory->fileSystem()->makePath(out, directoryPath.c_str(), textOf(mName));
}

bool CFileEntry::isReadOnly() const {
  // An entry without a directory counts as read-only, which lets rename() and remove() use the
  // directory and file system unchecked once the answer is false.
  CFileSystem* fs = fileSystem();
  return !fs || fs->isReadOnly();
}

CInputStream* CFileEntry::openRead() {
  if (!mDirectory) return nullptr;
  CString path;
  fullPath(path);
  return fileSystem()->openRead(path.c_str());
}

COutputStream* CFileEntry::openWrite(bool truncate) {
  if (!mDirectory) return nullptr;
  CString path;
  fullPath(path);
  return fileSystem()->openWrite(path.c_str(), truncate);
}

CStream* CFileEntry::openReadWrite(bool truncate) {
  if (!mDirectory) return nullptr;
  CString path;
  fullPath(path);
  return fileSystem()->openReadWrite(path.c_str(), truncate);
}

bool CFileEntry::rename(const char* newName) {
  if (isReadOnly() || !isPlainName(newName, fileSystem()->separator())) return false;
  CString directoryPath, from, to;
  mDirectory->path(directoryPath);
  fullPath(from);
  fileSystem()->makePath(to, directoryPath.c_str(), newName);
  if (!fileSystem()->renameFile(from.c_str(), to.c_str())) return false;
  // Out of the index before the name changes and back in afterwards, as in CDirectory::setName().
  mDirectory->mFileIndex.remove(this, mDirectory->mFiles);
  bool done = mName.assignText(newName);
  mDirectory->mFileIndex.add(this, mDirectory->mFiles);
  return done;
}

bool CFileEntry::remove() {
  if (isReadOnly()) return false;
  CString path;
  fullPath(path);
  if (!fileSystem()->removeFile(path.c_str())) return false;
  // The destructor takes the entry out of its directory; after a true the caller's pointer is
  // dead.
  delete this;
  return true;
}

CFileEntry* CFileEntry::copyTo(CDirectory* directory, const char* newName) {
  if (!directory) return nullptr;
  const char* targetName = newName ? newName : mName.c_str();
  if (!targetName) return nullptr;
  // Noted before makeFile() can add an entry, because only a target made by this copy may be
  // removed when the copy fails.
  const bool existed = directory->findFile(targetName, false) != nullptr;
  CFileEntry* same = existed ? directory->findFile(targetName, false) : nullptr;
  // A copy onto itself must end here, or openWrite(true) would truncate the source while it is
  // being read.
  if (same == this) return this;
  // The source opens first, so a source that cannot be read leaves the target as it
  // was, or makes none.
  CInputStream* in = openRead();
  if (!in) return nullptr;
  CFileEntry* target = directory->makeFile(targetName, size());
  if (!target) {
    delete in;
    return nullptr;
  }
  COutputStream* out = target->openWrite(true);
  bool whole = out && out->copyFrom(*in);
  delete out;
  delete in;
  if (whole) return target;
  // A copy that fell short leaves no half of itself behind it.
  if (!existed) target->remove();
  return nullptr;
}

// ---- CFileSystem ----

CFileSystem::CFileSystem() : mRoot(this, nullptr, nullptr) {}

// The mRoot member is destroyed with the file system and deletes the whole tree, so no directory
// or entry pointer may be used beyond that.
CFileSystem::~CFileSystem() = default;

void CFileSystem::makePath(CString& out, const char* directoryPath, const char* name) const {
  out.assignText(textOf(mBasePath));
  out.append(directoryPath);
  if (out.lastChar() == '/') out.erase(out.getLength() - 1, 1);
  out.replaceChar('/', mSeparator);
  if (name) {
    // Without a base path the root comes out empty, and a separator here would turn the relative
    // "a.dat" into an absolute path.
    if (!out.isEmpty() && out.lastChar() != mSeparator) out.appendChar(mSeparator);
    out.append(name);
  }
}

CDirectory* CFileSystem::newDirectory(CDirectory* parent, const char* name) {
  // Adds a node to the tree only; nothing is created on the medium here.
  if (!parent) return nullptr;
  auto* directory = new CDirectory(this, parent, name);
  if (directory && !directory->isJoined()) {
    delete directory;
    return nullptr;
  }
  return directory;
}

CFileEntry* CFileSystem::newFile(CDirectory* directory, const char* name, uint32_t size) {
  if (!directory) return nullptr;
  auto* file = new CFileEntry(directory, name, size);
  if (file && !file->isJoined()) {
    delete file;
    return nullptr;
  }
  return file;
}

COutputStream* CFileSystem::openWrite(const char* path, bool truncate) {
  return openReadWrite(path, truncate);
}

// Lists nothing, but clears `out` so that names from an earlier call do not pass for a result.
void CFileSystem::listDirectories(CStringArray& out, const char* /*path*/) { out.clear(); }

void CFileSystem::listFiles(CStringArray& out, const char* /*pattern*/) { out.clear(); }
