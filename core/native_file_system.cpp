// Sections: host paths, CNativeFileStream, scanning, CNativeFileSystem.
#include "core/native_file_system.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include "core/host/host_files.h"
#include "core/log.h"
#include "core/memory.h"

// ---- host paths ----

bool CNativeFileSystem::toHostPath(CString& out, const char* nativePath) {
  // A null path is handled as an empty one. Separators are turned before the check, so isSafePath
  // judges the form the host gets: a\..\b becomes a/../b and is refused.
  if (!out.assignText(nativePath ? nativePath : "")) return false;
  out.replaceChar('\\', '/');
  if (!out.c_str() || !host::isSafePath(out.c_str())) {
    out.clear();
    return false;
  }
  return true;
}

namespace {

// c_str() can be null for a CString without text, while strrchr in listFiles needs a real string.
const char* textOf(const CString& s) { return s.c_str() ? s.c_str() : ""; }

}  // namespace

// ---- CNativeFileStream ----

namespace {

// A value past 32 bits stops at the top instead of wrapping: 0x100000005 gives 0xFFFFFFFF, not 5.
uint32_t clampTo32(uint64_t value) { return value > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(value); }

}  // namespace

CNativeFileStream::CNativeFileStream(const char* nativePath, int mode, bool truncate) {
  CString hostPath;
  if (!CNativeFileSystem::toHostPath(hostPath, nativePath)) {
    mError = EINVAL;
    return;
  }
  mFile = host::openFile(hostPath.c_str(), host::FileMode(mode), truncate, &mError);
  if (mFile) {
    // Path and mode are kept only for an open file; replaceAll uses both to choose between the
    // rename and the base class's way.
    mHostPath = std::move(hostPath);
    mMode = mode;
    startAt(0);
  }
}

// mHostPath stays null here, which sends replaceAll to the base class. The stream starts where the
// host file already stands, not at 0.
CNativeFileStream::CNativeFileStream(host::HostFile* file) : mFile(file), mError(file ? 0 : EBADF) {
  if (mFile) startAt(host::filePosition(mFile));
}

CNativeFileStream::~CNativeFileStream() {
  host::closeFile(mFile);
  memFree(mBuffer);
}

// Records where the host file stands and forgets buffer and size, without seeking. A position past
// 32 bits leaves mHostPosition and mPosition unequal, so the next access seeks first.
void CNativeFileStream::startAt(uint64_t position) {
  mHostPosition = position;
  mPosition = clampTo32(position);
  mSizeKnown = false;
  dropBuffer();
}

// A fault reported by the open handle goes before the stored code.
int CNativeFileStream::error() const {
  int code = mFile ? host::fileError(mFile) : 0;
  return code ? code : mError;
}

bool CNativeFileStream::placeHost() {
  if (mHostPosition == mPosition) return true;
  if (!host::seekFile(mFile, mPosition)) return false;
  mHostPosition = mPosition;
  return true;
}

// Only a seek from the end asks for the size. The buffer is kept, so a move to a place inside it
// is read without the host.
void CNativeFileStream::seek(int32_t offset, int whence) {
  if (!mFile) return;
  // The host file is moved at the next read or write that needs it.
  mPosition = seekTarget(mPosition, whence == kFromEnd ? getSize() : 0, offset, whence);
}

uint32_t CNativeFileStream::getSize() {
  if (!mFile) return 0;
  if (!mSizeKnown) {
    mSize = clampTo32(host::fileSize(mFile));
    mSizeKnown = true;
  }
  return mSize;
}

uint32_t CNativeFileStream::getPosition() { return mFile ? mPosition : 0; }

// Copies from the buffer while the position lies in it, else refills it or reads directly. With
// 100 bytes left in the buffer, a read of 9000 copies those and takes the other 8900 straight into
// the caller's memory, since that is at least kReadBlock.
uint32_t CNativeFileStream::read(void* buffer, uint32_t length) {
  if (!mFile) return 0;
  auto* out = static_cast<uint8_t*>(buffer);
  uint32_t done = 0;
  bool filledShort = false;
  while (done < length) {
    // The first test keeps the unsigned subtraction from wrapping after a seek to before the
    // buffer.
    if (mPosition >= mBufferStart && mPosition - mBufferStart < mBufferLength) {
      uint32_t offset = mPosition - mBufferStart;
      uint32_t take = mBufferLength - offset;
      if (take > length - done) take = length - done;
      std::memcpy(out + done, mBuffer + offset, take);
      done += take;
      mPosition += take;
      continue;
    }
    // A short fill met the end of the file (or a fault that fileError tells).
    if (filledShort || !placeHost()) break;
    uint32_t want = length - done;
    if (want >= kReadBlock || (!mBuffer && !(mBuffer = static_cast<uint8_t*>(memAllocate(kReadBlock))))) {
      // A large read (or one without a buffer) goes straight to the caller.
      uint32_t got = host::readFile(mFile, out + done, want);
      done += got;
      mPosition += got;
      mHostPosition = mPosition;
      break;
    }
    dropBuffer();
    uint32_t got = host::readFile(mFile, mBuffer, kReadBlock);
    // The host file now runs ahead of the stream: after a first read of 4 bytes at 0 in a large
    // file it stands at 8192 and mPosition at 4. placeHost settles the difference before the next
    // host access.
    mHostPosition += got;
    mBufferStart = mPosition;
    mBufferLength = got;
    filledShort = got < kReadBlock;
  }
  return done;
}

uint32_t CNativeFileStream::write(const void* buffer, uint32_t length) {
  if (!mFile) return 0;
  // The buffer may hold the very bytes about to be overwritten, and a later read would return the
  // old ones.
  dropBuffer();
  uint32_t put = placeHost() ? host::writeFile(mFile, buffer, length) : 0;
  mPosition += put;
  mHostPosition = mPosition;
  // Only growth changes a known size: 20 bytes written at 90 in a file of 100 make it 110, at 10
  // they leave it.
  if (mSizeKnown && mPosition > mSize) mSize = mPosition;
  // Kept past the reads that follow, for a caller that asks later; a write that
  // moves every byte clears it.
  mError = put < length ? host::fileError(mFile) : 0;
  return put;
}

void CNativeFileStream::flush() {
  if (!mFile) return;
  dropBuffer();
  // The host file may stand ahead after a buffered read, so it is placed first; otherwise the cut
  // would fall at the wrong offset. If either step fails the size counts as unknown, and getSize
  // asks the host again.
  mSizeKnown = placeHost() && host::setEndOfFile(mFile);
  mSize = mPosition;
}

bool CNativeFileStream::sync() {
  int code = 0;
  if (host::syncFile(mFile, &code)) return true;
  // Kept for the caller that asks why, as a short write's is.
  mError = code;
  return false;
}

bool CNativeFileStream::replaceAll(const void* bytes, uint32_t size) {
  if (!mFile) return false;
  if (mHostPath.isNull() || mMode == kRead) return COutputStream::replaceAll(bytes, size);
  int code = 0;
  host::HostFile* replaced = nullptr;
  // On failure only mError changes: the stream keeps its old handle, position and buffer.
  if (!host::replaceFile(mHostPath.c_str(), bytes, size, &code, &replaced)) {
    mError = code;
    return false;
  }
  // The old handle still reads the file that was replaced; the temporary's, kept
  // across the rename, is the new file, so nothing can fail once it is in place.
  host::closeFile(mFile);
  mFile = replaced;
  mError = 0;
  // Where the temporary's handle stands is not assumed: the stream stands at the
  // new end, and its next access seeks there.
  startAt(0);
  mPosition = size;
  return true;
}

// ---- scanning ----

CNativeDirectory::CNativeDirectory(CNativeFileSystem* fileSystem, CDirectory* parent, const char* name)
    : CDirectory(fileSystem, parent, name) {
  // A node that did not join the tree is not scanned; whoever made it checks isJoined() and
  // deletes it.
  if (isJoined()) scan(this);
}

// Recurses through the CNativeDirectory constructor, depth first, with this folder's listing still
// open while its children are scanned. The directory must belong to a CNativeFileSystem, as the
// cast below is unchecked.
void CNativeDirectory::scan(CDirectory* directory) {
  auto* fileSystem = static_cast<CNativeFileSystem*>(directory->fileSystem());
  CString native, hostPath;
  directory->nativePath(native);
  if (!CNativeFileSystem::toHostPath(hostPath, native.c_str())) return;
  host::FolderListing* listing = host::openFolder(hostPath.c_str());
  if (!listing) return;
  host::FolderEntry entry;
  while (host::nextFolderEntry(listing, &entry)) {
    // toHostPath would turn the backslash into a separator, so a host file named a\b would be
    // looked for as a/b.
    if (std::strchr(entry.name, '\\')) {
      logLine("Skipped file name with a backslash: %s/%s", hostPath.c_str(), entry.name);
      continue;
    }
    if (entry.isDirectory) {
      // The limit bounds the recursion and with it the number of listings open at once.
      if (directory->depth() >= kMaxDirectoryDepth) {
        logLine("Folder nested too deeply, not scanned: %s/%s", hostPath.c_str(), entry.name);
        continue;
      }
      auto* child = new CNativeDirectory(fileSystem, directory, entry.name);
      if (child && !child->isJoined()) delete child;
    } else {
      auto* file = new CFileEntry(directory, entry.name, uint32_t(entry.size));
      if (file && !file->isJoined()) delete file;
    }
  }
  host::closeFolder(listing);
}

// ---- CNativeFileSystem ----

CNativeFileSystem::CNativeFileSystem(const char* basePath) {
  setSeparator('\\');
  setBasePath(basePath);
  // The base path must be set by now, because the scan builds the root's host path from it.
  CNativeDirectory::scan(root());
  root()->sort(true);
}

CDirectory* CNativeFileSystem::newDirectory(CDirectory* parent, const char* name) {
  if (!parent || !isPlainName(name, '\\')) return nullptr;
  CString parentPath, native, hostPath;
  parent->path(parentPath);
  makePath(native, parentPath.c_str(), name);
  // Whether the folder was made is not asked: the node stands in the tree either way.
  if (toHostPath(hostPath, native.c_str())) host::makeFolder(hostPath.c_str());
  // The constructor scans the folder, so it comes after makeFolder; if the folder was already
  // there, its contents enter the tree too.
  auto* directory = new CNativeDirectory(this, parent, name);
  if (directory && !directory->isJoined()) {
    delete directory;
    return nullptr;
  }
  return directory;
}

CFileEntry* CNativeFileSystem::newFile(CDirectory* directory, const char* name, uint32_t size) {
  if (!isPlainName(name, '\\')) return nullptr;
  return CFileSystem::newFile(directory, name, size);
}

namespace {

// A stream that did not open is deleted along with its error code, so callers see just null.
CNativeFileStream* openStream(const char* path, int mode, bool truncate) {
  auto* stream = new CNativeFileStream(path, mode, truncate);
  if (stream && !stream->isOpen()) {
    delete stream;
    return nullptr;
  }
  return stream;
}

}  // namespace

CInputStream* CNativeFileSystem::openRead(const char* path) {
  return openStream(path, CNativeFileStream::kRead, false);
}

COutputStream* CNativeFileSystem::openWrite(const char* path, bool truncate) {
  return openStream(path, CNativeFileStream::kWrite, truncate);
}

CStream* CNativeFileSystem::openReadWrite(const char* path, bool truncate) {
  return openStream(path, CNativeFileStream::kReadWrite, truncate);
}

void CNativeFileSystem::listDirectories(CStringArray& out, const char* path) {
  out.clear();
  CString hostPath;
  host::FolderListing* listing = toHostPath(hostPath, path) ? host::openFolder(hostPath.c_str()) : nullptr;
  // Counts files too: a folder holding only files gives an empty list, not "..". For a refused
  // path the listing is null, and nextFolderEntry and closeFolder must go on accepting that.
  bool foundAny = false;
  host::FolderEntry entry;
  while (host::nextFolderEntry(listing, &entry)) {
    foundAny = true;
    if (entry.isDirectory) out.appendText(entry.name);
  }
  host::closeFolder(listing);
  if (!foundAny) out.appendText("..");
  out.sort();
}

void CNativeFileSystem::listFiles(CStringArray& out, const char* pattern) {
  out.clear();
  CString hostPattern;
  if (!toHostPath(hostPattern, pattern)) return;
  // text, slash and mask all point into hostPattern, which must stay unchanged while they are
  // used.
  const char* text = textOf(hostPattern);
  const char* slash = std::strrchr(text, '/');
  CString folder(text, slash ? int(slash - text) : 0);
  if (slash == text) folder.assignText("/");
  const char* mask = slash ? slash + 1 : text;
  host::FolderListing* listing = host::openFolder(textOf(folder));
  host::FolderEntry entry;
  while (host::nextFolderEntry(listing, &entry))
    if (!entry.isDirectory && matchesPattern(entry.name, mask)) out.appendText(entry.name);
  host::closeFolder(listing);
  out.sort();
}

bool CNativeFileSystem::renameFile(const char* from, const char* to) {
  CString hostFrom, hostTo;
  // Both paths are converted before the host is touched, so a refused target leaves the source
  // where it was.
  return toHostPath(hostFrom, from) && toHostPath(hostTo, to) && host::movePath(hostFrom.c_str(), hostTo.c_str());
}

bool CNativeFileSystem::removeDirectory(const char* path) {
  CString hostPath;
  return toHostPath(hostPath, path) && host::removeFolder(hostPath.c_str());
}

bool CNativeFileSystem::removeFile(const char* path) {
  CString hostPath;
  return toHostPath(hostPath, path) && host::deleteFile(hostPath.c_str());
}
