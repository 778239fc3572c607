/*
 * Builds a set of sound objects from the children of a description node and finds them again by a
 * linear scan over their names, so that playing by name is a search followed by a call on the
 * sound found.
 */
#include "media/sound_set.h"

#include <cstring>

#include "core/description.h"
#include "core/file_system.h"

CSoundSet::CSoundSet(const char* name) : mName(name) {}

CSoundSet::CSoundSet(const CDescriptionNode& node, CDirectory* directory) : mName(node.name()) {
  // The subfolder replaces the folder for every child below.
  if (directory && node.hasValue(0)) directory = directory->findDirectory(node.value(0), false);
  for (int i = 0; i < node.childCount(); ++i) {
    const CDescriptionNode& child = *node.childAt(i);
    if (child.hasClass("Wave"))
      addSound(new CWave(child, directory, ".wav"));
    else if (child.hasClass("Vorbis"))
      addSound(new CVorbis(child, directory, ".ogg"));
  }
}

CSoundSet::~CSoundSet() = default;

bool CSoundSet::hasName(const char* name) const {
  const char* own = mName.c_str();
  return own == name || (own && name && std::strcmp(own, name) == 0);
}

void CSoundSet::addSound(CSoundResource* sound) {
  // A sound the list refuses has no other holder, so it is deleted here and the caller's pointer
  // is dead afterwards.
  if (sound && !mSounds.add(sound)) delete sound;
}

CSoundResource* CSoundSet::findSound(const char* name) const {
  if (!name || std::strcmp(name, "Silence") == 0) return nullptr;
  for (int i = 0; i < mSounds.getCount(); ++i)
    if (mSounds.at(i)->hasName(name)) return mSounds.at(i);
  return nullptr;
}

void CSoundSet::playByName(const char* name, bool loop) {
  if (CSoundResource* sound = findSound(name)) sound->play(loop);
}
