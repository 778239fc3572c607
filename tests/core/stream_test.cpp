/*
 * Checks typed values in streams, copying from one stream to another, and windows onto part of a
 * stream. Memory streams act as source and target, and small local classes record or cut short the
 * transfers to show how copyFrom() reacts. Test data comes from counting(), where a byte's value
 * tells its position. A memory stream reads and writes at one position, so a test rewinds before
 * reading back what it wrote.
 */
#include "core/stream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/memory_block.h"
#include "core/strings.h"

namespace {

// The values repeat after 256 bytes: byte 300 holds 44.
std::vector<uint8_t> counting(uint32_t n) {
  std::vector<uint8_t> bytes(n);
  for (uint32_t i = 0; i < n; ++i) bytes[i] = uint8_t(i);
  return bytes;
}

// A writer that records the length of every write, to show copyFrom's chunks.
class CChunkRecorder : public COutputStream {
 public:
  // Reports the full length as written, so the copy carries on to its end.
  uint32_t write(const void* buffer, uint32_t length) override {
    chunks.push_back(length);
    bytes.append(static_cast<const char*>(buffer), length);
    return length;
  }
  std::vector<uint32_t> chunks;
  std::string bytes;
};

}  // namespace

TEST(Stream, TypedValuesAreLittleEndianByteForByte) {
  CMemoryStream s;
  s.writeU8(0xAB);
  s.writeU16(0x1234);
  s.writeU32(0xDEADBEEF);
  s.writeU16(uint16_t(-2));
  CString("abc").write(s);
  // The length of 15 is given because the bytes contain zeros. The literal is split before "abc"
  // since those letters are hex digits and would otherwise join the escape in front of them.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(s.data()), s.getSize()),
            std::string("\xAB\x34\x12\xEF\xBE\xAD\xDE\xFE\xFF\x04\x00" "abc\x00", 15));
  s.rewind();
  EXPECT_EQ(s.readU8(), 0xAB);
  EXPECT_EQ(s.readU16(), 0x1234);
  EXPECT_EQ(s.readU32(), 0xDEADBEEFu);
  EXPECT_EQ(s.readI16(), -2);
  EXPECT_TRUE(s.readString().equals("abc"));
  EXPECT_TRUE(s.isAtEnd());
  EXPECT_EQ(s.readU32(), 0u);  // missing bytes read as 0

  const uint8_t raw[] = {0x01, 0x02, 0x03, 0x04};
  EXPECT_EQ(readU16LE(raw), 0x0201);
  EXPECT_EQ(readU32LE(raw), 0x04030201u);
}

TEST(Stream, EmptyStreamIsAtEnd) {
  CMemoryStream empty;
  EXPECT_TRUE(empty.isAtEnd());
  uint8_t b;
  EXPECT_EQ(empty.read(&b, 1), 0u);
}

TEST(Stream, CopyFromWorksInChunksOf512) {
  std::vector<uint8_t> bytes = counting(1300);
  CMemoryStream in(bytes.data(), uint32_t(bytes.size()));
  CChunkRecorder out;
  out.copyFrom(in);
  // 1300 bytes make two full chunks of 512 and a last one of 276.
  EXPECT_EQ(out.chunks, (std::vector<uint32_t>{512, 512, 276}));
  EXPECT_EQ(out.bytes, std::string(bytes.begin(), bytes.end()));
}

TEST(Stream, CopyFromSaysWhenAWriteOrTheInputFallsShort) {
  std::vector<uint8_t> bytes = counting(1300);
  // Takes `room` bytes in all.
  struct CShortWriter final : COutputStream {
    explicit CShortWriter(uint32_t room) : room(room) {}
    uint32_t write(const void*, uint32_t length) override {
      // Accepts what still fits and returns less than asked once the room runs out, which is how
      // the copy learns of the failure.
      uint32_t put = length < room ? length : room;
      room -= put;
      return put;
    }
    uint32_t room;
  };
  // Claims more bytes than it gives.
  struct CShortReader final : CInputStream {
    uint32_t getSize() override { return 100; }
    uint32_t read(void*, uint32_t length) override {
      // Gives 60 bytes in all and then 0, although getSize() promises 100. "given" never passes
      // 60, so the unsigned subtraction cannot wrap.
      uint32_t got = given < 60 ? (length < 60 - given ? length : 60 - given) : 0;
      given += got;
      return got;
    }
    uint32_t given = 0;
  };
  // No room at all, one byte short of the first chunk, exactly the first chunk, and one byte short
  // of the whole.
  for (uint32_t room : {0u, 511u, 512u, 1299u}) {
    CMemoryStream in(bytes.data(), uint32_t(bytes.size()));
    CShortWriter out(room);
    EXPECT_FALSE(out.copyFrom(in)) << room;
  }
  CMemoryStream in(bytes.data(), uint32_t(bytes.size()));
  CShortWriter roomy(1300);
  EXPECT_TRUE(roomy.copyFrom(in));
  CShortReader cut;
  CMemoryStream sink;
  EXPECT_FALSE(sink.copyFrom(cut));
  // The bytes that did arrive stay in the target even though the copy reports failure.
  EXPECT_EQ(sink.getSize(), 60u);
}

TEST(SubStream, NeverLeavesItsWindow) {
  std::vector<uint8_t> bytes = counting(200);
  CMemoryStream base(bytes.data(), 200);
  // Covers bytes 100 to 149 of the base, so a read of 80 stops at 50 although the base has more.
  CSubStream window(&base, 100, 50);
  uint8_t buffer[80];
  EXPECT_EQ(window.read(buffer, 80), 50u);
  EXPECT_EQ(buffer[0], 100);
  EXPECT_EQ(buffer[49], 149);
  EXPECT_TRUE(window.isAtEnd());

  struct {
    int32_t offset;
    int whence;
    uint32_t position;
    uint32_t readable;
  } seeks[] = {
      {10, CStreamBase::kFromStart, 10, 40},
      {5, CStreamBase::kFromPosition, 25, 25},
      {-5, CStreamBase::kFromEnd, 45, 5},
      {100, CStreamBase::kFromStart, 100, 0},  // outside: reads nothing
      {-100, CStreamBase::kFromStart, 0, 50},
      {7, 9, 20, 30},  // unknown whence: unchanged
  };
  for (auto& s : seeks) {
    // Each case starts from position 20, as the read of the case before has moved it. Thus 5 from
    // the position gives 25 with 25 left, and -5 from the end gives 45 with 5 left.
    window.seek(20, CStreamBase::kFromStart);
    window.seek(s.offset, s.whence);
    // Checked before the read below, which moves the position.
    EXPECT_EQ(window.getPosition(), s.position) << s.offset;
    EXPECT_EQ(window.read(buffer, 80), s.readable) << s.offset;
  }
}

TEST(SubStream, ReadBlockIsClampedToTheWindow) {
  std::vector<uint8_t> bytes = counting(200);
  CMemoryStream base(bytes.data(), 200);
  // The base still has ten bytes from 190 on, but the window allows five. Byte 4 is therefore 194,
  // and byte 5 keeps its 0 instead of receiving 195.
  CSubStream window(&base, 190, 5);
  CHostMovableMemory memory;
  CMemoryBlock* block = memory.newBlock(64);
  EXPECT_EQ(window.readBlock(block), 5u);
  EXPECT_EQ(block->getData()[4], 194);
  EXPECT_EQ(block->getData()[5], 0);
  EXPECT_EQ(window.readBlock(block), 0u);
  block->release();
}
