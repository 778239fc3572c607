// The settings file: what the handheld kept in its registry, in a file of our own.
//
// The file holds scopes (the registry's keys, such as "Software\Quorvale\Quiset"),
// each holding named values; every value keeps its registry type and its raw bytes,
// so a reader may take any value as any type, as the registry allowed. Scope and
// value names compare without regard to ASCII case, as registry names do.
//
// File form, little-endian, nothing before or after:
//   "VSET"                 magic
//   u16 version            1
//   u16 scope count
//   per scope:  u16 name length, name bytes (8-bit, no terminator), u16 value count
//   per value:  u16 name length, name bytes, u32 type, u32 data length, data bytes
// Types: 1 = string (UTF-16LE units ending in a 0 unit, so an even length of at
// least 2), 4 = integer (exactly 4 bytes). Names are at most kMaxName bytes with no
// NUL among them; no two scopes, and no two values of one scope, have names equal
// without regard to case; there are at most kMaxCount scopes and kMaxCount values
// in a scope. A file that breaks any of these rules is refused as a whole.
//
// The file is never changed in place: every save writes a temporary file beside it,
// flushes it to the disk and renames it over the old one, so a crash leaves either
// the old file or the new one. A damaged or unreadable file is read as empty; the
// first save after that moves it aside to "<path>.bad" instead of overwriting it.
#pragma once

#include <cstdint>

#include "core/ptr_list.h"
#include "core/strings.h"

class CMemoryStream;

namespace host {

enum : uint32_t { kSettingString = 1, kSettingInteger = 4 };

// ---- CSettingsImage: the file's contents in memory ----

class CSettingsImage {
 public:
  static constexpr uint32_t kMaxName = 16383;
  // A string of the longest text a CString holds, with its terminator.
  static constexpr uint32_t kMaxData = 0x20000;
  // Names are looked up one by one, so a count stays small enough for that.
  static constexpr uint32_t kMaxCount = 1024;

  CSettingsImage() = default;
  ~CSettingsImage();
  CSettingsImage(const CSettingsImage&) = delete;
  CSettingsImage& operator=(const CSettingsImage&) = delete;

  void clear();
  // Replaces the contents by the file form in `bytes`. On refusal the image is
  // empty and `*error` (when given) names the broken rule.
  bool parse(const uint8_t* bytes, uint32_t size, const char** error);
  // Appends the file form; false when memory ran out.
  bool serialize(CMemoryStream& out) const;

  // False when the value is missing; `*data` stays valid until the image changes.
  bool find(const char* scope, const char* name, uint32_t* type, const uint8_t** data, uint32_t* size) const;
  // Adds or replaces a value; false (nothing changed) for a name that is too long,
  // data of the wrong form for its type, a full scope or image, or lack of memory.
  bool set(const char* scope, const char* name, uint32_t type, const void* data, uint32_t size);
  int scopeCount() const { return mScopes.getCount(); }

 private:
  struct Value;
  struct Scope;
  Scope* findScope(const char* name) const;

  CPtrList<Scope> mScopes;
};

// ---- CSettingsStore: the file on disk ----

class CSettingsStore {
 public:
  static constexpr uint32_t kMaxFile = 1u << 20;

  explicit CSettingsStore(const char* path) : mPath(path) {}
  const char* path() const { return mPath.c_str(); }

  // A missing file loads as empty. A damaged or unreadable one loads as empty as
  // well and is reported in one log line, not repeated until it reads well again
  // or is replaced.
  void load(CSettingsImage& image);
  // False, with a log line, when the file could not be replaced; it is unchanged then,
  // and `reason` (when given) says why.
  bool save(const CSettingsImage& image, const char** reason = nullptr);
  // The files written by every store of this process, to hold start-up to one write.
  static uint32_t savesMade() { return sSaves; }

 private:
  static inline uint32_t sSaves = 0;
  CString mPath;
  bool mReported = false;
  // The file is there but unusable: the next save keeps it aside as "<path>.bad".
  bool mBroken = false;
};

}  // namespace host
