// A named set of sounds, in description order. The sound name "Silence" means no
// sound and finds nothing.
#pragma once

#include "core/ptr_list.h"

class CSoundResource;

class CSoundSet {
 public:
  // The name is not copied.
  explicit CSoundSet(const char* name) : mName(name) {}
  ~CSoundSet();
  CSoundSet(const CSoundSet&) = delete;
  CSoundSet& operator=(const CSoundSet&) = delete;

  const char* getName() const { return mName; }
  bool hasName(const char* name) const;
  // The set takes the sound.
  void addSound(CSoundResource* sound);
  void clear();
  // The first sound of that name; null for null or "Silence".
  CSoundResource* findSound(const char* name) const;

 private:
  const char* mName;
  CPtrList<CSoundResource> mSounds;  // owned
};
