// A sound to play after a delay, for a duration, both in 50 ms ticks of the UI
// service, which queues the cue and plays it when due. The sound is not owned.
#pragma once

#include <cstdint>

class CSoundResource;

struct CSoundCue {
  CSoundResource* sound = nullptr;
  uint8_t delay = 0;
  uint8_t duration = 0;
};
