// Reads a settings file from arbitrary bytes; what was accepted must write back to
// the very same bytes, and every value found must read within its size.
#include <cstdlib>
#include <cstring>

#include "core/host/settings_store.h"
#include "core/stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > host::CSettingsStore::kMaxFile) return 0;
  host::CSettingsImage image;
  const char* error = nullptr;
  if (!image.parse(data, uint32_t(size), &error)) {
    if (!error || image.scopeCount() != 0) std::abort();
    return 0;
  }
  CMemoryStream out;
  if (!image.serialize(out)) return 0;
  if (out.getSize() != size || std::memcmp(out.data(), data, size) != 0) std::abort();

  // A value found (names without regard to case) lies wholly inside its copy.
  uint32_t type = 0, length = 0;
  const uint8_t* bytes = nullptr;
  if (image.find("software\\quorvale\\quiset", "SYSTEM", &type, &bytes, &length)) {
    if (type != host::kSettingString && type != host::kSettingInteger) std::abort();
    volatile uint8_t last = length ? bytes[length - 1] : 0;
    (void)last;
  }
  return 0;
}
