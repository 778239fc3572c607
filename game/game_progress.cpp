/*
 * Passes score keeping on to the current score board through gScoreBoard, which each call tests
 * afresh, so a board may come or go between calls. Without one the two recording calls do nothing
 * and the numeric ones answer 0, which changes nothing when added.
 */
#include "game/game_progress.h"

#include "game/score_board.h"

void CGameProgress::recordKill(const CGameCharacter& victim, int32_t averageExperience, int32_t points,
                               int16_t groupLevel) {
  if (gScoreBoard) gScoreBoard->recordKill(victim, averageExperience, points, groupLevel);
}

void CGameProgress::noteCharacter(const CGameCharacter& character) {
  if (gScoreBoard) gScoreBoard->noteCharacter(character);
}

int16_t CGameProgress::monsterDefenceBonus(int16_t level) {
  return gScoreBoard ? gScoreBoard->monsterDefenceBonus(level) : int16_t(0);
}

int16_t CGameProgress::monsterPowerBonus(int16_t level) {
  return gScoreBoard ? gScoreBoard->monsterPowerBonus(level) : int16_t(0);
}

int16_t CGameProgress::experienceStart() { return gScoreBoard ? gScoreBoard->experienceStart() : int16_t(0); }
int16_t CGameProgress::experienceStep() { return gScoreBoard ? gScoreBoard->experienceStep() : int16_t(0); }
