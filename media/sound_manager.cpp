#include "media/sound_manager.h"

CSoundManager* gSoundManager = nullptr;

bool CWaveOutStream::fillBuffer(CWaveBuffer* /*buffer*/) {
  ++mFilled;
  return true;
}

CSoundManager::CSoundManager() { gSoundManager = this; }

CSoundManager::~CSoundManager() {
  if (gSoundManager == this) gSoundManager = nullptr;
}
