/*
 * Resolves ids that need the full area and character classes; no area or no controlled character
 * gives a default id.
 */
#include "interface/ui_event_classes.h"

#include "world/area.h"
#include "world/character.h"
#include "world/game_interface.h"

CUniqueId CUIAreaSelectedEventImpl::areaId() const { return mArea ? mArea->id() : CUniqueId(); }

CUniqueId CUINarrationOptionEventImpl::currentCharacterId() const {
  CCharacter* current = CGameInterface::current().controlledCharacter();
  return current ? current->id() : CUniqueId();
}
