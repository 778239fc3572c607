// rtUIOpenFileRead (4128) and rtUIOpenFileWrite (4129): a file of a save folder,
// "Void" for the null area id, else the area's "Areas/" + name, in the cache store
// (the World store in designer mode; reading falls back to the World store).
//
// Reading creates nothing: a missing file reads as an empty stream. Writing is whole
// or absent: the bytes go to a temporary file beside the target, and only when the
// request is deleted after every write went through does it take the target's
// place; after a short write the old file stays and the temporary one is removed.
// A file name that is not a plain name is refused.
#pragma once

#include <cstdint>

class CDirectory;
class CFileEntry;
class CInputStream;
class COutputStream;
class CRequestFactory;

// The two requests' factories, for the UI service's table.
CRequestFactory* newOpenFileReadFactory();
CRequestFactory* newOpenFileWriteFactory();

// ---- the files themselves ----

// The file of the folder as a stream for the caller; an empty stream when there is
// none. Null for a name that is not plain, or a file that cannot be opened.
CInputStream* openSaveFileRead(CDirectory* folder, const char* name);

// A whole-or-absent write of one file of a folder.
class CSaveFileWrite {
 public:
  CSaveFileWrite() = default;
  // An uncommitted write leaves the old file as it was.
  ~CSaveFileWrite();
  CSaveFileWrite(const CSaveFileWrite&) = delete;
  CSaveFileWrite& operator=(const CSaveFileWrite&) = delete;

  // Makes the temporary file; false for a name that is not plain or a file that
  // cannot be made.
  bool open(CDirectory* folder, const char* name);
  // What the stream took; a short write spoils the whole file.
  uint32_t write(const void* buffer, uint32_t size);
  // The temporary file takes the target's place when every write went through;
  // false, with the old file kept and the temporary one gone, otherwise.
  bool commit();

 private:
  void discard();

  CDirectory* mFolder = nullptr;
  CFileEntry* mTemporary = nullptr;
  COutputStream* mStream = nullptr;
  char* mName = nullptr;
  bool mFailed = false;
};
