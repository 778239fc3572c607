/*
 * Keeps one shared, unowned vocabulary pointer, which stays null until installed; string picks are
 * forwarded through it.
 */
#include "game/game_vocabulary.h"

namespace {
CGameVocabulary* gVocabulary = nullptr;
}

void setGameVocabulary(CGameVocabulary* vocabulary) { gVocabulary = vocabulary; }

CGameVocabulary* gameVocabulary() { return gVocabulary; }

const char* pickGameString(const char* setName) {
  return gVocabulary ? gVocabulary->pickRandomString(setName) : "<<Undefined>>";
}
