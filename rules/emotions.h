// The emotion catalogue of "char/emotion.dsc": each emotion's mediators, quality,
// personality traits and texts. The character templates name emotions and take
// their texts from here; the AI weighs them. An emotion's number is its position
// + 1 (0 is none).
//
// Records "#EMOTION" up to "#END"; "$" ends the file. Keys (any case): NAME,
// MEDIATORS (mediator word and weight pairs up to "~"), QUALITY, ATTITUDE ("-" or
// "+" and a word), PERS (trait words up to "~"), Express (a text up to "~" and a
// token: "when" makes it the conditional expression), PrsStr (two texts), STRING
// (a text appended to the emotion's texts).
#pragma once

#include <cstdint>

#include "rules/owning_ptr_list.h"

constexpr int kTraitCount = 11;
// "curious" "lazy" "gedonic" "painless" "impatient" "selfpres" "sympathy"
// "murderer" "selfish" "kindheart" "severe".
extern const char* const kTraitNames[kTraitCount];

class CEmotion {
 public:
  static constexpr int kNameSize = 32;

  CEmotion() = default;
  ~CEmotion();
  CEmotion(const CEmotion&) = delete;
  CEmotion& operator=(const CEmotion&) = delete;

  // How strongly the emotion arises from the recent stimuli (kEmotionCount
  // counters), the traits (kTraitCount weights), the change of the situation's value
  // and the threshold; 0 when it does not. Without mediators it never arises; with
  // a quality it needs change x quality of at least the threshold, and every
  // mediator term must reach the threshold. The factor of the terms is the weight
  // of the last PERS trait over its default weight. Saved counters and values may
  // lie anywhere in int32: products and the sum are taken in 64 bits and the
  // strength is cut to int32.
  int32_t score(const int32_t* recent, const double* traits, int32_t valueChange, int16_t threshold) const;

  char mName[kNameSize] = "noname";
  int32_t* mMediatorCodes = nullptr;
  int8_t* mMediatorWeights = nullptr;
  int8_t mMediatorCount = 0;
  int8_t mQuality = 0;
  char mNegativeAttitude[kNameSize] = "noname";
  char mPositiveAttitude[kNameSize] = "noname";
  int16_t* mTraits = nullptr;
  int16_t mTraitCount = 0;
  char* mExpression = nullptr;
  char* mConditionalExpression = nullptr;
  char* mFirstAnswer = nullptr;
  char* mSecondAnswer = nullptr;
  char** mTexts = nullptr;
  int16_t mTextCount = 0;
};

class CEmotionCatalog {
 public:
  CEmotionCatalog() : mEmotions(true) {}

  // Appends the file's emotions; false when it cannot be read.
  bool load(const char* path);
  void clear() { mEmotions.clear(); }
  int32_t count() const { return mEmotions.getCount(); }
  // Exact name; -1 and "Unknown emotion (%s)".
  int32_t indexOf(const char* name) const;
  // Null for 0 or a number past the catalogue.
  CEmotion* emotionById(int32_t number) const { return number > 0 ? mEmotions.at(number - 1) : nullptr; }
  CEmotion* at(int32_t position) const { return mEmotions.at(position); }
  // The position of the strongest emotion (the earliest of equals), its strength to
  // `strength`; -1 and 0 when none arises.
  int32_t bestEmotion(const int32_t* recent, const double* traits, int32_t valueChange, int16_t threshold,
                      int32_t* strength) const;

 private:
  COwningPtrList<CEmotion> mEmotions;
};

extern CEmotionCatalog gEmotions;
