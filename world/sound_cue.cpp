/*
 * Counts the delay down before playing: delay 2 starts the sound on the third step.
 */
#include "world/sound_cue.h"

#include "media/sound_manager.h"

bool CSoundCue::step() {
  if (playing) return true;
  if (delay > 0) {
    --delay;
    return false;
  }
  if (gSoundManager) gSoundManager->play(sound, false);
  playing = 1;
  return true;
}
