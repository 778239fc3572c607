// Streams: every file, archive member, block-store file and memory block is read and
// written through these interfaces, and every persistent value reads and writes
// itself on them, field by field. Numbers are little-endian; counts and lengths are
// 16-bit unless a format says otherwise.
//
// The input and output sides share one virtual base, so a read-write stream has one
// position and one size. A read past the end returns fewer bytes than asked, down to
// 0; the typed readers give 0 for bytes that were not there.
#pragma once

#include <cstdint>

class CMemoryBlock;
class CPersistentObject;
class CString;
class CStreamable;

// ---- CStreamBase ----

class CStreamBase {
 public:
  enum { kFromStart = 0, kFromPosition = 1, kFromEnd = 2 };

  virtual ~CStreamBase() = default;
  virtual void rewind() { seek(0, kFromStart); }
  virtual void seek(int32_t /*offset*/, int /*whence*/) {}
  virtual uint32_t getSize() { return 0; }
  virtual uint32_t getPosition() { return 0; }
  virtual bool isAtEnd() { return getPosition() >= getSize(); }
};

// ---- CInputStream ----

class CInputStream : public virtual CStreamBase {
 public:
  // Reads into the block's data from `offset` on, never past the block's end.
  virtual uint32_t readIntoBlock(CMemoryBlock* block, uint32_t offset, uint32_t length);
  virtual uint32_t readBlock(CMemoryBlock* block);
  virtual uint32_t read(void* buffer, uint32_t length) = 0;

  uint8_t readU8();
  uint16_t readU16();
  int16_t readI16();
  uint32_t readU32();
  CString readString();
  CInputStream& readStreamable(CStreamable& value);
  // A persistent id resolved through the object table; 0 or an unknown id gives null.
  CPersistentObject* readObjectRef();
};

// ---- COutputStream ----

class COutputStream : public virtual CStreamBase {
 public:
  virtual void flush() {}
  virtual uint32_t write(const void* buffer, uint32_t length) = 0;
  // Brings what was written to lasting storage (a file's bytes to the disk); false
  // when it cannot. A stream in memory has nothing to do.
  virtual bool sync() { return true; }
  // Replaces the whole content by `bytes` so that a crash leaves either the old
  // content or the new, the position then at the end; false when the new content
  // could not be put in place. This base writes from the start and cuts the tail
  // (flush), which is all a stream in memory needs.
  virtual bool replaceAll(const void* bytes, uint32_t size);

  // Integers go out as their little-endian bytes through write.
  uint32_t writeU8(uint8_t value) { return write(&value, 1); }
  uint32_t writeU16(uint16_t value);
  uint32_t writeU32(uint32_t value);
  COutputStream& writeStreamable(const CStreamable& value);
  void writeObjectRef(const CPersistentObject* object);
  // Copies the rest of `input` in chunks of 512 bytes until a read returns 0. False
  // when a write took fewer bytes than it was given, or the reads ended before the
  // input's size said they would.
  bool copyFrom(CInputStream& input);
};

// ---- CStream ----

class CStream : public CInputStream, public COutputStream {};

// ---- CStreamable ----

class CStreamable {
 public:
  virtual void read(CInputStream& in) = 0;
  virtual void write(COutputStream& out) const = 0;

 protected:
  ~CStreamable() = default;
};

// ---- CSubStream ----

// A read-only window [start, start + length) of another stream, which it does not
// own. Reads never leave the window, wherever a seek put the position.
class CSubStream : public CInputStream {
 public:
  CSubStream(CInputStream* stream, uint32_t start, uint32_t length)
      : mStream(stream), mStart(start), mLength(length) {}

  void seek(int32_t offset, int whence) override;
  uint32_t getSize() override { return mLength; }
  uint32_t getPosition() override { return mPosition; }
  uint32_t read(void* buffer, uint32_t length) override;
  uint32_t readIntoBlock(CMemoryBlock* block, uint32_t offset, uint32_t length) override;
  uint32_t readBlock(CMemoryBlock* block) override;

 private:
  uint32_t leftInWindow() const { return mPosition < mLength ? mLength - mPosition : 0; }
  void seekUnderlying();

  CInputStream* mStream;
  uint32_t mStart;
  uint32_t mPosition = 0;
  uint32_t mLength;
};

// ---- CMemoryStream ----

// A read-write stream over a byte buffer of its own that grows as it is written.
class CMemoryStream : public CStream {
 public:
  CMemoryStream() = default;
  CMemoryStream(const void* bytes, uint32_t length);
  ~CMemoryStream() override;
  CMemoryStream(const CMemoryStream&) = delete;
  CMemoryStream& operator=(const CMemoryStream&) = delete;

  void seek(int32_t offset, int whence) override;
  uint32_t getSize() override { return mSize; }
  uint32_t getPosition() override { return mPosition; }
  uint32_t read(void* buffer, uint32_t length) override;
  uint32_t write(const void* buffer, uint32_t length) override;

  const uint8_t* data() const { return mData; }

 private:
  uint8_t* mData = nullptr;
  uint32_t mSize = 0;
  uint32_t mCapacity = 0;
  uint32_t mPosition = 0;
};

// ---- little-endian helpers ----

uint16_t readU16LE(const void* bytes);
uint32_t readU32LE(const void* bytes);

// What is left to read before the end; readers check counts and lengths against it.
inline uint32_t bytesLeft(CStreamBase& stream) {
  uint32_t size = stream.getSize(), position = stream.getPosition();
  return position < size ? size - position : 0;
}

// The position a seek asks for, or `position` unchanged for an unknown whence.
// Negative results clamp to 0.
uint32_t seekTarget(uint32_t position, uint32_t size, int32_t offset, int whence);
