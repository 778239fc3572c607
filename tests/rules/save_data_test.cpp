/*
 * Fixes the byte layout of the save primitives and their behaviour on short or odd input. Texts
 * are a signed 16-bit little-endian length followed by the bytes, and numbers are little-endian
 * too. The tests write to a memory stream and compare raw bytes, or build the bytes by hand and
 * read them back. Readers share the stream's position, so each must consume exactly its own field
 * for the next one to work.
 */
#include "rules/save_data.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "core/stream.h"

namespace {

std::string bytesOf(CMemoryStream& stream) {
  return std::string(reinterpret_cast<const char*>(stream.data()), stream.getSize());
}

CMemoryStream streamOf(const std::string& bytes) { return CMemoryStream(bytes.data(), uint32_t(bytes.size())); }

// Null and empty texts both become a zero length, so a reader cannot tell them apart. The total is
// 2 + 6 + 2 + 2 = 12 bytes, given explicitly because the expected string holds NULs.
TEST(CountedString, WritesALittleEndianLengthAndTheBytesWithoutANul) {
  CMemoryStream out;
  writeCountedString("Poison", out);
  writeCountedString(nullptr, out);
  writeCountedString("", out);
  EXPECT_EQ(bytesOf(out), std::string("\x06\x00Poison\x00\x00\x00\x00", 12));
}

TEST(CountedString, ReadsBackAsHeapTextOrIntoABuffer) {
  // The literals are split after \x00 where the text starts with B, since B is a hex digit and
  // would be taken into the escape.
  struct Case {
    std::string bytes;
    const char* heap;      // readCountedString, null for none
    const char* buffered;  // readCountedStringInto a buffer of 6
    bool whole;            // readCountedStringInto's result
  } cases[] = {
      {std::string("\x05\x00" "Blind", 7), "Blind", "Blind", true},
      {std::string("\x00\x00", 2), nullptr, "", true},
      {std::string("\xFF\xFFxx", 4), nullptr, "", true},  // a negative length is none
      {std::string("\x07\x00" "Bless!!", 9), "Bless!!", "Bless", true},
      {std::string("\x09\x00Short", 7), nullptr, "", false},
      {std::string("\x01", 1), nullptr, "", false},
  };
  for (const Case& c : cases) {
    CMemoryStream heapIn = streamOf(c.bytes);
    char* text = readCountedString(heapIn);
    if (c.heap)
      EXPECT_STREQ(text, c.heap);
    else
      EXPECT_EQ(text, nullptr);
    std::free(text);
    CMemoryStream bufferIn = streamOf(c.bytes);
    // Starting from junk shows that the buffer is emptied when there is no text or the stream ends
    // early. Six bytes hold five characters and the NUL, so "Bless!!" comes back as "Bless" and
    // still counts as whole.
    char buffer[6] = "junk!";
    EXPECT_EQ(readCountedStringInto(bufferIn, buffer, sizeof buffer), c.whole);
    EXPECT_STREQ(buffer, c.buffered);
  }
}

TEST(CountedString, ACutTextLeavesTheStreamInStep) {
  // Only 3 of the 10 characters fit, and the other 7 must be skipped, or the next read would take
  // its length from the middle of the text.
  CMemoryStream in = streamOf(std::string("\x0A\x00" "AntiMagic!" "\x02\x00ok", 16));
  char buffer[4];
  EXPECT_TRUE(readCountedStringInto(in, buffer, sizeof buffer));
  EXPECT_STREQ(buffer, "Ant");
  char* next = readCountedString(in);
  EXPECT_STREQ(next, "ok");
  std::free(next);
}

TEST(CountedString, ATextBeyondTheLengthFieldIsWrittenCut) {
  // The largest signed 16-bit length is 32767, so the remaining 7233 characters are dropped and
  // the length stays positive.
  std::string longText(40000, 'x');
  CMemoryStream out;
  writeCountedString(longText.c_str(), out);
  EXPECT_EQ(out.getSize(), 2u + 32767u);
  out.rewind();
  char* back = readCountedString(out);
  EXPECT_EQ(std::strlen(back), 32767u);
  std::free(back);
}

TEST(SaveData, NumbersAreLittleEndianAndAShortStreamIsReported) {
  CMemoryStream out;
  writeSaveInt16(-2, out);
  writeSaveInt32(0x01020304, out);
  EXPECT_EQ(bytesOf(out), std::string("\xFE\xFF\x04\x03\x02\x01", 6));
  out.rewind();
  int16_t small = 0;
  int32_t large = 0;
  EXPECT_TRUE(readSaveInt16(&small, out));
  EXPECT_TRUE(readSaveInt32(&large, out));
  EXPECT_EQ(small, -2);
  EXPECT_EQ(large, 0x01020304);
  // All 6 bytes have been read by now. The failed read also sets its target to 0, so the earlier
  // value does not survive.
  EXPECT_FALSE(readSaveInt32(&large, out));
  EXPECT_EQ(large, 0);
  uint8_t buffer[4];
  // The product is 2^32, which wraps to 0 in 32 bits. It has to be refused before anything is
  // copied, as the buffer has only 4 bytes.
  EXPECT_FALSE(readSaveData(buffer, 0x10000, 0x10000, out));  // more than 32 bits of bytes
}

}  // namespace
