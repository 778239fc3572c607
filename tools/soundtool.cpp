// soundtool: reads and plays the game's sound files with the engine's own sound code.
//
//   soundtool info FILE        rate, channels, bits, data size and buffer size
//   soundtool play FILE [--loop] [--stop-after MS] [--device null|sdl]
//   soundtool sets FILE.dat    the sound sets of a description file, their sounds and
//                              files (paths below the file's folder)
//
// A ".ogg" file is Ogg Vorbis, anything else a WAV image. play uses the null output
// by default, on a virtual clock, so it takes no time; sdl plays on the speakers.
// It prints one line per event, the milliseconds since the start first:
//   T write N     a buffer of N bytes was queued
//   T free        a buffer was freed
//   T deleted     the stream is gone
// On the null output a looping sound needs --stop-after, or it would never end.
//
// Exits 1 when a file cannot be read or played (sets: also when a sound has no
// file), 2 on a command line it does not understand.
#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "core/description_registry.h"
#include "core/host/host.h"
#include "core/host/wave_out.h"
#include "core/memory_block.h"
#include "core/native_file_system.h"
#include "media/sound_decoder.h"
#include "media/sound_manager.h"
#include "media/sound_resource.h"
#include "media/sound_set.h"
#include "tool_support.h"

namespace {

const char* kTool = "soundtool";

const char* kUsage =
    "usage: soundtool info FILE\n"
    "       soundtool play FILE [--loop] [--stop-after MS] [--device null|sdl]\n"
    "       soundtool sets FILE.dat\n";

// The file named on the command line, opened straight from the host: its folder is
// never scanned.
class CCommandLineFile : public CFileEntry {
 public:
  CCommandLineFile(CDirectory* directory, const std::string& path)
      : CFileEntry(directory, "file", 0), mPath(path) {}
  CInputStream* openRead() override { return openHostFile(kTool, mPath, CNativeFileStream::kRead, false); }

 private:
  std::string mPath;
};

struct CHostFile {
  CFileSystem files;
  std::unique_ptr<CCommandLineFile> entry;

  bool open(const char* argument) {
    std::string path;
    if (!resolvePath(kTool, argument, true, path)) return false;
    entry = std::make_unique<CCommandLineFile>(files.root(), path);
    return entry != nullptr;
  }
};

bool endsWith(const char* text, const char* tail) {
  size_t n = std::strlen(text), m = std::strlen(tail);
  return n >= m && strcasecmp(text + n - m, tail) == 0;
}

CSoundResource* soundOf(const char* argument, CFileEntry* entry) {
  if (endsWith(argument, ".ogg")) return new CVorbis(argument, entry);
  return new CWave(argument, entry);
}

// ---- info ----

int info(const char* argument) {
  CHostFile file;
  if (!file.open(argument)) return kExitFailed;
  std::unique_ptr<CSoundResource> sound(soundOf(argument, file.entry.get()));
  sound->lock();
  std::unique_ptr<CSoundDecoder> decoder(sound->createDecoder());
  if (!decoder) {
    sound->unlock();
    report(kTool, argument, "cannot be decoded");
    return kExitFailed;
  }
  std::printf("rate %u\nchannels %u\nbits %u\ndata size %u\nbuffer size %u\n", unsigned(decoder->getSampleRate()),
              unsigned(decoder->getChannels()), unsigned(decoder->getBitsPerSample()),
              unsigned(decoder->getDataSize()), unsigned(CWaveOutStream::bufferSize(*decoder)));
  return finishStdout(kTool) ? 0 : kExitFailed;
}

// ---- play ----

uint32_t gStart = 0;

void printEvent(host::WaveEvent event, host::WaveHandle, uint32_t bytes) {
  unsigned t = unsigned(host::tickCount() - gStart);
  switch (event) {
    case host::WaveEvent::kWrite: std::printf("%u write %u\n", t, unsigned(bytes)); break;
    case host::WaveEvent::kUnprepare: std::printf("%u free\n", t); break;
    case host::WaveEvent::kClose: std::printf("%u deleted\n", t); break;
  }
  std::fflush(stdout);
}

int play(const char* argument, bool loop, bool stopAfter, uint32_t stopMs, bool speakers) {
  if (loop && !stopAfter && !speakers) {
    std::fprintf(stderr, "%s: a looping sound on the null output needs --stop-after\n", kTool);
    return kExitUsage;
  }
  if (speakers) {
    host::useWaveDevice(host::WaveDevice::kSpeakers);
  } else {
    host::useVirtualClock(0);
    host::useWaveDevice(host::WaveDevice::kNull);
  }
  CHostFile file;
  if (!file.open(argument)) return kExitFailed;
  CWaveOutSoundManager manager;
  CSoundResource* sound = soundOf(argument, file.entry.get());
  auto* set = new CSoundSet("soundtool");
  set->addSound(sound);
  manager.addSet(set);

  // What the manager's play does, step by step, to say which step failed.
  sound->lock();
  CSoundDecoder* decoder = sound->createDecoder();
  if (!decoder) {
    sound->unlock();
    report(kTool, argument, "cannot be decoded");
    return kExitFailed;
  }
  unsigned channels = decoder->getChannels(), bits = decoder->getBitsPerSample(), rate = decoder->getSampleRate();
  gStart = host::tickCount();
  host::setWaveObserver(printEvent);
  CSoundStream* stream = manager.openStream(decoder, loop);
  if (!stream) {
    host::setWaveObserver(nullptr);
    char what[96];
    std::snprintf(what, sizeof what, "%s for %u channels of %u bits at %u Hz",
                  speakers ? "no audio device" : "no sound output", channels, bits, rate);
    report(kTool, argument, what);
    return kExitFailed;
  }
  stream->start();

  bool stopped = false;
  host::Message message;
  while (manager.getStreamCount() > 0) {
    while (host::takeSoundDone(message)) {
      auto* buffer = static_cast<CWaveBuffer*>(message.buffer);
      if (CWaveOutStream* owner = CWaveOutStream::owner(buffer)) owner->fillBuffer(buffer);
    }
    if (manager.getStreamCount() == 0) break;
    uint32_t now = host::tickCount() - gStart;
    if (stopAfter && !stopped && now >= stopMs) {
      sound->stop();
      stopped = true;
      continue;
    }
    // The virtual clock jumps to the next thing that happens; the real one waits a tick.
    uint32_t step = 10;
    if (!speakers) {
      uint32_t deadline;
      if (host::nextSoundDeadline(deadline)) step = uint32_t(std::max(int32_t(deadline - host::tickCount()), 1));
      if (stopAfter && !stopped && stopMs - now < step) step = stopMs - now;
    }
    host::sleep(step);
  }
  host::setWaveObserver(nullptr);
  return finishStdout(kTool) ? 0 : kExitFailed;
}

// ---- sets ----

int sets(const char* argument) {
  std::string path;
  if (!resolvePath(kTool, argument, true, path)) return kExitFailed;
  size_t slash = path.rfind('/');
  std::unique_ptr<CNativeFileSystem> files(scanFolder(kTool, slash == 0 ? "/" : path.substr(0, slash)));
  if (!files) return kExitFailed;
  CDirectory* folder = files->root();
  CFileEntry* entry = folder->findFile(path.substr(slash + 1).c_str(), false);
  CInputStream* in = entry ? openHostFile(kTool, path, CNativeFileStream::kRead, false) : nullptr;
  if (!in) {
    if (!entry) report(kTool, argument, "not a file");
    return kExitFailed;
  }
  CHostMovableMemory memory;
  CDescriptionDocument document(*in);
  delete in;
  CWaveOutSoundManager manager;
  for (int i = 0; i < document.childCount(); ++i) {
    const CDescriptionNode& node = *document.childAt(i);
    if (node.hasClass("Sounds"))
      manager.loadSounds(node, folder);
    else if (node.hasClass("SoundSet"))
      manager.addSet(new CSoundSet(node, folder));
  }
  bool missing = false;
  for (int i = 0; i < manager.getSetCount(); ++i) {
    const CSoundSet& set = *manager.setAt(i);
    std::printf("%s\n", printable(CString(set.getName())).c_str());
    for (int k = 0; k < set.getCount(); ++k) {
      CSoundResource* sound = set.soundAt(k);
      std::string where = "(no file)";
      if (CFileEntry* entry = sound->getFile()) {
        CString directory;
        entry->directory()->path(directory);
        where = printable(directory);
        if (!where.empty() && where[0] == '/') where.erase(0, 1);
        if (!where.empty()) where += '/';
        where += printable(entry->name());
      } else {
        missing = true;
      }
      std::printf("  %s %s %s\n", printable(CString(sound->getName())).c_str(),
                  dynamic_cast<CVorbis*>(sound) ? "vorbis" : "wave", where.c_str());
    }
  }
  if (!finishStdout(kTool)) return kExitFailed;
  return missing ? kExitFailed : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (askedForHelp(argc, argv, kUsage)) return finishStdout(kTool) ? 0 : kExitFailed;
  if (argc < 3) return usageError(kUsage);
  const char* command = argv[1];
  const char* argument = argv[2];
  if (std::strcmp(command, "info") == 0 && argc == 3) {
    CHostMovableMemory memory;
    return info(argument);
  }
  if (std::strcmp(command, "sets") == 0 && argc == 3) return sets(argument);
  if (std::strcmp(command, "play") != 0) return usageError(kUsage);
  bool loop = false, stopAfter = false, speakers = false;
  uint32_t stopMs = 0;
  for (int i = 3; i < argc; ++i) {
    if (std::strcmp(argv[i], "--loop") == 0) {
      loop = true;
    } else if (std::strcmp(argv[i], "--stop-after") == 0 && i + 1 < argc) {
      if (!parseNumber(argv[++i], 0, 86400000, stopMs)) return usageError(kUsage);
      stopAfter = true;
    } else if (std::strcmp(argv[i], "--device") == 0 && i + 1 < argc) {
      const char* device = argv[++i];
      if (std::strcmp(device, "sdl") == 0)
        speakers = true;
      else if (std::strcmp(device, "null") != 0)
        return usageError(kUsage);
    } else {
      return usageError(kUsage);
    }
  }
  CHostMovableMemory memory;
  return play(argument, loop, stopAfter, stopMs, speakers);
}
