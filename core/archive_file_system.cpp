// Sections: archive reading, CArchiveFileSystem, overlay.
#include "core/archive_file_system.h"

#include <cstring>
#include <utility>

#include "core/log.h"

// ---- archive reading ----

namespace {

// Seeks forward by a u32 distance, which a single int32 seek cannot always carry.
void skipForward(CInputStream& in, uint32_t distance) {
  while (distance > 0) {
    // A distance of 3,000,000,000 goes in two seeks, of 2,147,483,647 and 852,516,353 bytes; a
    // distance of 0 makes none.
    uint32_t step = distance > 0x7FFFFFFFu ? 0x7FFFFFFFu : distance;
    in.seek(int32_t(step), CStreamBase::kFromPosition);
    distance -= step;
  }
}

// Holds the state of one pass over an archive. All recursion levels of readList share mStop, so
// the first reason set ends every open list, and the entries joined until then stay in the tree.
class CArchiveReader {
 public:
  CArchiveReader(CArchiveFileSystem* fileSystem, CInputStream& in) : mFileSystem(fileSystem), mIn(in) {}

  void readList(CDirectory* directory, int depth);
  bool stopped() const { return mStop != nullptr; }
  const char* stopReason() const { return mStop; }

 private:
  bool readName(CString& name);

  CArchiveFileSystem* mFileSystem;
  CInputStream& mIn;
  const char* mStop = nullptr;
};

// The string stream form, with its length checked against the file before anything
// is allocated; the last byte is made the terminator whatever the file holds.
bool CArchiveReader::readName(CString& name) {
  if (bytesLeft(mIn) < 2) return false;
  uint16_t n = mIn.readU16();
  if (n > bytesLeft(mIn)) return false;
  // A length of 0 is a valid name: nothing more is read and the caller's string stays as it was.
  if (n == 0) return true;
  CString text(n);
  // A buffer of another capacity is refused before n bytes are read into it.
  if (text.getCapacity() != n) return false;
  if (mIn.read(text.data(), n) != n) return false;
  text.data()[n - 1] = 0;
  name = std::move(text);
  return true;
}

void CArchiveReader::readList(CDirectory* directory, int depth) {
  // mStop is tested again after each nested list, so a stop deep in the tree unwinds through all
  // the callers.
  while (!mStop) {
    if (bytesLeft(mIn) == 0) return;  // the end of the file ends every list
    uint8_t tag = mIn.readU8();
    if (tag == 0) return;
    CString name;
    if (!readName(name)) {
      mStop = "a name runs past the end";
      return;
    }
    if (tag == 1) {
      // The root's list has depth 0 and a child's list one more than its parent's, so the deepest
      // list read has depth kMaxDirectoryDepth.
      if (depth >= kMaxDirectoryDepth) {
        mStop = "directories are nested too deeply";
        return;
      }
      CDirectory* child = directory->subdirectoryNamed(name.c_str());
      if (!child) {
        child = new CArchiveDirectory(mFileSystem, directory, name.c_str());
        // A directory that did not join its parent belongs to no tree and is deleted here. Its
        // entries would have no place to go, so reading stops.
        if (!child || !child->isJoined()) {
          delete child;
          mStop = "a directory cannot be held";
          return;
        }
      }
      readList(child, depth + 1);
      continue;
    }
    if (bytesLeft(mIn) < 8) {
      mStop = "a file entry runs past the end";
      return;
    }
    uint32_t size = mIn.readU32();
    uint32_t stamp = mIn.readU32();
    // The data starts right after the stamp; openRead later opens its window at this offset.
    uint32_t dataOffset = mIn.getPosition();
    // Tested before the skip, so that the seek stays inside the file.
    if (size > bytesLeft(mIn)) {
      mStop = "file data runs past the end";
      return;
    }
    skipForward(mIn, size);
    // A later file of the same name replaces the earlier one; taking over its entry
    // is the same once the tree is sorted, and keeps the list from shifting.
    if (auto* existing = static_cast<CArchiveFileEntry*>(directory->fileNamed(name.c_str()))) {
      existing->replace(size, stamp, dataOffset);
      continue;
    }
    auto* file = new CArchiveFileEntry(directory, name.c_str(), size, stamp, dataOffset);
    // Losing one file does not stop the reading, because its data has already been skipped and the
    // next tag follows.
    if (file && !file->isJoined()) delete file;
  }
}

}  // namespace

// ---- CArchiveFileSystem ----

CArchiveFileSystem::CArchiveFileSystem(CInputStream* stream) : mStream(stream) {
  if (!mStream) return;
  char magic[7] = {}, version[5] = {};
  if (bytesLeft(*mStream) < 16 || mStream->read(magic, 7) != 7 || mStream->read(version, 5) != 5 ||
      std::memcmp(magic, "ZorWAD", 6) != 0 || std::memcmp(version, "Rev2", 4) != 0) {
    logLine("Archive refused: no ZorWAD Rev2 header");
    return;
  }
  mHasHeader = true;
  mPriority = mStream->readU32();
  CArchiveReader reader(this, *mStream);
  // The first call reads the root's own list and the loop the further ones. Each pass takes at
  // least the tag byte, so the loop ends.
  reader.readList(root(), 0);
  while (!reader.stopped() && bytesLeft(*mStream) > 0) reader.readList(root(), 0);
  // The reason is a string literal, so the pointer stays valid after the reader is gone.
  mDamage = reader.stopReason();
  if (mDamage) logLine("Archive cut short, %s: the entries before it are kept", mDamage);
  root()->sort(true);
}

CArchiveFileSystem::~CArchiveFileSystem() {
  // The entries hold no stream, but their streams read from this one.
  clearTree();
  delete mStream;
}

CInputStream* CArchiveFileEntry::openRead() {
  auto* fileSystem = static_cast<CArchiveFileSystem*>(this->fileSystem());
  // The new stream reads through the archive's one stream, so it must not be used after the file
  // system is deleted.
  if (!fileSystem || !fileSystem->stream()) return nullptr;
  return new CSubStream(fileSystem->stream(), mDataOffset, size());
}

// ---- overlay ----

void COverlayFileSystem::mount(CFileSystem* fileSystem) {
  // Mounting the overlay in itself would make merge read the tree it is filling.
  if (!fileSystem || fileSystem == this) return;
  if (mMounted.add(fileSystem)) update();
}

void COverlayFileSystem::unmount(CFileSystem* fileSystem) {
  // With updates locked, the proxies into the unmounted system remain in the tree until the
  // unlock.
  if (!fileSystem || !mMounted.remove(fileSystem)) return;
  update();
}

void COverlayFileSystem::unmountAll() {
  mMounted.removeAll();
  update();
}

void COverlayFileSystem::lockUpdates() {
  // The count stays at 255 instead of wrapping to 0, which would mean unlocked.
  if (mUpdateLock < 0xFF) ++mUpdateLock;
}

void COverlayFileSystem::unlockUpdates() {
  if (mUpdateLock == 0) return;
  // Of nested locks only the last unlock rebuilds, and it does so even when nothing was mounted in
  // between.
  if (--mUpdateLock == 0) rebuild();
}

void COverlayFileSystem::update() {
  if (mUpdateLock == 0) rebuild();
}

void COverlayFileSystem::rebuild() {
  ++mRebuilds;
  clearTree();
  // Highest priority first; a stable insertion sort keeps the mount order among equals.
  CFileSystem** items = mMounted.items();
  // Priorities 5, 9, 5 become 9, 5, 5 with the two fives in their old order, since only a strictly
  // lower one is shifted. The mount list itself is reordered.
  for (int i = 1; i < mMounted.getCount(); ++i) {
    CFileSystem* moving = items[i];
    int j = i;
    for (; j > 0 && items[j - 1]->priority() < moving->priority(); --j) items[j] = items[j - 1];
    items[j] = moving;
  }
  for (int i = 0; i < mMounted.getCount(); ++i) merge(mMounted.at(i)->root(), root());
  root()->sort(true);
}

void COverlayFileSystem::merge(CDirectory* source, CDirectory* target) {
  const CPtrList<CFileEntry>& files = source->files();
  for (int i = 0; i < files.getCount(); ++i) {
    CFileEntry* file = files.at(i);
    CFileEntry* existing = target->fileNamed(file->name().c_str());
    // With a merged stamp of 100, a later file stamped 100 is skipped and one stamped 101 takes
    // over the proxy.
    if (existing && existing->stamp() >= file->stamp()) continue;
    if (existing) {
      static_cast<COverlayFileEntry*>(existing)->retarget(file);
      continue;
    }
    auto* proxy = new COverlayFileEntry(target, file);
    if (proxy && !proxy->isJoined()) delete proxy;
  }
  const CPtrList<CDirectory>& directories = source->subdirectories();
  for (int i = 0; i < directories.getCount(); ++i) {
    CDirectory* directory = directories.at(i);
    CDirectory* into = target->subdirectoryNamed(directory->name().c_str());
    if (!into) {
      into = new COverlayDirectory(this, target, directory->name().c_str());
      if (!into || !into->isJoined()) {
        delete into;
        // A directory that cannot be held is left out with all its contents, while its siblings
        // are still merged.
        continue;
      }
    }
    merge(directory, into);
  }
}
