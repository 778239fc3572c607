// The settings store of the program: the handheld's registry key
// "Software\Quorvale\<window name>", kept in the settings file behind the host seam
// (core/host/settings_store.h). Values keep the registry's types and bytes: a string
// is UTF-16LE with its terminator, (length + 1) x 2 bytes, each 8-bit character one
// unit; an integer is 4 bytes; a Boolean is the integer 1 or 0. Reads ignore the type:
// an integer read takes the first 4 bytes of any value (zero-filled when shorter), a
// string read takes any value's bytes as UTF-16 units.
//
// Nothing is cached: every get reads the file and every set rewrites it. A set whose
// file cannot be written says so in a message box, once until a write goes through.
#pragma once

#include "core/settings.h"

namespace host {
class CSettingsStore;
class CSettingsImage;
}  // namespace host

class CRegistrySettings : public CSettings {
 public:
  // A null `path` is "Settings.reg" in the program folder. When the store cannot be
  // made, every get yields its default and every set does nothing.
  explicit CRegistrySettings(const char* windowName, const char* path = nullptr);
  ~CRegistrySettings() override;

  CString getString(const char* key, const char* defaultText) override;
  int32_t getInteger(const char* key, int32_t defaultValue) override;
  void setString(const char* key, const char* text) override;
  void setInteger(const char* key, int32_t value) override;

 private:
  bool find(host::CSettingsImage& image, const char* key, const uint8_t*& data, uint32_t& size);
  void store(const char* key, uint32_t type, const uint8_t* data, uint32_t size);

  host::CSettingsStore* mStore = nullptr;
  CString mScope;
  bool mSaveFailed = false;
};
