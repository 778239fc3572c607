/*
 * Turns typed values into bytes and back on top of the virtual read, write and seek of the
 * concrete streams, and implements two such streams. The typed readers and writers shift bytes
 * explicitly, so the data does not depend on the processor's byte order. A CSubStream keeps its
 * own position and seeks the stream beneath before reading, so several windows can take turns on
 * one stream. A CMemoryStream keeps its position within its size and grows by doubling.
 */
#include "core/stream.h"

#include <cstdlib>
#include <cstring>

#include "core/memory.h"
#include "core/memory_block.h"
#include "core/persistent_object.h"
#include "core/strings.h"

// ---- helpers ----

uint16_t readU16LE(const void* bytes) {
  auto* b = static_cast<const uint8_t*>(bytes);
  return uint16_t(b[0] | (b[1] << 8));
}

uint32_t readU32LE(const void* bytes) {
  auto* b = static_cast<const uint8_t*>(bytes);
  // Each byte is widened before its shift; as an int, a top byte of 0x80 or more would be shifted
  // into the sign bit. The bytes 78 56 34 12 give 0x12345678.
  return uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
}

uint32_t seekTarget(uint32_t position, uint32_t size, int32_t offset, int whence) {
  // 64 bits hold any sum of base and offset, so the clamps below see the true result: position 10
  // with offset -20 gives -10 and so 0.
  int64_t base;
  switch (whence) {
    case CStreamBase::kFromStart: base = 0; break;
    case CStreamBase::kFromPosition: base = position; break;
    case CStreamBase::kFromEnd: base = size; break;
    default: return position;
  }
  int64_t target = base + offset;
  if (target < 0) return 0;
  if (target > 0xFFFFFFFFll) return 0xFFFFFFFFu;
  return uint32_t(target);
}

// ---- CInputStream ----

uint32_t CInputStream::readIntoBlock(CMemoryBlock* block, uint32_t offset, uint32_t length) {
  // Once the offset is known to be below the size, the subtraction on the next line cannot wrap.
  if (!block || offset >= block->getSize()) return 0;
  if (length > block->getSize() - offset) length = block->getSize() - offset;
  uint8_t* data = block->lock();
  uint32_t got = data ? read(data + offset, length) : 0;
  block->unlock();
  return got;
}

uint32_t CInputStream::readBlock(CMemoryBlock* block) {
  return block ? readIntoBlock(block, 0, block->getSize()) : 0;
}

uint8_t CInputStream::readU8() {
  // Set first, because a read at the end leaves it untouched.
  uint8_t b = 0;
  read(&b, 1);
  return b;
}

uint16_t CInputStream::readU16() {
  uint8_t b[2] = {};
  read(b, 2);
  return readU16LE(b);
}

// The same 16 bits taken as signed: 0xFFFE reads as -2.
int16_t CInputStream::readI16() { return int16_t(readU16()); }

uint32_t CInputStream::readU32() {
  uint8_t b[4] = {};
  read(b, 4);
  return readU32LE(b);
}

CString CInputStream::readString() {
  CString s;
  s.read(*this);
  return s;
}

CInputStream& CInputStream::readStreamable(CStreamable& value) {
  value.read(*this);
  return *this;
}

CPersistentObject* CInputStream::readObjectRef() {
  uint32_t id = readU32();
  return id ? CPersistentObject::findById(id) : nullptr;
}

// ---- COutputStream ----

uint32_t COutputStream::writeU16(uint16_t value) {
  uint8_t b[2] = {uint8_t(value), uint8_t(value >> 8)};
  return write(b, 2);
}

uint32_t COutputStream::writeU32(uint32_t value) {
  uint8_t b[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
  return write(b, 4);
}

COutputStream& COutputStream::writeStreamable(const CStreamable& value) {
  value.write(*this);
  return *this;
}

// A null object goes out as id 0, which readObjectRef turns back into null.
void COutputStream::writeObjectRef(const CPersistentObject* object) { writeU32(object ? object->getId() : 0); }

bool COutputStream::replaceAll(const void* bytes, uint32_t size) {
  rewind();
  bool whole = write(bytes, size) == size;
  flush();
  return whole;
}

bool COutputStream::copyFrom(CInputStream& input) {
  // Taken before the loop, because the reads move the input's position.
  uint32_t expected = bytesLeft(input), copied = 0;
  uint8_t chunk[512];
  for (;;) {
    uint32_t got = input.read(chunk, sizeof chunk);
    if (got == 0) break;
    if (write(chunk, got) != got) return false;
    copied += got;
  }
  return copied >= expected;
}

// ---- CSubStream ----

void CSubStream::seek(int32_t offset, int whence) { mPosition = seekTarget(mPosition, mLength, offset, whence); }

// Another user may have moved the shared stream since the last read, so its place is set anew.
void CSubStream::seekUnderlying() { mStream->seek(int32_t(mStart + mPosition), kFromStart); }

uint32_t CSubStream::read(void* buffer, uint32_t length) {
  uint32_t left = leftInWindow();
  if (length > left) length = left;
  if (length == 0) return 0;
  seekUnderlying();
  uint32_t got = mStream->read(buffer, length);
  // Advances by what arrived, not by what was asked, so a caller can continue after a short read.
  mPosition += got;
  return got;
}

uint32_t CSubStream::readIntoBlock(CMemoryBlock* block, uint32_t offset, uint32_t length) {
  uint32_t left = leftInWindow();
  if (length > left) length = left;
  if (length == 0) return 0;
  seekUnderlying();
  // The length is already cut to the window; the block's own end is left to the stream beneath.
  uint32_t got = mStream->readIntoBlock(block, offset, length);
  mPosition += got;
  return got;
}

uint32_t CSubStream::readBlock(CMemoryBlock* block) {
  // Clamped to the window: a block larger than what is left gets only what is left.
  return block ? readIntoBlock(block, 0, block->getSize()) : 0;
}

// ---- CMemoryStream ----

CMemoryStream::CMemoryStream(const void* bytes, uint32_t length) {
  if (length == 0) return;
  mData = static_cast<uint8_t*>(std::malloc(length));
  // Without memory the stream simply stays empty, with size and capacity 0.
  if (!mData) return;
  std::memcpy(mData, bytes, length);
  mSize = mCapacity = length;
}

CMemoryStream::~CMemoryStream() { std::free(mData); }

void CMemoryStream::seek(int32_t offset, int whence) {
  uint32_t target = seekTarget(mPosition, mSize, offset, whence);
  // Kept at or before the end, so a later write cannot leave a gap of unset bytes.
  mPosition = target > mSize ? mSize : target;
}

uint32_t CMemoryStream::read(void* buffer, uint32_t length) {
  uint32_t left = mPosition < mSize ? mSize - mPosition : 0;
  if (length > left) length = left;
  if (length) std::memcpy(buffer, mData + mPosition, length);
  mPosition += length;
  return length;
}

uint32_t CMemoryStream::write(const void* buffer, uint32_t length) {
  if (length == 0) return 0;
  // Added in 64 bits so the sum cannot wrap. A write that would end past 32 bits, or cannot get
  // memory, stores nothing at all.
  uint64_t end = uint64_t(mPosition) + length;
  if (end > 0xFFFFFFFFu) return 0;
  if (end > mCapacity) {
    // Doubles until the end fits: with 256 bytes held, a write ending at 1000 grows the buffer to
    // 1024. Where doubling overshoots 32 bits, the exact end is used.
    uint64_t grown = mCapacity ? uint64_t(mCapacity) * 2 : 256;
    while (grown < end) grown *= 2;
    if (grown > 0xFFFFFFFFu) grown = end;
    // A failed realloc keeps the old block, so mData is replaced only after the check.
    auto* data = static_cast<uint8_t*>(std::realloc(mData, size_t(grown)));
    if (!data) return 0;
    mData = data;
    mCapacity = uint32_t(grown);
  }
  std::memcpy(mData + mPosition, buffer, length);
  mPosition = uint32_t(end);
  if (mPosition > mSize) mSize = mPosition;
  return length;
}
