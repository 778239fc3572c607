#include "media/sound_set.h"

#include <cstring>

#include "media/sound_resource.h"

CSoundSet::~CSoundSet() { clear(); }

void CSoundSet::clear() {
  for (int i = 0; i < mSounds.getCount(); ++i) delete mSounds.at(i);
  mSounds.removeAll();
}

bool CSoundSet::hasName(const char* name) const {
  return mName == name || (mName && name && std::strcmp(mName, name) == 0);
}

void CSoundSet::addSound(CSoundResource* sound) {
  if (sound && !mSounds.add(sound)) delete sound;
}

CSoundResource* CSoundSet::findSound(const char* name) const {
  if (!name || std::strcmp(name, "Silence") == 0) return nullptr;
  for (int i = 0; i < mSounds.getCount(); ++i)
    if (mSounds.at(i)->hasName(name)) return mSounds.at(i);
  return nullptr;
}
