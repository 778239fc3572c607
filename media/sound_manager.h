// The sound manager and the streams that feed the machine's wave output.
//
// The manager owns the sound sets and keeps the streams now playing. Every playing
// sound has a stream of its own on a device of its own: there is no mixing. A
// CWaveOutStream primes up to 4 buffers of 200 ms, refills each one the device hands
// back (rewinding its decoder when it loops) and deletes itself when the last buffer
// has come back after it finished. Buffers come back as kSoundDone messages, which
// the platform hands to fillBuffer at once, on the program's one thread.
//
// A stream deleted while buffers are out (stopAll, the manager's end, a sound that
// goes) frees them itself after the reset; closing its device drops their messages.
//
// Lookup: a name with a '.' is split at the first '.', the set found by the part
// before it and the sound by the rest; a name without one is searched in every set
// in load order, the first hit winning. Null and "Silence" find nothing.
#pragma once

#include <cstdint>

#include "core/host/wave_out.h"
#include "core/ptr_list.h"

class CDescriptionNode;
class CDirectory;
class CSoundDecoder;
class CSoundResource;
class CSoundSet;

// ---- buffers ----

// One buffer handed to the wave output; its user word names the stream.
using CWaveBuffer = host::WaveHeader;

// ---- CSoundStream ----

class CSoundStream {
 public:
  // Takes the decoder and joins the sound manager's active streams.
  CSoundStream(CSoundDecoder* decoder, bool loop);
  // Deletes the decoder, which gives back its lock on the sound.
  virtual ~CSoundStream();
  CSoundStream(const CSoundStream&) = delete;
  CSoundStream& operator=(const CSoundStream&) = delete;

  virtual void start() {}
  virtual void stop() {}

  CSoundDecoder* getDecoder() const { return mDecoder; }
  bool isLooping() const { return mLoop; }

 protected:
  CSoundDecoder* mDecoder;
  bool mLoop;
};

// ---- CWaveOutStream ----

class CWaveOutStream : public CSoundStream {
 public:
  static constexpr int kMaxBuffers = 4;
  static constexpr uint32_t kBufferMs = 200;

  // Opens a device for the decoder's format; when it cannot, the stream is finished.
  CWaveOutStream(CSoundDecoder* decoder, bool loop);
  ~CWaveOutStream() override;

  // The bytes of one buffer: 200 ms of the decoder's sound.
  static uint32_t bufferSize(const CSoundDecoder& decoder);
  // The stream a buffer belongs to.
  static CWaveOutStream* owner(const CWaveBuffer* buffer) {
    return buffer ? reinterpret_cast<CWaveOutStream*>(buffer->user) : nullptr;
  }

  void start() override;
  void stop() override;
  // Refills and requeues `buffer` (null: a new one). False when the stream has
  // ended; the stream may then have deleted itself.
  bool fillBuffer(CWaveBuffer* buffer);

  bool isFinished() const { return mFinished; }
  int getBuffersOut() const { return mBuffersOut; }
  host::WaveHandle getHandle() const { return mHandle; }

 private:
  // Unprepares and frees one buffer; true when it was the last one out.
  bool freeBuffer(CWaveBuffer* buffer);

  host::WaveHandle mHandle = 0;
  uint8_t mBuffersOut = 0;
  bool mFinished = false;
  CWaveBuffer* mBuffers[kMaxBuffers] = {};
};

// ---- CSoundManager ----

class CSoundManager {
 public:
  CSoundManager();
  // Stops every stream, then deletes them and every set.
  virtual ~CSoundManager();
  CSoundManager(const CSoundManager&) = delete;
  CSoundManager& operator=(const CSoundManager&) = delete;

  virtual bool isAvailable() const { return true; }
  // A flag nothing in the program reads.
  virtual bool getFlag() const { return mFlag; }
  virtual void setFlag(bool value) { mFlag = value; }
  // A stream for the decoder, which it takes; null when none can play it.
  virtual CSoundStream* openStream(CSoundDecoder* decoder, bool loop) = 0;

  // ---- playing ----
  void play(CSoundResource* resource, bool loop);
  void playByName(const char* name, bool loop);
  // Stops the first stream that plays the sound.
  void stop(CSoundResource* resource);
  void stopByName(const char* name);
  void stopAll();
  CSoundStream* findStream(CSoundResource* resource) const;
  bool isEnabled() const { return mEnabled; }
  void setEnabled(bool value) { mEnabled = value; }
  void disable() { setEnabled(false); }

  // ---- music ----
  void playMusic(CSoundResource* resource);
  void resumeMusic();
  void stopMusic();
  CSoundResource* getMusic() const { return mMusic; }

  // ---- sets ----
  // A "Sounds" node: value 0 names a subfolder of `directory`; each child is a set.
  void loadSounds(const CDescriptionNode& node, CDirectory* directory);
  // The manager takes the set.
  void addSet(CSoundSet* set);
  void removeSet(CSoundSet* set);
  void clearSets();
  CSoundSet* findSet(const char* name) const;
  CSoundResource* findSound(const char* name) const;
  int getSetCount() const { return mSets.getCount(); }
  CSoundSet* setAt(int index) const { return mSets.at(index); }

  // ---- streams ----
  int getStreamCount() const { return mStreams.getCount(); }
  CSoundStream* streamAt(int index) const { return mStreams.at(index); }
  // A sound that goes takes its streams and the music slot with it.
  void forgetSound(CSoundResource* resource);

 private:
  friend class CSoundStream;

  CPtrList<CSoundSet> mSets;        // owned, in load order
  CPtrList<CSoundStream> mStreams;  // each stream adds and removes itself
  bool mEnabled = true;
  bool mFlag = false;
  CSoundResource* mMusic = nullptr;
};

// ---- CWaveOutSoundManager ----

// The machine's sound manager: streams on the host's wave output.
class CWaveOutSoundManager : public CSoundManager {
 public:
  CWaveOutSoundManager();
  ~CWaveOutSoundManager() override;

  CSoundStream* openStream(CSoundDecoder* decoder, bool loop) override;
};

extern CSoundManager* gSoundManager;
extern CWaveOutSoundManager* gWaveOutSoundManager;
