// Loads an affect set's save form from arbitrary bytes (the first byte picks an area
// or a character set). What loads must hold only active affects, and save to a form
// that loads again and, saved once more, gives the same bytes.
#include <cstdlib>
#include <string>

#include "core/stream.h"
#include "rules/affect_set.h"

namespace {

std::string bytesOf(CMemoryStream& stream) {
  return std::string(reinterpret_cast<const char*>(stream.data()), stream.getSize());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static CAffectRegistry* registry = new CAffectRegistry;
  EAffectKind kind = data[0] & 1 ? akArea : akCharacter;
  CMemoryStream in(data + 1, uint32_t(size - 1));
  CAffectSet set(kind, *registry);
  if (!set.load(in)) return 0;
  for (int i = 0; i < set.count(); ++i)
    if ((set.duration(i) > 0) != (set.power(i) > 0) || set.duration(i) < 0) std::abort();

  CMemoryStream first;
  if (!set.save(first)) std::abort();
  first.rewind();
  CAffectSet again(kind, *registry);
  if (!again.load(first)) std::abort();
  CMemoryStream second;
  again.save(second);
  if (bytesOf(first) != bytesOf(second)) std::abort();
  return 0;
}
