/*
 * Edits a character's shortcut list and, if the area form shows that character, brings the visible
 * bar in line in the same call. The list is changed first and is the source the bar is loaded
 * from. Both operations return false for an unknown character.
 */
#include "interface/ui_character_action.h"

#include "interface/area_form.h"
#include "interface/shortcut_bar.h"
#include "world/character.h"
#include "world/world_service.h"

namespace {

CCharacter* findCharacter(const CUniqueId& id) {
  return gWorldService ? gWorldService->findCharacter(id, true) : nullptr;
}

// The area form's bar when the character is the form's, else null.
CShortcutBar* barShowing(const CCharacter* character) {
  return gAreaForm && gAreaForm->character() == character ? CShortcutBar::ofAreaForm() : nullptr;
}

}  // namespace

bool CUIServiceCharacterActionRequest::clearShortcuts(const CUniqueId& id) {
  CCharacter* character = findCharacter(id);
  if (!character) return false;
  CObjectList<CShortcutEntry>& list = character->shortcuts();
  for (int i = 0; i < list.getCount(); ++i) {
    list.at(i)->object = nullptr;
    list.at(i)->skill = nullptr;
  }
  if (CShortcutBar* bar = barShowing(character)) bar->clearSlots();
  return true;
}

bool CUIServiceCharacterActionRequest::addShortcut(const CUniqueId& id, const char* action) {
  CCharacter* character = findCharacter(id);
  // The world service is not tested again: a character was found only if it exists. A null action
  // or an unknown skill ends in false before the list is touched.
  CSkillTemplate* skill = character && action ? gWorldService->findSkill(gWorldService->fromGameName(action)) : nullptr;
  if (!skill) return false;
  character->ensureShortcutEntries();
  CObjectList<CShortcutEntry>& list = character->shortcuts();
  for (int i = 0; i < list.getCount(); ++i) {
    CShortcutEntry* entry = list.at(i);
    // An entry is free only with neither object nor skill. Skills already listed are not compared,
    // so adding one twice fills two entries.
    if (entry->object || entry->skill) continue;
    entry->skill = skill;
    if (CShortcutBar* bar = barShowing(character)) bar->loadFrom(list);
    return true;
  }
  return false;
}
