// Short memories of the recent talk questions, so the apprentice is not asked about
// the same action, emotion or feature again at once: three rows of five keys, -1 for
// an empty place. One global instance, which the AI manager makes, resets and
// deletes; the talk is its only other user.
#pragma once

#include <cstdint>

class CTalkStatistics {
 public:
  static constexpr int kRowCount = 3;
  static constexpr int kKeyCount = 5;
  // Row 0: action ids of knowledge questions; 1: emotion numbers; 2: features.
  enum { kActions = 0, kEmotions = 1, kFeatures = 2 };

  CTalkStatistics() { reset(); }

  // Every key -1.
  void reset();

  int32_t mKeys[kRowCount][kKeyCount];
};

extern CTalkStatistics* gTalkStatistics;
