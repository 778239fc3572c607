// Reads arbitrary bytes as a WAV file and as an Ogg Vorbis file, decodes all of each
// and plays it on the null output: reads must stay inside what the decoder reports,
// and every stream must end, freeing all its buffers, when its sound is stopped.
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "core/file_system.h"
#include "core/host/host.h"
#include "core/host/wave_out.h"
#include "core/log.h"
#include "core/memory_block.h"
#include "core/stream.h"
#include "media/sound_decoder.h"
#include "media/sound_manager.h"
#include "media/sound_resource.h"
#include "media/sound_set.h"

namespace {

void quiet(const char*) {}

// A file whose bytes are the fuzzer's input.
class CInputFile : public CFileEntry {
 public:
  CInputFile(CDirectory* directory, const uint8_t* data, size_t size)
      : CFileEntry(directory, "input", uint32_t(size)), mData(data), mSize(uint32_t(size)) {}
  CInputStream* openRead() override { return new CMemoryStream(mData, mSize); }

 private:
  const uint8_t* mData;
  uint32_t mSize;
};

constexpr uint32_t kMaxDecoded = 1u << 22;

void decodeAll(CSoundResource& sound, bool wave) {
  sound.lock();
  std::unique_ptr<CSoundDecoder> decoder(sound.createDecoder());
  if (!decoder) {
    sound.unlock();
    return;
  }
  static uint8_t buffer[8192];
  uint32_t total = 0, got;
  while (total < kMaxDecoded && (got = decoder->read(buffer, 1 + total % sizeof buffer)) > 0) {
    if (got > 1 + total % sizeof buffer) std::abort();
    total += got;
  }
  if (wave && (total != decoder->getDataSize() || !decoder->atEnd())) std::abort();
  decoder->rewind();
  decoder->read(buffer, sizeof buffer);
}

void pump() {
  host::Message message;
  while (host::takeSoundDone(message)) {
    auto* buffer = static_cast<CWaveBuffer*>(message.buffer);
    if (CWaveOutStream* stream = CWaveOutStream::owner(buffer)) stream->fillBuffer(buffer);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  setLogSink(quiet);
  host::useVirtualClock(0);
  host::useWaveDevice(host::WaveDevice::kNull);
  CHostMovableMemory memory;
  CFileSystem files;
  auto* file = new CInputFile(files.root(), data, size);
  {
    CWaveOutSoundManager manager;
    auto* set = new CSoundSet("Fuzz");
    manager.addSet(set);
    auto* wave = new CWave("Wave", file);
    auto* vorbis = new CVorbis("Vorbis", file);
    set->addSound(wave);
    set->addSound(vorbis);
    decodeAll(*wave, true);
    decodeAll(*vorbis, false);

    // Once through, then looping until stopped; a few seconds of clock at most.
    wave->play(false);
    vorbis->play(false);
    wave->play(true);
    for (int step = 0; step < 40 && manager.getStreamCount() > 0; ++step) {
      host::advanceVirtualClock(100);
      pump();
      if (step == 20) manager.stopByName("Wave");
    }
    manager.stopAll();
    pump();
    if (manager.getStreamCount() != 0 || wave->isPlaying() || vorbis->isPlaying()) std::abort();
  }
  if (host::soundPending()) std::abort();
  delete file;
  return 0;
}
