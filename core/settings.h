// The program's settings: named strings, integers and Booleans in one store, reached
// through gSettings. Every get and set goes to the store at once; nothing is cached.
// A missing value yields the caller's default.
#pragma once

#include <cstdint>

#include "core/strings.h"

class CDescriptionNode;

class CSettings {
 public:
  CSettings();
  virtual ~CSettings();
  CSettings(const CSettings&) = delete;
  CSettings& operator=(const CSettings&) = delete;

  // A missing value gives a string made from `defaultText` (null for a null default).
  virtual CString getString(const char* key, const char* defaultText) = 0;
  virtual int32_t getInteger(const char* key, int32_t defaultValue) = 0;
  // getInteger(key, 1 or 0) > 0, signed: -1 is false, 2 is true.
  virtual bool getBoolean(const char* key, bool defaultValue);
  virtual void setString(const char* key, const char* text) = 0;
  virtual void setInteger(const char* key, int32_t value) = 0;
  virtual void setBoolean(const char* key, bool flag);

  // Applies the children of class "String", "Integer" and "Boolean" of a
  // "Preferences" node, in order; children of any other class are ignored.
  void loadPreferences(const CDescriptionNode* node);

  // While held, sets are kept in memory and gets see them: a start writes its
  // settings once, when it is known to go on. The release writes them when
  // `keep` is set and forgets them otherwise. Stores that keep nothing on a
  // medium ignore both.
  virtual void holdWrites() {}
  virtual void releaseWrites(bool /*keep*/) {}
};

extern CSettings* gSettings;
