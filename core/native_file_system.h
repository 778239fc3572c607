// A folder of this machine as a file system. The tree is scanned once, when the file
// system is made, and then kept up to date only by the file system's own operations:
// a change made on the machine by anyone else is not seen, and a file's recorded size
// stays what the scan (or newFile) gave it.
//
// Inside the file system paths use '\\' as separator (makePath turns every '/' of
// the base path and the directory path into it); they become the host's '/' form at
// the host seam. Names that cannot stand as one component (".", "..", or holding
// '/' or '\\') are refused before they reach the host, and host entries whose names
// hold a '\\' are left out of the scan.
#pragma once

#include "core/file_system.h"
#include "core/stream.h"

namespace host {
struct HostFile;
}

// ---- CNativeFileStream ----

// A stream over one host file. Flushing the output side cuts the file at the current
// position, so a writer that reused a longer file without truncating drops the old
// tail by flushing.
//
// Reads go through a buffer of kReadBlock bytes, and the stream keeps its own position
// and size, so that the many small field reads of a store or an archive cost no system
// call each. Writes go straight to the file, as before, and drop the buffer. The size
// is asked of the system once; only this stream's own writes change it afterwards, so
// a second stream that writes the same file is not seen by this one.
class CNativeFileStream : public CStream {
 public:
  enum Mode { kRead = 0, kWrite = 1, kReadWrite = 2 };

  // Read: an existing file. Write: truncate creates or empties, else the file must
  // exist. Read-write: truncate creates or empties, else opens or creates.
  CNativeFileStream(const char* nativePath, int mode, bool truncate);
  // Takes over a file the host layer opened (null gives a stream that is not open).
  explicit CNativeFileStream(host::HostFile* file);
  ~CNativeFileStream() override;
  CNativeFileStream(const CNativeFileStream&) = delete;
  CNativeFileStream& operator=(const CNativeFileStream&) = delete;

  bool isOpen() const { return mFile != nullptr; }
  // The system's error code of a failed open, else of the last read, write or sync
  // that failed (a short write or failed sync is remembered past the reads after it);
  // 0 when there was none.
  int error() const;
  host::HostFile* hostFile() const { return mFile; }

  void seek(int32_t offset, int whence) override;
  uint32_t getSize() override;
  uint32_t getPosition() override;
  uint32_t read(void* buffer, uint32_t length) override;
  uint32_t write(const void* buffer, uint32_t length) override;
  void flush() override;
  bool sync() override;
  // A temporary file beside this one takes the bytes and is renamed over it, and the
  // stream goes on with the temporary's handle: true exactly when the new file is in
  // place. A stream made from a host file has no path of its own and rewrites in place.
  bool replaceAll(const void* bytes, uint32_t size) override;

 private:
  static constexpr uint32_t kReadBlock = 8192;

  // Moves the host file's position to ours when they differ.
  bool placeHost();
  void dropBuffer() { mBufferLength = 0; }
  // The stream's state for a file just opened (or taken over) at `position`.
  void startAt(uint64_t position);

  host::HostFile* mFile = nullptr;
  int mError = 0;
  CString mHostPath;
  int mMode = kRead;
  uint8_t* mBuffer = nullptr;
  uint32_t mBufferStart = 0;   // file offset of mBuffer[0]
  uint32_t mBufferLength = 0;  // valid bytes in mBuffer
  uint32_t mPosition = 0;
  uint64_t mHostPosition = 0;  // where the host file stands
  uint32_t mSize = 0;
  bool mSizeKnown = false;
};

// ---- CNativeFileSystem ----

class CNativeFileSystem : public CFileSystem {
 public:
  explicit CNativeFileSystem(const char* basePath);

  CDirectory* newDirectory(CDirectory* parent, const char* name) override;
  CFileEntry* newFile(CDirectory* directory, const char* name, uint32_t size) override;
  CInputStream* openRead(const char* path) override;
  COutputStream* openWrite(const char* path, bool truncate) override;
  CStream* openReadWrite(const char* path, bool truncate) override;
  // Sorted names of the folders in `path`; only ".." when the folder cannot be
  // listed or holds nothing at all.
  void listDirectories(CStringArray& out, const char* path) override;
  // Sorted names of the files that match the last component of `pattern`.
  void listFiles(CStringArray& out, const char* pattern) override;
  bool renameFile(const char* from, const char* to) override;
  bool removeDirectory(const char* path) override;
  bool removeFile(const char* path) override;

  // The host form of a native path (every '\\' turned into '/'); false, and `out`
  // null, for a path with a "." or ".." component.
  static bool toHostPath(CString& out, const char* nativePath);
};

// ---- CNativeDirectory ----

// Scans its folder when made: files become entries with the low 32 bits of their
// size, folders become child directories that scan themselves.
class CNativeDirectory : public CDirectory {
 public:
  CNativeDirectory(CNativeFileSystem* fileSystem, CDirectory* parent, const char* name);

  // What the constructor does, for a directory made some other way (the root).
  static void scan(CDirectory* directory);
};
