// Arbitrary bytes as a PNG file, read through libpng.
#include "picture_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzzing::fuzzPicture<CPortableNG>(data, size);
}
