// The program's one string type and its owning string list.
//
// CString: 8-bit, NUL-terminated text in a buffer from the current allocator, whose
// capacity (terminator included) is a u16; capacity 0 is the null string, which is
// not the same as the empty text. The capacity grows to exactly what an operation
// needs and shrinks only through setCapacity. An operation that would need more than
// 65535 bytes fails and changes nothing.
//
// Stream form: u16 capacity, then the whole buffer (text, NUL, and whatever follows
// the NUL); a null string is the u16 0 alone. A stored buffer without a NUL still
// reads as a terminated text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "core/ptr_list.h"
#include "core/stream.h"

// Names of registered things match when they are the same pointer, or both non-null
// and equal texts (case counts).
inline bool namesEqual(const char* a, const char* b) { return a == b || (a && b && std::strcmp(a, b) == 0); }

// Whether the `length` characters at `head` (the first name of a dotted path) are the
// whole of `word`.
inline bool headEquals(const char* head, size_t length, const char* word) {
  return word && std::strlen(word) == length && std::strncmp(head, word, length) == 0;
}

class CDescriptionNode;
class CStringArray;

// ---- CFormatArgument ----

// One argument of a checked format, with the kind it was given as, so that a
// template from outside (a description's caption) can be held against what the
// caller really passed.
class CFormatArgument {
 public:
  enum Kind : uint8_t { fkSigned, fkUnsigned, fkFloat, fkText, fkPointer };

  template <class T>
    requires(std::is_integral_v<T> && std::is_signed_v<T>)
  CFormatArgument(T value) : mKind(fkSigned), mSigned(value) {}
  template <class T>
    requires(std::is_integral_v<T> && std::is_unsigned_v<T>)
  CFormatArgument(T value) : mKind(fkUnsigned), mUnsigned(value) {}
  CFormatArgument(double value) : mKind(fkFloat), mFloat(value) {}
  CFormatArgument(const char* text) : mKind(fkText), mText(text) {}
  CFormatArgument(char* text) : mKind(fkText), mText(text) {}
  CFormatArgument(const void* pointer) : mKind(fkPointer), mPointer(pointer) {}

  Kind kind() const { return mKind; }
  int64_t signedValue() const { return mSigned; }
  uint64_t unsignedValue() const { return mUnsigned; }
  double floatValue() const { return mFloat; }
  const char* text() const { return mText; }
  const void* pointer() const { return mPointer; }

 private:
  Kind mKind;
  union {
    int64_t mSigned;
    uint64_t mUnsigned;
    double mFloat;
    const char* mText;
    const void* mPointer;
  };
};

// ---- CString ----

class CString : public CStreamable {
 public:
  static constexpr uint32_t kMaxCapacity = 0xFFFF;
  static constexpr int kFormatBuffer = 512;

  explicit CString(uint16_t capacity = 0);
  // n = -1: the whole text; else its first n characters.
  CString(const char* text, int n = -1);
  CString(const CString& other);
  CString(CString&& other) noexcept;
  CString& operator=(const CString& other);
  CString& operator=(CString&& other) noexcept;
  virtual ~CString();

  void read(CInputStream& in) override;
  void write(COutputStream& out) const override;

  // ---- buffer ----
  bool setCapacity(uint16_t n);
  void clear() { setCapacity(0); }
  uint16_t getCapacity() const { return mCapacity; }
  bool isNull() const { return mCapacity == 0; }

  // ---- reading ----
  const char* c_str() const { return mText; }
  const char* getText() const { return mText; }
  char* data() { return mText; }
  bool isEmpty() const { return !mText || !mText[0]; }
  uint16_t getLength() const;
  char lastChar() const;
  int countLines() const;
  bool equals(const char* text) const;
  bool differsFrom(const char* text) const { return !equals(text); }
  const char* findChar(char c) const;
  int indexOf(char c) const;
  const char* findText(const char* text) const;
  int toInt() const;

  // ---- changing ----
  bool assign(const CString& other);
  bool assignText(const char* text);
  bool setText(const char* text, int n);
  bool append(const char* text, int n = -1);
  bool appendChar(char c);
  CString plus(const char* text) const;
  CString plusChar(char c) const;
  bool insertChar(int pos, char c);
  void erase(int pos, int n);
  char* cutAt(char c);
  uint16_t replaceChar(char from, char to);
  CStringArray split(char c) const;
  void trim();
  void toUpper();
  bool setUnescaped(const char* text);
  void fromInt(int32_t value);
  // Trusts its format: for the program's own literals.
  bool format(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // For a format that comes from outside. Each conversion takes the next argument;
  // one whose argument is missing or of another kind, "%n", and one with a "*"
  // width or precision are written out as they stand. "%%" gives "%"; a "%" that
  // starts no conversion stays as it is and takes no argument. A good format gives
  // what format gives. The format may be this string's own text.
  bool formatChecked(const char* format, const CFormatArgument* arguments, int count);
  template <class... Args>
  bool formatWith(const char* format, const Args&... args) {
    if constexpr (sizeof...(Args) == 0) {
      return formatChecked(format, nullptr, 0);
    } else {
      const CFormatArgument list[] = {CFormatArgument(args)...};
      return formatChecked(format, list, int(sizeof...(Args)));
    }
  }

 private:
  // Grows the buffer to at least `needed` bytes; false (nothing changed) past 65535.
  bool ensureCapacity(size_t needed);
  // True when `text` points into this string's buffer, which growing may move.
  bool holds(const char* text) const { return mText && text >= mText && text < mText + mCapacity; }

  char* mText = nullptr;
  uint16_t mCapacity = 0;
};

// ---- CStringArray ----

// Owns its strings. Stream form: u16 count, then each string in its own form.
class CStringArray : public CStreamable {
 public:
  CStringArray() = default;
  CStringArray(const CStringArray& other);
  CStringArray(CStringArray&& other) noexcept;
  CStringArray& operator=(const CStringArray& other);
  CStringArray(const char* text, char c);
  // The names of the node's children, in order.
  explicit CStringArray(const CDescriptionNode& node);
  virtual ~CStringArray();

  void read(CInputStream& in) override;
  void write(COutputStream& out) const override;

  int getCount() const { return mItems.getCount(); }
  CString* at(int index) const { return mItems.at(index); }
  const char* textAt(int index) const;

  bool appendText(const char* text);
  // Takes the string over.
  bool appendString(CString* string);
  void appendSplit(const char* text, char c);
  bool assign(const CStringArray& other);
  bool appendAll(const CStringArray& other);
  void sort();
  void clear();
  CString* removeAt(int index) { return mItems.removeAt(index); }

 private:
  CPtrList<CString> mItems;
};

// ---- hexadecimal text ----

// 0-15 for a hex digit of either case, -1 for anything else.
int hexDigitValue(char c);
// Up to `count` digits (0 or above 8 means 8), most significant first, from the start.
uint32_t parseHex(const char* text, int count);
