/*
 * Timed actions load a counter when made and end once it is spent, while a walk moves the
 * character logically at once and lets its ticks slide the sprite after it.
 */
#include "world/character_actions.h"

#include <cstdlib>

#include "core/host/host.h"
#include "world/character.h"

CStandAction::CStandAction(CCharacter* character) : CCharacterAction(character, pkStand) {
  mCounter = uint16_t(5 + host::random() % 10);
}

bool CStandAction::tick() {
  if (host::random() % 100 == 0 && !mCharacter->isControlled() && mCharacter->location()) {
    // The 0 leaves the facing unchanged; adding 8 keeps the sum from going negative, so 0 with -2
    // gives 6.
    static const int32_t kTurns[] = {-2, 0, 2};
    mCharacter->turnTo((mCharacter->location()->facing() + kTurns[host::random() % 3] + 8) % 8);
  }
  return countDown();
}

CWalkAction::CWalkAction(CCharacter* character, const CCellPos& cell) : CCharacterAction(character, pkWalk, true) {
  const CCharacterLocation* location = character->location();
  if (!location) return;
  character->faceCell(cell);
  // Must precede moveLocation, which replaces the cell the slide starts from.
  character->beginStep(location->cell());
  mCounter = character->moveLocation(cell) ? 1 : 0;
}

bool CWalkAction::tick() {
  if (!started()) return true;
  if (!mCharacter->advanceStep()) return false;
  // Exits wait until the slide is complete, and entering one may move the character to another
  // area.
  mCharacter->updateExits();
  return true;
}

void CWalkAction::finish() {
  mCharacter->invalidate();
  mCharacter->snapToCell();
  mCharacter->invalidate();
}

CDefendAction::CDefendAction(CCharacter* character) : CCharacterAction(character, pkDefend) {
  mCounter = uint16_t(5 + host::random() % 10);
}

CAttackAction::CAttackAction(CCharacter* character) : CCharacterAction(character, pkAttack) { mCounter = 6; }

bool CAttackAction::tick() {
  mCharacter->updatePose();
  return countDown();
}
