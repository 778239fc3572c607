// Decoders: the PCM source an output stream reads a sound through, in pieces, with a
// rewind for looping. A decoder holds one lock on its sound, taken by whoever made
// it (the sound manager, before asking for it) and given back when it is deleted, so
// the sound stays loaded while it plays.
//
// A WAV image is taken as the canonical 44-byte header and its samples, no chunk
// searched for (little-endian):
//
//   offset  size  field
//   0       22    RIFF header, WAVE form, format chunk head, format tag (not read)
//   22      2     channels (low 8 bits)
//   24      4     sample rate
//   28      6     byte rate, block align (not read)
//   34      2     bits per sample (low 8 bits)
//   36      4     data chunk tag (not read)
//   40      4     data size, cut to what the file holds after the header
//   44            samples, played as they are
//
// A Vorbis decoder reads the one Tremor state of its sound: every decoder of that
// sound moves the same state, so a sound started again while it plays restarts both.
#pragma once

#include <cstdint>

struct OggVorbis_File;
class CSoundResource;

// ---- CSoundDecoder ----

class CSoundDecoder {
 public:
  explicit CSoundDecoder(CSoundResource* resource) : mResource(resource) {}
  // Gives back the lock on the sound.
  virtual ~CSoundDecoder();
  CSoundDecoder(const CSoundDecoder&) = delete;
  CSoundDecoder& operator=(const CSoundDecoder&) = delete;

  virtual void rewind() = 0;
  virtual bool atEnd() = 0;
  // Bytes copied, 0 at the end.
  virtual uint32_t read(void* buffer, uint32_t length) = 0;

  CSoundResource* getResource() const { return mResource; }
  uint32_t getDataSize() const { return mDataSize; }
  uint32_t getSampleRate() const { return mSampleRate; }
  uint8_t getChannels() const { return mChannels; }
  uint8_t getBitsPerSample() const { return mBitsPerSample; }
  // rate x (channels x bits) / 8, the division last; cut to 32 bits.
  uint32_t getBytesPerSecond() const;

 protected:
  CSoundResource* mResource;
  uint32_t mDataSize = 0;
  uint32_t mSampleRate = 0;
  uint8_t mChannels = 0;
  uint8_t mBitsPerSample = 0;
};

// ---- CWaveDecoder ----

class CWaveDecoder : public CSoundDecoder {
 public:
  static constexpr uint32_t kHeaderSize = 44;

  // `image` is the whole file, at least kHeaderSize bytes long.
  CWaveDecoder(CSoundResource* resource, const uint8_t* image, uint32_t imageSize);

  void rewind() override { mPosition = 0; }
  bool atEnd() override { return mPosition >= mDataSize; }
  uint32_t read(void* buffer, uint32_t length) override;

 private:
  const uint8_t* mData;
  uint32_t mPosition = 0;
};

// ---- CVorbisDecoder ----

class CVorbisDecoder : public CSoundDecoder {
 public:
  // 16-bit samples; the data size is the stream's samples per channel x channels x 2.
  CVorbisDecoder(CSoundResource* resource, OggVorbis_File* state);

  void rewind() override;
  bool atEnd() override { return mAtEnd; }
  uint32_t read(void* buffer, uint32_t length) override;

 private:
  OggVorbis_File* mState;  // the sound's
  bool mAtEnd = false;
};
