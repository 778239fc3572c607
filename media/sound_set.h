// A named set of sounds in description order, loaded from a sound set node:
//
//   General("general") {        value 0, when present: a further subfolder
//     BattleStart:Wave;          general/BattleStart.wav
//     Theme:Vorbis("theme.ogg"); general/theme.ogg ('/'-separated below the folder)
//   }
//
// Children of classes other than "Wave" and "Vorbis" are skipped. The sound name
// "Silence" means no sound and finds nothing.
#pragma once

#include "core/object_list.h"
#include "core/strings.h"
#include "media/sound_resource.h"

class CDescriptionNode;
class CDirectory;

class CSoundSet {
 public:
  explicit CSoundSet(const char* name);
  // A file that is missing, also below a subfolder that is, leaves its sound without one.
  CSoundSet(const CDescriptionNode& node, CDirectory* directory);
  ~CSoundSet();
  CSoundSet(const CSoundSet&) = delete;
  CSoundSet& operator=(const CSoundSet&) = delete;

  const char* getName() const { return mName.c_str(); }
  // Equal texts, or both null.
  bool hasName(const char* name) const;
  // The set takes the sound.
  void addSound(CSoundResource* sound);
  // Deletes every sound.
  void clear() { mSounds.deleteItems(); }
  int getCount() const { return mSounds.getCount(); }
  CSoundResource* soundAt(int index) const { return mSounds.at(index); }
  // The first sound of that name; null for null or "Silence".
  CSoundResource* findSound(const char* name) const;
  void playByName(const char* name, bool loop);

 private:
  CString mName;
  CObjectList<CSoundResource> mSounds{true};
};
