/*
 * Covers the string class, arrays of strings, hex parsing and the formatter that checks its
 * arguments. A string has a capacity, which counts the terminating zero, besides the length of its
 * text, and many checks look at both since the capacity is also what goes into a stream. Null and
 * empty strings are kept apart throughout. Changes that would exceed the size limit return false
 * and leave the old text in place.
 */
#include "core/strings.h"

#include <gtest/gtest.h>

#include <string>

#include "core/description.h"

namespace {

// The size is passed on explicitly, because the stored form contains zero bytes that would
// otherwise end the text early.
std::string bytesOf(const CStreamable& value) {
  CMemoryStream out;
  value.write(out);
  return std::string(reinterpret_cast<const char*>(out.data()), out.getSize());
}

// The brackets make the borders between parts visible, so an empty part would appear as "[]".
std::string joined(const CStringArray& parts) {
  std::string out;
  for (int i = 0; i < parts.getCount(); ++i) out += std::string("[") + parts.textAt(i) + "]";
  return out;
}

template <class... Args>
std::string filled(const char* format, const Args&... args) {
  // The result is copied into a std::string because this local string is destroyed on return. A
  // null text becomes "".
  CString s;
  EXPECT_TRUE(s.formatWith(format, args...));
  return s.c_str() ? s.c_str() : "";
}

}  // namespace

TEST(String, NullIsNotEmpty) {
  CString null;
  CString empty("");
  EXPECT_TRUE(null.isNull());
  EXPECT_TRUE(null.isEmpty());
  EXPECT_FALSE(empty.isNull());
  EXPECT_TRUE(empty.isEmpty());
  EXPECT_TRUE(null.equals(nullptr));
  EXPECT_FALSE(empty.equals(nullptr));
  EXPECT_TRUE(empty.equals(""));
  EXPECT_EQ(null.getLength(), 0);
  // The line count is the number of newlines plus one, except for a null string, which has no
  // lines at all.
  EXPECT_EQ(null.countLines(), 0);
  EXPECT_EQ(empty.countLines(), 1);
  EXPECT_EQ(CString("a\nb").countLines(), 2);
  EXPECT_EQ(CString(nullptr).getCapacity(), 0);
}

TEST(String, StreamFormsRoundTrip) {
  // The form is a 16-bit capacity followed by that many bytes, the terminator included. A null
  // string is a capacity of 0 with nothing after it, and so stays distinct from an empty one.
  EXPECT_EQ(bytesOf(CString("abc")), std::string("\x04\x00" "abc\x00", 6));
  EXPECT_EQ(bytesOf(CString()), std::string("\x00\x00", 2));

  CString grown("ab");
  grown.setCapacity(6);  // the bytes after the text go out too
  EXPECT_EQ(bytesOf(grown), std::string("\x06\x00" "ab\x00\x00\x00\x00", 8));

  CMemoryStream stream;
  CString("abc").write(stream);
  CString().write(stream);
  stream.rewind();
  // "null" starts out with text to show that reading a null string clears what was there.
  CString back, null("x");
  back.read(stream);
  null.read(stream);
  EXPECT_TRUE(back.equals("abc"));
  EXPECT_TRUE(null.isNull());
}

TEST(String, StoredTextWithoutNulReadsTerminated) {
  // The stored bytes fill the capacity of 3 without a zero, so the last one gives way to the
  // terminator: "xyz" reads as "xy".
  const char stored[] = {3, 0, 'x', 'y', 'z'};
  CMemoryStream in(stored, sizeof stored);
  CString s;
  s.read(in);
  EXPECT_EQ(s.getCapacity(), 3);
  EXPECT_STREQ(s.c_str(), "xy");

  const char truncated[] = {9, 0, 'a'};  // fewer bytes than the capacity says
  CMemoryStream short_in(truncated, sizeof truncated);
  s.read(short_in);
  EXPECT_EQ(s.getCapacity(), 9);
  EXPECT_STREQ(s.c_str(), "a");
}

TEST(String, GrowsToExactlyWhatIsNeeded) {
  CString s;
  s.append("hello");
  // Five characters and the terminator. Adding '!' makes 7, and three letters of "world" make 10.
  EXPECT_EQ(s.getCapacity(), 6);
  s.appendChar('!');
  EXPECT_EQ(s.getCapacity(), 7);
  s.append("world", 3);
  EXPECT_STREQ(s.c_str(), "hello!wor");
  EXPECT_EQ(s.getCapacity(), 10);
  s.assignText("hi");  // never shrinks
  EXPECT_EQ(s.getCapacity(), 10);
  s.setText("abcdef", 2);
  EXPECT_STREQ(s.c_str(), "ab");
  CString c;
  c.appendChar('c');
  EXPECT_EQ(c.getCapacity(), 2);
  EXPECT_STREQ(CString("ab").plus("cd").plusChar('e').c_str(), "abcde");
  c.fromInt(-1234);
  // The text "-1234" would need just 6 bytes, yet the conversion leaves a capacity of 24.
  EXPECT_EQ(c.getCapacity(), 24);
  EXPECT_EQ(c.toInt(), -1234);

  CString cut("abcdef");
  cut.setCapacity(3);  // the text stays terminated inside the smaller buffer
  EXPECT_STREQ(cut.c_str(), "ab");
}

TEST(String, TextFromItsOwnBuffer) {
  CString s("abc");
  s.append(s.c_str());  // the buffer moves while it grows
  EXPECT_STREQ(s.c_str(), "abcabc");
  s.append(s.c_str() + 4, 1);
  EXPECT_STREQ(s.c_str(), "abcabcb");
  // Source and target overlap in one buffer: three characters from index 2 of "abcabcb" are moved
  // to the front.
  s.setText(s.c_str() + 2, 3);
  EXPECT_STREQ(s.c_str(), "cab");
  s.assignText(s.c_str() + 1);
  EXPECT_STREQ(s.c_str(), "ab");
}

TEST(String, InsertAndEraseStayInsideTheText) {
  CString s("abc");
  s.insertChar(1, 'X');
  EXPECT_STREQ(s.c_str(), "aXbc");
  EXPECT_EQ(s.getCapacity(), 5);
  s.insertChar(4, 'Y');  // at the end
  EXPECT_STREQ(s.c_str(), "aXbcY");
  CString null;
  // Position 7 lies behind the end of a null string, so the character goes to the end, here the
  // start.
  null.insertChar(7, 'q');
  EXPECT_STREQ(null.c_str(), "q");
  // Removes two characters from index 1 on, the 'X' and the 'b' of "aXbcY". The later count of 50
  // is cut to what is left.
  s.erase(1, 2);
  EXPECT_STREQ(s.c_str(), "acY");
  s.erase(2, 50);
  EXPECT_STREQ(s.c_str(), "ac");
}

TEST(String, RefusesToGrowPast65535) {
  // With its terminator this text needs 65535 bytes, the largest capacity that the 16-bit field of
  // the stream form can express.
  std::string big(65534, 'a');
  CString s(big.c_str());
  EXPECT_EQ(s.getCapacity(), 65535);
  EXPECT_FALSE(s.appendChar('b'));
  EXPECT_FALSE(s.append("b"));
  EXPECT_FALSE(s.insertChar(0, 'b'));
  EXPECT_EQ(s.getLength(), 65534);
  EXPECT_EQ(s.c_str()[0], 'a');
  std::string huge(70000, 'z');
  CString t("keep");
  EXPECT_FALSE(t.assignText(huge.c_str()));
  EXPECT_STREQ(t.c_str(), "keep");
  // A constructor has no result to return, so a text that is too long shows up as a null string.
  EXPECT_TRUE(CString(huge.c_str()).isNull());
  EXPECT_FALSE(t.setUnescaped(huge.c_str()));
  EXPECT_STREQ(t.c_str(), "keep");
}

TEST(String, TextOperations) {
  CString path("folder/file");
  char* rest = path.cutAt('/');
  EXPECT_STREQ(path.c_str(), "folder");
  EXPECT_STREQ(rest, "file");
  // Null says that the separator does not occur.
  EXPECT_EQ(path.cutAt('#'), nullptr);

  CString t("a.b.c");
  EXPECT_EQ(t.replaceChar('.', '/'), 2);
  EXPECT_STREQ(t.c_str(), "a/b/c");
  EXPECT_EQ(t.replaceChar('x', 'x'), 0);
  EXPECT_EQ(t.indexOf('b'), 2);
  EXPECT_EQ(t.indexOf('q'), -1);
  EXPECT_EQ(t.lastChar(), 'c');
  t.toUpper();
  EXPECT_STREQ(t.c_str(), "A/B/C");

  CString u;
  // The input holds a backslash and a letter as two characters. The pair with 'n' becomes a
  // newline, while the one with 't' stays as it is.
  u.setUnescaped("one\\ntwo\\t");
  EXPECT_STREQ(u.c_str(), "one\ntwo\\t");

  CString f;
  f.format("%s-%d", "x", 5);
  EXPECT_STREQ(f.c_str(), "x-5");
  std::string longText(600, 'w');
  f.format("%s", longText.c_str());  // cut to the shared buffer
  EXPECT_EQ(f.getLength(), 511);
}

TEST(String, Trim) {
  struct {
    const char* in;
    // A text of nothing but blanks ends up empty, and the space between two words is kept.
    const char* out;
  } cases[] = {{"\t\t", ""}, {"   ", ""}, {" \ta b\t ", "a b"}, {"x", "x"}, {"", ""}};
  for (auto& c : cases) {
    CString s(c.in);
    s.trim();
    EXPECT_STREQ(s.c_str(), c.out) << '"' << c.in << '"';
  }
}

TEST(String, SplitSkipsEmptyParts) {
  // Separators at the start, at the end and side by side would each produce an empty part.
  EXPECT_EQ(joined(CString("/a//b/").split('/')), "[a][b]");
  EXPECT_EQ(joined(CString("abc").split('/')), "[abc]");
  EXPECT_EQ(CString("///").split('/').getCount(), 0);
  EXPECT_EQ(CString().split('/').getCount(), 0);
  CStringArray parts("x,y", ',');
  parts.appendSplit(",z,", ',');
  EXPECT_EQ(joined(parts), "[x][y][z]");
}

TEST(StringArray, CopySortAndStreamForm) {
  CStringArray a;
  a.appendText("pear");
  a.appendText("apple");
  a.appendText("fig");
  // The copy has its own order and contents: sorting the original afterwards leaves it unchanged.
  CStringArray copy(a);
  a.sort();
  EXPECT_EQ(joined(a), "[apple][fig][pear]");
  EXPECT_EQ(joined(copy), "[pear][apple][fig]");
  copy.assign(a);
  // assign() replaced the three old entries, so three more make 6; had it appended, there would be
  // 9.
  copy.appendAll(a);
  EXPECT_EQ(copy.getCount(), 6);
  EXPECT_EQ(joined(copy), "[apple][fig][pear][apple][fig][pear]");

  CStringArray two;
  two.appendText("ab");
  // The new string is handed over to the array, and the test does not delete it. In the stream it
  // takes two bytes: 2 for the count, 5 for "ab" and 2 for the null string make 9.
  two.appendString(new CString());
  EXPECT_EQ(bytesOf(two), std::string("\x02\x00" "\x03\x00" "ab\x00" "\x00\x00", 9));

  CMemoryStream stream;
  two.write(stream);
  stream.rewind();
  CStringArray back;
  back.appendText("kept");  // reading appends
  back.read(stream);
  ASSERT_EQ(back.getCount(), 3);
  EXPECT_STREQ(back.textAt(1), "ab");
  EXPECT_TRUE(back.at(2)->isNull());
}

TEST(StringArray, NamesOfADescriptionNodesChildren) {
  char text[] = "Menu { Open; Save : Button; Quit(1); }";
  char* cursor = text;
  CDescriptionNode root;
  root.parseBlock(cursor);
  ASSERT_EQ(root.childCount(), 1);
  // Neither the class after a colon nor the value in parentheses becomes part of a name.
  EXPECT_EQ(joined(CStringArray(*root.childAt(0))), "[Open][Save][Quit]");
}

TEST(Hex, ParsesUpToTheCountOrTheFirstNonDigit) {
  EXPECT_EQ(hexDigitValue('7'), 7);
  EXPECT_EQ(hexDigitValue('f'), 15);
  EXPECT_EQ(hexDigitValue('F'), 15);
  EXPECT_EQ(hexDigitValue('g'), -1);
  // A count of 0 sets no limit of its own, but eight digits fill the 32-bit result, so the ninth
  // is left out here and with a count of 9 too. "1fZ" stops at the 'Z' and gives 16 + 15 = 31.
  EXPECT_EQ(parseHex("1fZ", 0), 31u);
  EXPECT_EQ(parseHex("123456789", 0), 0x12345678u);
  EXPECT_EQ(parseHex("123456789", 9), 0x12345678u);
  EXPECT_EQ(parseHex("ABCD", 2), 0xABu);
  EXPECT_EQ(parseHex("zz", 4), 0u);
}

// ---- checked format ----

TEST(String, CheckedFormatWritesOutConversionsThatDoNotMatchTheirArguments) {
  struct Case {
    std::string got;
    const char* expected;
  };
  // A known conversion that cannot print its argument is written out but still uses it up: in "%s
  // of %d" with 3 and 7, the 7 goes to "%d". The unknown "%y" uses up nothing, so the 5 reaches
  // "%d". Integers are cut to the size the conversion names: 300 - 256 = 44 for "%hhd", 70000 -
  // 65536 = 4464 for "%hd", and 2^32 leaves 0 for "%d".
  const Case cases[] = {
      {filled("%d of %d", 3, 7), "3 of 7"},
      {filled("%s", 3), "%s"},
      {filled("%s of %d", 3, 7), "%s of 7"},
      {filled("%d and %d", 1), "1 and %d"},
      {filled("%n%d", 5, 6), "%n6"},
      {filled("100%% %s", "sure"), "100% sure"},
      {filled("%-4s|%5.2f|%03u|%x", "ab", 3.14159, 7u, 255), "ab  | 3.14|007|ff"},
      {filled("%hhd %hd %ld %lld", 300, 70000, int64_t(1) << 40, -5), "44 4464 1099511627776 -5"},
      {filled("%d", int64_t(1) << 32), "0"},
      {filled("%c%c", 'O', 75), "OK"},
      {filled("%*d|%d", 4, 9), "%*d|9"},
      {filled("%ls %Lf", "x", 1.0), "%ls %Lf"},
      {filled("%y %d 50%", 5), "%y 5 50%"},
      {filled("%s", static_cast<const char*>(nullptr)), "(null)"},
      {filled("%f %d", 2, 2.5), "%f %d"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected);
}

TEST(String, CheckedFormatCutsAtTheFormatBufferAndMayUseItsOwnText) {
  CString s("%d-%d");
  // The format is the string's own text, so it must be read to its end before the result replaces
  // it.
  ASSERT_TRUE(s.formatWith(s.c_str(), 12, 34));
  EXPECT_STREQ(s.c_str(), "12-34");
  std::string wide(2 * CString::kFormatBuffer, 'w');
  // Cutting is not a failure: the call returns true, and the '!' is lost with the second half of
  // the text.
  ASSERT_TRUE(s.formatWith("%s!", wide.c_str()));
  EXPECT_EQ(s.getLength(), CString::kFormatBuffer - 1);
  // A null format gives an empty text, and the argument is ignored.
  ASSERT_TRUE(s.formatWith(nullptr, 1));
  EXPECT_STREQ(s.c_str(), "");
}
