#include "rules/emotions.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "rules/rule_names.h"
#include "rules/service_calls.h"
#include "rules/token_reader.h"

const char* const kTraitNames[kTraitCount] = {"curious",  "lazy",    "gedonic", "painless",  "impatient", "selfpres",
                                              "sympathy", "murderer", "selfish", "kindheart", "severe"};

CEmotionCatalog gEmotions;

namespace {

char* readText(CTokenReader& reader, char* old) {
  int32_t length = 0;
  reader.readUntil(gTokenBuffer, sizeof gTokenBuffer, '~', &length);
  std::free(old);
  return duplicateString(gTokenBuffer);
}

void readEmotion(CTokenReader& reader, CEmotion& emotion) {
  while (!reader.atEnd()) {
    reader.readWord(gKeyBuffer);
    const char* key = gKeyBuffer;
    if (equalsIgnoreCase(key, "#END")) break;
    if (equalsIgnoreCase(key, "NAME")) {
      reader.readWord(gTokenBuffer);
      copyName(emotion.mName, sizeof emotion.mName, gTokenBuffer);
    } else if (equalsIgnoreCase(key, "MEDIATORS")) {
      reader.readEmotionValueList(&emotion.mMediatorCodes, &emotion.mMediatorWeights, &emotion.mMediatorCount);
    } else if (equalsIgnoreCase(key, "QUALITY")) {
      reader.readInt(&gLastInteger);
      emotion.mQuality = int8_t(gLastInteger);
    } else if (equalsIgnoreCase(key, "ATTITUDE")) {
      reader.readWord(gTokenBuffer);
      char* target = std::strcmp(gTokenBuffer, "-") == 0   ? emotion.mNegativeAttitude
                     : std::strcmp(gTokenBuffer, "+") == 0 ? emotion.mPositiveAttitude
                                                           : nullptr;
      if (target) {
        reader.readWord(gTokenBuffer);
        copyName(target, CEmotion::kNameSize, gTokenBuffer);
      }
    } else if (equalsIgnoreCase(key, "PERS")) {
      int8_t count = 0;
      std::free(emotion.mTraits);
      emotion.mTraits = nullptr;
      emotion.mTraitCount = 0;
      reader.readList(&count, [&] {
        int32_t trait = indexOfName(gTokenBuffer, kTraitNames, kTraitCount);
        if (trait >= kTraitCount || !growArray(&emotion.mTraits, emotion.mTraitCount)) return false;
        emotion.mTraits[emotion.mTraitCount++] = int16_t(trait);
        return true;
      });
    } else if (equalsIgnoreCase(key, "Express")) {
      char* text = readText(reader, nullptr);
      reader.readWord(gTokenBuffer);
      char** field = equalsIgnoreCase(gTokenBuffer, "when") ? &emotion.mConditionalExpression : &emotion.mExpression;
      std::free(*field);
      *field = text;
    } else if (equalsIgnoreCase(key, "PrsStr")) {
      emotion.mFirstAnswer = readText(reader, emotion.mFirstAnswer);
      emotion.mSecondAnswer = readText(reader, emotion.mSecondAnswer);
    } else if (equalsIgnoreCase(key, "STRING")) {
      if (emotion.mTextCount >= INT16_MAX || !growArray(&emotion.mTexts, emotion.mTextCount)) {
        readText(reader, nullptr);
        continue;
      }
      emotion.mTexts[emotion.mTextCount] = readText(reader, nullptr);
      ++emotion.mTextCount;
    }
  }
}

}  // namespace

CEmotion::~CEmotion() {
  freeFields(mMediatorCodes, mExpression, mConditionalExpression, mFirstAnswer, mSecondAnswer);
  freeFields(mMediatorWeights);
  freeFields(mTraits);
  freeStringArray(mTexts, mTextCount);
}

bool CEmotionCatalog::load(const char* path) {
  CTokenReader* reader = readDataFile(path);
  if (!reader) return false;
  while (!reader->atEnd()) {
    reader->readWord(gTokenBuffer);
    if (gTokenBuffer[0] == '$') break;
    if (!equalsIgnoreCase(gTokenBuffer, "#EMOTION")) continue;
    auto* emotion = new CEmotion;
    if (!emotion) break;
    readEmotion(*reader, *emotion);
    mEmotions.add(emotion);
  }
  delete reader;
  return true;
}

int32_t CEmotionCatalog::indexOf(const char* name) const {
  for (int i = 0; i < mEmotions.getCount() && name; ++i)
    if (std::strcmp(mEmotions.at(i)->mName, name) == 0) return i;
  gameLogFormat("Unknown emotion (%s)", name ? name : "");
  return -1;
}
