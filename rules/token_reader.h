// The reader of the game's text data files (races, classes, items, skills, affects,
// dialogs, ...), and the name helpers every data reader shares.
//
// A file is read whole (readDataFile) and cut into tokens: a token is a run of bytes
// above 32 taken as signed, so only 0x21..0x7F belong to tokens and every byte from
// 0x80 up separates them like a blank. There is no quoting and no comment; a text
// with blanks is read up to a delimiter ("~" in the data files). Every typed read
// ends by stepping over the blanks after it, so the cursor stands on the next token
// or at the end; only a new reader may stand on a blank, and then its first word is
// empty. A read at the end changes nothing and returns false; every read returns
// whether data remains.
//
// Conventions of the data files: "#" section words end at "#END" (any case); keys
// compare ignoring case and come in any order; unknown tokens are skipped; "~" ends a
// list; "$" between records ends a file.
//
// Bounds: a token or delimited text is cut to its buffer (511 bytes in the shared
// buffers) and the rest of it skipped. A "~"-list holds at most 127 entries, since
// its count is a signed byte and saves store such counts in one byte: the entries
// after the 127th are skipped up to the "~", with one log line. A list entry whose
// name is not in its table is dropped (the lookup has logged the name).
//
// Sections: ---- shared buffers ----, ---- CTokenReader ----, ---- reading files ----,
// ---- names ----, ---- heap texts ----
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// ---- shared buffers ----

constexpr int kTokenBufferSize = 512;
constexpr int kMaxListEntries = 127;

// The list readers read every list token here; most record readers their values.
extern char gTokenBuffer[kTokenBufferSize];
// The record readers read their keys here.
extern char gKeyBuffer[kTokenBufferSize];
// The integer readers are mostly handed this cell; the integer arrays read through it.
extern int32_t gLastInteger;

// ---- CTokenReader ----

class CTokenReader {
 public:
  // Copies the bytes and ends them with a NUL. A reader whose copy could not be made
  // holds no data and stands at its end.
  CTokenReader(const void* bytes, int32_t length);
  ~CTokenReader();
  CTokenReader(const CTokenReader&) = delete;
  CTokenReader& operator=(const CTokenReader&) = delete;

  bool hasData() const { return mData != nullptr; }
  bool atEnd() const { return !mData || mCursor >= end(); }
  // How many reads so far cut their token or text to the buffer.
  int32_t cutCount() const { return mCutCount; }

  // Skips the rest of the token under the cursor, then the blanks after it.
  bool advance();
  // The next token into the buffer (cut to capacity - 1 bytes) with a NUL.
  bool readWord(char* buffer, size_t capacity);
  template <size_t N>
  bool readWord(char (&buffer)[N]) {
    return readWord(buffer, N);
  }
  // As readWord, and a C runtime copy with room for two more bytes in *result, whose
  // earlier text (null or C runtime memory) is freed.
  bool readWordCopy(char* buffer, size_t capacity, char** result);
  // The token's decimal value; a token that starts without digits gives 0 ("12abc"
  // gives 12), and values beyond int32 saturate.
  bool readInt(int32_t* target);
  // The token's decimal number as a float; values beyond float saturate, a token
  // that is not a number (or names one that is not finite, like "nan") gives 0.
  bool readFloat(float* target);
  // The bytes up to the delimiter, blanks included, cut to capacity - 1 bytes; the
  // length is the count stored plus one. The delimiter is consumed, and a token
  // directly behind it skipped with it. Without a delimiter the text runs to the end.
  bool readUntil(char* buffer, size_t capacity, char delimiter, int32_t* length);
  // n values through the last integer cell: when the data ends first, the rest get
  // the cell's last value. The floats keep theirs.
  bool readInt16Array(int16_t* array, int n);
  bool readInt32Array(int32_t* array, int n);
  bool readFloatArray(float* array, int n);

  // "~"-ended lists. Each starts a new list: what the outputs held (null or C runtime
  // arrays, with their count) is freed first. Arrays grow one element at a time.
  bool readNameList(char*** names, int8_t* count);
  bool readNameFloatList(char*** names, float** values, int8_t* count);
  bool readDamageTypeList(int32_t** types, int8_t* count);
  bool readDamageTypeValueList(int32_t** types, int16_t** values, int8_t* count);
  bool readEmotionValueList(int32_t** emotions, int8_t** values, int8_t* count);
  bool readIndexList(const char* const* table, int32_t size, int16_t** indices, int8_t* count);
  bool readIndexValueList(const char* const* table, int32_t size, int16_t** indices, int16_t** values,
                          int8_t* count);
  bool readIndexTripleList(const char* const* table, int32_t size, int16_t** indices, int8_t** first,
                           int16_t** second, int16_t** third, int8_t* count);
  bool readIndexPairList(const char* const* table, int32_t size, int16_t** first, int16_t** second,
                         int8_t* count);

  // The loop of every "~"-ended list: reads each entry's first token into the token
  // buffer and calls entry(), which reads the rest of the entry and returns whether it
  // stored one (raising the count). Stops after the "~" or at the end; past 127
  // entries the rest is skipped.
  template <class Entry>
  bool readList(int8_t* count, Entry&& entry) {
    *count = 0;
    bool full = false;
    while (!atEnd()) {
      readWord(gTokenBuffer);
      if (gTokenBuffer[0] == '~') break;
      if (*count >= kMaxListEntries) {
        if (!full) noteFullList();
        full = true;
        continue;
      }
      if (entry()) ++*count;
    }
    return !atEnd();
  }

 private:
  const char* end() const { return mData + mSize - 1; }
  void skipToken();
  static void noteFullList();

  char* mData = nullptr;
  char* mCursor = nullptr;
  int32_t mSize = 0;
  int32_t mCutCount = 0;
};

// ---- reading files ----

// The whole file through the UI service (rtUIReadFile) as a reader the caller
// deletes; null when it cannot be read ("Cannot read file %s" is logged).
CTokenReader* readDataFile(const char* path);

// ---- names ----

// Bytes 1..31 fold to '.', 'A'..'Z' to 'a'..'z', every other byte to itself. False
// when either is null.
bool equalsIgnoreCase(const char* a, const char* b);

// The position of the first entry that equals the name ignoring case. A name that
// is not there logs "Unknown string constant %s" and gives size, as does a null or
// empty table (without the line): callers check the result before using it.
int32_t indexOfName(const char* name, const char* const* table, int32_t size);

// Grows a C runtime array to count + 1 elements; false (array unchanged) when memory
// runs out.
template <class T>
bool growArray(T** array, int count) {
  auto* grown = static_cast<T*>(std::realloc(*array, sizeof(T) * size_t(count + 1)));
  if (!grown) return false;
  *array = grown;
  return true;
}

// Sizes a C runtime array to exactly count elements (count > 0); false (array
// unchanged) when memory runs out.
template <class T>
bool sizeArray(T** array, int count) {
  auto* sized = static_cast<T*>(std::realloc(*array, sizeof(T) * size_t(count)));
  if (!sized) return false;
  *array = sized;
  return true;
}

// ---- heap texts ----

// A C runtime copy with room for two more bytes; null for null.
char* duplicateString(const char* text);

// The text, cut to what a field of `capacity` bytes holds, always terminated; null
// gives an empty field.
void copyName(char* field, size_t capacity, const char* text);
// The next word into a name field, cut to its capacity.
void readName(CTokenReader& reader, char* field, size_t capacity);

// Frees each C runtime field and sets it to null.
template <class... T>
void freeFields(T*&... fields) {
  ((std::free(fields), fields = nullptr), ...);
}

// Frees the count strings and the array, and sets the array to null.
void freeStringArray(char**& array, int count);
