// Reads arbitrary bytes as a description file and loads its sounds as start-up
// does: one set per child of every "Sounds" node and one per "SoundSet" node, their
// files found in the real Interface.wad. Then every sound of every set is found by
// its name and played on the null output until it ends or is stopped; every stream
// must end, freeing its buffers, when the sounds are stopped.
#include <cstdlib>
#include <cstring>

#include "archive_data.h"
#include "core/description.h"
#include "core/description_registry.h"
#include "core/host/host.h"
#include "core/host/wave_out.h"
#include "core/log.h"
#include "core/memory_block.h"
#include "core/ptr_list.h"
#include "media/sound_manager.h"
#include "media/sound_resource.h"
#include "media/sound_set.h"

namespace {

void quiet(const char*) {}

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
  static CHostMovableMemory* memory = new CHostMovableMemory;
  static CArchiveFileSystem* art = programArchive("Interface.wad");
  (void)memory;
  CDescriptionRegistry descriptions;
  CMemoryStream text(data, uint32_t(size));
  descriptions.addDocument(new CDescriptionDocument(text));
  descriptions.finishLoading();
  {
    CWaveOutSoundManager manager;
    CPtrList<CDescriptionNode> nodes;
    descriptions.collectNodes(nodes, "Sounds", false);
    for (int i = 0; i < nodes.getCount(); ++i) manager.loadSounds(*nodes.at(i), art->root());
    nodes.removeAll();
    descriptions.collectNodes(nodes, "SoundSet", false);
    for (int i = 0; i < nodes.getCount(); ++i) manager.addSet(new CSoundSet(*nodes.at(i), art->root()));
    int played = 0;
    for (int i = 0; i < manager.getSetCount() && played < 8; ++i) {
      CSoundSet* set = manager.setAt(i);
      for (int j = 0; j < set->getCount() && played < 8; ++j, ++played) {
        CSoundResource* sound = set->soundAt(j);
        if (sound->getName() && set->findSound(sound->getName()) == nullptr &&
            std::strcmp(sound->getName(), "Silence") != 0)
          std::abort();
        manager.play(sound, j % 2 == 1);
      }
    }
    for (int step = 0; step < 6 && manager.getStreamCount() > 0; ++step) {
      host::advanceVirtualClock(100);
      pump();
    }
    manager.stopAll();
    pump();
    if (manager.getStreamCount() != 0) std::abort();
  }
  if (host::soundPending()) std::abort();
  return 0;
}
