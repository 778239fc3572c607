/*
 * Reads emotion records from a data file into a catalogue and picks the emotion that answers a
 * situation most strongly. load walks the file word by word and hands each record to readEmotion,
 * which fills one CEmotion that the catalogue then owns. bestEmotion asks each stored emotion for
 * its score and keeps the highest; scoring changes no emotion. Parsing goes through the shared
 * gKeyBuffer, gTokenBuffer and gLastInteger, so a word needed later has to be copied before the
 * next read.
 */
#include "rules/emotions.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "rules/game_battle.h"
#include "rules/rule_names.h"
#include "rules/service_calls.h"
#include "rules/token_reader.h"

// A name's position is the trait's number: readEmotion stores it, and score indexes both the
// caller's weights and kDefaultWeights with it, so the three orders must agree.
const char* const kTraitNames[kTraitCount] = {"curious",  "lazy",    "gedonic", "painless",  "impatient", "selfpres",
                                              "sympathy", "murderer", "selfish", "kindheart", "severe"};

CEmotionCatalog gEmotions;

namespace {

int32_t clampToInt32(int64_t value) {
  return value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : int32_t(value);
}

// Toward zero, within int64; a trait read from a save may be anything, and a term
// that is not a number counts as 0.
int64_t truncateTerm(double term) {
  if (term != term) return 0;
  // Casting a double outside int64 is undefined, so the bounds sit just inside the limit of about
  // 9.22e18.
  if (term >= 9.2e18) return INT64_MAX;
  if (term <= -9.2e18) return INT64_MIN;
  return int64_t(term);
}

// Returns a fresh copy because the next read overwrites gTokenBuffer. The old text is freed here,
// so the caller must store the result in its place; null means there was none.
char* readText(CTokenReader& reader, char* old) {
  int32_t length = 0;
  reader.readUntil(gTokenBuffer, sizeof gTokenBuffer, '~', &length);
  std::free(old);
  return duplicateString(gTokenBuffer);
}

// A word that matches no key is passed over, and a record without "#END" runs to the end of the
// input.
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
      // A second PERS in the same record replaces the first list instead of extending it.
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
      // The text stands before the word that picks its field, so it is held until that word is
      // read; only then is the field's old text freed.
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

// Example with one mediator: weight 3, stimulus 4 and a trait at 1.5 times its default give a term
// of 18. With threshold 10, value change 5 and quality 2, the change of 10 just passes and the
// strength is 28. A term of 9 would make the whole score 0.
int32_t CEmotion::score(const int32_t* recent, const double* traits, int32_t valueChange, int16_t threshold) const {
  if (mMediatorCount <= 0 || !mMediatorCodes || !mMediatorWeights) return 0;
  int64_t change = int64_t(valueChange) * mQuality;
  // A negative quality answers a fall in value: change -6 with quality -2 counts as 12. Quality 0
  // skips the test and adds nothing to the sum.
  if (mQuality != 0 && change < threshold) return 0;
  double factor = 1.0;
  for (int i = 0; i < mTraitCount; ++i) {
    int16_t trait = mTraits[i];
    if (trait >= 0 && trait < kTraitCount) factor = traits[trait] / kDefaultWeights[trait];
  }
  int64_t sum = 0;
  for (int i = 0; i < mMediatorCount; ++i) {
    int32_t code = mMediatorCodes[i];
    // A code outside the counters gives a term of 0, which ends the score if the threshold is
    // above 0.
    int64_t stimulus = code >= 0 && code < kEmotionCount ? recent[code] : 0;
    int64_t term = truncateTerm(double(int64_t(mMediatorWeights[i]) * stimulus) * factor);
    if (term < threshold) return 0;
    // No term lies below the threshold (an int16), so only the top can be passed:
    // the sum stops there.
    sum = term > 0 && sum > INT64_MAX - term ? INT64_MAX : sum + term;
  }
  // The change lies within 2^39, so a sum above 2^62 stays past int32 whatever it is.
  return clampToInt32(sum > (INT64_MAX >> 1) ? sum : sum + change);
}

int32_t CEmotionCatalog::bestEmotion(const int32_t* recent, const double* traits, int32_t valueChange,
                                     int16_t threshold, int32_t* strength) const {
  int32_t best = -1, bestStrength = 0;
  for (int i = 0; i < mEmotions.getCount(); ++i) {
    int32_t s = mEmotions.at(i)->score(recent, traits, valueChange, threshold);
    // The strict comparison keeps the earliest of equals: strengths 5, 9, 9 give position 1.
    // Starting from 0 leaves -1 when no strength is positive.
    if (s > bestStrength) {
      best = i;
      bestStrength = s;
    }
  }
  if (strength) *strength = bestStrength;
  return best;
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
  // A null name skips the search and is logged as an empty one.
  for (int i = 0; i < mEmotions.getCount() && name; ++i)
    if (std::strcmp(mEmotions.at(i)->mName, name) == 0) return i;
  gameLogFormat("Unknown emotion (%s)", name ? name : "");
  return -1;
}
