// Arbitrary bytes as a BMP file, with two leading transparent palette entries.
#include "picture_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzzing::fuzzPicture<CDIBitmap>(data, size, 2);
}
