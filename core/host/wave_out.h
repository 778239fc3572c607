// The machine's wave output as the program's sound streams use it: each open handle
// is a device of its own that takes PCM buffers, plays them in order and hands each
// one back as a kSoundDone message, taken by the host's pump (getMessage,
// peekMessage, and so the platform's sleep) on the program's one thread.
//
// Two devices stand behind a handle. The speakers go through SDL2 audio, started at
// first use, one audio device per handle, fed by queued audio rather than a callback:
// the pump asks each device how much is still queued, so no program code ever runs
// on the audio thread. The null output plays nothing: a buffer is done once the
// clock has passed its playing time, and each handle counts what it played. The SDL
// host uses the speakers and the headless host the null output, unless
// useWaveDevice chose one.
//
// A header belongs to its owner except between write and the done message, when the
// device holds it and it must stay as it is. Rules the owner relies on:
//   - open takes 1 or 2 channels of 8- or 16-bit PCM at 1 to 192000 Hz; any other
//     format, or no audio device, fails the open;
//   - write needs a prepared header that is not queued;
//   - unprepare refuses a queued header;
//   - reset hands every queued buffer back at once: their done messages follow;
//   - close drops the handle's queued buffers and its done messages not yet taken.
#pragma once

#include <cstdint>

#include "core/host/host_system.h"

namespace host {

// ---- formats and headers ----

struct WaveFormat {
  uint16_t channels = 1;
  uint32_t samplesPerSecond = 0;
  uint16_t bitsPerSample = 16;
};

bool isPlayableFormat(const WaveFormat& format);

// Header flags, kept by the device.
enum : uint32_t {
  kWaveDone = 0x01,      // handed back
  kWavePrepared = 0x02,
  kWaveQueued = 0x10,    // written and not yet handed back
};

// One buffer: its data, the bytes to play and a word for the owner.
struct WaveHeader {
  uint8_t* data = nullptr;
  uint32_t length = 0;
  uintptr_t user = 0;
  uint32_t flags = 0;
};

using WaveHandle = uint32_t;  // 0 is no handle; handles are never reused

// ---- the device ----

enum class WaveDevice : uint8_t { kAuto, kNull, kSpeakers };
// kAuto follows the host backend in use when a handle opens.
void useWaveDevice(WaveDevice device);

// False (and `out` 0) when the format is not playable or no device can be had.
bool waveOpen(WaveHandle& out, const WaveFormat& format);
bool wavePrepare(WaveHandle handle, WaveHeader* header);
bool waveWrite(WaveHandle handle, WaveHeader* header);
bool waveUnprepare(WaveHandle handle, WaveHeader* header);
bool waveReset(WaveHandle handle);
bool waveClose(WaveHandle handle);

// ---- the pump's side ----

// The next buffer that has finished playing, as a kSoundDone message.
bool takeSoundDone(Message& out);
// True while any buffer is queued or handed back and not yet taken.
bool soundPending();
// The earliest tick at which a null-output buffer finishes; false when none is queued.
bool nextSoundDeadline(uint32_t& tick);

// ---- what the null output played ----

struct WavePlayed {
  uint32_t buffers = 0;           // finished by the clock, not handed back by reset
  uint64_t bytes = 0;
  uint32_t checksum = 2166136261u;  // FNV-1a of the bytes played, in order
  uint32_t queued = 0;            // buffers the open handle holds now
};
// False for a handle the null output never had.
bool nullOutputPlayed(WaveHandle handle, WavePlayed& out);

// ---- observing ----

enum class WaveEvent : uint8_t { kWrite, kUnprepare, kClose };
// Told of every successful write (with its bytes), unprepare and close; null: nobody.
using WaveObserver = void (*)(WaveEvent event, WaveHandle handle, uint32_t bytes);
void setWaveObserver(WaveObserver observer);

}  // namespace host
