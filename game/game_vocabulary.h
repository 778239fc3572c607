// What the game takes from the AI's vocabulary: the random-string sets and the
// feature table, both read with the new-game data, and a random text of a set (the
// greetings of travellers, among others). The AI service installs its vocabulary
// while it lives; without one nothing is read and every set is unknown.
#pragma once

class CGameVocabulary {
 public:
  virtual ~CGameVocabulary() = default;
  // A file that cannot be read is logged by the reader and changes nothing.
  virtual void loadRandomStrings(const char* path) = 0;
  virtual void loadFeatures(const char* path) = 0;
  // A random text of the first set of that name (ignoring case); "<<Undefined>>"
  // when no set has it. The text belongs to the vocabulary.
  virtual const char* pickRandomString(const char* setName) = 0;
};

// Not owned; null takes the vocabulary away.
void setGameVocabulary(CGameVocabulary* vocabulary);
CGameVocabulary* gameVocabulary();
// Through the installed vocabulary; "<<Undefined>>" without one.
const char* pickGameString(const char* setName);
