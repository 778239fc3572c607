#include "media/sound_resource.h"

#include <cstring>

bool CSoundResource::hasName(const char* name) const {
  return mName == name || (mName && name && std::strcmp(mName, name) == 0);
}
