/*
 * Turns settings into bytes of one file and back. The getters go through find and the setters
 * through store; both load the whole file into an image first. A getter keeps that image as a
 * local while it reads the data pointer find gave it. When no store could be made, mStore stays
 * null, and find and store stop at once.
 */
#include "core/registry_settings.h"

#include <cstdio>
#include <cstring>

#include "core/host/host_system.h"
#include "core/host/program_folder.h"
#include "core/host/settings_store.h"
#include "core/log.h"
#include "core/memory.h"
#include "core/stream.h"

CRegistrySettings::CRegistrySettings(const char* windowName, const char* path) {
  // A program folder that cannot be found must not turn into the root folder.
  CString file = path ? CString(path) : host::programFolder();
  // A failed append clears the text, so the bare folder path is never used as the settings file.
  if (!path && !file.isNull() && !file.append("/Settings.reg")) file.clear();
  if (file.isNull()) {
    logLine("Settings file has no usable path; settings are not kept");
    return;
  }
  if (!mScope.assignText("Software\\Quorvale\\") || !mScope.append(windowName)) return;
  mStore = new host::CSettingsStore(file.c_str());
  // A store without a path is dropped here, so later calls need to test only mStore for null.
  if (mStore && !mStore->path()) {
    delete mStore;
    mStore = nullptr;
  }
}

CRegistrySettings::~CRegistrySettings() { delete mStore; }

bool CRegistrySettings::find(host::CSettingsImage& image, const char* key, const uint8_t*& data, uint32_t& size) {
  if (!mStore || !key) return false;
  mStore->load(image);
  return image.find(mScope.c_str(), key, nullptr, &data, &size);
}

void CRegistrySettings::store(const char* key, uint32_t type, const uint8_t* data, uint32_t size) {
  if (!mStore || !key) return;
  host::CSettingsImage image;
  // The file is loaded before the change so that saving the image keeps the other settings.
  mStore->load(image);
  if (!image.set(mScope.c_str(), key, type, data, size)) {
    logLine("Setting %s not stored", key);
    return;
  }
  const char* reason = nullptr;
  if (mStore->save(image, &reason)) {
    // A successful save allows the message box again for the next failure.
    mSaveFailed = false;
    return;
  }
  if (mSaveFailed) return;
  mSaveFailed = true;
  char text[200];
  std::snprintf(text, sizeof text, "The settings could not be saved: %s.", reason ? reason : "unknown reason");
  host::system().messageBox("Settings", text, host::MessageBoxIcon::kError);
}

CString CRegistrySettings::getString(const char* key, const char* defaultText) {
  host::CSettingsImage image;
  const uint8_t* data;
  uint32_t size;
  if (!find(image, key, data, size)) return CString(defaultText);
  // The text ends at the first 0 unit; an odd last byte is no unit.
  uint32_t length = 0;
  // Both bytes are tested together, so the unit 0x0100 does not end the text. The bytes 41 00 42
  // 00 00 00 give length 2. The capacity limit keeps length + 1 within what CString can hold.
  while (length < size / 2 && length < CString::kMaxCapacity - 1 && (data[2 * length] | data[2 * length + 1]))
    ++length;
  CString text(uint16_t(length + 1));
  // If the text cannot be allocated, the caller gets a null string, not the default.
  if (text.isNull()) return text;
  for (uint32_t i = 0; i < length; ++i) {
    // A unit past 0xFF has no 8-bit form.
    text.data()[i] = data[2 * i + 1] ? '?' : char(data[2 * i]);
  }
  return text;
}

int32_t CRegistrySettings::getInteger(const char* key, int32_t defaultValue) {
  host::CSettingsImage image;
  const uint8_t* data;
  uint32_t size;
  if (!find(image, key, data, size)) return defaultValue;
  // Missing high bytes stay zero: a value of two bytes, 05 01, reads as 0x0105 = 261.
  uint8_t bytes[4] = {};
  std::memcpy(bytes, data, size < 4 ? size : 4);
  return int32_t(readU32LE(bytes));
}

void CRegistrySettings::setString(const char* key, const char* text) {
  // A missing text (a "String" preference without a value) stores the empty text.
  if (!text) text = "";
  size_t length = std::strlen(text);
  // The limit applies to the stored size, with two bytes per character and the terminator counted:
  // "abc" takes 8.
  if ((length + 1) * 2 > host::CSettingsImage::kMaxData) {
    logLine("Setting %s not stored (text too long)", key ? key : "");
    return;
  }
  uint32_t size = uint32_t(length + 1) * 2;
  auto* units = static_cast<uint8_t*>(memAllocate(size));
  if (!units) return;
  // The loop runs through `length` itself so that the terminator is stored too.
  for (size_t i = 0; i <= length; ++i) {
    units[2 * i] = uint8_t(text[i]);
    units[2 * i + 1] = 0;
  }
  store(key, host::kSettingString, units, size);
  memFree(units);
}

void CRegistrySettings::setInteger(const char* key, int32_t value) {
  uint32_t v = uint32_t(value);
  // The bytes are laid out low first whatever the machine's own order: 258 becomes 02 01 00 00.
  uint8_t bytes[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
  store(key, host::kSettingInteger, bytes, 4);
}
