// rtUICharacterAction (4143): the game puts actions on a character's shortcuts, a
// new Master's "Rest" and starting skills. The work is done by the operations;
// execute does nothing. When the character is the area form's, its shortcut bar
// follows the list at once.
#pragma once

#include "rules/ui_requests.h"

class CUIServiceCharacterActionRequest final : public CUICharacterActionRequest {
 public:
  bool execute() override { return true; }
  // Every entry loses its object and skill; the count stays.
  bool clearShortcuts(const CUniqueId& character) override;
  // The list is padded to the bar's slot count first, so a fresh list has room;
  // with no empty entry nothing changes.
  bool addShortcut(const CUniqueId& character, const char* action) override;
};
