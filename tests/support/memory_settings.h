// Settings held in memory, as the program's registry would hold them. The maps are
// open, so a test may put a value in or read one back without the accessors.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "core/settings.h"

class MemorySettings : public CSettings {
 public:
  CString getString(const char* key, const char* defaultText) override {
    auto found = strings.find(key);
    return CString(found == strings.end() ? defaultText : found->second.c_str());
  }
  int32_t getInteger(const char* key, int32_t defaultValue) override {
    auto found = integers.find(key);
    return found == integers.end() ? defaultValue : found->second;
  }
  void setString(const char* key, const char* text) override { strings[key] = text ? text : ""; }
  void setInteger(const char* key, int32_t value) override { integers[key] = value; }

  std::map<std::string, std::string> strings;
  std::map<std::string, int32_t> integers;
};
