// The speakers: one SDL2 audio device per wave handle, fed by SDL_QueueAudio. A
// buffer has finished once the device has taken all of its bytes from the queue,
// which the pump learns by asking the queued size; SDL converts the format the
// handle asked for to whatever the hardware plays.
#include <SDL.h>

#include <deque>

#include "core/host/wave_out_p.h"

namespace host::detail {

namespace {

class CSpeakers : public CWaveChannel {
 public:
  explicit CSpeakers(SDL_AudioDeviceID device) : mDevice(device) {}
  ~CSpeakers() override { SDL_CloseAudioDevice(mDevice); }
  CSpeakers(const CSpeakers&) = delete;
  CSpeakers& operator=(const CSpeakers&) = delete;

  bool write(const WaveHeader& header) override {
    if (header.length && SDL_QueueAudio(mDevice, header.data, header.length) != 0) return false;
    mWritten += header.length;
    mEnds.push_back(mWritten);
    return true;
  }

  int takeFinished() override {
    uint64_t taken = mWritten - SDL_GetQueuedAudioSize(mDevice);
    int finished = 0;
    while (!mEnds.empty() && mEnds.front() <= taken) {
      mEnds.pop_front();
      ++finished;
    }
    return finished;
  }

  void clear() override {
    SDL_ClearQueuedAudio(mDevice);
    mEnds.clear();
  }

 private:
  SDL_AudioDeviceID mDevice;
  uint64_t mWritten = 0;        // bytes ever queued; the queue holds the last of them
  std::deque<uint64_t> mEnds;  // where each written buffer ends in that count
};

}  // namespace

CWaveChannel* openSpeakers(const WaveFormat& format) {
  // Started at first use; a machine without sound fails here and stays silent.
  if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
  SDL_AudioSpec wanted{};
  wanted.freq = int(format.samplesPerSecond);
  wanted.format = format.bitsPerSample == 8 ? AUDIO_U8 : AUDIO_S16LSB;
  wanted.channels = uint8_t(format.channels);
  wanted.samples = 1024;
  wanted.callback = nullptr;  // queued audio
  SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
  if (device == 0) return nullptr;
  auto* speakers = new CSpeakers(device);
  if (!speakers) {
    SDL_CloseAudioDevice(device);
    return nullptr;
  }
  SDL_PauseAudioDevice(device, 0);
  return speakers;
}

}  // namespace host::detail
