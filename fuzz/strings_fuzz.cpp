// Reads a string and a string list from arbitrary bytes; what was read must write
// back to a form that reads the same again.
#include <cstdlib>
#include <cstring>

#include "core/stream.h"
#include "core/strings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CMemoryStream in(data, uint32_t(size));
  CString single;
  single.read(in);
  CStringArray list;
  list.read(in);

  CMemoryStream out;
  single.write(out);
  list.write(out);
  out.rewind();
  CString single2;
  single2.read(out);
  CStringArray list2;
  list2.read(out);

  if (single.getCapacity() != single2.getCapacity() || list.getCount() != list2.getCount()) std::abort();
  if (single.c_str() && std::strcmp(single.c_str(), single2.c_str()) != 0) std::abort();
  for (int i = 0; i < list.getCount(); ++i) {
    const char* a = list.textAt(i);
    const char* b = list2.textAt(i);
    if ((a == nullptr) != (b == nullptr) || (a && std::strcmp(a, b) != 0)) std::abort();
  }
  // The text operations must stay inside the buffer whatever it holds.
  CStringArray parts = single.split(' ');
  single.trim();
  single.append(single.c_str());
  single.insertChar(1, 'x');
  single.erase(0, 2);
  return 0;
}
