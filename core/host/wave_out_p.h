// What the wave output's front shares with its devices.
#pragma once

#include <cstdint>

#include "core/host/wave_out.h"

namespace host::detail {

// One open device. The front keeps the headers in write order; a channel only plays
// their bytes and tells how many of the oldest have finished.
class CWaveChannel {
 public:
  virtual ~CWaveChannel() = default;
  // False when the device refuses the buffer.
  virtual bool write(const WaveHeader& header) = 0;
  // How many written buffers, oldest first, have finished since the last ask.
  virtual int takeFinished() = 0;
  // Forgets every written buffer; none of them finishes any more.
  virtual void clear() = 0;
  // The tick at which the oldest written buffer finishes, when the channel plays by
  // the program's clock.
  virtual bool deadline(uint32_t& /*tick*/) const { return false; }
};

// The speakers through SDL2 audio; null when there is no audio device.
CWaveChannel* openSpeakers(const WaveFormat& format);
// True when the host backend in use is the SDL one.
bool hostIsSdl();

}  // namespace host::detail
