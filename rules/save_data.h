// The bytes of the game's save chunks ("GCHD", "SKLS", "GBFD", the affect set form)
// go through writeSaveData and readSaveData, over the stream of the save file in
// progress. Numbers are little-endian.
//
// A counted string is an int16 length followed by that many bytes, without a NUL;
// length 0 for none. Texts longer than 32767 bytes are written cut to 32767. A
// negative length reads as none; a text longer than the caller's buffer is cut to it,
// and the rest of its bytes is skipped so the stream stays in step.
#pragma once

#include <cstddef>
#include <cstdint>

class CInputStream;
class COutputStream;
class CUniqueId;

// size x count bytes; false when the stream took or gave fewer.
bool writeSaveData(const void* bytes, uint32_t size, uint32_t count, COutputStream& stream);
bool readSaveData(void* buffer, uint32_t size, uint32_t count, CInputStream& stream);

bool writeSaveInt16(int16_t value, COutputStream& stream);
bool writeSaveInt32(int32_t value, COutputStream& stream);
// False, and the value 0, when the stream ends first.
bool readSaveInt16(int16_t* value, CInputStream& stream);
bool readSaveInt32(int32_t* value, CInputStream& stream);

// An id as two int32 words, its random part first. Reading one moves the id
// generator past its serial (CUniqueId::followStored), so new ids never repeat it.
bool writeSaveId(const CUniqueId& id, COutputStream& stream);
bool readSaveId(CUniqueId* id, CInputStream& stream);

bool writeCountedString(const char* text, COutputStream& stream);
// A C runtime string (room for one byte more), or null for length 0 or below, or
// when the stream ends inside the text.
char* readCountedString(CInputStream& stream);
// Into the buffer, cut to capacity - 1 bytes and ended with a NUL in any case; false
// when the stream ended first.
bool readCountedStringInto(CInputStream& stream, char* buffer, size_t capacity);
// The strict form of the game-wide saves: false, with *text null, when the stream
// ends early or the length is below 0 or past the bytes left; length 0 gives null.
bool readBoundedString(CInputStream& stream, char** text);
