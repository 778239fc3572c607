#include "media/sound_manager.h"

#include <cstring>

#include "media/sound_resource.h"
#include "media/sound_set.h"

CSoundManager* gSoundManager = nullptr;

bool CWaveOutStream::fillBuffer(CWaveBuffer* /*buffer*/) {
  ++mFilled;
  return true;
}

CSoundManager::CSoundManager() { gSoundManager = this; }

CSoundManager::~CSoundManager() {
  if (gSoundManager == this) gSoundManager = nullptr;
  for (int i = 0; i < mSets.getCount(); ++i) delete mSets.at(i);
}

void CSoundManager::addSet(CSoundSet* set) {
  if (set && !mSets.add(set)) delete set;
}

CSoundSet* CSoundManager::findSet(const char* name) const {
  for (int i = 0; i < mSets.getCount(); ++i)
    if (mSets.at(i)->hasName(name)) return mSets.at(i);
  return nullptr;
}

CSoundResource* CSoundManager::findSound(const char* name) const {
  if (!name || std::strcmp(name, "Silence") == 0) return nullptr;
  if (const char* dot = std::strchr(name, '.')) {
    for (int i = 0; i < mSets.getCount(); ++i) {
      const char* setName = mSets.at(i)->getName();
      size_t length = size_t(dot - name);
      if (setName && std::strncmp(setName, name, length) == 0 && setName[length] == 0)
        return mSets.at(i)->findSound(dot + 1);
    }
    return nullptr;
  }
  for (int i = 0; i < mSets.getCount(); ++i)
    if (CSoundResource* sound = mSets.at(i)->findSound(name)) return sound;
  return nullptr;
}
