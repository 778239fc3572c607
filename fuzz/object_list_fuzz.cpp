// Reads an object list from arbitrary bytes; the list never holds more items than
// its array, and its written form reads back to the same counts.
#include <cstdlib>

#include "core/object_list.h"
#include "core/stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CMemoryStream in(data, uint32_t(size));
  CObjectList<CPersistentObject> list(false);
  list.read(in);
  if (list.getCount() > list.getCapacity()) std::abort();

  CMemoryStream out;
  list.write(out);
  out.rewind();
  CObjectList<CPersistentObject> again(false);
  again.read(out);
  if (again.getCount() != list.getCount() || again.getCapacity() != list.getCapacity()) std::abort();
  return 0;
}
