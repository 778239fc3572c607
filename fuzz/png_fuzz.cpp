// Arbitrary bytes as a PNG file, read through libpng. Every whole chunk gets its
// right CRC first, so that the fuzzer's headers and image data reach the reader
// instead of stopping at libpng's checksum.
#include <vector>

#include "picture_fuzz.h"

namespace {

uint32_t crc32(const uint8_t* data, size_t size) {
  static uint32_t table[256];
  if (!table[1]) {
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      table[n] = c;
    }
  }
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < size; ++i) c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

void fixChecksums(std::vector<uint8_t>& png) {
  size_t at = 8;  // past the signature
  while (at + 12 <= png.size()) {
    uint32_t length = uint32_t(png[at]) << 24 | uint32_t(png[at + 1]) << 16 | uint32_t(png[at + 2]) << 8 | png[at + 3];
    if (length > png.size() - at - 12) break;
    uint32_t crc = crc32(&png[at + 4], length + 4);
    for (int i = 0; i < 4; ++i) png[at + 8 + length + size_t(i)] = uint8_t(crc >> (24 - 8 * i));
    at += 12 + length;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> png(data, data + size);
  fixChecksums(png);
  return fuzzing::fuzzPicture<CPortableNG>(png.data(), png.size());
}
