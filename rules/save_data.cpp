/*
 * Turns numbers, ids and strings into bytes of a save stream and back. The number functions split
 * and join values with shifts, so the machine's own byte order has no effect on the file. They and
 * the string functions go through writeSaveData and readSaveData, which report a short transfer as
 * false. A string is its int16 length and then its bytes, and its readers differ in how they take
 * a bad length or a full buffer.
 */
#include "rules/save_data.h"

#include <cstdlib>
#include <cstring>

#include "core/stream.h"
#include "core/unique_id.h"

namespace {

// The largest int16: a greater length would turn negative in the prefix and be read back as no
// string.
constexpr uint32_t kMaxCountedLength = 0x7FFF;

// Reads and drops n bytes.
bool skipBytes(CInputStream& stream, uint32_t n) {
  uint8_t scratch[256];
  while (n > 0) {
    uint32_t chunk = n < sizeof scratch ? n : uint32_t(sizeof scratch);
    if (!readSaveData(scratch, 1, chunk, stream)) return false;
    n -= chunk;
  }
  return true;
}

// The bytes of a counted string whose length was read.
char* readCountedStringBody(CInputStream& stream, int16_t length) {
  auto* text = static_cast<char*>(std::malloc(size_t(length) + 2));
  if (!text) {
    // The text is lost when memory runs out, but its bytes are still consumed so that the next
    // field is read from its proper place.
    skipBytes(stream, uint32_t(length));
    return nullptr;
  }
  if (!readSaveData(text, 1, uint32_t(length), stream)) {
    std::free(text);
    return nullptr;
  }
  text[length] = 0;
  return text;
}

}  // namespace

bool writeSaveData(const void* bytes, uint32_t size, uint32_t count, COutputStream& stream) {
  uint64_t total = uint64_t(size) * count;
  if (total > UINT32_MAX) return false;
  // Returns before the stream or the pointer is used, which lets writeCountedString pass a null
  // text with length 0.
  if (total == 0) return true;
  return stream.write(bytes, uint32_t(total)) == total;
}

bool readSaveData(void* buffer, uint32_t size, uint32_t count, CInputStream& stream) {
  uint64_t total = uint64_t(size) * count;
  if (total > UINT32_MAX) return false;
  auto* bytes = static_cast<uint8_t*>(buffer);
  uint32_t got = 0;
  // A stream may hand over less than was asked for, so reading goes on until the total is reached
  // or a read gives nothing.
  while (got < total) {
    uint32_t n = stream.read(bytes + got, uint32_t(total) - got);
    if (n == 0) break;
    got += n;
  }
  return got == total;
}

bool writeSaveInt16(int16_t value, COutputStream& stream) {
  auto bits = uint16_t(value);
  uint8_t bytes[2] = {uint8_t(bits), uint8_t(bits >> 8)};
  return writeSaveData(bytes, 1, 2, stream);
}

bool writeSaveInt32(int32_t value, COutputStream& stream) {
  auto bits = uint32_t(value);
  uint8_t bytes[4] = {uint8_t(bits), uint8_t(bits >> 8), uint8_t(bits >> 16), uint8_t(bits >> 24)};
  return writeSaveData(bytes, 1, 4, stream);
}

bool readSaveInt16(int16_t* value, CInputStream& stream) {
  uint8_t bytes[2];
  bool whole = readSaveData(bytes, 1, 2, stream);
  *value = whole ? int16_t(uint16_t(bytes[0] | bytes[1] << 8)) : 0;
  return whole;
}

bool writeSaveId(const CUniqueId& id, COutputStream& stream) {
  return writeSaveInt32(int32_t(id.getRandom()), stream) && writeSaveInt32(int32_t(id.getSerial()), stream);
}

bool readSaveId(CUniqueId* id, CInputStream& stream) {
  int32_t random = 0, serial = 0;
  // Both words must arrive before the id is assigned; a failed read leaves the caller's id and the
  // generator as they were.
  if (!readSaveInt32(&random, stream) || !readSaveInt32(&serial, stream)) return false;
  *id = CUniqueId(uint32_t(random), uint32_t(serial));
  CUniqueId::followStored(*id);
  return true;
}

bool readSaveInt32(int32_t* value, CInputStream& stream) {
  uint8_t bytes[4];
  bool whole = readSaveData(bytes, 1, 4, stream);
  *value = whole ? int32_t(uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
                           uint32_t(bytes[3]) << 24)
                 : 0;
  return whole;
}

bool writeCountedString(const char* text, COutputStream& stream) {
  size_t length = text ? std::strlen(text) : 0;
  if (length > kMaxCountedLength) length = kMaxCountedLength;
  return writeSaveInt16(int16_t(length), stream) && writeSaveData(text, 1, uint32_t(length), stream);
}

char* readCountedString(CInputStream& stream) {
  int16_t length = 0;
  if (!readSaveInt16(&length, stream) || length <= 0) return nullptr;
  return readCountedStringBody(stream, length);
}

bool readCountedStringInto(CInputStream& stream, char* buffer, size_t capacity) {
  if (capacity > 0) buffer[0] = 0;
  int16_t length = 0;
  if (!readSaveInt16(&length, stream)) return false;
  if (length <= 0 || capacity == 0) return length <= 0 || skipBytes(stream, uint32_t(length));
  // One byte is kept for the NUL: length 10 into a capacity of 8 keeps 7 bytes and skips 3.
  uint32_t kept = uint32_t(length) < capacity - 1 ? uint32_t(length) : uint32_t(capacity - 1);
  bool whole = readSaveData(buffer, 1, kept, stream) && skipBytes(stream, uint32_t(length) - kept);
  // A text that broke off is dropped whole, leaving the buffer empty.
  buffer[whole ? kept : 0] = 0;
  return whole;
}

bool readBoundedString(CInputStream& stream, char** text) {
  *text = nullptr;
  int16_t length = 0;
  // The length is compared with the bytes left before memory is taken for it, so a damaged prefix
  // cannot cause a pointless allocation.
  if (!readSaveInt16(&length, stream) || length < 0 || uint32_t(length) > bytesLeft(stream)) return false;
  if (length == 0) return true;
  *text = readCountedStringBody(stream, length);
  return *text != nullptr;
}
