// What the rules ask of the game manager, which lives above them: the game service
// installs an implementation, and the rules do without one (as under tests of the
// rules alone) by leaving the game's state untouched.
#pragma once

#include <cstdint>

class CGameItem;
class CUniqueId;

class CRulesGameHooks {
 public:
  virtual ~CRulesGameHooks() = default;
  // False when the game has no character of that id; otherwise its name, level and
  // character type.
  virtual bool findCharacter(const CUniqueId& id, const char** name, int16_t* level, int32_t* type) = 0;
  // Removes the character for good, as its second death.
  virtual void applySecondDeath(const CUniqueId& id) = 0;
  virtual void removeCharacter(const CUniqueId& id, int32_t flag) = 0;
  // A new item of the template of that alias at the level, made by the game manager.
  virtual CGameItem* createItem(const char* alias, int32_t level, bool lenient) = 0;
  // A modal message box.
  virtual void showMessage(const char* caption, const char* text) = 0;
};

// Null until the game service installs its hooks.
void setRulesGameHooks(CRulesGameHooks* hooks);
CRulesGameHooks* rulesGameHooks();
