// Sets an environment variable for one scope (a null value removes it) and puts
// back what was there.
#pragma once

#include <stdlib.h>

#include <string>

class ScopedSetting {
 public:
  ScopedSetting(const char* name, const char* value) : mName(name) {
    const char* old = getenv(name);
    mHad = old != nullptr;
    if (old) mOld = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedSetting() {
    if (mHad)
      setenv(mName.c_str(), mOld.c_str(), 1);
    else
      unsetenv(mName.c_str());
  }
  ScopedSetting(const ScopedSetting&) = delete;
  ScopedSetting& operator=(const ScopedSetting&) = delete;

 private:
  std::string mName, mOld;
  bool mHad = false;
};
