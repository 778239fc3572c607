/*
 * Forwards the game's vocabulary calls to the random strings and gFeatures; installing it reads no
 * data, which waits for the load calls.
 */
#include "ai/ai_vocabulary.h"

#include "ai/feature_table.h"
#include "ai/random_strings.h"
#include "game/game_vocabulary.h"

namespace {

class CAIVocabulary : public CGameVocabulary {
 public:
  void loadRandomStrings(const char* path) override { ::loadRandomStrings(path); }
  void loadFeatures(const char* path) override { gFeatures.load(path); }
  const char* pickRandomString(const char* setName) override { return randomString(setName); }
};

CAIVocabulary gVocabulary;

}  // namespace

void installAIVocabulary() { setGameVocabulary(&gVocabulary); }

void removeAIVocabulary() {
  // A vocabulary installed since by someone else stays, but the AI's data is freed either way.
  if (gameVocabulary() == &gVocabulary) setGameVocabulary(nullptr);
  freeRandomStrings();
  gFeatures.clear();
}
