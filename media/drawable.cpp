/*
 * Compares names by pointer first, so two null names match.
 */
#include "media/drawable.h"

#include <cstring>

bool CDrawable::hasName(const char* text) const {
  return mName == text || (mName && text && std::strcmp(mName, text) == 0);
}
