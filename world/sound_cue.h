// A sound to play after a delay, in 50 ms ticks of the UI service, which queues
// the cue and steps it every tick. The sound is not owned. The duration is kept
// but not used: a cue is finished in the tick its sound starts, and the sound
// plays to its own end.
#pragma once

#include <cstdint>

class CSoundResource;

struct CSoundCue {
  CSoundCue(CSoundResource* sound, uint8_t delay, uint8_t duration)
      : sound(sound), delay(delay), duration(duration) {}

  // One tick: a pending delay counts down; at 0 the sound plays once and the cue
  // is finished (true).
  bool step();

  CSoundResource* sound = nullptr;
  uint8_t delay = 0;
  uint8_t duration = 0;
  uint8_t playing = 0;
};
