/*
 * Plays sounds by giving each a stream that pulls PCM from a decoder into wave output buffers.
 * play locks the sound, gets a decoder and hands it to openStream; start queues the first buffers,
 * and each returned buffer then goes through fillBuffer until the data ends or stop is called. The
 * lock travels with the decoder, so deleting the stream is what lets the sound go. Streams can
 * delete themselves, so a pointer to one must not be used after a call that may end it.
 */
#include "media/sound_manager.h"

#include <cstring>
#include <new>

#include "core/description.h"
#include "core/file_system.h"
#include "media/sound_decoder.h"
#include "media/sound_resource.h"
#include "media/sound_set.h"

CSoundManager* gSoundManager = nullptr;
CWaveOutSoundManager* gWaveOutSoundManager = nullptr;

// ---- CSoundStream ----

CSoundStream::CSoundStream(CSoundDecoder* decoder, bool loop) : mDecoder(decoder), mLoop(loop) {
  if (gSoundManager) gSoundManager->mStreams.add(this);
}

CSoundStream::~CSoundStream() {
  delete mDecoder;
  if (gSoundManager) gSoundManager->mStreams.remove(this);
}

// ---- CWaveOutStream ----

CWaveOutStream::CWaveOutStream(CSoundDecoder* decoder, bool loop) : CSoundStream(decoder, loop) {
  host::WaveFormat format;
  if (decoder) {
    format.channels = decoder->getChannels();
    format.samplesPerSecond = decoder->getSampleRate();
    format.bitsPerSample = decoder->getBitsPerSample();
  }
  if (!decoder || !host::waveOpen(mHandle, format)) mFinished = true;
}

CWaveOutStream::~CWaveOutStream() {
  // Buffers still out come back from the reset as messages that would find this
  // stream gone: they are freed here, and closing drops their messages.
  if (mHandle) host::waveReset(mHandle);
  for (CWaveBuffer*& buffer : mBuffers) {
    if (!buffer) continue;
    if (mHandle) host::waveUnprepare(mHandle, buffer);
    delete[] buffer->data;
    delete buffer;
    buffer = nullptr;
  }
  mBuffersOut = 0;
  if (mHandle) host::waveClose(mHandle);
}

uint32_t CWaveOutStream::bufferSize(const CSoundDecoder& decoder) {
  // At 176400 bytes a second this gives 176400 x 200 / 1000 = 35280; the product is taken in 64
  // bits because a high rate would overflow 32.
  return uint32_t(uint64_t(decoder.getBytesPerSecond()) * kBufferMs / 1000u);
}

void CWaveOutStream::start() {
  if (mFinished) return;
  // The stream may be gone after a fill that returned false.
  for (int i = 0; i < kMaxBuffers; ++i)
    if (!fillBuffer(nullptr)) return;
}

void CWaveOutStream::stop() {
  if (mHandle) host::waveReset(mHandle);
  mFinished = true;
}

// Finds the buffer's slot, frees it and lowers the count. The result tells the caller whether the
// stream may delete itself; a pointer found in no slot changes nothing.
bool CWaveOutStream::freeBuffer(CWaveBuffer* buffer) {
  for (CWaveBuffer*& slot : mBuffers) {
    if (slot != buffer) continue;
    host::waveUnprepare(mHandle, buffer);
    delete[] buffer->data;
    delete buffer;
    slot = nullptr;
    --mBuffersOut;
    break;
  }
  return mBuffersOut == 0;
}

bool CWaveOutStream::fillBuffer(CWaveBuffer* buffer) {
  if (mFinished) {
    // A buffer that comes back after stop is only freed, and the last one takes the stream with
    // it; a null buffer leaves the stream alone.
    if (buffer && freeBuffer(buffer)) delete this;
    return false;
  }
  uint32_t size = bufferSize(*mDecoder);
  if (!buffer) {
    CWaveBuffer** slot = nullptr;
    // There is no break, so the last empty slot wins: priming a new stream fills slots 3, 2, 1, 0.
    for (CWaveBuffer*& free : mBuffers)
      if (!free) slot = &free;
    if (!slot) return false;
    buffer = new (std::nothrow) CWaveBuffer();
    uint8_t* data = new (std::nothrow) uint8_t[size ? size : 1]();
    if (!buffer || !data) {
      delete buffer;
      delete[] data;
      mFinished = true;
      // With other buffers still out the stream must live on, since their user words point at it;
      // the last to return deletes it.
      if (mBuffersOut == 0) delete this;
      return false;
    }
    buffer->data = data;
    buffer->length = size;
    buffer->user = reinterpret_cast<uintptr_t>(this);
    host::wavePrepare(mHandle, buffer);
    *slot = buffer;
    ++mBuffersOut;
  }
  uint32_t n = mDecoder->read(buffer->data, size);
  // A looping sound shorter than a buffer is repeated within it: a sound of 10000 bytes fills
  // 35280 as 10000, 10000, 10000 and 5280.
  while (mLoop && n < size) {
    mDecoder->rewind();
    uint32_t more = mDecoder->read(buffer->data + n, size - n);
    if (more == 0) break;  // nothing even after rewinding
    n += more;
  }
  buffer->length = n;
  // An empty buffer means the sound is over; it is not queued, and like a refused one it ends the
  // stream.
  if (n > 0 && host::waveWrite(mHandle, buffer)) return true;
  mFinished = true;
  if (freeBuffer(buffer)) delete this;
  return false;
}

// ---- CSoundManager: life ----

CSoundManager::CSoundManager() { gSoundManager = this; }

CSoundManager::~CSoundManager() {
  for (int i = 0; i < mStreams.getCount(); ++i) mStreams.at(i)->stop();
  if (gSoundManager == this) gSoundManager = nullptr;
  // Without the global pointer the streams and sounds leave the lists alone.
  for (int i = 0; i < mStreams.getCount(); ++i) delete mStreams.at(i);
  mStreams.removeAll();
  clearSets();
}

// ---- CSoundManager: playing ----

void CSoundManager::play(CSoundResource* resource, bool loop) {
  if (!isAvailable() || !mEnabled || !resource) return;
  resource->lock();  // the first lock loads the sound
  CSoundDecoder* decoder = resource->createDecoder();
  if (!decoder) {
    // No decoder exists to give the lock back, so it is done here.
    resource->unlock();
    return;
  }
  // A stream that cannot play has deleted the decoder, which gave back the lock.
  if (CSoundStream* stream = openStream(decoder, loop)) stream->start();
}

void CSoundManager::playByName(const char* name, bool loop) {
  if (isAvailable() && mEnabled) play(findSound(name), loop);
}

void CSoundManager::stop(CSoundResource* resource) {
  if (CSoundStream* stream = findStream(resource)) stream->stop();
}

void CSoundManager::stopByName(const char* name) { stop(findSound(name)); }

void CSoundManager::stopAll() {
  for (int i = 0; i < mStreams.getCount(); ++i) mStreams.at(i)->stop();
  // Each deleted stream takes itself out of mStreams, so the index runs down from the end to skip
  // none.
  for (int i = mStreams.getCount() - 1; i >= 0; --i) delete mStreams.at(i);
}

CSoundStream* CSoundManager::findStream(CSoundResource* resource) const {
  if (!resource) return nullptr;
  for (int i = 0; i < mStreams.getCount(); ++i) {
    CSoundStream* stream = mStreams.at(i);
    if (stream->getDecoder() && stream->getDecoder()->getResource() == resource) return stream;
  }
  return nullptr;
}

// Deletes the streams at once instead of stopping them, because a stopped stream keeps its
// decoder, and so a pointer to the sound, until its buffers return.
void CSoundManager::forgetSound(CSoundResource* resource) {
  for (int i = mStreams.getCount() - 1; i >= 0; --i) {
    CSoundStream* stream = mStreams.at(i);
    if (stream && stream->getDecoder() && stream->getDecoder()->getResource() == resource) delete stream;
  }
  if (mMusic == resource) mMusic = nullptr;
}

// ---- CSoundManager: music ----

void CSoundManager::playMusic(CSoundResource* resource) {
  // Asking for the track already playing lets it run on instead of starting it again.
  if (resource && resource == mMusic && resource->isPlaying()) return;
  stopMusic();
  // Kept even if play starts nothing, for instance while sounds are disabled, so that resumeMusic
  // can start it later.
  mMusic = resource;
  resumeMusic();
}

void CSoundManager::resumeMusic() {
  if (mMusic && !mMusic->isPlaying()) play(mMusic, true);
}

void CSoundManager::stopMusic() {
  if (!mMusic) return;
  if (mMusic->isPlaying()) stop(mMusic);
  mMusic = nullptr;
}

// ---- CSoundManager: sets ----

void CSoundManager::loadSounds(const CDescriptionNode& node, CDirectory* directory) {
  if (directory && node.hasValue(0)) directory = directory->findDirectory(node.value(0), false);
  for (int i = 0; i < node.childCount(); ++i) addSet(new CSoundSet(*node.childAt(i), directory));
}

void CSoundManager::addSet(CSoundSet* set) {
  if (set && !mSets.add(set)) delete set;
}

void CSoundManager::removeSet(CSoundSet* set) {
  if (set && mSets.remove(set)) delete set;
}

void CSoundManager::clearSets() {
  while (mSets.getCount() > 0) delete mSets.removeAt(mSets.getCount() - 1);
}

CSoundSet* CSoundManager::findSet(const char* name) const {
  for (int i = 0; i < mSets.getCount(); ++i)
    if (mSets.at(i)->hasName(name)) return mSets.at(i);
  return nullptr;
}

CSoundResource* CSoundManager::findSound(const char* name) const {
  if (!name || std::strcmp(name, "Silence") == 0) return nullptr;
  if (const char* dot = std::strchr(name, '.')) {
    size_t length = size_t(dot - name);
    for (int i = 0; i < mSets.getCount(); ++i) {
      const char* setName = mSets.at(i)->getName();
      // For "Menu.Click" length is 4: "Menu" matches, while "MenuBig" passes strncmp but has a 'B'
      // at index 4. The first matching set settles the search, even if it lacks the sound.
      if (setName && std::strncmp(setName, name, length) == 0 && setName[length] == 0)
        return mSets.at(i)->findSound(dot + 1);
    }
    return nullptr;
  }
  for (int i = 0; i < mSets.getCount(); ++i)
    if (CSoundResource* sound = mSets.at(i)->findSound(name)) return sound;
  return nullptr;
}

// ---- CWaveOutSoundManager ----

CWaveOutSoundManager::CWaveOutSoundManager() { gWaveOutSoundManager = this; }

CWaveOutSoundManager::~CWaveOutSoundManager() {
  if (gWaveOutSoundManager == this) gWaveOutSoundManager = nullptr;
}

CSoundStream* CWaveOutSoundManager::openStream(CSoundDecoder* decoder, bool loop) {
  auto* stream = new (std::nothrow) CWaveOutStream(decoder, loop);
  if (!stream) {
    // The stream was not built, so nothing else would delete the decoder and return the lock.
    delete decoder;
    return nullptr;
  }
  if (stream->isFinished()) {
    delete stream;  // and with it the decoder
    return nullptr;
  }
  return stream;
}
