// Checked reading of the World's stored records, which carry no lengths: every
// field is tested against the bytes left before it is read, so a short or damaged
// stream stops the reader instead of running it out of step.
#pragma once

#include <cstdint>

#include "core/stream.h"
#include "core/strings.h"

inline bool hasBytes(CInputStream& in, uint32_t count) { return bytesLeft(in) >= count; }

// A string in CString's stream form (u16 count, then that many bytes); false, with
// `text` unchanged, when the count or its bytes are not there.
inline bool readRecordString(CInputStream& in, CString& text) {
  if (!hasBytes(in, 2)) return false;
  uint16_t count = in.readU16();
  if (!hasBytes(in, count)) return false;
  CString read(count);
  if (count) {
    if (read.isNull()) return false;
    uint32_t got = in.read(read.data(), count);
    for (uint32_t i = got; i < count; ++i) read.data()[i] = 0;
    read.data()[count - 1] = 0;
  }
  text = static_cast<CString&&>(read);
  return true;
}

// The text as a string, or the empty string (count 0) for null.
inline void writeRecordString(COutputStream& out, const char* text) { CString(text).write(out); }
