// The virtual file system: every file the program reads or writes is found through a
// CFileSystem, whose whole tree of CDirectory nodes and CFileEntry leaves is held in
// memory. Four kinds stand behind it: native folders, read-only archives, the overlay
// that merges archives, and block stores.
//
// Paths inside the tree are '/'-separated and relative to the directory asked;
// leading '/' are skipped; names compare exactly, with case; "." and ".." are plain
// names here. The medium's own paths are made by makePath: the base path, then the
// directory path with every '/' turned into the file system's separator.
//
// A node joins its parent's list when it is made and leaves it when it is deleted.
// Directories deeper than kMaxDirectoryDepth below the root are never read from a
// medium, so every walk of a tree is bounded.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/name_index.h"
#include "core/ptr_list.h"
#include "core/strings.h"

class CDirectory;
class CFileEntry;
class CFileSystem;

constexpr int kMaxDirectoryDepth = 64;

// ---- names and patterns ----

// '?' is any one character; '*' at the end matches the rest; '*' followed by c skips
// to the first c and never backtracks. A null pattern matches every name.
bool matchesPattern(const char* name, const char* pattern);

// A name that can stand as one path component: not null, not empty, not "." or "..",
// without '/' and without `separator`.
bool isPlainName(const char* name, char separator);

// ---- CDirectory ----

class CDirectory {
 public:
  CDirectory(CFileSystem* fileSystem, CDirectory* parent, const char* name);
  virtual ~CDirectory();
  CDirectory(const CDirectory&) = delete;
  CDirectory& operator=(const CDirectory&) = delete;

  // Changes the name in memory only.
  virtual bool setName(const char* name);
  // Moves the medium's directory, then takes the name. The root cannot be renamed.
  virtual bool rename(const char* newName);
  // Removes the contents, then the directory itself, which is deleted on success:
  // the result then tells whether all contents went. The root removes its contents
  // and stays, returning false.
  virtual bool remove();
  // Holds its place among the virtuals; every directory class answers false and
  // nothing asks it.
  virtual bool reservedQuery() const { return false; }

  void path(CString& out) const;
  void nativePath(CString& out) const;
  CDirectory* findDirectory(const char* path, bool recursive);
  CFileEntry* findFile(const char* path, bool recursive);
  CDirectory* makeDirectory(const char* path);
  CFileEntry* makeFile(const char* path, uint32_t size);
  void collectFiles(const char* pattern, CPtrList<CFileEntry>& list, bool recursive);
  void sort(bool recursive);
  bool removeContents();

  const CString& name() const { return mName; }
  CDirectory* parent() const { return mParent; }
  CFileSystem* fileSystem() const { return mFileSystem; }
  const CPtrList<CDirectory>& subdirectories() const { return mSubdirectories; }
  const CPtrList<CFileEntry>& files() const { return mFiles; }
  // False when the parent's list was full, so the node is in no tree.
  bool isJoined() const { return mJoined; }
  // 0 for the root.
  int depth() const;
  // The first of that name in list order, found through the name index.
  CDirectory* subdirectoryNamed(const char* name) const;
  CFileEntry* fileNamed(const char* name) const;
  CDirectory* subdirectoryNamed(const char* name, size_t length) const;
  CFileEntry* fileNamed(const char* name, size_t length) const;

 protected:
  // Deletes every node below this one without touching the medium.
  void deleteContents();

 private:
  void appendPath(CString& out) const;

  friend class CFileEntry;
  friend class CFileSystem;

  CFileSystem* mFileSystem;
  CDirectory* mParent;
  CString mName;
  CPtrList<CDirectory> mSubdirectories;
  CPtrList<CFileEntry> mFiles;
  // Lookups by name, kept beside the lists on every change of them or of a name.
  CNameIndex mDirectoryIndex;
  CNameIndex mFileIndex;
  bool mJoined = true;
};

// ---- CFileEntry ----

class CFileEntry {
 public:
  CFileEntry(CDirectory* directory, const char* name, uint32_t size);
  virtual ~CFileEntry();
  CFileEntry(const CFileEntry&) = delete;
  CFileEntry& operator=(const CFileEntry&) = delete;

  virtual void fullPath(CString& out) const;
  virtual bool isReadOnly() const;
  virtual uint32_t size() const { return mSize; }
  virtual uint32_t stamp() const { return 0; }
  // Streams belong to the caller.
  virtual CInputStream* openRead();
  virtual COutputStream* openWrite(bool truncate);
  virtual CStream* openReadWrite(bool truncate);
  virtual bool rename(const char* newName);
  // Deletes the entry on success.
  virtual bool remove();
  // Copies into `directory` under `newName` (this name when null); null when the
  // target cannot be made or opened, this file cannot be read, or the copy fell
  // short (the target then holds what was copied).
  virtual CFileEntry* copyTo(CDirectory* directory, const char* newName);

  const CString& name() const { return mName; }
  CDirectory* directory() const { return mDirectory; }
  CFileSystem* fileSystem() const;
  bool isJoined() const { return mJoined; }

 protected:
  void setRecordedSize(uint32_t size) { mSize = size; }

 private:
  friend class CDirectory;

  CDirectory* mDirectory;
  CString mName;
  uint32_t mSize;
  bool mJoined = true;
};

// ---- CFileSystem ----

class CFileSystem {
 public:
  CFileSystem();
  virtual ~CFileSystem();
  CFileSystem(const CFileSystem&) = delete;
  CFileSystem& operator=(const CFileSystem&) = delete;

  virtual void makePath(CString& out, const char* directoryPath, const char* name) const;
  virtual uint32_t priority() const { return 0; }
  virtual bool isReadOnly() const { return false; }
  // Null when the node cannot be made or cannot join `parent`.
  virtual CDirectory* newDirectory(CDirectory* parent, const char* name);
  virtual CFileEntry* newFile(CDirectory* directory, const char* name, uint32_t size);
  // Paths here are medium paths, as makePath makes them.
  virtual CInputStream* openRead(const char* /*path*/) { return nullptr; }
  virtual COutputStream* openWrite(const char* path, bool truncate);
  virtual CStream* openReadWrite(const char* /*path*/, bool /*truncate*/) { return nullptr; }
  virtual void listDirectories(CStringArray& out, const char* path);
  virtual void listFiles(CStringArray& out, const char* pattern);
  virtual bool renameDirectory(const char* from, const char* to) { return renameFile(from, to); }
  virtual bool renameFile(const char* /*from*/, const char* /*to*/) { return false; }
  virtual bool removeDirectory(const char* path) { return removeFile(path); }
  virtual bool removeFile(const char* /*path*/) { return false; }

  CDirectory* root() { return &mRoot; }
  const CString& name() const { return mName; }
  void setName(const char* name) { mName.assignText(name); }
  const CString& basePath() const { return mBasePath; }
  char separator() const { return mSeparator; }

 protected:
  void setBasePath(const char* path) { mBasePath.assignText(path); }
  void setSeparator(char separator) { mSeparator = separator; }
  // Empties the tree without touching the medium.
  void clearTree() { mRoot.deleteContents(); }

 private:
  CDirectory mRoot;
  CString mName;
  CString mBasePath;
  char mSeparator = '/';
};
