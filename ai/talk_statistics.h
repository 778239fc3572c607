// Short memories of the recent talk questions, so the apprentice is not asked about
// the same action, emotion or feature again at once: three rows of five keys, -1 for
// an empty place. One global instance, which the AI manager makes, resets and
// deletes; the talk is its only other user.
//
// The pickers of the talk questions (CLearningAICharacter::pickOwnQuestion,
// pickOthersQuestion and pickEmotionQuestion) are in talk_statistics.cpp too.
#pragma once

#include <cstdint>

class CTalkStatistics {
 public:
  static constexpr int kRowCount = 3;
  static constexpr int kKeyCount = 5;
  // Row 0: action ids of knowledge questions; 1: emotion numbers; 2: features (the
  // knowledge talk's feature ids, the emotion talk's context-row positions).
  enum { kActions = 0, kEmotions = 1, kFeatures = 2 };

  CTalkStatistics() { reset(); }

  // Every key -1.
  void reset();
  // The row's keys move one place toward the front, the oldest dropped, and the
  // key takes the last place; -1 empties the row. Other rows are not used.
  void remember(int32_t key, int32_t row);
  bool contains(int32_t key, int32_t row) const;

  int32_t mKeys[kRowCount][kKeyCount];
};

extern CTalkStatistics* gTalkStatistics;
