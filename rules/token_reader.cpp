/*
 * Turns a data file's bytes into words, numbers and lists. The bytes arrive through a UI request
 * and are copied into the reader, whose typed reads all move one cursor from token to token. The
 * list readers free their old outputs, then hand readList a lambda that stores one entry in arrays
 * kept parallel by a common count. The lambdas take the entry's name from gTokenBuffer and
 * integers from gLastInteger, both shared by all readers, so a value must be used or saved before
 * the next read into the same place. Names become table positions through indexOfName.
 */
#include "rules/token_reader.h"

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "rules/ui_requests.h"
#include "rules/rule_names.h"
#include "rules/service_calls.h"

char gTokenBuffer[kTokenBufferSize];
char gKeyBuffer[kTokenBufferSize];
int32_t gLastInteger = 0;

namespace {

// The cast fixes the sign whatever the platform's char is: byte 0xE4 becomes -28 and separates
// tokens.
bool isTokenByte(char c) { return int8_t(c) > 32; }

// strtoll saturates by itself at the limits of long long, so digit runs of any length reach the
// clamps: "3000000000" gives 2147483647.
int32_t toInt32(const char* text) {
  long long value = std::strtoll(text, nullptr, 10);
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return int32_t(value);
}

float toFloat(const char* text) {
  double value = std::strtod(text, nullptr);
  // NaN is tested first because both comparisons below are false for it and would let it through.
  if (std::isnan(value)) return 0;
  if (value > FLT_MAX) return FLT_MAX;
  if (value < -FLT_MAX) return -FLT_MAX;
  return float(value);
}

// Zero folds only from zero, so equalsIgnoreCase can take a folded 0 as the end of a text.
unsigned char fold(unsigned char c) {
  if (c >= 1 && c <= 31) return '.';
  if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c - 'A' + 'a');
  return c;
}

char* copyName(const char* text) {
  size_t length = std::strlen(text);
  auto* copy = static_cast<char*>(std::malloc(length + 1));
  if (copy) std::memcpy(copy, text, length + 1);
  return copy;
}

void freeArrays() {}
// Setting each array to null lets the realloc in growArray start the next list from nothing.
template <class T, class... Rest>
void freeArrays(T** array, Rest... rest) {
  std::free(*array);
  *array = nullptr;
  freeArrays(rest...);
}

bool growArrays(int) { return true; }
// Grows from left to right and stops at the first failure. Arrays grown before it keep a spare
// slot, which is harmless: the count does not rise, and the next entry asks for the same size
// again.
template <class T, class... Rest>
bool growArrays(int count, T** array, Rest... rest) {
  return growArray(array, count) && growArrays(count, rest...);
}

}  // namespace

// ---- CTokenReader ----

CTokenReader::CTokenReader(const void* bytes, int32_t length) {
  // INT32_MAX is refused because mSize, the length plus the NUL, would overflow.
  if (length < 0 || length == INT32_MAX) length = 0;
  mData = new char[size_t(length) + 1];
  if (!mData) return;
  if (length > 0) std::memcpy(mData, bytes, size_t(length));
  mData[length] = 0;
  mSize = length + 1;
  mCursor = mData;
}

CTokenReader::~CTokenReader() { delete[] mData; }

void CTokenReader::skipToken() {
  const char* last = end();
  while (mCursor < last && isTokenByte(*mCursor)) ++mCursor;
}

// Steps over the token, then the separators: from the "a" of "ab  cd" the cursor goes to "c". On a
// separator the first step does nothing.
bool CTokenReader::advance() {
  if (!mData) return false;
  skipToken();
  const char* last = end();
  while (mCursor < last && !isTokenByte(*mCursor)) ++mCursor;
  return mCursor < last;
}

bool CTokenReader::readWord(char* buffer, size_t capacity) {
  if (atEnd()) return false;
  const char* start = mCursor;
  // The cursor passes the whole token before any cut, so the rest of a long one is not read as the
  // next token. With a capacity of 4, "abcdef" stores "abc".
  skipToken();
  size_t length = size_t(mCursor - start);
  if (capacity > 0) {
    if (length > capacity - 1) {
      length = capacity - 1;
      ++mCutCount;
    }
    std::memcpy(buffer, start, length);
    buffer[length] = 0;
  }
  return advance();
}

bool CTokenReader::readWordCopy(char* buffer, size_t capacity, char** result) {
  // Without this check a read at the end would replace *result with whatever the buffer still
  // held.
  if (atEnd()) return false;
  bool more = readWord(buffer, capacity);
  std::free(*result);
  *result = duplicateString(buffer);
  return more;
}

bool CTokenReader::readInt(int32_t* target) {
  if (atEnd()) return false;
  const char* start = mCursor;
  skipToken();
  // A NUL put over the byte behind the token confines the conversion to it. Otherwise strtoll,
  // which skips leading blanks, would take the following token's number when a new reader stands
  // on a blank. At the end of the data the byte is the closing NUL, so the write stays inside the
  // copy.
  char saved = *mCursor;
  *mCursor = 0;
  *target = toInt32(start);
  *mCursor = saved;
  return advance();
}

bool CTokenReader::readFloat(float* target) {
  if (atEnd()) return false;
  const char* start = mCursor;
  skipToken();
  char saved = *mCursor;
  *mCursor = 0;
  *target = toFloat(start);
  *mCursor = saved;
  return advance();
}

bool CTokenReader::readUntil(char* buffer, size_t capacity, char delimiter, int32_t* length) {
  if (atEnd()) return false;
  const char* last = end();
  size_t stored = 0;
  bool cut = false;
  while (mCursor < last && *mCursor != delimiter) {
    // Written as stored + 1 so that a capacity of 0 does not wrap around. With a capacity of 4,
    // "ab cd~" stores "ab " and sets the length to 4.
    if (stored + 1 < capacity)
      buffer[stored++] = *mCursor;
    else
      cut = true;
    ++mCursor;
  }
  if (cut) ++mCutCount;
  if (capacity > 0) buffer[stored] = 0;
  *length = int32_t(stored + 1);
  if (mCursor < last) ++mCursor;
  return advance();
}

bool CTokenReader::readInt16Array(int16_t* array, int n) {
  for (int i = 0; i < n; ++i) {
    readInt(&gLastInteger);
    // Keeps the low 16 bits: 70000 is stored as 4464.
    array[i] = int16_t(gLastInteger);
  }
  // False also follows a complete read whose last value ended the data, so it does not by itself
  // mean that values were missing.
  return !atEnd();
}

bool CTokenReader::readInt32Array(int32_t* array, int n) {
  for (int i = 0; i < n; ++i) {
    readInt(&gLastInteger);
    array[i] = gLastInteger;
  }
  return !atEnd();
}

bool CTokenReader::readFloatArray(float* array, int n) {
  for (int i = 0; i < n; ++i) readFloat(&array[i]);
  return !atEnd();
}

void CTokenReader::noteFullList() { gameLog("List has more than 127 entries; the rest is skipped"); }

// ---- CTokenReader: lists ----

bool CTokenReader::readNameList(char*** names, int8_t* count) {
  // Must come before readList, which sets the count to 0: the old count tells how many strings to
  // free.
  freeStringArray(*names, *count);
  return readList(count, [&] {
    if (!growArrays(*count, names)) return false;
    char* copy = copyName(gTokenBuffer);
    if (!copy) return false;
    (*names)[*count] = copy;
    return true;
  });
}

bool CTokenReader::readNameFloatList(char*** names, float** values, int8_t* count) {
  freeStringArray(*names, *count);
  freeArrays(values);
  return readList(count, [&] {
    char* copy = copyName(gTokenBuffer);
    float value = 0;
    // Read even when the copy failed, so that the next token is again a name.
    readFloat(&value);
    if (!copy || !growArrays(*count, names, values)) {
      std::free(copy);
      return false;
    }
    (*names)[*count] = copy;
    (*values)[*count] = value;
    return true;
  });
}

bool CTokenReader::readDamageTypeList(int32_t** types, int8_t* count) {
  freeArrays(types);
  return readList(count, [&] {
    int32_t type = indexOfName(gTokenBuffer, kDamageTypeNames, kDamageTypeCount);
    // indexOfName answers an unknown name with the table size. Returning false leaves the count
    // alone, and the next entry takes this slot.
    if (type >= kDamageTypeCount || !growArrays(*count, types)) return false;
    (*types)[*count] = type;
    return true;
  });
}

bool CTokenReader::readDamageTypeValueList(int32_t** types, int16_t** values, int8_t* count) {
  freeArrays(types, values);
  return readList(count, [&] {
    int32_t type = indexOfName(gTokenBuffer, kDamageTypeNames, kDamageTypeCount);
    // The value is consumed before the name is judged, or a dropped entry's number would be read
    // as the next name.
    readInt(&gLastInteger);
    if (type >= kDamageTypeCount || !growArrays(*count, types, values)) return false;
    (*types)[*count] = type;
    (*values)[*count] = int16_t(gLastInteger);
    return true;
  });
}

bool CTokenReader::readEmotionValueList(int32_t** emotions, int8_t** values, int8_t* count) {
  freeArrays(emotions, values);
  return readList(count, [&] {
    int32_t emotion = indexOfName(gTokenBuffer, kEmotionNames, kEmotionCount);
    readInt(&gLastInteger);
    if (emotion >= kEmotionCount || !growArrays(*count, emotions, values)) return false;
    (*emotions)[*count] = emotion;
    (*values)[*count] = int8_t(gLastInteger);
    return true;
  });
}

bool CTokenReader::readIndexList(const char* const* table, int32_t size, int16_t** indices, int8_t* count) {
  freeArrays(indices);
  return readList(count, [&] {
    int32_t index = indexOfName(gTokenBuffer, table, size);
    if (index >= size || !growArrays(*count, indices)) return false;
    (*indices)[*count] = int16_t(index);
    return true;
  });
}

bool CTokenReader::readIndexValueList(const char* const* table, int32_t size, int16_t** indices, int16_t** values,
                                      int8_t* count) {
  freeArrays(indices, values);
  return readList(count, [&] {
    int32_t index = indexOfName(gTokenBuffer, table, size);
    readInt(&gLastInteger);
    if (index >= size || !growArrays(*count, indices, values)) return false;
    (*indices)[*count] = int16_t(index);
    (*values)[*count] = int16_t(gLastInteger);
    return true;
  });
}

bool CTokenReader::readIndexTripleList(const char* const* table, int32_t size, int16_t** indices, int8_t** first,
                                       int16_t** second, int16_t** third, int8_t* count) {
  freeArrays(indices, first, second, third);
  return readList(count, [&] {
    int32_t index = indexOfName(gTokenBuffer, table, size);
    int32_t values[3];
    // gLastInteger holds one number at a time, so the three are saved locally. An entry "name 50
    // 300 -5" stores 50 in first, 300 in second and -5 in third.
    for (int32_t& value : values) {
      readInt(&gLastInteger);
      value = gLastInteger;
    }
    if (index >= size || !growArrays(*count, indices, first, second, third)) return false;
    (*indices)[*count] = int16_t(index);
    (*first)[*count] = int8_t(values[0]);
    (*second)[*count] = int16_t(values[1]);
    (*third)[*count] = int16_t(values[2]);
    return true;
  });
}

bool CTokenReader::readIndexPairList(const char* const* table, int32_t size, int16_t** first, int16_t** second,
                                     int8_t* count) {
  freeArrays(first, second);
  return readList(count, [&] {
    // Looked up before the second name overwrites the token buffer. An unknown first name still
    // lets the second be read, which keeps the pairs aligned.
    int32_t a = indexOfName(gTokenBuffer, table, size);
    // At the end readWord would leave the first name in the buffer, and it would be paired with
    // itself.
    if (atEnd()) return false;
    readWord(gTokenBuffer);
    int32_t b = indexOfName(gTokenBuffer, table, size);
    if (a >= size || b >= size || !growArrays(*count, first, second)) return false;
    (*first)[*count] = int16_t(a);
    (*second)[*count] = int16_t(b);
    return true;
  });
}

// ---- reading files ----

CTokenReader* readDataFile(const char* path) {
  CUIReadFileRequest* request = createUIRequest<CUIReadFileRequest>();
  if (!request) {
    gameLogFormat("Cannot read file %s", path ? path : "");
    return nullptr;
  }
  *request->fileName() = path;
  // The size is asked for only after a successful execute. The limit keeps the cast to int32_t
  // below in range and excludes the one length the constructor would treat as empty.
  if (!request->execute() || request->size() >= uint32_t(INT32_MAX)) {
    gameLogFormat("Cannot read file %s", path ? path : "");
    delete request;
    return nullptr;
  }
  auto* reader = new CTokenReader(request->data(), int32_t(request->size()));
  // The reader owns a copy of the bytes, so the request can go at once.
  delete request;
  // An empty file still gives a reader, standing at its end, since its copy holds the NUL.
  if (reader && !reader->hasData()) {
    delete reader;
    reader = nullptr;
  }
  return reader;
}

// ---- names ----

bool equalsIgnoreCase(const char* a, const char* b) {
  if (!a || !b) return false;
  for (;; ++a, ++b) {
    unsigned char x = fold(static_cast<unsigned char>(*a));
    unsigned char y = fold(static_cast<unsigned char>(*b));
    // Texts of different length differ here at the shorter one's NUL, so neither is read past its
    // end.
    if (x != y) return false;
    if (x == 0) return true;
  }
}

int32_t indexOfName(const char* name, const char* const* table, int32_t size) {
  if (!table || size <= 0) return size;
  for (int32_t i = 0; i < size; ++i)
    if (equalsIgnoreCase(name, table[i])) return i;
  gameLogFormat("Unknown string constant %s\n", name ? name : "");
  return size;
}

// ---- heap texts ----

void copyName(char* field, size_t capacity, const char* text) {
  if (capacity == 0) return;
  size_t length = text ? std::strlen(text) : 0;
  if (length > capacity - 1) length = capacity - 1;
  if (length) std::memcpy(field, text, length);
  field[length] = 0;
}

void readName(CTokenReader& reader, char* field, size_t capacity) {
  // Overwrites the shared token buffer. A word of 40 bytes for a field of 32 is stored as 31, and
  // this second cut is not added to cutCount.
  reader.readWord(gTokenBuffer);
  copyName(field, capacity, gTokenBuffer);
}

char* duplicateString(const char* text) {
  if (!text) return nullptr;
  size_t length = std::strlen(text);
  auto* copy = static_cast<char*>(std::malloc(length + 3));
  if (copy) std::memcpy(copy, text, length + 1);
  return copy;
}

// The count must be the one the array was filled with. It is not reset here; a null array is
// accepted with any count.
void freeStringArray(char**& array, int count) {
  if (array)
    for (int i = 0; i < count; ++i) std::free(array[i]);
  std::free(array);
  array = nullptr;
}
