// Read-only archives ("*.wad") and the overlay that merges them.
//
// Archive file (little-endian, offsets from the start of the file):
//   0   7 bytes  "ZorWAD" and one byte that is not examined
//   7   5 bytes  "Rev2" and one byte that is not examined
//   12  u32      priority
//   16  entry lists up to the end of the file
// An entry list is entries ended by a tag 0. An entry is a u8 tag (1 directory, any
// other non-zero value a file), the name in the string stream form (u16 n counting
// the text and its NUL, then n bytes), then for a directory its own entry list, for a
// file u32 size, u32 stamp and the size bytes of data, read in place later. After
// the root's list, further lists follow while the file has bytes left; their entries
// go into the root as well. A directory named like an existing one adds to it; a
// file named like an existing one replaces it.
//
// Outside input is read defensively: a name or data that runs past the end of the
// file, or directories nested more than kMaxDirectoryDepth deep, end the reading,
// and the entries read before stay (as with a truncated file). A header that does
// not match gives an empty archive of priority 0.
//
// The overlay merges the trees of the mounted file systems into one read-only tree
// of proxies. Mounted systems are merged in falling priority; a file of a later
// system replaces one already merged only when its stamp is strictly newer, so
// among equal stamps the higher priority wins and otherwise the newest file does.
// The overlay never owns what it mounts: a mounted file system must stay alive until
// it is unmounted. Every mount or unmount rebuilds the whole tree unless updates
// are locked; mounting many inside one lock/unlock pair rebuilds once, at the unlock.
#pragma once

#include "core/file_system.h"
#include "core/stream.h"

// ---- CArchiveFileSystem ----

class CArchiveFileSystem : public CFileSystem {
 public:
  // Reads the header and the whole tree; owns the stream (which may be null).
  explicit CArchiveFileSystem(CInputStream* stream);
  ~CArchiveFileSystem() override;

  uint32_t priority() const override { return mPriority; }
  bool isReadOnly() const override { return true; }
  CDirectory* newDirectory(CDirectory* /*parent*/, const char* /*name*/) override { return nullptr; }
  CFileEntry* newFile(CDirectory* /*directory*/, const char* /*name*/, uint32_t /*size*/) override {
    return nullptr;
  }

  // False when the header did not match.
  bool hasHeader() const { return mHasHeader; }
  // Why reading stopped before the end of the file (the entries before it are kept);
  // null when the whole file was read.
  const char* damage() const { return mDamage; }
  CInputStream* stream() const { return mStream; }

 private:
  CInputStream* mStream;
  uint32_t mPriority = 0;
  bool mHasHeader = false;
  const char* mDamage = nullptr;
};

class CArchiveDirectory : public CDirectory {
 public:
  CArchiveDirectory(CArchiveFileSystem* fileSystem, CDirectory* parent, const char* name)
      : CDirectory(fileSystem, parent, name) {}
};

class CArchiveFileEntry : public CFileEntry {
 public:
  CArchiveFileEntry(CDirectory* directory, const char* name, uint32_t size, uint32_t stamp, uint32_t dataOffset)
      : CFileEntry(directory, name, size), mDataOffset(dataOffset), mStamp(stamp) {}

  uint32_t stamp() const override { return mStamp; }
  // A window of the archive stream over the file's data.
  CInputStream* openRead() override;

  uint32_t dataOffset() const { return mDataOffset; }
  void replace(uint32_t size, uint32_t stamp, uint32_t dataOffset) {
    setRecordedSize(size);
    mStamp = stamp;
    mDataOffset = dataOffset;
  }

 private:
  uint32_t mDataOffset;
  uint32_t mStamp;
};

// ---- COverlayFileSystem ----

class COverlayFileSystem : public CFileSystem {
 public:
  COverlayFileSystem() = default;

  bool isReadOnly() const override { return true; }

  // Null and the overlay itself are ignored.
  void mount(CFileSystem* fileSystem);
  void unmount(CFileSystem* fileSystem);
  void unmountAll();
  void lockUpdates();
  void unlockUpdates();

  int mountedCount() const { return mMounted.getCount(); }
  CFileSystem* mountedAt(int index) const { return mMounted.at(index); }
  // How often the tree was built so far.
  uint32_t rebuildCount() const { return mRebuilds; }

 private:
  void update();
  void rebuild();
  void merge(CDirectory* source, CDirectory* target);

  CPtrList<CFileSystem> mMounted;
  uint8_t mUpdateLock = 0;
  uint32_t mRebuilds = 0;
};

class COverlayDirectory : public CDirectory {
 public:
  COverlayDirectory(COverlayFileSystem* fileSystem, CDirectory* parent, const char* name)
      : CDirectory(fileSystem, parent, name) {}
};

// Stands for an entry of a mounted file system.
class COverlayFileEntry : public CFileEntry {
 public:
  COverlayFileEntry(CDirectory* directory, CFileEntry* target)
      : CFileEntry(directory, target->name().c_str(), target->size()), mTarget(target) {}

  uint32_t size() const override { return mTarget->size(); }
  uint32_t stamp() const override { return mTarget->stamp(); }
  CInputStream* openRead() override { return mTarget->openRead(); }

  CFileEntry* target() const { return mTarget; }
  void retarget(CFileEntry* target) {
    setRecordedSize(target->size());
    mTarget = target;
  }

 private:
  CFileEntry* mTarget;
};
