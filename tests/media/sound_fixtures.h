// Sound files for tests: WAV images written here, Ogg Vorbis files made from them by
// oggenc (vorbis-tools), and a pump that hands finished buffers back to their
// streams as the platform's window procedure does.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/host/host.h"
#include "core/host/wave_out.h"
#include "media/sound_manager.h"
#include "support/temp_folder.h"

#ifndef VELDMARIS_OGGENC
#error "VELDMARIS_OGGENC names the oggenc program"
#endif

namespace sound_fixtures {

inline void putU16(std::string& out, uint32_t v) {
  out += char(v & 0xFF);
  out += char((v >> 8) & 0xFF);
}
inline void putU32(std::string& out, uint32_t v) {
  putU16(out, v & 0xFFFF);
  putU16(out, v >> 16);
}

// The sample bytes a fixture plays: a pattern that differs from byte to byte.
inline std::string samples(uint32_t bytes) {
  std::string data(bytes, '\0');
  for (uint32_t i = 0; i < bytes; ++i) data[i] = char((i * 37 + i / 251) & 0xFF);
  return data;
}

// A canonical 44-byte header and `data`; `declared` is the data size the header
// claims (the real size when negative).
inline std::string wavImage(int channels, uint32_t rate, int bits, const std::string& data, int64_t declared = -1) {
  std::string out = "RIFF";
  putU32(out, uint32_t(36 + data.size()));
  out += "WAVEfmt ";
  putU32(out, 16);
  putU16(out, 1);
  putU16(out, uint32_t(channels));
  putU32(out, rate);
  putU32(out, rate * uint32_t(channels * bits / 8));
  putU16(out, uint32_t(channels * bits / 8));
  putU16(out, uint32_t(bits));
  out += "data";
  putU32(out, declared < 0 ? uint32_t(data.size()) : uint32_t(declared));
  return out + data;
}

// Encodes a 16-bit WAV of `frames` sample frames (a soft tone) as `oggPath`.
inline bool makeOgg(const std::string& oggPath, int channels, uint32_t rate, uint32_t frames) {
  std::string data;
  for (uint32_t i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c) putU16(data, uint32_t(int16_t(((i * (c + 3)) % 200) * 40 - 4000)) & 0xFFFF);
  std::string wavPath = oggPath + ".wav";
  if (!TempFolder::write(wavPath, wavImage(channels, rate, 16, data))) return false;
  std::string command = std::string(VELDMARIS_OGGENC) + " -Q -o '" + oggPath + "' '" + wavPath + "'";
  return std::system(command.c_str()) == 0;
}

// Hands every buffer the output has finished by now to its stream; the count handed.
inline int pump() {
  host::Message message;
  int handed = 0;
  while (host::takeSoundDone(message)) {
    auto* buffer = static_cast<CWaveBuffer*>(message.buffer);
    if (CWaveOutStream* stream = CWaveOutStream::owner(buffer)) stream->fillBuffer(buffer);
    ++handed;
  }
  return handed;
}

inline int advance(uint32_t ms) {
  host::advanceVirtualClock(ms);
  return pump();
}

}  // namespace sound_fixtures
