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

class CMediatorRecord;

struct CEmotionState {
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
  // The character's emotion in a situation of the value, shown to the player.
  // Expressing emotions is not built in: nothing happens.
  void express(int32_t value, const CUniqueId& character);

  double mTraits[kTraitCount];
  int16_t mThreshold = kDefaultThreshold;
  int32_t mLastValue = 0;
  // 1 + catalogue index of the emotion of the last step; 0 for none.
  int32_t mCurrentEmotion = 0;
  CMediatorRecord* mMediator = nullptr;
  CEmotionState* mStates = nullptr;
  int32_t mStateCount = 0;
};
