// The sound manager and the streams that feed the machine's sound output. Here are
// the manager's life, its sound sets and their lookup, and the refill of a stream's
// buffer when the machine has played it, which happens at once wherever the program
// takes its messages.
//
// Lookup: a name with a '.' is split at the first '.', the set found by the part
// before it and the sound by the rest; a name without one is searched in every set
// in load order, the first hit winning. Null and "Silence" find nothing.
#pragma once

#include <cstdint>

#include "core/ptr_list.h"

class CSoundResource;
class CSoundSet;
class CWaveOutStream;

// ---- buffers ----

// One buffer handed to the sound output; it names the stream that refills it.
struct CWaveBuffer {
  CWaveOutStream* stream = nullptr;
};

// ---- CWaveOutStream ----

class CWaveOutStream {
 public:
  virtual ~CWaveOutStream() = default;
  // Refills and requeues `buffer` (null: a new one); false when the stream has ended.
  virtual bool fillBuffer(CWaveBuffer* buffer);
  int filledBuffers() const { return mFilled; }

 private:
  int mFilled = 0;
};

// ---- CSoundManager ----

class CSoundManager {
 public:
  CSoundManager();
  virtual ~CSoundManager();
  CSoundManager(const CSoundManager&) = delete;
  CSoundManager& operator=(const CSoundManager&) = delete;

  virtual bool isAvailable() const { return true; }

  // ---- sets ----
  // The manager takes the set.
  void addSet(CSoundSet* set);
  CSoundSet* findSet(const char* name) const;
  CSoundResource* findSound(const char* name) const;

 private:
  CPtrList<CSoundSet> mSets;  // owned
};

// The machine's sound manager.
class CWaveOutSoundManager : public CSoundManager {};

extern CSoundManager* gSoundManager;
