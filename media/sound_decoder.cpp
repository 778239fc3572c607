/*
 * Turns a loaded sound into PCM pieces for an output stream. The WAV decoder copies from the file
 * image in memory and keeps a position of its own, while the Vorbis one has Tremor decode from a
 * state that belongs to the sound. Both settle format and size in the constructor, and neither
 * frees the sound's data: the base destructor only gives back the lock.
 */
#include "media/sound_decoder.h"

#include <tremor/ivorbisfile.h>

#include <climits>
#include <cstring>

#include "core/stream.h"
#include "media/sound_resource.h"

// ---- CSoundDecoder ----

CSoundDecoder::~CSoundDecoder() {
  if (mResource) mResource->unlock();
}

uint32_t CSoundDecoder::getBytesPerSecond() const {
  // For 44100 Hz, 2 channels and 16 bits this is 44100 x 32 / 8 = 176400; 64 bits keep a large
  // rate from wrapping before the cut.
  uint64_t bytes = uint64_t(mSampleRate) * (uint32_t(mChannels) * mBitsPerSample) / 8;
  return bytes > UINT32_MAX ? UINT32_MAX : uint32_t(bytes);
}

// ---- CWaveDecoder ----

CWaveDecoder::CWaveDecoder(CSoundResource* resource, const uint8_t* image, uint32_t imageSize)
    : CSoundDecoder(resource), mData(image + kHeaderSize) {
  mChannels = uint8_t(readU16LE(image + 22));
  mSampleRate = readU32LE(image + 24);
  mBitsPerSample = uint8_t(readU16LE(image + 34));
  mDataSize = readU32LE(image + 40);
  // Relies on imageSize being at least 44: a smaller one would wrap the subtraction and let reads
  // run past the image.
  if (mDataSize > imageSize - kHeaderSize) mDataSize = imageSize - kHeaderSize;
}

uint32_t CWaveDecoder::read(void* buffer, uint32_t length) {
  uint32_t left = mPosition < mDataSize ? mDataSize - mPosition : 0;
  if (length > left) length = left;
  if (length) std::memcpy(buffer, mData + mPosition, length);
  mPosition += length;
  return length;
}

// ---- CVorbisDecoder ----

CVorbisDecoder::CVorbisDecoder(CSoundResource* resource, OggVorbis_File* state)
    : CSoundDecoder(resource), mState(state) {
  if (vorbis_info* info = ov_info(state, -1)) {
    mSampleRate = info->rate > 0 && uint64_t(info->rate) <= UINT32_MAX ? uint32_t(info->rate) : 0;
    mChannels = info->channels > 0 && info->channels <= 255 ? uint8_t(info->channels) : 0;
  }
  mBitsPerSample = 16;
  // A stream that cannot tell its length answers below 0: its size is unknown, 0.
  ogg_int64_t samples = ov_pcm_total(state, -1);
  uint64_t bytes = samples > 0 ? uint64_t(samples) * mChannels * 2 : 0;
  mDataSize = bytes > UINT32_MAX ? UINT32_MAX : uint32_t(bytes);
}

void CVorbisDecoder::rewind() {
  ov_pcm_seek(mState, 0);
  mAtEnd = false;
}

uint32_t CVorbisDecoder::read(void* buffer, uint32_t length) {
  if (length > INT_MAX) length = INT_MAX;
  char* out = static_cast<char*>(buffer);
  uint32_t total = 0;
  int bitstream = 0;
  // Tremor may return less than asked for, so the loop goes on until the buffer is full or nothing
  // more comes.
  while (total < length) {
    long got = ov_read(mState, out + total, int(length - total), &bitstream);
    if (got <= 0) {
      // The end, a hole or a bad link: what came so far is the piece.
      mAtEnd = total == 0;
      break;
    }
    total += uint32_t(got) < length - total ? uint32_t(got) : length - total;
  }
  return total;
}
