// What the executes of the game's requests share: finding their objects in the game
// manager. A null id finds nothing, even where a list holds an object under it.
#pragma once

#include "core/unique_id.h"
#include "game/game_manager.h"

class CGameBattle;
class CGameCharacter;

inline CGameCharacter* requestedCharacter(const CUniqueId& id) {
  return gGameManager && !id.equalsInt(0) ? gGameManager->findCharacter(id) : nullptr;
}

// The record of the area, without loading it; null in the Void.
inline CGameBattle* loadedBattleOf(const CUniqueId& area) {
  return gGameManager && !area.equalsInt(0) ? gGameManager->findBattle(area, false) : nullptr;
}
