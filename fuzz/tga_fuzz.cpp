// Arbitrary bytes as a TGA file.
#include "picture_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzzing::fuzzPicture<CTarga>(data, size);
}
