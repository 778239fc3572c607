// Reads arbitrary bytes as a game text data file: the first byte picks the order in
// which the typed reads take the rest, and an affect record reader runs over the
// same data. Every read must stay within its buffers, end its texts, keep its list
// counts within 127 and its indices within their tables, and move on or end.
#include <cstdlib>
#include <cstring>

#include "rules/affects.h"
#include "rules/rule_names.h"
#include "rules/token_reader.h"

namespace {

const char* const kTable[] = {"Head", "Body", "Ring"};

void checkIndices(const int16_t* indices, int8_t count, int32_t size) {
  if (count < 0 || count > kMaxListEntries) std::abort();
  for (int i = 0; i < count; ++i)
    if (indices[i] < 0 || indices[i] >= size) std::abort();
}

void checkText(const char* buffer, size_t capacity) {
  if (std::memchr(buffer, 0, capacity) == nullptr) std::abort();
}

// One read of the kind the selector names.
void readOne(CTokenReader& reader, int kind) {
  int8_t count = 0;
  switch (kind) {
    case 0: {
      char small[7];
      reader.readWord(small);
      checkText(small, sizeof small);
      break;
    }
    case 1: {
      int32_t length = 0;
      char small[9];
      reader.readUntil(small, sizeof small, '~', &length);
      checkText(small, sizeof small);
      if (length < 1 || length > 9) std::abort();
      break;
    }
    case 2: {
      int16_t values[5];
      reader.readInt16Array(values, 5);
      float numbers[3];
      reader.readFloatArray(numbers, 3);
      break;
    }
    case 3: {
      char** names = nullptr;
      reader.readNameList(&names, &count);
      if (count < 0 || count > kMaxListEntries) std::abort();
      for (int i = 0; i < count; ++i) checkText(names[i], std::strlen(names[i]) + 1);
      freeStringArray(names, count);
      break;
    }
    case 4: {
      int16_t* indices = nullptr;
      int16_t* values = nullptr;
      reader.readIndexValueList(kTable, 3, &indices, &values, &count);
      checkIndices(indices, count, 3);
      freeFields(indices, values);
      break;
    }
    case 5: {
      int16_t* first = nullptr;
      int16_t* second = nullptr;
      reader.readIndexPairList(kTable, 3, &first, &second, &count);
      checkIndices(first, count, 3);
      checkIndices(second, count, 3);
      freeFields(first, second);
      break;
    }
    case 6: {
      int32_t* types = nullptr;
      int16_t* values = nullptr;
      reader.readDamageTypeValueList(&types, &values, &count);
      for (int i = 0; i < count; ++i)
        if (types[i] < 0 || types[i] >= kDamageTypeCount) std::abort();
      freeFields(types, values);
      break;
    }
    default: {
      char* copy = nullptr;
      reader.readWordCopy(gTokenBuffer, sizeof gTokenBuffer, &copy);
      reader.readInt(&gLastInteger);
      float number = 0;
      reader.readFloat(&number);
      std::free(copy);
      break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  uint8_t order = data[0];
  CTokenReader reader(data + 1, int32_t(size - 1));
  // Every read but a fixed count of 0 takes at least one byte or ends the data.
  for (int step = 0; !reader.atEnd(); ++step) {
    if (step > int(size) + 1) std::abort();
    readOne(reader, (order + step) % 8);
  }

  CTokenReader records(data + 1, int32_t(size - 1));
  while (!records.atEnd()) {
    CAffectDefinition definition;
    int32_t position = definition.read(records, order & 1 ? akArea : akCharacter);
    int32_t limit = order & 1 ? kAreaAffectCount : kCharacterAffectCount;
    if (position < -1 || position >= limit) std::abort();
    checkIndices(definition.competing().affects, definition.competing().count, limit);
    checkIndices(definition.conversions().second, definition.conversions().count, limit);
  }
  return 0;
}
