// The sound manager and the streams that feed the machine's sound output. Only what
// the platform layer needs is here yet: the manager's life and the refill of a
// stream's buffer when the machine has played it, which happens at once wherever the
// program takes its messages.
#pragma once

#include <cstdint>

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
};

// The machine's sound manager.
class CWaveOutSoundManager : public CSoundManager {};

extern CSoundManager* gSoundManager;
