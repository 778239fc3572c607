// A sound of the game: a named ".wav" or ".ogg" file, read whole into one memory
// block the first time it is locked for playing and kept until the cache manager
// unloads it while nobody plays it. Sounds never count against the cache budget.
//
// A sound plays exactly while its lock count is not 0: the sound manager locks it
// before asking for a decoder, and the decoder gives the lock back when it goes.
//
// What cannot be read gives no decoder and one log line naming the sound: a missing
// file, a WAV shorter than its header, Ogg data that Tremor refuses.
//
// For Ogg Vorbis the one Tremor state of the sound is opened at load time over an
// in-memory stream on the block, so decoding never touches the file system.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/resource_cache.h"
#include "core/strings.h"

struct OggVorbis_File;
class CDescriptionNode;
class CDirectory;
class CFileEntry;
class CInputStream;
class CMemoryBlock;
class CSoundDecoder;

// ---- CSoundResource ----

class CSoundResource : public CCachedResource {
 public:
  explicit CSoundResource(const char* name);
  CSoundResource(const char* name, CFileEntry* file);
  // Named after the node; the file is value 0 (a '/'-separated path below
  // `directory`) or else the name followed by `extension`.
  CSoundResource(const CDescriptionNode& node, CDirectory* directory, const char* extension);
  ~CSoundResource() override;

  uint32_t getSizeInBytes() override { return 0; }
  // A new decoder of the loaded data, or null; the caller has locked the sound.
  virtual CSoundDecoder* createDecoder() = 0;
  // Takes the whole stream as the sound's file.
  virtual void readData(CInputStream& /*stream*/) {}

  const char* getName() const { return mName.c_str(); }
  // Equal texts, or both null.
  bool hasName(const char* name) const;
  CFileEntry* getFile() const { return mFile; }
  const CMemoryBlock* getData() const { return mData; }
  bool isPlaying() const { return isLocked(); }
  // Through the sound manager, when there is one.
  void play(bool loop);
  void stop();

 protected:
  void loadData() override;
  void unloadData() override;
  // Reads the stream into a new block; false (with a log line) when it cannot.
  bool readWhole(CInputStream& stream);
  void releaseData();
  // Streams still playing this sound go before the sound does.
  void releasePlayers();

  CString mName;
  CFileEntry* mFile = nullptr;
  CMemoryBlock* mData = nullptr;
};

// ---- CWave ----

class CWave : public CSoundResource {
 public:
  using CSoundResource::CSoundResource;

  CSoundDecoder* createDecoder() override;
  void readData(CInputStream& stream) override;
};

// ---- CVorbis ----

class CVorbis : public CSoundResource {
 public:
  using CSoundResource::CSoundResource;
  ~CVorbis() override;

  CSoundDecoder* createDecoder() override;
  void readData(CInputStream& stream) override;

  // Tremor's stream callbacks over a CMemoryBlockStream.
  static size_t vorbisRead(void* buffer, size_t size, size_t count, void* source);
  static int vorbisSeek(void* source, int64_t offset, int whence);
  static int vorbisClose(void* source);
  static long vorbisTell(void* source);

 protected:
  void unloadData() override;

 private:
  void clearState();

  OggVorbis_File* mState = nullptr;
};
