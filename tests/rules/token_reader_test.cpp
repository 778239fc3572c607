/*
 * Feeds short strings to CTokenReader and checks what it cuts out of them: words, numbers, text up
 * to a delimiter, and tilde-ended lists of names with values. The data moves one way: each read
 * takes its part and leaves the reader at the next token, so calls on one reader must follow the
 * order of its text. Words go through the shared gTokenBuffer, which the next read overwrites.
 * DataFiles supplies the files and collects the log lines that the tests compare. Arrays, copies
 * and readers handed out by a read belong to the caller, who frees them.
 */
#include "rules/token_reader.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <string>
#include <vector>

#include "data_files.h"
#include "rules/rule_names.h"

namespace {

// The length is passed beside the pointer, so a zero byte inside the text counts as data and does
// not end it.
CTokenReader readerOf(const std::string& text) { return CTokenReader(text.data(), int32_t(text.size())); }

// Every word the reader gives until the data ends.
std::vector<std::string> wordsOf(const std::string& text) {
  CTokenReader reader = readerOf(text);
  std::vector<std::string> words;
  // The end is tested before each read, so empty text gives no words, while text of blanks alone
  // still gives one empty word.
  while (!reader.atEnd()) {
    reader.readWord(gTokenBuffer);
    words.push_back(gTokenBuffer);
  }
  return words;
}

using Words = std::vector<std::string>;

TEST(TokenReader, TokensAreRunsOfBytesAbove32TakenAsSigned) {
  // Bytes from 0x80 up are negative when signed, so 0x85 separates words just as a space does. Its
  // literal is split in two because the hex escape would otherwise swallow "def". A blank under a
  // new reader costs one empty word; blanks behind a token are skipped together with it.
  struct Case {
    std::string text;
    Words words;
  } cases[] = {
      {"abc\x85" "def", {"abc", "def"}},
      {std::string("a\tb\rc\0d\ne", 9), {"a", "b", "c", "d", "e"}},
      {"\xEF\xBB\xBFNAME", {"", "NAME"}},  // a byte order mark is blanks
      {" first", {"", "first"}},           // a new reader standing on a blank
      {"   ", {""}},
      {"", {}},
      {"~ # $end", {"~", "#", "$end"}},
  };
  for (const Case& c : cases) EXPECT_EQ(wordsOf(c.text), c.words) << c.text;
}

TEST(TokenReader, ReadsReturnWhetherDataRemainsAndChangeNothingAtTheEnd) {
  CTokenReader reader = readerOf("one 2");
  EXPECT_TRUE(reader.readWord(gTokenBuffer));
  // False here does not mean failure: the 2 was converted and stored, but nothing is left behind
  // it. A loop that drops the value on false loses the last token.
  EXPECT_FALSE(reader.readInt(&gLastInteger));
  EXPECT_EQ(gLastInteger, 2);

  // Each variable starts with a value that no read would leave there, so any write at the end of
  // the data would show.
  std::strcpy(gTokenBuffer, "kept");
  int32_t value = 77;
  float number = 1.25f;
  int32_t length = -1;
  char* copy = nullptr;
  EXPECT_FALSE(reader.readWord(gTokenBuffer));
  EXPECT_FALSE(reader.readInt(&value));
  EXPECT_FALSE(reader.readFloat(&number));
  EXPECT_FALSE(reader.readUntil(gTokenBuffer, sizeof gTokenBuffer, '~', &length));
  EXPECT_FALSE(reader.readWordCopy(gTokenBuffer, sizeof gTokenBuffer, &copy));
  EXPECT_STREQ(gTokenBuffer, "kept");
  EXPECT_EQ(value, 77);
  EXPECT_EQ(number, 1.25f);
  EXPECT_EQ(length, -1);
  EXPECT_EQ(copy, nullptr);
}

TEST(TokenReader, NumbersConvertTheLeadingDigitsAndSaturate) {
  // Conversion stops at the first character that does not fit, so "1e50" is 1 as an integer but
  // overflows to FLT_MAX as a float. "-inf" has no digits for the integer read and gives 0, while
  // the float read saturates it.
  struct Case {
    const char* token;
    int32_t integer;
    float number;
  } cases[] = {
      {"12abc", 12, 12.0f},        {"abc", 0, 0.0f},          {"-7", -7, -7.0f},
      {"2.75", 2, 2.75f},          {"99999999999", INT32_MAX, 99999999999.0f},
      {"-99999999999", INT32_MIN, -99999999999.0f},           {"1e50", 1, FLT_MAX},
      {"nan", 0, 0.0f},            {"-inf", 0, -FLT_MAX},
  };
  for (const Case& c : cases) {
    // The extra word keeps data behind the number, so the reads return true. It also shows that
    // the whole token is consumed: after "12abc" the next word is "next", not "abc".
    std::string text = std::string(c.token) + " next";
    CTokenReader integers = readerOf(text);
    int32_t integer = -1;
    EXPECT_TRUE(integers.readInt(&integer));
    EXPECT_EQ(integer, c.integer) << c.token;
    CTokenReader numbers = readerOf(text);
    float number = -1;
    EXPECT_TRUE(numbers.readFloat(&number));
    EXPECT_FLOAT_EQ(number, c.number) << c.token;
    numbers.readWord(gTokenBuffer);
    EXPECT_STREQ(gTokenBuffer, "next") << c.token;
  }
}

TEST(TokenReader, ReadUntilTakesBlanksConsumesTheDelimiterAndSkipsATokenBehindIt) {
  // The length counts the terminating zero: "Hello world" has 11 characters and gives 12, an empty
  // text gives 1. Without a delimiter the text runs to the end of the data. A token touching the
  // delimiter is lost, so "Hello~NEXT more" goes on at "more".
  struct Case {
    const char* text;
    const char* until;
    int32_t length;
    const char* next;  // the word after, "" at the end
  } cases[] = {
      {"Hello world~ NEXT", "Hello world", 12, "NEXT"},
      {"Hello~NEXT more", "Hello", 6, "more"},
      {"  lead ~x", "  lead ", 8, ""},
      {"~ empty", "", 1, "empty"},
      {"no delimiter", "no delimiter", 13, ""},
  };
  for (const Case& c : cases) {
    CTokenReader reader = readerOf(c.text);
    int32_t length = 0;
    reader.readUntil(gTokenBuffer, sizeof gTokenBuffer, '~', &length);
    EXPECT_STREQ(gTokenBuffer, c.until) << c.text;
    EXPECT_EQ(length, c.length) << c.text;
    std::string next;
    // At the end readWord would leave the text from readUntil in gTokenBuffer, and that would be
    // taken for the next word.
    if (!reader.atEnd()) {
      reader.readWord(gTokenBuffer);
      next = gTokenBuffer;
    }
    EXPECT_EQ(next, c.next) << c.text;
  }
}

TEST(TokenReader, LongTokensAndTextsAreCutToTheirBufferAndTheRestSkipped) {
  std::string longWord(600, 'a');
  CTokenReader reader = readerOf(longWord + " next " + std::string(700, 'b') + "~ after short~");
  reader.readWord(gTokenBuffer);
  // One byte of the buffer goes to the terminating zero. The other 89 letters are skipped, not
  // returned as a second word.
  EXPECT_EQ(std::string(gTokenBuffer), std::string(511, 'a'));
  reader.readWord(gTokenBuffer);
  EXPECT_STREQ(gTokenBuffer, "next");
  int32_t length = 0;
  reader.readUntil(gKeyBuffer, sizeof gKeyBuffer, '~', &length);
  EXPECT_EQ(std::string(gKeyBuffer), std::string(511, 'b'));
  // The length is that of the cut text, 511 characters and the zero, not of the 700 in the data.
  EXPECT_EQ(length, 512);
  char small[6];
  reader.readUntil(small, sizeof small, '~', &length);
  EXPECT_STREQ(small, "after");
  EXPECT_EQ(length, 6);

  CTokenReader words = readerOf("Longsword Axe");
  char name[5];
  // No size is passed, yet the word is cut at four characters: the limit comes from the array's
  // own length.
  words.readWord(name);
  EXPECT_STREQ(name, "Long");
  char* copy = nullptr;
  words.readWordCopy(name, sizeof name, &copy);
  EXPECT_STREQ(copy, "Axe");
  words.readWordCopy(name, sizeof name, &copy);  // at the end: the copy stays
  EXPECT_STREQ(copy, "Axe");
  std::free(copy);
}

TEST(TokenReader, IntegerArraysFillTheRestWithTheLastValueWhenTheDataEnds) {
  CTokenReader reader = readerOf("1 70000 -3");
  // 70000 does not fit 16 bits and wraps to 70000 - 65536 = 4464. The data ends after -3, which
  // then fills the last two cells.
  int16_t shorts[5] = {9, 9, 9, 9, 9};
  EXPECT_FALSE(reader.readInt16Array(shorts, 5));
  EXPECT_EQ(std::vector<int16_t>(shorts, shorts + 5), (std::vector<int16_t>{1, int16_t(70000), -3, -3, -3}));

  CTokenReader more = readerOf("4 5 end");
  int32_t ints[2] = {};
  float floats[3] = {0.5f, 0.5f, 0.5f};
  EXPECT_TRUE(more.readInt32Array(ints, 2));
  EXPECT_EQ(ints[1], 5);
  // A count of 0 reads nothing; the result is still true because "end" is waiting.
  EXPECT_TRUE(more.readInt32Array(ints, 0));
  // Floats differ from integers here: cells past the end of the data keep their old values and are
  // not filled with the last one.
  EXPECT_FALSE(more.readFloatArray(floats, 3));
  EXPECT_EQ(floats[0], 0.0f);  // "end" is no number
  EXPECT_EQ(floats[1], 0.5f);
}

TEST(TokenReader, NamesCompareThroughTheCaseFolding) {
  // Folding is more than flipping the case bit: "[" and "{" differ by 32 as "A" and "a" do, yet
  // stay different, and so do the two bytes above 127. Some control bytes fold together, 1 with
  // the full stop and 2 with 31. A null on one side equals nothing.
  struct Case {
    const char* a;
    const char* b;
    bool equal;
  } cases[] = {
      {"#End", "#END", true}, {"Race", "RACE", true}, {"Race", "Races", false}, {nullptr, "x", false},
      {"x", nullptr, false},  {"", "", true},         {"\x01", ".", true},      {"\x02", "\x1f", true},
      {"[", "{", false},      {"\xC4", "\xE4", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(equalsIgnoreCase(c.a, c.b), c.equal) << (c.a ? c.a : "null") << " / " << (c.b ? c.b : "null");
}

TEST(TokenReader, AnUnknownNameIsLoggedAndGivesTheTableSize) {
  DataFiles files;
  EXPECT_EQ(indexOfName("FIRE", kDamageTypeNames, kDamageTypeCount), 8);
  EXPECT_EQ(files.log.lines(), 0);
  EXPECT_EQ(indexOfName("lava", kDamageTypeNames, kDamageTypeCount), 18);
  EXPECT_EQ(files.log.text(), (std::vector<std::string>{"Unknown string constant lava"}));
  // A null or empty table also gives its size but logs nothing. Callers must compare the result
  // with the count, since 0 can mean "not found".
  EXPECT_EQ(indexOfName("fire", nullptr, 5), 5);
  EXPECT_EQ(indexOfName("fire", kDamageTypeNames, 0), 0);
  EXPECT_EQ(files.log.lines(), 1);
}

TEST(TokenReader, ListsEndAtTheTildeAndDropUnknownNames) {
  DataFiles files;
  static const char* const kTable[] = {"Head", "Body", "Ring"};
  // One reader serves every list below. Each read stops behind its own tilde, so the reads must
  // keep the order of these lines.
  CTokenReader reader = readerOf(
      "a b c ~ "
      "ring 5 Tail 7 HEAD -2 ~ "
      "Body Ring ring Wing Head Body ~ "
      "body 1 2 3 ~ "
      "fire 1.5 Water 3 ~ "
      "exc 200 lrn -4 ~ rest");
  // Pointers and count must be set before the first read, because a read takes what they hold for
  // an earlier list to free.
  char** names = nullptr;
  int8_t nameCount = 0;
  reader.readNameList(&names, &nameCount);
  ASSERT_EQ(nameCount, 3);
  EXPECT_STREQ(names[2], "c");

  int8_t count = 0;
  int16_t* indices = nullptr;
  int16_t* values = nullptr;
  // An unknown name takes its value with it: "Tail 7" leaves no gap, and HEAD moves up to position
  // 1.
  reader.readIndexValueList(kTable, 3, &indices, &values, &count);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(indices[0], 2);
  EXPECT_EQ(values[0], 5);
  EXPECT_EQ(indices[1], 0);
  EXPECT_EQ(values[1], -2);

  int16_t* first = nullptr;
  int16_t* second = nullptr;
  reader.readIndexPairList(kTable, 3, &first, &second, &count);
  ASSERT_EQ(count, 2);  // (ring, Wing) is dropped
  EXPECT_EQ(first[0], 1);
  EXPECT_EQ(second[0], 2);
  EXPECT_EQ(first[1], 0);
  EXPECT_EQ(second[1], 1);

  int16_t* triple = nullptr;
  int8_t* a = nullptr;
  int16_t* b = nullptr;
  int16_t* c = nullptr;
  reader.readIndexTripleList(kTable, 3, &triple, &a, &b, &c, &count);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(triple[0], 1);
  EXPECT_EQ(a[0], 1);
  EXPECT_EQ(c[0], 3);

  char** floatNames = nullptr;
  float* floats = nullptr;
  reader.readNameFloatList(&floatNames, &floats, &count);
  ASSERT_EQ(count, 2);
  EXPECT_STREQ(floatNames[1], "Water");
  EXPECT_FLOAT_EQ(floats[0], 1.5f);

  int32_t* emotions = nullptr;
  int8_t* emotionValues = nullptr;
  reader.readEmotionValueList(&emotions, &emotionValues, &count);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(emotions[1], 2);
  // Values are signed bytes here, so 200 is stored as -56.
  EXPECT_EQ(emotionValues[0], int8_t(200));

  reader.readWord(gTokenBuffer);
  EXPECT_STREQ(gTokenBuffer, "rest");
  EXPECT_EQ(files.log.text(), (std::vector<std::string>{"Unknown string constant Tail",
                                                        "Unknown string constant Wing"}));

  // Reading a list again starts it anew and frees the old one.
  CTokenReader again = readerOf("x ~");
  again.readNameList(&names, &nameCount);
  EXPECT_EQ(nameCount, 1);
  freeStringArray(names, nameCount);
  // The count is written out because the later emotion list has reused the variable.
  freeStringArray(floatNames, 2);
  freeFields(indices, values, first, second, triple, a, b, c, floats, emotions, emotionValues);
}

TEST(TokenReader, DamageTypeListsAndAMissingTildeRunToTheEnd) {
  DataFiles files;
  CTokenReader reader = readerOf("fire HOLY lava ~ cold 5 death");
  int32_t* types = nullptr;
  int16_t* values = nullptr;
  int8_t count = 0;
  EXPECT_TRUE(reader.readDamageTypeList(&types, &count));
  ASSERT_EQ(count, 2);
  EXPECT_EQ(types[0], dtFire);
  EXPECT_EQ(types[1], dtHoly);
  // The array from the first list is handed in again and replaced. The result is false because the
  // data ran out before a tilde.
  EXPECT_FALSE(reader.readDamageTypeValueList(&types, &values, &count));
  ASSERT_EQ(count, 2);
  EXPECT_EQ(types[0], dtCold);
  EXPECT_EQ(values[0], 5);
  EXPECT_EQ(types[1], dtDeath);
  EXPECT_EQ(values[1], 5);  // the value was never there: the cell's last value
  freeFields(types, values);
}

TEST(TokenReader, AListStopsAt127EntriesAndSkipsTheRestUpToTheTilde) {
  DataFiles files;
  std::string text;
  // The count is an int8_t, whose largest value is 127. Of the 130 names n0 to n126 are kept; the
  // last three are skipped with a single log line, and reading goes on behind the tilde.
  for (int i = 0; i < 130; ++i) text += "n" + std::to_string(i) + " ";
  CTokenReader reader = readerOf(text + "~ after");
  char** names = nullptr;
  int8_t count = 0;
  reader.readNameList(&names, &count);
  EXPECT_EQ(count, 127);
  EXPECT_STREQ(names[126], "n126");
  reader.readWord(gTokenBuffer);
  EXPECT_STREQ(gTokenBuffer, "after");
  EXPECT_EQ(files.log.text(), (std::vector<std::string>{"List has more than 127 entries; the rest is skipped"}));
  freeStringArray(names, count);
}

TEST(TokenReader, DataFilesAreReadWholeThroughTheUIService) {
  DataFiles files;
  // The byte 0x80 separates the two words, and the length 9 counts it: 5 + 1 + 3.
  files.write({{"world/weapons.lst", std::string("Sword\x80" "Axe", 9)}});
  CTokenReader* reader = readDataFile("world/weapons.lst");
  ASSERT_NE(reader, nullptr);
  reader->readWord(gTokenBuffer);
  reader->readWord(gTokenBuffer);
  EXPECT_STREQ(gTokenBuffer, "Axe");
  delete reader;

  EXPECT_EQ(readDataFile("world/none.lst"), nullptr);
  EXPECT_EQ(files.log.text(), (std::vector<std::string>{"Cannot read file world/none.lst"}));
}

TEST(TokenReader, WithoutTheUIServiceNoFileIsRead) {
  CServiceBus bus;
  EXPECT_EQ(readDataFile("world/weapons.lst"), nullptr);
}

TEST(TokenReader, DuplicateStringCopiesTheWholeText) {
  // 70000 characters would not fit a 16-bit length, nor the 512 bytes of a token buffer.
  std::string longText(70000, 'x');
  char* copy = duplicateString(longText.c_str());
  EXPECT_EQ(std::strlen(copy), longText.size());
  std::free(copy);
  EXPECT_EQ(duplicateString(nullptr), nullptr);
}

}  // namespace
