// Sections: ---- names and data ----, ---- CSettingsImage ----, ---- file form ----,
// ---- CSettingsStore ----
#include "core/host/settings_store.h"

#include <errno.h>

#include <cstring>

#include "core/host/host_files.h"
#include "core/log.h"
#include "core/memory.h"
#include "core/stream.h"

namespace host {

// ---- names and data ----

namespace {

constexpr char kMagic[4] = {'V', 'S', 'E', 'T'};
constexpr uint16_t kVersion = 1;

// Folds A to Z alone, whatever the locale; other bytes come back as they are.
char foldCase(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool sameName(const char* a, const char* b) {
  // The walk stops at the first difference or at the end of a, and the last comparison then holds
  // only if both strings ended there: "Vol" against "volume" stops at the 0 and the u and gives
  // false.
  for (; *a && foldCase(*a) == foldCase(*b); ++a, ++b) {
  }
  return foldCase(*a) == foldCase(*b);
}

// What a reader may rely on: a string ends in its 0 unit, an integer has its 4 bytes.
bool validData(uint32_t type, const uint8_t* data, uint32_t size) {
  if (size > CSettingsImage::kMaxData) return false;
  if (type == kSettingInteger) return size == 4;
  // Both bytes of the last unit must be 0, and the size test comes first so that the indexes stay
  // inside the data. The bytes 41 00 00 00 pass with size 4; their first 3 bytes alone fail as an
  // odd length.
  if (type == kSettingString) return size >= 2 && size % 2 == 0 && data[size - 2] == 0 && data[size - 1] == 0;
  return false;
}

}  // namespace

// One named value, owner of its data block, which set allocates and which is freed here or when
// set replaces it.
struct CSettingsImage::Value {
  ~Value() { memFree(data); }
  CString name;
  uint32_t type = 0;
  uint8_t* data = nullptr;
  uint32_t size = 0;
};

struct CSettingsImage::Scope {
  ~Scope() {
    for (int i = 0; i < values.getCount(); ++i) delete values.at(i);
  }
  Value* find(const char* name) const {
    for (int i = 0; i < values.getCount(); ++i)
      if (sameName(values.at(i)->name.c_str(), name)) return values.at(i);
    return nullptr;
  }
  CString name;
  CPtrList<Value> values;
};

// ---- CSettingsImage ----

CSettingsImage::~CSettingsImage() { clear(); }

void CSettingsImage::clear() {
  for (int i = 0; i < mScopes.getCount(); ++i) delete mScopes.at(i);
  mScopes.removeAll();
}

CSettingsImage::Scope* CSettingsImage::findScope(const char* name) const {
  for (int i = 0; i < mScopes.getCount(); ++i)
    if (sameName(mScopes.at(i)->name.c_str(), name)) return mScopes.at(i);
  return nullptr;
}

bool CSettingsImage::find(const char* scope, const char* name, uint32_t* type, const uint8_t** data,
                          uint32_t* size) const {
  if (!scope || !name) return false;
  Scope* found = findScope(scope);
  Value* value = found ? found->find(name) : nullptr;
  if (!value) return false;
  // Each output may be null; parse passes three nulls to ask only whether the name is taken. The
  // data pointer leads into the image's own block, not to a copy.
  if (type) *type = value->type;
  if (data) *data = value->data;
  if (size) *size = value->size;
  return true;
}

bool CSettingsImage::set(const char* scope, const char* name, uint32_t type, const void* data, uint32_t size) {
  if (!scope || !name || std::strlen(scope) > kMaxName || std::strlen(name) > kMaxName) return false;
  if (!data || !validData(type, static_cast<const uint8_t*>(data), size)) return false;
  // The copy is made before anything in the image changes. That keeps a failure here without
  // effect, and lets data point into the very value being replaced, since its old block is freed
  // only at the end.
  auto* copy = static_cast<uint8_t*>(memAllocate(size));
  if (!copy) return false;
  std::memcpy(copy, data, size);

  Scope* target = findScope(scope);
  // Remembered so that a failure to add the value can take out again a scope made by this call.
  bool newScope = !target;
  if (newScope) {
    if (uint32_t(mScopes.getCount()) >= kMaxCount) {
      memFree(copy);
      return false;
    }
    target = new Scope;
    if (!target || !target->name.assignText(scope) || !mScopes.add(target)) {
      delete target;
      memFree(copy);
      return false;
    }
  }
  Value* value = target->find(name);
  if (!value) {
    value = uint32_t(target->values.getCount()) < kMaxCount ? new Value : nullptr;
    if (!value || !value->name.assignText(name) || !target->values.add(value)) {
      delete value;
      memFree(copy);
      // Without this a refused value would leave an empty scope behind, and serialize would write
      // it.
      if (newScope) delete mScopes.remove(target);
      return false;
    }
  }
  memFree(value->data);
  value->type = type;
  value->data = copy;
  value->size = size;
  return true;
}

// ---- file form ----

namespace {

class CReader {
 public:
  CReader(const uint8_t* bytes, uint32_t size) : mBytes(bytes), mLeft(size) {}
  uint32_t left() const { return mLeft; }
  bool take(uint32_t n, const uint8_t*& at) {
    // Comparing with what is left, instead of adding n to a position, cannot overflow even for a
    // length of 4294967295 read from the file; a refused take moves nothing.
    if (n > mLeft) return false;
    at = mBytes;
    mBytes += n;
    mLeft -= n;
    return true;
  }
  bool u16(uint16_t& value) {
    const uint8_t* at;
    if (!take(2, at)) return false;
    value = readU16LE(at);
    return true;
  }
  bool u32(uint32_t& value) {
    const uint8_t* at;
    if (!take(4, at)) return false;
    value = readU32LE(at);
    return true;
  }
  // A name: its length within the limit and what is left, no NUL inside.
  bool name(CString& out, const char*& error) {
    uint16_t length;
    const uint8_t* at;
    if (!u16(length) || length > CSettingsImage::kMaxName || !take(length, at)) {
      error = "name past the end";
      return false;
    }
    // Lookups and set get names as C strings, so a NUL inside would cut the name short and could
    // make two different names equal.
    if (std::memchr(at, 0, length)) {
      error = "NUL byte in a name";
      return false;
    }
    if (!out.setText(reinterpret_cast<const char*>(at), length) || out.isNull()) {
      error = "out of memory";
      return false;
    }
    return true;
  }

 private:
  const uint8_t* mBytes;
  uint32_t mLeft;
};

// The fewest bytes a scope and a value can take, with empty names and no data. A count is held
// against them before its loop: 1024 values need at least 10240 bytes, so a short file claiming
// them is refused at once.
constexpr uint32_t kMinScope = 2 + 2;
constexpr uint32_t kMinValue = 2 + 4 + 4;

}  // namespace

// Checks run in file order and the first broken rule goes into why, which ends both loops.
// Accepted values go straight into the image through set, so a refusal has to clear what was
// already added.
bool CSettingsImage::parse(const uint8_t* bytes, uint32_t size, const char** error) {
  clear();
  const char* why = nullptr;
  CReader in(bytes, size);
  const uint8_t* magic;
  uint16_t version = 0, scopes = 0;
  if (!in.take(4, magic) || std::memcmp(magic, kMagic, 4) != 0) {
    why = "no settings file";
  } else if (!in.u16(version) || version != kVersion) {
    why = "unknown version";
  } else if (!in.u16(scopes) || scopes > kMaxCount || uint64_t(scopes) * kMinScope > in.left()) {
    why = "bad scope count";
  }
  for (uint16_t s = 0; !why && s < scopes; ++s) {
    CString scopeName;
    uint16_t values = 0;
    if (!in.name(scopeName, why)) break;
    if (findScope(scopeName.c_str())) {
      why = "scope named twice";
    } else if (!in.u16(values) || values > kMaxCount || uint64_t(values) * kMinValue > in.left()) {
      why = "bad value count";
    }
    for (uint16_t v = 0; !why && v < values; ++v) {
      CString name;
      uint32_t type = 0, length = 0;
      const uint8_t* data = nullptr;
      if (!in.name(name, why)) break;
      if (!in.u32(type) || !in.u32(length) || !in.take(length, data)) {
        why = "value past the end";
      } else if (!validData(type, data, length)) {
        why = "bad value";
      } else if (find(scopeName.c_str(), name.c_str(), nullptr, nullptr, nullptr)) {
        why = "value named twice";
      } else if (!set(scopeName.c_str(), name.c_str(), type, data, length)) {
        // The names, the data and both counts have passed set's own limits by now, so lack of
        // memory is the one cause left.
        why = "out of memory";
      }
    }
    // A scope without values still takes its place.
    if (!why && values == 0 && !findScope(scopeName.c_str())) {
      // set makes a scope only along with a value, so an empty one is added here; otherwise a
      // second scope of the same name would not be noticed and a later save would drop it.
      auto* scope = new Scope;
      if (!scope || !scope->name.assign(scopeName) || !mScopes.add(scope)) {
        delete scope;
        why = "out of memory";
      }
    }
  }
  if (!why && in.left() != 0) why = "bytes after the end";
  if (why) {
    clear();
    if (error) *error = why;
    return false;
  }
  return true;
}

// The casts to 16 bits lose nothing, as set and parse hold counts to 1024. One scope A with one
// integer b gives 28 bytes: 8 of header, 5 for the scope and 15 for the value.
bool CSettingsImage::serialize(CMemoryStream& out) const {
  bool ok = out.write(kMagic, 4) == 4 && out.writeU16(kVersion) == 2 &&
            out.writeU16(uint16_t(mScopes.getCount())) == 2;
  for (int s = 0; ok && s < mScopes.getCount(); ++s) {
    const Scope* scope = mScopes.at(s);
    uint16_t length = scope->name.getLength();
    ok = out.writeU16(length) == 2 && out.write(scope->name.c_str(), length) == length &&
         out.writeU16(uint16_t(scope->values.getCount())) == 2;
    for (int v = 0; ok && v < scope->values.getCount(); ++v) {
      const Value* value = scope->values.at(v);
      length = value->name.getLength();
      ok = out.writeU16(length) == 2 && out.write(value->name.c_str(), length) == length &&
           out.writeU32(value->type) == 4 && out.writeU32(value->size) == 4 &&
           out.write(value->data, value->size) == value->size;
    }
  }
  return ok;
}

// ---- CSettingsStore ----

void CSettingsStore::load(CSettingsImage& image) {
  image.clear();
  if (mPath.isEmpty()) return;
  uint8_t* bytes;
  uint32_t size;
  int code = 0;
  if (!readWholeFile(mPath.c_str(), kMaxFile, bytes, size, &code)) {
    bool missing = code == ENOENT;
    const char* why = code == EFBIG ? "too large" : std::strerror(code);
    if (!missing && !mReported) logLine("Cannot read settings file %s (%s); using no settings", path(), why);
    mReported = !missing;
    mBroken = !missing;
    return;
  }
  const char* error = nullptr;
  bool ok = image.parse(bytes, size, &error);
  memFree(bytes);
  if (!ok && !mReported) logLine("Settings file %s is damaged (%s); using no settings", path(), error);
  mReported = !ok;
  mBroken = !ok;
}

bool CSettingsStore::save(const CSettingsImage& image, const char** reason) {
  if (mPath.isEmpty()) {
    if (reason) *reason = "no file";
    return false;
  }
  // The whole form is built in memory first, so running out of memory or passing kMaxFile, the
  // limit load reads with, leaves the disk untouched.
  CMemoryStream bytes;
  const char* error = nullptr;
  if (!image.serialize(bytes))
    error = "out of memory";
  else if (bytes.getSize() > kMaxFile)
    error = "too large";
  // The damaged file goes aside (replacing an older one kept there), and comes back
  // when the new one cannot be written.
  CString kept = mPath.plus(".bad");
  bool keptAside = false;
  if (!error && mBroken) {
    deleteFile(kept.c_str());
    keptAside = movePath(mPath.c_str(), kept.c_str());
  }
  int code = 0;
  if (!error && !replaceFile(mPath.c_str(), bytes.data(), bytes.getSize(), &code)) error = std::strerror(code);
  if (keptAside) {
    if (error)
      movePath(kept.c_str(), mPath.c_str());
    else
      logLine("Settings file %s kept as %s", path(), kept.c_str());
  }
  if (error) {
    logLine("Cannot write settings file %s (%s)", path(), error);
    if (reason) *reason = error;
    return false;
  }
  // The file on disk is now good, so later damage is logged again and the next save moves nothing
  // aside.
  mReported = false;
  mBroken = false;
  ++sSaves;
  return true;
}

}  // namespace host
