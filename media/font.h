// Bitmap fonts of the graphics sets, found by name like pictures and icon families.
// The kinds (one bit per pixel, smooth coverage) derive from CFont.
//
// The name is not copied: it points into description text.
#pragma once

#include "core/strings.h"

class CFont {
 public:
  virtual ~CFont() = default;
  CFont(const CFont&) = delete;
  CFont& operator=(const CFont&) = delete;

  const char* getName() const { return mName; }
  // Equal texts, or both null.
  bool hasName(const char* name) const { return namesEqual(mName, name); }

 protected:
  explicit CFont(const char* name) : mName(name) {}

 private:
  const char* mName;
};
