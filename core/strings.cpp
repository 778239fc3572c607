/*
 * Implements a growable text that may be null, and an array that owns such texts. A string is a
 * buffer plus its capacity, terminator included; null goes with capacity 0 and differs from empty
 * text. Changes that need room go through ensureCapacity or setCapacity before they touch the
 * text, so a failure leaves the old text in place. assignText, setText and append first ask holds
 * whether the given text lies in their own buffer, which growing could move. formatChecked builds
 * its result in a local buffer and assigns it last.
 */
#include "core/strings.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/description.h"
#include "core/memory.h"

// ---- CString: construction and buffer ----

CString::CString(uint16_t capacity) {
  if (capacity) setCapacity(capacity);
}

CString::CString(const char* text, int n) {
  if (!text) return;
  // With a count, at most n characters are examined, so the text need not be terminated.
  size_t length = n < 0 ? std::strlen(text) : strnlen(text, size_t(n));
  // Text too long for the largest capacity leaves the string null instead of being cut.
  if (length + 1 > kMaxCapacity || !setCapacity(uint16_t(length + 1))) return;
  std::memcpy(mText, text, length);
  mText[length] = 0;
}

CString::CString(const CString& other) { assign(other); }

CString::CString(CString&& other) noexcept : mText(other.mText), mCapacity(other.mCapacity) {
  // The source must give the buffer up, or both destructors would free it.
  other.mText = nullptr;
  other.mCapacity = 0;
}

CString& CString::operator=(const CString& other) {
  if (this != &other) assign(other);
  return *this;
}

CString& CString::operator=(CString&& other) noexcept {
  if (this != &other) {
    memFree(mText);
    mText = other.mText;
    mCapacity = other.mCapacity;
    other.mText = nullptr;
    other.mCapacity = 0;
  }
  return *this;
}

CString::~CString() { memFree(mText); }

// Sets the exact buffer size, up or down. Going from 10 to 4 keeps at most three characters, with
// a terminator in byte 3; 0 makes the string null. If the allocation fails, neither member
// changes.
bool CString::setCapacity(uint16_t n) {
  if (n == mCapacity) return true;
  if (n == 0) {
    memFree(mText);
    mText = nullptr;
    mCapacity = 0;
    return true;
  }
  auto* text = static_cast<char*>(memReallocate(mText, n));
  if (!text) return false;
  // New bytes are zero, so the stream form of a grown string is deterministic; a
  // shorter buffer still ends its text inside itself.
  if (n > mCapacity) std::memset(text + mCapacity, 0, n - mCapacity);
  text[n - 1] = 0;
  mText = text;
  mCapacity = n;
  return true;
}

// Only ever grows, so shorter texts reuse the buffer. The limit is tested before the cast to 16
// bits, which would turn 65537 into 1.
bool CString::ensureCapacity(size_t needed) {
  if (needed <= mCapacity) return true;
  if (needed > kMaxCapacity) return false;
  return setCapacity(uint16_t(needed));
}

// ---- CString: stream form ----

void CString::read(CInputStream& in) {
  // The stream holds the capacity and then the whole buffer, not just the text. Bytes that did not
  // arrive become zero and the last byte is forced to 0, so the text ends inside the buffer
  // whatever was read.
  uint16_t capacity = in.readU16();
  if (!setCapacity(capacity) || capacity == 0) return;
  uint32_t got = in.read(mText, capacity);
  std::memset(mText + got, 0, capacity - got);
  mText[capacity - 1] = 0;
}

// Writes the bytes after the terminator too, because read expects the full capacity. "Hi" in a
// buffer of 3 goes out as 03 00 48 69 00, and a null string as the count 0 alone.
void CString::write(COutputStream& out) const {
  out.writeU16(mCapacity);
  if (mCapacity) out.write(mText, mCapacity);
}

// ---- CString: reading ----

uint16_t CString::getLength() const { return mText ? uint16_t(std::strlen(mText)) : 0; }

char CString::lastChar() const {
  uint16_t length = getLength();
  return length ? mText[length - 1] : 0;
}

// Line breaks plus one: null gives 0, empty text 1, and "a\n" gives 2 because the empty last line
// counts.
int CString::countLines() const {
  if (!mText) return 0;
  int lines = 1;
  for (const char* p = mText; *p; ++p)
    if (*p == '\n') ++lines;
  return lines;
}

// A null string equals only null, not the empty text.
bool CString::equals(const char* text) const {
  if (!mText) return text == nullptr;
  return text && std::strcmp(mText, text) == 0;
}

// strchr treats the terminator as part of the text, so looking for 0 finds the end and indexOf
// then gives the length.
const char* CString::findChar(char c) const { return mText ? std::strchr(mText, c) : nullptr; }

int CString::indexOf(char c) const {
  const char* found = findChar(c);
  return found ? int(found - mText) : -1;
}

const char* CString::findText(const char* text) const {
  return mText && text ? std::strstr(mText, text) : nullptr;
}

// Text after the number is ignored: "12px" gives 12, and text that starts with no number gives 0.
int CString::toInt() const { return mText ? std::atoi(mText) : 0; }

// ---- CString: changing ----

bool CString::assign(const CString& other) {
  if (this == &other) return true;
  if (other.mCapacity == 0) {
    clear();
    return true;
  }
  // The new buffer is made before the old one is freed, so a failed allocation keeps the old text.
  auto* text = static_cast<char*>(memAllocate(other.mCapacity));
  if (!text) return false;
  std::memcpy(text, other.mText, other.mCapacity);
  memFree(mText);
  mText = text;
  mCapacity = other.mCapacity;
  return true;
}

bool CString::assignText(const char* text) {
  if (!text) {
    clear();
    return true;
  }
  size_t length = std::strlen(text);
  if (holds(text)) {
    // Text inside our own buffer: it already fits.
    std::memmove(mText, text, length + 1);
    return true;
  }
  if (!ensureCapacity(length + 1)) return false;
  std::memcpy(mText, text, length + 1);
  return true;
}

bool CString::setText(const char* text, int n) {
  if (!text) {
    clear();
    return true;
  }
  if (n < 0) return assignText(text);
  if (holds(text)) {
    // Growing could move the buffer the text points into, so the wanted part is copied out first.
    // The copy lies elsewhere, and the second call takes the ordinary path.
    CString copy(text, n);
    return !copy.isNull() && setText(copy.c_str(), n);
  }
  if (!ensureCapacity(size_t(n) + 1)) return false;
  // strncpy fills up with zeros after a shorter text but adds no terminator after n characters,
  // hence the next line.
  std::strncpy(mText, text, size_t(n));
  mText[n] = 0;
  return true;
}

bool CString::append(const char* text, int n) {
  if (!text) return true;
  if (holds(text)) {
    CString copy(text, n);
    return !copy.isNull() && append(copy.c_str(), n);
  }
  size_t length = getLength();
  // A given n is an upper limit: strncat stops earlier at the text's end. A null string works as
  // well, since growing gives it a zeroed buffer that reads as empty text.
  size_t added = n < 0 ? std::strlen(text) : size_t(n);
  if (!ensureCapacity(length + added + 1)) return false;
  if (n < 0)
    std::memcpy(mText + length, text, added + 1);
  else
    std::strncat(mText, text, added);
  return true;
}

bool CString::appendChar(char c) {
  uint32_t length = getLength();
  if (!ensureCapacity(mText ? length + 2 : 2)) return false;
  mText[length] = c;
  mText[length + 1] = 0;
  return true;
}

// If the append fails, the result is just a copy of this string.
CString CString::plus(const char* text) const {
  CString result(*this);
  result.append(text);
  return result;
}

CString CString::plusChar(char c) const {
  CString result(*this);
  result.appendChar(c);
  return result;
}

bool CString::insertChar(int pos, char c) {
  if (!mText) return appendChar(c);
  uint32_t length = getLength();
  if (!ensureCapacity(length + 2)) return false;
  // Positions outside the text are pulled to its ends. The move below takes the terminator along:
  // inserting at 1 in "abc" moves 3 - 1 + 1 = 3 bytes.
  if (pos < 0) pos = 0;
  if (uint32_t(pos) > length) pos = int(length);
  std::memmove(mText + pos + 1, mText + pos, length - uint32_t(pos) + 1);
  mText[pos] = c;
  return true;
}

void CString::erase(int pos, int n) {
  if (!mText || pos < 0 || n <= 0) return;
  uint32_t length = getLength();
  if (uint32_t(pos) >= length) return;
  // Compared by subtraction, since pos + n could overflow. Erasing 10 characters at position 2 of
  // "hello" removes 3 and leaves "he".
  if (uint32_t(n) > length - uint32_t(pos)) n = int(length - uint32_t(pos));
  std::memmove(mText + pos, mText + pos + n, mCapacity - uint32_t(pos + n));
}

// Ends the text at the first c and returns the rest, still in the same buffer: "key=value" cut at
// '=' leaves "key" and returns "value". The pointer is good only until the buffer changes. A c of
// 0 is refused, because the rest would begin past the terminator.
char* CString::cutAt(char c) {
  char* found = mText ? std::strchr(mText, c) : nullptr;
  if (!found || !c) return nullptr;
  *found = 0;
  return found + 1;
}

uint16_t CString::replaceChar(char from, char to) {
  // Equal characters report 0 replacements even when the text contains them.
  if (!mText || from == to) return 0;
  uint16_t count = 0;
  for (char* p = mText; *p; ++p) {
    if (*p == from) {
      *p = to;
      ++count;
    }
  }
  return count;
}

// Runs of separators count as one and those at the ends vanish, so no part is empty: ",a,,b,"
// gives "a" and "b".
CStringArray CString::split(char c) const {
  CStringArray parts;
  if (!mText) return parts;
  const char* p = mText;
  for (;;) {
    while (*p && *p == c) ++p;
    if (!*p) break;
    const char* start = p;
    while (*p && *p != c) ++p;
    parts.appendString(new CString(start, int(p - start)));
  }
  return parts;
}

// Strips spaces and tabs only; line breaks at the ends stay.
void CString::trim() {
  if (!mText) return;
  size_t skip = 0;
  while (mText[skip] == ' ' || mText[skip] == '\t') ++skip;
  if (skip) std::memmove(mText, mText + skip, mCapacity - skip);
  size_t end = std::strlen(mText);
  while (end > 0 && (mText[end - 1] == ' ' || mText[end - 1] == '\t')) --end;
  mText[end] = 0;
}

void CString::toUpper() {
  if (!mText) return;
  // The cast matters: toupper is undefined for negative values, which a plain char can have.
  for (char* p = mText; *p; ++p) *p = char(std::toupper(static_cast<unsigned char>(*p)));
}

// Turns a backslash followed by n into a line break and copies any other backslash as it is. The
// output never runs ahead of the input, so the input's length is room enough and text in the
// string's own buffer works too.
bool CString::setUnescaped(const char* text) {
  if (!text) return false;
  if (!ensureCapacity(std::strlen(text) + 1)) return false;
  size_t out = 0;
  for (const char* p = text; *p && out + 1 < mCapacity; ++p) {
    if (p[0] == '\\' && p[1] == 'n') {
      mText[out++] = '\n';
      ++p;
    } else {
      mText[out++] = *p;
    }
  }
  mText[out] = 0;
  return true;
}

// The longest value, -2147483648, needs 12 bytes with its terminator.
void CString::fromInt(int32_t value) {
  if (!setCapacity(24)) return;
  std::snprintf(mText, 24, "%d", int(value));
}

bool CString::format(const char* format, ...) {
  // One buffer for the whole program; arguments must not point into it.
  static char sBuffer[kFormatBuffer];
  va_list args;
  va_start(args, format);
  // Text that does not fit is cut and still terminated, so an overlong result is shortened, not
  // refused.
  std::vsnprintf(sBuffer, sizeof sBuffer, format, args);
  va_end(args);
  return assignText(sBuffer);
}

namespace {

// The conversion letter's kind of argument; -1 for a letter that is no conversion
// ("n" included: it writes through its argument).
int conversionKind(char c) {
  switch (c) {
    case 'd': case 'i': case 'c':
      return CFormatArgument::fkSigned;
    case 'u': case 'o': case 'x': case 'X':
      return CFormatArgument::fkUnsigned;
    case 'e': case 'E': case 'f': case 'F': case 'g': case 'G': case 'a': case 'A':
      return CFormatArgument::fkFloat;
    case 's':
      return CFormatArgument::fkText;
    case 'p':
      return CFormatArgument::fkPointer;
    default:
      return -1;
  }
}

bool isIntegerKind(int kind) { return kind == CFormatArgument::fkSigned || kind == CFormatArgument::fkUnsigned; }

// Appends to a fixed buffer, cutting what does not fit as vsnprintf does.
class CFormatOutput {
 public:
  CFormatOutput(char* buffer, size_t size) : mBuffer(buffer), mSize(size) { mBuffer[0] = 0; }
  void append(const char* text, size_t n) {
    // mLength stays below mSize, so this cannot wrap; the byte held back is for the terminator.
    size_t room = mSize - 1 - mLength;
    if (n > room) n = room;
    std::memcpy(mBuffer + mLength, text, n);
    mLength += n;
    mBuffer[mLength] = 0;
  }
  char* end() { return mBuffer + mLength; }
  size_t room() const { return mSize - mLength; }
  // snprintf reports the length it wanted, not what it stored. With 10 bytes of room, a result of
  // 25 advances by 9; a negative error result adds nothing.
  void grew(int n) {
    if (n > 0) mLength += size_t(n) < room() ? size_t(n) : room() - 1;
  }

 private:
  char* mBuffer;
  size_t mSize;
  size_t mLength = 0;
};

// One matched conversion: the flags, width and precision as written, the length
// modifier dropped and the value passed in the width the modifier asks for.
void formatOne(CFormatOutput& out, const char* conversionStart, size_t conversionLength, const char* length, char conversion,
               const CFormatArgument& argument) {
  char own[64];
  // Two added letters and the terminator must fit too, so a conversion of more than 60 characters
  // goes out as written.
  if (conversionLength + 4 > sizeof own) {
    out.append(conversionStart, conversionLength);
    return;
  }
  // The flags, width and precision, then "ll" or nothing, then the letter.
  size_t head = size_t(length - conversionStart);
  std::memcpy(own, conversionStart, head);
  size_t n = head;
  bool integer = isIntegerKind(conversionKind(conversion));
  // Integers are passed as 64 bits whatever the modifier was, so the format must say so: "%-5hd"
  // becomes "%-5lld".
  if (integer && conversion != 'c') own[n++] = 'l', own[n++] = 'l';
  own[n++] = conversion;
  own[n] = 0;
  int written = 0;
  if (integer) {
    // The value as printf would have read it for the modifier written.
    bool isSigned = conversion == 'd' || conversion == 'i';
    // Both kinds become the same 64 bits, so a conversion may read the other's sign: -1 printed
    // with "%u" gives 4294967295.
    uint64_t bits = argument.kind() == CFormatArgument::fkSigned ? uint64_t(argument.signedValue())
                                                                 : argument.unsignedValue();
    const char* m = length;
    if (conversion == 'c') {
      written = std::snprintf(out.end(), out.room(), own, int(static_cast<unsigned char>(bits)));
    } else if (std::strncmp(m, "hh", 2) == 0) {
      // Only the low byte counts: 300 is 0x12C, so "%hhd" prints 44.
      if (isSigned)
        written = std::snprintf(out.end(), out.room(), own, (long long)(signed char)(bits));
      else
        written = std::snprintf(out.end(), out.room(), own, (unsigned long long)(unsigned char)(bits));
    } else if (*m == 'h') {
      // Only the low 16 bits count: 70000 with "%hu" prints 4464.
      if (isSigned)
        written = std::snprintf(out.end(), out.room(), own, (long long)(short)(bits));
      else
        written = std::snprintf(out.end(), out.room(), own, (unsigned long long)(unsigned short)(bits));
    } else if (*m == 0 || *m == conversion) {
      // Without a modifier, length points at the conversion letter itself and 32 bits are kept:
      // 5000000000 with "%d" prints 705032704.
      if (isSigned)
        written = std::snprintf(out.end(), out.room(), own, (long long)(int)(bits));
      else
        written = std::snprintf(out.end(), out.room(), own, (unsigned long long)(unsigned)(bits));
    } else {
      if (isSigned)
        written = std::snprintf(out.end(), out.room(), own, (long long)(bits));
      else
        written = std::snprintf(out.end(), out.room(), own, (unsigned long long)(bits));
    }
  } else if (conversion == 's') {
    // Passing null for "%s" is undefined, so a fixed text takes its place.
    written = std::snprintf(out.end(), out.room(), own, argument.text() ? argument.text() : "(null)");
  } else if (conversion == 'p') {
    written = std::snprintf(out.end(), out.room(), own, argument.pointer());
  } else {
    written = std::snprintf(out.end(), out.room(), own, argument.floatValue());
  }
  out.grew(written);
}

}  // namespace

// Formats like printf, but compares each conversion with the argument whose turn it is and copies
// one that does not match as written: "%d of %s" with the single argument 3 gives "3 of %s". Since
// this string changes only at the end, the format and the arguments may point into it.
bool CString::formatChecked(const char* format, const CFormatArgument* arguments, int count) {
  char buffer[kFormatBuffer];
  CFormatOutput out(buffer, sizeof buffer);
  int next = 0;
  const char* p = format ? format : "";
  while (*p) {
    if (*p != '%') {
      const char* run = p;
      while (*p && *p != '%') ++p;
      out.append(run, size_t(p - run));
      continue;
    }
    const char* conversionStart = p++;
    if (*p == '%') {
      out.append("%", 1);
      ++p;
      continue;
    }
    // A '*' would take its number from the arguments, so it is noted here and the whole conversion
    // is later copied as written.
    bool star = false;
    while (*p && std::strchr("-+ #0", *p)) ++p;
    while (*p == '*' || (*p >= '0' && *p <= '9')) star |= *p++ == '*';
    if (*p == '.') {
      ++p;
      while (*p == '*' || (*p >= '0' && *p <= '9')) star |= *p++ == '*';
    }
    const char* length = p;
    while (*p && std::strchr("hlLqjzt", *p)) ++p;
    size_t lengthSize = size_t(p - length);
    char conversion = *p;
    // "n" counts as a conversion so that it uses up its argument, but it is never carried out.
    bool isConversion = conversion == 'n' || conversionKind(conversion) >= 0;
    if (!isConversion) {
      // No conversion: the "%" and whatever followed it stay as they are.
      out.append(conversionStart, size_t(p - conversionStart));
      continue;
    }
    ++p;
    size_t conversionLength = size_t(p - conversionStart);
    const CFormatArgument* argument = next < count ? &arguments[next] : nullptr;
    // Moves on even when the conversion is refused.
    ++next;
    int kind = conversionKind(conversion);
    // Accepts no modifier or, on integers other than "c", a single h, l, j, z, t or q, or a
    // doubled h or l. "%lld" and "%hhu" pass; "%hld", "%Lf" and "%ls" do not.
    bool modifierFits = lengthSize == 0 ||
                        (isIntegerKind(kind) && conversion != 'c' && std::strchr("hljztq", *length) &&
                         lengthSize <= 2 && (lengthSize == 1 || length[1] == length[0]) &&
                         (lengthSize == 1 || *length == 'h' || *length == 'l'));
    bool matches = argument && !star && modifierFits && conversion != 'n' &&
                   (isIntegerKind(kind) ? isIntegerKind(argument->kind()) : argument->kind() == kind);
    if (matches)
      formatOne(out, conversionStart, conversionLength, length, conversion, *argument);
    else
      out.append(conversionStart, conversionLength);
  }
  return assignText(buffer);
}

// ---- CStringArray ----

CStringArray::CStringArray(const CStringArray& other) : mItems(uint16_t(other.getCount())) {
  // Copies the strings themselves, because each array deletes its own.
  appendAll(other);
}

CStringArray::CStringArray(CStringArray&& other) noexcept : mItems(0) {
  // The pointers move over; when they cannot, `other` keeps them and still deletes them.
  if (mItems.assign(other.mItems)) other.mItems.setCapacity(0);
}

CStringArray& CStringArray::operator=(const CStringArray& other) {
  if (this != &other) assign(other);
  return *this;
}

CStringArray::CStringArray(const char* text, char c) { appendSplit(text, c); }

CStringArray::CStringArray(const CDescriptionNode& node) : mItems(uint16_t(node.childCount())) {
  for (int i = 0; i < node.childCount(); ++i) appendText(node.childAt(i)->name());
}

CStringArray::~CStringArray() { clear(); }

void CStringArray::read(CInputStream& in) {
  uint16_t count = in.readU16();
  for (uint16_t i = 0; i < count; ++i) {
    // A count larger than the data ends here instead of adding null strings.
    if (in.isAtEnd()) break;
    auto* string = new CString();
    if (!string) return;
    string->read(in);
    if (!appendString(string)) return;
  }
}

void CStringArray::write(COutputStream& out) const {
  out.writeU16(uint16_t(getCount()));
  for (int i = 0; i < getCount(); ++i) at(i)->write(out);
}

const char* CStringArray::textAt(int index) const {
  CString* string = at(index);
  return string ? string->c_str() : nullptr;
}

// Takes the string over in every case: one that cannot be added is deleted, so the caller must not
// use it after a false.
bool CStringArray::appendString(CString* string) {
  if (!string) return false;
  if (!mItems.add(string)) {
    delete string;
    return false;
  }
  return true;
}

// A null text still adds an entry, a null string.
bool CStringArray::appendText(const char* text) { return appendString(new CString(text)); }

void CStringArray::appendSplit(const char* text, char c) {
  CString whole(text);
  // The parts are then moved, not copied: removeAt takes each out of the temporary array, which
  // would otherwise delete it.
  CStringArray parts = whole.split(c);
  while (parts.getCount()) appendString(parts.removeAt(0));
}

bool CStringArray::assign(const CStringArray& other) {
  // Without this test, clear would destroy the strings about to be copied.
  if (this == &other) return true;
  clear();
  mItems.setCapacity(uint16_t(other.getCount()));
  return appendAll(other);
}

bool CStringArray::appendAll(const CStringArray& other) {
  int total = getCount() + other.getCount();
  if (total > int(CPtrListBase::kMaxCapacity)) return false;
  // Read before the loop, so an array appended to itself doubles once and the loop ends.
  int otherCount = other.getCount();
  mItems.setCapacity(uint16_t(total));
  for (int i = 0; i < otherCount; ++i)
    if (!appendString(new CString(*other.at(i)))) return false;
  return true;
}

namespace {
int compareTexts(const void* a, const void* b) {
  // qsort passes pointers to the elements, which are themselves pointers to strings. A null text
  // sorts as an empty one.
  const char* left = (*static_cast<CString* const*>(a))->c_str();
  const char* right = (*static_cast<CString* const*>(b))->c_str();
  return std::strcmp(left ? left : "", right ? right : "");
}
}  // namespace

void CStringArray::sort() {
  if (getCount() > 1) std::qsort(mItems.items(), size_t(getCount()), sizeof(CString*), compareTexts);
}

void CStringArray::clear() {
  // The list holds bare pointers, so the strings are deleted before the entries are dropped.
  for (int i = 0; i < getCount(); ++i) delete at(i);
  mItems.removeAll();
}

// ---- hexadecimal text ----

int hexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads digits from the highest down and stops at the first other character, the terminator
// included: "1Fg" gives 1 * 16 + 15 = 31. A count outside 1 to 8 means 8, the most that 32 bits
// hold; null gives 0.
uint32_t parseHex(const char* text, int count) {
  if (count <= 0 || count > 8) count = 8;
  uint32_t value = 0;
  for (int i = 0; text && i < count; ++i) {
    int digit = hexDigitValue(text[i]);
    if (digit < 0) break;
    value = (value << 4) | uint32_t(digit);
  }
  return value;
}
