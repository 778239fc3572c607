// The personality of an emotional or learning mind: eleven trait weights, which the
// battle evaluator weighs a situation's value with, the threshold an emotion must
// pass, and running statistics of how strongly each emotion of the catalogue is felt.
// It reads the stimuli of the character's mediator record, which the game character
// owns: the record is bound once and never freed here.
//
// Traits start from the evaluator's default weights. A personality first made and
// bound takes its template's coefficients; one read from a save keeps the saved
// traits and is bound afterwards by the character's id.
#pragma once

#include <cstdint>

#include "core/unique_id.h"
#include "rules/emotions.h"

class CInputStream;
class CMediatorRecord;
class COutputStream;

// Running statistics of an emotion's strengths, in float32. Kept in a C runtime
// array, zeroed memory being the empty state.
struct CEmotionState {
  void add(int32_t strength);
  // Above the mean by more than the square root of factor x variance, once there
  // are 2 samples and a variance of at least 1.
  bool isOutstanding(int32_t strength, float factor) const;
  void clear() { *this = CEmotionState(); }

  uint32_t samples = 0;
  float mean = 0.0f;
  // Population variance of the samples.
  float variance = 0.0f;
};

class CPersonality {
 public:
  static constexpr int16_t kDefaultThreshold = 150;

  // Default traits and one zeroed state per emotion of the catalogue, then bound to
  // the record (null: unbound).
  explicit CPersonality(CMediatorRecord* record);
  // For reading a save: default traits, unbound, no states yet.
  CPersonality();
  ~CPersonality();
  CPersonality(const CPersonality&) = delete;
  CPersonality& operator=(const CPersonality&) = delete;

  // Nothing when bound already or for null. A record with a template logs "Body
  // alias : %s" with its alias and multiplies the traits by its coefficients.
  void bindMediator(CMediatorRecord* record);
  // Binds the record of the game character of the id, without touching the traits;
  // nothing when the game has no such character or a record is bound already.
  void bindCharacter(const CUniqueId& id);
  // The emotion step of an AI step: the strongest emotion the recent stimuli and
  // the change of the situation's value raise, counted in its statistics, said by
  // the character when it stands out, and the current emotion. The recent stimuli
  // are folded into the accumulated ones after an emotion, and on one step in ten
  // without. An unbound personality takes no step. The game replaces its
  // characters when an area is loaded again, freeing their records: the record of
  // the character that now has the id is bound instead (the traits untouched), and
  // without such a character there is no step.
  void express(int32_t value, const CUniqueId& character);

  // "AIPI" version 2, little-endian: int16 version, the traits as 11 float64, int16
  // threshold, int32 last value, int32 current emotion, int16 state count (the
  // catalogue's), then per state u32 samples, float32 mean, float32 variance.
  bool write(COutputStream& out) const;
  // "AIPI", or "AIPD" (version 1: no version field, nothing after the current
  // emotion). Another tag logs "Incorrect AI character description format" and
  // reads nothing more, leaving the personality as it was (true). A state count
  // other than the catalogue's logs "Warning! Number of emotions has been changed";
  // a larger one enlarges the states, a negative one reads none. False when the
  // data ends inside the record or cannot hold the states it counts; nothing is
  // changed then.
  bool read(CInputStream& in);

  double mTraits[kTraitCount];
  int16_t mThreshold = kDefaultThreshold;
  int32_t mLastValue = 0;
  // 1 + catalogue index of the emotion of the last step; 0 for none.
  int32_t mCurrentEmotion = 0;
  CMediatorRecord* mMediator = nullptr;
  CEmotionState* mStates = nullptr;
  int32_t mStateCount = 0;

 private:
  // At least `count` states, the new ones zeroed; false when memory runs out.
  bool growStates(int32_t count);
};
