// The game objects that one gameinfo.sav holds: items, characters, groups and battle
// records, in this order, pointed at, not owned.
#pragma once

#include <cstdint>

#include "rules/owning_ptr_list.h"

class CGameBattle;
class CGameCharacter;
class CGameGroup;
class CGameItem;

struct CGameSnapshot {
  COwningPtrList<CGameItem> items{false};
  COwningPtrList<CGameCharacter> characters{false};
  COwningPtrList<CGameGroup> groups{false};
  COwningPtrList<CGameBattle> battles{false};
  // 1: the file carries the game-wide tail.
  uint8_t withTail = 0;
};
