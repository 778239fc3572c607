/*
 * Holds the bytes of a sound file in a memory block while the sound is loaded and makes the
 * decoders that read them. loadData opens the file and passes it to the kind's readData; a WAV
 * keeps just the block, while a Vorbis sound also opens a Tremor state over it through the
 * callbacks at the end. If loading fails, the data or state stays missing and createDecoder
 * answers null. Teardown takes players first, then state, then block, as each reads from the next.
 */
#include "media/sound_resource.h"

#include <tremor/ivorbisfile.h>

#include <climits>
#include <cstdint>
#include <cstring>

#include "core/description.h"
#include "core/file_system.h"
#include "core/log.h"
#include "core/memory_block.h"
#include "core/stream.h"
#include "media/sound_decoder.h"
#include "media/sound_manager.h"

// ---- CSoundResource ----

CSoundResource::CSoundResource(const char* name) : CCachedResource(false, 0), mName(name) {}

CSoundResource::CSoundResource(const char* name, CFileEntry* file) : CCachedResource(false, 0), mName(name), mFile(file) {}

CSoundResource::CSoundResource(const CDescriptionNode& node, CDirectory* directory, const char* extension)
    : CCachedResource(false, 0), mName(node.name()) {
  CString path;
  // A node named Click without a value looks for its name plus the extension, such as "Click.wav".
  if (node.hasValue(0))
    path.assignText(node.value(0));
  else
    path = mName.plus(extension);
  if (directory && !path.isNull()) mFile = directory->findFile(path.c_str(), false);
}

CSoundResource::~CSoundResource() {
  releasePlayers();
  releaseData();
}

bool CSoundResource::hasName(const char* name) const {
  const char* own = mName.c_str();
  // Equal pointers also cover two null names, which strcmp could not take.
  return own == name || (own && name && std::strcmp(own, name) == 0);
}

void CSoundResource::play(bool loop) {
  if (gSoundManager) gSoundManager->play(this, loop);
}

void CSoundResource::stop() {
  if (gSoundManager) gSoundManager->stop(this);
}

void CSoundResource::releasePlayers() {
  if (gSoundManager) gSoundManager->forgetSound(this);
}

void CSoundResource::loadData() {
  if (!mFile) {
    logLine("Sound %s has no file", getName() ? getName() : "");
    return;
  }
  CInputStream* stream = mFile->openRead();
  if (!stream) {
    CString path;
    mFile->fullPath(path);
    logLine("Sound %s: cannot read file %s", getName() ? getName() : "", path.c_str() ? path.c_str() : "");
    return;
  }
  readData(*stream);
  delete stream;
}

void CSoundResource::unloadData() { releaseData(); }

void CSoundResource::releaseData() {
  if (mData) mData->release();
  mData = nullptr;
}

bool CSoundResource::readWhole(CInputStream& stream) {
  releaseData();
  const char* name = getName() ? getName() : "";
  uint32_t size = bytesLeft(stream);
  CMemoryBlock* block = gMovableMemory ? gMovableMemory->newBlock(size) : nullptr;
  if (!block) {
    logLine("Sound %s: no memory for %u bytes", name, unsigned(size));
    return false;
  }
  // The block is filled at a growing offset, since one read may give less than asked; a piece of 0
  // ends it early.
  uint32_t got = 0, piece;
  while (got < size && (piece = stream.readIntoBlock(block, got, size - got)) > 0) got += piece;
  // A file that gives less than it said is what it gave.
  if (got < size && !block->resize(got)) {
    block->release();
    logLine("Sound %s: no memory", name);
    return false;
  }
  mData = block;
  return true;
}

// ---- CWave ----

void CWave::readData(CInputStream& stream) {
  if (!readWhole(stream)) return;
  // The short image is kept, and createDecoder turns it down.
  if (mData->getSize() < CWaveDecoder::kHeaderSize)
    logLine("Sound %s: %u bytes are too few for a WAV header", getName() ? getName() : "", unsigned(mData->getSize()));
}

CSoundDecoder* CWave::createDecoder() {
  if (!mData || mData->getSize() < CWaveDecoder::kHeaderSize) return nullptr;
  return new CWaveDecoder(this, mData->getData(), mData->getSize());
}

// ---- CVorbis ----

namespace {
const ov_callbacks kCallbacks = {&CVorbis::vorbisRead, &CVorbis::vorbisSeek, &CVorbis::vorbisClose,
                                 &CVorbis::vorbisTell};
}

CVorbis::~CVorbis() {
  // The base destructor would release the players only after the state they decode from was
  // cleared, so it is done here first.
  releasePlayers();
  clearState();
}

void CVorbis::unloadData() {
  clearState();
  CSoundResource::unloadData();
}

void CVorbis::clearState() {
  if (!mState) return;
  ov_clear(mState);  // closes the block stream through vorbisClose
  delete mState;
  mState = nullptr;
}

void CVorbis::readData(CInputStream& stream) {
  // An earlier state still reads the old block, which readWhole releases, so the state goes first.
  clearState();
  if (!readWhole(stream)) return;
  const char* name = getName() ? getName() : "";
  auto* state = new OggVorbis_File();
  auto* source = new CMemoryBlockStream(mData);
  if (!state || !source) {
    delete state;
    delete source;
    logLine("Sound %s: no memory", name);
    return;
  }
  int result = ov_open_callbacks(source, state, nullptr, 0, kCallbacks);
  if (result != 0) {
    // A failed open leaves the source open and the state cleared.
    delete source;
    delete state;
    logLine("Sound %s: not Ogg Vorbis data Tremor can open (%d)", name, result);
    return;
  }
  mState = state;
}

CSoundDecoder* CVorbis::createDecoder() {
  if (!mState) return nullptr;
  // The shared state may stand wherever the last decoder left it.
  ov_pcm_seek(mState, 0);
  return new CVorbisDecoder(this, mState);
}

size_t CVorbis::vorbisRead(void* buffer, size_t size, size_t count, void* source) {
  if (!source || size == 0) return 0;
  // Division tests for overflow before multiplying; the request is then cut to the 32 bits that
  // read takes.
  size_t wanted = count > SIZE_MAX / size ? SIZE_MAX : size * count;
  if (wanted > UINT32_MAX) wanted = UINT32_MAX;
  uint32_t got = static_cast<CMemoryBlockStream*>(source)->read(buffer, uint32_t(wanted));
  // As with fread, whole items are counted: 10 bytes read with a size of 4 give 2.
  return got / size;
}

int CVorbis::vorbisSeek(void* source, int64_t offset, int whence) {
  // Keeps the low 32 bits and their sign: an offset of -10 becomes 0xFFFFFFF6 and is -10 again as
  // int32_t.
  if (source) static_cast<CMemoryBlockStream*>(source)->seek(int32_t(uint32_t(uint64_t(offset))), whence);
  return 0;
}

int CVorbis::vorbisClose(void* source) {
  // Runs from ov_clear, since after a successful open the state owns the source.
  delete static_cast<CMemoryBlockStream*>(source);
  return 0;
}

long CVorbis::vorbisTell(void* source) {
  return source ? long(static_cast<CMemoryBlockStream*>(source)->getPosition()) : 0;
}
