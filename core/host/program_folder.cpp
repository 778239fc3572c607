#include "core/host/program_folder.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace host {

CString programFolder() {
  const char* home = std::getenv("VELDMARIS_HOME");
  if (home && *home) {
    size_t length = std::strlen(home);
    while (length > 0 && home[length - 1] == '/') --length;
    return CString(home, int(length));
  }
  char path[4096];
  ssize_t length = readlink("/proc/self/exe", path, sizeof path);
  // A path that fills the buffer may have been cut short.
  if (length <= 0 || size_t(length) >= sizeof path) return CString();
  path[length] = 0;
  char* slash = std::strrchr(path, '/');
  if (!slash) return CString();
  return CString(path, int(slash - path));
}

}  // namespace host
